#include "frmConnectEspotting.h"

#include "AddressSetting.h"
#include "ConnectorErrorCode.h"
#include "ConnectorStateProtocol.h"
#include "EspottingXml.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/FormEncoding.h"
#include "net/clsConnect.h"
#include "platform/RuntimeError.h"

#include <QHash>

#include <exception>

namespace {

using connectorstate::kNotChange;

bool startsWithDigit(const QString &text)
{
    return !text.isEmpty() && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// A money text that begins with its currency sign ("£0.20"), not with a number.
bool startsWithSign(const QString &text)
{
    if (text.isEmpty() || startsWithDigit(text))
        return false;
    const QChar first = text.at(0);
    return first != QLatin1Char('.') && first != QLatin1Char('-') && first != QLatin1Char(' ');
}

// The new bid as the current bid once the engine took it, with the current bid's currency sign
// kept: "£0.20" and "0.30" give "£0.30". A current bid without a sign, or a new bid that brings
// its own, gives the new bid as it is ("." of ".20" is no sign).
QString bidTaken(const QString &current, const QString &newBid)
{
    if (!startsWithSign(current) || startsWithSign(newBid))
        return newBid;
    return current.left(1) + newBid;
}

// The terms whose values the records take, one for each keyword in the order of its first term.
// The interface lists case and trailing-blank variants of a keyword ("shoes", "SHOES", "shoes ") as
// terms of their own, which fold into one record here under the text of the stored record or else
// of the first variant. A change request names that text, and the interface applies it to the term
// of exactly that text: the record shows that term's bid and address, not the last variant's. Where
// no term is written exactly so, the first whose trimmed text is, else the first variant.
QList<espottingxml::Term> termsShown(const QList<espottingxml::Term> &terms, const KeywordCollectionPtr &account)
{
    QStringList order;
    QHash<QString, QList<qsizetype>> variants;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QString key = KeywordCollection::foldKey(terms.at(i).value);
        auto found = variants.find(key);
        if (found == variants.end()) {
            order.append(key);
            found = variants.insert(key, {});
        }
        found->append(i);
    }
    QList<espottingxml::Term> shown;
    shown.reserve(order.size());
    for (const QString &key : std::as_const(order)) {
        const QList<qsizetype> &group = variants[key];
        const espottingxml::Term &first = terms.at(group.first());
        const KeywordPtr stored = account ? account->item(first.value) : KeywordPtr();
        const QString posted = stored ? stored->Keyword() : first.value;
        qsizetype best = group.first();
        int bestRank = 0;
        for (qsizetype i : group) {
            const espottingxml::Term &term = terms.at(i);
            const int rank = term.listed == posted ? 2 : term.value == posted ? 1 : 0;
            if (rank > bestRank) {
                best = i;
                bestRank = rank;
            }
        }
        shown.append(terms.at(best));
    }
    return shown;
}

} // namespace

frmConnectEspotting::frmConnectEspotting(QObject *parent) : EngineConnector(parent) {}

frmConnectEspotting::~frmConnectEspotting() = default;

QString frmConnectEspotting::connectLogText() const
{
    return QStringLiteral("frmConnectEspotting_Connect error:  ");
}

bool frmConnectEspotting::startsOnTimer(const QString &action) const
{
    // The bid window runs the look-up itself, through Lookup, right after Prepare.
    return action != QLatin1String("Lookup");
}

bool frmConnectEspotting::readEngineKeys(clsConnect &, const QString &)
{
    // No engine data key: the interface's host and the partner identifier are settings.
    m_xmlHost = connectortext::baseAddressSetting(XmlHostSetting, DefaultXmlHost);
    m_partnerId =
        GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, PartnerIdSetting, REG_SZ, DefaultPartnerId).trimmed();
    m_prepared = true;
    return true;
}

QString frmConnectEspotting::credentials(bool forQuery) const
{
    const QSharedPointer<clsAccount> account = Account();
    if (!account)
        throw RuntimeError(91, formName(), QStringLiteral("no account is set"));
    // Every value encoded: a "&" or "+" in a password must not end or change it.
    const auto encode = [forQuery](const QString &value) {
        return forQuery ? formencoding::queryEncode(value) : formencoding::formEncode(value);
    };
    return QStringLiteral("PartnerId=") + encode(m_partnerId) + QStringLiteral("&AdvertiserId=") +
           encode(account->UserName()) + QStringLiteral("&Password=") + encode(account->Password());
}

QString frmConnectEspotting::GetAccountBalance(const QString &xml) const
{
    const espottingxml::Balance balance = espottingxml::readBalance(xml);
    if (balance.parse == espottingxml::Parse::NotWellFormed) {
        WriteLog(QStringLiteral("getAccountBalance fail. Invalid XML file format."));
        return {};
    }
    if (balance.parse == espottingxml::Parse::Empty)
        return {};
    if (!balance.found) {
        WriteLog(QStringLiteral("getAccountBalance_Error: the reply holds no accountBalance element"));
        return {};
    }
    return balance.text;
}

