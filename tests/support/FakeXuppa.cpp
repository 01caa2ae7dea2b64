/*
 * Simulates the Xuppa advertiser site for connector tests. `engineKeys` gives the engine data file
 * entries pointing at a base address, and `Server` registers four routes whose requests `serve`
 * handles under the site's mutex: the login page, the sign-in that sets a session cookie, the bid
 * page built by `bidPageLocked` from its start and page size, and the bid update. The bid page
 * surrounds its real rows with decoy rows, bid inputs and "Next" links in scripts, comments,
 * templates and noscript, in the markup chosen by `m_spelling`.
 */
#include "FakeXuppa.h"

#include "ListingSpelling.h"

#include "data/EngineNames.h"

#include <QMutexLocker>

namespace fakexuppa {
namespace {
constexpr int kDefaultPageSize = 4;
}

QList<QPair<QString, QString>> engineKeys(const QString &baseUrl)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    QList<QPair<QString, QString>> keys =
        fakesite::loginFormKeys(baseUrl + QStringLiteral("/login"), s("<form name=\"login\""), s("user"), s("pass"));
    // The placeholders <startindex> and <PAGESIZE> stand in the address exactly as written here.
    keys += {
        // The placeholders in another letter case than the connector names them.
        {s("ManageBidsURL"), baseUrl + QStringLiteral("/account_manage/bids.cgi?start=<startindex>&num=<PAGESIZE>")},
        {s("MaxKeywordSize"), s("4")},
        {s("DefaultKeywordSize"), s("10")},
    };
    keys += fakesite::listingKeys(s("<form name=\"bidform\""), s("<tr class=\"row\""), s("batch"));
    return keys;
}

Server::Server() : AdvertiserSite("XPSESSION")
{
    addRoute("GET", "/login", int(Route::Login));
    addRoute("POST", "/login/submit", int(Route::LoginPost));
    addRoute("GET", "/account_manage/bids.cgi", int(Route::BidPage));
    addRoute("POST", "/account_manage/text.cgi", int(Route::Update));
}

// No request may reach the pages of a site being destroyed.
Server::~Server()
{
    m_http.stop();
}

void Server::writeInto(EngineDataFile &file) const
{
    fakesite::writeKeys(file, engines::Xuppa, engineKeys(baseUrl()));
}

void Server::setUnavailable(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_unavailable = on;
}

void Server::setMaxPageSize(int size)
{
    QMutexLocker lock(&m_mutex);
    // Clamped to at least 1, so `qMin` in `serve` can never turn a valid page size into 0.
    m_maxPageSize = qMax(1, size);
}

