/*
 * Simulates the FindWhat advertiser centre as HTML pages on a local HTTP server. Its page builders
 * and engineKeys() are also exposed, so tests can build the same pages or engine data keys
 * directly. A client signs in through /login/submit, which sets a session cookie, and every route
 * except the two login routes answers 403 without a known session. Keyword pages carry a bid form
 * whose token is tied to the session, and /kw/update applies the posted bids. Routed requests pass
 * through handle(), which respells, applies faults and records. m_mutex guards state because
 * requests arrive on the server's thread.
 */
#include "FakeFindWhat.h"

#include "EngineDataFile.h"
#include "FakeAdvertiserSite.h"
#include "ListingSpelling.h"
#include "data/EngineNames.h"

#include <QMutexLocker>

namespace fakefindwhat {
namespace {

// Name of the cookie that carries the session id set at sign-in and checked by sessionValid().
const QByteArray kSessionCookie = "FWSESSION";
const QString kAccountManagerPath = QStringLiteral("/am?acct=7781");
// Sizes offered by the per-page links on a keyword page.
const QList<int> kPageSizes = {2, 10, 25};
// Page size of the keyword page reached through the account manager's /site link.
constexpr int kDefaultPerPage = 10;
constexpr int kWindow = 10; // page links shown at once

QByteArray utf(const QString &text)
{
    return text.toUtf8();
}

QByteArray tabBar(const fakesite::Spelling &spelling = {})
{
    // The table opens with the marker that engineKeys() gives as TabTableStart, and each cell
    // opens with ColumStart.
    return "<table class=\"tabs\" width=\"100%\"><tr>"
           "<td class=\"tab\">" +
           fakesite::linkTag("/home", spelling) +
           "Home</a></td>"
           "<td class=\"tab\">" +
           fakesite::linkTag(utf(kAccountManagerPath), spelling) +
           "Account Manager</a></td>"
           "<td class=\"tab\">" +
           fakesite::linkTag("/reports", spelling) +
           "Reports</a></td>"
           "</tr></table>\r\n";
}

QByteArray pageLine(int page, int pageCount, int total, const char *what, const fakesite::Spelling &spelling)
{
    // Produces text such as "Page 2 of 3 (23 keywords)", with the page words passed through the
    // spelling.
    return "<p class=\"pageinfo\">" +
           fakesite::pagerWords("Page " + QByteArray::number(page) + " of " + QByteArray::number(pageCount), spelling) +
           " (" + QByteArray::number(total) + " " + what + ")</p>\r\n";
}

// A page link's number as the spelling shows it.
QByteArray pageNumber(int page, const fakesite::Spelling &spelling)
{
    const QByteArray n = QByteArray::number(page);
    // The variants are exclusive in this order: inlineTags wins over nbsp, and nbsp wins over
    // lineBreaks.
    if (spelling.inlineTags)
        return "<b>" + n + "</b>";
    if (spelling.nbsp)
        return "&nbsp;" + n + "&nbsp;";
    if (spelling.lineBreaks)
        return "\r\n  " + n + "\r\n";
    return n;
}

QString kwAddress(const Site &site, int perPage)
{
    // Site "3" at 25 per page gives "/kw?site=3&per=25"; page links then append "&pg=N".
    return QStringLiteral("/kw?site=%1&per=%2").arg(site.id).arg(perPage);
}

// A keyword row; `index` counts the rows of the page from 1. A hidden row is one the page hides (in a
// comment, a script, a template).
QByteArray keywordRow(const Keyword &k, int index, const fakesite::Spelling &spelling, bool hidden = false)
{
    // Every input of the row carries this index as a suffix (bid_1, kid_1, pos_1 ...). The update
    // post uses that suffix to tie a bid back to its keyword id.
    const QString i = QString::number(index);
    const auto input = [&spelling](const char *type, const QString &name, const QString &value) {
        return fakesite::inputTag({{"type", QString::fromLatin1(type)}, {"name", name}, {"value", value}}, spelling);
    };
    QByteArray bidCell =
        fakesite::inputTag({{"type", spelling.numberBidInputs ? QStringLiteral("number") : QStringLiteral("text")},
                            {"name", QStringLiteral("bid_") + i},
                            {"value", k.bid},
                            {"size", QStringLiteral("6")}},
                           spelling);
    // The engine's minimum bid may stand hidden before the bid box.
    if (spelling.hiddenInputFirst)
        bidCell = input("hidden", QStringLiteral("min_") + i, QStringLiteral("0.01")) + bidCell;
    else
        bidCell += input("hidden", QStringLiteral("old_") + i, k.bid);
    // The rows shown are counted from 0 for the spelling; a row the page hides keeps the site's own.
    const int shown = hidden ? -1 : index - 1;
    // The keyword text goes through shownText, and the keyword id and status ride as hidden inputs
    // inside the keyword cell.
    QByteArray row = fakesite::rowStartTag("kwrow", shown, spelling) +
                     fakesite::keywordCell(" class=\"kw\"", fakesite::shownText(k.keyword, spelling), shown, spelling,
                                           input("hidden", QStringLiteral("kid_") + i, k.id) +
                                               input("hidden", QStringLiteral("kst_") + i, QStringLiteral("Active"))) +
                     "<td>" + fakesite::cellContents(fakesite::Cell::Bid, bidCell, shown, spelling) + "</td><td>";
    // Options run from 1 to the larger of 10 and the position: position "14" gives 14 options,
    // while "3" gives 10.
    QByteArray list = "<select name=\"pos_" + i.toLatin1() + "\">";
    bool chosen = false;
    // chosen is false for an empty or non-numeric position, which leaves every option unselected.
    const int position = k.position.toInt(&chosen);
    // Positions past ten (a keyword far down) get options of their own.
    for (int p = 1; p <= qMax(10, chosen ? position : 0); ++p) {
        const QByteArray n = QByteArray::number(p);
        // Other attributes may speak of selection too: only the attribute "selected" chooses.
        const QByteArray other = spelling.otherSelectedAttributes ? " class=\"unselected\" title=\"not selected\"" : "";
        // markedSelected decides for each spelling whether option p carries "selected"; an
        // unselected option gets the decoy attributes when otherSelectedAttributes is on.
        list += "<option value=\"" + n + "\"" +
                (chosen && fakesite::markedSelected(p, position, spelling, shown) ? QByteArray(" selected") : other) +
                ">" + n + "</option>";
    }
    row += fakesite::cellContents(fakesite::Cell::Position, list + "</select>", shown, spelling) + "</td>";
    // Five top-bid cells; a keyword with fewer topBids gets empty text in the remaining cells.
    for (int b = 0; b < 5; ++b) {
        const QByteArray top = fakesite::shownText(k.topBids.value(b), spelling);
        // The fifth cell is wrapped as the status cell and the first goes through firstTopBid, so
        // spellings can alter those two.
        row += "<td class=\"top\">" +
               (b == 4   ? fakesite::cellContents(fakesite::Cell::Status, top, shown, spelling)
                : b == 0 ? fakesite::firstTopBid(top, shown, spelling)
                         : top) +
               "</td>";
    }
    // The mark after </tr> is the same text that engineKeys() gives as KeywordBidRowEnd.
    row += "</tr>" + fakesite::rowEndMark("<!--/kwrow-->", shown, spelling) + "\r\n";
    return row;
}

} // namespace

QList<QPair<QString, QString>> engineKeys(const QString &baseUrl)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    // Each value is a marker matching these pages. For example, LoginUserNameField and
    // LoginPasswordField name the inputs of loginPage(), and KeywordBidRowEnd is the mark that
    // keywordRow() ends rows with.
    return {
        {s("LoginURL"), baseUrl + QStringLiteral("/login")},
        {s("LoginFormStart"), s("<form name=\"signin\"")},
        {s("LoginFormEnd"), s("</form>")},
        {s("ActionStart"), s("action=")},
        {s("ActionEnd"), s(">")},
        {s("FieldStart"), s("<input")},
        {s("FieldEnd"), s(">")},
        {s("NameStart"), s("name=")},
        {s("ValueStart"), s("value=")},
        {s("LoginPasswordField"), s("pass")},
        {s("LoginUserNameField"), s("login")},
        {s("TabTableStart"), s("<table class=\"tabs\"")},
        {s("TableEnd"), s("</table>")},
        {s("ColumStart"), s("<td")},
        {s("ColumEnd"), s("</td>")},
        {s("WebSiteProfileTableStart"), s("<table class=\"sites\"")},
        {s("WebSiteProfileTableEnd"), s("</table>")},
        {s("RowStart"), s("<tr")},
        {s("RowEnd"), s("</tr>")},
        {s("KeywordPerPageStart"), s("<div class=\"perpage\">")},
        {s("KeywordPerPageEnd"), s("</div>")},
        {s("DisplayMaxNum"), s("2")},
        {s("PageTableStart"), s("<table class=\"pages\"")},
        {s("KeywordFormStart"), s("<form name=\"bidform\"")},
        {s("KeywordFormEnd"), s("</form>")},
        {s("KeywordBidTableStart"), s("<table class=\"bidtable\"")},
        {s("KeywordBidTableEnd"), s("</table>")},
        {s("KeywordBidRowEnd"), s("<!--/kwrow-->")},
        {s("OptionTagStart"), s("<option")},
        {s("OptionTagEnd"), s("</option>")},
        {s("AdditionKeywordStart"), s("<table class=\"addkw\"")},
        {s("AdditionKeywordEnd"), s("</table>")},
        {s("LastFieldsStart"), s("<div class=\"closing\">")},
    };
}

