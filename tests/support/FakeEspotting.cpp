/*
 * Simulates the Espotting XML interface on a local HTTP server. Fixed paths map to Route values,
 * and serve() answers each request from state the test sets through the setters. Every setter and
 * serve() take the same mutex, because requests arrive on the server's thread; signedIn and
 * termsLocked expect that mutex to be held already. Each change request is recorded in changes()
 * with whether it was taken. Each feed request's keyword lands in feedKeywords() before the
 * partner is checked.
 */
#include "FakeEspotting.h"

#include "connectors/frmConnectEspotting.h"
#include "data/RegistryAPI.h"

#include <QMutexLocker>

namespace fakeespotting {

namespace {

const QString kDefaultListingUrl = QStringLiteral("http://www.own.example/");

QByteArray escaped(const QString &text)
{
    // HTML-escapes before UTF-8 encoding, so keywords or titles holding &, < or quotes keep the
    // XML well formed.
    return text.toHtmlEscaped().toUtf8();
}

QString valueOf(const QList<QPair<QString, QString>> &values, const QString &name)
{
    // Returns the value of the first pair with that name, or an empty string when none matches. A
    // missing field therefore only passes a comparison with an empty value.
    for (const auto &pair : values) {
        if (pair.first == name)
            return pair.second;
    }
    return {};
}

FakeHttpResponse xml(const QByteArray &body)
{
    return FakeHttpResponse::ok(body, "text/xml; charset=utf-8");
}

FakeHttpResponse plain(const QByteArray &body)
{
    return FakeHttpResponse::ok(body, "text/plain");
}

} // namespace

QByteArray feed(const QList<FeedResult> &results)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SEARCHRESULTS>\r\n<RESULTS>\r\n";
    for (const FeedResult &r : results) {
        // For example, pos "2" gives <RESULT POS="2">, while "-" gives a bare <RESULT>.
        out += r.pos == QLatin1String("-") ? QByteArray("<RESULT>") : "<RESULT POS=\"" + escaped(r.pos) + "\">";
        out += "<TITLE>" + escaped(r.title) + "</TITLE>";
        if (!r.url.isEmpty())
            out += "<URL>" + escaped(r.url) + "</URL>";
        out += "<COST>" + escaped(r.cost) + "</COST></RESULT>\r\n";
    }
    return out + "</RESULTS>\r\n</SEARCHRESULTS>\r\n";
}

Server::Server() : AdvertiserSite(QByteArray())
{
    // Route numbers are the Route enum's values, cast back in serve().
    addRoute("POST", "/addwords/BalanceRetrieval.asp", int(Route::Balance));
    addRoute("POST", "/addwords/keywordRetrieval.asp", int(Route::Keywords));
    addRoute("GET", "/addwords/change_bid.asp", int(Route::ChangeBid));
    addRoute("GET", "/search/xml/results.asp", int(Route::Feed));
}

// No request may reach the routes of an interface being destroyed.
Server::~Server()
{
    m_http.stop();
}

void Server::pointSettingsHere() const
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    // partnerId() takes the lock on its own; the value written is the one set at this moment, so
    // setPartnerId must be called first.
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectEspotting::XmlHostSetting, REG_SZ, baseUrl());
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectEspotting::PartnerIdSetting, REG_SZ, partnerId());
}

QString Server::partnerId() const
{
    QMutexLocker lock(&m_mutex);
    return m_partnerId;
}

void Server::setPartnerId(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_partnerId = id;
}

void Server::setBalance(const QString &balance)
{
    QMutexLocker lock(&m_mutex);
    m_balance = balance;
    // Clearing the flag makes the balance route build its document from this balance again,
    // dropping any reply given by setBalanceReply.
    m_balanceReplySet = false;
}

void Server::setBalanceReply(const QByteArray &reply)
{
    QMutexLocker lock(&m_mutex);
    m_balanceReply = reply;
    m_balanceReplySet = true;
}

void Server::setKeywordsReply(const QByteArray &reply)
{
    QMutexLocker lock(&m_mutex);
    m_keywordsReply = reply;
    m_keywordsReplySet = true;
}

void Server::setListingUrl(const QString &keyword, const QString &url)
{
    QMutexLocker lock(&m_mutex);
    m_listingUrls.insert(keyword, url);
}

void Server::setAddressAsSiteHost(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_siteHost = on;
}

