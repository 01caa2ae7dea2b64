// Every engine's connector, as the factory gives it for an account, against its simulated engine:
// the five sites at once behind one engine data file and the settings pointed at them.
#include "ConnectorHost.h"
#include "EngineDataFile.h"
#include "FakeEspotting.h"
#include "FakeFindWhat.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "net/FormEncoding.h"
#include "platform/IniFile.h"

#include <QTest>

#include <functional>

namespace {

const QString kUserName = QStringLiteral("smoke advertiser");
// Keywords with "&", "#" and blanks, which reach a site whole only if each request encodes them;
// kBidsRead and kNewBids pair with them by index, so all three lists must keep the same length.
const QStringList kKeywords{"cheap flights", "b&b hotels", "last minute #1"};
const QStringList kBidsRead{"0.25", "0.30", "0.35"};
// The bids set after the first read; each differs from its read bid, so a post that never reached
// the site shows as a mismatch instead of passing by chance.
const QStringList kNewBids{"0.41", "0.52", "0.63"};
// The sign one engine puts before every bid it reads; drive gets it as sign, and the other engines
// get an empty one.
const QString smokePound = QStringLiteral("\u00a3");

// Each engine's own password, with the characters that an unencoded request would break on.
QString passwordOf(const QString &engine)
{
    // For an engine name E the result is "Pw&+ E#": "&", "+", the blank and "#" each change under
    // form or query encoding, and the name makes every engine's password distinct.
    return QStringLiteral("Pw&+ %1#").arg(engine);
}

// One site record per keyword: its text, its read bid, position "2", a list holding only "0.90"
// and an empty last field; e.g. index 1 gives "b&b hotels" at "0.30".
QList<fakesite::Keyword> siteKeywords()
{
    QList<fakesite::Keyword> out;
    for (int i = 0; i < kKeywords.size(); ++i)
        out.append({kKeywords.at(i), kBidsRead.at(i), QStringLiteral("2"), {QStringLiteral("0.90")}, {}});
    return out;
}

} // namespace

class tst_connectors_smoke : public QObject
{
    Q_OBJECT

private slots:
    void everyEngineReadsUpdatesAndReadsBack();

private:
    // Reads, changes every bid, updates and reads back through the factory's connector. Returns
    // the keyword records after the read-back.
    KeywordCollectionPtr drive(const QString &engine, const QString &sign,
                               const std::function<QString(const QString &)> &bidOnSite);

    // Shared by every connector the test makes; the slot sets it to a fixed time before the
    // look-up so Status can be compared exactly.
    MockClock m_clock;
};

