/*
 * Reads a FindWhat account's keyword bids from its web pages, steered by markers from the engine
 * data file, which readEngineKeys must load first. GetBids fetches the login page, signs in,
 * follows the account manager link found by GetManageBidsURL, and gathers the listing addresses
 * over all account manager pages with GetEveryWebSiteURLs. Each listing then goes through
 * GetWebSiteKeywordBid, which switches to the longest keyword page, lists the listing's pages with
 * GetEveryPageURLs and pageCountOf, and hands each page to GetPageKeywordBids. The page list,
 * input records and first-page flag are reset before the listings are read, and a listing that
 * cannot be fully read fails the whole read.
 */
#include "frmConnectFindWhat.h"

#include "ConnectorStateProtocol.h"
#include "PageText.h"

#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/modDeclaration.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <QUrl>

#include <exception>
#include <limits>

namespace {

using connectorstate::kNotChange;
// The start of the page count line, matched with its case in the visible text of a page.
const QString kPageOneOf = QStringLiteral("Page 1 of ");

// Blanks around the text are ignored, so " 3 " gives 3. "Next" or "3." gives false, with number
// left at 0.
bool isWholeNumber(const QString &text, int &number)
{
    bool ok = false;
    number = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

frmConnectFindWhat::frmConnectFindWhat(QObject *parent) : EngineConnector(parent) {}

frmConnectFindWhat::~frmConnectFindWhat() = default;

QString frmConnectFindWhat::getBidsStartText() const
{
    return QStringLiteral("Retrieve Keyword Bid data from FindWhat");
}

QString frmConnectFindWhat::getBidsSuccessText() const
{
    return QStringLiteral("Retrieve keyword bid data successfully.");
}

QString frmConnectFindWhat::reReadStartText() const
{
    return QStringLiteral("Update Bids in FindWhat-Connecting... ");
}

QString frmConnectFindWhat::prepareLogText() const
{
    return QStringLiteral("frmConnectFindwhat_Prepare Error:  ");
}

// Every marker is read from the section named after the engine. DisplayMaxNum must read as a
// 16-bit whole number: "50" reads, while "" or "fifty" does not. If it does not read, Prepare
// fails with a log line and the markers already read stay set.
bool frmConnectFindWhat::readEngineKeys(clsConnect &toolkit, const QString &engineDataFile)
{
    const QString section = engineName();
    const auto key = [&](const char *name) { return GetIniValue(engineDataFile, section, QString::fromLatin1(name)); };

    m_sLoginURL = key("LoginURL");
    readLoginFormMarkers(toolkit);
    m_sLoginPasswordField = key("LoginPasswordField");
    m_sLoginUserNameField = key("LoginUserNameField");
    m_sTabTableStart = key("TabTableStart");
    m_sTableEnd = key("TableEnd");
    m_sColumStart = key("ColumStart");
    m_sColumEnd = key("ColumEnd");
    m_sWebSiteProfileTableStart = key("WebSiteProfileTableStart");
    m_sWebSiteProfileTableEnd = key("WebSiteProfileTableEnd");
    m_sRowStart = key("RowStart");
    m_sRowEnd = key("RowEnd");
    m_sKeywordPerPageStart = key("KeywordPerPageStart");
    m_sKeywordPerPageEnd = key("KeywordPerPageEnd");
    m_sPageTableStart = key("PageTableStart");
    m_sKeywordFormStart = key("KeywordFormStart");
    m_sKeywordFormEnd = key("KeywordFormEnd");
    m_sKeywordBidTableStart = key("KeywordBidTableStart");
    m_sKeywordBidTableEnd = key("KeywordBidTableEnd");
    m_sKeywordBidRowEnd = key("KeywordBidRowEnd");
    m_sOptionTagStart = key("OptionTagStart");
    m_sOptionTagEnd = key("OptionTagEnd");
    m_sAdditionKeywordStart = key("AdditionKeywordStart");
    m_sAdditionKeywordEnd = key("AdditionKeywordEnd");
    m_sLastFieldsStart = key("LastFieldsStart");

    bool ok = false;
    const qint16 displayMaxNum = key("DisplayMaxNum").trimmed().toShort(&ok);
    if (!ok) {
        WriteLog(prepareLogText() + QStringLiteral("Type mismatch: DisplayMaxNum is not a whole number"));
        return false;
    }
    m_iDisplayMaxNum = displayMaxNum;
    return true;
}

bool frmConnectFindWhat::GetBids()
{
    try {
        WriteLog(QStringLiteral("GetBids start ..."));
        emit State(QStringLiteral("Retrieve Keyword Bid data from FindWhat"), QStringLiteral("+1"), kNotChange);

        QString page;
        // An empty page counts as a failure too, since it holds no login form to fill.
        if (!GetPage(page, m_sLoginURL) || page.isEmpty()) {
            setFailure(LoginPageFailed, QStringLiteral("Unable to get login page"));
            return false;
        }
        emit State(QStringLiteral("Connecting to FindWhat successfully ..."), kNotChange, kNotChange);

        QString actionURL;
        const FieldCollectionPtr loginFields = toolkit().GetLoginFormFields(page, actionURL);
        if (!loginFields)
            return false;
        emit State(QStringLiteral("Connecting to your account ...."), kNotChange, kNotChange);

        const QString reply = PostSignIn(*loginFields, actionURL, m_sLoginUserNameField, m_sLoginPasswordField);
        if (reply.isEmpty()) {
            setFailure(LoginFailed, QStringLiteral("Unable log in to your account"));
            return false;
        }
        emit State(QStringLiteral("Logged in to your account ..."), kNotChange, kNotChange);
        recordLogin();

        const QString manageBidsURL = GetManageBidsURL(reply);
        emit State(QStringLiteral("Connected to Account Manager ..."), kNotChange, kNotChange);
        if (!GetPage(page, manageBidsURL)) {
            setFailure(AccountManagerFailed, QStringLiteral("Unable get into Account Manager"));
            return false;
        }
        emit State(QStringLiteral("Connected to Account Manager successfully."), kNotChange, kNotChange);

        // Without the listing table on the first account manager page the read fails, with no
        // failure code set here. On later pages a missing table only adds nothing.
        std::optional<QStringList> webSites = GetEveryWebSiteURLs(page);
        if (!webSites)
            return false;

        WriteLog(QStringLiteral("Get number of page..."));
        // Every read counts its own pages: a count kept from an earlier read could skip pages
        // or ask for pages that are not there.
        m_iSitePageCount = 1;
        // A missing count line leaves the count at one page, and "Page 1 of 3 (…" gives 3. A count
        // line with no digits gives 0, and then no further page is fetched.
        if (const auto count = pageCountOf(page))
            m_iSitePageCount = qint16(*count);
        if (m_iSitePageCount > 1) {
            emit State(QStringLiteral("Get number of listings from your account ..."), kNotChange,
                       QStringLiteral("+") + QString::number(3 * m_iSitePageCount));
            for (int i = 2; i <= m_iSitePageCount; ++i) {
                emit State(QStringLiteral("Get number of listings from your account(") + QString::number(i) +
                               QStringLiteral(" of ") + QString::number(m_iSitePageCount) +
                               QStringLiteral(" pages) ..."),
                           kNotChange, kNotChange);
                // Page i is asked for by adding "&page=i" to the account manager address. A failed
                // fetch ends the read without a failure code set here.
                if (!GetPage(page, manageBidsURL + QStringLiteral("&page=") + QString::number(i)))
                    return false;
                if (const auto more = GetEveryWebSiteURLs(page))
                    webSites->append(*more);
            }
        }

        WriteLog(QStringLiteral("Retrieving keyword bids from your account ..."));
        emit State(QStringLiteral("Retrieving keyword bids from your account ..."), kNotChange,
                   QStringLiteral("+") + QString::number(webSites->size()));

        // Emptied before the first listing, so that pages, records and the first-page flag of an
        // earlier read cannot mix with this one.
        m_colPages.clear();
        m_colFields = FieldCollectionPtr::create();
        m_bFirstPage = true;
        const qsizetype n = webSites->size();
        for (qsizetype i = 0; i < n; ++i) {
            const QString &address = webSites->at(i);
            emit State(QStringLiteral("Retrieving keyword bids from your account (") + QString::number(i + 1) +
                           QStringLiteral(" of ") + QString::number(n) + QStringLiteral(" listings) ..."),
                       kNotChange, kNotChange);
            if (!GetPage(page, address)) {
                setFailure(WebSiteFailed, QStringLiteral("Unable connect into ") + address);
                return false;
            }
            // A read never succeeds with a keyword page left unread: the bid window takes every
            // keyword a successful read did not list as gone from the engine.
            if (!GetWebSiteKeywordBid(page))
                return false;
        }
        WriteLog(QStringLiteral("Retrieving keyword bids successfully"));
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindWhat_GetBids error: ") + errorDescription(e));
        return false;
    }
}

// Finds "Page 1 of " in the visible text and reads the count between it and the next "(": "Page 1
// of 12 (230 listings)" gives 12. No such line, or no "(" after it, gives no value, while text
// without leading digits gives 0. Only ASCII digits are taken, because isDigit also accepts other
// scripts' digits, which toLongLong would not read; "12abc" gives 12. A count above 32767, or one
// too long for toLongLong, throws error 6, which the calling reads catch and log.
std::optional<int> frmConnectFindWhat::pageCountOf(const QString &page)
{
    // The line is read as it shows: "<p>\r\nPage 1 of 3", "Page&nbsp;1&nbsp;of 3" and
    // "<b>Page</b> 1 of 3" all say the same.
    const QString shown = connectortext::visibleText(page);
    const qsizetype at = shown.indexOf(kPageOneOf, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    const QString rest = shown.mid(at + kPageOneOf.size());
    const qsizetype bracket = rest.indexOf(QLatin1Char('('));
    if (bracket < 0)
        return std::nullopt;
    const QString text = rest.left(bracket).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return 0;
    bool ok = false;
    const qint64 count = text.left(digits).toLongLong(&ok);
    if (!ok || count > std::numeric_limits<qint16>::max())
        throw RuntimeError(6, QStringLiteral("frmConnectFindWhat"), QStringLiteral("Overflow"));
    return int(count);
}

// Takes the address from the second column of the tab table. The first FindSection on the column
// markers only passes over the first column, so the two calls must stay in this order. A missing
// tab table or an error gives "", and only the error is logged.
QString frmConnectFindWhat::GetManageBidsURL(const QString &page) const
{
    try {
        htmlscan::PageCut rest = htmlscan::PageCut::of(page);
        htmlscan::PageCut tabs = toolkit().FindSection(rest, m_sTabTableStart, m_sTableEnd);
        if (tabs.isEmpty())
            return {};
        toolkit().FindSection(tabs, m_sColumStart, m_sColumEnd);
        const htmlscan::PageCut second = toolkit().FindSection(tabs, m_sColumStart, m_sColumEnd);
        return toolkit().FindhrefURL(second.view());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_GetManageBidsURL: ") + errorDescription(e));
        return {};
    }
}

// The first FindSection from the table's start passes over the first row before the loop reads the
// rest. In each row the third column's link is resolved against the address of the page just
// fetched, so relative links become whole addresses. Rows without a third column or without an
// address are left out, and a missing table or an error gives no value.
std::optional<QStringList> frmConnectFindWhat::GetEveryWebSiteURLs(const QString &page) const
{
    try {
        htmlscan::PageCut rest = htmlscan::PageCut::of(page);
        const htmlscan::PageCut table =
            toolkit().FindSection(rest, m_sWebSiteProfileTableStart, m_sWebSiteProfileTableEnd);
        if (table.isEmpty())
            return std::nullopt;
        qsizetype at = table.begin();
        toolkit().FindSection(table, at, m_sRowStart, m_sRowEnd);
        QStringList addresses;
        while (htmlscan::find(table, m_sRowStart, at) >= 0) {
            htmlscan::PageCut row = toolkit().FindSection(table, at, m_sRowStart, m_sRowEnd);
            if (row.isEmpty())
                break;
            toolkit().FindSection(row, m_sColumStart, m_sColumEnd);
            toolkit().FindSection(row, m_sColumStart, m_sColumEnd);
            const htmlscan::PageCut third = toolkit().FindSection(row, m_sColumStart, m_sColumEnd);
            if (third.isEmpty())
                continue;
            const QString address = toolkit().FormatURL(toolkit().FindhrefURL(third.view()), http().url());
            if (!address.isEmpty())
                addresses.append(address);
        }
        return addresses;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindWhat_GetEveryWebSiteURLs error: ") + errorDescription(e));
        return std::nullopt;
    }
}

// The page is taken by value because it is refetched in turn. It first becomes the page with the
// most keywords per page, when such a link exists, and then each of the listing's keyword pages.
bool frmConnectFindWhat::GetWebSiteKeywordBid(QString page)
{
    try {
        const QString maxPerPage = GetMaxKeywordPerPage(page);
        if (!maxPerPage.isEmpty() && !GetPage(page, maxPerPage))
            return false;

        qsizetype skipped = 0;
        QStringList addresses = GetEveryPageURLs(page, skipped);
        const int total = pageCountOf(page).value_or(0);
        // Example: a tenth address ending "&pg=10" with a count of 14 gives "&pg=11" up to
        // "&pg=14". Without a count line the total is 0 and nothing is added.
        if (addresses.size() == 10 && addresses.at(9).endsWith(QLatin1String("10"))) {
            // The page table shows its first ten pages only; the rest follow the tenth's pattern.
            const QString stem = addresses.at(9).chopped(2);
            for (int i = 11; i <= total; ++i)
                addresses.append(stem + QString::number(i));
        }
        // Keywords on pages the read cannot reach are still on the engine: they must not be
        // taken for gone.
        if (skipped > 0 || addresses.size() < total)
            markReadPartly();
        // GetEveryPageURLs never returns an empty list, so first() is always valid. The first page
        // is fetched only when it is not the page already shown.
        if (addresses.first() != http().url() && !GetPage(page, addresses.first()))
            return false;

        switch (GetPageKeywordBids(page)) {
        case ParseResult::Parsed:
            break;
        case ParseResult::NoKeywordForm:
            // A listing without keywords shows no keyword form. An empty page is no such
            // listing: its keywords would be dropped as gone from the engine.
            return !page.isEmpty();
        case ParseResult::Failed:
            return false;
        }
        emit State(QStringLiteral("Retrieving keyword bid data from your account ..."), kNotChange,
                   QStringLiteral("*") + QString::number(addresses.size()));

        for (qsizetype i = 1; i < addresses.size(); ++i) {
            if (!GetPage(page, addresses.at(i)))
                return false;
            // From the second page on, a page without a keyword form fails the listing just as a
            // failed parse does.
            if (GetPageKeywordBids(page) != ParseResult::Parsed)
                return false;
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_GetWebSiteKeywordBid error: ") + errorDescription(e));
        return false;
    }
}

// With DisplayMaxNum 50 it looks for the first link of the keywords-per-page section whose visible
// text holds "[50]", compared without case. It gives that link's address as decoded, not resolved
// against the page, and "" when there is no such link, so the caller keeps the page it has.
QString frmConnectFindWhat::GetMaxKeywordPerPage(const QString &page) const
{
    try {
        htmlscan::PageCut rest = htmlscan::PageCut::of(page);
        const htmlscan::PageCut section = toolkit().FindSection(rest, m_sKeywordPerPageStart, m_sKeywordPerPageEnd);
        const QString wanted = QLatin1Char('[') + QString::number(m_iDisplayMaxNum) + QLatin1Char(']');
        for (const connectortext::Link &link : connectortext::links(section)) {
            if (link.text.contains(wanted, Qt::CaseInsensitive))
                return link.address;
        }
        return {};
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnecFindWhat_GetMaxKeywordPerPage error:  ") + errorDescription(e));
        return {};
    }
}

// Only links whose visible text is a whole number count, and only the number next after those
// counted or the one after it; repeated or out-of-order numbers are passed over. A number two
// ahead means the page shown sits unlinked before it. On page 1 of 3 with links "2" and "3", "2"
// arrives with nothing counted, so the current address and then page 2 are added, and "3" is then
// next. An error keeps the addresses found so far, and an empty list becomes the current address
// alone.
QStringList frmConnectFindWhat::GetEveryPageURLs(const QString &page, qsizetype &skipped) const
{
    QStringList addresses;
    skipped = 0;
    try {
        htmlscan::PageCut rest = htmlscan::PageCut::of(page);
        const htmlscan::PageCut section = toolkit().FindSection(rest, m_sPageTableStart, m_sTableEnd);
        // Pages passed over for want of an address still count, so the next link is not taken
        // for the one after the page shown.
        for (const connectortext::Link &link : connectortext::links(section)) {
            int number = 0;
            if (!isWholeNumber(link.text, number))
                continue;
            const QString address = toolkit().FormatURL(link.address, http().url());
            const qsizetype counted = addresses.size() + skipped;
            if (number != counted + 1 && number != counted + 2)
                continue;
            if (number == counted + 2) {
                // The page shown is listed without a link.
                addresses.append(http().url());
            }
            if (address.isEmpty()) {
                WriteLog(QStringLiteral("frmConnectFindwhat_GetEveryPageURLs: the link of page ") +
                         QString::number(number) + QStringLiteral(" has no address and is skipped"));
                ++skipped;
                continue;
            }
            addresses.append(address);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_GetEveryPageURLs error: ") + errorDescription(e));
    }
    if (addresses.isEmpty())
        addresses.append(http().url());
    return addresses;
}
