/*
 * Checks the competitor URL list under the account tree through the shell harness, with one engine
 * and two accounts of which only Shop has a stored list. Selecting an account fills the list from
 * that account's file, and engine or root nodes leave it as it is. The tests then cover the edit
 * dialog, marking the matching rows of the bid window's ranking list, opening a competitor's site
 * from the menu or by double-click, and the list's popup menu.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "data/clsURL.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {

const QByteArray kPaneAccounts = "[FindWhat]\r\n1=Shop\r\n2=Alpha\r\nLast=2\r\n\r\n\r\n";

// A later start whose tree selects FindWhat's "Alpha" first; "Shop" keeps a competitor list.
struct Pane
{
    explicit Pane(bool bidWindows = true)
    {
        h.bidWindows.refuse = !bidWindows;
        EngineDataFile().setEngines({"FindWhat"}).write();
        h.writeAccountList(kPaneAccounts);
        // Stored with padding, a blank line and a repeat differing only in capitals;
        // filledForTheAccount expects three entries, trimmed, in file order.
        writeFileBytes(clsURL::accountListPath("FindWhat", "Shop"),
                       "rival.example\r\n  www.Other.example \r\n\r\nRIVAL.example\r\nhttps://third.example/\r\n");
        ok = h.startLater();
    }

    frmMain &w() { return h.window(); }
    QTreeWidget *list() { return w().urlList(); }
    void click(const QString &key) { w().accountTree()->setCurrentItem(w().accountTree()->node(key)); }
    QStringList texts()
    {
        QStringList t;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            t << list()->topLevelItem(i)->text(0);
        return t;
    }
    void selectURL(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }
    FakeBidWindow *bid() { return static_cast<FakeBidWindow *>(w().interactiveBidWindow()); }
    // A point five pixels in and two above the viewport's bottom edge lies below the rows of these
    // short lists.
    void doubleClickList()
    {
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, QPoint(5, list()->viewport()->height() - 2));
    }

    ShellHarness h;
    bool ok = false;
};

} // namespace

// The competitor list below the account tree: filled for the selected account, edited through
// its dialog, marking a competitor's rows in the ranking list and opening its site.
class tst_competitorpane : public QObject
{
    Q_OBJECT

private slots:
    void filledForTheAccount()
    {
        Pane p;
        QVERIFY(p.ok);
        QVERIFY(p.texts().isEmpty()); // no URLs.dat

        p.click("ChildFindWhatShop");
        QCOMPARE(p.texts(), (QStringList{"rival.example", "www.Other.example", "https://third.example/"}));
        // Each item's data is the word Key followed by its text.
        QCOMPARE(p.list()->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("Keywww.Other.example"));

        // An engine node or the root keeps the list.
        p.click("EngineFindWhat");
        p.click("Root");
        QCOMPARE(p.texts().size(), 3);
        p.click("ChildFindWhatAlpha");
        QVERIFY(p.texts().isEmpty());
    }

    void editList_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("bidWindow");
        QTest::addRow("OK") << true << true;
        QTest::addRow("OK without a bid window") << true << false;
        QTest::addRow("Cancel") << false << true;
    }
    // OK replaces the list with the dialog's entries, dropping the repeat that differs only in
    // capitals, and asks an existing bid window to mark competitors again; Cancel keeps the stored
    // list and makes no call.
    void editList()
    {
        QFETCH(bool, ok);
        QFETCH(bool, bidWindow);
        Pane p(bidWindow);
        p.click("ChildFindWhatShop");
        if (p.bid())
            p.bid()->calls.clear();
        p.h.dialogs.competitorURLsOk = ok;
        p.h.dialogs.competitorURLs = {"new.example", "NEW.example", "other.example"};

        p.w().menuItem("mnuURLItems", 1)->trigger();

        QCOMPARE(p.h.dialogs.calls, QStringList{"competitorURLs:FindWhat/Shop"});
        const QStringList edited{"new.example", "other.example"};
        const QStringList stored{"rival.example", "www.Other.example", "https://third.example/"};
        QCOMPARE(p.texts(), ok ? edited : stored);
        if (p.bid())
            QCOMPARE(p.bid()->calls, ok ? QStringList{"HightLightCompetitorsURL"} : QStringList{});
    }

    // With an engine node selected, the edit command opens no dialog.
    void editOnlyForAnAccount()
    {
        Pane p;
        p.click("EngineFindWhat");
        p.w().selection().EditURLs();
        QVERIFY(p.h.dialogs.calls.isEmpty());
    }

    void showPosition()
    {
        Pane p;
        p.click("ChildFindWhatShop");
        FakeBidWindow *b = p.bid();
        // With rival.example selected, rows 0, 3 and 4 are marked while the empty row and another
        // site's row are not, so a scheme, a www prefix, capitals and padding do not prevent a
        // match.
        b->urlCells = {"http://www.rival.example/a", "", "www.other.example", "rival", " RIVAL.EXAMPLE "};

        // Nothing selected: logged, nothing marked.
        p.w().menuItem("mnuURLItems", 2)->trigger();
        QVERIFY(b->selectedRows.isEmpty());
        QVERIFY(p.h.env.errorLog().contains("frmMain_ShowURLPosition error:  Object variable not set\r\n"));

        p.selectURL(0);
        p.w().menuItem("mnuURLItems", 2)->trigger();
        QCOMPARE(b->selectedRows, (QList<int>{0, 3, 4}));
    }

    // With no bid window, showing a position does nothing and logs nothing.
    void showPositionWithoutBidWindow()
    {
        Pane p(false);
        p.click("ChildFindWhatShop");
        p.selectURL(0);
        p.w().selection().ShowURLPosition();
        QVERIFY(!p.h.env.errorLog().contains("ShowURLPosition"));
    }

    // A stored address without a scheme opens with http added, http in capitals and https open as
    // stored, and any other scheme is refused with a log.
    void openSite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened"); // "" when refused
        QTest::addRow("no scheme") << "x.example"
                                   << "http://x.example";
        QTest::addRow("capitals") << "HTTP://x.example"
                                  << "HTTP://x.example";
        QTest::addRow("https") << "https://x.example"
                               << "https://x.example";
        QTest::addRow("ftp") << "ftp://x.example"
                             << "";
    }
    // Each row is run once through the menu item and once by double-click, each on a fresh Pane.
    void openSite()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        for (bool byDoubleClick : {false, true}) {
            Pane p;
            writeFileBytes(clsURL::accountListPath("FindWhat", "Alpha"), stored.toLatin1() + "\r\n");
            // The Alpha list is written after the start, so leaving Alpha and coming back makes
            // the pane read the new file.
            p.click("ChildFindWhatShop");
            p.click("ChildFindWhatAlpha");
            p.selectURL(0);
            if (byDoubleClick)
                p.doubleClickList();
            else
                p.w().menuItem("mnuURLItems", 3)->trigger();
            QCOMPARE(p.h.ui.desktop.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
            QCOMPARE(p.h.env.errorLog().contains("modCommon_OpenDocument error: "), opened.isEmpty());
            QVERIFY(!p.h.ui.busy.busy);
        }
    }

    // The menu item with no competitor selected does nothing and logs nothing, while a
    // double-click on the blank part of a filled list logs an error; on an empty list it leaves
    // the log unchanged.
    void openSiteWithNothingSelected()
    {
        Pane p;
        p.click("ChildFindWhatShop");
        p.w().menuItem("mnuURLItems", 3)->trigger();
        QVERIFY(p.h.ui.desktop.opened.isEmpty());
        QVERIFY(!p.h.env.errorLog().contains("DblClick"));

        // The double-click on the list's blank part: with items but none selected it fails.
        p.doubleClickList();
        QVERIFY(p.h.ui.desktop.opened.isEmpty());
        QVERIFY(p.h.env.errorLog().contains("frmMain_lvwURLs_DblClick error :  Object variable not set\r\n"));

        // On an empty list it does nothing.
        p.click("ChildFindWhatAlpha");
        const QString before = p.h.env.errorLog();
        p.doubleClickList();
        QCOMPARE(p.h.env.errorLog(), before);
    }

    // A context-menu event on the list's viewport pops up the competitor menu, whose third item
    // goes to the competitor's site.
    void popupMenu()
    {
        Pane p;
        QWidget *viewport = p.list()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(viewport, &event);
        QMenu *popup = p.w().menu("mnuURLItems");
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->actions().at(2)->text(), QStringLiteral("&Go to Competitor Web Site"));
        popup->hide();
    }
};

QTEST_MAIN(tst_competitorpane)
#include "tst_competitorpane.moc"
