// The main window's menus, toolbar and status bar as the bid window's state sets them.
#include "FakeUi.h"
#include "bidmanager/BidWindowUi.h"
#include "data/modCommon.h"

#include <QTest>

using bidwindowui::Inputs;
using bidwindowui::Outcome;

namespace {

// An account node of a bid-managed engine, idle, with rows, one selected, bids fetched.
Inputs baseline()
{
    Inputs in;
    // The node key, node text and account name all name this account; whenNothingIsSet shows that
    // a node of another account, or the engine's own node, leaves the window untouched.
    in.nodeKey = "ChildFindWhatacme";
    in.nodeText = "acme";
    in.accountName = "Acme";
    in.idle = true;
    in.online = true;
    in.selected = true;
    in.rows = 12;
    in.clipboard = false;
    in.fetched = true;
    in.balance = "Balance: $12.50";
    return in;
}

// Applies the state of the inputs to a fresh fake main window.
FakeMainWindow applied(const Inputs &in)
{
    FakeMainWindow window;
    // The window starts with values that UpdateUI does not hold (minimum 3, progress 40, Progress
    // panel hidden), so progressBar can tell what apply resets and what it leaves alone.
    window.progressMin = 3;
    window.progress = 40;
    window.panelVisible["Progress"] = false;
    const Outcome outcome = bidwindowui::UpdateUI(in);
    // Only an Apply outcome reaches the window; with Nothing or Failure the test gets the preset
    // fake window back unchanged.
    if (outcome.kind == Outcome::Apply)
        bidwindowui::apply(outcome.state, window);
    return window;
}

} // namespace

