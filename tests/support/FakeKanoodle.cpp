/*
 * Plays the Kanoodle advertiser site for tests on a FakeHttpServer: a login form, a signed-in page
 * and a paged manage-bids listing whose bids can be posted back. The constructor maps four routes
 * to Route numbers, and serve answers each one under m_mutex after reading the session from the
 * request, so per-session page sizes, the last session and the keyword list stay consistent across
 * threads. engineKeys and writeInto describe the same pages to the program through an engine data
 * file, and the HTML is built around the markers those keys name. The active spelling, passed to
 * the fakesite helpers, shapes the markup and the decoy copies of those markers placed around the
 * real ones.
 */
#include "FakeKanoodle.h"

#include "ListingSpelling.h"

#include "data/EngineNames.h"

#include <QMutexLocker>

namespace fakekanoodle {
namespace {

// The only page sizes the listing's select offers and a posted "pagesize" may take; any other
// number, e.g. 3, gets the "Please choose a page size." page.
const QList<int> kPageSizes = {2, 4, 10, 25, 50, 100};

QByteArray utf(const QString &text)
{
    return text.toUtf8();
}

// With withManageBidsLink the page shows the manage-bids link above the login form, so one page
// carries both the signed-out form and the link the signed-in page has.
QByteArray loginPage(bool withManageBidsLink)
{
    QByteArray html = "<html><head><title>Kanoodle Advertiser Center</title></head><body>\r\n"
                      "<h2>Log Me In!</h2>\r\n";
    if (withManageBidsLink)
        html += "<p>Your session has ended. <a href=\"/managebids.cool\">Manage bids</a></p>\r\n";
    html += "<form name=\"login\" method=\"post\" action=\"/login/submit\">\r\n"
            "<input type=\"hidden\" name=\"from\" value=\"mb\">\r\n"
            "User name: <input type=\"text\" name=\"username\" value=\"\" size=\"20\">\r\n"
            "Password: <input type=\"password\" name=\"password\" value=\"\" size=\"20\">\r\n"
            "<input type=\"submit\" name=\"go\" value=\"Log In\">\r\n"
            "</form></body></html>\r\n";
    return html;
}

// The signed-in page also carries the login heading and the failure phrase, placed by
// textInAttribute as the spelling says, so a search for those words may find them here too.
QByteArray signedInPage(const fakesite::Spelling &spelling)
{
    return "<html><head><title>Kanoodle Advertiser Center</title></head><body>\r\n"
           "<p>Welcome back. <a href=\"/managebids.cool\">Manage your bids</a></p>\r\n" +
           fakesite::textInAttribute("Log Me In!", spelling) + fakesite::textInAttribute("Login incurrect", spelling) +
           "</body></html>\r\n";
}

} // namespace

// Builds the pairs the engine data file holds for this site: the login address and field names,
// the listing's form, row and page-number markers, then the manage-bids address, page-size
// settings and pager and add-keyword markers. DefaultKeywordSize "2" and MaxKeywordSize "4" are
// both in kPageSizes.
QList<QPair<QString, QString>> engineKeys(const QString &baseUrl)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    QList<QPair<QString, QString>> keys = fakesite::loginFormKeys(
        baseUrl + QStringLiteral("/login"), s("<form name=\"login\""), s("username"), s("password"));
    keys += fakesite::listingKeys(s("<form name=\"mb\""), s("<tr class=\"kw\""), s("pagenum"));
    keys += {
        {s("ManageBidsURL"), baseUrl + QStringLiteral("/managebids.cool")},
        {s("DefaultKeywordSize"), s("2")},
        {s("KeywordSizeInputName"), s("pagesize")},
        {s("MaxKeywordSize"), s("4")},
        {s("PageNumInforStart"), s("<div class=\"pager\">")},
        {s("PageNumInforEnd"), s("</div>")},
        {s("AddKeywordPortStart"), s("<div class=\"addkw\">")},
    };
    return keys;
}