bool frmConnectEspotting::GetBids()
{
    try {
        const QString body = credentials(false);
        emit State(QStringLiteral("Get account balance ...."), kNotChange, kNotChange);
        const QString balance = PostToServer(m_xmlHost + BalancePath, body);
        if (!balance.isEmpty() && balance != QLatin1String("0"))
            emit ShowBalance(GetAccountBalance(balance));

        emit State(QStringLiteral("Logged in to your account ..."), kNotChange, kNotChange);
        const QString reply = PostToServer(m_xmlHost + KeywordsPath, body);
        if (reply == QLatin1String("0")) {
            setFailure(LoginRefused, QStringLiteral("Log in failed, please check your user name and password."));
            return false;
        }
        if (reply.isEmpty()) {
            setFailure(NoReply, QStringLiteral("Can not get the return data from Espotting."));
            return false;
        }
        return GetListingResults(reply);
    } catch (const std::exception &e) {
        WriteLog(formName() + QStringLiteral("_GetBids error: ") + errorDescription(e));
        return false;
    }
}

bool frmConnectEspotting::GetListingResults(const QString &xml)
{
    const espottingxml::Terms read = espottingxml::readTerms(xml);
    if (read.parse == espottingxml::Parse::NotWellFormed) {
        // A read must never succeed with keywords left unread: the bid window would take every
        // stored keyword that it did not list as gone from the engine.
        WriteLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return false;
    }
    const KeywordCollectionPtr keywords = KeywordsCollection();
    if (!keywords)
        return true;
    for (const espottingxml::Term &term : termsShown(read.terms, accountKeywords())) {
        auto record = KeywordPtr::create();
        record->setKeyword(term.value);
        record->setCurBid(espottingxml::bidTextForm(term.bid));
        record->setURL(term.url);
        record->setNewBid(record->CurBid());
        keepKeywordRead(record);
    }
    return true;
}

void frmConnectEspotting::UpdateBidX()
{
    try {
        const KeywordCollectionPtr keywords = KeywordsCollection();
        if (!keywords) {
            WriteLog(formName() + QStringLiteral("_UpdateBidX error:  no keyword records to update"));
            completeUpdate(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
            return;
        }
        // The records as they stand now: the caller's collection may change during a request.
        const QList<KeywordPtr> records = keywords->records();
        emit State(QStringLiteral("Please wait while updating your keyword bids ...."), QStringLiteral("0"),
                   QString::number(records.size() * 2));
        const QString credentialQuery = credentials(true);
        int sent = 0;
        int accepted = 0;
        for (const KeywordPtr &keyword : records) {
            if (Cancelled())
                break;
            // Decided as its request goes out: an edit made while the ones before it went counts.
            const keywordbids::Post post = keywordbids::toPost(*keyword);
            if (const QString line = keywordbids::logText(*keyword, post); !line.isEmpty())
                WriteLog(formName() + QStringLiteral("_UpdateBidX: ") + line);
            if (post.kind == keywordbids::Post::Kind::Unchanged ||
                post.kind == keywordbids::Post::Kind::LimitIsBidRead) {
                emit State(kNotChange, QStringLiteral("+2"), kNotChange);
                continue;
            }
            ++sent;
            const QString quoted = QLatin1Char('"') + keyword->Keyword() + QLatin1Char('"');
            if (sendChange(keyword, post, credentialQuery)) {
                ++accepted;
                emit State(quoted + QStringLiteral(" update successfully"), kNotChange, kNotChange);
            } else {
                emit State(quoted + QStringLiteral(" update failed."), kNotChange, kNotChange);
            }
        }
        if (Cancelled()) {
            completeUpdate(ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText());
            return;
        }
        // Changes sent and none taken is no success; single refusals are shown by their State.
        if (sent > 0 && accepted == 0) {
            finishUpdate(false, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
            return;
        }
        emit State(QStringLiteral("Keyword bids have been updated successfully."), QStringLiteral("0"), kNotChange);
        completeUpdate(ConnectorErrorCode::Success, QString());
    } catch (const std::exception &e) {
        CancelConnect();
        if (failureCode() == 0)
            setFailure(ConnectorErrorCode::UpdateFailed, QStringLiteral("Error occured while update bids"));
        completeUpdate(failureCode(), failureText());
        WriteLog(formName() + QStringLiteral("_UpdateBidX error:  ") + errorDescription(e));
    }
}

bool frmConnectEspotting::sendChange(const KeywordPtr &keyword, const keywordbids::Post &post,
                                     const QString &credentialQuery)
{
    // A keyword kept back (a bid or a limit that is no amount) is never sent: the engine would take
    // such a text as a bid.
    if (post.kind != keywordbids::Post::Kind::Posted)
        return false;
    // The engine takes its changes as a GET; log lines of the transport name host and path only.
    const QString address = m_xmlHost + ChangeBidPath + QLatin1Char('?') + credentialQuery +
                            QStringLiteral("&keyword=") + formencoding::queryEncode(keyword->Keyword()) +
                            QStringLiteral("&Bid=") + formencoding::queryEncode(post.text) + QStringLiteral("&URL=") +
                            formencoding::queryEncode(keyword->URL());
    QString reply;
    // The engine may end its "1" with a line break or set blanks before it.
    if (!GetPage(reply, address) || reply.trimmed() != QLatin1String("1"))
        return false;
    keyword->setCurBid(bidTaken(keyword->CurBid(), post.text));
    return true;
}