QByteArray loginPage()
{
    // The hidden src input must be posted back as "adv"; serve() rejects a sign-in without it.
    return "<html><head><title>FindWhat Advertiser Sign In</title></head><body>\r\n"
           "<h1>Advertiser Center</h1>\r\n"
           "<form name=\"signin\" method=\"post\" action=\"/login/submit\">\r\n"
           "<input type=\"hidden\" name=\"src\" value=\"adv\">\r\n"
           "User name: <input type=\"text\" name=\"login\" value=\"\" size=\"20\">\r\n"
           "Password: <input type=\"password\" name=\"pass\" value=\"\" size=\"20\">\r\n"
           "<input type=\"checkbox\" name=\"remind\" value=\"E-mail my password\">\r\n"
           "<input type=\"submit\" name=\"go\" value=\"Sign In\">\r\n"
           "</form></body></html>\r\n";
}

QByteArray homePage(const QString &accountManagerPath)
{
    QByteArray bar = tabBar();
    // Lets the tab bar's account manager link point at another path.
    bar.replace(utf(kAccountManagerPath), utf(accountManagerPath));
    return "<html><head><title>FindWhat Advertiser Center</title></head><body>\r\n" + bar +
           "<p>Welcome back. Your listings are active.</p>\r\n</body></html>\r\n";
}