Server::Server() : AdvertiserSite("KNSESSION")
{
    addRoute("GET", "/login", int(Route::Login));
    addRoute("POST", "/login/submit", int(Route::LoginPost));
    addRoute("GET", "/managebids.cool", int(Route::ManageBids));
    // One path serves two routes, so this handler is set on m_http directly: a form with any field
    // whose name starts with "bid_", e.g. "bid_17=0.25", is a bid update; any other post, such as
    // a page or page-size change, is a plain listing request.
    m_http.route("POST", "/managebids.cool", [this](const FakeHttpRequest &request) {
        for (const auto &pair : request.form) {
            if (pair.first.startsWith(QStringLiteral("bid_")))
                return answer(int(Route::Update), request);
        }
        return answer(int(Route::ListingPost), request);
    });
}

// No request may reach the pages of a site being destroyed.
Server::~Server()
{
    m_http.stop();
}

void Server::writeInto(EngineDataFile &file) const
{
    QList<QPair<QString, QString>> keys = engineKeys(baseUrl());
    if (spelling().addressWithQuery) {
        for (auto &key : keys) {
            if (key.first == QLatin1String("ManageBidsURL"))
                key.second += QStringLiteral("?acct=4411");
        }
    }
    fakesite::writeKeys(file, engines::Kanoodle, keys);
}

void Server::setDefaultPageSize(int size)
{
    QMutexLocker lock(&m_mutex);
    // Clamped to at least 1, so 0 or a negative size becomes 1; the value is copied into a session
    // only when it signs in, and it need not be one of kPageSizes.
    m_defaultPageSize = qMax(1, size);
}

void Server::setLoginPageShowsBoth(bool both)
{
    QMutexLocker lock(&m_mutex);
    // When true, Login serves the login page with the manage-bids link even to a signed-in
    // session.
    m_loginShowsBoth = both;
}

int Server::lastSessionPageSize() const
{
    QMutexLocker lock(&m_mutex);
    // The size stored for the session that signed in last; later pagesize posts from that session
    // change it.
    return m_sessionPageSize.value(m_lastSession);
}

QByteArray Server::keywordRowLocked(const Keyword &k, int index) const
{
    // Fills the row from the keyword's own fields and ends it with CRLF; the listing passes index
    // as the row's place on its page, counting from 0.
    return keywordRowLocked(k.id, cellText(k.keyword), cellText(k.position), k.bid, k.topBids, index) + "\r\n";
}

QByteArray Server::keywordRowLocked(const QString &id, const QByteArray &keyword, const QByteArray &position,
                                    const QString &bid, const QStringList &topBids, int index) const
{
    // Without the hidden-first spelling the bid cell's hidden input follows the text input.
    QByteArray bidCell = bidInputLocked(id, bid, "6");
    if (!m_spelling.hiddenInputFirst)
        bidCell += hiddenInputLocked(QStringLiteral("old_") + id, bid);
    QByteArray row =
        fakesite::rowStartTag("kw", index, m_spelling) + "<td class=\"sel\"><input type=\"checkbox\" name=\"sel_" +
        utf(id) + "\" value=\"1\"></td><td class=\"st\">" +
        fakesite::cellContents(fakesite::Cell::Status, "Active", index, m_spelling) + "</td>" +
        fakesite::keywordCell(" class=\"kwtext\"", keyword, index, m_spelling) + "<td class=\"pos\">" +
        fakesite::cellContents(fakesite::Cell::Position, position, index, m_spelling) + "</td><td class=\"bid\">$" +
        fakesite::cellContents(fakesite::Cell::Bid, bidCell, index, m_spelling) + "</td><td class=\"clicks\">12</td>";
    // Always five top-bid cells, matching the #1 to #5 headings; topBids.value(b) gives an empty
    // string past its end, so a keyword with two top bids gets three "&nbsp;" cells, and only the
    // first bid goes through firstTopBid.
    for (int b = 0; b < 5; ++b) {
        const QString top = topBids.value(b);
        row += "<td class=\"top\">" +
               (top.isEmpty() ? QByteArray("&nbsp;")
                : b == 0      ? fakesite::firstTopBid(cellText(top), index, m_spelling)
                              : cellText(top)) +
               "</td>";
    }
    return row + "</tr>";
}

