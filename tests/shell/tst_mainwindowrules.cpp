/*
 * Tests layout and lookup functions of the main window that need no widgets, so the application
 * starts without a GUI. resizeControl turns a pane width and height in twips, plus a collapsed
 * flag, into rectangles for the title, tree, URL caption, arrow button and URL list.
 * parseMainFormPos, mainFormPosText and keepTitleBarOnScreen handle the stored window position,
 * while storedBoolean and engineUpdateDue read settings. The menu and toolbar tables and their
 * lookups map toolbar keys and drop-down positions to menu arrays and item indexes that count from
 * 1 and include separators.
 */
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"
#include "shell/EngineUpdateDue.h"
#include "shell/LeftPaneLayout.h"
#include "shell/MainFormPlacement.h"
#include "shell/ToolbarCommands.h"

#include <QTest>

using mainwindow::MenuCommand;

// The main window's rules that need no window: the left pane's layout, the stored placement,
// the start-up's engine data update, and the vocabulary and dispatch of menus and toolbar.
class tst_mainwindowrules : public QObject
{
    Q_OBJECT

private slots:
    void collapsedList()
    {
        // Collapsed in a pane 6000 high, the list gets no height and the caption moves to the
        // bottom at 6000 - 255 = 5745, with the arrow at the same top.
        const auto l = mainwindow::resizeControl(1860, 6000, true);
        QCOMPARE(l.urlList.height(), 0);
        QCOMPARE(l.urlTitle.top(), 6000 - 255);
        QCOMPARE(l.urlTitle.top() - (l.tree.top() + l.tree.height()), 65); // tree bottom 65 above the caption
        QCOMPARE(l.arrow.top(), l.urlTitle.top());
    }

    void shownList()
    {
        // Worked numbers for a pane 1860 by 6000: caption top 6000 * 2 / 3 = 4000, list top 4000 +
        // 255 + 20 = 4275, list height 6000 - 4275 - 100 = 1625, tree height 4000 - 255 - 110 =
        // 3635. Widths leave 25 on the right, giving 1835 for title, tree and list. The arrow
        // starts at 1860 - 255 - 25 = 1580, the caption ends 20 before it, and the URL column is
        // 350 narrower than the list.
        const auto l = mainwindow::resizeControl(1860, 6000, false);
        QCOMPARE(l.urlTitle.top(), 4000); // two thirds of H
        QCOMPARE(l.urlList.top(), 4000 + 255 + 20);
        QCOMPARE(l.urlList.height(), 6000 - 4275 - 100);
        QCOMPARE(l.tree.height(), 4000 - 255 - 110);
        QCOMPARE(l.title, QRect(0, 0, 1835, 255));
        QCOMPARE(l.arrow, QRect(1860 - 255 - 25, 4000, 255, 255));
        QCOMPARE(l.urlTitle.width(), 1580 - 20);
        QCOMPARE(l.tree.width(), 1835);
        QCOMPARE(l.urlList.width(), 1835);
        QCOMPARE(l.urlColumnWidth, 1835 - 350);
    }

