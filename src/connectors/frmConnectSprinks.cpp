#include "frmConnectSprinks.h"

#include "ConnectorStateProtocol.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "PageText.h"
#include "data/DataText.h"
#include "data/modCommon.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <QUrl>
#include <QUrlQuery>

#include <exception>

using connectortext::visibleText;

namespace {

using connectorstate::kNotChange;
const QString kNoSprinksConnection = QStringLiteral("Unable to Connect to Sprink");
const QString kZeroBalance = QStringLiteral("YOUR SPRINKS ACCOUNT HAS A $0 BALANCE");

} // namespace

frmConnectSprinks::frmConnectSprinks(QObject *parent) : EngineConnector(parent) {}

frmConnectSprinks::~frmConnectSprinks() = default;

bool frmConnectSprinks::readEngineKeys(clsConnect &toolkit, const QString &)
{
    readLoginFormMarkers(toolkit);
    m_sLoginURL = engineKey("LoginURL");
    m_sLoginUserNameField = engineKey("LoginUserNameField");
    m_sLoginPasswordField = engineKey("LoginPasswordField");
    m_listing = readListingMarkers();
    m_sSelectPageStart = engineKey("SelectPageStart");
    m_sSelectPageEnd = engineKey("SelectPageEnd");
    m_sPageNumInforStart = engineKey("PageNumInforStart");
    m_sPageNumInforEnd = engineKey("PageNumInforEnd");
    return true;
}

bool frmConnectSprinks::GetBids()
{
    try {
        QString page;
        if (!GetPage(page, m_sLoginURL)) {
            setFailure(NoLoginPage, kNoSprinksConnection);
            return false;
        }
        if (page.isEmpty()) {
            setFailure(EmptyLoginPage, kNoSprinksConnection);
            return false;
        }
        emit State(QStringLiteral("Connect to Sprink successfully..."), kNotChange, kNotChange);
        if (connectortext::shows(page, kZeroBalance)) {
            setFailure(ZeroBalance, kZeroBalance);
            return false;
        }
        // A page that offers the account's information: the engine still holds the login.
        if (!connectortext::shows(page, u"View Sprinks Account Information") && !signIn(page))
            return false;
        recordLogin();
        m_colFields = FieldCollectionPtr::create();

        return readBidListing(ManageBidsFailed, ListingFailed,
                              [this](const QString &listing) { return GetAllPageKeywordBids(listing); });
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_GetBids error: ") + errorDescription(e));
        return false;
    }
}

bool frmConnectSprinks::signIn(const QString &loginPage)
{
    QString actionURL;
    const FieldCollectionPtr loginFields = toolkit().GetLoginFormFields(loginPage, actionURL);
    if (!loginFields) {
        setFailure(LoginRefused, QStringLiteral("Unable to get login page"));
        return false;
    }
    emit State(QStringLiteral("Logging in to your account ... "), kNotChange, kNotChange);
    const QString reply = PostSignIn(*loginFields, actionURL, m_sLoginUserNameField, m_sLoginPasswordField);
    if (reply.isEmpty())
        return false;
    if (connectortext::shows(reply, kZeroBalance)) {
        setFailure(LoginRefused, kZeroBalance + QStringLiteral(". Please add money to your account."));
        return false;
    }
    emit State(QStringLiteral("Log in Successfully"), kNotChange, kNotChange);
    return true;
}