QByteArray Server::listingPageLocked(int page, int pageSize) const
{
    const int total = int(m_keywords.size());
    const int pageCount = pageCountLocked(pageSize);
    // The page opens with decoys that reuse the real markers: a pager reading "Page 1 of 9" and a
    // keyword row inside scripts, then the same pager commented out; whether and how they appear
    // is up to the spelling helpers.
    QByteArray html = "<html><head><title>Manage Bids</title></head>" + fakesite::bodyStart(m_spelling) +
                      "\r\n<div class=\"nav\">" + fakesite::linkTag("/managebids.cool", m_spelling) +
                      "Manage Bids</a> | Reports</div>\r\n" + fakesite::beforeBidForm(m_spelling) +
                      "<form name=\"mb\" method=\"post\" action=\"/managebids.cool\">\r\n" +
                      hiddenInputLocked(QStringLiteral("acct"), QStringLiteral("4411")) + "\r\n" +
                      hiddenInputLocked(QStringLiteral("pagenum"), QString::number(page)) + "\r\n" +
                      fakesite::scriptsHolding("<div class=\"pager\">Page 1 of 9</div>" +
                                                   keywordRowLocked(QStringLiteral("9999"), "script keyword", "1",
                                                                    QStringLiteral("9.99"), {}),
                                               m_spelling) +
                      fakesite::commentedOut("<div class=\"pager\">Page 1 of 9</div>", m_spelling) +
                      "Show <select name=\"pagesize\">";
    for (int size : kPageSizes)
        html += "<option value=\"" + QByteArray::number(size) + "\"" + (size == pageSize ? " selected" : "") + ">" +
                QByteArray::number(size) + "</option>";
    // The real pager reports the asked page of pageCount, and under disabledNext its last page
    // shows Next as plain text; after the heading row come a commented-out row and a template
    // holding another pager and row.
    html +=
        "</select> keywords a page\r\n<div class=\"" + fakesite::classValue("pager", m_spelling) + "\">" +
        fakesite::nestedPagerLabel("Bids", m_spelling) +
        fakesite::pagerWords("Page " + QByteArray::number(page) + " of " + QByteArray::number(pageCount), m_spelling) +
        (m_spelling.disabledNext && page == pageCount ? QByteArray(" <span class=\"off\">Next</span>") : QByteArray()) +
        "</div>\r\n<table class=\"bids\">\r\n<tr class=\"head\"><th>Select</th><th>Status</th><th>Keyword</th>"
        "<th>Position</th><th>Bid</th><th>Clicks</th><th>#1</th><th>#2</th><th>#3</th><th>#4</th><th>#5</th>"
        "</tr>" +
        fakesite::afterHeadingRow(m_spelling) + "\r\n" +
        fakesite::commentedOut(keywordRowLocked(QStringLiteral("8888"), "old keyword", "1", QStringLiteral("8.88"), {}),
                               m_spelling) +
        fakesite::templateHolding(
            "<div class=\"pager\">Page 1 of 9</div>" +
                keywordRowLocked(QStringLiteral("7777"), "template keyword", "1", QStringLiteral("7.77"), {}),
            m_spelling);
    // Only the rows of this page: with 5 keywords, size 2 and page 3, from is 4 and the loop emits
    // keyword 4 alone, at index 0 on the page.
    const int from = (page - 1) * pageSize;
    for (int i = from; i < qMin(from + pageSize, total); ++i)
        html += keywordRowLocked(m_keywords.at(i), i - from);
    // A noscript copy of the page's first row, with index -1, follows the real rows; it is left
    // out when the page starts past the last keyword.
    if (from < total)
        html += fakesite::noscriptHolding(keywordRowLocked(m_keywords.at(from), -1), m_spelling);
    // A summary row that opens with the same <tr class="kw"> marker as the keyword rows.
    html += summaryRowLocked("<tr class=\"kw\">", 11, 2);
    html += "</table>\r\n" + hiddenInputLocked(QStringLiteral("sort"), QStringLiteral("keyword")) +
            "\r\n<input type=\"submit\" name=\"save\" value=\"Update Bids\">\r\n"
            "<div class=\"addkw\">Add a keyword: <input type=\"text\" name=\"newkw\" value=\"\"> "
            "<input type=\"submit\" name=\"add\" value=\"Add\"></div>\r\n</form>\r\n" +
            fakesite::commentedOut(fakesite::linkTag("/managebids.cool?page=9", m_spelling) + "Next</a>", m_spelling) +
            "</body></html>\r\n";
    return html;
}

