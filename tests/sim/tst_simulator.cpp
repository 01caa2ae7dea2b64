// corvane-sim tells one truth: after a bid is posted to a simulated advertiser site, its account
// pages show the position and the top bids that its search results show for that bid. Read as the
// program reads them, through its own connectors and look-up.
#include "DemoAccounts.h"
#include "SimulatorProcess.h"

#include "ConnectorHost.h"
#include "FakeUi.h"
#include "LookupHost.h"
#include "TestEnvironment.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "platform/IniFile.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kStartTimeoutMs = 60000;
constexpr int kActionTimeoutMs = 60000;

// A keyword's market values as the program holds them: the position and the bids of positions 1
// to 5, as amounts in cents (the account pages write "0.95", the result pages "$0.95").
struct Standing
{
    QString position;
    QList<int> topBids;
};

Standing standingOf(const clsKeyword &k, int bidsShown)
{
    Standing out{k.CurPos(), {}};
    const QStringList bids = {k.FirstBid(), k.SecondBid(), k.ThirdBid(), k.FourthBid(), k.FifthBid()};
    for (int b = 0; b < bidsShown; ++b)
        out.topBids.append(demo::cents(bids.at(b)));
    return out;
}

QString shown(const Standing &s)
{
    QStringList bids;
    for (int cents : s.topBids)
        bids << demo::centsText(cents);
    return QStringLiteral("position ") + s.position + QStringLiteral(", bids ") + bids.join(QStringLiteral(" "));
}

// The connector of one engine signed in to the demo account, as a bid window holds it: it reads
// the account into `keywords` and posts their new bids.
class SiteSession
{
public:
    SiteSession(const QString &engine, const KeywordCollectionPtr &keywords)
    {
        auto account = QSharedPointer<clsAccount>::create();
        account->setEngine(engine);
        account->setAccountName(QStringLiteral("demo"));
        account->setUserName(demo::userName(engine));
        account->setPassword(demo::Password);
        m_connector = createEngineConnector(engine, &m_owner);
        if (!m_connector)
            return;
        m_connector->setStartInterval(5);
        m_connector->setRequestTimeOut(kActionTimeoutMs);
        m_connector->setAccount(account);
        m_host = std::make_unique<ConnectorHost>(m_connector, keywords);
        m_host->setAccountDefaults(demo::OwnUrl, QStringLiteral("2"), QStringLiteral("0.05"));
    }

    // Runs "GetBids" or "Update" to its end; true when it succeeded.
    bool act(const QString &action)
    {
        if (!m_host)
            return false;
        const auto before = m_host->completions.size();
        if (action == QLatin1String("Update"))
            m_host->UpdateBids();
        else
            m_host->GetBids();
        return m_host->waitForCompletions(int(before) + 1, kActionTimeoutMs) && m_host->completions.last().code == 0;
    }

private:
    QObject m_owner;
    EngineConnector *m_connector = nullptr;
    std::unique_ptr<ConnectorHost> m_host;
};

} // namespace

class tst_simulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void accountPagesFollowTheBidPosted_data();
    void accountPagesFollowTheBidPosted();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<SimulatorProcess> m_sim;
    clsEngine m_engines;
};

void tst_simulator::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    m_ui = std::make_unique<FakeUi>();
    m_sim = std::make_unique<SimulatorProcess>();
    QVERIFY2(m_sim->start(QStringLiteral(CORVANE_SIM_BINARY), kStartTimeoutMs),
             m_sim->process.readAllStandardError().constData());

    // The engine data file the simulator hands out, and the hosts it names for the settings store.
    const QByteArray engineData =
        downloadBytes(m_sim->value(QStringLiteral("serving"), QStringLiteral("enginedata")), kStartTimeoutMs);
    QVERIFY(engineData.contains("[Engines]"));
    QVERIFY(writeFileBytes(m_env->paths().engineDataPath(), engineData));
    ini::clearCache();
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    for (const QString &line : std::as_const(m_sim->lines)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QLatin1String("setting") &&
            words.at(1).startsWith(QStringLiteral("Setting\\")))
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, words.at(1).section(QLatin1Char('\\'), 1), REG_SZ,
                             words.at(2));
    }
    bool loaded = false;
    m_engines.loadEngineData(loaded);
    QVERIFY(loaded);
}

