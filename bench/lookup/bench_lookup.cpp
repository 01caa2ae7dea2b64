// Looks up 1,000 keywords against a simulated engine that answers every search after 20 ms and
// compares the wall time with the ideal of ten requests always in flight.
#include "EngineDataFile.h"
#include "FakeHttpServer.h"
#include "FakeSearchEngine.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "net/clsRanking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kKeywords = 1000;
    constexpr int kDelayMs = 20;

    TestEnvironment env;
    FakeHttpServer server;
    if (!server.start(true)) {
        std::fprintf(stderr, "cannot start the fake server\n");
        return 1;
    }
    EngineDataFile file;
    file.pointAllAt(server.port());
    file.write();
    clsEngine engines;
    bool ok = false;
    engines.loadEngineData(ok);
    const int index = engines.GetEngineIndex(engines::FindWhat);
    if (!ok || index <= 0) {
        std::fprintf(stderr, "cannot load the engine table\n");
        return 1;
    }
    FakeSearchEngine site(server, engines.record(index));
    QList<FakeListing> listings;
    for (int i = 1; i <= 10; ++i)
        listings.append({i == 4 ? QStringLiteral("www.own.example") : QStringLiteral("www.s%1.example").arg(i),
                         QStringLiteral("Listing %1").arg(i), QStringLiteral("$0.%1").arg(60 - i)});
    site.setDefaultListings(listings);
    site.setDelayMs(kDelayMs);

    auto keywords = QSharedPointer<clsKeywords>::create();
    keywords->setEngine(engines::FindWhat);
    keywords->setAccountName(QStringLiteral("bench"));
    QStringList texts;
    for (int i = 1; i <= kKeywords; ++i) {
        auto record = KeywordPtr::create();
        record->setKeyword(QStringLiteral("keyword %1").arg(i));
        record->setURL(QStringLiteral("www.own.example"));
        keywords->AddKeyword(record);
        texts.append(record->Keyword());
    }

    clsRanking ranking;
    ranking.setKeywordsObject(keywords);
    ranking.setEngineObject(&engines);
    ranking.SetVariable(texts);
    QEventLoop loop;
    QObject::connect(&ranking, &clsRanking::Completed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    timer.start();
    ranking.Connect();
    loop.exec();
    const double wallMs = double(timer.nsecsElapsed()) / 1e6;
    const double idealMs = double(kKeywords) * kDelayMs / clsRanking::kMaxConnections;

    int parsed = 0;
    for (const QString &text : texts)
        parsed += keywords->Keywords()->item(text)->CurPos() == QStringLiteral("4") ? 1 : 0;
    std::printf("keywords looked up: %d of %d (requests %d, at most %d in flight)\n", parsed, kKeywords,
                server.requestCount(), server.maxInFlight());
    std::printf("wall time: %.0f ms\nideal (%d x %d ms / %d): %.0f ms\nratio: %.3f (target at most 1.25)\n", wallMs,
                kKeywords, kDelayMs, clsRanking::kMaxConnections, idealMs, wallMs / idealMs);
    return parsed == kKeywords ? 0 : 1;
}