// A failed check calls QTest::qFail, which marks the test failed but cannot leave the calling
// slot, so drive returns early with whatever records it has and the slot tests
// QTest::currentTestFailed after each call.
KeywordCollectionPtr tst_connectors_smoke::drive(const QString &engine, const QString &sign,
                                                 const std::function<QString(const QString &)> &bidOnSite)
{
    const QString where = QStringLiteral(" (") + engine + QLatin1Char(')');
    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(engine);
    account->setAccountName(QStringLiteral("Smoke"));
    account->setUserName(kUserName);
    account->setPassword(passwordOf(engine));
    auto keywords = KeywordCollectionPtr::create();

    QObject owner;
    EngineConnector *connector = createEngineConnector(engine, &owner);
    // The factory gave nothing for this engine name: fail and hand back the empty collection.
    if (!connector) {
        QTest::qFail(qPrintable("no connector" + where), __FILE__, __LINE__);
        return keywords;
    }
    connector->setStartInterval(5);
    connector->setRequestTimeOut(10000);
    connector->setClock(&m_clock);
    connector->setAccount(account);
    ConnectorHost host(connector, keywords);
    // The limits a bid window gives the keywords it reads; no bid goes out unchecked against one.
    host.setAccountDefaults(QStringLiteral("www.own.example"), QStringLiteral("5"), QStringLiteral("0.05"));

    // Completions build up over the three phases, so the count waited for is the running total (1,
    // 2, then 3) and only the latest is checked for the expected event and code 0. Returns an
    // empty text on success, otherwise e.g. "GetBidsCompleted 200102 <text> (<engine>)".
    const auto ended = [&](int count, const QString &event) -> QString {
        if (!host.waitForCompletions(count))
            return QStringLiteral("no completion") + where;
        const ConnectorHost::Completion &c = host.completions.last();
        if (c.event != event || c.code != 0)
            return c.event + QLatin1Char(' ') + QString::number(c.code) + QLatin1Char(' ') + c.text + where;
        return QString();
    };
    // Returns ok so the caller can stop at the first failure; qFail alone would let drive run on.
    const auto check = [&](bool ok, const QString &what) {
        if (!ok)
            QTest::qFail(qPrintable(what + where), __FILE__, __LINE__);
        return ok;
    };

    host.GetBids();
    if (const QString outcome = ended(1, "GetBidsCompleted"); !check(outcome.isEmpty(), outcome))
        return keywords;
    if (!check(keywords->count() == kKeywords.size(), "keywords read: " + QString::number(keywords->count())))
        return keywords;
    // Each read bid must be the sign followed by the site's bid, e.g. "0.25" with an empty sign;
    // the new bid is then set without a sign.
    for (int i = 0; i < kKeywords.size(); ++i) {
        const KeywordPtr k = keywords->item(kKeywords.at(i));
        if (!check(k && k->CurBid() == sign + kBidsRead.at(i), "bid read of " + kKeywords.at(i)))
            return keywords;
        k->setNewBid(kNewBids.at(i));
    }

    host.UpdateBids();
    if (const QString outcome = ended(2, "UpdateBidsCompleted"); !check(outcome.isEmpty(), outcome))
        return keywords;
    for (int i = 0; i < kKeywords.size(); ++i) {
        // What the site stores after the update must equal the new bid exactly, e.g. "0.41" for
        // "cheap flights".
        if (!check(bidOnSite(kKeywords.at(i)) == kNewBids.at(i), "bid posted of " + kKeywords.at(i)))
            return keywords;
    }

    host.GetBids();
    if (const QString outcome = ended(3, "GetBidsCompleted"); !check(outcome.isEmpty(), outcome))
        return keywords;
    for (int i = 0; i < kKeywords.size(); ++i) {
        const KeywordPtr k = keywords->item(kKeywords.at(i));
        if (!check(k && k->CurBid() == sign + kNewBids.at(i), "bid read back of " + kKeywords.at(i)))
            return keywords;
    }
    return keywords;
}

