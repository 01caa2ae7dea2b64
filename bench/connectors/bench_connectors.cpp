// Reads and updates an account of 5,000 keywords on each simulated advertiser site that answers
// every request after 10 ms, and compares the wall time with the time the requests alone take
// one after the other: what the connector adds on top of the engine's answers. On the Espotting
// interface the account is read, 1,000 of its keywords are looked up on the feed and 1,000
// changed bids are sent, one request each.
#include "ConnectorHost.h"
#include "EngineDataFile.h"
#include "FakeEspotting.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "TestEnvironment.h"
#include "connectors/frmConnectEspotting.h"
#include "connectors/frmConnectKanoodle.h"
#include "connectors/frmConnectSprinks.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kKeywords = 5000;
constexpr int kDelayMs = 10;
constexpr int kPageSize = 50;
constexpr int kLookedUp = 1000;
constexpr int kChanged = 1000;

QList<fakesite::Keyword> accountKeywords()
{
    QList<fakesite::Keyword> out;
    out.reserve(kKeywords);
    for (int i = 1; i <= kKeywords; ++i)
        out.append({QStringLiteral("keyword %1").arg(i),
                    QStringLiteral("0.%1").arg(10 + i % 80),
                    QString::number(1 + i % 9),
                    {QStringLiteral("1.20"), QStringLiteral("1.10"), QStringLiteral("0.95"), QStringLiteral("0.80"),
                     QStringLiteral("0.61")},
                    {}});
    return out;
}

struct Result
{
    bool ok = false;
    int requests = 0;
    qint64 wallMs = 0;
};

// An account of the engine signed in as the sites expect, its keyword records and the host that
// drives the connector as the bid window does.
template <typename Connector> struct Session
{
    explicit Session(const QString &engine)
    {
        account->setEngine(engine);
        account->setUserName(QStringLiteral("advertiser"));
        account->setPassword(QStringLiteral("secret"));
        connector.setStartInterval(1);
        connector.setAccount(account);
        // The limits a bid window gives the keywords it reads; no bid goes out unchecked against one.
        host.setAccountDefaults(QStringLiteral("www.own.example"), QStringLiteral("5"), QStringLiteral("0.05"));
    }

    // Runs the action to its completion; its milliseconds, or -1 when it failed.
    qint64 timed(void (ConnectorHost::*action)())
    {
        QElapsedTimer timer;
        timer.start();
        const int count = int(host.completions.size()) + 1;
        (host.*action)();
        if (!host.waitForCompletions(count, 600000) || host.completions.last().code != 0)
            return -1;
        return timer.elapsed();
    }

    QSharedPointer<clsAccount> account = QSharedPointer<clsAccount>::create();
    KeywordCollectionPtr keywords = KeywordCollectionPtr::create();
    Connector connector;
    ConnectorHost host{&connector, keywords};
};

// The site with the account's keywords, expecting the session's sign-in.
bool startSite(fakesite::AdvertiserSite &site)
{
    site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
    site.setKeywords(accountKeywords());
    return site.start();
}

// Reads, changes every bid, updates; the update reuses the read's sign-in.
template <typename Connector, typename Site>
Result run(const QString &engine, Site &site, const std::function<void(EngineDataFile &)> &keys)
{
    Result result;
    if (!startSite(site))
        return result;
    EngineDataFile file;
    site.writeInto(file);
    keys(file);
    file.write();
    ini::clearCache();

    Session<Connector> session(engine);
    site.setResponseDelay(kDelayMs);

    const qint64 readMs = session.timed(&ConnectorHost::GetBids);
    if (readMs < 0)
        return result;
    for (const auto &entry : *session.keywords)
        entry.record->setNewBid(QStringLiteral("0.42"));
    const qint64 updateMs = session.timed(&ConnectorHost::UpdateBids);
    if (updateMs < 0)
        return result;
    result.wallMs = readMs + updateMs;
    result.requests = site.http().requestCount();
    result.ok =
        session.keywords->count() == kKeywords && site.bidOf(QStringLiteral("keyword 4999")) == QStringLiteral("0.42");
    return result;
}

