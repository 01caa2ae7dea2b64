#pragma once

#include "FakeAdvertiserSite.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class EngineDataFile;

// A simulated Espotting XML interface for the connector's tests: the balance and the keyword
// retrieval (form posts checked against the partner identifier and the account's credentials),
// the change request of one keyword's bid (a GET, answered "1" when taken and "0" when refused)
// and the search results feed, one document per keyword. Point the "EspottingXMLHost" setting at
// baseUrl() and "EspottingPartnerId" at partnerId().
namespace fakeespotting {

using Keyword = fakesite::Keyword; // keyword, bid as the terms write it; position, topBids, id unused
using Fault = fakesite::Fault;

enum class Route
{
    Balance,   // POST /addwords/BalanceRetrieval.asp
    Keywords,  // POST /addwords/keywordRetrieval.asp
    ChangeBid, // GET /addwords/change_bid.asp
    Feed,      // GET /search/xml/results.asp
};

// One change request as the interface received it, its values decoded.
struct Change
{
    QString keyword;
    QString bid;
    QString url;
    bool accepted = false;
};

// One RESULT of a feed; a pos of "-" leaves the POS attribute out.
struct FeedResult
{
    QString pos;
    QString title;
    QString url; // "" : no URL element
    QString cost;
};

// A feed document of these results, UTF-8.
QByteArray feed(const QList<FeedResult> &results);

class Server final : public fakesite::AdvertiserSite
{
public:
    Server();
    ~Server() override;
    Q_DISABLE_COPY_MOVE(Server)

    // The interface needs no key of the engine data file: nothing is written.
    void writeInto(EngineDataFile &) const {}
    // Points the "EspottingXMLHost" and "EspottingPartnerId" settings at this interface.
    void pointSettingsHere() const;

    QString partnerId() const;
    void setPartnerId(const QString &id);
    void setFault(Route route, const Fault &fault) { setRouteFault(int(route), fault); }

    // The balance the balance reply shows ("123.45" by default).
    void setBalance(const QString &balance);
    // The balance reply as given, in place of the document with the balance.
    void setBalanceReply(const QByteArray &reply);
    // The keyword reply as given, in place of the account's terms.
    void setKeywordsReply(const QByteArray &reply);
    // The listing address of a keyword's term ("http://www.own.example/" by default).
    void setListingUrl(const QString &keyword, const QString &url);
    // Terms give the address as siteHost instead of url.
    void setAddressAsSiteHost(bool on);
    // Change requests of these keywords are answered "0".
    void refuseChangesOf(const QStringList &keywords);
    // The text of the answer to a change the interface took: "1" by default, or "1" spelled with
    // a line break after it or blanks before it ("1\r\n", "1\n", " 1").
    void setChangeTakenReply(const QByteArray &reply);

    // The feed of a keyword; a keyword without one gets a feed without results.
    void setFeed(const QString &keyword, const QByteArray &document);
    QList<Change> changes() const;
    // The keywords of the feed requests, decoded, in order.
    QStringList feedKeywords() const;

private:
    FakeHttpResponse serve(int routeNumber, const FakeHttpRequest &request) override;
    bool signedIn(const QList<QPair<QString, QString>> &values) const;
    QByteArray termsLocked() const;

    QString m_partnerId = QStringLiteral("6053");
    QString m_balance = QStringLiteral("123.45");
    QByteArray m_balanceReply;
    bool m_balanceReplySet = false;
    QByteArray m_keywordsReply;
    bool m_keywordsReplySet = false;
    QHash<QString, QString> m_listingUrls;
    bool m_siteHost = false;
    QSet<QString> m_refused;
    QByteArray m_takenReply = "1";
    QHash<QString, QByteArray> m_feeds;
    QList<Change> m_changes;
    QStringList m_feedKeywords;
};

} // namespace fakeespotting
