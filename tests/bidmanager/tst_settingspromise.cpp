// The advertiser's settings survive the reads, the scheduled runs and the dialogs: the real bid
// sessions, run controller and scheduler over a scripted connector and a simulated search engine.
// A read never deletes a keyword's settings; a run writes back only what it changed; the window
// that shows the account a run works on takes no edit meanwhile; and one walk through all of it
// ends with every saved setting in the files.
#include "FakeKeywordDialogs.h"
#include "RunFixture.h"

#include "bidmanager/BidOptimiser.h"
#include "bidmanager/KeywordStrategy.h"
#include "bidmanager/ui/BidSessionWindow.h"
#include "frame/MainMenus.h"
#include "shell/Scheduler.h"

#include <QTest>

using namespace runfixture;

namespace {

// The lines of the account's settings file that name the keyword (as written, same capitals).
QStringList settingsLines(const World &w, const QString &keyword)
{
    clsKeywords k;
    k.setEngine(w.engine);
    k.setAccountName(QStringLiteral("acme"));
    const QString text = QString::fromLatin1(readFileBytes(k.settingsFilePath()));
    QStringList lines;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.section(QLatin1Char(';'), 0, 0) == keyword)
            lines << line;
    }
    return lines;
}

clsAccount storedAccount(const QString &engine)
{
    clsAccount a;
    a.setEngine(engine);
    a.setAccountName(QStringLiteral("acme"));
    a.GetSettings();
    return a;
}

// The account due for a scheduled run, a scheduler over the program's own bid windows, and an
// interactive window when a test opens one.
struct Scheduled : World
{
    Scheduled()
    {
        factory.sessionSetup = [this](BidSession &session) {
            prepare(session, !makingInteractive);
            session.run().unattendedRun().schedulerTimer().setInterval(1);
        };
        scheduler.nextTimer().setInterval(1);
        Scheduler::Inputs inputs;
        inputs.accounts = [this] { return QList<AccountNodeRef>{{engine, QStringLiteral("acme")}}; };
        inputs.bidWindows = &factory;
        inputs.window = &ui.mainWindow;
        inputs.clock = &clock;
        inputs.engine = [this] { return engineTable; };
        inputs.interactiveWindow = [this]() -> BidWindow * { return interactive.data(); };
        scheduler.setInputs(inputs);
        acme->setSchedulerEnable(true);
        acme->setHours(1);
    }
    ~Scheduled()
    {
        scheduler.shutDown();
        scheduler.releaseHiddenWindow();
        delete interactive.data();
    }

    // Makes the account due now and writes its file.
    bool makeDue()
    {
        clsAccount a = storedAccount(engine);
        if (!QFileInfo::exists(a.accountFilePath()))
            a = *acme;
        a.setSchedulerEnable(true);
        a.setHours(1);
        a.setLastLookup(clock.now().addSecs(-3600));
        return a.SaveSettings();
    }

    // The interactive window of the account, shown and bound, its node selected.
    BidSession &openInteractive()
    {
        makingInteractive = true;
        interactive = static_cast<BidSessionWindow *>(factory.createInteractive(nullptr));
        makingInteractive = false;
        select(*acme);
        interactive->setEngineObject(engineTable);
        interactive->setAccount(QSharedPointer<clsAccount>::create(storedAccount(engine)));
        interactive->Show();
        return interactive->session();
    }

    // One scheduled pass to its end.
    // Starts a scheduled pass: the hidden window of its run, null when none started.
    QPointer<BidWindow> startPass()
    {
        scheduler.tmrScheduler_Timer();
        return scheduler.hiddenWindow();
    }
    // Waits for the pass to end: the hidden window released, and gone (it saves as it unloads).
    bool finishPass(const QPointer<BidWindow> &hidden)
    {
        return QTest::qWaitFor([&] { return !scheduler.isBusy() && !scheduler.hiddenWindow() && hidden.isNull(); },
                               20000);
    }
    bool runPass()
    {
        const QPointer<BidWindow> hidden = startPass();
        return hidden && finishPass(hidden);
    }

