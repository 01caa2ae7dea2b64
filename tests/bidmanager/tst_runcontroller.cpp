// The run of an interactive bid window with a scripted connector and a simulated search engine:
// Auto Bid and the manual commands, what each sends, what they keep and drop, Stop, and that
// every road ends idle with the menus idle.
#include "LocaleRuns.h"
#include "RunFixture.h"

#include "connectors/ConnectorErrorCode.h"

#include <QTest>

using namespace runfixture;

// Tests the interactive bid window's run. Most slots build a Run fixture, store keywords in the
// account's files, script the connector's replies and the simulated search listings, bind the
// session, then click a menu item and wait until the run is idle. The order matters: records and
// scripts are set before bind(), and the command comes after it. Results are read from the
// connector's journal of steps, the bids it was asked to post, the grid rows, the stored records,
// the error log and the menu state. Some slots step in during a step through the script's during
// callback, or by holding the search server's answers.
class tst_runcontroller : public QObject
{
    Q_OBJECT

private slots:
    void autoBidRoad()
    {
        Run r;
        QVERIFY(r.ok);
        // "b" is stored but the read will not list it, so it leaves the grid. "c" stays although
        // the engine never lists it. "d" stays in the grid, but with show 0 it is not looked up.
        r.store({{.keyword = "a"},
                 {.keyword = "b"},                                        // gone from the engine
                 {.keyword = "c", .source = KeywordSource::AddedLocally}, // added here, not on the engine
                 {.keyword = "d", .show = 0}});
        // The engine lists "a", "d" and "e". "e" was never stored, so it reaches the grid as a new
        // row.
        r.script->keywords = {read("a", "0.60"), read("d"), read("e")};
        // The update below posts 0.41 for "a": one cent above the "$0.40" given here, while the
        // listing's first amount is "$0.60".
        r.search->setListings("a", ownAt2("$0.60", "$0.40"));
        r.bind();

        // Run item 1 is Auto Bid. The state is already ConnectorBusy when the click returns,
        // before any event is processed.
        r.session.mnuRunItemsClick(1);
        QCOMPARE(r.session.run().connectState(), ConnectState::ConnectorBusy);
        QVERIFY(!r.menusIdle());
        QVERIFY(r.waitIdle());

        // Only "a" and "e" are looked up: "c" and "d" are skipped. After the update, only the
        // keyword whose bid changed is looked up again.
        QCOMPARE(r.journal(),
                 (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a|e", "Prepare:Update", "UpdateBids", "Lookup:a"}));
        QCOMPARE(r.script->posted, (QList<QPair<QString, QString>>{{"a", "0.41"}}));
        // Every keyword went to the connector with its new bid.
        QCOMPARE(r.script->handed.size(), 1);
        // The connector receives all four grid keywords in one hand-off, while the post holds only
        // "a".
        QCOMPARE(r.script->handed.at(0).size(), 4);
        QCOMPARE(r.keywords(), (QStringList{"a", "c", "d", "e"}));
        QCOMPARE(r.record("c")->source(), KeywordSource::AddedLocally);
        QCOMPARE(r.record("a")->source(), KeywordSource::Stored);
        QCOMPARE(r.record("e")->source(), KeywordSource::Stored);
        // A keyword new from the engine takes the account's URL and limits.
        QCOMPARE(r.record("e")->URL(), OwnUrl);
        QCOMPARE(r.record("e")->MaxBid(), QStringLiteral("5"));
        QCOMPARE(r.record("e")->MinBid(), QStringLiteral("0.05"));
        QCOMPARE(r.session.run().updatedKeywords(), QStringList{"a"});
        QVERIFY(r.session.run().bidsFetched());
        QCOMPARE(r.description(), QStringLiteral("Look up completed"));
        QVERIFY(r.menusIdle());
        QVERIFY(!r.ui.busy.busy);
        QVERIFY(r.ui.messageBox.shown.isEmpty());
        // The files hold the run's records and values; "b" left the grid, not the settings file.
        const KeywordCollectionPtr stored = r.stored();
        // "b" left the grid but its record stays in the stored collection.
        QVERIFY(stored->contains("b"));
        QCOMPARE(stored->item("a")->NewBid(), QStringLiteral("0.41"));
        // CurBid and NextBid keep the dollar-sign text read from the listings. NewBid holds the
        // bare amount that was posted.
        QCOMPARE(stored->item("a")->CurBid(), QStringLiteral("$0.60"));
        QCOMPARE(stored->item("a")->NextBid(), QStringLiteral("$0.40"));
        QCOMPARE(r.log().count("RemoveInActiveKeyword: 5"), 1);
        QCOMPARE(r.log().count("RemoveInActiveKeyword: 4"), 1);
        QVERIFY(r.log().contains("acme: Engine=FindWhat GetBidCompleted() "));
    }

    // Stored keywords the read did not list leave the grid as gone from the engine, unless the read
    // passed over listing pages: then they may be there. Their settings stay in the file either way.
    void keywordsNotReadAreDroppedOnlyAfterAWholeRead_data()
    {
        // partly tells the script to report a read that passed over listing pages. kept is the
        // grid expected afterwards.
        QTest::addColumn<bool>("partly");
        QTest::addColumn<QStringList>("kept");
        QTest::addRow("every page read") << false << QStringList{"a"};
        QTest::addRow("pages passed over") << true << QStringList{"a", "b"};
    }

    void keywordsNotReadAreDroppedOnlyAfterAWholeRead()
    {
        QFETCH(bool, partly);
        QFETCH(QStringList, kept);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b", .maxBid = "3"}});
        r.script->keywords = {read("a")};
        // With a partial read, "b" may still be on the engine, so it keeps its grid row.
        r.script->readPartly = partly;
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.keywords(), kept);
        const KeywordCollectionPtr stored = r.stored();
        QVERIFY(stored->contains("b"));
        // In both rows, b's stored upper limit of 3 survives.
        QCOMPARE(stored->item("b")->MaxBid(), QStringLiteral("3"));
    }

    void noChangedBidEndsAfterTheLookup()
    {
        Run r;
        QVERIFY(r.ok);
        // No listings are given, so the look-up yields no changed bid. The run ends without
        // Prepare:Update.
        r.store({{.keyword = "a"}, {.keyword = "b"}});
        r.script->keywords = {read("a"), read("b")};
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a|b"}));
        QCOMPARE(r.description(), QStringLiteral("Look up completed"));
        QVERIFY(r.session.run().bidsFetched());
        QVERIFY(r.menusIdle());
    }

    // The changed set of Update Bids: what the connector is asked to post.
    void changedBids_data()
    {
        // Each row stores "a" with these values and expects either no post ("") or the posted
        // amount.
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<int>("show");
        // 3 is passed here for a stored keyword and 1 for one added locally; only the stored one
        // is posted.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("posted"); // "" none
        // "$0.40" and "0.40" are the same amount, so nothing is posted. Bids are compared as
        // amounts, not as text.
        QTest::addRow("same amount with a dollar sign") << "$0.40"
                                                        << "0.40" << -1 << 3 << "";
        QTest::addRow("one cent more") << "$0.40"
                                       << "0.41" << -1 << 3 << "0.41";
        QTest::addRow("not marked Optimize") << "$0.40"
                                             << "0.41" << 0 << 3 << "";
        QTest::addRow("added locally") << "$0.40"
                                       << "0.41" << -1 << 1 << "";
        // show 1 is marked like -1; only 0 leaves the keyword out.
        QTest::addRow("Optimize stored as 1") << "$0.40"
                                              << "0.41" << 1 << 3 << "0.41";
        // 9 is above the default upper limit of 5, so 5 is posted in its place.
        QTest::addRow("typed above the upper limit") << "0.40"
                                                     << "9" << -1 << 3 << "5";
        // New equals current, so nothing is posted even though 9 is above the limit. The change
        // test runs before any capping.
        QTest::addRow("above the limit but unchanged") << "9"
                                                       << "9" << -1 << 3 << "";
    }
    void changedBids()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, newBid);
        QFETCH(int, show);
        QFETCH(int, source);
        QFETCH(QString, posted);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a", .show = qint16(show), .source = source, .curBid = curBid, .newBid = newBid},
                 {.keyword = "b"}});
        r.bind();
        // Manual Bids item 4 is Update Bids.
        r.session.mnuRunMenuBidsItemsClick(4);
        QVERIFY(r.waitIdle());
        if (posted.isEmpty()) {
            QVERIFY(!r.journal().contains("Prepare:Update"));
            QVERIFY(r.session.run().updatedKeywords().isEmpty());
        } else {
            QCOMPARE(r.script->posted, (QList<QPair<QString, QString>>{{"a", posted}}));
            // Only the updated keyword is looked up again.
            QCOMPARE(r.journal().last(), QStringLiteral("Lookup:a"));
            QCOMPARE(r.description(), QStringLiteral("Look up completed"));
        }
        // Every row ends with bids fetched, including those that posted nothing.
        QVERIFY(r.session.run().bidsFetched());
        QVERIFY(r.menusIdle());
        // Only the row "typed above the upper limit" has new 9 and current other than 9. That row
        // alone must log the cap and store 5 as a's NewBid.
        const bool capped = newBid == "9" && curBid != "9";
        QCOMPARE(r.env.errorLog().contains("frmAutoBid_UpdateBids: the new bid 9 of \"a\" is above its upper limit; "
                                           "5 is sent instead"),
                 capped);
        if (capped)
            QCOMPARE(r.stored()->item("a")->NewBid(), QStringLiteral("5"));
    }

    // An upper limit that is no amount is never kept: at load it becomes the account's default (5),
    // so a typed bid above it is brought down to that as any other.
    void anUpperLimitThatIsNoAmountBecomesTheDefault_data()
    {
        // Each text stored as a's upper limit fails to read as an amount.
        QTest::addColumn<QString>("maxBid");
        QTest::addRow("a group separator") << "$1,000.00";
        QTest::addRow("a group separator and a decimal comma") << "1.000,00";
        QTest::addRow("an exponent") << "1e3";
        QTest::addRow("a minus sign that is no hyphen") << QStringLiteral("\u22121");
    }
    void anUpperLimitThatIsNoAmountBecomesTheDefault()
    {
        QFETCH(QString, maxBid);
        Run r;
        QVERIFY(r.ok);
        // With the limit replaced by 5, the typed 9 is posted as 5, as in changedBids.
        r.store({{.keyword = "a", .curBid = "0.40", .newBid = "9", .maxBid = maxBid}, {.keyword = "b"}});
        r.bind();
        r.session.mnuRunMenuBidsItemsClick(4);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.script->posted, (QList<QPair<QString, QString>>{{"a", "5"}}));
        // The log is Windows-1252: a sign it has no byte for is written as "?".
        const QString logged = QString(maxBid).replace(QChar(0x2212), QLatin1Char('?'));
        // The log quotes the limit as stored, after the replacement above, and names the default
        // used.
        QVERIFY2(r.env.errorLog().contains("clsKeywords_loadKeywordsetting: the upper limit \"" + logged +
                                           "\" of the keyword \"a\" is no amount; 5 is used"),
                 qPrintable(r.env.errorLog()));
        QVERIFY(r.menusIdle());
    }

    // A keyword whose bid cannot be read keeps the bid read and is named in the log; the update of
    // the account's other keywords goes on.
    void anUnreadableBidIsKeptAndTheOthersGoOn_data()
    {
        // Each row gives "a" either a current bid too large for a float, or a new bid that is not
        // an amount.
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("newBid");
        QTest::addRow("current bid beyond a float in exponent form") << "1e39"
                                                                     << "0.41";
        QTest::addRow("current bid beyond a float") << "1" + QString(40, '0') << "0.41";
        QTest::addRow("new bid with a minus sign that is no hyphen") << "0.40" << QStringLiteral("\u22125");
        QTest::addRow("new bid with an en dash") << "0.40" << QStringLiteral("\u20135");
        QTest::addRow("new bid in exponent form") << "0.40"
                                                  << "1e30";
    }
    void anUnreadableBidIsKeptAndTheOthersGoOn()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, newBid);
        Run r;
        QVERIFY(r.ok);
        // "b" has readable bids, so its change still goes out after "a" fails.
        r.store({{.keyword = "a", .curBid = curBid, .newBid = newBid},
                 {.keyword = "b", .curBid = "0.40", .newBid = "0.45"}});
        r.bind();
        r.session.mnuRunMenuBidsItemsClick(4);
        QVERIFY(r.waitIdle());
        const QString log = r.env.errorLog();
        // Only b's bid is posted; "a" is skipped, not sent with a bad value.
        QVERIFY2(r.script->posted == (QList<QPair<QString, QString>>{{"b", "0.45"}}), qPrintable(log));
        QCOMPARE(r.session.run().updatedKeywords(), QStringList{"b"});
        // The log names "a" and its kept bid exactly once.
        QCOMPARE(log.count("frmAutoBid_UpdateBids: the keyword \"a\" keeps its bid " + curBid + ": "), 1);
        QVERIFY2(!log.contains("Overflow"), qPrintable(log));
        // a's stored NewBid is set back to its current bid text.
        QCOMPARE(r.stored()->item("a")->NewBid(), curBid);
        QVERIFY(r.menusIdle());
    }

    void getBidsAsks_data()
    {
        // Below, a nonzero value takes Keywords item 8 ("Load Keyword") and zero takes Manual Bids
        // item 1 ("Get Bids"). The data rows are named accordingly.
        QTest::addColumn<int>("keywordsMenu"); // 1: Manual Bids "Get Bids", 0: Keywords "Load Keyword"
        QTest::addColumn<bool>("yes");
        QTest::addRow("Get Bids, Yes") << 0 << true;
        QTest::addRow("Get Bids, No") << 0 << false;
        QTest::addRow("Load Keyword, Yes") << 1 << true;
        QTest::addRow("Load Keyword, No") << 1 << false;
    }
    void getBidsAsks()
    {
        QFETCH(int, keywordsMenu);
        QFETCH(bool, yes);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b", .show = 0}});
        r.script->keywords = {read("a", "0.60"), read("b")};
        r.search->setListings("a", ownAt2("$0.60", "$0.40"));
        r.bind();
        // The message box answers the one scripted question with Yes or No.
        r.ui.messageBox.script = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        if (keywordsMenu)
            r.session.mnuKeywordsItemClick(8);
        else
            r.session.mnuRunMenuBidsItemsClick(1);
        QVERIFY(r.waitIdle());

        // Both menus ask exactly one question after the read, whether to look up again, with Yes
        // as the default.
        QCOMPARE(r.ui.messageBox.shown.size(), 1);
        const FakeMessageBox::Shown &box = r.ui.messageBox.shown.at(0);
        QCOMPARE(box.title, QStringLiteral("FindWhat - acme"));
        QCOMPARE(box.text, QStringLiteral("The keyword ranking results may be changed since you last look up.\r\n"
                                          "Do you want to perform keyword look up again? "));
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.defaultButton, MsgAnswer::Yes);
        // The panel history shows the completion text of the command used.
        QVERIFY(r.ui.mainWindow.panelHistory.value("Description")
                    .contains(keywordsMenu ? "Load keywords completed" : "Get bids completed"));
        // Only Get Bids counts as bids fetched.
        QCOMPARE(r.session.run().bidsFetched(), !keywordsMenu);
        // A look-up of the marked keywords, or none; never an update.
        const QStringList expected =
            yes ? QStringList{"Prepare:GetBids", "GetBids", "Lookup:a"} : QStringList{"Prepare:GetBids", "GetBids"};
        // "b" has show 0, so a Yes looks up "a" alone. A No ends right after the read.
        QCOMPARE(r.journal(), expected);
        if (yes)
            QCOMPARE(r.description(), QStringLiteral("Look up completed"));
        // After the look-up, a's grid row shows the new bid 0.41, but nothing is posted.
        if (yes)
            QCOMPARE(r.session.grid().cellText(r.rowOf("a"), BidGridColumn::NewBid), QStringLiteral("0.41"));
        QVERIFY(r.menusIdle());
    }

    void failedGetBidsKeepsEveryKeyword_data()
    {
        QTest::addColumn<bool>("failPrepare");
        QTest::addColumn<QString>("text");
        // Without failPrepare, the GetBids step fails with code 200102. With it, the preparation
        // fails first. In both cases the description shows the scripted text.
        QTest::addRow("wrong password") << false << "Log in failed, please check your user name and password.";
        QTest::addRow("engine keys unusable") << true << "Get Bid failed";
    }
    void failedGetBidsKeepsEveryKeyword()
    {
        QFETCH(bool, failPrepare);
        QFETCH(QString, text);
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}, {.keyword = "c", .source = KeywordSource::AddedLocally}});
        r.script->keywords = {read("a")};
        r.script->failPrepare = failPrepare;
        r.script->getBidsCode = 200102;
        r.script->getBidsText = text;
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        // A failed read drops nothing: "b", though not listed, and "c", added locally, both stay.
        // No look-up starts.
        QCOMPARE(r.keywords(), (QStringList{"a", "b", "c"}));
        QCOMPARE(r.description(), text);
        QVERIFY(!r.session.run().bidsFetched());
        QVERIFY(!r.journal().join(',').contains("Lookup"));
        QVERIFY(r.menusIdle());
        // The stored keywords stay as they were stored, only confirmed ones change.
        QCOMPARE(r.record("b")->source(), KeywordSource::Stored);
        QCOMPARE(r.log().count("RemoveInActiveKeyword: 3"), 2);
    }

    void stopDuringGetBidsKeepsEveryKeyword()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}});
        r.script->keywords = {read("a")};
        // At the GetBids step, the callback clicks Run item 4 (Stop) while the step runs.
        r.script->during = [&](const QString &action) {
            if (action == "GetBids")
                r.session.mnuRunItemsClick(4);
        };
        r.bind();
        r.session.mnuRunItemsClick(1);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.keywords(), (QStringList{"a", "b"}));
        // The run ends with the connector's cancelled text. Nothing after GetBids is journalled.
        QCOMPARE(r.description(), ConnectorErrorCode::cancelledText());
        QCOMPARE(r.journal(), (QStringList{"Prepare:GetBids", "GetBids"}));
        QVERIFY(r.menusIdle());
    }

    void stopDuringTheLookup()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}});
        r.script->keywords = {read("a", "0.60"), read("b")};
        r.search->setListings("a", ownAt2("$0.60", "$0.40"));
        r.bind();
        // The search server holds its replies, so the run stays in RankingSearch until stopped.
        // QTRY waits for that state.
        r.server.holdAnswers();
        r.session.mnuRunItemsClick(1);
        QTRY_COMPARE(r.session.run().connectState(), ConnectState::RankingSearch);
        QVERIFY(!r.menusIdle());
        // A get-bids while the look-up runs does nothing.
        r.session.run().GetBids();
        QCOMPARE(r.session.run().connectState(), ConnectState::RankingSearch);
        r.session.mnuRunItemsClick(4);
        // The run reaches idle on Stop alone, before the held answers are released. Replies
        // arriving afterwards change nothing.
        QVERIFY(r.waitIdle());
        r.server.releaseAnswers();
        QCOMPARE(r.description(), QStringLiteral("stop"));
        QCOMPARE(r.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a|b"}));
        // The grid was refilled from the records.
        QCOMPARE(r.session.grid().keywordRowCount(), 2);
        QVERIFY(r.menusIdle());
        // No ranking object is left after the stop.
        QVERIFY(!r.session.ranking());
    }

    void commandsDuringAutoBidKeepIt()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}});
        r.script->keywords = {read("a")};
        r.bind();
        r.session.mnuRunItemsClick(1);
        // Get Bids, Load Keyword, Lookup All and Update Bids are clicked while Auto Bid runs. None
        // of them replaces the running action.
        r.session.mnuRunMenuBidsItemsClick(1);
        r.session.mnuKeywordsItemClick(8);
        r.session.mnuRunMenuBidsItemsClick(3);
        r.session.mnuRunMenuBidsItemsClick(4);
        QCOMPARE(r.session.run().bidAction(), BidAction::AutoBid);
        QVERIFY(r.waitIdle());
        // Still an Auto Bid: no question, one read, the look-up of the run.
        QVERIFY(r.ui.messageBox.shown.isEmpty());
        QCOMPARE(r.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a"}));
        QCOMPARE(r.description(), QStringLiteral("Look up completed"));
    }

    void resetFormWaitsForTheRunToEnd()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a", .curBid = "0.60"}});
        // A second account, "beta", gets its own stored keyword.
        r.store({{.keyword = "beta one"}}, "beta");
        r.script->keywords = {read("a", "0.60")};
        r.search->setListings("a", ownAt2("$0.60", "$0.40"));
        r.bind();
        // QPointer records the first connector, so its deletion can be seen once the form resets.
        QPointer<EngineConnector> first = r.session.connector();
        r.session.mnuRunItemsClick(1);
        r.session.setAccount(World::account(engines::FindWhat, "beta"));
        // The reset is deferred while the run is busy; resetPending reports it.
        r.session.ResetForm(false);
        QVERIFY(r.session.resetPending());
        // The whole run goes to acme's connector and records, then beta is bound.
        QTRY_COMPARE_WITH_TIMEOUT(r.session.Caption(), QStringLiteral("FindWhat - beta"), 10000);
        QCOMPARE(r.journal(),
                 (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a", "Prepare:Update", "UpdateBids", "Lookup:a"}));
        QCOMPARE(r.script->posted, (QList<QPair<QString, QString>>{{"a", "0.41"}}));
        QCOMPARE(r.keywords(), QStringList{"beta one"});
        // acme's stored "a" holds the bid its own run posted, even though "beta" is now bound.
        QCOMPARE(r.stored()->item("a")->NewBid(), QStringLiteral("0.41"));
        QTRY_VERIFY(first.isNull());
    }

    // Every road of an interactive window ends idle, with the menus of an idle window.
    void everyRoadEndsIdle_data()
    {
        // road selects the menu and the setup. The other two columns give the expected description
        // and a text that must appear in the log.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("description"); // "*": not checked
        QTest::addColumn<QString>("logged");      // "" none
        QTest::addRow("Auto Bid, no keyword") << "autobid-empty"
                                              << "*"
                                              << "";
        QTest::addRow("Auto Bid, none marked") << "autobid-unmarked"
                                               << "*"
                                               << "";
        QTest::addRow("Auto Bid, no connector")
            << "autobid-overture"
            << "*"
            << "frmAutoBid_GetBids:  Object variable or With block variable not set";
        QTest::addRow("Auto Bid, update fails") << "autobid-update-fails"
                                                << "Update Bid failed"
                                                << "";
        QTest::addRow("Update Bids, no connector") << "update-overture"
                                                   << "*"
                                                   << "frmAutoBid_UpdateBids error:  Object variable or With block "
                                                      "variable not set";
        QTest::addRow("Lookup All, no URL") << "lookup-all-no-url"
                                            << "*"
                                            << "";
        QTest::addRow("Lookup All, no keyword") << "lookup-all-empty"
                                                << "*"
                                                << "";
        QTest::addRow("Lookup Selected, no row") << "selected-empty"
                                                 << "*"
                                                 << "";
        QTest::addRow("Lookup Selected, none selected") << "selected-none"
                                                        << "*"
                                                        << "";
        QTest::addRow("Lookup Selected, none marked") << "selected-unmarked"
                                                      << "*"
                                                      << "";
        QTest::addRow("Lookup All") << "lookup-all"
                                    << "Look up completed"
                                    << "";
        QTest::addRow("Lookup All, engine not in the table") << "lookup-all-unknown-engine"
                                                             << "Look up completed"
                                                             << "clsranking_SetVariable error:  ";
    }
    void everyRoadEndsIdle()
    {
        QFETCH(QString, road);
        QFETCH(QString, description);
        QFETCH(QString, logged);
        // Roads ending in "overture" run on engines::Overture. Their rows expect a log of an unset
        // object.
        const bool overture = road.endsWith("overture");
        Run r(overture ? engines::Overture : engines::FindWhat);
        QVERIFY(r.ok);
        // The session's engine object is replaced by a default-constructed clsEngine. The look-up
        // still completes, and logs the error text given in the row.
        if (road == "lookup-all-unknown-engine")
            r.session.setEngineObject(std::make_shared<clsEngine>());
        // Roads ending in "empty" store no keyword and script no read.
        const bool empty = road.endsWith("empty");
        if (!empty) {
            // "unmarked" roads store both keywords with show 0. "no-url" roads leave both the
            // records and the account without a URL.
            const qint16 show = road.endsWith("unmarked") ? 0 : -1;
            const QString url = road.endsWith("no-url") ? QString() : OwnUrl;
            r.store({{.keyword = "a", .show = show, .url = url, .curBid = "0.60", .newBid = "0.70"},
                     {.keyword = "b", .show = show, .url = url}});
            r.acme->setURL(url);
        }
        if (!empty)
            r.script->keywords = {read("a", "0.60"), read("b")};
        if (r.search)
            r.search->setListings("a", ownAt2("$0.60", "$0.40"));
        // Every road scripts a failing update. Only the Auto Bid "update fails" road expects its
        // text, and no bids fetched.
        r.script->updateCode = 200301;
        r.script->updateText = ConnectorErrorCode::updateFailedText();
        r.bind();
        // An empty selection makes Lookup Selected ask for rows to be selected.
        if (road == "selected-none")
            r.session.grid().selectRows({});

        // autobid uses Run item 1, update uses Bids item 4, lookup-all uses Bids item 3, and every
        // other road uses Bids item 2 (Lookup Selected).
        if (road.startsWith("autobid"))
            r.session.mnuRunItemsClick(1);
        else if (road.startsWith("update"))
            r.session.mnuRunMenuBidsItemsClick(4);
        else if (road.startsWith("lookup-all"))
            r.session.mnuRunMenuBidsItemsClick(3);
        else
            r.session.mnuRunMenuBidsItemsClick(2);
        QVERIFY(r.waitIdle());
        QVERIFY(r.menusIdle());
        QVERIFY(!r.ui.busy.busy);
        // "*" leaves the description unchecked for roads whose text is not the point.
        if (description != "*")
            QCOMPARE(r.description(), description);
        if (!logged.isEmpty())
            QVERIFY2(r.env.errorLog().contains(logged), qPrintable(r.env.errorLog()));
        if (road == "selected-empty")
            QCOMPARE(r.ui.messageBox.texts(),
                     QStringList{"There is no keyword in the Keyword list. Please clicking the 'Load Keyword' button "
                                 "on the Toolbar to retrieve keywords from your search engine account."});
        if (road == "selected-none")
            QCOMPARE(r.ui.messageBox.texts(),
                     QStringList{"Please select(or highlight) the keywords you want to look up in the keyword list"});
        if (road == "autobid-update-fails")
            QVERIFY(!r.session.run().bidsFetched());
    }

    void lookUpSelectedStopsAtARowWithoutUrl_data()
    {
        QTest::addColumn<int>("firstShow");
        QTest::addColumn<QString>("lookedUp"); // "" none
        QTest::addRow("first marked") << -1 << "Lookup:a";
        QTest::addRow("first not marked") << 0 << "";
    }
    void lookUpSelectedStopsAtARowWithoutUrl()
    {
        QFETCH(int, firstShow);
        QFETCH(QString, lookedUp);
        Run r;
        QVERIFY(r.ok);
        // "b" has no URL of its own. With the account's URL also cleared below, it has none at
        // all.
        r.store({{.keyword = "a", .show = qint16(firstShow)}, {.keyword = "b", .url = ""}, {.keyword = "c"}});
        r.acme->setURL(QString());
        r.bind();
        r.session.grid().selectRows({0, 1, 2});
        // Lookup Selected walks rows a, b, c. It looks up "a" only when marked, then stops with
        // one warning at "b", so "c" is never reached.
        r.session.mnuRunMenuBidsItemsClick(2);
        QVERIFY(r.waitIdle());
        QCOMPARE(r.ui.messageBox.shown.size(), 1);
        QCOMPARE(r.ui.messageBox.shown.at(0).title, QStringLiteral("Look Up"));
        QCOMPARE(r.ui.messageBox.shown.at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(r.ui.messageBox.shown.at(0).text,
                 QStringLiteral("There is no URL for 'b'. Please enter correspondence URL from your account."));
        QCOMPARE(r.journal(), lookedUp.isEmpty() ? QStringList() : QStringList{lookedUp});
        QVERIFY(r.menusIdle());
    }

    void espottingLooksUpThroughItsConnector()
    {
        Run r(engines::Espotting);
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}, {.keyword = "c", .url = ""}});
        r.acme->setURL(QString());
        // On Espotting the look-up goes through the connector. These values are what it answers
        // for "a".
        r.script->lookupValues.insert("a", {"\u00a30.60", "2", "\u00a30.40"});
        int maximum = -1;
        QString status;
        // At the first Lookup step, the callback records the progress maximum and the description.
        r.script->during = [&](const QString &action) {
            if (action != "Lookup" || maximum >= 0)
                return;
            maximum = r.ui.mainWindow.progressMax;
            status = r.description();
        };
        r.bind();
        r.session.mnuRunMenuBidsItemsClick(3);
        QVERIFY(r.waitIdle());
        // Two keywords with a URL are looked up, "a" and "b", which gives 2 * 2 + 1 = 5. "c" has
        // no URL and is left out.
        QCOMPARE(maximum, 2 * 2 + 1);
        QCOMPARE(status, RunController::LookupWaitText);
        QCOMPARE(r.journal(), (QStringList{"Prepare:Lookup", "Lookup:a|b"}));
        // The current bid keeps the pound sign the connector answered.
        QCOMPARE(r.record("a")->CurBid(), QStringLiteral("\u00a30.60"));
        QCOMPARE(r.description(), QStringLiteral("Look up completed"));
        QVERIFY(r.menusIdle());
    }

    void espottingStopDuringTheLookupPostsNothing_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addRow("interactive") << false;
        QTest::addRow("unattended") << true;
    }
    void espottingStopDuringTheLookupPostsNothing()
    {
        QFETCH(bool, unattended);
        Run r(engines::Espotting, unattended);
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}});
        r.script->keywords = {read("a", "0.60"), read("b")};
        r.script->lookupValues.insert("a", {"\u00a30.60", "2", "\u00a30.40"});
        // Disconnect comes right after the first keyword is looked up, so "b" is never reached.
        r.script->during = [&](const QString &action) {
            if (action == "Lookup" && r.script->lookedUp.size() == 1)
                r.session.Disconnect();
        };
        QSignalSpy completed(&r.session, &BidSession::Completed);
        r.bind();
        if (unattended) {
            // Unattended, the scheduler timer fires at once and starts the run. QTRY waits until
            // the read has begun.
            r.session.run().unattendedRun().schedulerTimer().setInterval(0);
            r.session.run().unattendedRun().setSchedulerTimerEnabled(true);
            QTRY_VERIFY(r.journal().contains("GetBids"));
        } else {
            r.session.mnuRunItemsClick(1);
        }
        QVERIFY(r.waitIdle());
        QCOMPARE(r.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Prepare:Lookup", "Lookup:a|b"}));
        QCOMPARE(r.script->lookedUp, QStringList{"a"});
        // Nothing is handed to the connector, and Completed is never emitted: the stopped run
        // posts nothing.
        QVERIFY(r.script->handed.isEmpty());
        QCOMPARE(r.description(), QStringLiteral("stop"));
        QCOMPARE(r.session.grid().keywordRowCount(), 2);
        QCOMPARE(completed.size(), 0);
        // Only the interactive window is checked for idle menus.
        if (!unattended)
            QVERIFY(r.menusIdle());
    }

    void eventsThatFitNoStepAreIgnored()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}});
        r.bind();
        EngineConnector *connector = r.session.connector();

        // A completion while idle.
        emit connector->GetBidsCompleted(0, QString());
        QVERIFY(r.waitIdle());
        QCOMPARE(r.keywords(), (QStringList{"a", "b"}));
        QVERIFY(!r.env.errorLog().contains("GetBidCompleted()"));
        QVERIFY(r.env.errorLog().contains("frmAutoBid: GetBidsCompleted does not belong to a running step"));

        // A second end of one look-up, and a connector's end during a look-up.
        auto *ranking = new clsRanking(&r.session);
        // A fresh ranking is bound and the state is forced to a running Lookup Selected, without
        // any command.
        r.session.bindRanking(ranking);
        r.session.run().setConnectState(ConnectState::RankingSearch);
        r.session.run().setLookupAction(LookupAction::RefreshSelected);
        // An update completion during a look-up is logged and ignored. The second Completed of one
        // look-up must not end it twice.
        emit connector->UpdateBidsCompleted(0, QString());
        emit ranking->Completed();
        emit ranking->Completed();
        QVERIFY(r.waitIdle());
        // Only one "Look up completed" appears, and the journal stays empty: nothing reached the
        // connector.
        QCOMPARE(r.ui.mainWindow.panelHistory.value("Description").count("Look up completed"), 1);
        QVERIFY(r.env.errorLog().contains("frmAutoBid: UpdateBidsCompleted does not belong to a running step"));
        QVERIFY(r.env.errorLog().contains("frmAutoBid: the look-up's Completed does not belong to a running step"));
        QVERIFY(r.journal().isEmpty());
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_runcontroller)
#include "tst_runcontroller.moc"
