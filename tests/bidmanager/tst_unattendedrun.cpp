// The unattended run of a hidden bid window: every way it ends raises exactly one Completed and
// starts nothing after it, the look-up-only run and its report, and the update counters.
#include "LocaleRuns.h"
#include "RunFixture.h"
#include "UnattendedHost.h"

#include "net/BlockingDepth.h"

#include <QTest>

using namespace runfixture;

namespace {

// Prefix of each error-log line saying why a run ended without an update; the data column
// withoutUpdate counts these lines.
const QString kWithoutUpdate = QStringLiteral("frmAutoBid: the unattended run ended without an update: ");

// A world whose session is the hidden one of a host that releases it after its Completed.
struct Hidden : World
{
    // Shares the script's journal with the host so both record into one list, and sets the host's
    // release timer to 50 ms.
    explicit Hidden(const QString &engine = engines::FindWhat) : World(engine)
    {
        host.journal = script->journal;
        host.releaseTimer().setInterval(50);
    }
    // The host builds the session and runs prepare on it with true before any start.
    BidSession &create()
    {
        return host.create([this](BidSession &s) { prepare(s, true); });
    }
    // Creates the session only on first use, so a test may call create() itself to adjust the
    // session before starting, then starts the run for acme with the engine table.
    void start()
    {
        if (!host.session())
            create();
        host.start(acme, engineTable, 1);
    }
    // Members are destroyed before base subobjects, so the host and its session are torn down
    // while the World's parts still exist.
    UnattendedHost host; // after the world: the session goes first
};

// Reads what was saved, not the in-memory account: a fresh clsAccount with the same engine and
// name loads its settings and returns their LastLookup.
QDateTime storedLastLookup(const clsAccount &account)
{
    clsAccount stored;
    stored.setEngine(account.Engine());
    stored.setAccountName(account.AccountName());
    stored.GetSettings();
    return stored.LastLookup();
}

} // namespace

class tst_unattendedrun : public QObject
{
    Q_OBJECT

private slots:
    void endsExactlyOnce_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("journal");
        QTest::addColumn<QString>("logged");    // "" none
        QTest::addColumn<int>("withoutUpdate"); // lines saying why the run ended without an update

