#pragma once

// An account's bid window on each engine that manages bids, with the engine's real connector against
// its simulated site: interactive (Window) or hidden in a scheduled run whose report mail is kept
// (Hidden). The sites sit behind one face (Engine), so a case runs alike on all five engines.
#include "FakeEspotting.h"
#include "FakeFindWhat.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "RunFixture.h"
#include "UnattendedHost.h"

#include "bidmanager/KeywordReports.h"
#include "bidmanager/ReportMailer.h"
#include "connectors/frmConnectXuppa.h"
#include "data/RegistryAPI.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace enginesites {

using namespace runfixture;

// An amount as a user reads it: a currency sign or "EUR" around it, "," or "." as the point. The
// amounts of these cases lie far apart in a double, so a double tells them apart exactly enough.
inline std::optional<double> amountOf(QString text)
{
    text.replace(QStringLiteral("&#163;"), QStringLiteral("\u00a3"));
    for (const QString &sign : {QStringLiteral("$"), QStringLiteral("\u00a3"), QStringLiteral("EUR")})
        text.remove(sign);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A keyword as the site lists it, with the bid it shows.
struct Listed
{
    QString keyword;
    QString bid;
};

// One engine's simulated site, holding the keywords' bids, behind one face.
class Engine
{
public:
    virtual ~Engine() = default;
    // Starts the site with the keywords for the world's account and points the engine data file
    // or the settings at it. With a page size the account's listing pages, and the pages or batches
    // an update posts, hold that many keywords; without one, one page holds them all.
    virtual bool start(World &world, const QList<Listed> &keywords, int pageSize = 0) = 0;
    virtual QString bidOf(const QString &keyword) const = 0;
    // The keywords the site lists, each row with the bid it holds now, in listing order: a keyword
    // spelled alike on two rows has a bid of each. Empty for a site that lists no bid pages.
    virtual QList<Listed> listing() const { return {}; }
    // Every bid the site took, keyword -> bids in order.
    virtual QHash<QString, QList<QString>> taken() const = 0;
    // Every bid the site took, in order, with the id of the row it went to.
    virtual QList<QPair<QString, QString>> takenById() const = 0;
    // The site's rows in listing order, with their ids and positions; none for a site without rows.
    virtual QList<fakesite::Keyword> rows() const { return {}; }
    // The site lists these rows from now on: a row with the id of one listed before is that row, one
    // without an id is new. The advertiser adds, removes and moves keywords so.
    virtual void setRows(const QList<fakesite::Keyword> &rows) { Q_UNUSED(rows) }
    // How the site spells its pages from now on.
    virtual void setSpelling(const fakesite::Spelling &spelling) { Q_UNUSED(spelling) }
    // The site as one of the advertiser sites that list their keywords page by page; null for others.
    virtual fakesite::AdvertiserSite *advertiserSite() { return nullptr; }
    // The fault on one of the site's routes (its engine's Route, as a number) from now on.
    virtual void setFault(int route, const fakesite::Fault &fault) = 0;
    virtual FakeHttpServer &http() = 0;
    // Whether a request is one of the update's posts: a page or batch of bids, or a change request.
    virtual bool isUpdatePost(const FakeHttpRequest &request) const = 0;
    // The search results of a keyword, for an engine that looks its keywords up through a feed of
    // its own; the others' look-ups go to the search engine.
    virtual void setResults(const QString &keyword, const QList<FakeListing> &listings)
    {
        Q_UNUSED(keyword)
        Q_UNUSED(listings)
    }
};

// A site that records its updates, each with the bids it took.
template <typename Site> class RecordingSite : public Engine
{
public:
    QString bidOf(const QString &keyword) const override { return m_site.bidOf(keyword); }
    QHash<QString, QList<QString>> taken() const override
    {
        QHash<QString, QList<QString>> bids;
        for (const auto &update : m_site.updates()) {
            for (const auto &[keyword, bid] : update.bids)
                bids[keyword].append(bid);
        }
        return bids;
    }
    QList<QPair<QString, QString>> takenById() const override
    {
        QList<QPair<QString, QString>> bids;
        for (const auto &update : m_site.updates()) {
            for (qsizetype i = 0; i < update.ids.size(); ++i)
                bids.append({update.ids.at(i), update.bids.at(i).second});
        }
        return bids;
    }
    FakeHttpServer &http() override { return m_site.http(); }
    void setSpelling(const fakesite::Spelling &spelling) override { m_site.setSpelling(spelling); }

protected:
    Site m_site;
};

class FindWhat final : public RecordingSite<fakefindwhat::Server>
{
public:
    bool start(World &world, const QList<Listed> &keywords, int pageSize) override
    {
        m_site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        fakefindwhat::Site own{QStringLiteral("11"), QStringLiteral("www.own.example"), {}, true};
        for (const Listed &k : keywords)
            own.keywords.append({k.keyword, k.bid, QStringLiteral("2"), {}, {}});
        m_site.setSites({own});
        if (!m_site.start())
            return false;
        m_site.writeInto(world.data);
        world.data.set(engines::FindWhat, QStringLiteral("DisplayMaxNum"),
                       QString::number(pageSize > 0 ? pageSize : 25));
        return true;
    }
    QList<Listed> listing() const override
    {
        QList<Listed> rows;
        for (const fakefindwhat::Site &site : m_site.sites()) {
            for (const fakefindwhat::Keyword &k : site.keywords)
                rows.append({k.keyword, k.bid});
        }
        return rows;
    }
    // The rows of the account's one web site.
    QList<fakesite::Keyword> rows() const override
    {
        QList<fakesite::Keyword> rows;
        for (const fakefindwhat::Keyword &k : m_site.sites().value(0).keywords)
            rows.append({k.keyword, k.bid, k.position, k.topBids, k.id});
        return rows;
    }
    void setRows(const QList<fakesite::Keyword> &rows) override
    {
        QList<fakefindwhat::Site> sites = m_site.sites();
        if (sites.isEmpty())
            return;
        sites[0].keywords.clear();
        for (const fakesite::Keyword &k : rows)
            sites[0].keywords.append({k.keyword, k.bid, k.position, k.topBids, k.id});
        m_site.setSites(sites);
    }
    bool isUpdatePost(const FakeHttpRequest &request) const override
    {
        return request.method == "POST" && request.path == "/kw/update";
    }
    void setFault(int route, const fakesite::Fault &fault) override
    {
        m_site.setFault(fakefindwhat::Route(route), fault);
    }
};

// The Route of a site, as its setFault names it.
template <typename Site, typename Route> Route routeOf(void (Site::*)(Route, const fakesite::Fault &));

// Kanoodle, Sprinks and Xuppa: sites that read a bid listing page by page.
template <typename Site> class Listing final : public RecordingSite<Site>
{
public:
    Listing(std::function<void(Site &, World &, int)> setUp, QByteArray method, QByteArray path)
        : m_setUp(std::move(setUp)), m_method(std::move(method)), m_path(std::move(path))
    {}
    bool start(World &world, const QList<Listed> &keywords, int pageSize) override
    {
        Site &site = this->m_site;
        site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        QList<fakesite::Keyword> listed;
        for (const Listed &k : keywords)
            listed.append({k.keyword, k.bid, QStringLiteral("2"), {}, {}});
        site.setKeywords(listed);
        if (!site.start())
            return false;
        site.writeInto(world.data);
        m_setUp(site, world, pageSize);
        return true;
    }
    QList<Listed> listing() const override
    {
        QList<Listed> rows;
        for (const fakesite::Keyword &k : this->m_site.keywords())
            rows.append({k.keyword, k.bid});
        return rows;
    }
    QList<fakesite::Keyword> rows() const override { return this->m_site.keywords(); }
    void setRows(const QList<fakesite::Keyword> &rows) override { this->m_site.setKeywords(rows); }
    fakesite::AdvertiserSite *advertiserSite() override { return &this->m_site; }
    void setFault(int route, const fakesite::Fault &fault) override
    {
        using Route = decltype(routeOf(&Site::setFault));
        this->m_site.setFault(Route(route), fault);
    }
    bool isUpdatePost(const FakeHttpRequest &request) const override
    {
        if (request.method != m_method || request.path != m_path)
            return false;
        // Kanoodle's listing pages are posts to the same address: only a post of bids is an update.
        for (const auto &pair : request.form) {
            if (pair.first.startsWith(QStringLiteral("bid_")))
                return true;
        }
        return false;
    }

private:
    std::function<void(Site &, World &, int)> m_setUp;
    QByteArray m_method;
    QByteArray m_path;
};

class Espotting final : public Engine
{
public:
    bool start(World &, const QList<Listed> &keywords, int) override
    {
        m_site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        QList<fakesite::Keyword> listed;
        for (const Listed &k : keywords)
            listed.append({k.keyword, k.bid, {}, {}, {}});
        m_site.setKeywords(listed);
        if (!m_site.start())
            return false;
        m_site.pointSettingsHere();
        return true;
    }
    QString bidOf(const QString &keyword) const override { return m_site.bidOf(keyword); }
    QHash<QString, QList<QString>> taken() const override
    {
        QHash<QString, QList<QString>> bids;
        for (const fakeespotting::Change &change : m_site.changes()) {
            if (change.accepted)
                bids[change.keyword].append(change.bid);
        }
        return bids;
    }
    // The interface names keywords, not rows.
    QList<QPair<QString, QString>> takenById() const override { return {}; }
    FakeHttpServer &http() override { return m_site.http(); }
    bool isUpdatePost(const FakeHttpRequest &request) const override
    {
        return request.method == "GET" && request.path == "/addwords/change_bid.asp";
    }
    fakeespotting::Server &interface() { return m_site; }
    void setFault(int route, const fakesite::Fault &fault) override
    {
        m_site.setFault(fakeespotting::Route(route), fault);
    }
    void setResults(const QString &keyword, const QList<FakeListing> &listings) override
    {
        QList<fakeespotting::FeedResult> results;
        for (const FakeListing &l : listings)
            results.append({QString::number(results.size() + 1), l.title, l.address, l.price.mid(1)});
        m_site.setFeed(keyword, fakeespotting::feed(results));
    }

private:
    fakeespotting::Server m_site;
};

// Each broken case on a line of its own, as one message would be cut short; true when there is none.
inline bool noneBroken(const QStringList &broken)
{
    for (const QString &line : broken)
        qWarning("%s", qPrintable(line));
    return broken.isEmpty();
}

inline std::unique_ptr<Engine> engineFor(const QString &name)
{
    if (name == engines::FindWhat)
        return std::make_unique<FindWhat>();
    if (name == engines::Kanoodle) {
        return std::make_unique<Listing<fakekanoodle::Server>>(
            [](fakekanoodle::Server &, World &w, int pageSize) {
                w.data.set(engines::Kanoodle, QStringLiteral("MaxKeywordSize"),
                           QString::number(pageSize > 0 ? pageSize : 100));
                if (pageSize > 0)
                    w.data.set(engines::Kanoodle, QStringLiteral("DefaultKeywordSize"), QString::number(pageSize));
            },
            "POST", "/managebids.cool");
    }
    if (name == engines::Sprinks) {
        return std::make_unique<Listing<fakesprinks::Server>>(
            [](fakesprinks::Server &s, World &, int pageSize) { s.setPageSize(pageSize > 0 ? pageSize : 100); }, "POST",
            "/bids");
    }
    if (name == engines::Xuppa) {
        return std::make_unique<Listing<fakexuppa::Server>>(
            [](fakexuppa::Server &s, World &w, int pageSize) {
                w.data.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), QStringLiteral("100"));
                if (pageSize > 0)
                    w.data.set(engines::Xuppa, QStringLiteral("DefaultKeywordSize"), QString::number(pageSize));
                CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
                SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                                 s.baseUrl() + QStringLiteral("/"));
            },
            "POST", "/account_manage/text.cgi");
    }
    return std::make_unique<Espotting>();
}

