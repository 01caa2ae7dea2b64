/*
 * Checks the main window and splash services that other code relies on: named status bar panels, a
 * progress bar that keeps its value inside its range, tree nodes added by key, enabling of menu
 * items and toolbar parts by name, and splash and conversion windows that close themselves. Names
 * of panels, menus and buttons match without regard to case, and unknown names or indexes are
 * ignored without failing. Tests that reach the common procedures first install the window into
 * UiServices and afterwards clear it with an empty install.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/modCommon.h"
#include "shell/AccountTreeNodes.h"
#include "shell/ui/frmConvertSetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// What the records and common procedures rely on in the main window and the splash.
class tst_mainwindowport : public QObject
{
    Q_OBJECT

private slots:
    void panelsInOrder()
    {
        frmMain window;
        QStringList keys;
        // findChildren searches recursively in creation order, so the hidden progress panel is
        // listed here too, in second place.
        for (QLabel *label : window.statusBar()->findChildren<QLabel *>())
            keys << label->objectName();
        QCOMPARE(keys, (QStringList{"Description", "Progress", "Balance", "KeywordCount", "AutoRun"}));
        window.setPanelText(QStringLiteral("Description"), QStringLiteral("Please wait while loading keywords ..."));
        QCOMPARE(window.panelText(QStringLiteral("Description")),
                 QStringLiteral("Please wait while loading keywords ..."));
        window.setPanelText(QStringLiteral("NoSuchPanel"), QStringLiteral("x")); // no effect, no failure
    }

    void progressStaysInRange()
    {
        frmMain window;
        // The value is clamped rather than reset. A value of 8 under a maximum of 10 becomes 5
        // when the maximum drops to 5, and a value of 50 is held at 5.
        window.setProgressMaximum(10);
        window.setProgressValue(8);
        window.setProgressMaximum(5);
        QCOMPARE(window.progressValue(), 5);
        window.setProgressValue(50);
        QCOMPARE(window.progressValue(), 5);
    }

    void treeNodesByKey()
    {
        TestEnvironment env;
        frmMain window;
        // The fifth slot holds the main window, which AddNewNode reaches through the installed
        // services.
        UiServices::install({nullptr, nullptr, nullptr, nullptr, &window});
        // A new window already has its root node, so an engine can be added under the key "Root".
        QVERIFY(window.addTreeNode(QStringLiteral("Root"), QStringLiteral("EngineFindWhat"), QStringLiteral("FindWhat"),
                                   QString()));
        QVERIFY(AddNewNode(QStringLiteral("EngineFindWhat"), QStringLiteral("ChildFindWhatzeta"),
                           QStringLiteral("zeta"), QStringLiteral("AccountFolder")));
        QVERIFY(AddNewNode(QStringLiteral("EngineFindWhat"), QStringLiteral("ChildFindWhatalpha"),
                           QStringLiteral("alpha"), QStringLiteral("AccountFolder")));
        // A key already in the tree is refused, and so is a parent key that is not in the tree.
        // The log check below expects at least one of these refusals to be written with that
        // prefix.
        QVERIFY(!AddNewNode(QStringLiteral("EngineFindWhat"), QStringLiteral("ChildFindWhatalpha"),
                            QStringLiteral("alpha"), QStringLiteral("AccountFolder")));
        QVERIFY(!AddNewNode(QStringLiteral("EngineNone"), QStringLiteral("ChildNonex"), QStringLiteral("x"),
                            QStringLiteral("AccountFolder")));
        UiServices::install({});

        // The engine is the root's first child. Alpha, though added second, sorts ahead of zeta.
        QTreeWidgetItem *engine = window.accountTree()->topLevelItem(0)->child(0);
        QCOMPARE(engine->childCount(), 2);
        QCOMPARE(engine->child(0)->text(0), QStringLiteral("alpha"));                    // kept sorted
        QCOMPARE(window.accountTree()->currentItem()->text(0), QStringLiteral("alpha")); // the new node is selected
        QVERIFY(env.errorLog().contains(QStringLiteral("modCommon_AddNewNodeError: ")));
    }

    void additionsForTheBidWindow()
    {
        frmMain window;
        // The lower-case name still reaches the KeywordCount panel. isVisibleTo is used because
        // the window is never shown.
        window.setPanelVisible(QStringLiteral("keywordcount"), false);
        QVERIFY(!window.panel(QStringLiteral("KeywordCount"))->isVisibleTo(&window));
        window.setPanelVisible(QStringLiteral("KeywordCount"), true);
        QVERIFY(window.panel(QStringLiteral("KeywordCount"))->isVisibleTo(&window));

        window.setProgressMaximum(20);
        window.setProgressValue(3);
        window.setProgressMinimum(5); // the value follows into the range instead of resetting the bar
        QCOMPARE(window.progressMinimum(), 5);
        QCOMPARE(window.progressValue(), 5);
        window.setProgressVisible(false);
        QVERIFY(!window.progressBar()->isVisibleTo(&window));

        // Index 4 of the Run menu counts from 1 and includes separators: Auto Bid, Manual Bids,
        // separator, Stop.
        window.setMenuItemEnabled(QStringLiteral("MNURUNITEMS"), 4, false);
        QVERIFY(!window.menuItem(QStringLiteral("mnuRunItems"), 4)->isEnabled());
        window.setMenuItemEnabled(QStringLiteral("mnuRunItems"), 99, false); // no item: nothing
        window.setToolbarButtonEnabled(QStringLiteral("stop"), false);
        QVERIFY(!window.toolbarButton(QStringLiteral("Stop"))->isEnabled());
        // Drop-down entries are enabled one at a time, so disabling entry 4 of the bid button
        // leaves entry 3 enabled.
        window.setToolbarEntryEnabled(QStringLiteral("MENUBID"), 4, false);
        QVERIFY(!window.toolbarEntry(QStringLiteral("MenuBid"), 4)->isEnabled());
        QVERIFY(window.toolbarEntry(QStringLiteral("MenuBid"), 3)->isEnabled());

        // A new window has no selected node. Adding a node selects it.
        QCOMPARE(window.selectedNodeKey(), QString());
        window.addTreeNode(QStringLiteral("Root"), QStringLiteral("EngineFindWhat"), QStringLiteral("FindWhat"), {});
        QCOMPARE(window.selectedNodeKey(), QStringLiteral("EngineFindWhat"));
        QCOMPARE(window.selectedNodeText(), QStringLiteral("FindWhat"));
        // The idle state is kept as a dynamic property named idle on the tree widget.
        window.setTreeIdle(false);
        QCOMPARE(window.accountTree()->property("idle").toBool(), false);
        window.setTreeIdle(true);
        QCOMPARE(window.accountTree()->property("idle").toBool(), true);
    }

    void splashClosesItself()
    {
        // With a small argument the splash closes and deletes itself within QTRY_VERIFY's wait.
        // The QPointer turns null once the splash is deleted.
        QPointer<frmSplash> splash = new frmSplash(50);
        splash->show();
        QVERIFY(splash->isVisible());
        QTRY_VERIFY(splash.isNull()); // closed and deleted
    }

    void splashPutsThePointerBack()
    {
        FakeUi ui;
        // The pointer is marked busy beforehand. Once the splash is gone, busy must be cleared
        // again.
        ui.busy.setBusy(true);
        QPointer<frmSplash> splash = new frmSplash(20);
        splash->showAndPaint();
        // showAndPaint leaves a picture on the splash, and the splash stays above other windows.
        QVERIFY(!splash->pixmap().isNull()); // the picture alone
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QTRY_VERIFY(splash.isNull());
        QVERIFY(!ui.busy.busy);
    }

    void convertSettingBox()
    {
        FakeUi ui;
        ConvertSettingBox box;
        box.show();
        QPointer<frmConvertSetting> window;
        // The box opens its window as a separate top-level widget, found here by scanning the
        // visible ones. A QPointer is kept because closing may delete that widget.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<frmConvertSetting *>(w); found && found->isVisible())
                window = found;
        }
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Convert Keyword Settings"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Please wait while converting your keyword settings ..."));
        // While the conversion window is open, the pointer shows busy.
        QVERIFY(ui.busy.busy);
        box.close();
        box.close(); // closed already: nothing
        QVERIFY(!window || !window->isVisible());
    }

    void splashClosesEarlyOnClick()
    {
        // The large argument keeps the splash open well past QTRY_VERIFY's default five-second
        // wait, so only the click can close it in time.
        QPointer<frmSplash> splash = new frmSplash(60000);
        splash->show();
        QTest::mouseClick(splash, Qt::LeftButton);
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(tst_mainwindowport)
#include "tst_mainwindowport.moc"
