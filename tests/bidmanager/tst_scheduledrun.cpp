// A due account run by the scheduler in a hidden bid window made by the program's own factory:
// the window loads its account when its start timer is enabled, runs unattended, completes once,
// and the scheduler releases it and stamps the account.
#include "RunFixture.h"

#include "bidmanager/ui/BidSessionWindow.h"
#include "shell/Scheduler.h"

#include <QTest>

using namespace runfixture;

class tst_scheduledrun : public QObject
{
    Q_OBJECT

private slots:
    void dueAccountRunsUnattended_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("journal");
        // FindWhat goes through reading the bids, updating them and a look-up after each step;
        // Google only does the look-up.
        QTest::addRow("full run") << engines::FindWhat << QStringList{"Prepare:GetBids", "GetBids",    "Lookup:a",
                                                                      "Prepare:Update",  "UpdateBids", "Lookup:a"};
        QTest::addRow("look-up only") << QStringLiteral("Google") << QStringList{"Lookup:a"};
    }
    void dueAccountRunsUnattended()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, journal);
        World w(engine);
        QVERIFY(w.ok);
        w.store({{.keyword = "a"}});
        w.script->keywords = {read("a", "0.60")};
        w.search->setListings("a", ownAt2("$0.60", "$0.40"));
        w.acme->setSchedulerEnable(true);
        w.acme->setHours(1);
        // With a one-hour interval and the last look-up an hour ago, the account is due at the
        // scheduler's first tick.
        w.acme->setLastLookup(w.clock.now().addSecs(-3600));
        // The scheduler takes the account from its file, so the due state has to be saved first.
        QVERIFY(w.acme->SaveSettings());

        BidSessionWindows factory;
        QList<QPointer<BidSession>> sessions;
        // Each window the factory makes goes through this setup, which binds it to the fixture
        // unattended and records its session.
        factory.sessionSetup = [&](BidSession &session) {
            w.prepare(session, true);
            session.run().unattendedRun().schedulerTimer().setInterval(1);
            sessions.append(&session);
            // "Completed" is appended to the journal, so the comparison below shows the run
            // completed exactly once and after its last step.
            connect(&session, &BidSession::Completed, this, [&] { w.script->journal->append("Completed"); });
        };

        Scheduler scheduler;
        scheduler.nextTimer().setInterval(1);
        Scheduler::Inputs inputs;
        inputs.accounts = [&] { return QList<AccountNodeRef>{{engine, "acme"}}; };
        inputs.bidWindows = &factory;
        inputs.window = &w.ui.mainWindow;
        inputs.clock = &w.clock;
        inputs.engine = [&] { return w.engineTable; };
        scheduler.setInputs(inputs);

        // The timer slot is called directly to make a single scheduling pass.
        scheduler.tmrScheduler_Timer();
        QVERIFY(scheduler.hiddenWindow());
        QCOMPARE(sessions.size(), 1);
        // Loaded when its start timer was enabled: the account is bound.
        QVERIFY(sessions.at(0)->isLoaded());
        QCOMPARE(sessions.at(0)->KeywordsCount(), 1);
        QVERIFY(sessions.at(0)->Schedle());

        QTRY_VERIFY_WITH_TIMEOUT(!scheduler.isBusy(), 10000);
        QVERIFY(!scheduler.hiddenWindow());
        // The QPointer goes null once the hidden window's session is deleted after release.
        QTRY_VERIFY(sessions.at(0).isNull());
        QCOMPARE(w.journal(), journal << "Completed");
        QCOMPARE(w.env.errorLog().count("tmrNext_Timer start..."), 1);
        clsAccount stamped;
        stamped.setEngine(engine);
        stamped.setAccountName("acme");
        stamped.GetSettings();
        // The fixture clock is not advanced, so the stamp equals the current fake time exactly.
        QCOMPARE(stamped.LastLookup(), w.clock.now());
    }
};

// The full application object is created here because the bid windows are real widgets.
QTEST_MAIN(tst_scheduledrun)
#include "tst_scheduledrun.moc"