QByteArray accountManagerPage(const QList<Site> &sites, int page, int pageCount, int siteTotal)
{
    return accountManagerPage(sites, page, pageCount, siteTotal, fakesite::Spelling());
}

QByteArray accountManagerPage(const QList<Site> &sites, int page, int pageCount, int siteTotal,
                              const fakesite::Spelling &spelling)
{
    QByteArray html = "<html><head><title>Account Manager</title></head><body>\r\n" + tabBar(spelling);
    // A pageCount of 0 leaves the page line out, which is what serve() passes when
    // setShowSitePageLine(false) was called.
    if (pageCount > 0)
        html += pageLine(page, pageCount, siteTotal, "listings", spelling);
    html += "<table class=\"sites\" border=\"1\">\r\n<tr><th>ID</th><th>Web site</th><th>Keywords</th></tr>\r\n";
    for (int i = 0; i < int(sites.size()); ++i) {
        const Site &site = sites.at(i);
        // The site name goes through the status-cell spelling, with the row's index counted from
        // 0.
        html += "<tr><td>" + utf(site.id) + "</td><td>" +
                fakesite::cellContents(fakesite::Cell::Status, utf(site.name), i, spelling) + "</td><td>" +
                fakesite::linkTag("/site?id=" + utf(site.id), spelling) + "Manage keywords</a></td></tr>\r\n";
    }
    html += "</table>\r\n</body></html>\r\n";
    return html;
}

QByteArray keywordPage(const Site &site, int perPage, int page, const QString &token, bool withPerPageLinks)
{
    return keywordPage(site, perPage, page, token, withPerPageLinks, fakesite::Spelling());
}