// Reads the account, looks 1,000 keywords up on the feed, sends 1,000 changed bids.
Result runEspotting(fakeespotting::Server &site)
{
    Result result;
    if (!startSite(site))
        return result;
    site.pointSettingsHere();
    const auto listing = [](const char *pos, const char *title, const char *url, const char *cost) {
        return fakeespotting::FeedResult{QString::fromLatin1(pos), QString::fromLatin1(title), QString::fromLatin1(url),
                                         QString::fromLatin1(cost)};
    };
    const QByteArray feed = fakeespotting::feed(
        {listing("1", "First", "http://a.example/", "0.90"), listing("2", "Own", "http://www.own.example/", "0.70"),
         listing("3", "Third", "http://c.example/", "0.50"), listing("4", "Fourth", "http://d.example/", "0.40"),
         listing("5", "Fifth", "http://e.example/", "0.30")});
    QStringList lookedUp;
    for (int i = 1; i <= kLookedUp; ++i) {
        const QString keyword = QStringLiteral("keyword %1").arg(i * (kKeywords / kLookedUp));
        lookedUp.append(keyword);
        site.setFeed(keyword, feed);
    }

    Session<frmConnectEspotting> session(engines::Espotting);
    site.setResponseDelay(kDelayMs);

    const qint64 readMs = session.timed(&ConnectorHost::GetBids);
    if (readMs < 0)
        return result;

    QElapsedTimer lookup;
    lookup.start();
    session.host.Lookup(lookedUp);
    const qint64 lookupMs = lookup.elapsed();

    // Every fifth keyword gets a new bid.
    int changed = 0;
    int index = 0;
    for (const auto &entry : *session.keywords) {
        if (++index % (kKeywords / kChanged) == 0) {
            entry.record->setNewBid(QStringLiteral("0.42"));
            ++changed;
        }
    }
    const qint64 updateMs = session.timed(&ConnectorHost::UpdateBids);
    if (updateMs < 0)
        return result;
    result.wallMs = readMs + lookupMs + updateMs;
    result.requests = site.http().requestCount();
    const KeywordPtr last = session.keywords->item(lookedUp.last());
    result.ok = session.keywords->count() == kKeywords && changed == kChanged && site.changes().size() == kChanged &&
                site.bidOf(QStringLiteral("keyword 5000")) == QStringLiteral("0.42") && last &&
                last->CurPos() == QStringLiteral("2");
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    double worst = 0;
    const auto report = [&](const char *name, const Result &r) {
        if (!r.ok) {
            std::fprintf(stderr, "%s: the read or the update failed\n", name);
            return false;
        }
        const qint64 ideal = qint64(r.requests) * kDelayMs;
        const double quotient = double(r.wallMs) / double(ideal);
        worst = qMax(worst, quotient);
        std::printf("%-9s requests: %4d  wall: %6lld ms  requests x %d ms: %6lld ms  quotient: %.3f\n", name,
                    r.requests, static_cast<long long>(r.wallMs), kDelayMs, static_cast<long long>(ideal), quotient);
        return true;
    };
    const QString size = QString::number(kPageSize);

    fakekanoodle::Server kanoodle;
    kanoodle.setDefaultPageSize(10);
    if (!report("Kanoodle", run<frmConnectKanoodle>(engines::Kanoodle, kanoodle, [&](EngineDataFile &file) {
                    file.set(engines::Kanoodle, QStringLiteral("DefaultKeywordSize"), QStringLiteral("10"));
                    file.set(engines::Kanoodle, QStringLiteral("MaxKeywordSize"), size);
                })))
        return 1;

    fakesprinks::Server sprinks;
    sprinks.setPageSize(kPageSize);
    if (!report("Sprinks", run<frmConnectSprinks>(engines::Sprinks, sprinks, [](EngineDataFile &) {})))
        return 1;

    fakexuppa::Server xuppa;
    if (!report("Xuppa", run<frmConnectXuppa>(engines::Xuppa, xuppa, [&](EngineDataFile &file) {
                    file.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), size);
                    file.set(engines::Xuppa, QStringLiteral("DefaultKeywordSize"), size);
                    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
                    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting,
                                     REG_SZ, xuppa.baseUrl());
                })))
        return 1;

    fakeespotting::Server espotting;
    if (!report("Espotting", runEspotting(espotting)))
        return 1;

    std::printf("ratio: %.3f\n", worst);
    return 0;
}