// Before the table come the script decoys (a "Next" link to start 96, input 9999, row 9998), a
// commented-out row 8888 and a template row 7777; the real rows follow, then a summary row and the
// pager.
QByteArray Server::bidPageLocked(int start, int pageSize, const QString &session) const
{
    const int total = int(m_keywords.size());
    // A row as the engine writes it, for the spellings that also hide rows in comments and scripts.
    // `index` counts the rows shown on the page from 0, -1 for a row the page hides.
    const auto row = [this](const QString &id, const QByteArray &keyword, const QByteArray &cells,
                            int index = -1) -> QByteArray {
        return fakesite::rowStartTag("row", index, m_spelling) + "<td>" +
               hiddenInputLocked(QStringLiteral("kid_") + id, id) + "</td>" +
               fakesite::keywordCell({}, keyword, index, m_spelling) + cells + "</tr>";
    };
    // With pageSize 4, `pageAddress(8)` gives "/account_manage/bids.cgi?start=8&amp;num=4", with
    // '&' written as an entity.
    const auto pageAddress = [pageSize](int from) -> QByteArray {
        return "/account_manage/bids.cgi?start=" + QByteArray::number(from) +
               "&amp;num=" + QByteArray::number(pageSize);
    };
    QByteArray html =
        "<html><head><title>Xuppa Account Manager</title></head>" + fakesite::bodyStart(m_spelling) + "\r\n" +
        fakesite::beforeBidForm(m_spelling) +
        "<form name=\"bidform\" method=\"post\" action=\"/account_manage/text.cgi\">\r\n" +
        hiddenInputLocked(QStringLiteral("sid"), session) + "\r\n" +
        hiddenInputLocked(QStringLiteral("batch"), QStringLiteral("0")) + "\r\n" +
        fakesite::scriptsHolding(fakesite::linkTag(pageAddress(96), m_spelling) + "Next</a>" +
                                     bidInputLocked(QStringLiteral("9999"), QStringLiteral("9.99")) +
                                     row(QStringLiteral("9998"), "script keyword",
                                         "<td>Active</td><td>1</td><td>0.50</td><td>3</td><td>" +
                                             bidInputLocked(QStringLiteral("9998"), QStringLiteral("9.98")) + "</td>"),
                                 m_spelling) +
        "<table>\r\n"
        "<tr class=\"head\"><th></th><th>Keyword</th><th>Status</th><th>Position</th><th>Top bid</th>"
        "<th>Clicks</th><th>Bid</th></tr>" +
        fakesite::afterHeadingRow(m_spelling) + "\r\n" +
        fakesite::commentedOut(row(QStringLiteral("8888"), "old keyword",
                                   "<td>Active</td><td>1</td><td>0.50</td><td>3</td><td>" +
                                       bidInputLocked(QStringLiteral("8888"), QStringLiteral("8.88")) + "</td>"),
                               m_spelling) +
        fakesite::templateHolding(row(QStringLiteral("7777"), "template keyword",
                                      "<td>Active</td><td>1</td><td>0.50</td><td>3</td><td>" +
                                          bidInputLocked(QStringLiteral("7777"), QStringLiteral("7.77")) + "</td>") +
                                      fakesite::linkTag(pageAddress(96), m_spelling) + "Next</a>",
                                  m_spelling);
    // With 10 keywords, start 8 and pageSize 4, i runs over 8 and 9, shown with index 0 and 1.
    for (int i = start; i < qMin(start + pageSize, total); ++i) {
        const Keyword &k = m_keywords.at(i);
        const int index = i - start;
        // The "old_" hidden input follows the bid input unless `hiddenInputFirst` is set, in which
        // case the cell holds the bid input alone.
        const QByteArray bidCell =
            bidInputLocked(k.id, k.bid) +
            (m_spelling.hiddenInputFirst ? QByteArray() : hiddenInputLocked(QStringLiteral("old_") + k.id, k.bid));
        html += row(k.id, cellText(k.keyword),
                    "<td>" + fakesite::cellContents(fakesite::Cell::Status, "Active", index, m_spelling) + "</td><td>" +
                        fakesite::cellContents(fakesite::Cell::Position, cellText(k.position), index, m_spelling) +
                        "</td><td>" + fakesite::firstTopBid(cellText(k.topBids.value(0)), index, m_spelling) +
                        "</td><td>3</td><td>" +
                        fakesite::cellContents(fakesite::Cell::Bid, bidCell, index, m_spelling) + "</td>",
                    index) +
                "\r\n";
        // Only the page's first row is repeated inside noscript, with plain cells and no "old_"
        // input.
        if (i == start)
            html += fakesite::noscriptHolding(row(k.id, cellText(k.keyword),
                                                  "<td>Active</td><td>" + cellText(k.position) + "</td><td>" +
                                                      cellText(k.topBids.value(0)) + "</td><td>3</td><td>" +
                                                      bidInputLocked(k.id, k.bid) + "</td>"),
                                              m_spelling);
    }
    html += summaryRowLocked("<tr class=\"row\">", 7, 1);
    html += "</table>\r\n<input type=\"submit\" name=\"update_bid\" value=\"Update Bids\">\r\n</form>\r\n";
    // The checks run in order, so `lineBreaks` wins over `nbsp`, which wins over `inlineTags`.
    QByteArray next = "Next";
    if (m_spelling.lineBreaks)
        next = "\r\n  Next\r\n";
    else if (m_spelling.nbsp)
        next = "&nbsp;Next";
    else if (m_spelling.inlineTags)
        next = "<b>Next</b>";
    // A link back to the first page, commented out before the pager.
    QByteArray pager = fakesite::commentedOut(fakesite::linkTag(pageAddress(0), m_spelling) + "Next</a>", m_spelling);
    // An earlier page's link comes before "Next", as on the engine's pages.
    if (start > 0)
        pager += fakesite::linkTag(pageAddress(qMax(0, start - pageSize)), m_spelling) + "Previous</a> ";
    // With 10 keywords, start 8 and pageSize 4, 12 is not below 10, so there is no link; with
    // `disabledNext`, an inactive span stands in its place.
    if (start + pageSize < total)
        pager += fakesite::linkTag(pageAddress(start + pageSize), m_spelling) + next + "</a>";
    else if (m_spelling.disabledNext)
        pager += "<span class=\"off\">" + next + "</span>";
    if (!pager.isEmpty())
        html += "<p class=\"pages\">" + pager + "</p>\r\n";
    return html + "</body></html>\r\n";
}