    bool menuItem(const QString &menu, int index) const
    {
        return ui.mainWindow.menuItems.value(FakeMainWindow::itemKey(menu, index), true);
    }

    BidSessionWindows factory;
    Scheduler scheduler;
    QPointer<BidSessionWindow> interactive;
    bool makingInteractive = false;
};

} // namespace

class tst_settingspromise : public QObject
{
    Q_OBJECT

private slots:
    // ---- A read never deletes settings.

    // An engine page that shows no rows reads as an emptied account; the stored keywords leave
    // the grid, and their settings stay in the file. Rows read of which the keyword files can keep
    // none (characters outside their code page, a control character) are no emptied account: the
    // read counts as partial and the grid keeps every stored keyword.
    void anEmptyReadKeepsEverySetting_data()
    {
        QTest::addColumn<QStringList>("rows"); // the keywords the engine lists
        QTest::addColumn<bool>("partly");      // the read passed over what it could not read
        QTest::addColumn<QStringList>("grid");
        QTest::addRow("a page that shows no rows") << QStringList{} << false << QStringList{};
        // The engine lists keywords, none of which the keyword files can hold: a whole read that keeps
        // none, which the account takes as it takes a page without rows.
        QTest::addRow("rows the keyword files refuse")
            << QStringList{QStringLiteral("\u65e5\u672c"), QStringLiteral("bell") + QChar(7)} << false << QStringList{};
        QTest::addRow("a read in part that kept no row") << QStringList{} << true << QStringList{"a", "b"};
    }
    void anEmptyReadKeepsEverySetting()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, partly);
        QFETCH(QStringList, grid);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a", .maxBid = "3", .bidTo = "2"}, {.keyword = "b", .maxBid = "4", .range = "2-5"}});
        r.script->keywords = {};
        r.script->readPartly = partly;
        for (const QString &row : rows)
            r.script->keywords.append(read(row));
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.keywords(), grid);
        QVERIFY(r.session.SavePending());

        if (grid.isEmpty()) {
            QCOMPARE(r.log().count("RemoveInActiveKeyword: 2"), 1);
            QCOMPARE(r.log().count("RemoveInActiveKeyword: 2 stored keywords were not listed; their settings are kept"),
                     1);
            QCOMPARE(r.log().count("RemoveInActiveKeyword: the read listed no keyword while the account has 2 stored; "
                                   "a changed page looks like an emptied account, every setting is kept"),
                     1);
        } else {
            QCOMPARE(r.log().count("GetBidCompleted: the read passed over listing pages; no stored keyword is dropped"),
                     1);
        }
        const KeywordCollectionPtr stored = r.stored();
        QCOMPARE(stored->count(), 2);
        QCOMPARE(stored->item("a")->MaxBid(), QStringLiteral("3"));
        QCOMPARE(stored->item("a")->BidTo(), QStringLiteral("2"));
        QCOMPARE(stored->item("b")->MaxBid(), QStringLiteral("4"));
        QCOMPARE(stored->item("b")->Range(), QStringLiteral("2-5"));
    }

    // A keyword the read did not list takes its kept settings when it comes back: listed again by
    // the engine, or added by the user; its line is then written once.
    void aKeywordThatComesBackTakesItsSettings_data()
    {
        QTest::addColumn<bool>("byEngine");
        QTest::addRow("listed again") << true;
        QTest::addRow("added by the user") << false;
    }
    void aKeywordThatComesBackTakesItsSettings()
    {
        QFETCH(bool, byEngine);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a", .maxBid = "3"}, {.keyword = "Boots", .maxBid = "4", .bidTo = "3"}});
        // A parser missed "Boots", or the engine renamed it for a while.
        r.script->keywords = {read("a")};
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.keywords(), QStringList{"a"});
        QVERIFY(r.session.SavePending());
        QCOMPARE(settingsLines(r, "Boots").size(), 1);

        if (byEngine) {
            r.script->keywords = {read("a"), read("Boots")};
            r.session.mnuRunItemsClick(1);
            QVERIFY(r.waitIdle());
        } else {
            r.session.AddKeywordColToGrid({"boots"});
        }
        const KeywordPtr back = r.record("Boots");
        QVERIFY(back);
        QCOMPARE(back->MaxBid(), QStringLiteral("4"));
        QCOMPARE(back->BidTo(), QStringLiteral("3"));
        r.session.setSettingsChanged(true);
        QVERIFY(r.session.SavePending());
        const KeywordCollectionPtr stored = r.stored();
        QCOMPARE(stored->item("Boots")->MaxBid(), QStringLiteral("4"));
        QCOMPARE(settingsLines(r, "Boots").size() + settingsLines(r, "boots").size(), 1);
    }

    // The user's Delete of a listed keyword still removes its settings.
    void deleteStillRemovesALocalKeywordsSettings()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "mine", .source = KeywordSource::AddedLocally, .maxBid = "2"}});
        r.script->keywords = {read("a")};
        r.bind();
        const int row = r.rowOf("mine");
        QVERIFY(row >= 0);
        r.session.grid().selectRows({row});
        r.ui.messageBox.script = {MsgAnswer::Yes};
        r.session.mnuKeywordsItemClick(2);
        QVERIFY(!r.record("mine"));
        QVERIFY(r.session.SavePending());
        QVERIFY(settingsLines(r, "mine").isEmpty());
    }

    // ---- A scheduled run and the windows around it.

    // While the run works, the user saves the account dialog (a lower upper limit, a new password,
    // a return-on-investment row) and finds the window of the account read-only; the balance the
    // run reports changes nothing else, and the window shown after the run has the record as stored.
    void aScheduledRunKeepsWhatTheUserSavesMeanwhile()
    {
        Scheduled w;
        QVERIFY(w.ok);
        w.store({{.keyword = "a", .maxBid = "3"}, {.keyword = "b", .maxBid = "4"}});
        QVERIFY(w.acme->SaveSettings());
        QVERIFY(w.makeDue());
        w.script->keywords = {read("a")};
        w.script->balance = "12.5";

        BidSession &shown = w.openInteractive();
        QCOMPARE(shown.KeywordsCount(), 2);
        const int row = [&] {
            for (int i = 0; i < shown.grid().keywordRowCount(); ++i) {
                if (shown.grid().keywordText(i) == "a")
                    return i;
            }
            return -1;
        }();
        QVERIFY(row >= 0);

        struct Seen
        {
            bool worksHere = false;
            bool editable = true;
            bool edited = true;
            bool autoBid = true, getBids = true, updateBids = true, loadKeyword = true, property = true, add = true;
            bool started = true;
        } seen;
        w.script->during = [&](const QString &action) {
            if (action != "GetBids" || !seen.started)
                return;
            // The account dialog is saved while the run works.
            clsAccount edited = storedAccount(w.engine);
            edited.setMaxBid(0.5f);
            edited.setPassword("changed");
            edited.setJanuary("100;50;2.00;150;50.00%");
            QVERIFY(edited.SaveSettings());

            seen.worksHere = shown.scheduledRunWorksHere();
            const QModelIndex cell = shown.grid().index(row, int(BidGridColumn::UpperLimit));
            seen.editable = shown.grid().flags(cell).testFlag(Qt::ItemIsEditable);
            seen.edited = shown.grid().setData(cell, "9");
            seen.autoBid = w.menuItem(menus::RunItems, 1);
            seen.getBids = w.menuItem(menus::RunMenuBidsItems, 1);
            seen.updateBids = w.menuItem(menus::RunMenuBidsItems, 4);
            seen.loadKeyword = w.menuItem(menus::KeywordsItem, 8);
            seen.property = w.menuItem(menus::KeywordsItem, 9);
            seen.add = w.menuItem(menus::KeywordsItem, 1);
            // Auto Bid asked for anyway starts nothing.
            shown.mnuRunItemsClick(1);
            seen.started = shown.Online();
        };

        const QPointer<BidWindow> hidden = w.startPass();
        QVERIFY(hidden);
        // The status bar says why the window takes no edit (the run's own texts follow).
        QCOMPARE(w.description(), BidSession::ScheduledRunText);
        QVERIFY(w.finishPass(hidden));
        QVERIFY(seen.worksHere);
        QVERIFY(!seen.editable);
        QVERIFY(!seen.edited);
        QVERIFY(!seen.autoBid);
        QVERIFY(!seen.getBids);
        QVERIFY(!seen.updateBids);
        QVERIFY(!seen.loadKeyword);
        QVERIFY(!seen.property);
        QVERIFY(!seen.add);
        QVERIFY(!seen.started);
        QCOMPARE(w.script->count("Prepare:GetBids"), 1);

        // The account file holds the dialog's save, with the run's balance and stamp.
        const clsAccount after = storedAccount(w.engine);
        QCOMPARE(after.MaxBid(), 0.5f);
        QCOMPARE(after.Password(), QStringLiteral("changed"));
        QCOMPARE(after.January(), QStringLiteral("100;50;2.00;150;50.00%"));
        QCOMPARE(after.Balance(), QStringLiteral("Balance: $12.50"));
        QCOMPARE(after.LastLookup(), w.clock.now());
        // The window reloaded with the record as stored, and takes edits again.
        QTRY_VERIFY(!shown.scheduledRunWorksHere());
        QCOMPARE(shown.Account()->MaxBid(), 0.5f);
        QCOMPARE(shown.Account()->Password(), QStringLiteral("changed"));
        QVERIFY(shown.grid().flags(shown.grid().index(0, int(BidGridColumn::UpperLimit))).testFlag(Qt::ItemIsEditable));
        QVERIFY(w.menuItem(menus::RunItems, 1));
        // The hidden run's read did not list "b": its settings are in the file still.
        QCOMPARE(w.stored()->item("b")->MaxBid(), QStringLiteral("4"));
    }

    // ---- The whole promise.

    // An account with stored keyword settings goes through a strategy dialog OK on one keyword's
    // upper limit, a scheduled run with an account dialog save made while it runs, an empty read,
    // a read that misses a page, and a restart: every setting the user saved is in the files.
    void everySavedSettingSurvives()
    {
        Scheduled w;
        QVERIFY(w.ok);
        {
            clsKeywords k;
            k.setEngine(w.engine);
            k.setAccountName("acme");
            auto add = [&](const QString &keyword, const QString &maxBid, const QString &autoBid, const QString &days,
                           const QString &start, const QString &end) {
                auto r = KeywordPtr::create();
                r->setKeyword(keyword);
                r->setMaxBid(maxBid);
                r->setMinBid("0.05");
                r->setURL(OwnUrl);
                r->setCurBid("0.50");
                r->setNewBid("0.50");
                r->setBidTo("2");
                r->setAutoBid(autoBid);
                r->setAutoBidDate(days);
                r->setStartTime(start);
                r->setEndTime(end);
                QVERIFY(k.AddKeyword(r));
            };
            add("shoes", "3", "1", "1234567", "", "");
            add("boots", "4", "False", "23456", "09:00", "17:00");
            add("socks", "6", "True", "17", "", "");
            QVERIFY(k.SaveKeywordsSetting(5, 0.05f, QString()));
            QVERIFY(k.SaveKeywords());
        }
        QVERIFY(w.acme->SaveSettings());

        // 1. The strategy dialog's OK on the upper limit of "shoes" alone.
        {
            BidSession session;
            w.prepare(session, false);
            w.select(*w.acme);
            session.setAccount(QSharedPointer<clsAccount>::create(storedAccount(w.engine)));
            session.Form_Load();
            FakeKeywordDialogs dialogs;
            dialogs.strategy = FakeKeywordDialogs::upperLimitTyped("shoes", "2.50", "FindWhat");
            session.setKeywordDialogs(&dialogs);
            int row = -1;
            for (int i = 0; i < session.grid().keywordRowCount(); ++i) {
                if (session.grid().keywordText(i) == "shoes")
                    row = i;
            }
            QVERIFY(row >= 0);
            session.grid().selectRows({row});
            session.mnuKeywordsItemClick(9);
            QCOMPARE(dialogs.strategyRequests.size(), 1);
            session.setKeywordDialogs(nullptr);
            session.Form_Unload();
        }

        // 2. A scheduled run; the account dialog is saved while it works.
        QVERIFY(w.makeDue());
        w.script->keywords = {read("shoes"), read("boots"), read("socks")};
        w.script->balance = "7.5";
        bool dialogSaved = false;
        w.script->during = [&](const QString &action) {
            if (action != "GetBids" || dialogSaved)
                return;
            clsAccount edited = storedAccount(w.engine);
            edited.setMaxBid(0.75f);
            edited.setPassword("new secret");
            edited.setURL("http://www.own.example/new");
            dialogSaved = edited.SaveSettings();
        };
        QVERIFY(w.runPass());
        QVERIFY(dialogSaved);

        // 3. An empty read: a page that shows no rows.
        w.clock.set(w.clock.now().addSecs(2 * 3600));
        QVERIFY(w.makeDue());
        w.script->keywords = {};
        QVERIFY(w.runPass());

        // 4. A read that misses a page: only "socks" is listed.
        w.clock.set(w.clock.now().addSecs(2 * 3600));
        QVERIFY(w.makeDue());
        w.script->keywords = {read("socks")};
        w.script->readPartly = true;
        QVERIFY(w.runPass());
        QCOMPARE(w.script->count("GetBids"), 3);

        // 5. A restart: everything read afresh from the files.
        const clsAccount account = storedAccount(w.engine);
        QCOMPARE(account.MaxBid(), 0.75f);
        QCOMPARE(account.Password(), QStringLiteral("new secret"));
        QCOMPARE(account.URL(), QStringLiteral("http://www.own.example/new"));
        QCOMPARE(account.Balance(), QStringLiteral("Balance: $7.50"));
        const KeywordCollectionPtr stored = w.stored();
        QCOMPARE(stored->count(), 3);
        const KeywordPtr shoes = stored->item("shoes");
        QCOMPARE(shoes->MaxBid(), QStringLiteral("2.50"));
        QCOMPARE(shoes->BidTo(), QStringLiteral("2"));
        QCOMPARE(shoes->AutoBidDate(), QStringLiteral("1234567"));
        QVERIFY(autoBidOn(shoes->AutoBid()));
        const KeywordPtr boots = stored->item("boots");
        QCOMPARE(boots->MaxBid(), QStringLiteral("4"));
        QCOMPARE(boots->AutoBid(), QStringLiteral("False"));
        QCOMPARE(boots->AutoBidDate(), QStringLiteral("23456"));
        QCOMPARE(boots->StartTime(), QStringLiteral("09:00"));
        QCOMPARE(boots->EndTime(), QStringLiteral("17:00"));
        const KeywordPtr socks = stored->item("socks");
        QCOMPARE(socks->MaxBid(), QStringLiteral("6"));
        QCOMPARE(socks->AutoBidDate(), QStringLiteral("17"));
        for (const char *keyword : {"shoes", "boots", "socks"})
            QCOMPARE(settingsLines(w, keyword).size(), 1);
    }
};

QTEST_MAIN(tst_settingspromise)
#include "tst_settingspromise.moc"
