#pragma once

#include "FakeAdvertiserSite.h"
#include "FakeHttpServer.h"
#include "SiteFaults.h"

class EngineDataFile;

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

// A simulated FindWhat advertiser site for the connector's tests: a login form, the tab bar,
// the Account Manager with its pager of web sites, each site's keyword pages with their bid
// table, position list, competitor bids and additional-keyword rows, and the bid update that
// records the posted bids and shows them on the next read. It serves from a thread of its own,
// so a client that blocks its thread for real is caught, not masked.
//
// Every route can be given a fault (status, empty body, missing marker, delay, drop, hang),
// limited to requests whose query holds a text and to the n-th of them.
namespace fakefindwhat {

struct Keyword
{
    QString keyword;
    QString bid;
    QString position;    // "" : no option selected
    QStringList topBids; // the bids of positions 1 to 5
    QString id;          // given by the site when empty
};

struct Site
{
    QString id;
    QString name;
    QList<Keyword> keywords;
    bool keywordForm = true; // false: the site's keyword page has no keyword form
};

enum class Route
{
    Login,          // GET /login
    LoginPost,      // POST /login/submit
    AccountManager, // GET /am
    Site,           // GET /site
    KeywordPage,    // GET /kw
    Update,         // POST /kw/update
};

using Fault = fakesite::Fault;

// One accepted bid update: the form as posted and the bids it changed (keyword -> bid).
struct Update
{
    QList<QPair<QString, QString>> form;
    QList<QPair<QString, QString>> bids;
    QStringList ids; // the id of the row of each bid applied
};

// The markers of the simulated pages, as the engine data file's FindWhat section holds them.
// The login address is the server's.
QList<QPair<QString, QString>> engineKeys(const QString &baseUrl);

// The pages, as pure functions of their content.
QByteArray loginPage();
QByteArray homePage(const QString &accountManagerPath);
// The sites of one page of the Account Manager; `pageCount` 0 shows no page line.
QByteArray accountManagerPage(const QList<Site> &sites, int page, int pageCount, int siteTotal);
QByteArray accountManagerPage(const QList<Site> &sites, int page, int pageCount, int siteTotal,
                              const fakesite::Spelling &spelling);
// One page of a site's keyword list, `perPage` rows a page, pages counted from 1.
QByteArray keywordPage(const Site &site, int perPage, int page, const QString &token, bool withPerPageLinks);
QByteArray keywordPage(const Site &site, int perPage, int page, const QString &token, bool withPerPageLinks,
                       const fakesite::Spelling &spelling);
QByteArray confirmationPage();

class Server final
{
public:
    Server();
    ~Server();
    Q_DISABLE_COPY_MOVE(Server)

    bool start();
    QString baseUrl() const { return m_http.baseUrl(); }
    FakeHttpServer &http() { return m_http; }
    QList<QPair<QString, QString>> engineKeys() const { return fakefindwhat::engineKeys(baseUrl()); }
    // Puts the site's addresses and markers into the FindWhat section of the data file.
    void writeInto(EngineDataFile &file) const;

    void setCredentials(const QString &userName, const QString &password);
    // The web sites and their keywords from now on: a keyword with the id of one listed before is
    // that row, kept where the list puts it; one without an id is new.
    void setSites(const QList<Site> &sites);
    // Web sites per page of the Account Manager (its pager).
    void setSitesPerPage(int count);
    // Whether the Account Manager shows its ">Page 1 of n (" line.
    void setShowSitePageLine(bool show);
    void setFault(Route route, const Fault &fault);
    void clearFaults();
    // How the pages are spelled from now on (tag case changes on inputs only).
    void setSpelling(const fakesite::Spelling &spelling);
    fakesite::Spelling spelling() const;

    QList<Site> sites() const;
    // The bid the site holds for a keyword now; "" when it has no such keyword.
    QString bidOf(const QString &keyword) const;
    int loginCount() const;
    QList<Update> updates() const;
    // Every keyword of every site, in site and page order.
    QStringList allKeywords() const;
    // Every reply sent since recordServed was last called, in order, the route as its number; none
    // before it is first called.
    QList<fakesite::Served> served() const;
    void recordServed();

private:
    FakeHttpResponse handle(Route route, const FakeHttpRequest &request);
    FakeHttpResponse serve(Route route, const FakeHttpRequest &request);
    bool sessionValid(const FakeHttpRequest &request) const;
    const Site *findSite(const QString &id) const;

    FakeHttpServer m_http;
    mutable QMutex m_mutex;
    QString m_userName = QStringLiteral("advertiser");
    QString m_password = QStringLiteral("secret");
    QList<Site> m_sites;
    int m_sitesPerPage = 2;
    bool m_showSitePageLine = true;
    fakesite::Faults m_faults;
    QStringList m_sessions;
    int m_logins = 0;
    QList<Update> m_updates;
    QList<fakesite::Served> m_served;
    bool m_recording = false;
    int m_nextId = 1001;
    fakesite::Spelling m_spelling;
};

} // namespace fakefindwhat