    void smallPane_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("treeWidth");
        // Height 900 puts the caption top at 600 and the list top at 875, so the list height 900 -
        // 875 - 100 = -75 is held at 0.
        QTest::addRow("list height not above 0") << 1860 << 900 << 0 << 1835;
        // Width 20 leaves 20 - 25 = -5 for the tree and title, which is held at 0. The remaining
        // widths and the arrow's left edge must not go negative either.
        QTest::addRow("narrow: widths 0") << 20 << 6000 << 6000 - 4275 - 100 << 0;
        // Width 26 leaves 26 - 25 = 1.
        QTest::addRow("one twip wide") << 26 << 6000 << 6000 - 4275 - 100 << 1;
    }
    void smallPane()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, listHeight);
        QFETCH(int, treeWidth);
        const auto l = mainwindow::resizeControl(width, height, false);
        QCOMPARE(l.urlList.height(), listHeight);
        QCOMPARE(l.tree.width(), treeWidth);
        QCOMPARE(l.title.width(), treeWidth);
        QVERIFY(l.urlTitle.width() >= 0 && l.arrow.left() >= 0 && l.urlColumnWidth >= 0);
    }

    void placement_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("mismatch");
        // The text must have exactly four comma-separated parts. Any other count gives no geometry
        // and raises no error.
        QTest::addRow("four parts") << "10,20,700,500" << true << QRect(10, 20, 700, 500) << false;
        QTest::addRow("three parts") << "10,20,700" << false << QRect() << false;
        QTest::addRow("five parts") << "10,20,700,500,1" << false << QRect() << false;
        // Negative left and top edges are raised to 0, while width and height stay as stored.
        QTest::addRow("negative edges become 0") << "-30,-4,700,500" << true << QRect(0, 0, 700, 500) << false;
        // An empty text gives no geometry. An empty part among four parts raises a Type mismatch
        // error, just like a part that is not a number.
        QTest::addRow("empty") << "" << false << QRect() << false;
        QTest::addRow("not a number") << "a,20,700,500" << false << QRect() << true;
        QTest::addRow("empty part") << "10,,700,500" << false << QRect() << true;
        // clang-format on
    }
    void placement()
    {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        QFETCH(QRect, geometry);
        QFETCH(bool, mismatch);
        // The QVERIFY after the parse makes rows that expect an error fail when none is thrown.
        try {
            const std::optional<QRect> r = mainwindow::parseMainFormPos(text);
            QVERIFY(!mismatch);
            QCOMPARE(r.has_value(), applied);
            if (r)
                QCOMPARE(*r, geometry);
        } catch (const RuntimeError &e) {
            QVERIFY(mismatch);
            QCOMPARE(e.description, QStringLiteral("Type mismatch"));
        }
    }

    void placementText()
    {
        // The inverse of the parse: the four numbers joined by commas.
        QCOMPARE(mainwindow::mainFormPosText(QRect(3, 4, 700, 500)), QStringLiteral("3,4,700,500"));
    }

    void titleBarOnScreen_data()
    {
        // Two screens side by side: 1280x800 on the left, 1920x1080 on the right; a title bar 20 high.
        // clang-format off
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // The stored rectangle is the area below the title bar, so a top of 20 puts a 20-high
        // title bar at the screen's top edge 0.
        const QRect w(0, 0, 900, 600);
        QTest::addRow("on the left screen") << w.translated(99, 60) << w.translated(99, 60);
        QTest::addRow("across both screens") << w.translated(1000, 300) << w.translated(1000, 300);
        // The title bar runs from -10 to 10 and still overlaps the left screen, so nothing moves.
        QTest::addRow("title bar partly above the top, client on screen") << w.translated(100, 10) << w.translated(100, 10);
        // The title bar runs from -720 to -700, which is on no screen. The window moves down to
        // top 20 and keeps its left edge.
        QTest::addRow("title bar above every screen") << w.translated(100, -700) << w.translated(100, 20);
        // The window moves left until its right edge meets the right screen's edge: 3200 - 900 =
        // 2300.
        QTest::addRow("far right, beyond the right screen") << w.translated(5000, 100) << w.translated(2300, 100);
        // The window moves up until its bottom meets the left screen's bottom: 800 - 600 = 200.
        QTest::addRow("below the left screen") << w.translated(40, 2000) << w.translated(40, 200);
        // The window moves up until its bottom meets the right screen's bottom: 1080 - 600 = 480.
        QTest::addRow("below the right screen, nearest the right one") << w.translated(2000, 3000) << w.translated(2000, 480);
        // The window is taller than the left screen's 800 and lies left of both screens. Its left
        // edge goes to 0 and its top to 20, keeping the title bar reachable while the bottom
        // overhangs.
        QTest::addRow("larger than the nearest screen") << QRect(-3000, 50, 1500, 900) << QRect(0, 20, 1500, 900);
        // clang-format on
    }
    void titleBarOnScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        const QList<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
        QCOMPARE(mainwindow::keepTitleBarOnScreen(stored, 20, screens), placed);
        // With no screens known, the stored rectangle comes back unchanged.
        QCOMPARE(mainwindow::keepTitleBarOnScreen(stored, 20, {}), stored);
    }

    void storedBoolean_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: type mismatch
        // Words are read without regard to case and any nonzero number is true. An unknown word
        // raises an error, which the table marks as -1.
        QTest::addRow("True") << "True" << 1;
        QTest::addRow("false in small letters") << "false" << 0;
        QTest::addRow("number") << "-1" << 1;
        QTest::addRow("zero") << "0" << 0;
        QTest::addRow("word") << "yes" << -1;
        // clang-format on
    }
    void storedBoolean()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        try {
            QCOMPARE(int(mainwindow::storedBoolean(text)), value);
        } catch (const RuntimeError &) {
            QCOMPARE(value, -1);
        }
    }

    void engineUpdateDue_data()
    {
        // clang-format off
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("lastUpdate");
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<bool>("due");
        // Setting 0 turns the check off except on a first start. With setting 1 the update is due
        // unless the last update is the fixed today, and a first start makes it due regardless.
        QTest::addRow("switched off") << 0 << "2026-12-01" << false << false;
        QTest::addRow("switched off, first start") << 0 << "" << true << true;
        QTest::addRow("today") << 1 << "2026-12-14" << false << false;
        QTest::addRow("today, first start") << 1 << "2026-12-14" << true << true;
        QTest::addRow("yesterday") << 1 << "2026-12-13" << false << true;
        // A date after today counts as due, and so do a text that is no date and an empty text.
        QTest::addRow("in the future") << 1 << "2026-12-15" << false << true;
        QTest::addRow("no date") << 1 << "someday" << false << true;
        QTest::addRow("never") << 1 << "" << false << true;
        // The month/day/year form of today's date is read as today, so no update is due.
        QTest::addRow("older form") << 1 << "12/14/2026" << false << false;
        // clang-format on
    }
    void engineUpdateDue()
    {
        QFETCH(int, setting);
        QFETCH(QString, lastUpdate);
        QFETCH(bool, firstStart);
        QFETCH(bool, due);
        QCOMPARE(mainwindow::engineUpdateDue(setting, lastUpdate, QDate(2026, 12, 14), firstStart), due);
    }

    void toolbarFaces_data()
    {
        // clang-format off
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        // Indexes count from 1 and include separators. In the Keywords menu, Add Keywords is 1,
        // the first separator is 3, Load Keyword is 8 and Set Keyword Property is 9.
        QTest::addRow("NewAccount") << "NewAccount" << menus::FileItems << 1;
        QTest::addRow("LoadKW") << "LoadKW" << menus::KeywordsItem << 8;
        QTest::addRow("Property") << "Property" << menus::KeywordsItem << 9;
        QTest::addRow("Show") << "Show" << menus::ViewItems << 1;
        QTest::addRow("AutoBid") << "AutoBid" << menus::RunItems << 1;
        QTest::addRow("MenuBid") << "MenuBid" << menus::RunMenuBidsItems << 1;
        QTest::addRow("Stop") << "Stop" << menus::RunItems << 4;
        QTest::addRow("Report") << "Report" << menus::ReportItems << 1;
        QTest::addRow("Help") << "Help" << menus::HelpItems << 1;
        // Keys match without regard to case. An unknown key gives an empty menu name and index 0.
        QTest::addRow("key without case") << "autobid" << menus::RunItems << 1;
        QTest::addRow("unknown") << "Nothing" << QString() << 0;
        // clang-format on
    }
    void toolbarFaces()
    {
        QFETCH(QString, key);
        QFETCH(QString, menu);
        QFETCH(int, index);
        QCOMPARE(mainwindow::toolbarFaceCommand(key), (MenuCommand{menu, index}));
    }

    void toolbarEntries_data()
    {
        // clang-format off
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        QTest::addRow("New Account") << "NewAccount" << 1 << "Root" << menus::FileItems << 1;
        // Position 2 of the account button means Edit Account only when the selected node's key
        // begins with Child, in any capitals. On an engine, on the root or with nothing selected,
        // it gives no command.
        QTest::addRow("Edit Account on an account") << "NewAccount" << 2 << "ChildFindWhatShop" << menus::FileItems << 2;
        QTest::addRow("Edit Account, key in other capitals") << "newaccount" << 2 << "CHILDFindWhatShop"
                                                             << menus::FileItems << 2;
        QTest::addRow("Edit Account on an engine") << "NewAccount" << 2 << "EngineFindWhat" << QString() << 0;
        QTest::addRow("Edit Account on the root") << "NewAccount" << 2 << "Root" << QString() << 0;
        QTest::addRow("Edit Account, nothing selected") << "NewAccount" << 2 << "" << QString() << 0;
        // The other drop-downs pass their position straight through as the menu index.
        QTest::addRow("Show 2") << "Show" << 2 << "" << menus::ViewItems << 2;
        QTest::addRow("MenuBid 3") << "MENUBID" << 3 << "" << menus::RunMenuBidsItems << 3;
        QTest::addRow("MenuBid 4") << "MenuBid" << 4 << "" << menus::RunMenuBidsItems << 4;
        QTest::addRow("Report 3") << "Report" << 3 << "" << menus::ReportItems << 3;
        // Stop has no drop-down, so its position gives no command.
        QTest::addRow("no drop-down") << "Stop" << 1 << "" << QString() << 0;
        // clang-format on
    }
    void toolbarEntries()
    {
        QFETCH(QString, key);
        QFETCH(int, position);
        QFETCH(QString, node);
        QFETCH(QString, menu);
        QFETCH(int, index);
        QCOMPARE(mainwindow::toolbarEntryCommand(key, position, node), (MenuCommand{menu, index}));
    }

    void vocabulary()
    {
        QStringList bar;
        // Only specs marked for the menu bar supply the bar's captions, in table order.
        for (const menus::MenuSpec &m : menus::menuSpecs()) {
            if (m.inMenuBar)
                bar << m.caption;
        }
        QCOMPARE(bar, (QStringList{"&File", "&Keywords", "&Show", "&URL", "&Run", "&Report", "&Help"}));
        // items.at counts from 0, so at(10) is the eleventh File item and at(7) the eighth
        // Keywords item, matching indexes 11 and 8 counted from 1. findMenu matches names without
        // regard to case.
        QCOMPARE(menus::findMenu("MNUFILEITEMS")->items.at(10).caption, QStringLiteral("E&xit"));
        QCOMPARE(menus::findMenu("mnuKeywordsItem")->items.at(7).caption, QStringLiteral("&Load Keyword "));
        // The manual bids submenu hangs from item 2 of the Run menu, Manual Bids.
        QCOMPARE(menus::findMenu("mnuRunMenuBidsItems")->parentArray, menus::RunItems);
        QCOMPARE(menus::findMenu("mnuRunMenuBidsItems")->parentIndex, 2);
        QVERIFY(!menus::findMenu("mnuOpenPageItem")->inMenuBar);
        // The toolbar table counts its separators as entries too.
        QCOMPARE(menus::toolbarSpecs().size(), 12);
        QVERIFY(menus::toolbarSpecs().at(1).isSeparator());
        QCOMPARE(menus::toolbarSpecs().at(7).entries.at(1).key, QStringLiteral("Lookup"));
    }
};

QTEST_GUILESS_MAIN(tst_mainwindowrules)
#include "tst_mainwindowrules.moc"
