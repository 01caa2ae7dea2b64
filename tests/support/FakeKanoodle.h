#pragma once

#include "FakeAdvertiserSite.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class EngineDataFile;

// A simulated Kanoodle advertiser site for the connector's tests: the "Log Me In!" page (or, for
// a session it still holds, a page that links to "managebids.cool"), the sign-in, and the bid
// listing with its pager, page-size input and bid form. The session keeps the listing's page
// size: a post of the page-size input changes it, a post of the page input shows that page, and
// a post that carries bid inputs applies the bids of the rows on the posted page and records
// them.
namespace fakekanoodle {

using Keyword = fakesite::Keyword;
using Update = fakesite::Update;
using Fault = fakesite::Fault;

enum class Route
{
    Login,       // GET /login
    LoginPost,   // POST /login/submit
    ManageBids,  // GET /managebids.cool
    ListingPost, // POST /managebids.cool without bid inputs: page size or page number
    Update,      // POST /managebids.cool with bid inputs
};

// The markers of the simulated pages, as the engine data file's Kanoodle section holds them.
QList<QPair<QString, QString>> engineKeys(const QString &baseUrl);

class Server final : public fakesite::AdvertiserSite
{
public:
    Server();
    ~Server() override;
    Q_DISABLE_COPY_MOVE(Server)

    // Puts the site's addresses and markers into the Kanoodle section of the data file.
    void writeInto(EngineDataFile &file) const;
    void setFault(Route route, const Fault &fault) { setRouteFault(int(route), fault); }

    // The page size of a new session.
    void setDefaultPageSize(int size);
    // The login page also links to "managebids.cool", as it does after a session ran out.
    void setLoginPageShowsBoth(bool both);
    // The page size of the session of the last sign-in; 0 before it.
    int lastSessionPageSize() const;

private:
    FakeHttpResponse serve(int routeNumber, const FakeHttpRequest &request) override;
    QByteArray listingPageLocked(int page, int pageSize) const;
    // A keyword row; `index` counts the rows shown on the page from 0, -1 for a row the page hides.
    QByteArray keywordRowLocked(const Keyword &k, int index) const;
    // A keyword row without its line break, from its cells' texts as the page shows them.
    QByteArray keywordRowLocked(const QString &id, const QByteArray &keyword, const QByteArray &position,
                                const QString &bid, const QStringList &topBids, int index = -1) const;

    int m_defaultPageSize = 2;
    bool m_loginShowsBoth = false;
    QHash<QString, int> m_sessionPageSize;
    QString m_lastSession;
};

} // namespace fakekanoodle