// The log name of each engine's update step.
inline QString updateStepLogName(const QString &engine)
{
    if (engine == engines::Espotting)
        return QStringLiteral("frmConnectEspotting_UpdateBidX: ");
    if (engine == engines::Xuppa)
        return QStringLiteral("frmConnectXuppa_UpdateBids: ");
    return QStringLiteral("frmConnect") + engine + QStringLiteral("_UpdateBids: ");
}

// Starts the site with the listing for the world's account (pages `pageSize` keywords long) and
// points the engine data at it; the look-ups find competitors only, a top listing and the next one
// with these prices; the account stores what it stores.
inline bool startSite(World &world, Engine &site, const QList<Listed> &listed, int pageSize, const char *top,
                      const char *next, const QList<Stored> &stored)
{
    if (!world.ok || !site.start(world, listed, pageSize) || !world.data.write())
        return false;
    ini::clearCache();
    if (world.search)
        world.search->setDefaultListings(
            {{QStringLiteral("www.top.example"), QStringLiteral("Top"), QString::fromLatin1(top)},
             {QStringLiteral("www.next.example"), QStringLiteral("Next"), QString::fromLatin1(next)}});
    world.store(stored);
    return true;
}

// Opens the account's bid window on the session, bound to the real connector, as the user opens it.
inline void openOnRealConnector(World &world, BidSession &session)
{
    world.prepare(session, false);
    world.useRealConnectors(session);
    world.select(*world.acme);
    session.setAccount(world.acme);
    session.Form_Load();
}

