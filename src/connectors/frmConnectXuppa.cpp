#include "frmConnectXuppa.h"

#include "AddressSetting.h"
#include "ConnectorStateProtocol.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "PageText.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <QSet>

#include <exception>
#include <limits>

using connectortext::visibleText;

namespace {

using connectorstate::kNotChange;
const QString kNoXuppaConnection = QStringLiteral("Unable to Connect to Xuppa");
const QString kNextText = QStringLiteral("Next");

bool within16Bits(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

} // namespace

frmConnectXuppa::frmConnectXuppa(QObject *parent) : EngineConnector(parent) {}

frmConnectXuppa::~frmConnectXuppa() = default;

QString frmConnectXuppa::connectLogText() const
{
    return QStringLiteral("frmConnectXuppa_Connect error:  ");
}

bool frmConnectXuppa::readEngineKeys(clsConnect &toolkit, const QString &)
{
    readLoginFormMarkers(toolkit);
    m_listing = readListingMarkers();
    return readWholeNumberKey("DefaultKeywordSize", m_iDefaultKeywordSize);
}

bool frmConnectXuppa::GetBids()
{
    // No trap of its own: a run-time failure ends the action in the dispatcher's.
    const QString passwordField = engineKey("LoginPasswordField");
    const QString userNameField = engineKey("LoginUserNameField");
    const QString loginURL = engineKey("LoginURL");
    // Every read starts its lists afresh: none of an earlier read may be posted with this one's.
    m_colFields = FieldCollectionPtr::create();
    m_colHiddenFields = FieldCollectionPtr::create();

    QString page;
    if (!GetPage(page, loginURL) || page.isEmpty()) {
        setFailure(NoLoginPage, kNoXuppaConnection);
        return false;
    }
    if (connectortext::shows(page, u"System Temporarily Unavailable")) {
        setFailure(LoginPageUnavailable, kNoXuppaConnection);
        return false;
    }
    emit State(QStringLiteral("Connect to Xuppa successfully..."), kNotChange, kNotChange);

    QString actionURL;
    const FieldCollectionPtr loginFields = toolkit().GetLoginFormFields(page, actionURL);
    if (!loginFields) {
        setFailure(NoLoginForm, QStringLiteral("Unable to get login page"));
        return false;
    }
    emit State(QStringLiteral("Logging in to your account ... "), kNotChange, kNotChange);
    const QString reply = PostSignIn(*loginFields, actionURL, userNameField, passwordField);
    if (reply.isEmpty()) {
        setFailure(LoginFailed,
                   QStringLiteral("Unable to login, please check you user name and password then try again."));
        return false;
    }
    if (connectortext::shows(reply, u"Invalid Password")) {
        setFailure(LoginRefused, QStringLiteral("login failed"));
        return false;
    }
    emit State(QStringLiteral("Logged in to your account successfully"), kNotChange, kNotChange);
    recordLogin();

    emit State(QStringLiteral("Retrieving Keywords from your account..."), kNotChange, kNotChange);
    if (!GetPage(page, firstBidPageAddress())) {
        setFailure(BidPageFailed, QString());
        return false;
    }
    if (!GetAllPageKeywordBids(page)) {
        setFailure(WalkFailed, QStringLiteral("Retrieving keyword bid failed."));
        return false;
    }
    recordLogin();
    return true;
}

QString frmConnectXuppa::firstBidPageAddress() const
{
    QString address = engineKey("ManageBidsURL");
    address.replace(QLatin1String("<StartIndex>"), QLatin1String("0"), Qt::CaseInsensitive);
    address.replace(QLatin1String("<PageSize>"), engineKey("MaxKeywordSize"), Qt::CaseInsensitive);
    return address;
}

bool frmConnectXuppa::GetAllPageKeywordBids(QString page)
{
    try {
        // A first page without the bid form is no empty account: its keywords would be dropped.
        if (!GetPageKeywordBids(page, true))
            return false;
        int n = 1;
        // The addresses read: an engine that links its last page back to an earlier one ends the walk.
        QSet<QString> read{http().url()};
        for (;;) {
            const QString link = nextPageLink(page);
            if (link.isEmpty())
                break;
            emit State(QStringLiteral("Retrieving Keywords from your account(page: ") + QString::number(n) +
                           QStringLiteral(")... "),
                       kNotChange, kNotChange);
            bool ok = false;
            const qint16 pageSize = engineKey("MaxKeywordSize").toShort(&ok);
            if (!ok)
                throw RuntimeError(13, formName(), QStringLiteral("Type mismatch: MaxKeywordSize is not a number"));
            if (!within16Bits(n) || !within16Bits(qint64(n) * pageSize))
                throw RuntimeError(6, formName(), QStringLiteral("Overflow"));
            const QString next = toolkit().FormatURL(link, http().url());
            if (read.contains(next)) {
                WriteLog(QStringLiteral("frmConnectXuppa_GetAllPageKeywordBids: the next page of page ") +
                         QString::number(n) + QStringLiteral(" is one already read; the walk ends"));
                break;
            }
            if (n % 5 == 0)
                emit State(kNotChange, kNotChange, QStringLiteral("+10"));
            if (!GetPage(page, next) || page.isEmpty() || Cancelled())
                return false;
            read.insert(next);
            read.insert(http().url());
            if (!GetPageKeywordBids(page, false))
                return false;
            ++n;
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectXuppa_GetAllPageKeywordBids error: ") + errorDescription(e));
        return false;
    }
}

QString frmConnectXuppa::nextPageLink(const QString &page)
{
    // The "Next" of a page is a link whose text begins with "Next", however it is spelled; a
    // "Next" without a link of its own (on the last page) is none.
    for (const connectortext::Link &link : connectortext::links(page)) {
        if (link.hasAddress && link.text.startsWith(kNextText, Qt::CaseInsensitive)) {
            QString address = link.address;
            address.remove(QLatin1Char('\r'));
            address.remove(QLatin1Char('\n'));
            address.remove(QLatin1Char('\t'));
            return address.trimmed();
        }
    }
    return {};
}

bool frmConnectXuppa::GetPageKeywordBids(const QString &page, bool firstPage)
{
    try {
        const htmlscan::PageCut form = findBidForm(page, m_listing, &m_bidForm);
        if (form.isEmpty())
            return false;
        // The listing's bid boxes stand in the tables of the bid form.
        ListingTally tally(form, ListingTally::Where::InTables, m_bidForm);
        const qsizetype firstRow = htmlscan::find(form, m_listing.sRowStart, form.begin());
        if (firstRow < 0) {
            if (firstPage)
                WriteLog(QStringLiteral("frmConnectXuppa_GetPageKeywordBids: the bid form holds no keyword row."));
            closeListing(tally);
            return true;
        }
        if (firstPage)
            connectortext::appendInputs(toolkit(), form.part(form.begin(), firstRow).trimmed(), *m_colHiddenFields,
                                        true);
        qsizetype at = firstRow;
        forEachRow(form, at, m_listing, tally,
                   [this](const htmlscan::PageCut &row) { return RetrieveKeywordAndField(row); });
        closeListing(tally);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectXuppa_GetPageKeywordBids: error") + errorDescription(e));
        return false;
    }
}

bool frmConnectXuppa::RetrieveKeywordAndField(htmlscan::PageCut row)
{
    try {
        const auto nextCell = [&] { return toolkit().FindSection(row, m_listing.sColumStart, m_listing.sColumEnd); };
        const auto nextInput = [&](htmlscan::PageCut &cell) {
            return toolkit().FindSection(cell, toolkit().FieldStart(), toolkit().FieldEnd());
        };
        auto field = FieldPtr::create();
        htmlscan::PageCut cell = nextCell();
        const htmlscan::PageCut input = nextInput(cell);
        if (!input.isEmpty()) {
            field->sFieldname2 = toolkit().FindName(input.view());
            field->sFieldValue2 = toolkit().FindValue(input.view());
        }
        const QString keyword = visibleText(nextCell());
        if (keyword.isEmpty())
            return false;
        nextCell();
        const QString position = visibleText(nextCell());
        const QString topBid = visibleText(nextCell());
        nextCell();
        // The bid is the cell's first text input; a hidden one may come before it.
        const connectortext::BidCell bidCell = connectortext::readBidCell(toolkit(), nextCell());
        if (!bidCell.found) {
            WriteLog(QStringLiteral("frmConnectXuppa_RetrieveKeywordAndField: the row \"") + keyword +
                     QStringLiteral("\" has no bid input and is passed over"));
            return false;
        }
        if (!bidBoxOfTheForm(bidCell, keyword))
            return false;
        field->sBidName = bidCell.bidName;
        field->sBidValue = bidCell.bidValue;
        if (!bidCell.others.isEmpty()) {
            field->sFieldName = bidCell.others.first().first;
            field->sFieldValue = bidCell.others.first().second;
        }

        listRow(field, keyword, field->sBidValue, position, {topBid});
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectXuppa_RetrieveKeywordAndField error: ") + errorDescription(e));
        return false;
    }
}

void frmConnectXuppa::UpdateBids()
{
    runUpdateStep(QStringLiteral("1"), QStringLiteral("10"), *m_colFields, [this] { return SentBidsToServer(); });
}

bool frmConnectXuppa::SentBidsToServer()
{
    try {
        const qsizetype size = m_iDefaultKeywordSize;
        if (size < 1)
            throw RuntimeError(6, formName(), QStringLiteral("DefaultKeywordSize is no batch size"));
        const QString address =
            connectortext::baseAddressSetting(AdvertiserHostSetting, DefaultAdvertiserHost) + BidUpdatePath;
        const FieldCollectionPtr rows = m_colFields;
        const FieldCollectionPtr hidden = m_colHiddenFields;
        const auto account = Account();
        if (!account)
            throw RuntimeError(91, formName(), QStringLiteral("no account is set"));

        const qsizetype count = rows->count();
        // The first batch is posted even without rows.
        const qsizetype batches = qMax<qsizetype>(1, (count + size - 1) / size);
        for (qsizetype b = 1; b <= batches; ++b) {
            const qsizetype from = (b - 1) * size;
            const qsizetype to = qMin(b * size, count);
            // Each batch's new bids are decided as it goes out: an edit made meanwhile counts.
            const FieldCollection batch = rowsBetween(*rows, from, to);
            EditNewBids(batch);
            const FieldCollectionPtr fields = clsConnect::AddCollection(batch, *hidden);
            const QString body = toolkit().CreatePostStringFromCollection(*fields, m_listing.sPageFieldName,
                                                                          QString::number(b), QString(), QString()) +
                                 QStringLiteral("&update_bid=Update%20Bids&owner=") +
                                 toolkit().EncodeFormValue(account->UserName()) + QStringLiteral("&total_num=") +
                                 QString::number(batch.count() + 1);
            const QString reply = PostToServer(address, body);
            // Batches posted before stay posted; what they carried is not known to have landed.
            if (reply.isEmpty()) {
                postNotConfirmed(batch, QStringLiteral("the engine gave no reply"));
                return false;
            }
            // The reply names no row, so no keyword's current bid is set as its batch goes out (a bid
            // the engine did not take would show as current, and the next update would hold its new
            // bid against it): only the listing read back shows which bids the engine took.
            if (b == 1) {
                emit State(QStringLiteral("Updating bids..."), QStringLiteral("1"), QStringLiteral("Notchange"));
                if (batches > 1)
                    emit State(QStringLiteral("Notchange"), QStringLiteral("Notchange"),
                               QStringLiteral("+") + QString::number(2 * (batches - 1)));
            }
        }
        return readBack(*rows);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectXuppa_SentBidsToServer Error:  ") + errorDescription(e));
        return false;
    }
}

bool frmConnectXuppa::readBack(const FieldCollection &posted)
{
    // The engine answers a batch with a page that names no row ("Your bids have been updated."):
    // what it took shows only in its listing, read again. Every row posted must show there with the
    // bid it went out with; the listing read renews the lists. A read-back that fails on any of its
    // pages, the first included, shows nothing.
    m_colHiddenFields = FieldCollectionPtr::create();
    const auto renewed = FieldCollectionPtr::create();
    const auto readListing = [&] {
        QString page;
        return GetPage(page, firstBidPageAddress()) && GetAllPageKeywordBids(page);
    };
    if (!readReply(posted, posted, *renewed, readListing))
        return false;
    m_colFields = renewed;
    return true;
}