QByteArray keywordPage(const Site &site, int perPage, int page, const QString &token, bool withPerPageLinks,
                       const fakesite::Spelling &spelling)
{
    const int total = int(site.keywords.size());
    // Rounds up: 23 keywords at 10 per page give 3 pages, and no keywords still give 1 page.
    const int pageCount = qMax(1, (total + perPage - 1) / perPage);
    QByteArray html = "<html><head><title>Keywords of " + utf(site.name) + "</title></head>" +
                      fakesite::bodyStart(spelling) + "\r\n" + tabBar(spelling);
    if (withPerPageLinks) {
        html += "<div class=\"perpage\">" + fakesite::pagerLabel("Keywords per page:", spelling).chopped(1);
        for (int size : kPageSizes)
            html += " " + fakesite::linkTag(utf(kwAddress(site, size)), spelling) + "[" + QByteArray::number(size) +
                    "]</a>";
        html += "</div>\r\n";
    }
    const QByteArray pageAddress = utf(kwAddress(site, perPage)) + "&pg=";
    // A page line and a page link held inside scripts, whose numbers differ from the real pager
    // below.
    html += fakesite::scriptsHolding(
        pageLine(1, 9, 99, "keywords", spelling) + fakesite::linkTag(pageAddress + "9", spelling) + "2</a>", spelling);
    html += pageLine(page, pageCount, total, "keywords", spelling);

    html += "<table class=\"pages\"><tr><td>" + fakesite::pagerLabel("Pages:", spelling);
    // The window of page links that holds the current page. Page 13 with 25 pages gives links 11
    // to 20, and Prev points at page 10.
    const int first = ((page - 1) / kWindow) * kWindow + 1;
    const int last = qMin(first + kWindow - 1, pageCount);
    // A link to a page that is none, commented out before the page links.
    html += fakesite::commentedOut(fakesite::linkTag(pageAddress + "9", spelling) + "2</a>", spelling);
    if (first > 1)
        html += fakesite::linkTag(pageAddress + QByteArray::number(first - 1), spelling) + "Prev</a> ";
    for (int p = first; p <= last; ++p) {
        // The current page is shown bold and is not a link.
        if (p == page)
            html += "<b>" + QByteArray::number(p) + "</b> ";
        else
            html +=
                fakesite::linkTag(pageAddress + QByteArray::number(p), spelling) + pageNumber(p, spelling) + "</a> ";
    }
    // Next is a link only before the last page; on the last page, disabledNext adds a Next that is
    // not a link.
    if (page < pageCount)
        html += fakesite::linkTag(pageAddress + QByteArray::number(page + 1), spelling) + "Next</a>";
    else if (spelling.disabledNext)
        html += "<span class=\"off\">Next</span>";
    html += "</td></tr></table>\r\n";

    if (site.keywordForm) {
        // Rows of a keyword the site no longer lists, without their row end mark.
        const Keyword old{QStringLiteral("old keyword"), QStringLiteral("8.88"), QStringLiteral("1"), {}, {}};
        // Index 99 and hidden set give this row input names and a shown index apart from those of
        // the visible rows.
        QByteArray oldRow = keywordRow(old, 99, spelling, true);
        oldRow.replace("<!--/kwrow-->", "");
        // The old row appears twice, inside scripts and commented out, and a template keyword row
        // follows the heading; all three are rows the page hides.
        html +=
            fakesite::beforeBidForm(spelling) + "<form name=\"bidform\" method=\"post\" action=\"/kw/update\">\r\n" +
            fakesite::scriptsHolding(oldRow.trimmed(), spelling) +
            fakesite::inputTag(
                {{"type", QStringLiteral("hidden")}, {"name", QStringLiteral("fw_token")}, {"value", token}},
                spelling) +
            "\r\n"
            "<table class=\"bidtable\" border=\"0\">\r\n"
            "<tr><th>Keyword</th><th>Bid</th><th>Position</th><th>#1</th><th>#2</th><th>#3</th><th>#4</th>"
            "<th>#5</th></tr>" +
            fakesite::afterHeadingRow(spelling) + "\r\n" + fakesite::commentedOut(oldRow.trimmed(), spelling) +
            fakesite::templateHolding(
                keywordRow({QStringLiteral("template keyword"), QStringLiteral("7.77"), QStringLiteral("1"), {}, {}},
                           98, spelling, true),
                spelling);
        // Only this page's rows: page 3 at 10 per page covers keywords 21 to 30, indexed 1 to 10
        // on the page. A page past the end lists no rows.
        const int from = (page - 1) * perPage;
        const int to = qMin(from + perPage, total);
        for (int i = from; i < to; ++i)
            html += keywordRow(site.keywords.at(i), i - from + 1, spelling);
        // A hidden copy of the page's first row, held in a noscript element.
        if (from < to)
            html += fakesite::noscriptHolding(keywordRow(site.keywords.at(from), 1, spelling, true), spelling);
        // The totals row is no keyword row: it carries no row end mark.
        if (spelling.summaryRow)
            html += "<tr class=\"total\"><td><b>Totals</b></td><td>1.23</td><td>&nbsp;</td></tr>\r\n";
        html += "</table>\r\n<p>Add keywords:</p>\r\n<table class=\"addkw\">\r\n";
        // Five empty new-keyword rows inside the table that AdditionKeywordStart marks.
        for (int j = 1; j <= 5; ++j) {
            const QByteArray n = QByteArray::number(j);
            html += "<tr><td><input type=\"text\" name=\"newkw_" + n + "\" value=\"\"></td><td><input type=\"text\" " +
                    "name=\"newbid_" + n + "\" value=\"\"></td></tr>\r\n";
        }
        // termcount holds to minus from, the number of keyword rows listed on this page; the
        // update route rejects a post without it.
        html += "</table>\r\n<div class=\"closing\">" +
                fakesite::inputTag({{"type", QStringLiteral("hidden")},
                                    {"name", QStringLiteral("termcount")},
                                    {"value", QString::number(to - from)}},
                                   spelling) +
                "</div>\r\n"
                "<input type=\"submit\" name=\"save\" value=\"Save Changes\">\r\n</form>\r\n";
    } else {
        html += "<p>This listing has no keywords yet.</p>\r\n";
    }
    html += "</body></html>\r\n";
    return html;
}

