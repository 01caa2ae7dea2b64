/*
 * Drives the main window's menu bar, toolbar and status bar after a later start with two engines
 * and three accounts. It checks what each command produces: a bid window call, a dialog, a message
 * box, a log line or a rewritten account list. Started builds that state in a fresh ShellHarness.
 * Its bidWindow helper opens the interactive bid window, hands it an account record and clears the
 * calls made while opening, so only the command's own calls remain. Menu items are looked up by
 * menu name and a 1-based index in which separators keep their place; toolbar buttons are looked
 * up by name, and their dropdown entries by index.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "data/DealerSettings.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/modCommon.h"
#include "frame/MainMenus.h"
#include "platform/DocumentOpener.h"
#include "platform/RuntimeError.h"
#include "shell/AccountTreeNodes.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// FindWhat comes first, with its accounts out of order. Expected lists elsewhere in this file are
// compared byte for byte, including the CRLFs and the trailing blank lines.
const QByteArray kAccounts =
    "[FindWhat]\r\n1=Shop\r\n2=Alpha\r\nLast=2\r\n\r\n[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n\r\n";

// A later start with two engines and three accounts; Espotting's "Books" is selected first.
struct Started
{
    explicit Started(bool bidWindows = true)
    {
        // refuse makes the harness decline to create bid windows, for tests that need none.
        h.bidWindows.refuse = !bidWindows;
        EngineDataFile().setEngines({"FindWhat", "Espotting"}).write();
        h.writeAccountList(kAccounts);
        ok = h.startLater();
    }

    frmMain &w() { return h.window(); }
    void select(const QString &key)
    {
        // The tree's selection is moved quietly, then the node click handler runs explicitly, so
        // both the tree and the selection's lastNodeKey reflect key.
        w().accountTree()->selectQuietly(key);
        w().selection().tvwAccount_NodeClick(key);
    }
    // The interactive bid window, showing an account.
    FakeBidWindow *bidWindow(const QString &engine = "Espotting", const QString &account = "Books")
    {
        // The record is built in memory, so the window shows the named engine and account whether
        // or not such an account exists on disk.
        auto *b = static_cast<FakeBidWindow *>(w().openInteractiveBidWindow());
        auto record = QSharedPointer<clsAccount>::create();
        record->setEngine(engine);
        record->setAccountName(account);
        b->account = record;
        b->calls.clear(); // what opening the selected account did to it
        return b;
    }
    // Reads the account list file that the account commands rewrite.
    QByteArray list() { return readFileBytes(h.env.paths().programFolder() + "Account.vtx"); }

    ShellHarness h;
    bool ok = false;
};

QStringList captions(QMenu *menu)
{
    QStringList list;
    // Separators become "-", so their positions are part of the comparison.
    for (QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

} // namespace

// The main window's menus, toolbar and status bar, and what each command does.
class tst_mainwindow_menus : public QObject
{
    Q_OBJECT

private slots:
    void menuBar()
    {
        Started s;
        QVERIFY(s.ok);
        QStringList bar;
        for (QAction *a : s.w().menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, (QStringList{"&File", "&Keywords", "&Show", "&URL", "&Run", "&Report", "&Help"}));
        QCOMPARE(captions(s.w().menu("mnuFileItems")),
                 (QStringList{"&New Account", "&Edit Account", "&Delete Account", "-", "Engine &Setting...",
                              "&Import Keyword Settings", "-", "&Update Engine Data File", "&Configuration...", "-",
                              "E&xit"}));
        QCOMPARE(captions(s.w().menu("MNUKEYWORDSITEM")),
                 (QStringList{"Add Key&words", "Dele&te Keywords", "-", "&Copy", "&Paste", "-", "Keyword &Builder",
                              "&Load Keyword ", "&Set Keyword Property", "-", "&Export Keywords"}));
        QCOMPARE(captions(s.w().menu("mnuViewItems")), (QStringList{"Show &All Keywords", "Show &Optimized Keywords"}));
        QCOMPARE(captions(s.w().menu("mnuURLItems")),
                 (QStringList{"&Edit Competitors URL", "&Show Competitor Position", "&Go to Competitor Web Site"}));
        QCOMPARE(captions(s.w().menu("mnuRunItems")), (QStringList{"Auto Bid", "Manual Bids", "-", "St&op"}));
        QCOMPARE(captions(s.w().menu("mnuRunMenuBidsItems")),
                 (QStringList{"&Get Bids", "Lookup &Selected Keywords", "Lookup &All Keywords", "&Update Bids"}));
        QCOMPARE(captions(s.w().menu("mnuReportItems")),
                 (QStringList{"&HTML Format", "&Text Format", "&Excel Format"}));
        QCOMPARE(
            captions(s.w().menu("mnuHelpItems")),
            (QStringList{"&Contents", "-", "&Support", "&Vantor Software on the Web", "-", "&About Vantor Corvane"}));
        QCOMPARE(captions(s.w().menu("mnuOpenPageItem")), (QStringList{"Go to Engine", "Login to Engine"}));

        // "Manual Bids" opens its submenu from the Run menu's item 2.
        QCOMPARE(s.w().menuItem("mnuRunItems", 2)->menu(), s.w().menu("mnuRunMenuBidsItems"));
        QStringList shortcuts;
        // Portable text keeps the comparison free of platform-specific key names.
        for (int i = 1; i <= 4; ++i)
            shortcuts << s.w().menuItem("mnuRunMenuBidsItems", i)->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(shortcuts, (QStringList{"Ctrl+G", "Ctrl+L", "Ctrl+A", "Ctrl+U"}));
        QVERIFY(s.w().menuItem("mnuFileItems", 4)->isSeparator()); // separators keep their index
        // An index past the last item, or an unknown menu name, gives null rather than failing.
        QVERIFY(!s.w().menuItem("mnuFileItems", 12));
        QVERIFY(!s.w().menuItem("mnuNoSuchItems", 1));
    }

    void toolbarAndPanels()
    {
        Started s;
        QStringList keys;
        for (QAction *a : s.w().toolbar()->actions()) {
            auto *button = qobject_cast<QToolButton *>(s.w().toolbar()->widgetForAction(a));
            // Separators are recorded as "|"; every other action's widget is a tool button, whose
            // object name is recorded.
            keys << (a->isSeparator() ? QStringLiteral("|") : button->objectName());
        }
        QCOMPARE(keys, (QStringList{"NewAccount", "|", "LoadKW", "Property", "Show", "|", "AutoBid", "MenuBid", "Stop",
                                    "|", "Report", "Help"}));
        // Button lookup ignores letter case: "menubid" finds MenuBid.
        QToolButton *menuBid = s.w().toolbarButton("menubid");
        QCOMPARE(menuBid->text(), QStringLiteral("Manual Bid"));
        QCOMPARE(menuBid->toolTip(), QStringLiteral("Update keyword bids manually"));
        QCOMPARE(menuBid->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // MenuButtonPopup makes the face run its own command while its arrow opens the entries
        // listed below.
        QCOMPARE(menuBid->popupMode(), QToolButton::MenuButtonPopup);
        QVERIFY(!menuBid->icon().isNull());
        QCOMPARE(s.w().toolbar()->iconSize(), QSize(16, 16));
        QStringList entries;
        for (QAction *a : menuBid->menu()->actions())
            entries << a->text() + "=" + a->objectName();
        QCOMPARE(entries, (QStringList{"Get Bids=GetBids", "Look Up Selected Keywords=Lookup",
                                       "Look Up All Keywords=LookUpAll", "Update Bids=UpdateBids"}));
        QCOMPARE(s.w().toolbarButton("Stop")->popupMode(), QToolButton::DelayedPopup);
        QVERIFY(!s.w().toolbarButton("Stop")->menu());
        // No button is named ACCOUNT, so the entry lookup gives null; the New Account button's
        // second entry is Edit Account.
        QCOMPARE(s.w().toolbarEntry("ACCOUNT", 1), nullptr);
        QCOMPARE(s.w().toolbarEntry("newaccount", 2)->text(), QStringLiteral("Edit Account"));

        QStringList panels;
        // Only direct children are listed, so labels nested inside a panel are left out.
        for (QLabel *label : s.w().statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            panels << label->objectName();
        QCOMPARE(panels, (QStringList{"Description", "Progress", "Balance", "KeywordCount", "AutoRun"}));
        QCOMPARE(s.w().panel("AutoRun")->width(), 140); // 2100 twips
        QCOMPARE(s.w().progressBar()->parentWidget(), s.w().panel("Progress"));
    }

    void forwarded_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how"); // "menu", "face" or "entry"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("call");
        // Keywords items 3, 6 and 10 are separators and are left out; item 3 gets its own row at
        // the end.
        for (int i : {1, 2, 4, 5, 7, 8, 9, 11})
            QTest::addRow("Keywords %d", i) << "menu" << "mnuKeywordsItem" << i
                                            << QString("mnuKeywordsItemClick(%1)").arg(i);
        for (int i : {1, 4})
            QTest::addRow("Run %d", i) << "menu" << "mnuRunItems" << i << QString("mnuRunItemsClick(%1)").arg(i);
        for (int i = 1; i <= 4; ++i)
            QTest::addRow("Manual Bids %d", i) << "menu" << "mnuRunMenuBidsItems" << i
                                               << QString("mnuRunMenuBidsItemsClick(%1)").arg(i);
        for (int i = 1; i <= 3; ++i)
            QTest::addRow("Report %d", i) << "menu" << "mnuReportItems" << i << QString("mnuReportItemsClick(%1)").arg(i);
        QTest::addRow("Show 2") << "menu" << "mnuViewItems" << 2 << "ShowButtonItemsClick(2)";
        // Each face runs one fixed command: LoadKW is Keywords item 8, Property item 9, Show the
        // first view, AutoBid and Stop Run items 1 and 4, MenuBid Get Bids and Report the HTML
        // format.
        QTest::addRow("face LoadKW") << "face" << "LoadKW" << 0 << "mnuKeywordsItemClick(8)";
        QTest::addRow("face Property") << "face" << "Property" << 0 << "mnuKeywordsItemClick(9)";
        QTest::addRow("face Show") << "face" << "Show" << 0 << "ShowButtonItemsClick(1)";
        QTest::addRow("face AutoBid") << "face" << "AutoBid" << 0 << "mnuRunItemsClick(1)";
        QTest::addRow("face MenuBid") << "face" << "MenuBid" << 0 << "mnuRunMenuBidsItemsClick(1)";
        QTest::addRow("face Stop") << "face" << "Stop" << 0 << "mnuRunItemsClick(4)";
        QTest::addRow("face Report") << "face" << "Report" << 0 << "mnuReportItemsClick(1)";
        for (int i = 1; i <= 2; ++i)
            QTest::addRow("entry Show %d", i) << "entry" << "Show" << i << QString("ShowButtonItemsClick(%1)").arg(i);
        for (int i = 1; i <= 4; ++i)
            QTest::addRow("entry MenuBid %d", i) << "entry" << "MenuBid" << i
                                                 << QString("mnuRunMenuBidsItemsClick(%1)").arg(i);
        for (int i = 1; i <= 3; ++i)
            QTest::addRow("entry Report %d", i) << "entry" << "Report" << i
                                                << QString("mnuReportItemsClick(%1)").arg(i);
        // Run item 2 only carries the Manual Bids submenu, so triggering it forwards nothing.
        QTest::addRow("Run 2 opens its submenu only") << "menu" << "mnuRunItems" << 2 << "";
        QTest::addRow("separator") << "menu" << "mnuKeywordsItem" << 3 << "";
        // clang-format on
    }
    void forwarded()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, call);
        // Each row runs twice. Without a bid window the command must do nothing visible, and with
        // one it must forward exactly the expected call. Neither case opens a dialog or a box.
        for (bool withBidWindow : {false, true}) {
            Started s;
            FakeBidWindow *b = withBidWindow ? s.bidWindow() : nullptr;
            if (how == "menu")
                s.w().menuItem(name, index)->trigger();
            else if (how == "face")
                s.w().toolbarButton(name)->click();
            else
                s.w().toolbarEntry(name, index)->trigger();
            if (b)
                QCOMPARE(b->calls, call.isEmpty() ? QStringList() : QStringList{call});
            QVERIFY(s.h.dialogs.calls.isEmpty());
            QVERIFY(s.h.ui.messageBox.shown.isEmpty());
        }
    }

    void showCheckMarks()
    {
        Started s;
        FakeBidWindow *b = s.bidWindow();
        QAction *all = s.w().menuItem("mnuViewItems", 1);
        QAction *optimized = s.w().menuItem("mnuViewItems", 2);
        all->trigger();
        QVERIFY(all->isChecked() && !optimized->isChecked());
        all->trigger(); // already checked: nothing, the list is not refilled
        QVERIFY(all->isChecked());
        s.w().toolbarButton("Show")->click(); // the face runs Show 1, checked already
        optimized->trigger();
        QVERIFY(!all->isChecked() && optimized->isChecked());
        // Only the two changes of mark reached the bid window; the repeated requests did not.
        QCOMPARE(b->calls, (QStringList{"ShowButtonItemsClick(1)", "ShowButtonItemsClick(2)"}));
        // The bid window sets the marks when it fills its grid.
        s.w().setMenuItemChecked("MNUVIEWITEMS", 1, true);
        s.w().setMenuItemChecked("mnuViewItems", 2, false);
        QVERIFY(all->isChecked() && !optimized->isChecked());
        QCOMPARE(b->calls.size(), 2);
    }

    void showWithoutBidWindow()
    {
        Started s(false);
        // With no bid window to show the keywords, the item is left unchecked.
        s.w().menuItem("mnuViewItems", 1)->trigger();
        QVERIFY(!s.w().menuItem("mnuViewItems", 1)->isChecked());
    }

    void editAccountEntry_data()
    {
        // clang-format off
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("dialogs");
        // The second entry of the New Account button edits the selected account, and the dialog is
        // called with "account:engine/name". On an engine node or the root, nothing opens.
        QTest::addRow("account") << "ChildFindWhatShop" << QStringList{"account:FindWhat/Shop"};
        QTest::addRow("engine") << "EngineFindWhat" << QStringList{};
        QTest::addRow("root") << "Root" << QStringList{};
        // clang-format on
    }
    void editAccountEntry()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, dialogs);
        Started s;
        s.select(node);
        s.w().toolbarEntry("NewAccount", 2)->trigger();
        QCOMPARE(s.h.dialogs.calls, dialogs);
    }

    void addAccount_data()
    {
        // clang-format off
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("dialogs");
        // Adding needs an engine. An account node lends its engine, the dialog gets an empty
        // account name, and from the root nothing opens.
        QTest::addRow("root: nothing") << "Root" << QStringList{};
        QTest::addRow("engine node") << "EngineFindWhat" << QStringList{"account:FindWhat/"};
        QTest::addRow("account node: its engine") << "ChildFindWhatShop" << QStringList{"account:FindWhat/"};
        // clang-format on
    }
    void addAccount()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, dialogs);
        Started s;
        s.select(node);
        // The dialog adds the new account's node, selected, as the account dialog does.
        s.h.dialogs.onAccount = [&](clsAccount &a) {
            QVERIFY(a.AccountName().isEmpty());
            AddNewNode("EngineFindWhat", "ChildFindWhatNew", "New", "AccountFolderOpen");
        };
        s.w().toolbarButton("NewAccount")->click();
        QCOMPARE(s.h.dialogs.calls, dialogs);
        if (!dialogs.isEmpty()) {
            QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatNew"));
            // The list is rewritten from the tree, with engines and accounts in alphabetical
            // order: New falls between Alpha and Shop, and Last counts three.
            QCOMPARE(s.list(), QByteArray("[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n[FindWhat]\r\n1=Alpha\r\n2=New\r\n"
                                          "3=Shop\r\nLast=3\r\n\r\n\r\n"));
        } else {
            // File 1 still rewrites the list, in the tree's order.
            QCOMPARE(s.list(), QByteArray("[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n[FindWhat]\r\n1=Alpha\r\n2=Shop\r\n"
                                          "Last=2\r\n\r\n\r\n"));
        }
    }

    void editAccountRereadsTheBidWindowsRecord()
    {
        Started s;
        FakeBidWindow *b = s.bidWindow("FindWhat", "Shop");
        s.select("ChildFindWhatShop");
        // The dialog saves new login data into the account's own settings; the bid window's record
        // must then show it.
        s.h.dialogs.onAccount = [&](clsAccount &a) {
            QCOMPARE(a.AccountName(), QStringLiteral("Shop"));
            a.setUserName("newuser");
            a.setPassword("secret");
            QVERIFY(a.SaveSettings());
        };
        s.w().menuItem("mnuFileItems", 2)->trigger();
        QCOMPARE(b->account->UserName(), QStringLiteral("newuser"));
        QCOMPARE(s.h.dialogs.calls, QStringList{"account:FindWhat/Shop"});
    }

    void commandFailuresAreLogged_data()
    {
        // clang-format off
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("line");
        // Each row selects the node its command needs in order to reach the throwing hook. The
        // logged line carries that command's own prefix.
        QTest::addRow("New Account") << 1 << "EngineFindWhat" << "frmMain_AddAccount error: boom\r\n";
        QTest::addRow("Edit Account") << 2 << "ChildFindWhatShop" << "frmMain_EditAccount error: boom\r\n";
        QTest::addRow("Engine Setting") << 5 << "Root" << "frmMain_Engingsetting error:  boom\r\n";
        QTest::addRow("Configuration") << 9 << "Root" << "frmMain_mnuFileItems_Clcik error: boom\r\n";
        // clang-format on
    }
    void commandFailuresAreLogged()
    {
        QFETCH(int, index);
        QFETCH(QString, node);
        QFETCH(QString, line);
        Started s;
        s.select(node);
        // The RuntimeError thrown from the dialog hook is caught by the command and only logged;
        // no box is shown.
        auto boom = [] { throw RuntimeError(5, "dialog", "boom"); };
        s.h.dialogs.onAccount = [&](clsAccount &) { boom(); };
        s.h.dialogs.onEngineSelection = boom;
        s.h.dialogs.onConfiguration = boom;
        // The list file is deleted first, so its reappearance proves the command saved the list
        // after the failure; Configuration (item 9) does not save it.
        QFile::remove(s.h.env.paths().programFolder() + "Account.vtx");
        s.w().menuItem("mnuFileItems", index)->trigger();
        QVERIFY2(s.h.env.errorLog().contains(line), qPrintable(s.h.env.errorLog()));
        // The account commands still save the list afterwards.
        QCOMPARE(QFileInfo::exists(s.h.env.paths().programFolder() + "Account.vtx"), index != 9);
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());
    }

    void deleteAccount_data()
    {
        // clang-format off
        QTest::addColumn<QString>("shown"); // the account the bid window shows
        QTest::addColumn<bool>("released");
        // The bid window shows "shop" while the deleted node is "Shop", and the window is still
        // released, so the match ignores case.
        QTest::addRow("the deleted account") << "shop" << true;
        QTest::addRow("another account") << "Alpha" << false;
        // clang-format on
    }
    void deleteAccount()
    {
        QFETCH(QString, shown);
        QFETCH(bool, released);
        Started s;
        s.select("ChildFindWhatAlpha");
        s.select("ChildFindWhatShop");
        QPointer<FakeBidWindow> b = s.bidWindow("FindWhat", shown);
        // Yes answers the delete confirmation.
        s.h.ui.messageBox.script = {MsgAnswer::Yes};
        s.w().menuItem("mnuFileItems", 3)->trigger();
        QCOMPARE(s.h.messageTexts(), QStringList{"Are you sure you want to delete Account : Shop ?"});
        QCOMPARE(s.w().selectedNodeKey(), QStringLiteral("ChildFindWhatAlpha")); // the one above
        QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatAlpha"));
        QCOMPARE(s.list(),
                 QByteArray("[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n[FindWhat]\r\n1=Alpha\r\nLast=1\r\n\r\n\r\n"));
        if (released)
            QTRY_VERIFY(b.isNull());
        else
            QVERIFY(!b.isNull());
        // The node selected next has its own window: a new one when the old one went.
        QCOMPARE(s.h.bidWindows.interactive.size(), released ? 2 : 1);
        // Whichever window is now interactive shows Alpha, the account selected after the delete.
        QCOMPARE(s.w().interactiveBidWindow()->Account()->AccountName(), QStringLiteral("Alpha"));
    }

    void engineSetting()
    {
        Started s;
        const std::shared_ptr<clsEngine> before = s.w().engineTable();
        s.w().menuItem("mnuFileItems", 5)->trigger(); // cancelled
        QCOMPARE(s.h.dialogs.calls, QStringList{"engineSelection"});
        // Cancelling keeps the very same engine table object.
        QCOMPARE(s.w().engineTable(), before);

        s.h.dialogs.engineSelectionOk = true;
        // The hook stores the switches the dialog would: FindWhat on and Espotting off.
        s.h.dialogs.onEngineSelection = [] { clsEngine::Savesetting({{"FindWhat", true}, {"Espotting", false}}); };
        s.select("ChildFindWhatShop");
        s.w().menuItem("mnuFileItems", 5)->trigger();
        // A new table is built and shared with the tree. The Espotting node disappears, and the
        // selection moves to FindWhat's first account, Alpha, although Shop was selected before.
        QVERIFY(s.w().engineTable() != before);
        QCOMPARE(s.h.tree().EngineObject(), s.w().engineTable()); // one table for tree and bid windows
        QCOMPARE(s.w().engineTable()->count(), 1);
        QVERIFY(!s.w().hasTreeNode("EngineEspotting"));
        QCOMPARE(s.w().selectedNodeKey(), QStringLiteral("ChildFindWhatAlpha"));
        QCOMPARE(s.w().selection().lastNodeKey(), QStringLiteral("ChildFindWhatAlpha"));
        // The switched-off engine's accounts stay in the list.
        QCOMPARE(s.list(),
                 QByteArray(
                     "[FindWhat]\r\n1=Alpha\r\n2=Shop\r\nLast=2\r\n\r\n[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n\r\n"));
    }

    void updateEngineData()
    {
        Started s;
        const std::shared_ptr<clsEngine> before = s.w().engineTable();
        // The update hook writes a third engine into the data file, and the command then reloads
        // the table from it.
        s.h.dialogs.onEngineUpdate = [] { EngineDataFile().setEngines({"FindWhat", "Espotting", "Kanoodle"}).write(); };
        s.w().menuItem("mnuFileItems", 8)->trigger();
        QCOMPARE(s.h.dialogs.calls, QStringList{"engineUpdate"});
        QCOMPARE(s.w().engineTable()->count(), 3);
        QCOMPARE(before->count(), 2); // a bid window holding the old table keeps it whole
        QCOMPARE(s.h.tree().EngineObject(), s.w().engineTable());
        QVERIFY(!s.w().hasTreeNode("EngineKanoodle")); // the tree is not rebuilt
    }

    void importKeywordSettings_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("runWorking"); // a scheduled run's window is there, between its steps
        QTest::addRow("succeeds") << true << false << false;
        QTest::addRow("fails") << false << false << false;
        QTest::addRow("a bid window online") << true << true << false;
        QTest::addRow("a scheduled run working") << true << false << true;
    }
    void importKeywordSettings()
    {
        QFETCH(bool, succeeds);
        QFETCH(bool, online);
        QFETCH(bool, runWorking);
        Started s;
        // A hidden bid window left open stands in this row for a scheduled run between its steps.
        if (runWorking)
            QVERIFY(s.w().startHiddenBidWindow());
        const QString old = s.h.env.root() + "/old";
        // An earlier installation folder holding one account and that account's settings file.
        writeFileBytes(old + "/Account.vtx", "[FindWhat]\r\n1=Imported\r\nLast=1\r\n\r\n\r\n");
        writeFileBytes(old + "/Accounts/FindWhat/Imported/Imported.dat", "[Login Detail]\r\nUserName=imp\r\n");
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        // The fail row points Location at a folder that does not exist.
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, "Location", REG_SZ, succeeds ? old : old + "/gone");
        // The item is enabled by hand, since the start read no Location before this test wrote
        // one.
        s.w().setMenuItemEnabled("mnuFileItems", 6, true);
        FakeBidWindow *b = s.bidWindow("FindWhat", "Imported");
        b->online = online;
        s.h.ui.messageBox.script = {MsgAnswer::Yes};

        s.w().menuItem("mnuFileItems", 6)->trigger();

        if (online || runWorking) {
            // Refused, and the user is told why.
            QCOMPARE(s.h.messageTexts(),
                     QStringList{"Import Keyword Settings is not possible while a bid run is online."});
            QVERIFY(s.h.env.errorLog().contains("frmMain_mnuFileItems_Clcik error: "));
            QVERIFY(b->calls.isEmpty());
            return;
        }
        const QString done = "Import keyword settings completed.";
        const QString warning = "Error occured when convert your keyword settings. Please run this process again by "
                                "clicking the 'File/Import Keyword Settins' menu item.";
        // Success and failure both end in an Exclamation box, with different texts.
        QCOMPARE(s.h.messageTexts().last(), succeeds ? done : warning);
        QCOMPARE(s.h.ui.messageBox.shown.last().icon, MsgIcon::Exclamation);
        // A successful import disables its own menu item; a failed one leaves it enabled for
        // another try.
        QCOMPARE(s.w().menuItem("mnuFileItems", 6)->isEnabled(), !succeeds);
        if (succeeds) {
            // What it held belonged to the files the import replaced.
            QCOMPARE(b->calls, (QStringList{"dropPendingEdits", "setAccount(FindWhat/Imported)", "ResetForm(true)"}));
            QCOMPARE(b->account->UserName(), QStringLiteral("imp"));
            QVERIFY(s.w().hasTreeNode("ChildFindWhatImported"));
            QVERIFY(!s.w().hasTreeNode("ChildFindWhatShop"));
            QCOMPARE(s.w().selectedNodeKey(), QStringLiteral("EngineEspotting")); // the first engine, empty now
            QCOMPARE(s.list(), QByteArray("[FindWhat]\r\n1=Imported\r\nLast=1\r\n\r\n\r\n"));
        } else {
            QVERIFY(b->calls.isEmpty());
            // A failed import leaves the list untouched, byte for byte.
            QCOMPARE(s.list(), kAccounts);
        }
    }

    void configuration_data()
    {
        // clang-format off
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("switchedOn");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("timer");
        // The selected account's own state follows at once: its scheduler is off.
        QTest::addRow("switched on from off") << "SCHEDULER OFF" << "True" << "AutoBid is off" << true;
        // Switching on sets the panel to the selected account's state whatever it read before, and
        // starts the timer.
        QTest::addRow("on, panel keeps its text") << "AutoBid is off" << "True" << "AutoBid is off" << true;
        QTest::addRow("switched off") << "Scheduler On" << "False" << "Scheduler off" << false;
        // clang-format on
    }
    void configuration()
    {
        QFETCH(QString, before);
        QFETCH(QString, switchedOn);
        QFETCH(QString, after);
        QFETCH(bool, timer);
        Started s;
        s.w().setPanelText("AutoRun", before);
        // The hook writes the scheduler preference the dialog would change; the command then
        // rereads it and updates the panel and the timer.
        s.h.dialogs.onConfiguration = [&] { s.h.setPreference("SchedlerEnable", switchedOn); };
        s.w().menuItem("mnuFileItems", 9)->trigger();
        QCOMPARE(s.h.dialogs.calls, QStringList{"configuration"});
        QCOMPARE(s.w().panelText("AutoRun"), after);
        QCOMPARE(s.w().schedulerTimer().isActive(), timer);
    }

    void exitAsks()
    {
        Started s;
        s.h.ui.messageBox.script = {MsgAnswer::No};
        // Item 11 is Exit; No keeps the program running and the window shown.
        s.w().menuItem("mnuFileItems", 11)->trigger();
        QCOMPARE(s.h.messageTexts(), QStringList{"Are you sure you want to exit?"});
        QVERIFY(s.h.quitCodes.isEmpty());
        QVERIFY(s.w().isVisible());
    }

    void help()
    {
        Started s;
        s.w().toolbarButton("Help")->click();
        // Without the help file, the Help face shows one Information box naming the path where the
        // file was expected.
        QCOMPARE(s.h.ui.messageBox.shown.size(), 1);
        QCOMPARE(s.h.ui.messageBox.shown.first().title, QStringLiteral("Help Contents"));
        QCOMPARE(s.h.ui.messageBox.shown.first().icon, MsgIcon::Information);
        QVERIFY(s.h.messageTexts().first().startsWith("Cannot find the '" + installFolder() +
                                                      "corvane-help.html' Help file."));

        const QString help = s.h.env.paths().programFolder() + "corvane-help.html";
        // Once the file exists, Contents opens it by canonical path, Support and the Web item open
        // the dealer's pages, and About opens its dialog. No further box appears.
        writeFileBytes(help, "help");
        s.w().menuItem("mnuHelpItems", 1)->trigger();
        s.w().menuItem("mnuHelpItems", 3)->trigger();
        s.w().menuItem("mnuHelpItems", 4)->trigger();
        s.w().menuItem("mnuHelpItems", 6)->trigger();
        QCOMPARE(s.h.ui.desktop.opened,
                 (QList<QUrl>{QUrl::fromLocalFile(QFileInfo(help).canonicalFilePath()),
                              QUrl(DealerSettings::makerSupportPage()), QUrl(DealerSettings::makerHomePage())}));
        QCOMPARE(s.h.dialogs.calls, QStringList{"about"});
        QCOMPARE(s.h.ui.messageBox.shown.size(), 1);
    }

    void helpFromTheBuildFolder()
    {
        // The guide the build put beside the program, found there as `make run` starts it.
        const QString programDir = qEnvironmentVariable("CORVANE_PROGRAM_DIR");
        // The folder comes from the CORVANE_PROGRAM_DIR environment variable; without it the test
        // fails here rather than searching elsewhere.
        QVERIFY2(!programDir.isEmpty(), "run by ctest, which names the program's folder");
        const QString guide = QFileInfo(programDir + "/corvane-help.html").canonicalFilePath();
        QVERIFY2(!guide.isEmpty(), qPrintable(programDir));
        const QByteArray page = readFileBytes(guide);
        // The built guide must contain its title and every section anchor listed.
        for (const char *topic :
             {"<title>Corvane User Guide</title>", "id=\"window\"", "id=\"accounts\"", "id=\"bids\"", "id=\"lookup\"",
              "id=\"strategy\"", "id=\"autobid\"", "id=\"reports\"", "id=\"files\""})
            QVERIFY2(page.contains(topic), topic);

        const QString before = installFolder();
        // installFolder is global, so it is changed only around the start and the Contents command
        // and put back before the checks.
        setInstallFolder(programDir);
        Started s;
        s.w().menuItem("mnuHelpItems", 1)->trigger();
        setInstallFolder(before);
        QVERIFY(s.h.ui.messageBox.shown.isEmpty());
        QCOMPARE(s.h.ui.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
    }

    void helpAddressesOnlyWeb()
    {
        Started s;
        // Dealer settings with a WebSite that is no address, a local-file Home and a SupportURL
        // without a scheme.
        writeFileBytes(
            s.h.env.paths().windowsFolder() + "nivra.ini",
            "[Dealer]\r\nName=Reseller\r\nWebSite=x\r\nHome=file:///etc/passwd\r\nSupportURL=www.help.example\r\n");
        DealerSettings::global().GetSettings();
        s.w().menuItem("mnuHelpItems", 3)->trigger();
        s.w().menuItem("mnuHelpItems", 4)->trigger();
        QCOMPARE(s.h.ui.desktop.opened, QList<QUrl>{QUrl("http://www.help.example")});
        QVERIFY(s.h.env.errorLog().contains("modCommon_OpenDocument error: "));
        // The ini file is emptied and reread, so these dealer settings do not carry into later
        // tests.
        writeFileBytes(s.h.env.paths().windowsFolder() + "nivra.ini", "");
        DealerSettings::global().GetSettings();
    }
};

QTEST_MAIN(tst_mainwindow_menus)
#include "tst_mainwindow_menus.moc"
