#include "FakeSprinks.h"

#include "ListingSpelling.h"

#include "data/EngineNames.h"

#include <QMutexLocker>

namespace fakesprinks {
namespace {

const QByteArray kZeroBalanceText = "YOUR SPRINKS ACCOUNT HAS A $0 BALANCE";

QByteArray heading()
{
    return "<tr><th>Select</th><th>Status</th><th>Keyword</th><th>Top bid</th><th>Your bid</th><th>Rank</th>"
           "</tr>\r\n";
}

} // namespace

QList<QPair<QString, QString>> engineKeys(const QString &baseUrl)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    QList<QPair<QString, QString>> keys = fakesite::loginFormKeys(baseUrl + QStringLiteral("/login"),
                                                                  s("<form name=\"signin\""), s("login"), s("passwd"));
    keys += fakesite::listingKeys(s("<form name=\"bids\""), s("<tr"), s("pg"));
    keys += {
        {s("ManageBidsURL"), baseUrl + QStringLiteral("/bids")},
        {s("SelectPageStart"), s("<table class=\"listing\"")},
        {s("SelectPageEnd"), s("</table>")},
        {s("PageNumInforStart"), s("<div class=\"pages\">")},
        {s("PageNumInforEnd"), s("</div>")},
    };
    return keys;
}

Server::Server() : AdvertiserSite("SPSESSION")
{
    addRoute("GET", "/login", int(Route::Login));
    addRoute("POST", "/login/submit", int(Route::LoginPost));
    addRoute("GET", "/bids", int(Route::Listing));
    addRoute("POST", "/bids", int(Route::Update));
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
                key.second += QStringLiteral("?acct=1");
        }
    }
    fakesite::writeKeys(file, engines::Sprinks, keys);
}

void Server::setPageSize(int size)
{
    QMutexLocker lock(&m_mutex);
    m_pageSize = qMax(1, size);
}

void Server::setZeroBalance(ZeroBalance where)
{
    QMutexLocker lock(&m_mutex);
    m_zeroBalance = where;
}

void Server::setPagerEndsWithNext(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_pagerEndsWithNext = on;
}

QByteArray Server::listingPageLocked(int page) const
{
    const int pageCount = pageCountLocked(m_pageSize);
    // The header's own division closes before the pager's.
    QByteArray html = "<html><head><title>Sprinks Advertiser Center</title></head>" + fakesite::bodyStart(m_spelling) +
                      "\r\n<div class=\"head\">Sprinks <a href=\"/account\">Account</a></div>\r\n";
    const QByteArray pageLink = m_spelling.addressWithQuery ? "/bids?acct=1&amp;page=" : "/bids?page=";
    html += fakesite::scriptsHolding(
        "<div class=\"pages\">Pages: " + fakesite::linkTag(pageLink + "9", m_spelling) + "9</a></div>", m_spelling);
    if (pageCount > 1) {
        html += "<div class=\"" + fakesite::classValue("pages", m_spelling) + "\">" +
                fakesite::pagerLabel("Pages:", m_spelling);
        for (int p = 1; p <= pageCount; ++p) {
            const QByteArray n = QByteArray::number(p);
            QByteArray shown = "&nbsp;" + n + "&nbsp;";
            if (m_spelling.inlineTags)
                shown = "<b>" + n + "</b>";
            else if (m_spelling.lineBreaks)
                shown = "\r\n  " + n + "\r\n";
            if (p == page)
                html += "<b>" + n + "</b> ";
            else
                html += fakesite::linkTag(pageLink + n, m_spelling) + shown + "</a> ";
        }
        if (m_pagerEndsWithNext)
            html += fakesite::linkTag(pageLink + QByteArray::number(qMin(page + 1, pageCount)), m_spelling) +
                    "Next &gt;</a>";
        else if (m_spelling.disabledNext && page == pageCount)
            html += "<span class=\"off\">Next &gt;</span>";
        // A later page's link, commented out after the pager's last one.
        html += fakesite::commentedOut(fakesite::linkTag(pageLink + "9", m_spelling) + "9</a>", m_spelling);
        html += "</div>\r\n";
    }
    // A row as the engine writes it, for the spellings that also hide rows in comments and scripts.
    // `index` counts the rows shown on the page from 0, -1 for a row the page hides.
    const auto row = [this](const QString &id, const QByteArray &keyword, const QByteArray &topBid, const QString &bid,
                            const QByteArray &position, int index = -1) -> QByteArray {
        return fakesite::rowStartTag("kw", index, m_spelling) + "<td><input type=\"checkbox\" name=\"sel_" +
               id.toUtf8() + "\" value=\"1\"></td><td>" +
               fakesite::cellContents(fakesite::Cell::Status, "On", index, m_spelling) + "</td>" +
               fakesite::keywordCell({}, keyword, index, m_spelling) + "<td>" +
               (index >= 0 ? fakesite::firstTopBid(topBid, index, m_spelling) : topBid) + "</td><td>" +
               fakesite::cellContents(fakesite::Cell::Bid, bidInputLocked(id, bid), index, m_spelling) + "</td><td>" +
               fakesite::cellContents(fakesite::Cell::Position, position, index, m_spelling) + "</td></tr>";
    };
    html += fakesite::beforeBidForm(m_spelling) +
            "<form name=\"bids\" method=\"post\" action=\"/bids\">\r\n<table class=\"listing\">\r\n" + heading() +
            fakesite::afterHeadingRow(m_spelling) +
            fakesite::scriptsHolding(row(QStringLiteral("9999"), "script keyword", "0.50", QStringLiteral("9.99"), "1"),
                                     m_spelling) +
            fakesite::commentedOut(row(QStringLiteral("8888"), "old keyword", "0.50", QStringLiteral("8.88"), "1"),
                                   m_spelling) +
            fakesite::templateHolding(
                row(QStringLiteral("7777"), "template keyword", "0.50", QStringLiteral("7.77"), "1"), m_spelling);
    const int from = (page - 1) * m_pageSize;
    const int to = qMin(from + m_pageSize, int(m_keywords.size()));
    for (int i = from; i < to; ++i) {
        const Keyword &k = m_keywords.at(i);
        html += row(k.id, cellText(k.keyword), cellText(k.topBids.value(0)), k.bid, cellText(k.position), i - from) +
                "\r\n";
        if (i == from)
            html += fakesite::noscriptHolding(
                row(k.id, cellText(k.keyword), cellText(k.topBids.value(0)), k.bid, cellText(k.position)), m_spelling);
        // The heading is repeated after every fourth row.
        if ((i - from) % 4 == 3 && i + 1 < to)
            html += "<tr class=\"rh\"><td>&nbsp;</td><td>&nbsp;</td><td>Keyword</td><td>Top bid</td><td>Bid</td>"
                    "<td>Rank</td></tr>\r\n";
    }
    html += summaryRowLocked("<tr class=\"total\">", 6, 2);
    html += "</table>\r\n<input type=\"submit\" name=\"overrideAction\" value=\"Submit all bid changes\">\r\n"
            "</form>\r\n" +
            fakesite::commentedOut(fakesite::linkTag(pageLink + "9", m_spelling) + "Next</a>", m_spelling) +
            "</body></html>\r\n";
    return html;
}

