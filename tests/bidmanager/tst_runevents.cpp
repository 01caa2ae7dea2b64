// The connector's and the look-up's progress on the main window's status bar and progress bar,
// in both modes, and the Espotting balance.
#include "RunFixture.h"

#include <QTest>

using namespace runfixture;

namespace {

// One connector State event as the test raises it: three strings, so the rows can also pass the
// keyword "NotChange", a relative step such as "+5" or "*3", or text that is no number.
struct StateEvent
{
    // The status text to show: "NotChange" leaves the panel as it is, and an empty string empties
    // it.
    QString message;
    // The new bar value: an absolute number, "+n" to add n, or "NotChange".
    QString progress;
    // The new maximum: an absolute number, "+n" to add n, "*n" to multiply by n, or "NotChange".
    QString maximum;
};

} // namespace

// Registered so that QTest can carry a list of events in one data column.
Q_DECLARE_METATYPE(QList<StateEvent>)

class tst_runevents : public QObject
{
    Q_OBJECT

private slots:
    void state_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QList<StateEvent>>("events");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("expectedMaximum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged"); // "" none

        // Every case runs twice, interactive and unattended, and expects the same bar, text and
        // log both times.
        for (const bool unattended : {false, true}) {
            const char *mode = unattended ? "unattended" : "interactive";
            // The first event sets the bar to 0 of 20 and four "+5" steps reach 20; a further "+1"
            // would give 21 over a maximum of 20, so it is dropped.
            QTest::addRow("%s: +5 four times up to 20, +1 past it ignored", mode)
                << unattended << 0 << 100
                << QList<StateEvent>{{"Reading", "0", "20"},           {"NotChange", "+5", "NotChange"},
                                     {"NotChange", "+5", "NotChange"}, {"NotChange", "+5", "NotChange"},
                                     {"NotChange", "+5", "NotChange"}, {"NotChange", "+1", "NotChange"}}
                << 20 << 20 << "Reading"
                << "";
            // The maximum goes 4 to 12 with "*3", stays at 12, then goes to 14 with "+2", and the
            // value is set to 1; the text is that of the last event.
            QTest::addRow("%s: *3, NotChange, +2", mode)
                << unattended << 0 << 4
                << QList<StateEvent>{{"a", "NotChange", "*3"}, {"b", "NotChange", "NotChange"}, {"c", "1", "+2"}} << 1
                << 14 << "c"
                << "";
            // A message of "Notchange" in other capitals is still taken as no change, and a
            // maximum of "x" is passed over without a log line.
            QTest::addRow("%s: Notchange keeps the text", mode)
                << unattended << 3 << 10 << QList<StateEvent>{{"shown", "4", "NotChange"}, {"Notchange", "5", "x"}} << 5
                << 10 << "shown"
                << "";
            QTest::addRow("%s: an empty message empties the panel", mode)
                << unattended << 3 << 10 << QList<StateEvent>{{"", "NotChange", "NotChange"}} << 3 << 10 << ""
                << "";
            // 11 over a maximum of 10 leaves the value at 3 and writes no error.
            QTest::addRow("%s: a number beyond the maximum is not set", mode)
                << unattended << 3 << 10 << QList<StateEvent>{{"t", "11", "NotChange"}} << 3 << 10 << "t"
                << "";
            // The maximums "+x" and "*" carry no number, so they leave 10 in place, while both
            // "+1" steps apply: 2 becomes 4.
            QTest::addRow("%s: +x and *x maximum without a number", mode)
                << unattended << 2 << 10 << QList<StateEvent>{{"t", "+1", "+x"}, {"t", "+1", "*"}} << 4 << 10 << "t"
                << "";
            // Only the progress fails: the text and the maximum of 30 still apply, and the log
            // names both inputs.
            QTest::addRow("%s: +x progress fails, text and maximum applied", mode)
                << unattended << 2 << 10 << QList<StateEvent>{{"t", "+x", "30"}} << 2 << 30 << "t"
                << "frmAutoBid_State error: Type mismatch\r\nMax: 30, Progress: +x";
            // 70000 is more than a 16-bit value holds, so the step is logged as an overflow and
            // the bar stays at 2.
            QTest::addRow("%s: a progress step beyond 16 bits fails", mode)
                << unattended << 2 << 10 << QList<StateEvent>{{"t", "+70000", "NotChange"}} << 2 << 10 << "t"
                << "frmAutoBid_State error: Overflow\r\nMax: NotChange, Progress: +70000";
        }
    }
    void state()
    {
        QFETCH(bool, unattended);
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(QList<StateEvent>, events);
        QFETCH(int, expectedValue);
        QFETCH(int, expectedMaximum);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        Run r(engines::FindWhat, unattended);
        QVERIFY(r.ok);
        r.bind();
        // The starting bar is set after bind(), so it is not overwritten when the session is
        // bound.
        r.ui.mainWindow.progressMax = maximum;
        r.ui.mainWindow.progress = value;
        // Through the connector's event, as the connector raises it.
        EngineConnector *connector = r.session.connector();
        // The events are raised in order, and each event's result feeds the next, so a row's
        // expectation is the outcome of the whole sequence.
        for (const StateEvent &e : events)
            emit connector->State(e.message, e.progress, e.maximum);
        QCOMPARE(r.ui.mainWindow.progress, expectedValue);
        QCOMPARE(r.ui.mainWindow.progressMax, expectedMaximum);
        QCOMPARE(r.description(), text);
        // With no expected line, any "frmAutoBid_State error" in the log fails the row, not only a
        // matching one.
        if (logged.isEmpty())
            QVERIFY(!r.env.errorLog().contains("frmAutoBid_State error"));
        else
            QVERIFY2(r.env.errorLog().contains(logged), qPrintable(r.env.errorLog()));
    }

    void progressSteps_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addRow("interactive") << false;
        QTest::addRow("unattended") << true;
    }
    void progressSteps()
    {
        QFETCH(bool, unattended);
        Run r(engines::FindWhat, unattended);
        QVERIFY(r.ok);
        r.bind();
        // A maximum of 2 lets exactly two steps fill the bar: one from the connector's Progress
        // and one from the ranking's.
        r.ui.mainWindow.progressMax = 2;
        r.ui.mainWindow.progress = 0;
        r.ui.mainWindow.panels["Description"] = "before";
        EngineConnector *connector = r.session.connector();
        emit connector->Progress();
        // Only the interactive mode moves the bar; unattended leaves both the bar and the
        // description untouched.
        QCOMPARE(r.ui.mainWindow.progress, unattended ? 0 : 1);
        r.session.run().progress().m_oRanking_Progress();
        QCOMPARE(r.ui.mainWindow.progress, unattended ? 0 : 2);
        QCOMPARE(r.description(), unattended ? QStringLiteral("before") : RunController::LookupWaitText);
        // At the maximum nothing moves any more.
        r.ui.mainWindow.panels["Description"] = "full";
        // With the bar full, both sources are raised again: the value stays where it is and the
        // description is not rewritten to the look-up text.
        emit connector->Progress();
        r.session.run().progress().m_oRanking_Progress();
        QCOMPARE(r.ui.mainWindow.progress, unattended ? 0 : 2);
        QCOMPARE(r.description(), QStringLiteral("full"));
    }

    void lookupProgressOfARun()
    {
        Run r;
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}, {.keyword = "b"}, {.keyword = "c"}});
        r.bind();
        // A stale value of 50 checks that the look-up starts the bar from 0 rather than continuing
        // from it.
        r.ui.mainWindow.progress = 50; // left by an earlier action
        int maximumAtStart = -1;
        int valueAtStart = -1;
        // The hook runs when the ranking is set up, so it records the bar as the look-up found it
        // at its start.
        r.session.run().setRankingSetup([&](clsRanking &) {
            maximumAtStart = r.ui.mainWindow.progressMax;
            valueAtStart = r.ui.mainWindow.progress;
        });
        r.session.mnuRunMenuBidsItemsClick(3);
        QVERIFY(r.waitIdle());
        // Three stored keywords give a maximum of 4, one more than the keyword count.
        QCOMPARE(maximumAtStart, 4);
        QCOMPARE(valueAtStart, 0);
        // The wait text only shows during the look-up, so it is searched for in the panel's
        // history; the final text replaces it.
        QVERIFY(r.ui.mainWindow.panelHistory.value("Description").contains(RunController::LookupWaitText));
        QCOMPARE(r.description(), QStringLiteral("Look up completed"));
    }

    void balance_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("text");
        // The balance is always shown with two decimals.
        QTest::addRow("12.5") << "12.5"
                              << "Balance: $12.50";
        QTest::addRow("whole") << "1234"
                               << "Balance: $1234.00";
        // 0.125 rounds half up to 0.13.
        QTest::addRow("rounded half up") << "0.125"
                                         << "Balance: $0.13";
        // A comma is read as the decimal point.
        QTest::addRow("comma") << "7,5"
                               << "Balance: $7.50";
        // The minus sign goes before the dollar sign.
        QTest::addRow("negative") << "-3"
                                  << "Balance: -$3.00";
        // No thousands separators are added.
        QTest::addRow("large") << "1234567.891"
                               << "Balance: $1234567.89";
        // Text that is not a number is shown as it came.
        QTest::addRow("no number") << "n/a"
                                   << "Balance: n/a";
        QTest::addRow("empty") << ""
                               << "Balance: ";
    }
    void balance()
    {
        QFETCH(QString, balance);
        QFETCH(QString, text);
        QCOMPARE(runrules::balanceText(balance), text);
    }

    void balanceOfTheEngine_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addRow("interactive") << false;
        QTest::addRow("unattended") << true;
    }
    void balanceOfTheEngine()
    {
        QFETCH(bool, unattended);
        Run r(engines::Espotting, unattended);
        QVERIFY(r.ok);
        r.store({{.keyword = "a"}});
        r.script->keywords = {read("a")};
        r.script->balance = "12.5";
        r.script->getBidsCode = 200102; // the balance comes with the sign-in, whatever follows
        // The balance is written into the account's file, which the account dialog made.
        QVERIFY(r.acme->SaveSettings());
        r.bind();
        r.session.run().GetBids();
        QVERIFY(r.waitIdle());
        // The balance is checked in three places: the status bar panel, the account object in
        // memory, and a fresh account read back from its file.
        QCOMPARE(r.ui.mainWindow.panels.value("Balance"), QStringLiteral("Balance: $12.50"));
        QCOMPARE(r.acme->Balance(), QStringLiteral("Balance: $12.50"));
        clsAccount stored;
        stored.setEngine(engines::Espotting);
        stored.setAccountName("acme");
        stored.GetSettings();
        QCOMPARE(stored.Balance(), QStringLiteral("Balance: $12.50"));
    }
};

// The main window here is a fake held in plain fields, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_runevents)
#include "tst_runevents.moc"
