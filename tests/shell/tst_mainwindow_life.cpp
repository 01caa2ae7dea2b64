/*
 * Starts the main window through ShellHarness, with scripted message boxes and dialog hooks, and
 * checks its life. The areas covered are start-up, first selection, the engine data update at
 * start, the home lock, stored placement, the URL box, the layout, and leaving the program. Each
 * test writes preferences, registry values or files first and then calls h.start or h.startLater,
 * because the load reads them. Exit tests script answers into h.ui.messageBox and then close the
 * window or call QueryUnload. WitnessMessageBox takes over the message box service so that boxes
 * and dialog hooks land in one ordered event list.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "frame/BidWindow.h"
#include "platform/DocumentOpener.h"
#include "platform/HomeLock.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QSplitter>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>

namespace {

// Read from clsEngine, so the expectation follows whatever text the code shows for a missing
// engine data file.
const QString kMissingEngineFile = clsEngine::missingFileMessage();
const QString kHelpNote = QStringLiteral(
    "Please read the online Help file carefully for more information about the upgrade before using the new "
    "version.");
const QString kExitQuestion = QStringLiteral("Are you sure you want to exit?");
const QString kCancelRunQuestion =
    QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close the program?");

// Records each message box with whether the main window was showing then, and answers through
// the harness's scripted box.
class WitnessMessageBox final : public MessageBoxService
{
public:
    // Installing itself as the current message box service happens in the constructor, so it has
    // to be built before h.start for the start-up boxes to pass through it.
    WitnessMessageBox(ShellHarness &h) : m_h(h) { UiServices::current().messageBox = this; }
    MsgAnswer show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                   MsgAnswer defaultButton) override
    {
        // Each event is "title|first 11 characters of the text|shown or hidden", where the last
        // part is whether the main window was visible when the box came up. For example, the help
        // note gives its title followed by "Please read" and "shown".
        events << QStringLiteral("%1|%2|%3").arg(title, text.left(11), m_h.window().isVisible() ? "shown" : "hidden");
        // The answer still comes from the harness's scripted box, so its scripts and its shown
        // list keep working behind the witness.
        return m_h.ui.messageBox.show(title, text, icon, buttons, defaultButton);
    }
    QStringList events;

private:
    ShellHarness &m_h;
};

QString helpMissing()
{
    // The tests run from their own folder, where no guide was put.
    return QStringLiteral("Cannot find the '") + installFolder() +
           QStringLiteral(
               "corvane-help.html' Help file. Please check to see that the file exists on your disk. If it doesn't, "
               "you need to reinstall it.");
}

} // namespace

// The main window's life: its load at start-up, the stored placement, leaving the program.
class tst_mainwindow_life : public QObject
{
    Q_OBJECT

private slots:
    void firstRun()
    {
        ShellHarness h;
        WitnessMessageBox witness(h);
        // Both dialog hooks append to the same list as the boxes, so the test can check how
        // dialogs and boxes interleave.
        h.dialogs.onEngineUpdateAutomatic = [&] { witness.events << "update"; };
        h.dialogs.onWizard = [&] { witness.events << "wizard"; };

        QVERIFY(h.start());

        // Start-up records the version and the program location. The location is stored without
        // its trailing slash, hence the "/" appended before the comparison.
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, "Version", REG_SZ, ""), QStringLiteral("1.0.0"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, "Location", REG_SZ, "") + "/",
                 h.env.paths().programFolder());
        // The order matters. The wizard runs first, and the engine data error comes while the
        // window is still hidden. The automatic update follows, and only once the window is shown
        // do the upgrade note and the missing help file box appear.
        QCOMPARE(witness.events, (QStringList{"wizard", "Error|Engine data|hidden", "update",
                                              "Corvane|Please read|shown", "Help Contents|Cannot find|shown"}));
        // messageTexts holds the full texts in the order shown; the first is the missing engine
        // file message, checked on the next line.
        QCOMPARE(h.messageTexts().mid(1), (QStringList{kHelpNote, helpMissing()}));
        QCOMPARE(h.messageTexts().first(), kMissingEngineFile);
        QCOMPARE(h.dialogs.calls, (QStringList{"wizard", "engineUpdateAutomatic"}));

        frmMain &w = h.window();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Vantor Corvane"));
        // With no engine data file, the tree holds only its root node, and that node is selected.
        QCOMPARE(w.accountTree()->nodeCount(), 1);
        QCOMPARE(w.selectedNodeKey(), QStringLiteral("Root"));
        QCOMPARE(w.selectedNodeText(), QStringLiteral("Account"));
        QCOMPARE(w.panelText("AutoRun"), QStringLiteral("Scheduler On"));
        QVERIFY(w.schedulerTimer().isActive());
        // The scheduler timer ticks every 60000 ms, that is, once a minute.
        QCOMPARE(w.schedulerTimer().interval(), 60000);
        // The automatic update ran, so LastUpdate now holds the day the update rows below treat as
        // today.
        QCOMPARE(h.preference("LastUpdate"), QStringLiteral("2026-12-14"));
        // No Setting Location is stored in this test; importItemState shows the same item enabled
        // once one is.
        QVERIFY(!w.menuItem("mnuFileItems", 6)->isEnabled()); // nothing to take over
        QVERIFY(!w.panel("Progress")->isVisibleTo(&w));
        QVERIFY(!w.progressBar()->isVisibleTo(&w));
        // The load creates the reports folder under the program folder.
        QVERIFY(QFileInfo(h.env.paths().programFolder() + "reports").isDir());
        QCOMPARE(w.helpFile(), h.env.paths().programFolder() + "corvane-help.html");
        QVERIFY(!h.ui.busy.busy);
        // The splash may never have been created; either way, none is left showing.
        QVERIFY(!h.shell->splash() || !h.shell->splash()->isVisible());
        QVERIFY(h.quitCodes.isEmpty());
    }

    // The program is started on a home that another program holds: it says so in a box that names
    // the lock file and its holder, ends with status 1 and writes nothing there. Once the home is
    // free it starts, holds the home while it runs and lets go of it as it goes; the lock file
    // stays for the next start.
    void aHomeHeldByAnotherProgram()
    {
        ShellHarness h;
        h.recordVersion();
        EngineDataFile().write();
        const QString lock = h.env.paths().configFolder() + "corvane.lock";
        // Captured before the refused run, so the comparison after it proves the run wrote nothing
        // to the registry file.
        const QByteArray registry = readFileBytes(h.env.paths().registryPath());
        {
            // The other holder is a HomeLock in this same process, which is why the expected text
            // names this process's id and this machine's host name.
            HomeLock other(h.env.paths());
            QCOMPARE(other.take(), HomeLock::Outcome::Taken);
            // run returns 1 without ever showing the window, and there is a single box.
            QCOMPARE(h.shell->run(h.clock), 1);
            QCOMPARE(h.messageTexts().size(), 1);
            QVERIFY2(h.messageTexts().first().startsWith("Corvane is already running for this user: its lock file " +
                                                         lock + " is held by process " +
                                                         QString::number(QCoreApplication::applicationPid()) + " on " +
                                                         QSysInfo::machineHostName() + ".\n\n"),
                     qPrintable(h.messageTexts().first()));
            QVERIFY(!h.window().isVisible());
            QVERIFY(!QFileInfo::exists(h.env.paths().errorLogPath()));
            QCOMPARE(readFileBytes(h.env.paths().registryPath()), registry);
        }
        // The first HomeLock went out of scope with the block above, so the home is free and the
        // start succeeds.
        QVERIFY(h.start());
        QVERIFY(h.window().isVisible());
        HomeLock second(h.env.paths());
        // While the shell is running, a further taker is told the home is held by another.
        QCOMPARE(second.take(), HomeLock::Outcome::HeldByAnother);
        QVERIFY(QFileInfo::exists(lock));
        // Destroying the shell gives the home back but leaves the lock file on disk, so the next
        // take succeeds.
        h.shell.reset();
        QVERIFY(QFileInfo::exists(lock));
        HomeLock next(h.env.paths());
        QCOMPARE(next.take(), HomeLock::Outcome::Taken);
    }

    void secondStart()
    {
        ShellHarness h;
        // FindWhat comes first in the file and its accounts are out of order ("zeta" before
        // "Alpha"), so the selection below shows that the tree sorts both the engines and the
        // accounts.
        h.writeAccountList(
            "[FindWhat]\r\n1=zeta\r\n2=Alpha\r\nLast=2\r\n\r\n[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n\r\n");
        // The update switch is on, but LastUpdate equals the date the "today" row of
        // engineUpdateAtStart uses, so no update runs and no dialog opens.
        h.setPreference("UpdateEngineData", "1");
        h.setPreference("LastUpdate", "2026-12-14");

        QVERIFY(h.startLater());

        QVERIFY(h.ui.messageBox.shown.isEmpty());
        QVERIFY(h.dialogs.calls.isEmpty()); // no wizard, no update
        // Engines and accounts in alphabetical order: the first engine is Espotting.
        QCOMPARE(h.window().selectedNodeKey(), QStringLiteral("ChildEspottingBooks"));
        // lastNodeKey of the selection follows the tree's selection at start.
        QCOMPARE(h.window().selection().lastNodeKey(), QStringLiteral("ChildEspottingBooks"));
        QVERIFY(h.window().menuItem("mnuFileItems", 6)->isEnabled() == false);
    }

    void firstSelection_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<QByteArray>("accounts");
        QTest::addColumn<QString>("selected");
        // Even with no accounts, FindWhat is the alphabetically first engine, so its own node is
        // selected because it has none.
        QTest::addRow("first engine has accounts") << QStringList{"FindWhat", "Kanoodle"}
                                                   << QByteArray("[Kanoodle]\r\n1=b\r\n2=a\r\nLast=2\r\n")
                                                   << "EngineFindWhat";
        // The data file lists Kanoodle first, yet FindWhat is picked as first by name, and its
        // accounts sort "A" before "b".
        QTest::addRow("first account of the first engine")
            << QStringList{"Kanoodle", "FindWhat"} << QByteArray("[FindWhat]\r\n1=b\r\n2=A\r\nLast=2\r\n")
            << "ChildFindWhatA";
        // With no engines, only the root remains to select, and no bid window opens.
        QTest::addRow("no engine") << QStringList{} << QByteArray() << "Root";
        // clang-format on
    }
    void firstSelection()
    {
        QFETCH(QStringList, engines);
        QFETCH(QByteArray, accounts);
        QFETCH(QString, selected);
        ShellHarness h;
        EngineDataFile().setEngines(engines).write();
        h.writeAccountList(accounts);
        QVERIFY(h.startLater());
        QCOMPARE(h.window().selectedNodeKey(), selected);
        // Only an account node opens the bid window.
        QCOMPARE(h.bidWindows.interactive.size(), selected.startsWith("Child") ? 1 : 0);
    }

    void importItemState()
    {
        ShellHarness h;
        EngineDataFile().write();
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        // A Location that points at a folder that does not exist is still enough to enable the
        // import item; the import itself then fails, as the menus tests show.
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, "Location", REG_SZ, h.env.root() + "/gone");
        QVERIFY(h.start());
        QVERIFY(h.window().menuItem("mnuFileItems", 6)->isEnabled());
    }

    void engineUpdateAtStart_data()
    {
        // clang-format off
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("lastUpdate");
        QTest::addColumn<bool>("updated");
        // An update runs only when the switch is "1" and LastUpdate differs from today. An earlier
        // day, a later day and text that is no date all count as different.
        QTest::addRow("switched off") << "0" << "2026-12-01" << false;
        QTest::addRow("today") << "1" << "2026-12-14" << false;
        QTest::addRow("yesterday") << "1" << "2026-12-13" << true;
        QTest::addRow("future") << "1" << "2027-01-01" << true;
        QTest::addRow("no date") << "1" << "soon" << true;
        // clang-format on
    }
    void engineUpdateAtStart()
    {
        QFETCH(QString, setting);
        QFETCH(QString, lastUpdate);
        QFETCH(bool, updated);
        ShellHarness h;
        h.setPreference("UpdateEngineData", setting);
        h.setPreference("LastUpdate", lastUpdate);
        QVERIFY(h.startLater());
        QCOMPARE(h.dialogs.calls, updated ? QStringList{"engineUpdateAutomatic"} : QStringList());
        // After an update, LastUpdate becomes today's date; otherwise the stored value is left
        // exactly as it was.
        QCOMPARE(h.preference("LastUpdate"), updated ? QStringLiteral("2026-12-14") : lastUpdate);
        QVERIFY(h.ui.messageBox.shown.isEmpty());
    }

    void schedulerSwitchedOff()
    {
        ShellHarness h;
        // "False" for this preference leaves the scheduler timer stopped, and the AutoRun panel
        // says so.
        h.setPreference("SchedlerEnable", "False");
        QVERIFY(h.startLater());
        QCOMPARE(h.window().panelText("AutoRun"), QStringLiteral("Scheduler off"));
        QVERIFY(!h.window().schedulerTimer().isActive());
    }

    void loadFailure()
    {
        ShellHarness h;
        EngineDataFile().write();
        frmMain &w = h.window();
        // A window without its tree controller cannot be loaded.
        QVERIFY(!w.Form_Load());
        // A failed load leaves the window hidden and the scheduler stopped. It shows exactly one
        // Critical box and adds one line to the error log.
        QVERIFY(!w.isVisible());
        QVERIFY(!w.schedulerTimer().isActive());
        QCOMPARE(h.ui.messageBox.shown.size(), 1);
        const auto &box = h.ui.messageBox.shown.first();
        QCOMPARE(box.title, QStringLiteral("Corvane"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.text, QStringLiteral("Error occur while loading the program. Please report this error to the the "
                                          "software vendor at 'support@quennet.example'.\n\nError: Object variable "
                                          "not set"));
        QVERIFY(h.env.errorLog().contains("FrmMain_load_Error: Object variable not set\r\n"));
    }

    void placement_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("expected"); // null: stays where the load put it
        QTest::addColumn<bool>("message");
        // Only a value with exactly four comma-separated parts is applied. Three or five parts are
        // ignored without a message, and the window keeps the size from the load.
        QTest::addRow("four parts") << "40,30,700,480" << QRect(40, 30, 700, 480) << false;
        QTest::addRow("three parts") << "40,30,700" << QRect() << false;
        QTest::addRow("five parts") << "40,30,700,480,9" << QRect() << false;
        // Its title bar would be above the screen: the frame's top goes to the screen's.
        QTest::addRow("negative edges") << "-40,-30,700,480" << QRect(0, 0, 700, 480) << false;
        // A part that is not a number fails the conversion, and the error is reported in a message
        // box.
        QTest::addRow("not a number") << "a,30,700,480" << QRect() << true;
        // clang-format on
    }
    void placement()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, expected);
        QFETCH(bool, message);
        ShellHarness h;
        h.setPreference("MainFormPos", stored);
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        QVERIFY(w.isVisible());
        // A rectangle at the origin marks the clamped row. Only x, the frame's top and the size
        // are checked, because the client area's y lies below the title bar.
        if (!expected.isNull() && expected.topLeft() == QPoint(0, 0)) {
            QCOMPARE(w.geometry().left(), 0);
            QCOMPARE(w.frameGeometry().top(), 0);
            QCOMPARE(w.size(), expected.size());
        } else if (!expected.isNull()) {
            QCOMPARE(w.geometry(), expected);
        } else {
            // A default-constructed frmMain gives the size the load starts from.
            QCOMPARE(w.size(), frmMain().size()); // the first size, centred by the load
        }
        QCOMPARE(h.messageTexts(), message ? QStringList{"SetWindowPos_Error: Type mismatch"} : QStringList());
    }

    void placementRoundTrips()
    {
        // Each start restores what the last one saved, exactly: the window does not creep.
        QString stored = QStringLiteral("99,60,800,560");
        // Four starts in a row, each in a fresh harness that reads what the previous one saved,
        // would show any drift between frame and client geometry.
        for (int start = 0; start < 4; ++start) {
            ShellHarness h;
            h.setPreference("MainFormPos", stored);
            QVERIFY(h.startLater());
            frmMain &w = h.window();
            QCOMPARE(w.geometry(), QRect(99, 60, 800, 560));
            // Yes answers the exit question, so closing ends the program with code 0 and saves the
            // placement.
            h.ui.messageBox.script << MsgAnswer::Yes;
            w.close();
            QCOMPARE(h.quitCodes, QList<int>{0});
            stored = h.preference("MainFormPos");
            QCOMPARE(stored, QStringLiteral("99,60,800,560"));
        }
    }

    void urlBoxState_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored"); // "<absent>" for no value
        QTest::addColumn<bool>("collapsed");
        QTest::addRow("True") << "True" << true;
        QTest::addRow("False") << "False" << false;
        // With no stored value, the list starts shown.
        QTest::addRow("absent") << "<absent>" << false;
        // clang-format on
    }
    void urlBoxState()
    {
        QFETCH(QString, stored);
        QFETCH(bool, collapsed);
        ShellHarness h;
        if (stored != "<absent>")
            h.setPreference("URLBoxStatus", stored);
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        QCOMPARE(w.urlBoxCollapsed(), collapsed);
        QCOMPARE(w.arrowButton()->arrowType(), collapsed ? Qt::UpArrow : Qt::DownArrow);
        // A collapsed list counts whether it is zero pixels high or hidden.
        QCOMPARE(w.urlList()->height() == 0 || !w.urlList()->isVisibleTo(&w), collapsed);
        // Each click toggles the state and flips the arrow.
        w.cmdArrow_Click();
        QCOMPARE(w.urlBoxCollapsed(), !collapsed);
        QCOMPARE(w.arrowButton()->arrowType(), collapsed ? Qt::DownArrow : Qt::UpArrow);
    }

    void layout()
    {
        ShellHarness h;
        // A fixed stored size makes the pane's height the same on every run.
        h.setPreference("MainFormPos", "0,0,900,600");
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        QWidget *pane = w.leftPane();
        const int paneHeight = pane->height();

        // Shown: the caption bar at two thirds of the pane's height.
        QVERIFY(!w.urlBoxCollapsed());
        // (2 * paneHeight + 1) / 3 is two thirds rounded to the nearest pixel; for a pane 400
        // high, 801 / 3 gives 267. One pixel either way is allowed.
        QVERIFY(qAbs(w.urlTitle()->y() - (2 * paneHeight + 1) / 3) <= 1);
        QCOMPARE(w.projectTitle()->text(), QStringLiteral("  Account"));
        QCOMPARE(w.urlTitle()->text(), QStringLiteral("Competitor Watch URL"));

        // Collapsed: the list is 0 high, the caption bar at the bottom, the tree above it.
        w.cmdArrow_Click();
        QVERIFY(!w.urlList()->isVisibleTo(&w));
        QVERIFY(qAbs(w.urlTitle()->y() + w.urlTitle()->height() - paneHeight) <= 1);
        const int gap = w.urlTitle()->y() - (w.accountTree()->y() + w.accountTree()->height());
        // 65 twips at 15 twips per pixel is 4 pixels by integer division, so the gap may be 3 to 5
        // pixels.
        QVERIFY2(qAbs(gap - 65 / 15) <= 1, qPrintable(QString::number(gap)));

        // The splitter stops the pane at 500 twips.
        w.splitter()->setSizes({0, 2000});
        // Multiplying by 15 turns pixels into twips: the pane stops at 500 twips, which means at
        // least 34 pixels (510 twips) and fewer than 40.
        QVERIFY(pane->width() * 15 >= 500);
        QVERIFY(pane->width() * 15 < 600);
        QCOMPARE(w.accountTree()->width(), pane->width() - 2); // 25 twips less, to the nearest pixel
    }

    void pointerResetOverTheTree()
    {
        ShellHarness h;
        QVERIFY(h.startLater());
        // Setting the busy pointer first means that only the mouse move over the tree's viewport
        // can clear it.
        h.ui.busy.setBusy(true);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h.window().accountTree()->viewport(), &move);
        QVERIFY(!h.ui.busy.busy);
    }

    void exitRows_data()
    {
        // clang-format off
        QTest::addColumn<bool>("hiddenOnline");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("disconnected");
        // Answers are kept as ints in the data table and turned back into MsgAnswer when they are
        // scripted.
        const int yes = int(MsgAnswer::Yes);
        const int no = int(MsgAnswer::No);
        QTest::addRow("No stays") << false << QList<int>{no} << false << false << QStringList{kExitQuestion} << false;
        QTest::addRow("Yes ends") << false << QList<int>{yes} << false << true << QStringList{kExitQuestion} << false;
        // An online hidden run adds a second question. Yes to both disconnects it and ends the
        // program; No to the second keeps the program and the connection.
        QTest::addRow("hidden run online, Yes and Yes")
            << true << QList<int>{yes, yes} << false << true << QStringList{kExitQuestion, kCancelRunQuestion} << true;
        QTest::addRow("hidden run online, Yes and No")
            << true << QList<int>{yes, no} << false << false << QStringList{kExitQuestion, kCancelRunQuestion} << false;
        QTest::addRow("minimised keeps the stored values")
            << false << QList<int>{yes} << true << true << QStringList{kExitQuestion} << false;
        // clang-format on
    }
    void exitRows()
    {
        QFETCH(bool, hiddenOnline);
        QFETCH(QList<int>, answers);
        QFETCH(bool, minimised);
        QFETCH(bool, ends);
        QFETCH(QStringList, questions);
        QFETCH(bool, disconnected);
        ShellHarness h;
        // The stored values differ from what the window will have at exit, so a save shows up as a
        // change.
        h.setPreference("MainFormPos", "1,2,3,4");
        h.setPreference("URLBoxStatus", "True");
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        // The geometry and URL box state are changed after the load, so "50,60,800,550" and
        // "False" can only come from the exit path saving them.
        w.setGeometry(50, 60, 800, 550);
        w.cmdArrow_Click(); // shown now
        if (minimised)
            w.showMinimized();
        h.bidWindows.prepare = [&](FakeBidWindow &b) {
            b.online = hiddenOnline;
            b.completionsOnDisconnect = 1; // the stopped run still ends with Completed
        };
        // Only this hidden window is prepared by the lambda above, because the lambda is set after
        // the load.
        QPointer<BidWindow> hidden = w.startHiddenBidWindow();
        QVERIFY(hidden);
        for (int a : answers)
            h.ui.messageBox.script << MsgAnswer(a);

        w.close();

        QCOMPARE(h.messageTexts(), questions);
        for (const auto &shown : h.ui.messageBox.shown)
            QCOMPARE(shown.title, QStringLiteral("Exit Tesmarin"));
        QCOMPARE(h.quitCodes, ends ? QList<int>{0} : QList<int>{});
        QCOMPARE(w.isUnloading(), ends);
        QCOMPARE(h.bidWindows.hidden.first()->calls.contains("Disconnect"), disconnected);
        // Placement and URL box state are saved only when the program ends and the window is not
        // minimised; a minimised window leaves the earlier stored values alone.
        const bool saved = ends && !minimised;
        QCOMPARE(h.preference("MainFormPos"), saved ? QStringLiteral("50,60,800,550") : QStringLiteral("1,2,3,4"));
        QCOMPARE(h.preference("URLBoxStatus"), saved ? QStringLiteral("False") : QStringLiteral("True"));
        if (ends) {
            QVERIFY(!w.isVisible());
            QTRY_VERIFY(hidden.isNull()); // released by deleteLater
            // The run's Completed, raised while it was stopped, started nothing.
            QVERIFY(!w.nextTimer().isActive());
            // A second close request asks nothing.
            w.close();
            QCOMPARE(h.messageTexts(), questions);
            QCOMPARE(h.quitCodes, QList<int>{0});
        } else {
            QVERIFY(!hidden.isNull());
            // Staying in the program keeps the scheduler running.
            QVERIFY(w.schedulerTimer().isActive());
        }
    }

    void completedAfterTheExitStartsNothing()
    {
        ShellHarness h;
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        h.bidWindows.prepare = [](FakeBidWindow &b) { b.online = true; };
        QPointer<FakeBidWindow> hidden = static_cast<FakeBidWindow *>(w.startHiddenBidWindow());
        h.ui.messageBox.script = {MsgAnswer::Yes, MsgAnswer::Yes};
        // QueryUnload(true) is the user's close request. Yes to both questions disconnects the
        // online hidden run and ends the program.
        QVERIFY(w.QueryUnload(true));
        QVERIFY(hidden->calls.contains("Disconnect"));
        hidden->complete(); // the stopped run ends later
        QCoreApplication::processEvents();
        QVERIFY(!w.nextTimer().isActive());
        QVERIFY(!w.schedulerTimer().isActive());
        QVERIFY(!w.QueryUnload(true)); // further requests are ignored
        // Only the two questions of the first request were ever shown.
        QCOMPARE(h.ui.messageBox.shown.size(), 2);
    }

    void sessionEndWithoutInteraction()
    {
        ShellHarness h;
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        h.bidWindows.prepare = [](FakeBidWindow &b) { b.online = true; };
        auto *hidden = static_cast<FakeBidWindow *>(w.startHiddenBidWindow());
        // QueryUnload(false) ends the program without asking anything, and it still disconnects an
        // online hidden run.
        QVERIFY(w.QueryUnload(false));
        QVERIFY(h.ui.messageBox.shown.isEmpty());
        QVERIFY(hidden->calls.contains("Disconnect"));
    }

    void hiddenRunCompletion()
    {
        ShellHarness h;
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        // With a 1 ms next timer, a Completed handled inside the start would leave the timer
        // running at the check below.
        w.nextTimer().setInterval(1);
        h.bidWindows.prepare = [](FakeBidWindow &b) { b.completionsOnStart = 2; };
        QPointer<BidWindow> hidden = w.startHiddenBidWindow();
        QVERIFY(!w.startHiddenBidWindow());     // one at a time
        hidden->setSchedulerTimerEnabled(true); // raises Completed twice from inside its start
        QVERIFY(!w.nextTimer().isActive());     // queued, not handled inside the start
        // Both queued completions are handled later, and the hidden window is then deleted and
        // forgotten by the main window.
        QTRY_VERIFY(hidden.isNull());
        QVERIFY(!w.hiddenBidWindow());
    }
};

QTEST_MAIN(tst_mainwindow_life)
#include "tst_mainwindow_life.moc"