void tst_simulator::cleanupTestCase()
{
    m_sim.reset();
    m_ui.reset();
    m_env.reset();
}

void tst_simulator::accountPagesFollowTheBidPosted_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("bidsShown");  // how many of the bids of positions 1 to 5 the account page shows
    QTest::addColumn<bool>("readsBack"); // the update reads the account pages back after posting
    QTest::addRow("FindWhat") << engines::FindWhat << 5 << true;
    QTest::addRow("Kanoodle") << engines::Kanoodle << 5 << true;
    QTest::addRow("Sprinks") << engines::Sprinks << 1 << true;
    QTest::addRow("Xuppa(Bay9)") << engines::Xuppa << 1 << false;
}

void tst_simulator::accountPagesFollowTheBidPosted()
{
    QFETCH(QString, engine);
    QFETCH(int, bidsShown);
    QFETCH(bool, readsBack);

    // The demo's competitors of "cheap flights" bid 0.95, 0.60, 0.28 and 0.20, those of "hotel
    // deals" 1.00, 0.65, 0.32 and 0.24; the advertiser starts at 0.40 and 0.45, third on both.
    struct Posted
    {
        QString keyword;
        QString bid;
        Standing standing;
    };
    const QList<Posted> posted = {
        {QStringLiteral("cheap flights"), QStringLiteral("0.61"), {QStringLiteral("2"), {95, 61, 60, 28, 20}}},
        {QStringLiteral("hotel deals"), QStringLiteral("0.30"), {QStringLiteral("4"), {100, 65, 32, 30, 24}}},
    };

    QStringList wrong;
    const auto check = [&](const QString &where, const Posted &p, const KeywordPtr &k) {
        if (!k) {
            wrong << p.keyword + QStringLiteral(" is missing ") + where;
            return;
        }
        const Standing expected{p.standing.position, p.standing.topBids.mid(0, bidsShown)};
        const Standing got = standingOf(*k, bidsShown);
        if (got.position != expected.position || got.topBids != expected.topBids)
            wrong << p.keyword + QLatin1Char(' ') + where + QStringLiteral(": ") + shown(got) +
                         QStringLiteral("; expected ") + shown(expected);
    };

    const KeywordCollectionPtr sent = KeywordCollectionPtr::create();
    {
        SiteSession session(engine, sent);
        QVERIFY(session.act(QStringLiteral("GetBids")));
        for (const Posted &p : posted) {
            const KeywordPtr k = sent->item(p.keyword);
            QVERIFY2(k, qPrintable(p.keyword));
            QCOMPARE(k->CurPos(), QStringLiteral("3"));
            k->setNewBid(p.bid);
        }
        QVERIFY(session.act(QStringLiteral("Update")));
    }
    if (readsBack) {
        for (const Posted &p : posted)
            check(QStringLiteral("as the update read it back"), p, sent->item(p.keyword));
    }

    // The account pages read afresh, then the search results of the same keywords.
    const KeywordCollectionPtr read = KeywordCollectionPtr::create();
    QVERIFY(SiteSession(engine, read).act(QStringLiteral("GetBids")));
    auto looked = QSharedPointer<clsKeywords>::create();
    looked->setEngine(engine);
    looked->setAccountName(QStringLiteral("demo"));
    for (const Posted &p : posted) {
        QCOMPARE(demo::cents(read->item(p.keyword) ? read->item(p.keyword)->CurBid() : QString()), demo::cents(p.bid));
        auto record = KeywordPtr::create();
        record->setKeyword(p.keyword);
        record->setURL(demo::OwnUrl);
        QVERIFY(looked->AddKeyword(record));
    }
    LookupHost lookup(looked, &m_engines);
    QSignalSpy idle(&lookup, &LookupHost::idle);
    QVERIFY(lookup.CreateRanking({posted.at(0).keyword, posted.at(1).keyword}));
    QVERIFY(idle.wait(kActionTimeoutMs));
    for (const Posted &p : posted) {
        check(QStringLiteral("on the account page"), p, read->item(p.keyword));
        check(QStringLiteral("in the search results"), p, looked->Keywords()->item(p.keyword));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_simulator)
#include "tst_simulator.moc"
