/*
 * Drives the bid optimiser through OptimiserFixture, whose keyword records, grid, UI state,
 * settable clock and error log each test reads back. The walk tests add keywords in grid order,
 * call ChangeNewBid, and compare each record's NewBid and NewPos and each grid cell; "keep" in a
 * cell or record marks a value the walk did not write. Other tests call HighLightNewBid,
 * AllowChangeBid and GetBidsCol on a single keyword. Most tests also check the error log line by
 * line, counting lines by their CRLF ends.
 */
#include "LocaleRuns.h"
#include "OptimiserFixture.h"
#include "bidmanager/BidMoney.h"
#include "data/modCommon.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
const QString kWaitText = QStringLiteral("Please wait while optimizing keyword bids ....");
// A keyword at position 3 bidding 0.50 with 0.40 bid below it; staying in position gives 0.41, a
// cent above the next bid, which most tests expect.
const QString kStay = QStringLiteral("CurBid=0.50;CurPos=3;NextBid=0.40");
// Fixed instants for the schedule tests: kSunday is the day before kMonday, and both are at 10:00.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(10, 0));
const QDateTime kSunday(QDate(2026, 12, 13), QTime(10, 0));
} // namespace

// The optimiser's walk over the grid: which rows it visits, when it stops, what an unattended
// run allows, and that no allowed keyword ever leaves above its upper limit.
class tst_bidoptimiser : public QObject
{
    Q_OBJECT

private slots:
    void statusAndPointer_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<bool>("withKeywords");
        QTest::addRow("interactive") << false << true;
        QTest::addRow("interactive, no keywords") << false << false;
        QTest::addRow("unattended") << true << true;
    }
    void statusAndPointer()
    {
        QFETCH(bool, unattended);
        QFETCH(bool, withKeywords);
        OptimiserFixture f(unattended);
        if (withKeywords)
            f.add("a", kStay);
        // ChangeNewBid returns true when the walk reaches the end, even over an empty grid; a true
        // argument limits it to the selected rows.
        QVERIFY(f.optimiser.ChangeNewBid(false));
        // An unattended run touches neither the status panel nor the busy pointer, while an
        // interactive one shows the wait text, clears it at the end and leaves the pointer not
        // busy.
        if (unattended) {
            QVERIFY(f.ui.mainWindow.panelHistory.isEmpty());
            QCOMPARE(f.ui.busy.changes, 0);
        } else {
            QCOMPARE(f.ui.mainWindow.panelHistory.value("Description"), QStringList({kWaitText, QString()}));
            QVERIFY(!f.ui.busy.busy);
        }
        if (withKeywords)
            QCOMPARE(f.record("a")->NewBid(), QStringLiteral("0.41"));
    }

    void selectedRowsOnly()
    {
        OptimiserFixture f;
        f.add("a", kStay);
        f.add("b", kStay);
        f.add("c", kStay);
        // The selection is given out of order and leaves row 1 out; only rows 2 and 0 get new
        // bids, and the skipped record is not written either.
        f.grid.selected = {2, 0};
        QVERIFY(f.optimiser.ChangeNewBid(true));
        QCOMPARE(f.grid.newBidText(0), QStringLiteral("0.41"));
        QCOMPARE(f.grid.newBidText(1), QStringLiteral("keep"));
        QCOMPARE(f.record("b")->NewBid(), QStringLiteral("keep"));
        QCOMPARE(f.grid.newBidText(2), QStringLiteral("0.41"));
    }

    void stopsAtKeywordNotInTheList_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addRow("interactive") << false;
        QTest::addRow("unattended") << true;
    }
    void stopsAtKeywordNotInTheList()
    {
        QFETCH(bool, unattended);
        OptimiserFixture f(unattended);
        f.add("a", kStay);
        // A grid row with no record behind it stops the walk: ChangeNewBid returns false, rows
        // after it keep their old values, and the log names the keyword in quotes; the busy
        // pointer is still released.
        f.grid.addRow("ghost", "keep");
        f.add("c", kStay);
        QVERIFY(!f.optimiser.ChangeNewBid(false));
        QCOMPARE(f.record("a")->NewBid(), QStringLiteral("0.41"));
        QCOMPARE(f.record("c")->NewBid(), QStringLiteral("keep"));
        QCOMPARE(f.grid.newBidText(2), QStringLiteral("keep"));
        QVERIFY(f.env.errorLog().startsWith("frmAutoBid_ChangeNewBid error: "));
        QVERIFY(f.env.errorLog().contains("\"ghost\""));
        QVERIFY(!f.ui.busy.busy);
        // The status text stays, so the user sees the walk did not finish.
        QCOMPARE(f.ui.mainWindow.panelText("Description"), unattended ? QString() : kWaitText);
    }

    void malformedStrategySkipsOnlyItsStep_data()
    {
        QTest::addColumn<QString>("bidTo");
        // Each value is unreadable as a position or range: a trailing or leading dash, three
        // parts, letters, a position beyond 16 bits, or a range with a non-number end.
        for (const char *bidTo : {"3-", "-3", "2-5-7", "x", "1e5", "1-x"})
            QTest::addRow("%s", bidTo) << QString::fromLatin1(bidTo);
    }
    void malformedStrategySkipsOnlyItsStep()
    {
        QFETCH(QString, bidTo);
        OptimiserFixture f;
        const QStringList list{"1.20", "0.95", "0.50", "0.40"};
        // BidTo=2 against 1.20, 0.95, 0.50, 0.40 aims a cent above the second listed bid, so b
        // gets 0.96 at position 2, showing the good strategy after a bad one still works.
        f.add("odd strategy", kStay + ";BidTo=" + bidTo, list);
        f.add("b", kStay + ";BidTo=2", list);
        QVERIFY(f.optimiser.ChangeNewBid(false));
        // The first keyword keeps what staying in position gave it; the walk goes on.
        QCOMPARE(f.record("odd strategy")->NewBid(), QStringLiteral("0.41"));
        QCOMPARE(f.grid.newBidText(0), QStringLiteral("0.41"));
        QCOMPARE(f.record("odd strategy")->NewPos(), QStringLiteral("3"));
        QCOMPARE(f.record("b")->NewBid(), QStringLiteral("0.96"));
        const QString log = f.env.errorLog();
        QVERIFY2(log.startsWith("frmAutoBid_ChangeNewBid error: "), qPrintable(log));
        QVERIFY(log.contains("\"odd strategy\""));
        // The bad strategy is reported once, and the good keyword adds no line.
        QCOMPARE(log.count("\r\n"), 1);
    }

    // A keyword whose bid or a limit cannot be read keeps the bid read, with one log line naming it;
    // the walk goes on with the next row.
    void aKeywordWhoseBidsCannotBeReadIsSkipped_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("kept");
        // 1e39 and a 41-digit number exceed a float, while "$1,000.00" and "0.1.0" are limits that
        // cannot be read as money.
        QTest::addRow("current bid in exponent form") << "CurBid=1e39;CurPos=3;NextBid=0.40"
                                                      << "1e39";
        QTest::addRow("current bid beyond a float") << "CurBid=1" + QString(40, '0') + ";CurPos=3;NextBid=0.40"
                                                    << "1" + QString(40, '0');
        QTest::addRow("upper limit with a group separator") << kStay + ";MaxBid=$1,000.00"
                                                            << "0.50";
        QTest::addRow("lower limit in three parts") << kStay + ";MinBid=0.1.0"
                                                    << "0.50";
    }
    void aKeywordWhoseBidsCannotBeReadIsSkipped()
    {
        QFETCH(QString, fields);
        QFETCH(QString, kept);
        OptimiserFixture f;
        // The skipped keyword is reported with its own "not optimised" prefix, not the error
        // prefix, and b is still optimised.
        f.add("odd", fields + ";BidTo=2", {"1.20", "0.95", "0.50", "0.40"});
        f.add("b", kStay);
        QVERIFY(f.optimiser.ChangeNewBid(false));
        QCOMPARE(f.record("odd")->NewBid(), kept);
        QCOMPARE(f.grid.newBidText(0), QStringLiteral("keep"));
        QCOMPARE(f.record("b")->NewBid(), QStringLiteral("0.41"));
        const QString log = f.env.errorLog();
        QCOMPARE(log.count("\r\n"), 1);
        QVERIFY2(log.startsWith("frmAutoBid_ChangeNewBid: the keyword \"odd\" is not optimised: "), qPrintable(log));
    }

    // Money read the same on every desktop: under fr_FR a decimal limit once made every keyword
    // refuse to bid.
    void decimalLimitsAndBidsInEveryForm_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("newBid");
        // Points or commas as decimals, a currency sign in front or a currency name behind must
        // all give the same 0.41 and write nothing to the log.
        QTest::addRow("points") << "CurBid=0.50;CurPos=3;NextBid=0.40;MinBid=0.10;MaxBid=1.00"
                                << "0.41";
        QTest::addRow("commas") << "CurBid=0,50;CurPos=3;NextBid=0,40;MinBid=0,10;MaxBid=1,00"
                                << "0.41";
        QTest::addRow("signs") << "CurBid=$0.50;CurPos=3;NextBid=$0.40;MinBid=$0.10;MaxBid=$1.00"
                               << "0.41";
        QTest::addRow("euro") << "CurBid=0,50 EUR;CurPos=3;NextBid=0,40 EUR;MinBid=0,10;MaxBid=1"
                              << "0.41";
    }
    void decimalLimitsAndBidsInEveryForm()
    {
        QFETCH(QString, fields);
        OptimiserFixture f;
        f.add("a", fields);
        QVERIFY(f.optimiser.ChangeNewBid(false));
        QTEST(f.record("a")->NewBid(), "newBid");
        QCOMPARE(f.env.errorLog(), QString());
    }

    void resultsDoNotAccumulate()
    {
        OptimiserFixture f;
        f.add("a", kStay + ";BidTo=2", {"1.20", "0.95", "0.50", "0.40"});
        QVERIFY(f.optimiser.ChangeNewBid(false));
        QCOMPARE(f.record("a")->NewBid(), QStringLiteral("0.96"));
        // A second walk over the same record gives 0.96 at position 2 again, not a bid raised
        // further from the first walk's result.
        QVERIFY(f.optimiser.ChangeNewBid(false));
        QCOMPARE(f.record("a")->NewBid(), QStringLiteral("0.96"));
        QCOMPARE(f.record("a")->NewPos(), QStringLiteral("2"));
    }

    void highLightNewBid_data()
    {
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("colour");
        // Black when current and new bid are the same amount however written, blue when they
        // differ, and no colour, an empty name, when either is not money; none of these rows logs
        // anything.
        QTest::addRow("equal money values") << "$0.50"
                                            << "0.5"
                                            << "black";
        QTest::addRow("changed") << "0.50"
                                 << "0.41"
                                 << "blue";
        QTest::addRow("new bid not money") << "0.50"
                                           << "abc"
                                           << "";
        QTest::addRow("no current bid") << ""
                                        << "0.41"
                                        << "";
    }
    void highLightNewBid()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, newBid);
        OptimiserFixture f;
        const int row = f.add("a", "CurBid=" + curBid + ";NewBid=" + newBid);
        f.optimiser.HighLightNewBid(row);
        QTEST(OptimiserFixture::colourName(f.grid.newBidColor(row)), "colour");
        QCOMPARE(f.env.errorLog(), QString());
    }

    void highLightNewBidOfKeywordNotInTheList()
    {
        OptimiserFixture f;
        const int row = f.grid.addRow("ghost");
        // A row with no record logs an error and leaves the cell's colour unset.
        f.optimiser.HighLightNewBid(row);
        QVERIFY(f.env.errorLog().startsWith("frmAutoBid_HighLightNewBid error: "));
        QVERIFY(!f.grid.newBidColor(row).isValid());
    }

    void allowChangeBid_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("autoBidAfter");
        QTest::addColumn<QString>("logEnd"); // "" for no log line

        // at keeps kMonday's date and sets only the time of day, for the time-window rows.
        auto at = [](int h, int m, int s) { return QDateTime(kMonday.date(), QTime(h, m, s)); };
        // Interactive runs ignore AutoBid, the weekday list and the time window; only Show=0, a
        // lower limit that is not money or an empty upper limit refuse the keyword, and AutoBid is
        // left as it was.
        QTest::addRow("interactive") << false << "AutoBid=False;AutoBidDate=" << kSunday << true << "False"
                                     << "";
        QTest::addRow("interactive, not optimized") << false << "Show=0" << kMonday << false << "True"
                                                    << "";
        QTest::addRow("interactive, lower limit not money") << false << "MinBid=abc" << kMonday << false << "True"
                                                            << "";
        QTest::addRow("interactive, no upper limit") << false << "MaxBid=" << kMonday << false << "True"
                                                     << "";
        QTest::addRow("unattended, not optimized") << true << "Show=0" << kMonday << false << "True"
                                                   << "";
        QTest::addRow("AutoBid False") << true << "AutoBid=False" << kMonday << false << "False"
                                       << "";
        // An empty AutoBid is rewritten as True and the keyword is allowed, although weekday 7 and
        // a 22:00 to 23:00 window both exclude kMonday at 10:00.
        QTest::addRow("AutoBid empty becomes True, any weekday")
            << true << "AutoBid=;AutoBidDate=7;StartTime=22:00;EndTime=23:00" << kMonday << true << "True"
            << "";
        // AutoBid takes True in any letter case or a number, where only non-zero allows; any other
        // word refuses the keyword and logs an error whose ending is checked as given.
        QTest::addRow("AutoBid a non-zero number") << true << "AutoBid=1" << kMonday << true << "1"
                                                   << "";
        QTest::addRow("AutoBid zero") << true << "AutoBid=0" << kMonday << false << "0"
                                      << "";
        QTest::addRow("AutoBid in capitals") << true << "AutoBid=TRUE" << kMonday << true << "TRUE"
                                             << "";
        QTest::addRow("AutoBid not a Boolean") << true << "AutoBid=yes" << kMonday << false << "yes"
                                               << "\r\nm_bIsSchedler=True\r\n";
        // AutoBidDate lists the allowed weekdays as digits with Sunday as 1, so 23456 allows
        // kMonday but not kSunday, and an empty list allows no day.
        QTest::addRow("weekdays 23456 on a Sunday") << true << "AutoBidDate=23456" << kSunday << false << "True"
                                                    << "";
        QTest::addRow("weekdays 23456 on a Monday") << true << "AutoBidDate=23456" << kMonday << true << "True"
                                                    << "";
        QTest::addRow("Sunday is 1") << true << "AutoBidDate=1" << kSunday << true << "True"
                                     << "";
        QTest::addRow("no weekdays") << true << "AutoBidDate=" << kMonday << false << "True"
                                     << "";
        const QString nineToFive = "StartTime=09:00;EndTime=17:00";
        // With 09:00 to 17:00, 09:00:30 is refused and 09:01:00 allowed, while 16:59:59 is allowed
        // and 17:00:00 is not: the start needs a whole minute past it, and the end is exclusive to
        // the second.
        QTest::addRow("half a minute after the start") << true << nineToFive << at(9, 0, 30) << false << "True"
                                                       << "";
        QTest::addRow("a minute after the start") << true << nineToFive << at(9, 1, 0) << true << "True"
                                                  << "";
        QTest::addRow("a second before the end") << true << nineToFive << at(16, 59, 59) << true << "True"
                                                 << "";
        QTest::addRow("at the end") << true << nineToFive << at(17, 0, 0) << false << "True"
                                    << "";
        // A window whose end comes before its start allows no time, late or early, and neither
        // does a missing end or a start that is not a time; only the last of these logs.
        QTest::addRow("across midnight, late")
            << true << "StartTime=22:00;EndTime=02:00" << at(23, 0, 0) << false << "True"
            << "";
        QTest::addRow("across midnight, early")
            << true << "StartTime=22:00;EndTime=02:00" << at(1, 0, 0) << false << "True"
            << "";
        QTest::addRow("start without an end") << true << "StartTime=09:00;EndTime=" << at(12, 0, 0) << false << "True"
                                              << "";
        QTest::addRow("start not a time") << true << "StartTime=25:00;EndTime=17:00" << at(12, 0, 0) << false << "True"
                                          << "\r\nm_bIsSchedler=TrueTrue\r\n";
    }
    void allowChangeBid()
    {
        QFETCH(bool, unattended);
        QFETCH(QString, fields);
        QFETCH(QDateTime, now);
        QFETCH(QString, logEnd);
        OptimiserFixture f(unattended);
        f.clock.set(now);
        f.add("a", fields);
        // AllowChangeBid can rewrite AutoBid, so the field is read after the call.
        QTEST(f.optimiser.AllowChangeBid(*f.record("a")), "allowed");
        QTEST(f.record("a")->AutoBid(), "autoBidAfter");
        const QString log = f.env.errorLog();
        if (logEnd.isEmpty()) {
            QCOMPARE(log, QString());
        } else {
            QVERIFY2(log.startsWith("frmAutoBid_AllowChangeBid error: "), qPrintable(log));
            QVERIFY2(log.endsWith(logEnd), qPrintable(log));
        }
    }

    void unattendedWalkLeavesDisallowedKeywords()
    {
        OptimiserFixture f(true);
        f.clock.set(kSunday);
        f.add("weekdays only", kStay + ";AutoBidDate=23456");
        f.add("every day", kStay);
        QVERIFY(f.optimiser.ChangeNewBid(false));
        // On kSunday the weekdays-only keyword is not allowed: its record takes its current bid
        // 0.50 as NewBid, its cell stays unwritten, and it is coloured black as unchanged.
        QCOMPARE(f.record("weekdays only")->NewBid(), QStringLiteral("0.50"));
        QCOMPARE(f.grid.newBidText(0), QStringLiteral("keep"));
        QCOMPARE(OptimiserFixture::colourName(f.grid.newBidColor(0)), QStringLiteral("black"));
        QCOMPARE(f.record("every day")->NewBid(), QStringLiteral("0.41"));
    }

    void getBidsCol_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("hasList");
        const QString five = "FirstBid=1.50;SecondBid=1.40;ThirdBid=1.30;FourthBid=1.20;FifthBid=1.10";
        const QStringList fiveBids{"1.50", "1.40", "1.30", "1.20", "1.10"};
        const QByteArray fiveLines = "a;#A;#$1.50\r\nb;#B;#$1.40\r\nc;#C;#$1.30\r\nd;#D;#$1.20\r\ne;#E;#$1.10\r\n";
        // Bids come from FirstBid to FifthBid and stop at the first empty one; without FirstBid
        // there is no list, and the result file is not read unless all five are present.
        QTest::addRow("no first bid") << "SecondBid=1.40" << fiveLines << QStringList() << false;
        QTest::addRow("ends at the first empty bid, file unread")
            << "FirstBid=1.50;SecondBid=1.40;ThirdBid=1.30;FifthBid=1.10" << fiveLines + "f;#F;#$1.00\r\n"
            << QStringList{"1.50", "1.40", "1.30"} << true;
        QTest::addRow("all five, no file") << five << QByteArray() << fiveBids << true;
        // From the sixth file listing on, each line adds its third field as written, currency sign
        // included; a line with only two fields adds nothing.
        QTest::addRow("from the sixth listing, a two-field line adds nothing")
            << five << fiveLines + "f;#F;#$1.00\r\ng;#G\r\n"
            << fiveBids + QStringList{"$1.00"} << true;
        // Empty lines are not counted among the five listings skipped, but a malformed one is, so
        // in both rows the first bid taken from the file is on the line starting f.
        QTest::addRow("empty lines are not counted")
            << five
            << QByteArray(
                   "a;#A;#$1.50\r\nb;#B;#$1.40\r\n\r\nc;#C;#$1.30\r\nd;#D;#$1.20\r\ne;#E;#$1.10\r\nf;#F;#$1.00\r\n")
            << fiveBids + QStringList{"$1.00"} << true;
        QTest::addRow("a malformed line is counted")
            << five << QByteArray("a;#A;#$1.50\r\nb;#B\r\nc;#C;#$1.30\r\nd;#D;#$1.20\r\ne;#E;#$1.10\r\nf;#F;#$1.00\r\n")
            << fiveBids + QStringList{"$1.00"} << true;
        // The file is decoded as Windows-1252, so byte 0xA3 becomes the pound sign, and lines
        // ended by LF alone are split too.
        QTest::addRow("Windows-1252 pound sign, LF line ends")
            << five
            << fiveLines + "f;#F;#\xa3"
                           "0.45\ng;#G;#\xa3"
                           "0.40"
            << fiveBids + QStringList{QStringLiteral("\u00a30.45"), QStringLiteral("\u00a30.40")} << true;
    }
    void getBidsCol()
    {
        QFETCH(QString, fields);
        QFETCH(QByteArray, file);
        QFETCH(bool, hasList);
        OptimiserFixture f;
        f.add("a", fields);
        // With an empty byte array no file is written, so the record's fields are all GetBidsCol
        // has.
        if (!file.isEmpty())
            QVERIFY(writeFileBytes(clsKeyword::resultFilePath(OptimiserFixture::kEngine, "a"), file));
        const std::optional<QStringList> list = f.optimiser.GetBidsCol(*f.record("a"));
        QCOMPARE(list.has_value(), hasList);
        if (hasList)
            QTEST(*list, "list");
        QCOMPARE(f.env.errorLog(), QString());
    }

    void getBidsColOfUnreadableFile()
    {
        OptimiserFixture f;
        f.add("a", "", {"1.50", "1.40", "1.30", "1.20", "1.10"});
        // A directory made at the result file's path makes reading it fail, which gives no list
        // and one error line.
        QVERIFY(QDir().mkpath(clsKeyword::resultFilePath(OptimiserFixture::kEngine, "a")));
        QVERIFY(!f.optimiser.GetBidsCol(*f.record("a")));
        QVERIFY(f.env.errorLog().startsWith("frmAutoBid_GetBidsCol error "));
    }

    // Generated keywords of every kind: no allowed keyword ends above its upper limit, and every
    // NewBid cell the walk wrote shows the record's NewBid to the cent.
    void sweepNeverEndsAboveTheUpperLimit()
    {
        OptimiserFixture f;
        // A fixed seed makes every run generate the same 2000 keywords, so a failing keyword can
        // be found again by its name.
        QRandomGenerator random(20261214);
        auto cents = [&](int from, int to) { return QString::number(random.bounded(from, to + 1) / 100.0, 'f', 2); };
        const QStringList increments{"0.01", "0.05", "0,02", "0.005", "0.10", "0.25", "abc"};
        const QStringList signs{"", "$", "\u00a3"};
        constexpr int kKeywords = 2000;
        for (int i = 0; i < kKeywords; ++i) {
            QStringList list;
            // Each list falls from a start of 5 to 299 cents by 0 to 59 cents a step, never below
            // one cent, and uses one currency sign throughout.
            int bid = random.bounded(5, 300);
            const int entries = random.bounded(0, 13);
            const QString sign = signs.at(random.bounded(signs.size()));
            for (int e = 0; e < entries; ++e) {
                list.append(sign + QString::number(bid / 100.0, 'f', 2));
                bid = qMax(1, bid - random.bounded(0, 60));
            }
            // The lower limit may exceed the upper one, and the increments include a comma, a half
            // cent and text that is not a number.
            QString fields = "MinBid=" + cents(5, 150) + ";MaxBid=" + cents(5, 200);
            fields += ";PreserveBidValue=" + increments.at(random.bounded(increments.size()));
            fields += random.bounded(2) ? ";BidType=auto" : ";BidType=Fixed";
            // A place of 0 means no listed position, with a random current bid and no next bid;
            // otherwise CurBid is the list entry at that position and NextBid the one after it,
            // empty at the list's end.
            const int place = entries > 0 ? random.bounded(0, entries + 1) : 0;
            if (place > 0) {
                fields += ";CurPos=" + QString::number(place) + ";CurBid=" + list.at(place - 1);
                fields += ";NextBid=" + (place < entries ? list.at(place) : QString());
            } else {
                fields += ";CurPos=0;CurBid=" + cents(1, 250) + ";NextBid=";
            }
            // Strategies 0 and 3 leave BidTo out; range ends are drawn independently, so some
            // ranges run backwards, such as 5-2.
            const int strategy = random.bounded(4);
            if (strategy == 1)
                fields += ";BidTo=" + QString::number(random.bounded(1, 14));
            else if (strategy == 2)
                fields +=
                    ";BidTo=" + QString::number(random.bounded(1, 6)) + "-" + QString::number(random.bounded(1, 14));
            if (random.bounded(2))
                fields +=
                    ";Range=" + QString::number(random.bounded(1, 6)) + "-" + QString::number(random.bounded(1, 14));
            f.add(QStringLiteral("keyword %1").arg(i), fields, list);
        }
        // Stops the test here if any failure was reported while the keywords were added, before
        // the walk runs.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(f.optimiser.ChangeNewBid(false));
        for (int row = 0; row < kKeywords; ++row) {
            const clsKeyword &k = *f.record(f.grid.keywordText(row));
            const QString what = k.Keyword() + ": NewBid " + k.NewBid() + ", MaxBid " + k.MaxBid();
            QVERIFY2(IsCurrency(k.NewBid()), qPrintable(what));
            // The check covers every keyword, including those whose lower limit lies above their
            // upper limit.
            QVERIFY2(CsngX(k.NewBid()) <= CsngX(k.MaxBid()), qPrintable(what));
            // With the unreadable increment "abc" only the record is checked, not the cell.
            if (k.PreserveBidValue() != "abc")
                QVERIFY2(f.grid.newBidText(row) == money::twoDecimalText(k.NewBid()),
                         qPrintable(what + ", cell " + f.grid.newBidText(row)));
        }
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_bidoptimiser)
#include "tst_bidoptimiser.moc"