QByteArray confirmationPage()
{
    return "<html><body><p>We have received your bid change request. Your new bids will be live within "
           "minutes.</p></body></html>\r\n";
}

Server::Server()
{
    const auto on = [this](Route route) {
        // Each route captures the server and its Route value and goes through handle().
        return [this, route](const FakeHttpRequest &request) { return handle(route, request); };
    };
    m_http.route("GET", "/login", on(Route::Login));
    m_http.route("POST", "/login/submit", on(Route::LoginPost));
    m_http.route("GET", "/am", on(Route::AccountManager));
    m_http.route("GET", "/site", on(Route::Site));
    m_http.route("GET", "/kw", on(Route::KeywordPage));
    m_http.route("POST", "/kw/update", on(Route::Update));
    // /home answers directly and bypasses handle(), so no respelling, faults or recording apply to
    // it.
    m_http.route("GET", "/home", [this](const FakeHttpRequest &request) {
        if (!sessionValid(request))
            return FakeHttpResponse::text(403, "Your session has expired.");
        return FakeHttpResponse::ok(homePage(kAccountManagerPath));
    });
}

Server::~Server()
{
    m_http.stop();
}

bool Server::start()
{
    return m_http.start(true);
}

void Server::writeInto(EngineDataFile &file) const
{
    // Stores each marker under the FindWhat engine name.
    for (const auto &key : engineKeys())
        file.set(engines::FindWhat, key.first, key.second);
}

void Server::setCredentials(const QString &userName, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_userName = userName;
    m_password = password;
}

void Server::setSites(const QList<Site> &sites)
{
    QMutexLocker lock(&m_mutex);
    m_sites = sites;
    for (Site &site : m_sites) {
        for (Keyword &k : site.keywords) {
            // Only keywords without an id get one, counted on from m_nextId, so a later setSites
            // does not reuse ids this server already handed out.
            if (k.id.isEmpty())
                k.id = QString::number(m_nextId++);
        }
    }
}

void Server::setSitesPerPage(int count)
{
    QMutexLocker lock(&m_mutex);
    // Kept at 1 or more, so the account manager's page count never divides by zero.
    m_sitesPerPage = qMax(1, count);
}

void Server::setShowSitePageLine(bool show)
{
    QMutexLocker lock(&m_mutex);
    m_showSitePageLine = show;
}

void Server::setFault(Route route, const Fault &fault)
{
    m_faults.set(int(route), fault);
}

void Server::clearFaults()
{
    m_faults.clear();
}

