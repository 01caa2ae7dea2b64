// The bid window in the main window: its child window and title, the menus and toolbar it
// enables, the grid and ranking list it shows, and the hidden window of a scheduled run.
#include "BidWindowHost.h"
#include "EngineDataFile.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/ui/KeywordGridView.h"
#include "bidmanager/ui/RankingList.h"
#include "bidmanager/ui/frmAutoBid.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "frame/MainMenus.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Builds a shared account carrying only the engine and account name, in the form setAccount takes.
QSharedPointer<clsAccount> account(const QString &engine, const QString &name)
{
    auto a = QSharedPointer<clsAccount>::create();
    a->setEngine(engine);
    a->setAccountName(name);
    return a;
}

// Saves a keyword set under the engine and account so a later load finds it. All keywords get the
// same URL. The QVERIFY here returns only from this helper.
void store(const QString &engine, const QString &name, const QStringList &keywords)
{
    clsKeywords k;
    k.setEngine(engine);
    k.setAccountName(name);
    for (const QString &text : keywords) {
        auto r = KeywordPtr::create();
        r->setKeyword(text);
        r->setURL(QStringLiteral("www.acme.example"));
        k.AddKeyword(r);
    }
    QVERIFY(k.SaveKeywordsSetting(1, 0.05f, QString()));
}

struct Host
{
    // host is constructed before this body runs, so the engine data file and both keyword sets are
    // written after BidWindowHost exists but before any window is shown.
    Host()
    {
        EngineDataFile().write();
        // The tests count two rows for the first account and one for the second.
        store(engines::FindWhat, "acme", {"shoes", "boots"});
        store(engines::Kanoodle, "beta", {"hats"});
    }

    // The interactive window showing the account, as the main window opens and re-targets it.
    BidSessionWindow *show(const QString &engine, const QString &name)
    {
        host.selectAccount(engine, name);
        BidSessionWindow *w = host.interactive();
        w->setEngineObject(host.window().engineTable());
        // The loaded state is read before setAccount. Only a window that has already shown an
        // account is reset; the first show skips ResetForm.
        const bool loaded = w->session().isLoaded();
        w->setAccount(account(engine, name));
        if (loaded)
            w->ResetForm(false);
        w->Show();
        return w;
    }

    // These read the enabled state of a main-window menu item or toolbar entry by its key and
    // position.
    bool itemEnabled(const QString &menu, int index) { return host.window().menuItem(menu, index)->isEnabled(); }
    bool entryEnabled(const QString &key, int position)
    {
        return host.window().toolbarEntry(key, position)->isEnabled();
    }

    BidWindowHost host;
};

} // namespace

class tst_bidwindow : public QObject
{
    Q_OBJECT

private slots:
    void childWindowOfTheFrame()
    {
        Host h;
        BidSessionWindow *w = h.show(engines::FindWhat, "acme");
        QMdiArea *area = h.host.window().mdiArea();
        // The main window starts with no other child window, so the bid window is the only one.
        QCOMPARE(area->subWindowList().size(), 1);
        QMdiSubWindow *child = area->subWindowList().constFirst();
        QCOMPARE(child, w->subWindow());
        QCOMPARE(child->windowTitle(), QStringLiteral("FindWhat - acme"));
        QCOMPARE(w->view()->windowTitle(), QStringLiteral("FindWhat - acme"));
        QVERIFY(child->isMaximized());
        QCOMPARE(w->view()->grid()->model(), &w->session().grid());
        QCOMPARE(w->view()->grid()->selectionModel(), w->session().grid().selectionModel());
        QCOMPARE(w->view()->grid()->model()->rowCount(), 2);

        // Showing another account reuses the same window, keeps a single child window and
        // re-titles it, and the grid is refilled with the second account's one keyword.
        BidSessionWindow *again = h.show(engines::Kanoodle, "beta");
        QCOMPARE(again, w);
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(child->windowTitle(), QStringLiteral("Kanoodle - beta"));
        QCOMPARE(w->view()->grid()->model()->rowCount(), 1);

        // The user cannot close the frame's one bid window.
        QVERIFY(!child->close());
        // After the refused close, the window still has its child window.
        QVERIFY(w->subWindow());
    }

    void menusAndToolbarFollowTheWindow()
    {
        Host h;
        BidSessionWindow *w = h.show(engines::FindWhat, "acme");
        using namespace menus;
        // Menu items are addressed by index. The expected pattern holds for an idle session with
        // no bids fetched.
        QVERIFY(h.itemEnabled(RunItems, 1));
        QVERIFY(!h.itemEnabled(RunItems, 4));
        QVERIFY(h.itemEnabled(RunMenuBidsItems, 1));
        QVERIFY(!h.itemEnabled(RunMenuBidsItems, 4)); // no bids fetched yet
        QVERIFY(h.itemEnabled(KeywordsItem, 2));
        QVERIFY(!h.itemEnabled(KeywordsItem, 5));
        QVERIFY(h.itemEnabled(ReportItems, 3));
        QVERIFY(h.entryEnabled("MenuBid", 1));
        QVERIFY(!h.entryEnabled("MenuBid", 4));
        QVERIFY(!h.host.window().toolbarButton("Stop")->isEnabled());
        QVERIFY(h.host.window().progressBar()->isHidden());
        QCOMPARE(h.host.window().panelText("KeywordCount"), QStringLiteral("2 keywords"));

        BidSession &s = w->session();
        // The connect state alone changes no menu; UpdateUI must run before the items and buttons
        // show the busy pattern.
        s.run().setConnectState(ConnectState::ConnectorBusy);
        s.UpdateUI();
        QVERIFY(!h.itemEnabled(RunItems, 1));
        QVERIFY(h.itemEnabled(RunItems, 2));
        QVERIFY(h.itemEnabled(RunItems, 4));
        QVERIFY(!h.entryEnabled("MenuBid", 1));
        QVERIFY(h.host.window().toolbarButton("MenuBid")->isEnabled());
        QVERIFY(h.host.window().toolbarButton("Stop")->isEnabled());
        QVERIFY(!h.host.window().progressBar()->isHidden());
        // The account tree's idle property turns false while the session is busy.
        QCOMPARE(h.host.window().accountTree()->property("idle").toBool(), false);

        // Stop from the menu disables itself and the button at once.
        h.host.window().runMenuCommand(RunItems, 4);
        QVERIFY(!h.itemEnabled(RunItems, 4));
        QVERIFY(!h.host.window().toolbarButton("Stop")->isEnabled());
    }

