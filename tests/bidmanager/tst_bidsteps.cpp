/*
 * Runs one optimiser step on a single keyword for each data row and checks what the step leaves
 * behind: the keyword's new bid and position, the grid's new-bid cell text, both cell colours, the
 * target step's boolean result and the error log. step_data builds the whole table once per
 * locale. For each row, step switches the process locale through localeruns and loads the row's
 * fields and look-up list into a fresh OptimiserFixture. It then chooses the optimiser method from
 * the step word and compares each output column by name.
 */
#include "LocaleRuns.h"
#include "OptimiserFixture.h"

#include <QTest>

// Each step of the optimiser on one keyword: the walk (stay in position, then the strategy, then
// the upper limit), stay in position with the limits alone, the two limits, the target position
// and the best-value range. The same table runs under en_US, de_DE and fr_FR.
class tst_bidsteps : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, after the last row of every locale, and not after each row; step() switches the
    // locale itself for each row.
    void cleanupTestCase() { localeruns::reset(); }

    // The column order must match the order of the << chain in row(), because QTest binds each
    // streamed value to the column at the same position.
    void step_data()
    {
        QTest::addColumn<QString>("locale");
        // step() splits this text on single spaces. The words after best are parsed by toInt as
        // the two range bounds, and the word after min or max is parsed by toFloat as the limit.
        QTest::addColumn<QString>("step"); // walk | gap | target | best a b | min bid | max bid
        // Semicolon-separated Name=value pairs handed to OptimiserFixture::add. The rows use
        // BidTo, Range, CurBid, CurPos, NextBid, MaxBid, MinBid, PreserveBidValue, BidType and
        // Show, and some values carry currency signs or comma decimals.
        QTest::addColumn<QString>("fields");
        // The look-up bids, written in descending order in every row, so the first entry is
        // position 1.
        QTest::addColumn<QStringList>("list");
        // Compared with k.NewBid() as text, so the optimiser's own formatting counts: "0.5" and
        // "0.285" here set against the cells "0.50" and "0.29".
        QTest::addColumn<QString>("newBid");
        // Every row that gives a number here writes it with two decimals, unlike newBid.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("newPos");
        // Names come from OptimiserFixture::colourName. Target, best, min and max rows expect both
        // colours empty, and gap rows expect only curBidColour.
        QTest::addColumn<QString>("newBidColour");
        QTest::addColumn<QString>("curBidColour");
        // Only target rows put "true" or "false" here. For the other rows step() leaves result
        // default-constructed, so it compares equal to the empty default.
        QTest::addColumn<QString>("result"); // of the target step
        // A non-empty value is a prefix the error log must start with; any text after it goes
        // unchecked.
        QTest::addColumn<QString>("log");    // "" for none

        // Positions 1 to 4 bid 1.20, 0.95, 0.80 and 0.50. Target and best rows reuse this list,
        // mostly with the keyword not placed.
        const QStringList l4{"1.20", "0.95", "0.80", "0.50"};
        // Twelve bids, used for targets near the bottom of a long list where the range 11-12 lies
        // past the target.
        const QStringList l12{"2.90", "2.70", "2.50", "2.30", "2.10", "1.90",
                              "1.70", "1.50", "1.30", "1.10", "0.60", "0.30"};
        // Position 0 is what the rows read as not placed. Rows prepend their own fields with +, as
        // in "BidTo=3;" + notPlaced.
        const QString notPlaced = "CurBid=0.30;CurPos=0";
        // addRow prefixes each row name with the locale, so the same names stay unique across the
        // three passes.
        for (const char *locale : {"en_US", "de_DE", "fr_FR"}) {
            // The lambda captures locale by reference, so it must be called inside the loop body.
            // result and log default to empty, and most rows expect neither.
            auto row = [&](const char *name, const QString &step, const QString &fields, const QStringList &list,
                           const QString &newBid, const QString &cell, const QString &newPos,
                           const QString &newBidColour, const QString &curBidColour, const QString &result = {},
                           const QString &log = {}) {
                // The row name reads, for example, "de_DE stay in position".
                QTest::addRow("%s %s", locale, name) << QString::fromLatin1(locale) << step << fields << list << newBid
                                                     << cell << newPos << newBidColour << curBidColour << result << log;
            };

            // The walk over one row.
            row("stay in position", "walk", "CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.41", "0.41", "3", "blue",
                "red");
            // BidTo=3 already equals CurPos=3, so the outputs match the plain stay-in-position
            // row: 0.40 + 0.01 = 0.41 at position 3.
            row("target reached: only staying acts", "walk", "BidTo=3;CurBid=0.50;CurPos=3;NextBid=0.40",
                {"1.20", "0.95", "0.50", "0.40"}, "0.41", "0.41", "3", "blue", "red");
            // Position 2 bids 0.95 in l4, so reaching it from position 4 takes 0.95 + 0.01 = 0.96,
            // shown blue at position 2.
            row("target from below", "walk", "BidTo=2;CurBid=0.50;CurPos=4;NextBid=", l4, "0.96", "0.96", "2", "blue",
                "black");
            // Beating 1.20 for position 1 is out of reach, so the bid stays put. The newBid text
            // is "0.5", while the row below, which has a range, expects "0.50".
            row("target out of reach, no range", "walk", "BidTo=1;CurBid=0.50;CurPos=4;NextBid=", l4, "0.5", "0.50",
                "4", "black", "black");
            row("target out of reach, range best at the own place", "walk",
                "BidTo=1;Range=2-4;CurBid=0.50;CurPos=4;NextBid=", l4, "0.50", "0.50", "4", "black", "black");
            // With Range=1-3 the row expects the move to position 2 at 0.96, the same as the
            // reachable target of 2.
            row("target out of reach, range above", "walk", "BidTo=1;Range=1-3;CurBid=0.50;CurPos=4;NextBid=", l4,
                "0.96", "0.96", "2", "blue", "black");
            // Target 10 would need 1.30 + 0.01 from l12. The row expects the bid left at 0.50 and
            // position 0, not a fall-back into the range 11-12, while target 9 below does fall
            // back to 0.60 + 0.01 = 0.61 at position 11.
            row("target the last position never falls back", "walk", "BidTo=10;Range=11-12;CurBid=0.50;CurPos=0", l12,
                "0.5", "0.50", "0", "black", "black");
            row("target before the last falls back", "walk", "BidTo=9;Range=11-12;CurBid=0.50;CurPos=0", l12, "0.61",
                "0.61", "11", "blue", "black");
            // 0.98 + 0.05 = 1.03 exceeds MaxBid=1, so the row expects exactly 1 as text and "1.00"
            // in the cell, at position 2.
            row("a bid past the upper limit is brought down to it", "walk",
                "MaxBid=1;PreserveBidValue=0.05;BidTo=1-3;" + notPlaced, {"1.50", "0.98", "0.90"}, "1", "1.00", "2",
                "blue", "black");
            // Show=0 leaves the bid read, 0.50, untouched, leaves the cell and position as the
            // fixture set them, and expects no current-bid colour.
            row("not optimized", "walk", "Show=0;CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.50", "keep", "3", "black",
                "");
            // The expected log line ends in CR LF, and the bid and cell stay as in the
            // not-optimised row.
            row("upper limit not money", "walk", "MaxBid=abc;CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.50", "keep",
                "3", "black", "", "",
                "frmAutoBid_ChangeNewBid: the keyword \"blue widgets\" is not optimised: its upper limit \"abc\" is "
                "no amount\r\n");
            // The target's own listing bids 0.05, yet the row expects 1.00 at position 1.
            row("auto lower limit above the upper is capped", "walk", "BidType=auto;BidTo=2;CurBid=0.50;CurPos=0",
                {"1.50", "0.05"}, "1", "1.00", "1", "blue", "black");
            // With no MaxBid in the fields, the walk still caps 0.98 + 0.05 = 1.03 at 1.00. The
            // best step alone, in the last row, expects 1.03.
            row("best value over the upper limit is capped", "walk",
                "PreserveBidValue=0.05;BidTo=1-3;CurBid=0.50;CurPos=0", {"1.50", "0.98", "0.90"}, "1", "1.00", "2",
                "blue", "black");
            // The best gap of 1-4 lies at the keyword's own place (0.60 over 0.55), so 0.60 is
            // restored. The current bid turns red because the 0.05 gap to NextBid is more than a
            // cent.
            row("best gap at the own place restores the bid", "walk",
                "BidTo=1-4;MaxBid=2.00;CurBid=0.60;CurPos=2;NextBid=0.55", {"1.20", "0.60", "0.55", "0.50"}, "0.60",
                "0.60", "2", "black", "red");
            // Dollar signs are read as plain amounts, giving the same outputs as the first row.
            row("dollar texts", "walk", "CurBid=$0.50;CurPos=3;NextBid=$0.40", {}, "0.41", "0.41", "3", "blue", "red");
            // Limits whose single value reads above them as written: the NewBid written, and the
            // cell, are never above the limit exactly.
            row("upper limit with more digits than a float holds", "walk",
                "MaxBid=12345.678;CurBid=20000;CurPos=1;NextBid=", {}, "12345.67", "12345.67", "1", "blue", "black");
            // As a float, 0.2999999999 becomes 0.3. The row expects 0.29, the largest whole cent
            // at or below the written limit.
            row("upper limit a hair below its single value", "walk",
                "MaxBid=0.2999999999;CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.29", "0.29", "3", "blue", "red");
            // The competitor at 0.545 plus 0.01 gives 0.555, which equals the limit. The row
            // expects 0.55 at position 2.
            row("upper limit between cents, competitor a cent below", "walk",
                "MaxBid=0.555;CurBid=0.70;CurPos=1;NextBid=0.60", {"0.70", "0.60", "0.545"}, "0.55", "0.55", "2",
                "blue", "red");
            // The update keeps the bid read where the limit reads as it, or where no whole cent fits
            // below the limit: the optimiser shows the bid that stays, not a cap that never goes out.
            row("upper limit that reads as the bid read", "walk",
                "MaxBid=0.2999999999;CurBid=0.30;CurPos=3;NextBid=0.29", {}, "0.30", "0.30", "3", "black", "black");
            // BidTo=1 would need more than 0.29, which is past the cap. The row expects the bid
            // read, 0.30, to stay black at position 3.
            row("strategy above an upper limit that reads as the bid read", "walk",
                "BidTo=1;MaxBid=0.2999999999;CurBid=0.30;CurPos=3;NextBid=0.29", {"0.29", "0.28", "0.27"}, "0.30",
                "0.30", "3", "black", "black");
            // A look-up that finds competitors only: the bid read is capped, and the listing below the
            // cap bids under the lower limit; the bid goes no lower than the lower limit.
            row("capped bid never below the lower limit", "walk",
                "MaxBid=0.30;MinBid=0.05;CurBid=0.40;CurPos=0;NextBid=", {"9.90", "0.02"}, "0.05", "0.05", "1", "blue",
                "black");
            // 0.005 holds no whole cent, so the bid stays at 0.40 and a log line explains why.
            row("upper limit below one cent", "walk", "MaxBid=0.005;CurBid=0.40;CurPos=3;NextBid=0.39", {}, "0.40",
                "0.40", "3", "black", "black", "",
                "frmAutoBid_ChangeNewBid: the keyword \"blue widgets\" keeps its bid 0.40: its upper limit \"0.005\" "
                "is below one cent\r\n");

            // Stay in position and the limits.
            row("gap closed", "gap", "CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.41", "0.41", "3", "", "red");
            // CurBid is already NextBid + 0.01, so nothing changes and the current bid stays black
            // rather than red.
            row("gap of a cent kept", "gap", "CurBid=0.41;CurPos=3;NextBid=0.40", {}, "0.41", "0.41", "3", "", "black");
            // 0.05 + 0.01 = 0.06 falls below the lower limit, which these rows treat as 0.10 when
            // MinBid is absent, so the bid becomes 0.1.
            row("next below the lower limit", "gap", "CurBid=0.50;CurPos=3;NextBid=0.05", {}, "0.1", "0.10", "3", "",
                "red");
            row("already at the lower limit", "gap", "CurBid=0.10;CurPos=3;NextBid=0.05", {}, "0.1", "0.10", "3", "",
                "black");
            // At 0.03, below the engine minimum, neither the gap step nor the lower-limit step
            // runs.
            row("below the engine minimum: no limit step", "gap", "CurBid=0.03;CurPos=3;NextBid=0.02", {}, "0.03",
                "0.03", "3", "", "black");
            // An unreadable current bid changes nothing and colours nothing.
            row("current bid not money", "gap", "CurBid=abc;CurPos=3;NextBid=0.40", {}, "keep", "keep", "keep", "", "");
            // With NextBid empty there is no gap to close, so 0.50 stays.
            row("no next bid", "gap", "CurBid=0.50;CurPos=3;NextBid=", {}, "0.5", "0.50", "3", "", "black");
            // 1.50 is above the upper limit, which the rows treat as 1.00, so the bid drops to
            // 0.90 + 0.01 = 0.91 at position 2. The auto variant below expects 1.00 at position 3
            // instead.
            row("above the upper limit", "gap", "CurBid=1.50;CurPos=1;NextBid=1.20", {"1.50", "1.20", "0.90", "0.50"},
                "0.91", "0.91", "2", "", "red");
            row("above the upper limit, auto", "gap", "BidType=auto;CurBid=1.50;CurPos=1;NextBid=1.20",
                {"1.50", "1.20", "0.90", "0.50"}, "1", "1.00", "3", "", "red");
            // The own listing is the fourth at 0.08, so the bid rises to the lower limit 0.10 and
            // stays at 4. The auto variant below, spelled AUTO to show case is ignored, expects
            // 0.50 at position 3.
            row("below the lower limit", "gap", "CurBid=0.08;CurPos=4;NextBid=", {"1.20", "0.95", "0.50", "0.08"},
                "0.1", "0.10", "4", "", "black");
            row("below the lower limit, auto", "gap",
                "BidType=AUTO;CurBid=0.08;CurPos=4;NextBid=", {"1.20", "0.95", "0.50", "0.08"}, "0.5", "0.50", "3", "",
                "black");
            // Lowered again, but never below the smaller limit: the upper one here.
            row("crossed limits: raised, then lowered", "gap",
                "MinBid=0.60;MaxBid=0.50;CurBid=0.55;CurPos=2;NextBid=", {"0.70", "0.55", "0.30"}, "0.5", "0.50", "2",
                "", "black");
            // 0.02 + 0.01 = 0.03 is under MinBid=0.05, so the bid becomes 0.05 at position 2.
            row("above the upper limit, the listing below it under the lower limit", "gap",
                "MaxBid=0.30;MinBid=0.05;CurBid=0.40;CurPos=2;NextBid=", {"9.90", "0.40", "0.02"}, "0.05", "0.05", "2",
                "", "black");
            // The expected log prefix ends in two spaces, and nothing after it is checked.
            row("increment not a number", "gap", "PreserveBidValue=abc;CurBid=0.50;CurPos=3;NextBid=0.40", {}, "keep",
                "keep", "keep", "", "", "", "frmAutoBid_EliminateGap error:  ");
            row("dollar texts", "gap", "CurBid=$0.50;CurPos=3;NextBid=$0.40", {}, "0.41", "0.41", "3", "", "red");
            // $0.00 plus a cent is 0.01, under the lower limit, so the bid becomes 0.1.
            row("next bid of nothing", "gap", "CurBid=$0.50;CurPos=3;NextBid=$0.00", {}, "0.1", "0.10", "3", "", "red");
            // 0.28 + 0.005 = 0.285 is kept in NewBid, while the cell shows 0.29.
            row("half-cent increment", "gap", "PreserveBidValue=0.005;CurBid=0.50;CurPos=3;NextBid=0.28", {}, "0.285",
                "0.29", "3", "", "red");
            // The comma increment 0,02 is read as 0.02 under every locale, en_US included: 0.40 +
            // 0.02 = 0.42.
            row("comma increment", "gap", "PreserveBidValue=0,02;CurBid=0.50;CurPos=3;NextBid=0.40", {}, "0.42", "0.42",
                "3", "", "red");
            row("pound texts", "gap", "CurBid=\u00a30.50;CurPos=3;NextBid=\u00a30.45", {}, "0.46", "0.46", "3", "",
                "red");
            // Comma decimals with a trailing currency word are read as 0.50 and 0.40 under each
            // locale.
            row("EUR texts with commas", "gap", "CurBid=0,50 EUR;CurPos=3;NextBid=0,40 EUR", {}, "0.41", "0.41", "3",
                "", "red");

            // MinLimit receives 0.05 as the limit, yet the row expects 0.1 with the position left
            // as the fixture set it.
            row("MinLimit, no entry reaches the limit", "min 0.05", "CurBid=0.06;CurPos=2", {"0.08", "0.06"}, "0.1",
                "0.10", "keep", "", "");
            row("MinLimit at the limit", "min 0.1", "CurBid=0.06;CurPos=2", {"0.08", "0.06"}, "keep", "keep", "keep",
                "", "");
            row("MaxLimit below the limit", "max 0.9", "CurBid=0.50;CurPos=2", {"0.90", "0.50"}, "keep", "keep", "keep",
                "", "");
            // The top listing bids 0.90, so the bid becomes 0.90 + 0.01 = 0.91 at position 1.
            row("MaxLimit over the top listing", "max 1.5", "CurBid=0.50;CurPos=0", {"0.90", "0.50"}, "0.91", "0.91",
                "1", "", "");
            // 0.90 + 0.01 = 0.91 equals the current bid, so position 5 stays.
            row("MaxLimit reaching the current bid keeps the place", "max 1.2", "CurBid=0.91;CurPos=5",
                {"1.50", "0.90"}, "0.91", "0.91", "5", "", "");
            // In single values 0.545 + 0.01 is 0.555, which passes the "at most the limit" test; its
            // cents would be 0.56.
            row("MaxLimit, a competitor a cent below a limit between cents", "max 0.7",
                "MaxBid=0.555;CurBid=0.70;CurPos=0", {"0.60", "0.545"}, "0.55", "0.55", "1", "", "");
            // The limit argument 20000 exceeds MaxBid, so the written limit applies, truncated to
            // 12345.67.
            row("MaxLimit, a limit with more digits than a float holds", "max 20000",
                "MaxBid=12345.678;CurBid=0.50;CurPos=0", {}, "12345.67", "12345.67", "keep", "", "");
            row("MaxLimit, a limit a hair below its single value", "max 0.5",
                "MaxBid=0.2999999999;CurBid=0.50;CurPos=0", {"0.60", "0.45"}, "0.29", "0.29", "keep", "", "");
            // The limit reads as the bid read, 0.30, so that bid stays and the position becomes 0.
            row("MaxLimit, a limit that reads as the bid read", "max 0.5", "MaxBid=0.2999999999;CurBid=0.30;CurPos=0",
                {"0.60", "0.45"}, "0.30", "0.30", "0", "", "");
            row("MaxLimit, the listing below the limit under the lower limit", "max 0.4",
                "MaxBid=0.30;MinBid=0.05;CurBid=0.40;CurPos=2", {"9.90", "0.40", "0.02"}, "0.05", "0.05", "2", "", "");
            // 0.04 + 0.01 lands exactly on MinBid 0.05, giving the same result as the row above.
            row("MaxLimit, a cent above that listing is the lower limit", "max 0.4",
                "MaxBid=0.30;MinBid=0.05;CurBid=0.40;CurPos=2", {"9.90", "0.40", "0.04"}, "0.05", "0.05", "2", "", "");
            // With MinBid 0.60 above MaxBid 0.50, the smaller limit wins, giving 0.5.
            row("MaxLimit, the lower limit above the upper", "max 0.7", "MaxBid=0.50;MinBid=0.60;CurBid=0.70;CurPos=1",
                {"0.70", "0.30"}, "0.5", "0.50", "1", "", "");
            // A limit under one cent leaves the bid at 0.40.
            row("MaxLimit, a limit below one cent", "max 0.5", "MaxBid=0.009;CurBid=0.40;CurPos=0", {"0.60", "0.45"},
                "0.40", "0.40", "0", "", "");

            // Target position.
            row("own at 4, target 2", "target", "BidTo=2;CurBid=0.50;CurPos=4", l4, "0.96", "0.96", "2", "", "",
                "true");
            // Position 1 needs more than 1.20, past the upper limit, so the step returns false and
            // changes nothing.
            row("target 1 out of reach", "target", "BidTo=1;CurBid=0.50;CurPos=4", l4, "keep", "keep", "keep", "", "",
                "false");
            // With the own 1.20 set aside, the third listing at 0.80 moves up to become the one to
            // beat: 0.80 + 0.01 = 0.81.
            row("own at 1, target 2: the third moves up", "target", "BidTo=2;CurBid=1.20;CurPos=1", l4, "0.81", "0.81",
                "2", "", "", "true");
            row("own at 1, target the last", "target", "BidTo=4;CurBid=1.20;CurPos=1", l4, "0.50", "0.50", "4", "", "",
                "true");
            // The third listing bids 0.80, so the target bid is 0.81.
            row("not placed, target 3", "target", "BidTo=3;" + notPlaced, l4, "0.81", "0.81", "3", "", "", "true");
            // Target 6 lies past the four entries, so the row expects the lower limit 0.10 at
            // position 5, one past the list.
            row("target beyond the list", "target", "BidTo=6;" + notPlaced, l4, "0.10", "0.10", "5", "", "", "true");
            // MinBid 0.60 is above the last bid 0.50, so the keyword lands at position 4 with 0.6.
            row("beyond the list, lower limit above the last", "target", "BidTo=6;MinBid=0.60;" + notPlaced, l4, "0.6",
                "0.60", "4", "", "", "true");
            // 0.05 + 0.01 = 0.06 is raised to the lower limit 0.10 at position 3.
            row("target bid below the lower limit", "target", "BidTo=3;" + notPlaced, {"1.20", "0.95", "0.05", "0.04"},
                "0.1", "0.10", "3", "", "", "true");
            // 0.99 + 0.01 = 1.00 equals the upper limit and is allowed.
            row("target bid exactly the upper limit", "target", "BidTo=2;" + notPlaced, {"1.20", "0.99", "0.50"},
                "1.00", "1.00", "2", "", "", "true");
            // An empty look-up list returns true but leaves every value as it was.
            row("no look-up bids", "target", "BidTo=2;" + notPlaced, {}, "keep", "keep", "keep", "", "", "true");
            // A target of 0 returns false and logs an error.
            row("target 0", "target", "BidTo=0;" + notPlaced, l4, "keep", "keep", "keep", "", "", "false",
                "frmAutoBid FixedBidToTarget error:  ");
            row("target with an increment not a number", "target", "BidTo=2;PreserveBidValue=x;" + notPlaced, l4,
                "keep", "keep", "keep", "", "", "false", "frmAutoBid FixedBidToTarget error:  ");
            // Under auto, the second listing's 0.05 is not followed. The row expects 1.5 at
            // position 1.
            row("auto, target below the lower limit", "target", "BidType=auto;BidTo=2;CurBid=0.50;CurPos=0",
                {"1.50", "0.05"}, "1.5", "1.50", "1", "", "", "true");
            // The seventh bid, 0.70, plus a cent gives 0.71.
            row("target from the result file", "target", "BidTo=7;" + notPlaced,
                {"2.00", "1.80", "1.60", "1.40", "1.20", "0.95", "0.70", "0.40"}, "0.71", "0.71", "7", "", "", "true");
            // A pound sign in a look-up entry is read as 0.45, giving 0.46.
            row("pound price in the result file", "target", "BidTo=6;" + notPlaced,
                {"2.00", "1.80", "1.60", "1.40", "1.20", "\u00a30.45"}, "0.46", "0.46", "6", "", "", "true");

            // Best-value range.
            row("range 2-4, not placed", "best 2 4", notPlaced, l4, "0.51", "0.51", "4", "", "");
            // The own 0.80 at position 3 lies in the range. The row expects 0.30 + 0.01 = 0.31 at
            // position 4, counted over all five entries.
            row("own listing in the range extends it", "best 2 4", "CurBid=0.80;CurPos=3",
                {"1.20", "0.95", "0.80", "0.50", "0.30"}, "0.31", "0.31", "4", "", "");
            // Here newPos is expected to stay as the fixture set it, unlike the walk row with the
            // same data, which shows position 2.
            row("best gap at the own place keeps the bid", "best 1 4", "MaxBid=2.00;CurBid=0.60;CurPos=2",
                {"1.20", "0.60", "0.55", "0.50"}, "0.60", "0.60", "keep", "", "");
            // The scan stops at the 0.08 entry, which is under the lower limit, so the bid becomes
            // 0.10 at position 3.
            row("scan stops at the lower limit", "best 2 4", notPlaced, {"1.20", "0.95", "0.08", "0.05"}, "0.10",
                "0.10", "3", "", "");
            row("moving down to the lower limit", "best 1 4", "MaxBid=2.00;CurBid=1.20;CurPos=1",
                {"1.20", "0.95", "0.90", "0.05"}, "0.10", "0.10", "4", "", "");
            // Each gap is 0.20, and the row expects the lowest choice: 0.40 + 0.01 = 0.41 at
            // position 4.
            row("equal gaps go down", "best 1 4", "MaxBid=2.00;" + notPlaced, {"1.00", "0.80", "0.60", "0.40"}, "0.41",
                "0.41", "4", "", "");
            // Both gaps are 0.20 once rounded to cents, and the lower place wins: 0.21 at position
            // 3.
            row("gaps tie once rounded to cents", "best 1 3", "MaxBid=2.00;" + notPlaced, {"0.60", "0.40", "0.20"},
                "0.21", "0.21", "3", "", "");
            // Positions 1 and 2 both need more than the upper limit, so nothing changes.
            row("every bid at the upper limit", "best 1 2", notPlaced, {"1.50", "1.20", "0.95"}, "keep", "keep", "keep",
                "", "");
            row("reversed range", "best 4 2", notPlaced, l4, "keep", "keep", "keep", "", "");
            row("range from 0", "best 0 3", notPlaced, l4, "keep", "keep", "keep", "", "");
            // A range end past the list gives the same result as the range 2-4.
            row("range past the list", "best 2 9", notPlaced, l4, "0.51", "0.51", "4", "", "");
            // The top entry, 0.08, already sits under the lower limit, so nothing changes.
            row("top entry at the lower limit", "best 1 3", notPlaced, {"0.08", "0.05"}, "keep", "keep", "keep", "",
                "");
            row("empty Range", "best 0 0", "Range=;" + notPlaced, l4, "keep", "keep", "keep", "", "");
            // A range without a dash changes nothing and logs an error prefix.
            row("Range without a dash", "best 0 0", "Range=3;" + notPlaced, l4, "keep", "keep", "keep", "", "", "",
                "frmAotoBid_FixedBidToBest Error: ");
            // The step receives 0 and 0, and the row expects the Range field, 2-4, to be used,
            // matching "range 2-4, not placed".
            row("Range read for 0 and 0", "best 0 0", "Range=2-4;" + notPlaced, l4, "0.51", "0.51", "4", "", "");
            // 0.98 + 0.05 = 1.03, and the best step alone does not bring it down to 1.00.
            row("large increment passes the upper limit", "best 1 3", "PreserveBidValue=0.05;" + notPlaced,
                {"1.50", "0.98", "0.90"}, "1.03", "1.03", "2", "", "");
        }
    }

    void step()
    {
        // Only the inputs are fetched here. QTEST reads each expected column by name further down,
        // and log is fetched at the end.
        QFETCH(QString, locale);
        QFETCH(QString, step);
        QFETCH(QString, fields);
        QFETCH(QStringList, list);
        // The locale name gets ".UTF-8" appended, as in "de_DE.UTF-8". The row fails if
        // localeruns::use reports that the locale cannot be set.
        QVERIFY(localeruns::use(locale + ".UTF-8"));

        // A fresh fixture for each row means no keyword, grid cell or log carries over between
        // rows.
        OptimiserFixture f;
        // add returns the grid row of the keyword, which every per-keyword step and cell check
        // uses.
        const int row = f.add("blue widgets", fields, list);
        // A QVERIFY failing inside a helper returns only from that helper, so a failure recorded
        // during add is caught here before its results are used.
        QVERIFY(!QTest::currentTestFailed());
        // The reference points into the fixture and stays valid only while f lives.
        clsKeyword &k = *f.record("blue widgets");
        const QStringList words = step.split(' ');
        QString result;
        if (step == "walk") {
            // The walk runs ChangeNewBid with false over the whole fixture and must return true.
            // Every other step calls one method directly with k and row.
            QVERIFY(f.optimiser.ChangeNewBid(false));
        } else if (step == "gap") {
            f.optimiser.EliminateGap(k, row);
        } else if (step == "target") {
            result = f.optimiser.FixedBidToTarget(k, row) ? "true" : "false";
        } else if (words.at(0) == "best") {
            // "best 0 0" passes zeros, which the rows use to test how the Range field is read.
            f.optimiser.FixedBidToBest(k, row, qint16(words.at(1).toInt()), qint16(words.at(2).toInt()));
        } else if (words.at(0) == "min") {
            // QString::toFloat parses in the C locale, so "0.05" is read the same way under de_DE
            // and fr_FR.
            f.optimiser.MinLimit(k, words.at(1).toFloat(), row);
        } else if (words.at(0) == "max") {
            f.optimiser.MaxLimit(k, words.at(1).toFloat(), row);
        } else {
            // QFAIL returns from step(), so none of the checks below run.
            QFAIL("unknown step");
        }

        // The step outputs are compared as text with the expected columns.
        QTEST(k.NewBid(), "newBid");
        QTEST(f.grid.newBidText(row), "cell");
        QTEST(k.NewPos(), "newPos");
        QTEST(OptimiserFixture::colourName(f.grid.newBidColor(row)), "newBidColour");
        QTEST(OptimiserFixture::colourName(f.grid.curBidColor(row)), "curBidColour");
        // Empty for every step but target, because result is set only there.
        QTEST(result, "result");
        QFETCH(QString, log);
        // With no expected log the whole error log must be empty. Otherwise only its prefix is
        // compared, and the full log is printed on failure.
        if (log.isEmpty())
            QCOMPARE(f.env.errorLog(), QString());
        else
            QVERIFY2(f.env.errorLog().startsWith(log), qPrintable(f.env.errorLog()));
    }
};

// Runs the tests under a QCoreApplication, without widgets. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_bidsteps)
#include "tst_bidsteps.moc"