QList<Site> Server::sites() const
{
    QMutexLocker lock(&m_mutex);
    return m_sites;
}

QString Server::bidOf(const QString &keyword) const
{
    QMutexLocker lock(&m_mutex);
    // Returns the bid of the first matching keyword across the sites, or an empty string when no
    // site lists it.
    for (const Site &site : m_sites) {
        for (const Keyword &k : site.keywords) {
            if (k.keyword == keyword)
                return k.bid;
        }
    }
    return {};
}

int Server::loginCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

QList<Update> Server::updates() const
{
    QMutexLocker lock(&m_mutex);
    return m_updates;
}

QStringList Server::allKeywords() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const Site &site : m_sites) {
        // Sites without a keyword form show no keyword rows, so their keywords are left out.
        if (!site.keywordForm)
            continue;
        for (const Keyword &k : site.keywords)
            out.append(k.keyword);
    }
    return out;
}

bool Server::sessionValid(const FakeHttpRequest &request) const
{
    // The cookie is read before locking; an absent cookie gives an empty session, which is never
    // valid.
    const QString session = QString::fromLatin1(request.cookie(kSessionCookie));
    QMutexLocker lock(&m_mutex);
    return !session.isEmpty() && m_sessions.contains(session);
}

const Site *Server::findSite(const QString &id) const
{
    // Returns a pointer into m_sites, valid only while m_sites stays unchanged; serve() holds the
    // mutex while it uses the pointer.
    for (const Site &site : m_sites) {
        if (site.id == id)
            return &site;
    }
    return nullptr;
}

FakeHttpResponse Server::handle(Route route, const FakeHttpRequest &request)
{
    // serve() and spelling() each take the mutex themselves, so neither may be called while this
    // function holds the lock.
    FakeHttpResponse response = serve(route, request);
    // The engine data file gives FindWhat's markers in their case: only inputs change theirs.
    response.body = fakesite::respell(response.body, spelling(), false);
    // Faults act on the respelled response, so the body after faults is what both the client and
    // the record see.
    response = m_faults.apply(int(route), request, response);
    QMutexLocker lock(&m_mutex);
    // Recording starts only with recordServed(), and it keeps the route, the request and the final
    // body.
    if (m_recording)
        m_served.append({int(route), request, response.body});
    return response;
}

QList<fakesite::Served> Server::served() const
{
    QMutexLocker lock(&m_mutex);
    return m_served;
}

void Server::recordServed()
{
    QMutexLocker lock(&m_mutex);
    // Starting a recording drops whatever earlier recordings held.
    m_served.clear();
    m_recording = true;
}

void Server::setSpelling(const fakesite::Spelling &spelling)
{
    QMutexLocker lock(&m_mutex);
    m_spelling = spelling;
}

fakesite::Spelling Server::spelling() const
{
    QMutexLocker lock(&m_mutex);
    return m_spelling;
}