bool frmConnectSprinks::GetAllPageKeywordBids(const QString &page)
{
    try {
        if (!GetPageKeywordBids(page, QStringLiteral("1")))
            return false;
        int n = 1;
        const std::optional<QString> last = GetNumberOfPages(page);
        const int linked = furthestPageLinked(page);
        // A page without a pager is the whole listing only when it links no further page of it.
        if (!last && linked > 1) {
            WriteLog(QStringLiteral("frmConnectSprinks_GetAllPageKeywordBids: the pager cannot be read while the page "
                                    "links page ") +
                     QString::number(linked) + QStringLiteral("; the read counts as partial"));
            markReadPartly();
        }
        // A pager whose last link is no page number would leave pages unread.
        if (last && !last->isEmpty() && !datatext::leadingInt16(*last, n))
            throw RuntimeError(13, formName(),
                               QStringLiteral("Type mismatch: the pager's last link is no page number"));
        // Every page the page links is read: a pager read short of them would leave those unread.
        if (last && linked > n) {
            WriteLog(QStringLiteral("frmConnectSprinks_GetAllPageKeywordBids: page 1 links page ") +
                     QString::number(linked) + QStringLiteral(", past the last page its pager names (") +
                     QString::number(n) + QStringLiteral("); the read counts as partial"));
            markReadPartly();
        }

        const QString base = http().url();
        // A listing address that already holds a query takes the page number as one more parameter.
        const QString pageParameter =
            base.contains(QLatin1Char('?')) ? QStringLiteral("&page=") : QStringLiteral("?page=");
        if (n > 1) {
            emit State(kNotChange, kNotChange, QStringLiteral("+") + QString::number((n - 1) * 2));
            for (int p = 2; p <= n; ++p) {
                const QString number = QString::number(p);
                QString reply;
                if (!GetPage(reply, base + pageParameter + number) || reply.isEmpty() ||
                    !GetPageKeywordBids(reply, number))
                    return false;
                // The page shown is no link of its pager: a page states its count as the larger of
                // its own number and its pager's last link, or, with a pager that names no page, the
                // furthest page it links.
                int stated = p;
                const std::optional<QString> lastLink = GetNumberOfPages(reply);
                int pagerLast = 0;
                if (lastLink && datatext::leadingInt16(*lastLink, pagerLast))
                    stated = qMax(stated, pagerLast);
                else
                    stated = qMax(stated, furthestPageLinked(reply));
                if (stated != n) {
                    WriteLog(QStringLiteral("frmConnectSprinks_GetAllPageKeywordBids: page ") + number +
                             QStringLiteral(" counts ") + QString::number(stated) + QStringLiteral(" pages, page 1 ") +
                             QString::number(n));
                    markReadPartly();
                }
            }
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_GetAllPageKeywordBidsd error: ") + errorDescription(e));
        return false;
    }
}

std::optional<QString> frmConnectSprinks::GetNumberOfPages(const QString &page) const
{
    try {
        // The pager runs to where a browser closes it: divisions inside it (its label) are passed over.
        const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
        htmlscan::Search search(whole, 0);
        const htmlscan::Match start = search.match(m_sPageNumInforStart, 0);
        const htmlscan::Match end = start ? search.sectionEnd(m_sPageNumInforEnd, start) : htmlscan::Match();
        if (!end || m_sPageNumInforEnd.isEmpty()) {
            WriteLog(QStringLiteral("frmConnectSprinks_GetNumberOfPages error: m_sPageNumInforStart not find."));
            return std::nullopt;
        }
        const QList<connectortext::Link> links = connectortext::links(whole.part(start.begin, end.begin));
        // The link's text as it shows: page numbers may be set in inline tags or blanks.
        return links.isEmpty() ? QString() : links.last().text;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_GetNumberOfPages error: ") + errorDescription(e));
        return QString();
    }
}

int frmConnectSprinks::furthestPageLinked(const QString &page)
{
    int furthest = 0;
    for (const connectortext::Link &link : connectortext::links(page)) {
        // The walk asks for the pages by this parameter.
        const QString number = QUrlQuery(QUrl(link.address).query()).queryItemValue(QStringLiteral("page"));
        int p = 0;
        if (datatext::leadingInt16(number, p))
            furthest = qMax(furthest, p);
    }
    return furthest;
}

bool frmConnectSprinks::GetPageKeywordBids(const QString &page, const QString &pageNumber)
{
    try {
        htmlscan::PageCut form = findBidForm(page, m_listing, &m_bidForm);
        if (form.isEmpty())
            return false;
        const htmlscan::PageCut rows = toolkit().FindSection(form, m_sSelectPageStart, m_sSelectPageEnd);
        // A bid form without its rows is a page left unread, not a page without keywords: the
        // keywords of a read that succeeded without them would be dropped as gone from the engine.
        if (rows.isEmpty()) {
            WriteLog(QStringLiteral("frmConnectSprinks_GetPageKeywordBids error: SelectPageStart or SelectPageEnd."));
            return false;
        }
        ListingTally tally(rows, ListingTally::Where::Anywhere, m_bidForm);
        qsizetype at = rows.begin();
        toolkit().FindSection(rows, at, m_listing.sRowStart, m_listing.sRowEnd); // the heading
        forEachRow(rows, at, m_listing, tally, [&](const htmlscan::PageCut &row) {
            return !isHeadingRow(row) && RetrieveKeywordAndField(row, pageNumber);
        });
        closeListing(tally);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_GetPageKeywordBids: error") + errorDescription(e));
        return false;
    }
}

bool frmConnectSprinks::isHeadingRow(const htmlscan::PageCut &row) const
{
    // The heading repeated among the rows shows the column names and holds no bid input; a keyword
    // named "Rank" or "Keyword" shows its name too, in a row with its bid input.
    const QStringView text = row.view();
    return (text.contains(QLatin1String(">Rank<"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String(">Keyword<"), Qt::CaseInsensitive)) &&
           !connectortext::readBidCell(toolkit(), row).found;
}

bool frmConnectSprinks::RetrieveKeywordAndField(htmlscan::PageCut row, const QString &pageNumber)
{
    try {
        const auto nextCell = [&] { return toolkit().FindSection(row, m_listing.sColumStart, m_listing.sColumEnd); };
        nextCell();
        nextCell();
        const QString keyword = visibleText(nextCell());
        if (keyword.isEmpty())
            return false;
        const QString firstBid = visibleText(nextCell());
        auto field = FieldPtr::create();
        const connectortext::BidCell bidCell = connectortext::readBidCell(toolkit(), nextCell());
        // A row without a bid input (a summary under the table) is no keyword row.
        if (!bidCell.found) {
            WriteLog(QStringLiteral("frmConnectSprinks_RetrieveKeywordAndField: the row \"") + keyword +
                     QStringLiteral("\" has no bid input and is passed over"));
            return false;
        }
        if (!bidBoxOfTheForm(bidCell, keyword))
            return false;
        field->sBidName = bidCell.bidName;
        field->sBidValue = bidCell.bidValue;
        if (!bidCell.others.isEmpty()) {
            field->sBidName2 = bidCell.others.first().first;
            field->sBidValue2 = bidCell.others.first().second;
        }
        const QString position = visibleText(nextCell());
        field->sFieldName5 = QStringLiteral("Page");
        field->sFieldValue5 = pageNumber;

        listRow(field, keyword, field->sBidValue, position, {firstBid});
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_RetrieveKeywordAndField error: ") + errorDescription(e));
        return false;
    }
}

void frmConnectSprinks::UpdateBids()
{
    runUpdateStep(QStringLiteral("1"), QStringLiteral("10"), *m_colFields, [this] { return SentBidsToServer(); });
}

bool frmConnectSprinks::SentBidsToServer()
{
    try {
        // The update posts from the fields it took at its start; the replies, each matched to the
        // rows posted with it, fill them anew.
        const FieldCollectionPtr rows = m_colFields;
        const auto renewed = FieldCollectionPtr::create();
        const QString address = engineKey("ManageBidsURL");
        const qsizetype count = rows->count();
        if (count == 0)
            return false;
        int last = 0;
        if (datatext::leadingInt16(rows->at(count - 1)->sFieldValue5, last) && last > 1)
            emit State(QStringLiteral("Notchange"), QStringLiteral("Notchange"),
                       QStringLiteral("+") + QString::number((last - 1) * 2));

        // One post per listing page, with the fields read from that page.
        qsizetype i = 0;
        while (i < count) {
            const QString page = rows->at(i)->sFieldValue5;
            const qsizetype first = i;
            while (i < count && rows->at(i)->sFieldValue5 == page)
                ++i;
            // Each page's new bids are decided as it goes out: an edit made meanwhile counts.
            const FieldCollection batch = rowsBetween(*rows, first, i);
            EditNewBids(batch);
            const QString body = QStringLiteral("overrideAction=Submit%20all%20bid%20changes&") +
                                 toolkit().CreatePostStringFromCollection(batch, m_listing.sPageFieldName,
                                                                          QStringLiteral("1"), QString(), QString()) +
                                 QStringLiteral("&page=") + toolkit().EncodeFormValue(page) +
                                 QStringLiteral("&page_max=50");
            const QString reply = PostToServer(address, body);
            if (reply.isEmpty())
                postNotConfirmed(batch, QStringLiteral("the engine gave no reply"));
            if (reply.isEmpty() || !readReply(batch, *rows, *renewed, [&] { return GetPageKeywordBids(reply, page); }))
                return false;
        }
        m_colFields = renewed;
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectSprinks_SentBidsToServer Error:  ") + errorDescription(e));
        return false;
    }
}