void tst_connectors_smoke::everyEngineReadsUpdatesAndReadsBack()
{
    TestEnvironment env;

    fakefindwhat::Server findWhat;
    // This server takes whole sites instead of bare keywords; each of its keywords gets a list of
    // five bids in place of the single "0.90".
    fakefindwhat::Site site{QStringLiteral("11"), QStringLiteral("www.own.example"), {}, true};
    for (const auto &k : siteKeywords())
        site.keywords.append({k.keyword, k.bid, k.position, {"0.90", "0.75", "0.60", "0.45", "0.30"}, {}});
    findWhat.setSites({site});
    fakekanoodle::Server kanoodle;
    fakesprinks::Server sprinks;
    fakexuppa::Server xuppa;
    fakeespotting::Server espotting;
    for (fakesite::AdvertiserSite *s : std::initializer_list<fakesite::AdvertiserSite *>{&kanoodle, &sprinks, &xuppa})
        s->setKeywords(siteKeywords());
    espotting.setKeywords(siteKeywords());
    // Each server expects the same password drive later gives that engine's account, so every
    // sign-in succeeds.
    findWhat.setCredentials(kUserName, passwordOf(engines::FindWhat));
    kanoodle.setCredentials(kUserName, passwordOf(engines::Kanoodle));
    sprinks.setCredentials(kUserName, passwordOf(engines::Sprinks));
    xuppa.setCredentials(kUserName, passwordOf(engines::Xuppa));
    espotting.setCredentials(kUserName, passwordOf(engines::Espotting));
    QVERIFY(findWhat.start());
    QVERIFY(kanoodle.start());
    QVERIFY(sprinks.start());
    QVERIFY(xuppa.start());
    QVERIFY(espotting.start());

    // One data file gathers every server's entries and is written once; the ini cache is cleared
    // after that write and before any connector runs.
    EngineDataFile file;
    findWhat.writeInto(file);
    kanoodle.writeInto(file);
    sprinks.writeInto(file);
    xuppa.writeInto(file);
    espotting.writeInto(file);
    QVERIFY(file.write());
    ini::clearCache();
    // The registry setting is created first, then one connector's advertiser host value is set to
    // its server's base URL.
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                     xuppa.baseUrl());
    espotting.pointSettingsHere();

    // Engines run one after another; each QVERIFY stops the slot at the first engine whose drive
    // reported a failure.
    drive(engines::FindWhat, QString(), [&](const QString &k) { return findWhat.bidOf(k); });
    QVERIFY(!QTest::currentTestFailed());
    drive(engines::Kanoodle, QString(), [&](const QString &k) { return kanoodle.bidOf(k); });
    QVERIFY(!QTest::currentTestFailed());
    drive(engines::Sprinks, QString(), [&](const QString &k) { return sprinks.bidOf(k); });
    QVERIFY(!QTest::currentTestFailed());
    drive(engines::Xuppa, QString(), [&](const QString &k) { return xuppa.bidOf(k); });
    QVERIFY(!QTest::currentTestFailed());
    // The last engine's collection is kept: the look-up below runs on its read-back records.
    const KeywordCollectionPtr espottingKeywords =
        drive(engines::Espotting, smokePound, [&](const QString &k) { return espotting.bidOf(k); });
    QVERIFY(!QTest::currentTestFailed());

    // Then the Espotting look-up of the keywords just read back.
    m_clock.set(QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)));
    // Only the second keyword gets a feed: the own listing sits second at 0.52, the bid posted for
    // it earlier, with 0.20 in the row below, which give CurPos "2", CurBid and NextBid; Status
    // must read the time of day just set.
    espotting.setFeed(kKeywords.at(1), fakeespotting::feed({{"1", "Rival", "http://rival.example/", "0.70"},
                                                            {"2", "Own", "http://www.own.example/", "0.52"},
                                                            {"3", "Other", "http://other.example/", "0.20"}}));
    // A fresh account and connector for the look-up, sharing the clock and the read-back
    // collection.
    auto account = QSharedPointer<clsAccount>::create();
    account->setEngine(engines::Espotting);
    account->setUserName(kUserName);
    account->setPassword(passwordOf(engines::Espotting));
    QObject owner;
    EngineConnector *connector = createEngineConnector(engines::Espotting, &owner);
    QVERIFY(connector);
    connector->setClock(&m_clock);
    connector->setAccount(account);
    ConnectorHost host(connector, espottingKeywords);
    host.Lookup(kKeywords);
    QCOMPARE(espotting.feedKeywords(), kKeywords);
    const KeywordPtr hotels = espottingKeywords->item(kKeywords.at(1));
    QCOMPARE(hotels->CurPos(), QStringLiteral("2"));
    QCOMPARE(hotels->CurBid(), smokePound + "0.52");
    QCOMPARE(hotels->NextBid(), smokePound + "0.20");
    QCOMPARE(hotels->Status(), QStringLiteral("10:20:30"));
    // The first keyword has no feed set, yet it still takes the look-up time as its Status.
    QCOMPARE(espottingKeywords->item(kKeywords.at(0))->Status(), QStringLiteral("10:20:30"));

    // No log line holds a password, as typed or as a request carries it.
    const QString log = env.errorLog();
    for (const QString &engine :
         {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting}) {
        const QString password = passwordOf(engine);
        QVERIFY2(!log.contains(password), qPrintable(engine));
        QVERIFY2(!log.contains(formencoding::formEncode(password)), qPrintable(engine));
        QVERIFY2(!log.contains(formencoding::queryEncode(password)), qPrintable(engine));
    }
}

QTEST_GUILESS_MAIN(tst_connectors_smoke)
#include "tst_connectors_smoke.moc"
