// The simulator's bid lines as a user reads them while trying the demo: one line for every bid
// whose amount changed, none for a row an update posts back as the site holds it. The real bid
// window, run controller and connectors on every engine against corvane-sim: an Auto Bid that
// changes every bid, then one changed bid at a time, by Auto Bid and by the Manual Bids menu's
// Update Bids, also once the sign-in is too old to reuse and the update reads the account first.
#include "DemoAccounts.h"
#include "SimulatorProcess.h"

#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/RunController.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "platform/IniFile.h"

#include <QTest>

#include <memory>

namespace {

constexpr int kStartTimeoutMs = 60000;
// An Auto Bid looks up two dozen keywords; the machines are shared and a sanitizer build is slow.
constexpr int kRunTimeoutMs = 180000;
// Longer than any engine reuses its sign-in.
constexpr qint64 kPauseSecs = 2 * 60 * 60;

// The bid that takes position 2: a cent above the competitor there.
QString secondPlaceBid(int i)
{
    return demo::centsText(demo::competitors(i).at(1).cents + 1);
}

// The optimiser's bid at the demo's start: a cent above the listing below, keeping position 3.
QString thirdPlaceBid(int i)
{
    return demo::centsText(demo::competitors(i).at(2).cents + 1);
}

// The program's files and settings pointed at the simulator: its engine data file and the hosts it
// names for the settings store.
bool pointAt(const SimulatorProcess &sim, const TestEnvironment &env)
{
    const QByteArray engineData =
        downloadBytes(sim.value(QStringLiteral("serving"), QStringLiteral("enginedata")), kStartTimeoutMs);
    if (!engineData.contains("[Engines]") || !writeFileBytes(env.paths().engineDataPath(), engineData))
        return false;
    ini::clearCache();
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    for (const QString &line : sim.lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QLatin1String("setting") &&
            words.at(1).startsWith(QStringLiteral("Setting\\")))
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, words.at(1).section(QLatin1Char('\\'), 1), REG_SZ,
                             words.at(2));
    }
    return true;
}

// The interactive bid window of a new demo account of the engine, with the real connector.
class Window
{
public:
    Window(const QString &engine, FakeUi &ui, MockClock &clock)
    {
        auto table = std::make_shared<clsEngine>();
        bool loaded = false;
        table->loadEngineData(loaded);
        m_ok = loaded;
        auto account = QSharedPointer<clsAccount>::create();
        account->setEngine(engine);
        account->setAccountName(QStringLiteral("demo"));
        account->setUserName(demo::userName(engine));
        account->setPassword(demo::Password);
        account->setURL(demo::OwnUrl);
        account->setMaxBid(2);
        account->setMinBid(0.05f);
        const QString node = QStringLiteral("Child") + engine + account->AccountName();
        ui.mainWindow.nodes.insert(node, QStringLiteral("Engine") + engine);
        ui.mainWindow.nodeTexts.insert(node, account->AccountName());
        ui.mainWindow.selectedKey = node;

        m_session.setSchedle(false);
        m_session.setClock(&clock);
        m_session.setEngineObject(table);
        m_session.setConnectorFactory([&clock](const QString &name, QObject *parent) {
            EngineConnector *c = createEngineConnector(name, parent);
            if (c) {
                c->setStartInterval(0);
                c->setClock(&clock);
            }
            return c;
        });
        m_session.setAccount(account);
        m_session.Form_Load();
    }

    bool ok() const { return m_ok; }

