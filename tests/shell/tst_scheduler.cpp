#include "FakeBidWindow.h"
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/clsAccount.h"
#include "net/BlockingDepth.h"
#include "platform/RuntimeError.h"
#include "shell/Scheduler.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

const bool kSchedulerZonePinned = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second));
}

// A scheduler over account files in a temporary program folder, with a fake main window, fake
// bid windows and a standing clock.
struct Pass
{
    Pass()
    {
        Clock::setCurrent(&clock);
        scheduler.nextTimer().setInterval(1);
        scheduler.retryTimer().setInterval(1);
        Scheduler::Inputs inputs;
        inputs.accounts = [this] { return nodes; };
        inputs.bidWindows = &factory;
        inputs.window = &ui.mainWindow;
        inputs.clock = &clock;
        inputs.interactiveWindow = [this] { return interactive.data(); };
        scheduler.setInputs(inputs);
        ui.mainWindow.setPanelText("AutoRun", "Scheduler On");
    }
    ~Pass() { Clock::setCurrent(nullptr); }

    clsAccount &add(const QString &engine, const QString &name, double hours, const QDateTime &lastRun)
    {
        accounts.append(std::make_shared<clsAccount>());
        clsAccount &a = *accounts.last();
        a.setEngine(engine);
        a.setAccountName(name);
        a.setUserName("user");
        a.setPassword("secret");
        a.setMaxBid(1.0f);
        a.setMinBid(0.1f);
        a.setSchedulerEnable(true);
        a.setHours(float(hours));
        a.setLastLookup(lastRun);
        nodes.append({engine, name});
        return a;
    }
    // Writes the account files of every account added.
    bool save()
    {
        for (const auto &a : accounts) {
            if (!a->SaveSettings())
                return false;
        }
        return true;
    }
    static QDateTime lastRunOf(const QString &engine, const QString &name)
    {
        clsAccount a;
        a.setEngine(engine);
        a.setAccountName(name);
        a.GetSettings();
        return a.LastLookup();
    }
    QStringList log() const { return env.errorLog().split("\r\n", Qt::SkipEmptyParts); }
    QStringList started() const
    {
        QStringList names;
        for (const auto &w : factory.hidden) {
            if (w && w->account)
                names << w->account->AccountName();
            else if (!w)
                names << "(released)";
        }
        return names;
    }
    FakeBidWindow *current() const { return static_cast<FakeBidWindow *>(scheduler.hiddenWindow()); }
    // The interactive window, showing "<engine>/<account>" ("" none) and as busy as told.
    FakeBidWindow &showInteractive(const QString &shown, BidWindow::Activity busy = BidWindow::Activity::AtRest)
    {
        shownWindow = std::make_unique<FakeBidWindow>(true);
        interactive = shownWindow.get();
        shownWindow->busy = busy;
        if (!shown.isEmpty()) {
            shownWindow->account = QSharedPointer<clsAccount>::create();
            shownWindow->account->setEngine(shown.section('/', 0, 0));
            shownWindow->account->setAccountName(shown.section('/', 1));
        }
        return *shownWindow;
    }
    // Lets the running window complete and waits for the follow-up to take up what comes next.
    bool completeCurrent()
    {
        QPointer<FakeBidWindow> running = current();
        if (!running)
            return false;
        running->complete();
        return QTest::qWaitFor([&] { return running.isNull(); }, 2000);
    }

    TestEnvironment env;
    FakeUi ui;
    MockClock clock{at(12, 0)};
    FakeBidWindowFactory factory;
    QPointer<FakeBidWindow> interactive;
    std::unique_ptr<FakeBidWindow> shownWindow;
    QList<AccountNodeRef> nodes;
    QList<std::shared_ptr<clsAccount>> accounts;
    Scheduler scheduler;
};

} // namespace