class tst_bidwindowui : public QObject
{
    Q_OBJECT

private slots:
    void everyItemOfTheTable()
    {
        // The baseline enables nearly everything, so this test pins down which keys apply writes
        // at all, not their values.
        const FakeMainWindow w = applied(baseline());
        const QStringList items{
            "mnufileitems:1",        "mnufileitems:2",        "mnufileitems:3",        "mnufileitems:5",
            "mnukeywordsitem:1",     "mnukeywordsitem:2",     "mnukeywordsitem:4",     "mnukeywordsitem:5",
            "mnukeywordsitem:7",     "mnukeywordsitem:8",     "mnukeywordsitem:9",     "mnukeywordsitem:11",
            "mnuurlitems:1",         "mnuurlitems:2",         "mnuviewitems:1",        "mnuviewitems:2",
            "mnureportitems:1",      "mnureportitems:2",      "mnureportitems:3",      "mnurunitems:1",
            "mnurunitems:2",         "mnurunmenubidsitems:1", "mnurunmenubidsitems:2", "mnurunmenubidsitems:3",
            "mnurunmenubidsitems:4", "mnurunitems:4"};
        QStringList set = w.menuItems.keys();
        set.sort();
        QStringList expected = items;
        expected.sort();
        QCOMPARE(set, expected); // File 6, 8, 9, 11, URL 3 and Help are not touched
        // Apply sets only enabled states here, never a checked state.
        QVERIFY(w.menuChecked.isEmpty());
        QStringList buttons = w.toolbar.keys();
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{"autobid", "loadkw", "menubid", "newaccount", "property", "report", "show", "stop"}));
        QStringList entries = w.toolbarEntries.keys();
        entries.sort();
        QCOMPARE(entries, (QStringList{"menubid:1", "menubid:2", "menubid:3", "menubid:4", "report:1", "report:2",
                                       "report:3", "show:1", "show:2"}));
        QCOMPARE(w.panels.value("Balance"), QStringLiteral("Balance: $12.50"));
        // The count panel is built from rows alone, e.g. 12 rows give "12 keywords".
        QCOMPARE(w.panels.value("KeywordCount"), QStringLiteral("12 keywords"));
        QVERIFY(w.panelVisible.value("KeywordCount"));
        QVERIFY(w.treeIdle);
    }

    void states_data()
    {
        QTest::addColumn<QString>("change");
        // "key=0|1 ..." for menu items ("menu:index"), buttons ("button") and entries ("button#n").
        QTest::addColumn<QString>("expected");

        // An empty change runs the baseline unchanged, so this row shows which Run items and
        // buttons an idle account leaves enabled.
        QTest::addRow("idle") << ""
                              << "mnurunitems:1=1 mnurunitems:2=1 mnurunitems:4=0 mnurunmenubidsitems:1=1 "
                                 "mnurunmenubidsitems:2=1 mnurunmenubidsitems:3=1 mnurunmenubidsitems:4=1 "
                                 "mnufileitems:2=1 mnufileitems:5=1 autobid=1 stop=0 menubid=1 loadkw=1 "
                                 "menubid#1=1 menubid#4=1";
        // Busy turns off starting another run and editing, while Stop (run item 4 and the stop
        // button) and reports stay on.
        QTest::addRow("busy") << "busy"
                              << "mnurunitems:1=0 mnurunitems:2=1 mnurunitems:4=1 mnurunmenubidsitems:1=0 "
                                 "mnurunmenubidsitems:2=0 mnurunmenubidsitems:3=0 mnurunmenubidsitems:4=0 "
                                 "mnukeywordsitem:2=0 mnukeywordsitem:4=1 mnukeywordsitem:8=0 mnukeywordsitem:9=0 "
                                 "mnufileitems:2=0 mnufileitems:3=0 mnufileitems:5=0 mnufileitems:1=1 "
                                 "autobid=0 stop=1 menubid=1 loadkw=0 property=0 "
                                 "menubid#1=0 menubid#2=0 menubid#3=0 menubid#4=0 report=1 report#3=1";
        QTest::addRow("bids not fetched") << "unfetched"
                                          << "mnurunmenubidsitems:4=0 mnurunmenubidsitems:1=1 mnurunitems:1=1 "
                                             "menubid#4=0 menubid#1=1";
        // In these engine rows, online comes from IsOnlineEngine of the named engine, so each row
        // checks UpdateUI against what that function answers for the name.
        QTest::addRow("engine outside the list") << "engine Google"
                                                 << "mnukeywordsitem:8=0 mnurunitems:1=0 mnurunmenubidsitems:1=0 "
                                                    "mnurunmenubidsitems:4=0 mnurunmenubidsitems:2=1 "
                                                    "mnurunmenubidsitems:3=1 loadkw=0 autobid=0 menubid=1 "
                                                    "menubid#1=0 menubid#2=1 menubid#3=1";
        QTest::addRow("Overture") << "engine Overture"
                                  << "mnukeywordsitem:8=1 mnurunitems:1=1 mnurunmenubidsitems:1=1 loadkw=1 autobid=1";
        // An empty grid also clears the selection in states, since no row can be selected when
        // there are none.
        QTest::addRow("empty grid") << "empty"
                                    << "mnureportitems:1=0 mnureportitems:2=0 mnureportitems:3=0 "
                                       "mnukeywordsitem:11=0 mnurunmenubidsitems:3=0 mnurunmenubidsitems:2=0 "
                                       "report=0 report#1=0 report#2=0 report#3=0 menubid#3=0";
        QTest::addRow("nothing selected") << "unselected"
                                          << "mnukeywordsitem:2=0 mnukeywordsitem:4=0 mnukeywordsitem:9=0 "
                                             "mnurunmenubidsitems:2=0 mnukeywordsitem:11=1 property=0";
        // This row pairs with the next one: only clipboard content enables paste, keyword item 5.
        QTest::addRow("no copy yet") << ""
                                     << "mnukeywordsitem:5=0";
        QTest::addRow("after a copy") << "clipboard"
                                      << "mnukeywordsitem:5=1";
        // In these node rows, only the node key changes; nodeText stays "acme".
        QTest::addRow("root node") << "node Root"
                                   << "mnufileitems:1=0 mnufileitems:2=0 newaccount=0";
        QTest::addRow("engine node") << "node EngineFindWhat"
                                     << "mnufileitems:1=1 mnufileitems:2=0 mnufileitems:3=0 newaccount=1";
        // A scheduled run works on the account: nothing that edits its keywords, and no read or
        // update of its own; copying, exports, reports and look-ups stay.
        QTest::addRow("scheduled run on the account")
            << "scheduled clipboard"
            << "mnukeywordsitem:1=0 mnukeywordsitem:2=0 mnukeywordsitem:5=0 mnukeywordsitem:7=0 "
               "mnukeywordsitem:8=0 mnukeywordsitem:9=0 mnurunitems:1=0 mnurunmenubidsitems:1=0 "
               "mnurunmenubidsitems:4=0 loadkw=0 property=0 autobid=0 menubid#1=0 menubid#4=0 "
               "mnukeywordsitem:4=1 mnukeywordsitem:11=1 mnurunmenubidsitems:2=1 mnurunmenubidsitems:3=1 "
               "mnureportitems:1=1 mnurunitems:2=1 mnufileitems:2=1 menubid=1";
    }
    void states()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);

        Inputs in = baseline();
        // "engine Google" splits into kind "engine" and value "Google"; an empty change gives two
        // empty strings, so no branch matches and the baseline runs.
        const QString kind = change.section(' ', 0, 0);
        const QString value = change.section(' ', 1);
        if (kind == "busy")
            in.idle = false;
        else if (kind == "unfetched")
            in.fetched = false;
        else if (kind == "engine")
            in.online = IsOnlineEngine(value);
        else if (kind == "empty") {
            in.rows = 0;
            in.selected = false;
        } else if (kind == "unselected")
            in.selected = false;
        else if (kind == "clipboard")
            in.clipboard = true;
        else if (kind == "scheduled") {
            in.scheduledRun = true;
            // "scheduled clipboard" fills the clipboard too, so the row can show that a scheduled
            // run still keeps paste off.
            in.clipboard = value == "clipboard";
        } else if (kind == "node")
            in.nodeKey = value;

        const FakeMainWindow w = applied(in);
        // Each pair is "key=0|1"; any other value after '=' counts as disabled.
        for (const QString &pair : expected.split(' ', Qt::SkipEmptyParts)) {
            const QString key = pair.section('=', 0, 0);
            const bool enabled = pair.section('=', 1) == "1";
            // A ':' marks a menu item, a '#' a toolbar entry, and anything else a button. Each key
            // is first checked for presence, so a key apply never wrote fails under its own name
            // instead of comparing to a default false.
            if (key.contains(':')) {
                QVERIFY2(w.menuItems.contains(key), qPrintable(key));
                QVERIFY2(w.menuItems.value(key) == enabled, qPrintable(pair));
            } else if (key.contains('#')) {
                // '#' is turned back into ':' because toolbarEntries is keyed "menubid:4"; the
                // data uses '#' so entries do not look like menu items.
                const QString entry = key.section('#', 0, 0) + ':' + key.section('#', 1);
                QVERIFY2(w.toolbarEntries.contains(entry), qPrintable(key));
                QVERIFY2(w.toolbarEntries.value(entry) == enabled, qPrintable(pair));
            } else {
                QVERIFY2(w.toolbar.contains(key), qPrintable(key));
                QVERIFY2(w.toolbar.value(key) == enabled, qPrintable(pair));
            }
        }
        // The tree's idle flag mirrors the input in every row. The count follows rows, e.g.
        // "empty" gives "0 keywords".
        QCOMPARE(w.treeIdle, in.idle);
        QCOMPARE(w.panels.value("KeywordCount"), QString::number(in.rows) + " keywords");
    }

    void progressBar()
    {
        Inputs in = baseline();
        FakeMainWindow idle = applied(in);
        QVERIFY(!idle.progressVisible);
        QCOMPARE(idle.progress, 3);                    // back to its minimum
        QVERIFY(!idle.panelVisible.value("Progress")); // the panel keeps its visibility

        // When busy, the progress bar and its panel show, and the preset progress of 40 is kept.
        in.idle = false;
        FakeMainWindow busy = applied(in);
        QVERIFY(busy.progressVisible);
        QVERIFY(busy.panelVisible.value("Progress"));
        QCOMPARE(busy.progress, 40);
    }

    void whenNothingIsSet_data()
    {
        // These rows check only the outcome kind and its error text; nothing is applied to a
        // window.
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QString>("nodeKey");
        QTest::addColumn<QString>("nodeText");
        QTest::addColumn<int>("kind");
        // An unattended window yields Nothing even on this account's own node.
        QTest::addRow("unattended") << true << "ChildFindWhatacme"
                                    << "acme" << int(Outcome::Nothing);
        QTest::addRow("another account's node") << false << "ChildFindWhatbeta"
                                                << "beta" << int(Outcome::Nothing);
        QTest::addRow("the engine's node") << false << "EngineFindWhat"
                                           << "FindWhat" << int(Outcome::Nothing);
        // With no node key at all, the outcome is Failure with an error message.
        QTest::addRow("no node selected") << false << ""
                                          << "" << int(Outcome::Failure);
        // The node text differs from the account name "Acme" only in case and still yields Apply.
        QTest::addRow("the account in other letters") << false << "ChildFindWhatACME"
                                                      << "ACME" << int(Outcome::Apply);
    }
    void whenNothingIsSet()
    {
        QFETCH(bool, unattended);
        QFETCH(QString, nodeKey);
        QFETCH(QString, nodeText);
        QFETCH(int, kind);
        Inputs in = baseline();
        in.unattended = unattended;
        in.nodeKey = nodeKey;
        in.nodeText = nodeText;
        const Outcome outcome = bidwindowui::UpdateUI(in);
        QCOMPARE(int(outcome.kind), kind);
        // The error text is empty exactly when the outcome is not Failure.
        QCOMPARE(outcome.error.isEmpty(), kind != int(Outcome::Failure));
    }
};

// The fake window needs no widgets, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(tst_bidwindowui)
#include "tst_bidwindowui.moc"
