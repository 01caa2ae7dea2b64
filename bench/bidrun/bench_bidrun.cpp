// An interactive Auto Bid of a FindWhat account of 1,000 keywords, about half of whose bids
// change, against the simulated FindWhat site and a simulated search engine that answer every
// request after 20 ms. The wall time from the command to the end of the second look-up is
// compared with the time the engine's answers alone take: the site's requests one after the
// other, and the look-up's pages ten at a time.
#include "EngineDataFile.h"
#include "FakeFindWhat.h"
#include "FakeHttpServer.h"
#include "FakeSearchEngine.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kKeywords = 1000;
constexpr int kDelayMs = 20;
constexpr int kLookupSlots = 10;

QList<FakeListing> listings(const char *own, const char *next)
{
    return {{QStringLiteral("www.top.example"), QStringLiteral("Top"), QStringLiteral("$0.90")},
            {QStringLiteral("www.own.example"), QStringLiteral("Own"), QString::fromLatin1(own)},
            {QStringLiteral("www.next.example"), QStringLiteral("Next"), QString::fromLatin1(next)}};
}

// Runs the event loop until the predicate holds; false after the time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    FakeUi ui;

    fakefindwhat::Server site;
    site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
    fakefindwhat::Site own{QStringLiteral("11"), QStringLiteral("www.own.example"), {}, true};
    for (int i = 1; i <= kKeywords; ++i) {
        const QString bid = i % 2 ? QStringLiteral("0.60") : QStringLiteral("0.48");
        own.keywords.append({QStringLiteral("keyword %1").arg(i),
                             bid,
                             QStringLiteral("2"),
                             {QStringLiteral("0.90"), bid, QStringLiteral("0.40")},
                             {}});
    }
    site.setSites({own});
    FakeHttpServer searchServer;
    if (!site.start() || !searchServer.start(true)) {
        std::fprintf(stderr, "the servers did not start\n");
        return 1;
    }
    for (const auto route :
         {fakefindwhat::Route::Login, fakefindwhat::Route::LoginPost, fakefindwhat::Route::AccountManager,
          fakefindwhat::Route::Site, fakefindwhat::Route::KeywordPage, fakefindwhat::Route::Update}) {
        fakefindwhat::Fault slow;
        slow.delayMs = kDelayMs;
        site.setFault(route, slow);
    }

    EngineDataFile data;
    data.pointAt(engines::FindWhat, searchServer.port());
    site.writeInto(data);
    data.write();
    ini::clearCache();
    auto table = std::make_shared<clsEngine>();
    bool loaded = false;
    table->loadEngineData(loaded);
    if (!loaded)
        return 1;
    FakeSearchEngine search(searchServer, table->record(table->GetEngineIndex(engines::FindWhat)));
    search.setDelayMs(kDelayMs);
    search.setDefaultListings(listings("$0.48", "$0.47"));
    for (int i = 1; i <= kKeywords; i += 2)
        search.setListings(QStringLiteral("keyword %1").arg(i), listings("$0.60", "$0.40"));

    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(engines::FindWhat);
    account->setAccountName(QStringLiteral("Bench"));
    account->setUserName(QStringLiteral("advertiser"));
    account->setPassword(QStringLiteral("secret"));
    account->setURL(QStringLiteral("http://www.own.example/"));
    account->setMaxBid(5);
    account->setMinBid(0.05f);

    BidSession session;
    session.setConnectorFactory([](const QString &name, QObject *parent) {
        EngineConnector *c = createEngineConnector(name, parent);
        if (c)
            c->setStartInterval(0);
        return c;
    });
    session.setEngineObject(table);
    session.setAccount(account);
    session.Form_Load();

    QElapsedTimer timer;
    timer.start();
    session.mnuRunItemsClick(1);
    const bool ended = waitFor(
        [&] { return session.run().connectState() == ConnectState::Idle && session.pendingCount() == 0; }, 600000);
    const qint64 wallMs = timer.elapsed();

    const int siteRequests = site.http().requestCount();
    const int lookupPages = searchServer.requestCount();
    int changed = 0;
    for (const auto &k : site.sites().at(0).keywords)
        changed += k.bid == QStringLiteral("0.41") ? 1 : 0;
    if (!ended || changed != kKeywords / 2 || lookupPages != kKeywords + kKeywords / 2) {
        std::fprintf(stderr, "the run did not end as expected: ended %d, changed %d, look-up pages %d\n", int(ended),
                     changed, lookupPages);
        return 1;
    }
    const double ideal = (double(siteRequests) + double(lookupPages) / kLookupSlots) * kDelayMs;
    std::printf("site requests: %d  look-up pages: %d  wall: %lld ms  answers alone: %.0f ms\n", siteRequests,
                lookupPages, static_cast<long long>(wallMs), ideal);
    std::printf("ratio: %.3f\n", double(wallMs) / ideal);
    return 0;
}