    void showMenuThroughTheFrame()
    {
        Host h;
        BidSessionWindow *w = h.show(engines::FindWhat, "acme");
        // Hiding one keyword has no effect on the grid until the view menu command at index 2
        // refilters it.
        w->session().keywords()->item("boots")->setShow(0);
        h.host.window().runMenuCommand(menus::ViewItems, 2);
        QCOMPARE(w->view()->grid()->model()->rowCount(), 1);
        QCOMPARE(h.host.window().panelText("KeywordCount"), QStringLiteral("1 keywords"));
    }

    void rankingListShowsTheSelectedKeyword()
    {
        Host h;
        // The result file sits under the program folder, in Results, then the engine name, then
        // the keyword with .dat. Its two lines are read in file order into the ranking list.
        const QString results = h.host.env.paths().programFolder() + "Results/FindWhat/shoes.dat";
        QVERIFY(writeFileBytes(results, "www.rival.example;#Rival;#$0.50\r\nwww.acme.example;#Acme;#$0.40\r\n"));
        BidSessionWindow *w = h.show(engines::FindWhat, "acme");
        w->session().grid().selectRows({0});
        // Only a selected grid row fills the ranking list, so the selection must come before the
        // refresh.
        w->session().RefreshSelectedKeywords();
        const RankingList *list = w->view()->ranking();
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(w->rankingUrlCells(), (QStringList{"www.rival.example", "www.acme.example"}));
        w->selectRankingRows({1});
        QVERIFY(list->topLevelItem(1)->isSelected());
        // A refill empties it, then shows the results of the row it selects afresh.
        QVERIFY(QFile::remove(results));
        w->session().PopulateKeywords();
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    void hiddenWindowHasNoWidget()
    {
        Host h;
        h.show(engines::FindWhat, "acme");
        // These counts and the Stop state are taken before the hidden window exists, to show
        // afterwards that it added nothing visible.
        const int before = h.host.window().mdiArea()->subWindowList().size();
        const QWidgetList topLevel = QApplication::topLevelWidgets();
        const bool stopBefore = h.itemEnabled(menus::RunItems, 4);

        // The hidden window is set up in the same order as the interactive one, plus the schedule
        // flag and the scheduler timer, before Show loads its keywords.
        auto *hidden = static_cast<BidSessionWindow *>(h.host.window().startHiddenBidWindow());
        QVERIFY(hidden);
        hidden->setSchedle(true);
        hidden->setEngineObject(h.host.window().engineTable());
        hidden->setAccount(account(engines::FindWhat, "acme"));
        hidden->setSchedulerTimerEnabled(true);
        hidden->Show();
        QVERIFY(hidden->session().isLoaded());
        QVERIFY(hidden->session().Schedle());
        QCOMPARE(hidden->session().KeywordsCount(), 2);
        QVERIFY(!hidden->view());
        QCOMPARE(h.host.window().mdiArea()->subWindowList().size(), before);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevel.size());

        hidden->session().run().setConnectState(ConnectState::ConnectorBusy);
        hidden->session().UpdateUI();
        // A busy hidden session leaves the main window's Stop item as it was.
        QCOMPARE(h.itemEnabled(menus::RunItems, 4), stopBefore);
    }

    void releasedWindowSavesAndGoes()
    {
        Host h;
        BidSessionWindow *w = h.show(engines::FindWhat, "acme");
        // The QPointer goes null once the child window is destroyed, which lets the test wait for
        // it.
        QPointer<QMdiSubWindow> child = w->subWindow();
        w->session().keywords()->item("shoes")->setMaxBid("7");
        // The strategy dialog opens over the window; leaving it with Cancel still marks the
        // keywords for the next save.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QApplication::activeModalWidget()->close();
        });
        w->mnuKeywordsItemClick(9);
        // Deletion happens in the event loop, which QTRY_VERIFY keeps running until the child
        // window is gone.
        w->deleteLater();
        QTRY_VERIFY(child.isNull());
        QVERIFY(h.host.window().mdiArea()->subWindowList().isEmpty());
        // A separate clsKeywords reloads the stored set, so the check reads what was saved and not
        // the window's copy.
        clsKeywords k;
        k.setEngine(engines::FindWhat);
        k.setAccountName("acme");
        k.LoadKeywordsetting(0, 0, QString());
        QCOMPARE(k.Keywords()->item("shoes")->MaxBid(), QStringLiteral("7"));
    }
};

// QTEST_MAIN creates a QApplication, which the main window and its widgets need.
QTEST_MAIN(tst_bidwindow)
#include "tst_bidwindow.moc"