        // Journal entries: Prepare:GetBids before reading the bids, GetBids for the read,
        // Lookup:<keywords> for a look-up, Prepare:Update and UpdateBids for the posting, and
        // Completed last in every row.
        const QString getBids = QStringLiteral("Prepare:GetBids");
        const QString read = QStringLiteral("GetBids");
        const QString done = QStringLiteral("Completed");
        QTest::addRow("not idle at the tick")
            << "not idle" << QStringList{done}
            << "the bid window was not idle when the run was to start. Engine: FindWhat - Account: acme" << 1;
        QTest::addRow("Overture") << "Overture" << QStringList{done}
                                  << "frmAutoBid_GetBids:  Object variable or With block variable not set" << 0;
        QTest::addRow("failing Prepare") << "failing prepare" << QStringList{getBids, done}
                                         << "acme: Engine=FindWhat GetBidCompleted() " << 0;
        QTest::addRow("get-bids failure") << "get-bids failure" << QStringList{getBids, read, done} << "" << 0;
        QTest::addRow("no keyword") << "no keyword" << QStringList{getBids, read, done}
                                    << "the account has no keyword. Engine: FindWhat - Account: acme" << 1;
        QTest::addRow("nothing to look up")
            << "nothing to look up" << QStringList{getBids, read, done} << "no keyword to look up" << 1;
        QTest::addRow("optimiser failure") << "optimiser failure" << QStringList{getBids, read, "Lookup:a", done}
                                           << "frmAutoBid_ChangeNewBid error: the keyword \"intruder\"" << 0;
        // A bid read beyond a float no longer stops the update counters: the others are updated.
        QTest::addRow("a bid beyond a float")
            << "success with a bid beyond a float"
            << QStringList{getBids, read, "Lookup:a|z", "Prepare:Update", "UpdateBids", "Lookup:a", done}
            << "LimitKeywordUpdated..." << 0;
        QTest::addRow("no bid changed") << "no change" << QStringList{getBids, read, "Lookup:a", done}
                                        << "no bid changed. Engine: FindWhat - Account: acme" << 1;
        // With a report the mail is sent after the look-up even though no bid changed.
        QTest::addRow("no bid changed, with report")
            << "no change with report"
            << QStringList{getBids, read, "Lookup:a", "GetReportBody", "SentEmail:<HTML>AutoBid Report</HTML>", done}
            << "no bid changed. Engine: FindWhat - Account: acme" << 1;
        QTest::addRow("update failure") << "update failure"
                                        << QStringList{getBids, read, "Lookup:a", "Prepare:Update", "UpdateBids", done}
                                        << "" << 0;
        // A success run does a second Lookup:a after UpdateBids.
        QTest::addRow("success") << "success" << QStringList{getBids,      read,       "Lookup:a", "Prepare:Update",
                                                             "UpdateBids", "Lookup:a", done}
                                 << "SendReport is disable" << 0;
        QTest::addRow("success with report")
            << "success with report" << QStringList{getBids,
                                                    read,
                                                    "Lookup:a",
                                                    "GetReportBody",
                                                    "SentEmail:<HTML>AutoBid Report</HTML>",
                                                    "Prepare:Update",
                                                    "UpdateBids",
                                                    "Lookup:a",
                                                    done}
            << "LimitKeywordUpdated..." << 0;
        // The look-up-only rows do one look-up over both keywords with no bid read and no update;
        // with a report the journal shows MailReport instead of GetReportBody and SentEmail.
        QTest::addRow("look-up only") << "look-up only" << QStringList{"Lookup:a|b", done} << "" << 0;
        QTest::addRow("look-up only with report")
            << "look-up only with report" << QStringList{"Lookup:a|b", "MailReport", done} << "" << 0;
        QTest::addRow("look-up only, no keyword") << "look-up only, no keyword" << QStringList{done}
                                                  << "the account has no keyword. Engine: Google - Account: acme" << 1;
    }
    void endsExactlyOnce()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, journal);
        QFETCH(QString, logged);
        QFETCH(int, withoutUpdate);
        const bool lookupOnly = scenario.startsWith("look-up only");
        // The Google engine gives the look-up-only run; Overture ends early with its own logged
        // error.
        Hidden h(scenario == "Overture" ? engines::Overture
                 : lookupOnly           ? QStringLiteral("Google")
                                        : engines::FindWhat);
        QVERIFY(h.ok);
        const bool report = scenario.endsWith("with report");
        h.acme->setSentReport(report);
        // A fixed earlier stamp, saved, so any stamp the run writes changes what storedLastLookup
        // returns.
        h.acme->setLastLookup(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        QVERIFY(h.acme->SaveSettings());
        const QDateTime lastLookupBefore = storedLastLookup(*h.acme);

        // Stored keywords: none in both no-keyword rows, only "a" with show 0 for "nothing to look
        // up", otherwise "a" and "b", with b's show 0.
        if (scenario == "nothing to look up")
            h.store({{.keyword = "a", .show = 0}});
        else if (scenario == "counter failure")
            h.store({{.keyword = "a"}, {.keyword = "b", .show = 0}, {.keyword = "z", .show = 0}});
        else if (scenario != "no keyword" && !scenario.endsWith("no keyword"))
            h.store({{.keyword = "a"}, {.keyword = "b", .show = 0}});
        // What the fake bid read returns: nothing for "no keyword", "a" alone for "nothing to look
        // up", otherwise "a" at 0.60 and "b" without a bid.
        if (scenario == "nothing to look up")
            h.script->keywords = {read("a")};
        else if (scenario != "no keyword")
            h.script->keywords = {read("a", "0.60"), read("b")};
        // The no-change rows get no listings for "a"; their expected log says no bid changed.
        if (!scenario.startsWith("no change") && h.search)
            h.search->setListings("a", ownAt2("$0.60", "$0.40"));
        if (scenario == "failing prepare")
            h.script->failPrepare = true;
        if (scenario == "get-bids failure")
            h.script->getBidsCode = 200102;
        if (scenario == "update failure")
            h.script->updateCode = 200300;
        // A 1 followed by 40 zeros is 1e40, above the largest float of about 3.4e38; the row still
        // posts "a" alone.
        if (scenario == "success with a bid beyond a float")
            h.script->keywords.append(read("z", "10000000000000000000000000000000000000000"));

        BidSession &session = h.create();
        if (scenario == "optimiser failure") {
            // The grid is refilled from another list than the one the optimiser walks with.
            session.run().setRankingSetup([&](clsRanking &) {
                // The setup records the look-up itself, so the journal shows Lookup:a; the new
                // list copies every stored entry and adds "intruder", which the expected log
                // names.
                h.script->journal->append("Lookup:a");
                auto other = KeywordCollectionPtr::create();
                for (const auto &entry : *session.keywords())
                    other->add(entry.record);
                auto intruder = KeywordPtr::create();
                intruder->setKeyword("intruder");
                other->add(intruder);
                session.setKeywordList(other);
            });
        }
        h.start();
        // Set after start and before the first tick, so the tick finds the window busy and the run
        // ends with only Completed.
        if (scenario == "not idle")
            session.run().setConnectState(ConnectState::ConnectorBusy);

        // Every scenario must reach the release with one Completed and exactly the expected
        // journal, so nothing is recorded after Completed.
        QVERIFY(h.host.waitReleased());
        QCOMPARE(h.host.completions(), 1);
        QCOMPARE(h.journal(), journal);
        if (!logged.isEmpty())
            QVERIFY2(h.env.errorLog().contains(logged), qPrintable(h.env.errorLog()));
        // The count is compared exactly, so rows with 0 also prove no such line was written.
        QCOMPARE(h.env.errorLog().count(kWithoutUpdate), withoutUpdate);
        // Only the look-up-only report stamps the account, before its mail.
        const bool stamped = lookupOnly && report;
        QCOMPARE(storedLastLookup(*h.acme) != lastLookupBefore, stamped);
        if (stamped) {
            // The mailer saw the new stamp already set when it mailed, and the stamp equals the
            // fixture clock's now.
            QCOMPARE(h.mailer->lastLookupAtMailReport, h.clock.now());
            QCOMPARE(h.acme->LastLookup(), h.clock.now());
        }
        // A failed read keeps every keyword.
        if (scenario == "failing prepare" || scenario == "get-bids failure") {
            // The saved collection is checked, not the session's list.
            const KeywordCollectionPtr stored = h.stored();
            QVERIFY(stored->contains("a"));
            QVERIFY(stored->contains("b"));
        }
        // Every success row posts "a" at 0.41 and nothing else, the one with "z" included; every
        // other row posts nothing.
        if (scenario.startsWith("success"))
            QCOMPARE(h.script->posted, (QList<QPair<QString, QString>>{{"a", "0.41"}}));
        else
            QVERIFY(h.script->posted.isEmpty());
        // The hidden window never touched the menus or the message boxes.
        QVERIFY(h.ui.mainWindow.menuItems.isEmpty());
        QVERIFY(h.ui.mainWindow.toolbar.isEmpty());
        QVERIFY(!h.ui.busy.busy);
        QVERIFY(h.ui.messageBox.shown.isEmpty());
    }

    void cancelledLookupRaisesNoCompleted()
    {
        Hidden h;
        QVERIFY(h.ok);
        h.store({{.keyword = "a"}});
        h.script->keywords = {read("a", "0.60")};
        // Answers are held so the look-up stays in RankingSearch until Disconnect.
        h.server.holdAnswers();
        h.start();
        BidSession *session = h.host.session();
        QTRY_COMPARE(session->run().connectState(), ConnectState::RankingSearch);
        // The host stops the run, as when the user quits during it.
        session->Disconnect();
        // Once the stop reaches Idle, releasing the held answers must not resume the run: no
        // Completed, the journal ends at Lookup:a and the unattended run is not marked ended.
        QTRY_COMPARE(session->run().connectState(), ConnectState::Idle);
        h.server.releaseAnswers();
        QCOMPARE(h.description(), QStringLiteral("stop"));
        QCOMPARE(h.host.completions(), 0);
        QCOMPARE(h.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a"}));
        QVERIFY(!session->run().unattendedRun().ended());
    }

    void startWaitsForBlockingCalls()
    {
        Hidden h;
        QVERIFY(h.ok);
        h.store({{.keyword = "a"}});
        h.script->keywords = {read("a")};
        // While this scope lives the session is inside a blocking call, and the run must not
        // start.
        auto blocking = std::make_unique<blockingdepth::Scope>();
        h.start();
        QSignalSpy ticks(&h.host.session()->run().unattendedRun().schedulerTimer(), &QTimer::timeout);
        // Two ticks prove the timer fired again without starting anything.
        QTRY_VERIFY(ticks.size() >= 2);
        // Inside another run's blocking call nothing starts; the timer tries again.
        QVERIFY(h.journal().isEmpty());
        QVERIFY(h.host.session()->run().unattendedRun().schedulerTimer().isActive());
        // Leaving the scope lets a later tick start the whole run.
        blocking.reset();
        QVERIFY(h.host.waitReleased());
        QCOMPARE(h.host.completions(), 1);
        QCOMPARE(h.journal(), (QStringList{"Prepare:GetBids", "GetBids", "Lookup:a", "Completed"}));
    }

    void newUpdatePeriod_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("expected");
        // Going by the rows, clock hours count: a new period begins when start and now lie 24 or
        // more hours apart counted by the hour, when the start is in a later hour than now, or
        // when it is empty or has no readable date. 09:59:59 on the 13th to 09:00 on the 14th
        // counts 24, true, while 10:00 to 09:00 counts 23, false.
        const QDateTime nine(QDate(2026, 12, 14), QTime(9, 0));
        QTest::addRow("empty") << "" << nine << true;
        QTest::addRow("23 clock hours back") << "2026-12-13 10:00:00" << nine << false;
        QTest::addRow("24 clock hours back") << "2026-12-13 09:59:59" << nine << true;
        QTest::addRow("10:59 to 10:00 the next day")
            << "2026-12-13 10:59:00" << QDateTime(QDate(2026, 12, 14), QTime(10, 0)) << true;
        QTest::addRow("10:59 to 11:00 is one hour")
            << "2026-12-14 10:59:00" << QDateTime(QDate(2026, 12, 14), QTime(11, 0)) << false;
        QTest::addRow("the same hour") << "2026-12-14 09:00:00" << nine << false;
        QTest::addRow("a later hour today") << "2026-12-14 10:00:00" << nine << true;
        QTest::addRow("tomorrow") << "2026-12-15 08:00:00" << nine << true;
        QTest::addRow("no date") << "sometime" << nine << true;
        // 11:30 AM on the 13th in the month/day form is 22 clock hours before 09:00, so still the
        // same period.
        QTest::addRow("older installations' form") << "12/13/2026 11:30:00 AM" << nine << false;
    }
    void newUpdatePeriod()
    {
        QFETCH(QString, start);
        QFETCH(QDateTime, now);
        QFETCH(bool, expected);
        QCOMPARE(runrules::isNewUpdatePeriod(start, now), expected);
    }

    void updateCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        // Blanks are trimmed; empty, non-numeric or negative text counts as 0.
        QTest::addRow("empty") << "" << qint64(0);
        QTest::addRow("2") << "2" << qint64(2);
        QTest::addRow("blanks") << " 7 " << qint64(7);
        QTest::addRow("no number") << "x" << qint64(0);
        QTest::addRow("negative") << "-4" << qint64(0);
    }
    void updateCount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(runrules::updateCount(text), count);
    }

    void countersOfAFullRun()
    {
        Hidden h;
        QVERIFY(h.ok);
        h.acme->setSentReport(true);
        // With the clock at 09:00 on the 14th, "within" started 23 clock hours back and "over" 24;
        // "garbled" has the count "x" and "unreadable" no date.
        h.store({{.keyword = "within", .firstUpdateTime = "2026-12-13 10:00:00", .updateNumber = "2"},
                 {.keyword = "over", .firstUpdateTime = "2026-12-13 09:00:00", .updateNumber = "5"},
                 {.keyword = "garbled", .firstUpdateTime = "2026-12-14 09:00:00", .updateNumber = "x"},
                 {.keyword = "unreadable", .firstUpdateTime = "someday", .updateNumber = "9"},
                 {.keyword = "still", .firstUpdateTime = "2026-12-14 08:00:00", .updateNumber = "4"},
                 {.keyword = "still, new period", .firstUpdateTime = "2026-12-12 08:00:00", .updateNumber = "4"},
                 {.keyword = "still, none"},
                 // An upper limit below zero, as an older file may hold: the optimiser brings the bid
                 // down to it, and the update keeps the bid read instead; that is no change.
                 {.keyword = "kept back", .maxBid = "-1"}});
        // These five read at 0.60 with listings, so the run sets new bids for them.
        for (const char *k : {"within", "over", "garbled", "unreadable", "kept back"}) {
            h.script->keywords.append(read(k, "0.60"));
            h.search->setListings(k, ownAt2("$0.60", "$0.40"));
        }
        // Read without a bid and given no listings, so their bids do not change.
        for (const char *k : {"still", "still, new period", "still, none"})
            h.script->keywords.append(read(k));
        h.start();
        QVERIFY(h.host.waitReleased());
        QCOMPARE(h.host.completions(), 1);

        const QString now = QStringLiteral("2026-12-14 09:00:00");
        const KeywordCollectionPtr stored = h.stored();
        const auto counters = [&](const QString &k) {
            return std::pair{stored->item(k)->UpdateNumber(), stored->item(k)->FirstUpdateTime()};
        };
        // "within" stays in its period, so 2 becomes 3 and its start is kept; "over" and
        // "unreadable" open a new period at 1 starting now; "garbled" counts from 0 to 1 and keeps
        // its start.
        QCOMPARE(counters("within"), std::pair(QStringLiteral("3"), QStringLiteral("2026-12-13 10:00:00")));
        QCOMPARE(counters("over"), std::pair(QStringLiteral("1"), now));
        QCOMPARE(counters("garbled"), std::pair(QStringLiteral("1"), QStringLiteral("2026-12-14 09:00:00")));
        QCOMPARE(counters("unreadable"), std::pair(QStringLiteral("1"), now));
        QCOMPARE(counters("still"), std::pair(QStringLiteral("4"), QStringLiteral("2026-12-14 08:00:00")));
        // Unchanged keywords keep their counters while their period runs, as "still" from 08:00
        // today does, and drop to 0 with no start once it is over, as for the one from the 12th.
        QCOMPARE(counters("still, new period"), std::pair(QStringLiteral("0"), QString()));
        QCOMPARE(counters("still, none"), std::pair(QStringLiteral("0"), QString()));
        QCOMPARE(counters("kept back"), std::pair(QStringLiteral("0"), QString()));
        // The report mail went before the update, with the counters set, and lists what it posts.
        const QStringList journal = h.journal();
        // The report mail goes before the update.
        QVERIFY(journal.indexOf("SentEmail:<HTML>AutoBid Report</HTML>") < journal.indexOf("Prepare:Update"));
        // Four posts, one for each listed keyword; "kept back" is not posted.
        QCOMPARE(h.script->posted.size(), 4);
        QCOMPARE(h.mailer->listed.size(), 1);
        QStringList listed;
        for (const QString &row : h.mailer->listed.first())
            listed << row.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(listed, (QStringList{"within", "over", "garbled", "unreadable"}));
        QVERIFY2(h.env.errorLog().contains(QStringLiteral("frmAutoBid_UpdateBids: the keyword \"kept back\" keeps its "
                                                          "bid $0.60: its new bid \"-1\" has a minus sign")),
                 qPrintable(h.env.errorLog()));
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_unattendedrun)
#include "tst_unattendedrun.moc"