// Whether the window comes to rest: nothing running, nothing waiting.
inline bool windowRests(BidSession &session)
{
    return QTest::qWaitFor(
        [&] { return session.run().connectState() == ConnectState::Idle && session.pendingCount() == 0; }, 60000);
}

// Runs a command of the Manual Bids menu, answering its question, until the window rests.
inline bool manualBidsCommand(World &world, BidSession &session, int item, MsgAnswer answer)
{
    world.ui.messageBox.script = {answer};
    session.mnuRunMenuBidsItemsClick(item);
    return windowRests(session);
}

// The current bid of each keyword in the window's HTML report: the cell after the keyword's.
inline QHash<QString, QString> reportedCurrentBids(World &world, BidSession &session)
{
    session.HTMLReport();
    QFile file(keywordReportFile(world.engine, world.acme->AccountName(), QStringLiteral(".html")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromLatin1(file.readAll());
    static const QRegularExpression cells(QStringLiteral("<td><font face=arial size=2>([^<]*)</font></td>"
                                                         "<td><font face=arial size=2>([^<]*)</font></td>"));
    QHash<QString, QString> bids;
    for (auto it = cells.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bids.insert(m.captured(1), m.captured(2));
    }
    return bids;
}

// An interactive bid window on an account of the engine, with the real connector.
struct Window : World
{
    explicit Window(const QString &engineName) : World(engineName), site(engineFor(engineName)) {}

    // The site lists the keywords with their stored bids; their settings are as stored.
    bool start(const QList<Stored> &stored, int pageSize = 0)
    {
        QList<Listed> listed;
        for (const Stored &k : stored)
            listed.append({k.keyword, k.curBid});
        return start(stored, listed, pageSize);
    }

    // The site lists what it lists; the account stores what it stores.
    bool start(const QList<Stored> &stored, const QList<Listed> &listed, int pageSize = 0)
    {
        // The look-ups find competitors only: the bids read stay what the site shows.
        if (!startSite(*this, *site, listed, pageSize, "$0.90", "$0.20", stored))
            return false;
        openOnRealConnector(*this, session);
        return true;
    }

    // Runs a command of the Manual Bids menu, answering its question, until the window rests.
    bool manualBids(int item, MsgAnswer answer = MsgAnswer::No)
    {
        return manualBidsCommand(*this, session, item, answer);
    }

    bool rests() { return windowRests(session); }

    // Types a text into a keyword's cell as the user does, through the grid's checks.
    bool type(const QString &keyword, BidGridColumn column, const QString &text)
    {
        const int row = rowOf(keyword);
        return row >= 0 && session.grid().setData(session.grid().index(row, int(column)), text);
    }

    int rowOf(const QString &keyword) const
    {
        for (int row = 0; row < session.grid().keywordRowCount(); ++row) {
            if (session.grid().keywordText(row) == keyword)
                return row;
        }
        return -1;
    }

    QHash<QString, QString> reportedBids() { return reportedCurrentBids(*this, session); }

    std::unique_ptr<Engine> site;
    BidSession session;
};

// An account's bid window that closes and opens again on its files, each time bound to a new
// connector, as at a start of the program; and the account's scheduled runs on the same files.
struct Desk : World
{
    explicit Desk(const QString &engineName) : World(engineName), site(engineFor(engineName)) {}

    // The site lists what it lists, `pageSize` keywords a page; the account stores what it stores.
    // The look-ups find competitors only, a top bid of 9.90 and a next one of 0.02.
    bool start(const QList<Listed> &listed, int pageSize, const QList<Stored> &stored = {})
    {
        return startSite(*this, *site, listed, pageSize, "$9.90", "$0.02", stored);
    }

    std::unique_ptr<BidSession> open()
    {
        auto session = std::make_unique<BidSession>();
        openOnRealConnector(*this, *session);
        return session;
    }

    static bool rests(BidSession &session) { return windowRests(session); }

    // A command of the Manual Bids menu, its question answered No, until the window rests.
    bool command(BidSession &session, int item) { return manualBidsCommand(*this, session, item, MsgAnswer::No); }

    // The Run menu's Auto Bid: read, look-up, the optimiser's bids, update, until the window rests.
    bool autoBid(BidSession &session)
    {
        ui.messageBox.script = {};
        session.mnuRunItemsClick(1);
        return rests(session);
    }

    // A scheduled run of the account on its files, as the scheduler starts it.
    bool scheduledRun()
    {
        UnattendedHost host;
        host.journal = script->journal;
        host.releaseTimer().setInterval(50);
        host.create([this](BidSession &s) {
            prepare(s, true);
            useRealConnectors(s);
        });
        host.start(acme, engineTable, 1);
        return host.waitReleased(60000) && host.completions() == 1;
    }

    std::unique_ptr<Engine> site;
};

// The report mails of an unattended run built as they are sent, by the account's report format,
// and kept instead of going out.
class KeptMailer final : public ReportMailer
{
public:
    QString GetReportBody(BidSession &session) override { return m_real->GetReportBody(session); }
    void SentEmail(BidSession &, const QString &body) override { sent.append(body); }
    void MailReport(BidSession &) override {}

    QStringList sent;

private:
    std::shared_ptr<ReportMailer> m_real = defaultReportMailer();
};

// A keyword's row of the HTML report mail, its texts as the mail shows them.
struct MailRow
{
    QString curBid;
    QString newBid;
    QString change;
};

inline QHash<QString, MailRow> mailRows(const QString &html)
{
    static const QRegularExpression rows(
        QStringLiteral("<td><font face=arial size=2>([^<]*)</font></td>"
                       "<td align=center><font face=arial size=2>([^<]*)</font></td>\\r\\n"
                       "<td align=center><font face=arial size=2>([^<]*)</font></td>\\r\\n"
                       "<td align=center><font face=arial size=2>([^<]*)</font></td>"));
    QHash<QString, MailRow> found;
    for (auto it = rows.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.insert(m.captured(1), {m.captured(2), m.captured(3), m.captured(4)});
    }
    return found;
}

// A hidden bid window of a scheduled run on an account of the engine, with the real connector and
// the account's report mail on, in HTML.
struct Hidden : World
{
    explicit Hidden(const QString &engineName) : World(engineName), site(engineFor(engineName))
    {
        host.journal = script->journal;
        host.releaseTimer().setInterval(50);
    }

    bool run(const QList<Stored> &stored)
    {
        QList<Listed> listed;
        for (const Stored &k : stored)
            listed.append({k.keyword, k.curBid});
        if (!ok || !site->start(*this, listed, 0) || !data.write())
            return false;
        ini::clearCache();
        store(stored);
        acme->setSentReport(true);
        acme->setReportFormat(0);
        host.create([this](BidSession &s) {
            prepare(s, true);
            useRealConnectors(s);
            s.run().unattendedRun().setReportMailer(mail);
        });
        host.start(acme, engineTable, 1);
        return host.waitReleased(60000) && host.completions() == 1;
    }

    std::unique_ptr<Engine> site;
    std::shared_ptr<KeptMailer> mail = std::make_shared<KeptMailer>();
    UnattendedHost host; // after the world: the session goes first
};

inline const QStringList kEngines = {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa,
                                     engines::Espotting};

} // namespace enginesites