FakeHttpResponse Server::serve(int routeNumber, const FakeHttpRequest &request)
{
    const auto route = Route(routeNumber);
    QMutexLocker lock(&m_mutex);
    const QString session = sessionLocked(request);
    switch (route) {
    case Route::Login: {
        QByteArray html = "<html><head><title>Sprinks</title></head><body>\r\n" +
                          fakesite::textInAttribute(kZeroBalanceText, m_spelling) +
                          fakesite::textInAttribute("View Sprinks Account Information", m_spelling);
        if (m_zeroBalance == ZeroBalance::OnLoginPage)
            html += "<p class=\"alert\">" + kZeroBalanceText + ". Please add money to your account.</p>\r\n";
        if (!session.isEmpty())
            return FakeHttpResponse::ok(html + "<a href=\"/account\">View Sprinks Account Information</a>\r\n"
                                               "</body></html>\r\n");
        html += "<form name=\"signin\" method=\"post\" action=\"/login/submit\">\r\n"
                "<input type=\"text\" name=\"login\" value=\"\">\r\n"
                "<input type=\"password\" name=\"passwd\" value=\"\">\r\n"
                "<input type=\"submit\" name=\"go\" value=\"Sign in\">\r\n</form></body></html>\r\n";
        return FakeHttpResponse::ok(html);
    }
    case Route::LoginPost: {
        const QString newSession = signInLocked(request, QStringLiteral("login"), QStringLiteral("passwd"));
        if (newSession.isEmpty())
            return FakeHttpResponse::ok("<html><body>The user name or password is not valid.</body></html>");
        QByteArray html =
            "<html><body><p>Welcome to Sprinks.</p>" + fakesite::textInAttribute(kZeroBalanceText, m_spelling);
        if (m_zeroBalance == ZeroBalance::OnLoginReply)
            html += "<p>" + kZeroBalanceText + "</p>";
        return FakeHttpResponse::ok(html + "</body></html>\r\n").withCookie(sessionCookieHeader(newSession));
    }
    case Route::Listing:
    case Route::Update: {
        if (session.isEmpty())
            return FakeHttpResponse::text(403, "<html><body>Please sign in.</body></html>");
        const QString number = route == Route::Listing ? request.queryValue(QStringLiteral("page"))
                                                       : request.formValue(QStringLiteral("page"));
        const int page = number.isEmpty() ? 1 : number.toInt();
        if (page < 1 || page > pageCountLocked(m_pageSize))
            return FakeHttpResponse::text(404, "<html><body>No such page.</body></html>");
        // Only the rows of the posted page take their bids.
        if (route == Route::Update)
            applyBidsLocked(request, page, (page - 1) * m_pageSize, page * m_pageSize);
        return FakeHttpResponse::ok(listingPageLocked(page));
    }
    }
    return FakeHttpResponse::text(404, "not found");
}

} // namespace fakesprinks