void Server::refuseChangesOf(const QStringList &keywords)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the refused set rather than adding to it; an empty list lets every change through
    // again.
    m_refused = QSet<QString>(keywords.cbegin(), keywords.cend());
}

void Server::setFeed(const QString &keyword, const QByteArray &document)
{
    QMutexLocker lock(&m_mutex);
    m_feeds.insert(keyword, document);
}

QList<Change> Server::changes() const
{
    QMutexLocker lock(&m_mutex);
    return m_changes;
}

QStringList Server::feedKeywords() const
{
    QMutexLocker lock(&m_mutex);
    return m_feedKeywords;
}

bool Server::signedIn(const QList<QPair<QString, QString>> &values) const
{
    // Takes no lock, because serve() calls it with the mutex already held.
    return valueOf(values, QStringLiteral("PartnerId")) == m_partnerId &&
           valueOf(values, QStringLiteral("AdvertiserId")) == m_userName &&
           valueOf(values, QStringLiteral("Password")) == m_password;
}

void Server::setChangeTakenReply(const QByteArray &reply)
{
    QMutexLocker lock(&m_mutex);
    m_takenReply = reply;
}

QByteArray Server::termsLocked() const
{
    // The same tag opens and closes the address element, as in <siteHost>...</siteHost>.
    const QByteArray addressTag = m_siteHost ? "siteHost" : "url";
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<terms>\r\n";
    for (const Keyword &k : m_keywords) {
        // Keywords without a listing URL of their own get the default address.
        const QString url = m_listingUrls.value(k.keyword, kDefaultListingUrl);
        out += "<term><value>" + escaped(k.keyword) + "</value><bid>" + escaped(k.bid) + "</bid><" + addressTag + ">" +
               escaped(url) + "</" + addressTag + "><status>active</status></term>\r\n";
    }
    return out + "</terms>\r\n";
}

FakeHttpResponse Server::serve(int routeNumber, const FakeHttpRequest &request)
{
    QMutexLocker lock(&m_mutex);
    switch (Route(routeNumber)) {
    case Route::Balance:
        // A failed sign-in answers a plain "0" rather than an HTTP error status.
        if (!signedIn(request.form))
            return plain("0");
        if (m_balanceReplySet)
            return xml(m_balanceReply);
        return xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<account><accountBalance>" + escaped(m_balance) +
                   "</accountBalance><currency>GBP</currency></account>\r\n");
    case Route::Keywords:
        if (!signedIn(request.form))
            return plain("0");
        // A reply set by setKeywordsReply takes the place of the generated terms.
        return xml(m_keywordsReplySet ? m_keywordsReply : termsLocked());
    case Route::ChangeBid: {
        Change change;
        change.keyword = request.queryValue(QStringLiteral("keyword"));
        change.bid = request.queryValue(QStringLiteral("Bid"));
        change.url = request.queryValue(QStringLiteral("URL"));
        qsizetype row = -1;
        // Stops at the first row whose keyword matches; row stays -1 for an unknown keyword.
        for (qsizetype i = 0; i < m_keywords.size() && row < 0; ++i) {
            if (m_keywords.at(i).keyword == change.keyword)
                row = i;
        }
        // Change requests carry the credentials in the query string, unlike the form-posted
        // balance and keyword routes.
        change.accepted = signedIn(request.query) && row >= 0 && !m_refused.contains(change.keyword);
        // Only an accepted change alters the stored bid, so later keyword replies show the new
        // bid.
        if (change.accepted)
            m_keywords[row].bid = change.bid;
        // Refused requests are recorded too, with accepted false.
        m_changes.append(change);
        return plain(change.accepted ? m_takenReply : QByteArray("0"));
    }
    case Route::Feed: {
        const QString keyword = request.queryValue(QStringLiteral("keyword"));
        // Recorded before the partner check, so rejected feed requests still appear in
        // feedKeywords().
        m_feedKeywords.append(keyword);
        if (request.queryValue(QStringLiteral("PartnerId")) != m_partnerId)
            return FakeHttpResponse::text(403, "unknown partner");
        // A keyword without a feed of its own gets a document with no RESULT elements.
        return xml(m_feeds.value(keyword, feed({})));
    }
    }
    // Reached only for route numbers outside the enum.
    return FakeHttpResponse::text(404, "not found");
}

} // namespace fakeespotting