FakeHttpResponse Server::serve(Route route, const FakeHttpRequest &request)
{
    // Checked before the lock below, because sessionValid() takes m_mutex itself and QMutex is not
    // recursive by default.
    if (route != Route::Login && route != Route::LoginPost && !sessionValid(request))
        return FakeHttpResponse::text(403, "<html><body>Your session has expired.</body></html>");

    const QString session = QString::fromLatin1(request.cookie(kSessionCookie));
    // The form token is tied to the session: a form loaded under session s1 only updates bids when
    // it is posted with the s1 cookie.
    const QString token = QStringLiteral("tok-") + session;
    QMutexLocker lock(&m_mutex);
    switch (route) {
    case Route::Login:
        return FakeHttpResponse::ok(loginPage());
    case Route::LoginPost: {
        // All three fields must match, including the hidden src field of the login page.
        if (request.formValue(QStringLiteral("login")) != m_userName ||
            request.formValue(QStringLiteral("pass")) != m_password ||
            request.formValue(QStringLiteral("src")) != QStringLiteral("adv"))
            return FakeHttpResponse::text(403, "<html><body>Invalid user name or password.</body></html>");
        ++m_logins;
        // Sessions are named by login count, so the third sign-in gets "s3". They are never
        // removed, so an earlier session stays valid.
        const QString newSession = QStringLiteral("s%1").arg(m_logins);
        m_sessions.append(newSession);
        return FakeHttpResponse::ok(homePage(kAccountManagerPath))
            .withCookie(kSessionCookie + '=' + newSession.toLatin1() + "; Path=/");
    }
    case Route::AccountManager: {
        const int total = int(m_sites.size());
        const int pageCount = qMax(1, (total + m_sitesPerPage - 1) / m_sitesPerPage);
        bool ok = false;
        // A missing or non-numeric page falls back to 1, and a number outside 1..pageCount is
        // answered with 404.
        int page = request.queryValue(QStringLiteral("page")).toInt(&ok);
        if (!ok)
            page = 1;
        if (page < 1 || page > pageCount)
            return FakeHttpResponse::text(404, "<html><body>No such page.</body></html>");
        // With 5 sites at 2 per page there are 3 pages, and page 3 shows only the fifth site.
        const QList<Site> shown = m_sites.mid((page - 1) * m_sitesPerPage, m_sitesPerPage);
        return FakeHttpResponse::ok(
            accountManagerPage(shown, page, m_showSitePageLine ? pageCount : 0, total, m_spelling));
    }
    case Route::Site: {
        const Site *site = findSite(request.queryValue(QStringLiteral("id")));
        if (!site)
            return FakeHttpResponse::text(404, "<html><body>No such listing.</body></html>");
        // The /site link opens the first page at the default page size.
        return FakeHttpResponse::ok(keywordPage(*site, kDefaultPerPage, 1, token, true, m_spelling));
    }
    case Route::KeywordPage: {
        const Site *site = findSite(request.queryValue(QStringLiteral("site")));
        const int perPage = request.queryValue(QStringLiteral("per")).toInt();
        int page = 1;
        // pg is optional. A pg that does not parse becomes 0 and is answered with 404, while a
        // page past the last is still served with no keyword rows.
        if (!request.queryValue(QStringLiteral("pg")).isEmpty())
            page = request.queryValue(QStringLiteral("pg")).toInt();
        if (!site || perPage < 1 || page < 1)
            return FakeHttpResponse::text(404, "<html><body>No such page.</body></html>");
        return FakeHttpResponse::ok(keywordPage(*site, perPage, page, token, true, m_spelling));
    }
    case Route::Update: {
        // A wrong token or a missing termcount still answers 200, with a page saying the request
        // failed, and records no update.
        if (request.formValue(QStringLiteral("fw_token")) != token ||
            !request.hasFormValue(QStringLiteral("termcount")))
            return FakeHttpResponse::ok("<html><body><p>Your request could not be processed.</p></body></html>");
        Update update;
        update.form = request.form;
        QList<QPair<Keyword *, QString>> changes;
        for (const auto &pair : request.form) {
            // Only kid_ fields drive the update: each one names a row's keyword id, and the bid_
            // field with the same suffix carries that row's bid.
            if (!pair.first.startsWith(QStringLiteral("kid_")))
                continue;
            const QString suffix = pair.first.mid(4);
            const QString bid = request.formValue(QStringLiteral("bid_") + suffix);
            bool number = false;
            // Only the parse result matters here; the bid is stored as the posted text.
            bid.toDouble(&number);
            Keyword *found = nullptr;
            // Searches every site; when ids repeat, the last match wins.
            for (Site &site : m_sites) {
                for (Keyword &k : site.keywords) {
                    if (k.id == pair.second)
                        found = &k;
                }
            }
            // A row posted back with the bid its page showed is no change, whatever the page showed.
            if (found && !number && bid == found->bid)
                continue;
            // One unknown id or non-numeric bid rejects the whole post. Changes are applied only
            // after the loop, so no bid has changed at that point.
            if (!found || !number)
                return FakeHttpResponse::ok("<html><body><p>Please correct the bids marked in red.</p></body></html>");
            changes.append({found, bid});
        }
        for (const auto &change : changes) {
            change.first->bid = change.second;
            // A numeric bid equal to the stored one is still recorded as a change.
            update.bids.append({change.first->keyword, change.second});
            update.ids.append(change.first->id);
        }
        // Recorded only for accepted posts, including posts whose rows changed nothing.
        m_updates.append(update);
        return FakeHttpResponse::ok(confirmationPage());
    }
    }
    return FakeHttpResponse::text(404, "not found");
}

} // namespace fakefindwhat
