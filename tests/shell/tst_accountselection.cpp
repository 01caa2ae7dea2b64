/*
 * Drives the main window started by ShellHarness over a five-engine account list and checks what
 * selecting a tree node does: which calls reach the fake interactive bid window and in what order,
 * when a selection change is put back because that window is online, what the AutoRun panel shows
 * from an account's schedule and the harness clock, which menu items and toolbar buttons a node
 * enables, and the Delete key, double-click and open-page commands. Each test builds its own
 * Shell, so the engines' file, the account list and the harness state start fresh. Bid windows can
 * be refused so the menu logic is seen with no interactive window.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// Account list in the form the shell reads: one section per engine, numbered account names and a
// Last entry equal to the highest number used. Two engines share the account name Books and one
// engine's name contains another's, which the re-targeting check in accountOpensTheBidWindow
// relies on.
const QByteArray kSelectionAccounts = "[FindWhat]\r\n1=Shop\r\n2=Alpha\r\nLast=2\r\n\r\n"
                                      "[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n"
                                      "[Overture]\r\n1=Books\r\nLast=1\r\n\r\n"
                                      "[Overture(UK)]\r\n1=Books\r\nLast=1\r\n\r\n"
                                      "[LookSmart]\r\n1=Watch\r\nLast=1\r\n\r\n\r\n";

// A later start with five engines; the tree selects Espotting's "Books" first.
struct Shell
{
    // With bidWindows false the harness is told to refuse bid windows, which menusWithoutBidWindow
    // relies on to see the menus with no interactive window. The optional callback edits the
    // engines' file after the five engines are set and before it is written, so per-engine values
    // such as page addresses reach the table the start reads.
    explicit Shell(bool bidWindows = true, const std::function<void(EngineDataFile &)> &engines = {})
    {
        h.bidWindows.refuse = !bidWindows;
        EngineDataFile file;
        file.setEngines({"FindWhat", "Espotting", "Overture", "Overture(UK)", "LookSmart"});
        if (engines)
            engines(file);
        file.write();
        // Both files must be in place before startLater, which reads them; ok keeps its result for
        // tests that check the start.
        h.writeAccountList(kSelectionAccounts);
        ok = h.startLater();
    }

    frmMain &w() { return h.window(); }
    // As the user's click does: the tree's current node changes.
    void click(const QString &key) { w().accountTree()->setCurrentItem(w().accountTree()->node(key)); }
    // Null when no interactive window exists, since static_cast passes a null pointer through.
    FakeBidWindow *bid() { return static_cast<FakeBidWindow *>(w().interactiveBidWindow()); }
    QAction *item(const char *menu, int index) { return w().menuItem(menu, index); }
    // Writes an account file.
    void account(const QString &engine, const QString &name, bool scheduler, double hours, const QDateTime &lastRun)
    {
        // Saves the account's own settings file so that a later click reads these schedule values;
        // a failed QVERIFY here returns from this helper only, marking the test failed while the
        // caller carries on.
        clsAccount a;
        a.setEngine(engine);
        a.setAccountName(name);
        a.setSchedulerEnable(scheduler);
        a.setHours(float(hours));
        a.setLastLookup(lastRun);
        QVERIFY(a.SaveSettings());
    }

    ShellHarness h;
    bool ok = false;
};

// Every time falls on one fixed day so rows differ only by hour and minute, and addDays moves a
// value off that day.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute));
}

} // namespace

// Selecting a node of the account tree: the bid window it opens or points at the account, the
// "AutoRun" panel, the menus' state before a bid window exists, and the tree's own commands.
class tst_accountselection : public QObject
{
    Q_OBJECT

private slots:
    // The start opens exactly one interactive window for the first selected account, and later
    // account clicks re-target that same window rather than opening another.
    void accountOpensTheBidWindow()
    {
        Shell s;
        QVERIFY(s.ok);
        QCOMPARE(s.h.bidWindows.interactive.size(), 1);
        FakeBidWindow *b = s.bid();
        // Engine object before account, and Show last.
        QCOMPARE(b->calls, (QStringList{"setEngineObject", "setAccount(Espotting/Books)", "Show"}));
        // Pointer identity: the window is handed the very engine table the main window holds.
        QVERIFY(b->engine.get() == s.w().engineTable().get());
        QCOMPARE(s.w().selection().engineName(), QStringLiteral("Espotting"));
        b->calls.clear();

        s.click("ChildFindWhatShop");
        QCOMPARE(s.h.bidWindows.interactive.size(), 1); // re-targeted, not another window
        // The account shown lets go once its edits are saved.
        QCOMPARE(b->calls, (QStringList{"saveEdits", "setEngineObject", "setAccount(FindWhat/Shop)", "ResetForm(false)",
                                        "Show"}));
        QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatShop"));
        // The tree's controller records the same key as the selection, so the two stay in step.
        QCOMPARE(s.h.tree().SelectNode(), QStringLiteral("ChildFindWhatShop"));
        QCOMPARE(s.w().selection().engineName(), QStringLiteral("FindWhat"));
        b->calls.clear();

        // The same node, its key in other capitals: nothing.
        s.w().selection().tvwAccount_NodeClick("childfindwhatSHOP");
        QVERIFY(b->calls.isEmpty());

        // A window showing the account already (names in other capitals) is left as it is.
        s.click("ChildFindWhatAlpha");
        // Editing the fake's account directly makes it differ from the tree's node only in
        // capitals; the next click must compare engine and account names without case to leave the
        // window alone.
        b->account->setEngine("FINDWHAT");
        b->account->setAccountName("shop");
        b->calls.clear();
        s.click("ChildFindWhatShop");
        QVERIFY(b->calls.isEmpty());

        // Engine nodes and the root keep the window, the pane and the panel.
        s.w().setPanelText("AutoRun", "Next AutoBid: 01:00 PM");
        s.click("EngineOverture");
        QCOMPARE(s.w().selection().engineName(), QStringLiteral("Overture"));
        s.click("Root");
        // The root has no engine, so the engine name becomes empty.
        QCOMPARE(s.w().selection().engineName(), QString());
        QVERIFY(b->calls.isEmpty());
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("Next AutoBid: 01:00 PM"));
        QCOMPARE(b->account->AccountName(), QStringLiteral("shop"));

        // Same-named accounts of two engines whose names contain one another.
        s.click("ChildOvertureBooks");
        s.click("ChildOverture(UK)Books");
        // The first five calls come from the click on the first Books account; only the second
        // click's sequence is compared, showing it still re-targets although the account names
        // match and one engine name contains the other.
        QCOMPARE(b->calls.mid(5), (QStringList{"saveEdits", "setEngineObject", "setAccount(Overture(UK)/Books)",
                                               "ResetForm(false)", "Show"}));
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());
    }

    // While the bid window reports online, a mouse click, an arrow key and a programmatic change
    // to an engine node are each undone back to the shown account, with no window calls, no
    // message and no panel change.
    void refusedWhileOnline()
    {
        Shell s;
        s.click("ChildFindWhatShop");
        FakeBidWindow *b = s.bid();
        b->online = true;
        b->calls.clear();
        s.w().setPanelText("AutoRun", "AutoBid is off");
        AccountTreeWidget *tree = s.w().accountTree();

        // A click with the mouse...
        const QRect row = tree->visualItemRect(tree->node("ChildFindWhatAlpha"));
        QVERIFY(row.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        // QTRY_COMPARE polls while events are processed, so the check waits until the selection
        // has been put back.
        QTRY_COMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{tree->node("ChildFindWhatShop")});
        QCOMPARE(tree->selectedKey(), QStringLiteral("ChildFindWhatShop"));
        // ...and a move with the keyboard are put back.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Up);
        QTRY_COMPARE(tree->selectedKey(), QStringLiteral("ChildFindWhatShop"));
        s.click("EngineFindWhat");
        QCOMPARE(tree->selectedKey(), QStringLiteral("ChildFindWhatShop"));

        QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatShop"));
        QCOMPARE(s.w().selection().engineName(), QStringLiteral("FindWhat"));
        QVERIFY(b->calls.isEmpty());
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("AutoBid is off"));

        // Once the window is offline again, the same click goes through.
        b->online = false;
        s.click("ChildFindWhatAlpha");
        QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatAlpha"));
    }

    // Each row sets the panel's prior text, the account's scheduler flag, its period in hours, its
    // last run and the clock, and gives the text expected after the click. In the first row, 10:00
    // plus 2 hours gives 12:00 and the panel reads 12:01 PM. At 12:05 that time has passed, so the
    // account is queued, as is a run three days overdue. A period of 0 and a panel already reading
    // scheduler OFF both leave the panel as it was.
    void autoRunPanel_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("scheduler");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QDateTime>("lastRun");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        QTest::addRow("next run") << "Scheduler On" << true << 2.0 << at(10, 0) << at(11, 0)
                                  << "Next AutoBid: 12:01 PM";
        QTest::addRow("due, waiting for a tick")
            << "Scheduler On" << true << 2.0 << at(10, 0) << at(12, 5) << "AutoBid is in queue";
        QTest::addRow("three days ago") << "Next AutoBid: 09:00 AM" << true << 2.0 << at(10, 0).addDays(-3) << at(11, 0)
                                        << "AutoBid is in queue";
        QTest::addRow("account's scheduler off")
            << "Scheduler On" << false << 2.0 << at(10, 0) << at(11, 0) << "AutoBid is off";
        QTest::addRow("period 0 leaves the panel")
            << "Next AutoBid: 09:00 AM" << true << 0.0 << at(10, 0) << at(11, 0) << "Next AutoBid: 09:00 AM";
        QTest::addRow("scheduler switched off")
            << "scheduler OFF" << true << 2.0 << at(10, 0) << at(11, 0) << "scheduler OFF";
    }
    // The account file is written before the click and the clock is set through the harness, so
    // the computed time does not depend on the real clock.
    void autoRunPanel()
    {
        QFETCH(QString, panel);
        QFETCH(bool, scheduler);
        QFETCH(double, hours);
        QFETCH(QDateTime, lastRun);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        Shell s;
        s.account("FindWhat", "Shop", scheduler, hours, lastRun);
        s.h.clock.set(now);
        s.w().setPanelText("AutoRun", panel);
        s.click("ChildFindWhatShop");
        QCOMPARE(s.w().panelText("AutoRun"), expected);
    }

    // A hidden bid window running the same account, named in other capitals, makes the panel
    // report the run instead of the next time; another account of the same engine still gets its
    // own next run, 10:00 plus 2 hours giving 12:01 PM.
    void autoRunPanelWhileTheAccountRuns()
    {
        Shell s;
        s.account("FindWhat", "Shop", true, 2.0, at(10, 0));
        s.h.clock.set(at(11, 0));
        auto *hidden = static_cast<FakeBidWindow *>(s.w().startHiddenBidWindow());
        hidden->account = QSharedPointer<clsAccount>::create();
        hidden->account->setEngine("findwhat");
        hidden->account->setAccountName("SHOP");
        s.click("ChildFindWhatShop");
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("AutoBid is running..."));
        s.account("FindWhat", "Alpha", true, 2.0, at(10, 0));
        s.click("ChildFindWhatAlpha");
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("Next AutoBid: 12:01 PM"));
    }

    // With no bid window, the selection alone decides: any engine or account node allows a new
    // account, only account nodes enable the account items and Stop, and only the bid-managed
    // account enables the run item and MenuBid, not the look-up account.
    void menusWithoutBidWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("run");
        QTest::addRow("root") << "Root" << false << false << false;
        QTest::addRow("engine") << "EngineFindWhat" << true << false << false;
        QTest::addRow("bid-managed account") << "ChildFindWhatShop" << true << true << true;
        QTest::addRow("look-up account") << "ChildLookSmartWatch" << true << true << false;
    }
    void menusWithoutBidWindow()
    {
        QFETCH(QString, key);
        QFETCH(bool, newAccount);
        QFETCH(bool, account);
        QFETCH(bool, run);
        Shell s(false);
        // Moving to an engine node first makes each row's click a real change of selection.
        s.click("EngineOverture");
        s.click(key);
        QVERIFY(!s.w().interactiveBidWindow());
        QCOMPARE(s.item("mnuFileItems", 1)->isEnabled(), newAccount);
        QCOMPARE(s.w().toolbarButton("NewAccount")->isEnabled(), newAccount);
        QCOMPARE(s.item("mnuFileItems", 3)->isEnabled(), account);
        QCOMPARE(s.item("mnuURLItems", 3)->isEnabled(), account);
        QCOMPARE(s.w().toolbarEntry("Report", 3)->isEnabled(), account);
        QCOMPARE(s.item("mnuRunItems", 4)->isEnabled(), account);
        QCOMPARE(s.w().toolbarButton("Stop")->isEnabled(), account);
        QCOMPARE(s.item("mnuRunItems", 1)->isEnabled(), run);
        QCOMPARE(s.w().toolbarButton("MenuBid")->isEnabled(), run);
        // The keyword item stays disabled for every node when no bid window exists.
        QVERIFY(!s.item("mnuKeywordsItem", 5)->isEnabled());
        QVERIFY(s.item("mnuFileItems", 9)->isEnabled()); // not the selection's
    }

    // Once a bid window exists, clicking the root leaves an item enabled by hand as it is, and the
    // UI update must not log an error.
    void menusOnceABidWindowExists()
    {
        Shell s;
        QVERIFY(s.bid());
        s.w().setMenuItemEnabled("mnuFileItems", 3, true);
        s.click("Root");
        QVERIFY(s.item("mnuFileItems", 3)->isEnabled());
        QVERIFY(!s.h.env.errorLog().contains("frmMain_UpdateUI error"));
    }

    // Delete on the root only beeps; on an account it asks for confirmation by name, and No keeps
    // the account.
    void deleteKey()
    {
        Shell s(false);
        QTreeWidget *tree = s.w().accountTree();
        tree->setFocus();
        s.click("Root");
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(s.h.beeps, 1);
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());

        s.click("ChildFindWhatShop");
        s.h.ui.messageBox.script = {MsgAnswer::No};
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(s.h.messageTexts(), QStringList{"Are you sure you want to delete Account : Shop ?"});

        // While the item is disabled (a run), the key does nothing.
        s.w().setMenuItemEnabled("mnuFileItems", 3, false);
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(s.h.ui.messageBox.shown.size(), 1);
        QCOMPARE(s.h.beeps, 1);
        // A recursive search finds exactly one Shop, so the account is still in the tree.
        QVERIFY(tree->findItems("Shop", Qt::MatchRecursive).size() == 1);
    }

    // Double-clicking an account opens its dialog once; an engine node opens nothing, and neither
    // does an account while the file menu's second item is disabled.
    void doubleClick()
    {
        Shell s(false);
        QTreeWidget *tree = s.w().accountTree();
        auto doubleClick = [&](const QString &key) {
            // What the window system delivers: a click, then the double-click.
            const QRect row = tree->visualItemRect(s.w().accountTree()->node(key));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        };
        s.click("ChildFindWhatShop");
        doubleClick("ChildFindWhatShop");
        // The fake dialogs record each opening as a kind followed by engine and account.
        QCOMPARE(s.h.dialogs.calls, QStringList{"account:FindWhat/Shop"});

        s.click("EngineFindWhat");
        doubleClick("EngineFindWhat");
        QCOMPARE(s.h.dialogs.calls.size(), 1);

        s.click("ChildFindWhatShop");
        s.w().setMenuItemEnabled("mnuFileItems", 2, false);
        doubleClick("ChildFindWhatShop");
        QCOMPARE(s.h.dialogs.calls.size(), 1);
    }

    // A context-menu event on the tree's viewport pops up the open-page menu, whose second of two
    // items is the login page.
    void openPagePopup()
    {
        Shell s;
        QTreeWidget *tree = s.w().accountTree();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        QMenu *popup = s.w().menu("mnuOpenPageItem");
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->actions().size(), 2);
        QCOMPARE(popup->actions().at(1)->text(), QStringLiteral("Login to Engine"));
        popup->hide();
    }

    // Index 1 opens the engine's home page and index 2 its login page. An address opens only when
    // it has an http or https scheme and a host that does not start with a dot; otherwise the
    // Login message shows and nothing opens.
    void openPage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QString>("loginPage");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("opened"); // "" when the "Login" message shows instead
        QTest::addRow("home page") << "FindWhat"
                                   << "http://a.example"
                                   << "" << 1 << "http://a.example";
        QTest::addRow("login page") << "FindWhat"
                                    << ""
                                    << "https://login.findwhat.example/x" << 2 << "https://login.findwhat.example/x";
        QTest::addRow("no scheme") << "FindWhat"
                                   << "www.findwhat.example"
                                   << "" << 1 << "";
        QTest::addRow("early dot") << "FindWhat"
                                   << ""
                                   << "http://.example" << 2 << "";
        QTest::addRow("file address") << "FindWhat"
                                      << "file:///x.y"
                                      << "" << 1 << "";
        QTest::addRow("Overture's sign-in host")
            << "Overture(UK)"
            << ""
            << "https://secure.overture.com/signin" << 2 << "https://secure.overture.com/signin";
    }
    void openPage()
    {
        QFETCH(QString, engine);
        QFETCH(QString, homePage);
        QFETCH(QString, loginPage);
        QFETCH(int, index);
        QFETCH(QString, opened);
        Shell s(true, [&](EngineDataFile &file) {
            file.set(engine, "EngineURL", homePage);
            file.set(engine, "LoginURL", loginPage);
        });
        // For this engine the table's login address differs from the one written to the file, yet
        // the row expects the file's address to be opened.
        if (engine.startsWith("Overture")) // the table carries the prefixed host
            QVERIFY(s.w().engineTable()->GetLoginURL(s.w().engineTable()->GetEngineIndex(engine)).contains("a-secure"));
        s.click("Engine" + engine);
        s.w().menuItem("mnuOpenPageItem", index)->trigger();
        if (opened.isEmpty()) {
            QVERIFY(s.h.ui.desktop.opened.isEmpty());
            QCOMPARE(s.h.ui.messageBox.shown.size(), 1);
            const auto &box = s.h.ui.messageBox.shown.first();
            QCOMPARE(box.title, QStringLiteral("Login"));
            QCOMPARE(box.icon, MsgIcon::Information);
            QCOMPARE(box.text,
                     QStringLiteral("Invalid login URL. Please report this error to 'support@quennet.example'."));
        } else {
            QCOMPARE(s.h.ui.desktop.opened, QList<QUrl>{QUrl(opened)});
            QVERIFY(s.h.ui.messageBox.shown.isEmpty());
        }
        // The busy indicator is cleared in every outcome.
        QVERIFY(!s.h.ui.busy.busy);
    }

    // With the root selected there is no engine, so nothing opens.
    void openPageWithoutEngine()
    {
        Shell s;
        s.click("Root");
        s.w().selection().mnuOpenPageItem_Click(1);
        QVERIFY(s.h.ui.desktop.opened.isEmpty());

        // An engine gone from the table since the tree was built.
        s.click("EngineLookSmart");
        // Rewriting the engines' file with one engine and triggering the file menu's eighth item
        // leaves the selected engine node with no entry in the table; the open is then only
        // logged, with no box shown and busy cleared.
        EngineDataFile().setEngines({"FindWhat"}).write();
        s.w().menuItem("mnuFileItems", 8)->trigger();
        s.w().selection().mnuOpenPageItem_Click(2);
        QVERIFY(s.h.ui.desktop.opened.isEmpty());
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());
        QVERIFY(s.h.env.errorLog().contains("mnuOpenPageItem_Click error:  "));
        QVERIFY(!s.h.ui.busy.busy);
    }
};

QTEST_MAIN(tst_accountselection)
#include "tst_accountselection.moc"