    // The Run menu's Auto Bid, to its end.
    bool autoBid()
    {
        m_session.mnuRunItemsClick(1);
        return waitIdle();
    }
    // The Manual Bids menu's Update Bids, to its end.
    bool updateBids()
    {
        m_session.mnuRunMenuBidsItemsClick(4);
        return waitIdle();
    }
    // Selects the keyword's row and types the target position into it, as a user does; true when
    // the optimiser's new bid is then `expected`.
    bool setTarget(const QString &keyword, const QString &target, const QString &expected)
    {
        KeywordGridModel &grid = m_session.grid();
        for (int row = 0; row < grid.keywordRowCount(); ++row) {
            if (grid.keywordText(row) == keyword) {
                grid.selectRows({row});
                const KeywordPtr k = m_session.keywords()->item(keyword);
                return grid.setData(grid.index(row, int(BidGridColumn::Target)), target) && k &&
                       demo::cents(k->NewBid()) == demo::cents(expected);
            }
        }
        return false;
    }

private:
    bool waitIdle()
    {
        return QTest::qWaitFor(
            [&] { return m_session.run().connectState() == ConnectState::Idle && m_session.pendingCount() == 0; },
            kRunTimeoutMs);
    }

    bool m_ok = false;
    BidSession m_session;
};

} // namespace

class tst_bidlines : public QObject
{
    Q_OBJECT

private slots:
    void oneChangedBidIsOneLine_data();
    void oneChangedBidIsOneLine();
};

void tst_bidlines::oneChangedBidIsOneLine_data()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine :
         {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting})
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

void tst_bidlines::oneChangedBidIsOneLine()
{
    QFETCH(QString, engine);
    TestEnvironment env;
    FakeUi ui;
    MockClock clock;
    // Sites of their own, at the demo's starting bids.
    SimulatorProcess sim;
    QVERIFY2(sim.start(QStringLiteral(CORVANE_SIM_BINARY), kStartTimeoutMs),
             sim.process.readAllStandardError().constData());
    QVERIFY(pointAt(sim, env));
    Window window(engine, ui, clock);
    QVERIFY(window.ok());
    const QStringList keywords = demo::keywords();

    // Every keyword moves from its starting bid to the optimiser's.
    QVERIFY(window.autoBid());
    // Then one bid at a time: by Auto Bid, by Update Bids, by Update Bids after a long pause, and
    // by Auto Bid on the last row the update posts, whose line comes after every other one.
    struct Step
    {
        QString keyword;
        bool autoBid;
        bool pauseFirst;
    };
    const QList<Step> steps = {{keywords.at(0), true, false},
                               {keywords.at(1), false, false},
                               {keywords.at(2), false, true},
                               {keywords.constLast(), true, false}};
    QList<std::pair<QString, QString>> expected;
    for (const Step &step : steps) {
        const QString bid = secondPlaceBid(int(keywords.indexOf(step.keyword)));
        if (step.pauseFirst)
            clock.advanceSecs(kPauseSecs);
        QVERIFY2(window.setTarget(step.keyword, QStringLiteral("2"), bid), qPrintable(step.keyword));
        QVERIFY2(step.autoBid ? window.autoBid() : window.updateBids(), qPrintable(step.keyword));
        expected.append({step.keyword, bid});
    }
    const std::pair<QString, QString> last = expected.constLast();
    (void)QTest::qWaitFor([&] { return sim.bids(engine).contains(last); }, kRunTimeoutMs);

    const QList<std::pair<QString, QString>> lines = sim.bids(engine);
    QStringList shown;
    for (const auto &[keyword, amount] : lines)
        shown << keyword + QLatin1Char(' ') + amount;
    const QString all = QStringLiteral("\n") + shown.join(QLatin1Char('\n'));
    QVERIFY2(lines.size() == keywords.size() + expected.size(), qPrintable(all));
    for (int i = 0; i < int(keywords.size()); ++i) {
        const std::pair<QString, QString> line{keywords.at(i), thirdPlaceBid(i)};
        QVERIFY2(lines.mid(0, keywords.size()).count(line) == 1, qPrintable(line.first + all));
    }
    QCOMPARE(lines.mid(keywords.size()), expected);
}

QTEST_GUILESS_MAIN(tst_bidlines)
#include "tst_bidlines.moc"