FakeHttpResponse Server::serve(int routeNumber, const FakeHttpRequest &request)
{
    const auto route = Route(routeNumber);
    QMutexLocker lock(&m_mutex);
    // The session is read once under the lock for every route; login routes ignore it.
    const QString session = sessionLocked(request);
    switch (route) {
    case Route::Login:
        // Being unavailable changes only the login page; a held session still reaches the bid
        // pages.
        if (m_unavailable)
            return FakeHttpResponse::ok("<html><body><h1>System temporarily unavailable</h1></body></html>");
        // The ordinary login page carries "System Temporarily Unavailable" only through
        // `textInAttribute`, while the unavailable page shows it as a heading.
        return FakeHttpResponse::ok("<html><head><title>Xuppa Advertisers</title></head><body>\r\n" +
                                    fakesite::textInAttribute("System Temporarily Unavailable", m_spelling) +
                                    "<form name=\"login\" method=\"post\" action=\"/login/submit\">\r\n"
                                    "<input type=\"text\" name=\"user\" value=\"\">\r\n"
                                    "<input type=\"password\" name=\"pass\" value=\"\">\r\n"
                                    "<input type=\"submit\" name=\"go\" value=\"Login\">\r\n</form></body></html>\r\n");
    case Route::LoginPost: {
        const QString newSession = signInLocked(request, QStringLiteral("user"), QStringLiteral("pass"));
        // An empty session from `signInLocked` means the sign-in was refused; no cookie is set.
        if (newSession.isEmpty())
            return FakeHttpResponse::ok("<html><body><p>Invalid Password. Please try again.</p></body></html>");
        // The welcome page carries "Invalid Password" only through `textInAttribute`, and the
        // reply sets the new session's cookie.
        return FakeHttpResponse::ok("<html><body><p>Welcome to Xuppa.</p>" +
                                    fakesite::textInAttribute("Invalid Password", m_spelling) + "</body></html>")
            .withCookie(sessionCookieHeader(newSession));
    }
    case Route::BidPage: {
        if (session.isEmpty())
            return FakeHttpResponse::text(403, "<html><body>Please log in.</body></html>");
        bool ok = false;
        // A missing, non-numeric or non-positive "num" falls back to 4, then `m_maxPageSize` caps
        // it: num=50 with a maximum of 10 gives 10. A missing "start" reads as 0.
        int pageSize = request.queryValue(QStringLiteral("num")).toInt(&ok);
        if (!ok || pageSize < 1)
            pageSize = kDefaultPageSize;
        pageSize = qMin(pageSize, m_maxPageSize);
        const int start = request.queryValue(QStringLiteral("start")).toInt();
        return FakeHttpResponse::ok(bidPageLocked(start, pageSize, session));
    }
    case Route::Update: {
        // Besides a session, the form's "owner" field must equal the signed-in user name.
        if (session.isEmpty() || request.formValue(QStringLiteral("owner")) != m_userName)
            return FakeHttpResponse::text(403, "<html><body>Please log in.</body></html>");
        // The "batch" field is passed as a number, together with the whole keyword range from 0 to
        // the count of keywords.
        applyBidsLocked(request, request.formValue(QStringLiteral("batch")).toInt(), 0, int(m_keywords.size()));
        return FakeHttpResponse::ok("<html><body><p>Your bids have been updated.</p></body></html>");
    }
    }
    // Reached only for a route number outside the enumeration.
    return FakeHttpResponse::text(404, "not found");
}

} // namespace fakexuppa