FakeHttpResponse Server::serve(int routeNumber, const FakeHttpRequest &request)
{
    // The lock spans the whole answer, because sessions, page sizes and keywords are shared with
    // the test's thread and with other connections.
    const auto route = Route(routeNumber);
    QMutexLocker lock(&m_mutex);
    const QString session = sessionLocked(request);
    switch (route) {
    case Route::Login:
        // A signed-in session gets the signed-in page unless setLoginPageShowsBoth(true) asked for
        // the login page with the manage-bids link.
        if (!session.isEmpty() && !m_loginShowsBoth)
            return FakeHttpResponse::ok(signedInPage(m_spelling));
        return FakeHttpResponse::ok(loginPage(m_loginShowsBoth));
    case Route::LoginPost: {
        const QString newSession = signInLocked(request, QStringLiteral("username"), QStringLiteral("password"));
        // A failed sign-in answers 200 with the failure phrase rather than an error status, and
        // sets no cookie.
        if (newSession.isEmpty())
            return FakeHttpResponse::ok("<html><body><p>Login incurrect. Please try again.</p></body></html>");
        m_lastSession = newSession;
        // Each new session starts at the current default page size and becomes the session
        // lastSessionPageSize reports.
        m_sessionPageSize.insert(newSession, m_defaultPageSize);
        return FakeHttpResponse::ok(signedInPage(m_spelling)).withCookie(sessionCookieHeader(newSession));
    }
    case Route::ManageBids:
        if (session.isEmpty())
            return FakeHttpResponse::text(403, "<html><body>Please log in.</body></html>");
        // GET always shows page 1 at the session's stored page size.
        return FakeHttpResponse::ok(listingPageLocked(1, m_sessionPageSize.value(session)));
    case Route::ListingPost:
    case Route::Update: {
        if (session.isEmpty())
            return FakeHttpResponse::text(403, "<html><body>Please log in.</body></html>");
        // A posted page size is checked and stored for the session before the page number is, so
        // it sticks even when that page number is then refused.
        if (request.hasFormValue(QStringLiteral("pagesize"))) {
            const int size = request.formValue(QStringLiteral("pagesize")).toInt();
            if (!kPageSizes.contains(size))
                return FakeHttpResponse::ok("<html><body>Please choose a page size.</body></html>");
            m_sessionPageSize.insert(session, size);
        }
        const int size = m_sessionPageSize.value(session);
        // A missing or non-numeric pagenum reads as 0 and gets "No such page.", as does a page
        // past the count at the possibly new size.
        const int page = request.formValue(QStringLiteral("pagenum")).toInt();
        if (page < 1 || page > pageCountLocked(size))
            return FakeHttpResponse::ok("<html><body>No such page.</body></html>");
        // Only the rows of the posted page take their bids; the others are not on its form.
        if (route == Route::Update)
            applyBidsLocked(request, page, (page - 1) * size, page * size);
        return FakeHttpResponse::ok(listingPageLocked(page, size));
    }
    }
    // Reached only for a route number outside Route.
    return FakeHttpResponse::text(404, "not found");
}

} // namespace fakekanoodle