// The scheduler's passes over the due accounts, run one after another in hidden bid windows.
class tst_scheduler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(kSchedulerZonePinned); }

    void accountsRunOneAfterAnother()
    {
        Pass p;
        p.add("FindWhat", "Shop", 2, at(10, 0));
        p.add("Kanoodle", "Books", 1, at(9, 0));
        p.add("FindWhat", "Later", 2, at(11, 0)); // not due yet
        QVERIFY(p.save());

        p.scheduler.tmrScheduler_Timer();

        // Both due accounts are stamped when collected; only the first runs.
        QCOMPARE(p.scheduler.queue().size(), 2);
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shop"), at(12, 0));
        QCOMPARE(Pass::lastRunOf("Kanoodle", "Books"), at(12, 0));
        QCOMPARE(Pass::lastRunOf("FindWhat", "Later"), at(11, 0));
        QVERIFY(p.scheduler.isBusy());
        QCOMPARE(p.started(), QStringList{"Shop"});
        QCOMPARE(p.current()->calls, (QStringList{"setEngineObject", "setAccount(FindWhat/Shop)", "setSchedle(true)",
                                                  "setSchedulerTimerEnabled(true)"}));
        QVERIFY(p.current()->unattended);
        QVERIFY(!p.current()->calls.contains("Show"));
        QVERIFY(p.log().contains("Scheduler start: Engine: FindWhat - Account: Shop at: 2026-12-14 12:00:00"));

        // Ticks during the pass collect nothing.
        p.clock.set(at(12, 1));
        p.scheduler.tmrScheduler_Timer();
        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.log().count("Scheduler is running now."), 2);
        QCOMPARE(p.started(), QStringList{"Shop"});

        p.clock.set(at(12, 5));
        QVERIFY(p.completeCurrent());
        QCOMPARE(p.log().count("tmrNext_Timer start..."), 1);
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shop"), at(12, 5)); // stamped again after its run
        QCOMPARE(p.started(), (QStringList{"(released)", "Books"}));
        QVERIFY(p.log().contains("Scheduler start: Engine: Kanoodle - Account: Books at: 2026-12-14 12:05:00"));

        p.clock.set(at(12, 7));
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.log().count("tmrNext_Timer start..."), 2);
        QCOMPARE(Pass::lastRunOf("Kanoodle", "Books"), at(12, 7));
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), QStringLiteral("Next AutoBid: 01:08 PM"));

        // Each account once: the next tick finds nothing due.
        p.scheduler.tmrScheduler_Timer();
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.factory.hidden.size(), 2);
        QCOMPARE(p.log().count("Scheduler is running now."), 2);
    }

    void completedOnceOnly_data()
    {
        QTest::addColumn<int>("onStart");
        QTest::addRow("raised inside its start") << 1;
        QTest::addRow("raised twice inside its start") << 2;
        QTest::addRow("raised later, twice") << 0;
    }
    void completedOnceOnly()
    {
        QFETCH(int, onStart);
        Pass p;
        p.add("FindWhat", "A", 1, at(9, 0));
        p.add("FindWhat", "B", 1, at(9, 0));
        p.add("FindWhat", "C", 1, at(9, 0));
        QVERIFY(p.save());
        p.factory.prepare = [&](FakeBidWindow &w) { w.completionsOnStart = onStart; };

        p.scheduler.tmrScheduler_Timer();
        // Nothing is taken up inside the window's own start.
        QCOMPARE(p.factory.hidden.size(), 1);
        QVERIFY(!p.scheduler.nextTimer().isActive());
        if (onStart == 0) {
            for (int i = 0; i < 3; ++i) {
                QPointer<FakeBidWindow> w = p.current();
                w->complete();
                w->complete();
                QTRY_VERIFY(w.isNull());
            }
        }
        QTRY_VERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.factory.hidden.size(), 3);
        QCOMPARE(p.log().count("tmrNext_Timer start..."), 3);
    }

    void failuresStopNothingElse()
    {
        Pass p;
        p.add("FindWhat", "First", 1, at(9, 0));
        clsAccount &big = p.add("FindWhat", "Big", 1, at(9, 0));
        big.setJanuary(QString(6000, 'x')); // a file too large to be rewritten below
        p.add("FindWhat", "Damaged", 1, at(9, 0));
        p.add("FindWhat", "Second", 1, at(9, 0));
        QVERIFY(p.save());
        // An account file that cannot be read as one: a folder in its place.
        const QString damaged = p.env.paths().programFolder() + "Accounts/FindWhat/Damaged/Damaged.dat";
        QVERIFY(QFile::remove(damaged));
        QVERIFY(QDir().mkpath(damaged));
        int made = 0;
        p.factory.prepare = [&](FakeBidWindow &) {
            if (++made == 1)
                throw RuntimeError(7, "test", "Out of memory");
        };

        {
            const FileSizeLimit limit(4000);
            p.scheduler.tmrScheduler_Timer();
        }

        QCOMPARE(p.scheduler.queue().size(), 2);
        // The line names the system's reason.
        QVERIFY(p.log().contains("tmrScheduler_Timer: The last run time could not be written: " +
                                 QString::fromLocal8Bit(std::strerror(EFBIG)) + " Engine: FindWhat - Account: Big"));
        QCOMPARE(Pass::lastRunOf("FindWhat", "Big"), at(9, 0));
        // The failed start is logged and the pass goes on with the next account.
        QVERIFY(p.log().contains("frmMain_AutoBid error:  Out of memory"));
        QTRY_COMPARE(p.started(), (QStringList{"Second"}));
        QVERIFY(p.scheduler.isBusy());
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
    }

    void accountsNotReadyAreSkippedSilently()
    {
        Pass p;
        p.add("FindWhat", "NoPassword", 1, at(9, 0)).setPassword("");
        p.add("Espotting", "UpperBelowLower", 1, at(9, 0)).setMaxBid(0.05f);
        clsAccount &zero = p.add("Sprinks", "NoLimits", 1, at(9, 0));
        zero.setMaxBid(0);
        zero.setMinBid(0);
        p.add("LookSmart", "LookUpOnly", 1, at(9, 0)).setPassword("");
        QVERIFY(p.save());

        p.scheduler.tmrScheduler_Timer();

        QCOMPARE(p.started(), QStringList{"LookUpOnly"});
        for (const QString &name : QStringList{"NoPassword", "UpperBelowLower", "NoLimits"}) {
            const auto it = std::find_if(p.nodes.begin(), p.nodes.end(), [&](auto &n) { return n.account == name; });
            QCOMPARE(Pass::lastRunOf(it->engine, name), at(12, 0));
        }
        QStringList expected;
        for (const AccountNodeRef &n : p.nodes)
            expected << "Scheduler start: Engine: " + n.engine + " - Account: " + n.account +
                            " at: 2026-12-14 12:00:00";
        QCOMPARE(p.log(), expected);
    }

    // The run of the account the interactive window shows starts once that window is at rest,
    // its edits saved first; the window then reloads the files the run wrote. A busy window, edits
    // it cannot save, or a command of the main window holding the account make the account wait
    // for the next tick, with its collection stamp taken back.
    void interactiveWindow_data()
    {
        using Activity = BidWindow::Activity;
        QTest::addColumn<QString>("shown"); // engine/account of the interactive window, "" for none
        QTest::addColumn<bool>("online");
        QTest::addColumn<Activity>("busy");
        QTest::addColumn<QString>("saveFails"); // why its edits cannot be saved, "" when they can
        QTest::addColumn<bool>("held");         // a command holds the account's runs
        QTest::addColumn<QString>("waits");     // the reason logged, "" when the run starts at once
        QTest::addColumn<QStringList>("calls");
        const QStringList refreshed{"saveEdits", "setAccount(FindWhat/Shop)", "ResetForm(true)"};
        QTest::addRow("same account in other capitals, at rest")
            << "FINDWHAT/shop" << false << Activity::AtRest << "" << false << "" << refreshed;
        QTest::addRow("same account, online")
            << "FindWhat/Shop" << true << Activity::AtRest << "" << false << "its bid window is online" << refreshed;
        QTest::addRow("same account, a dialog open") << "FindWhat/Shop" << false << Activity::Dialog << "" << false
                                                     << "its bid window has a dialog open" << refreshed;
        QTest::addRow("same account, a cell being edited")
            << "FindWhat/Shop" << false << Activity::Editing << "" << false
            << "a cell of its bid window is being edited" << refreshed;
        QTest::addRow("same account, its edits cannot be saved")
            << "FindWhat/Shop" << false << Activity::AtRest << "Permission denied" << false
            << "the edits of its bid window cannot be saved: Permission denied" << refreshed;
        QTest::addRow("same account, held by a command")
            << "FindWhat/Shop" << false << Activity::AtRest << "" << true << "a command asks" << refreshed;
        QTest::addRow("held by a command, no window")
            << "" << false << Activity::AtRest << "" << true << "a command asks" << QStringList{};
        QTest::addRow("same name, another engine, online")
            << "FindWhat2/Shop" << true << Activity::AtRest << "" << false << "" << QStringList{};
        QTest::addRow("another account, a dialog open")
            << "FindWhat/Books" << false << Activity::Dialog << "" << false << "" << QStringList{};
        QTest::addRow("no account") << "" << false << Activity::AtRest << "" << false << "" << QStringList{};
    }
    void interactiveWindow()
    {
        QFETCH(QString, shown);
        QFETCH(bool, online);
        QFETCH(BidWindow::Activity, busy);
        QFETCH(QString, saveFails);
        QFETCH(bool, held);
        QFETCH(QString, waits);
        QFETCH(QStringList, calls);
        Pass p;
        p.add("FindWhat", "Shop", 1, at(9, 0));
        QVERIFY(p.save());
        FakeBidWindow &window = p.showInteractive(shown, busy);
        window.online = online;
        window.saveFailure = saveFails;
        std::optional<Scheduler::Hold> hold;
        if (held)
            hold.emplace(p.scheduler, "FINDWHAT", "shop", "a command asks");
        QStringList beforeRun;
        p.factory.prepare = [&](FakeBidWindow &) { beforeRun = window.calls; };

        p.scheduler.tmrScheduler_Timer();
        if (!waits.isEmpty()) {
            // Nothing of the window is touched but its save, tried once in the tick (not again at
            // the pass's end); the account stays due.
            QVERIFY(!p.current());
            QVERIFY(!p.scheduler.isBusy());
            const QStringList saves = saveFails.isEmpty() ? QStringList{} : QStringList{"saveEdits"};
            QCOMPARE(window.calls, saves);
            QCOMPARE(Pass::lastRunOf("FindWhat", "Shop"), at(9, 0));
            QCOMPARE(p.log().count("Scheduler waits: Engine: FindWhat - Account: Shop: " + waits +
                                   "; the run is put off while this lasts"),
                     1);
            QCOMPARE(p.log().filter("Scheduler waits: ").size(), 1);
            window.calls.clear();
            window.online = false;
            window.busy = BidWindow::Activity::AtRest;
            window.saveFailure.clear();
            hold.reset();
            p.clock.set(at(12, 1));
            p.scheduler.tmrScheduler_Timer();
        }
        QCOMPARE(p.started(), QStringList{"Shop"});
        p.clock.set(at(12, 3));
        QVERIFY(p.completeCurrent());

        QCOMPARE(window.calls, calls);
        // Pending edits are saved before the hidden run reads the files.
        QCOMPARE(beforeRun, calls.contains("saveEdits") ? QStringList{"saveEdits"} : QStringList{});
        // The window shows the record as stored, stamped after the run.
        if (!calls.isEmpty())
            QCOMPARE(window.account->LastLookup(), at(12, 3));
    }

    // An account whose run waits for the interactive window holds up no other account: the others
    // run, it is taken up again at the end of the pass, and it runs at the first chance at which
    // the window is at rest, at the pass's end or at a later tick. The log says once why it waits.
    void aWaitingAccountHoldsUpNoOther()
    {
        Pass p;
        p.add("FindWhat", "Shown", 1, at(9, 0));
        p.add("FindWhat", "Other", 1, at(9, 0));
        p.add("Kanoodle", "Third", 1, at(9, 0));
        QVERIFY(p.save());
        p.ui.mainWindow.selectedKey = "ChildFindWhatShown";
        p.ui.mainWindow.nodeTexts["ChildFindWhatShown"] = "Shown";
        FakeBidWindow &window = p.showInteractive("FindWhat/Shown", BidWindow::Activity::Dialog);
        const QString waitLine = "Scheduler waits: Engine: FindWhat - Account: Shown: its bid window has a dialog "
                                 "open; the run is put off while this lasts";

        // The window stays busy for the whole pass.
        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.started(), QStringList{"Other"});
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), QStringLiteral("AutoBid is in queue"));
        QVERIFY(p.completeCurrent());
        QCOMPARE(p.started(), (QStringList{"(released)", "Third"}));
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.factory.hidden.size(), 2);
        QVERIFY(window.calls.isEmpty());
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shown"), at(9, 0));
        QCOMPARE(Pass::lastRunOf("FindWhat", "Other"), at(12, 0));

        // Still busy at the next tick: collected again, logged no more.
        p.clock.set(at(12, 1));
        p.scheduler.tmrScheduler_Timer();
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.factory.hidden.size(), 2);
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shown"), at(9, 0));
        QCOMPARE(p.log().count(waitLine), 1);
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), QStringLiteral("AutoBid is in queue"));

        // At rest at the tick after: it runs, its edits saved first.
        window.busy = BidWindow::Activity::AtRest;
        p.clock.set(at(12, 2));
        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.current()->account->AccountName(), QStringLiteral("Shown"));
        QCOMPARE(window.calls, QStringList{"saveEdits"});
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), QStringLiteral("AutoBid is running ..."));
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shown"), at(12, 2));
        p.clock.set(at(12, 4));
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shown"), at(12, 4));

        // Due together again; the window comes to rest while another account runs: the waiting one
        // runs at the end of the same pass, and its new wait is logged anew.
        window.calls.clear();
        window.online = true;
        p.clock.set(at(13, 5));
        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.current()->account->AccountName(), QStringLiteral("Other"));
        window.online = false;
        QVERIFY(p.completeCurrent());
        QCOMPARE(p.current()->account->AccountName(), QStringLiteral("Third"));
        QVERIFY(p.completeCurrent());
        QCOMPARE(p.current()->account->AccountName(), QStringLiteral("Shown"));
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(p.factory.hidden.size(), 6);
        QCOMPARE(p.log().count(waitLine), 1);
        QCOMPARE(p.log().count("Scheduler waits: Engine: FindWhat - Account: Shown: its bid window is online; the "
                               "run is put off while this lasts"),
                 1);
        QCOMPARE(p.log().count("Scheduler start: Engine: FindWhat - Account: Shown at: 2026-12-14 13:05:00"), 1);
    }

    // An account dialog saved while the account waited counts the next period from that save: the
    // collection stamp is not put back over it.
    void aSaveMeanwhileKeepsItsTime()
    {
        Pass p;
        p.add("FindWhat", "Shown", 1, at(9, 0));
        p.add("FindWhat", "Other", 1, at(9, 0));
        QVERIFY(p.save());
        p.showInteractive("FindWhat/Shown", BidWindow::Activity::Editing);

        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.started(), QStringList{"Other"});
        clsAccount saved = *p.accounts.first();
        saved.setLastLookup(at(12, 0, 30));
        QVERIFY(saved.SaveSettings());
        QVERIFY(p.completeCurrent());
        QVERIFY(!p.scheduler.isBusy());
        QCOMPARE(Pass::lastRunOf("FindWhat", "Shown"), at(12, 0, 30));
    }

    void autoRunPanel_data()
    {
        QTest::addColumn<QString>("selectedKey");
        QTest::addColumn<QString>("selectedText");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("whileRunning");
        QTest::addColumn<QString>("afterwards");
        QTest::addRow("the account selected") << "ChildFindWhatShop"
                                              << "Shop"
                                              << "AutoBid is off"
                                              << "AutoBid is running ..."
                                              << "Next AutoBid: 03:31 PM";
        QTest::addRow("selected in other capitals") << "childfindwhatSHOP"
                                                    << "SHOP"
                                                    << "Scheduler On"
                                                    << "AutoBid is running ..."
                                                    << "Next AutoBid: 03:31 PM";
        QTest::addRow("the root selected") << "Root"
                                           << "Account"
                                           << "Scheduler On"
                                           << "Scheduler On"
                                           << "Next AutoBid: 03:31 PM";
        QTest::addRow("an account of another engine") << "ChildFindWhat2Shop"
                                                      << "Shop"
                                                      << "Scheduler On"
                                                      << "Scheduler On"
                                                      << "Next AutoBid: 03:31 PM";
        QTest::addRow("scheduler off") << "ChildFindWhatShop"
                                       << "Shop"
                                       << "SCHEDULER OFF"
                                       << "SCHEDULER OFF"
                                       << "SCHEDULER OFF";
    }
    void autoRunPanel()
    {
        QFETCH(QString, selectedKey);
        QFETCH(QString, selectedText);
        QFETCH(QString, panel);
        QFETCH(QString, whileRunning);
        QFETCH(QString, afterwards);
        Pass p;
        p.add("FindWhat", "Shop", 1, at(9, 0));
        QVERIFY(p.save());
        p.ui.mainWindow.selectedKey = selectedKey;
        p.ui.mainWindow.nodeTexts[selectedKey] = selectedText;
        p.ui.mainWindow.setPanelText("AutoRun", panel);

        p.scheduler.tmrScheduler_Timer();
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), whileRunning);
        p.clock.set(at(14, 30));
        QVERIFY(p.completeCurrent());
        QCOMPARE(p.ui.mainWindow.panelText("AutoRun"), afterwards);
    }

    // A tick or a follow-up that comes while a blocking call waits starts nothing then: it tries
    // again once the call has returned.
    void blockingCallDefers()
    {
        Pass p;
        p.add("FindWhat", "Shop", 1, at(9, 0));
        QVERIFY(p.save());
        {
            const blockingdepth::Scope blocking;
            QSignalSpy retried(&p.scheduler.retryTimer(), &QTimer::timeout);
            p.scheduler.tmrScheduler_Timer();
            QTRY_VERIFY(retried.count() >= 2);
            QVERIFY(p.factory.hidden.isEmpty());
            QVERIFY(p.scheduler.retryTimer().isActive());
        }
        QTRY_COMPARE(p.started(), QStringList{"Shop"});

        QPointer<FakeBidWindow> running = p.current();
        {
            const blockingdepth::Scope blocking;
            QSignalSpy followUps(&p.scheduler.nextTimer(), &QTimer::timeout);
            running->complete();
            QTRY_VERIFY(followUps.count() >= 2);
            QVERIFY(!running.isNull()); // not released inside the call
            QVERIFY(!p.log().contains("tmrNext_Timer start..."));
        }
        QTRY_VERIFY(running.isNull());
        QVERIFY(!p.scheduler.isBusy());
    }

    void shutDownDuringAPass()
    {
        Pass p;
        p.add("FindWhat", "A", 1, at(9, 0));
        p.add("FindWhat", "B", 1, at(9, 0));
        QVERIFY(p.save());
        p.scheduler.setEnabled(true);
        p.scheduler.tmrScheduler_Timer();
        QPointer<FakeBidWindow> running = p.current();

        p.scheduler.shutDown();
        QVERIFY(!p.scheduler.schedulerTimer().isActive());
        running->complete();
        QCoreApplication::processEvents();
        QVERIFY(!p.scheduler.nextTimer().isActive());
        p.scheduler.tmrNext_Timer();
        p.scheduler.tmrScheduler_Timer();
        p.scheduler.setEnabled(true);
        QVERIFY(!p.scheduler.schedulerTimer().isActive());
        QCOMPARE(p.factory.hidden.size(), 1);
        QVERIFY(!running.isNull());
        p.scheduler.releaseHiddenWindow();
        QTRY_VERIFY(running.isNull());
    }

    // A pass over the autumn night: every wall-clock period runs the account once, the repeated
    // hour included, with the run time stored and read back as the account file keeps it.
    void autumnNight()
    {
        Pass p;
        p.scheduler.nextTimer().setInterval(0);
        p.add("LookSmart", "Night", 1, QDateTime(QDate(2026, 10, 25), QTime(0, 0)));
        QVERIFY(p.save());
        p.factory.prepare = [](FakeBidWindow &w) { w.completionsOnStart = 1; };
        QStringList runs;
        const QDateTime first(QDate(2026, 10, 24), QTime(22, 1), Qt::UTC);
        for (QDateTime tick = first; tick <= first.addSecs(6 * 3600); tick = tick.addSecs(60)) {
            p.clock.set(tick.toLocalTime());
            const qsizetype before = p.factory.hidden.size();
            p.scheduler.tmrScheduler_Timer();
            QTRY_VERIFY(!p.scheduler.isBusy());
            if (p.factory.hidden.size() > before)
                runs << p.clock.now().toString("HH:mm") + (p.clock.now().isDaylightTime() ? " summer" : "");
        }
        QCOMPARE(runs, (QStringList{"01:00 summer", "02:00 summer", "03:00", "04:00", "05:00"}));
    }
};

QTEST_GUILESS_MAIN(tst_scheduler)
#include "tst_scheduler.moc"
