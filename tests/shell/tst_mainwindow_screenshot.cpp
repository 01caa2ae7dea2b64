/*
 * Starts the real main window through the shell harness with a written account list and a stored
 * window position, then checks what it shows by reading texts back from its menus, toolbar, status
 * bar, account tree and competitor pane. Two grabs of the window are saved as PNG files in the
 * current directory for a person to look at: one with the competitor list shown, and one after the
 * arrow button collapses it.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The main window as a user first sees it, started the way the program starts: pictures saved
// for review, and what it shows checked by its texts.
class tst_mainwindow_screenshot : public QObject
{
    Q_OBJECT

private slots:
    void startedWindow()
    {
        ShellHarness h;
        // Three engine sections with one or two accounts each. The tree checked below expects
        // accounts sorted without regard to case, so the lower-case account comes before the
        // capitalised one under its engine.
        h.writeAccountList("[FindWhat]\r\n1=Shop\r\n2=acme\r\nLast=2\r\n\r\n[Espotting]\r\n1=Books\r\nLast=1\r\n\r\n"
                           "[Sprinks]\r\n1=Garden\r\nLast=1\r\n\r\n\r\n");
        // Four comma-separated numbers for left, top, width and height, so the window opens at a
        // known size for the pictures.
        h.setPreference("MainFormPos", "0,0,900,620");
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QCOMPARE(w.windowTitle(), QStringLiteral("Vantor Corvane"));

        // Each menu becomes one line: its caption, then its items joined by " | ", with each
        // separator written as "-". The Keywords item whose caption ends in a space therefore
        // shows two spaces before the next bar.
        QStringList menus;
        for (QAction *a : w.menuBar()->actions()) {
            QStringList items;
            for (QAction *item : a->menu()->actions())
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
            menus << a->text() + ": " + items.join(" | ");
        }
        QCOMPARE(menus,
                 (QStringList{
                     "&File: &New Account | &Edit Account | &Delete Account | - | Engine &Setting... | &Import "
                     "Keyword Settings | - | &Update Engine Data File | &Configuration... | - | E&xit",
                     "&Keywords: Add Key&words | Dele&te Keywords | - | &Copy | &Paste | - | Keyword &Builder | "
                     "&Load Keyword  | &Set Keyword Property | - | &Export Keywords",
                     "&Show: Show &All Keywords | Show &Optimized Keywords",
                     "&URL: &Edit Competitors URL | &Show Competitor Position | &Go to Competitor Web Site",
                     "&Run: Auto Bid | Manual Bids | - | St&op", "&Report: &HTML Format | &Text Format | &Excel Format",
                     "&Help: &Contents | - | &Support | &Vantor Software on the Web | - | &About Vantor Corvane"}));

        QStringList toolbar;
        // Separators are skipped. Every other action must be shown by a visible tool button, whose
        // text is collected.
        for (QAction *a : w.toolbar()->actions()) {
            if (a->isSeparator())
                continue;
            auto *button = qobject_cast<QToolButton *>(w.toolbar()->widgetForAction(a));
            QVERIFY(button->isVisible());
            toolbar << button->text();
        }
        QCOMPARE(toolbar, (QStringList{"Account", "Load KW", "Property", "Show", "Auto Bid", "Manual Bid", "Stop",
                                       "Report", "Help"}));

        QStringList panels;
        // Only visible direct children count here, so the progress panel, hidden at start, is left
        // out even though it sits between the description and balance panels.
        for (QLabel *label : w.statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (label->isVisible())
                panels << label->objectName() + "=" + label->text();
        }
        QCOMPARE(panels, (QStringList{"Description=", "Balance=", "KeywordCount=", "AutoRun=AutoBid is off"}));
        QVERIFY(!w.progressBar()->isVisible());

        QStringList nodes;
        // A depth-first walk writes two spaces per level before each node's text. It is held in a
        // std::function because the lambda calls itself.
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
            nodes << QString(depth * 2, ' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        walk(w.accountTree()->topLevelItem(0), 0);
        // Engines without written accounts still appear, and both engines and accounts are in
        // sorted order.
        QCOMPARE(nodes,
                 (QStringList{"Account", "  Espotting", "    Books", "  FindWhat", "    acme", "    Shop", "  Kanoodle",
                              "  Overture(DE)", "  Overture(UK)", "  Sprinks", "    Garden", "  Xuppa(Bay9)"}));
        // Books is the first account node in tree order.
        QCOMPARE(w.selectedNodeText(), QStringLiteral("Books"));
        QCOMPARE(w.projectTitle()->text(), QStringLiteral("  Account"));
        QCOMPARE(w.urlTitle()->text(), QStringLiteral("Competitor Watch URL"));
        QVERIFY(w.urlTitle()->isVisible());
        QCOMPARE(w.urlList()->headerItem()->text(0), QStringLiteral("URLS"));
        QVERIFY(w.urlList()->isVisible());

        const QString shown = QDir::currentPath() + "/mainwindow_shown.png";
        QVERIFY(w.grab().save(shown));
        // Collapsing hides the list but keeps its caption visible.
        w.cmdArrow_Click();
        QVERIFY(!w.urlList()->isVisible());
        QVERIFY(w.urlTitle()->isVisible());
        const QString collapsed = QDir::currentPath() + "/mainwindow_collapsed.png";
        QVERIFY(w.grab().save(collapsed));
        qInfo("pictures for review: %s, %s", qPrintable(shown), qPrintable(collapsed));
    }
};

QTEST_MAIN(tst_mainwindow_screenshot)
#include "tst_mainwindow_screenshot.moc"
