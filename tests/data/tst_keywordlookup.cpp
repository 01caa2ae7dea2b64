/*
 * Checks the clsKeywords lookup file, which holds each record's market values, and the report
 * table EmailMsg builds from them. SaveKeywords writes one line per record: the keyword and then
 * ten values from Count to Status, separated by ; and ended by CR LF; NewBid is not written.
 * FillKeywordsLookupValue reads the lines back and matches keywords ignoring case. It restores
 * fields depending on the engine and on its restoreAll flag, shows progress in the Description
 * panel and logs its start and end. The account helper builds a clsKeywords for an engine with the
 * account main, and setMarket gives each market field a distinct value so every field's path can
 * be followed.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsKeywords.h"

#include <QTest>

namespace {
// The account name; without one SaveKeywords writes no file (see saveWithoutNamesWritesNothing).
const QString kLookupAccount = QStringLiteral("main");
const QString kLookupDescription = QStringLiteral("Description");

// Adds the records through AddKeyword in the given order, so Keywords()->at(i) is the i-th keyword
// of the list.
std::unique_ptr<clsKeywords> account(const QString &engine, const QStringList &keywords)
{
    auto k = std::make_unique<clsKeywords>();
    k->setEngine(engine);
    k->setAccountName(kLookupAccount);
    for (const QString &text : keywords) {
        auto r = KeywordPtr::create();
        r->setKeyword(text);
        k->AddKeyword(r);
    }
    return k;
}

// The market values of a record in the lookup file's order (Count first).
QStringList marketOf(const clsKeyword &r)
{
    return {r.Count(),     r.CurBid(),   r.NextBid(), r.FirstBid(), r.SecondBid(), r.ThirdBid(),
            r.FourthBid(), r.FifthBid(), r.CurPos(),  r.Status(),   r.NewBid()};
}

// Tags every market field except NewBid with tag plus the field's name, so a restored value shows
// both the record and the field it came from.
void setMarket(clsKeyword &r, const QString &tag)
{
    r.setCount(tag + QStringLiteral("count"));
    r.setCurBid(tag + QStringLiteral("cur"));
    r.setNextBid(tag + QStringLiteral("next"));
    r.setFirstBid(tag + QStringLiteral("b1"));
    r.setSecondBid(tag + QStringLiteral("b2"));
    r.setThirdBid(tag + QStringLiteral("b3"));
    r.setFourthBid(tag + QStringLiteral("b4"));
    r.setFifthBid(tag + QStringLiteral("b5"));
    r.setCurPos(tag + QStringLiteral("pos"));
    r.setStatus(tag + QStringLiteral("status"));
}

// Splits the error log on CR LF and drops the empty piece after the last line end.
QStringList logLines(const TestEnvironment &env)
{
    return env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
} // namespace

class tst_keywordlookup : public QObject
{
    Q_OBJECT

private slots:
    // Two records with non-ASCII tags are saved, then read into a fresh account whose first
    // keyword differs only in letter case.
    void saveThenRestoreAll()
    {
        TestEnvironment env;
        FakeUi ui;
        auto saved = account(engines::Sprinks, {"red shoes", "caf\u00e9"});
        setMarket(*saved->Keywords()->at(0), QStringLiteral("\u00a3"));
        setMarket(*saved->Keywords()->at(1), QStringLiteral("\u20ac"));
        QVERIFY(saved->SaveKeywords());
        // £ goes to the file as one byte, not as a UTF-8 sequence.
        QVERIFY(readFileBytes(saved->lookupFilePath())
                    .startsWith("red shoes;\xa3"
                                "count;\xa3"
                                "cur;\xa3"
                                "next;\xa3"
                                "b1;"));

        // RED SHOES matches the saved red shoes ignoring case. Its Count is set first to show that
        // the merge leaves it alone.
        auto loaded = account(engines::Sprinks, {"RED SHOES", "caf\u00e9"});
        loaded->Keywords()->at(0)->setCount(QStringLiteral("kept"));
        loaded->FillKeywordsLookupValue(true);
        QStringList expected = marketOf(*saved->Keywords()->at(0));
        expected[0] = QStringLiteral("kept");       // Count is never read back
        expected[10] = QStringLiteral("\u00a3cur"); // an empty NewBid takes the restored CurBid
        QCOMPARE(marketOf(*loaded->Keywords()->at(0)), expected);
        QCOMPARE(loaded->Keywords()->at(1)->CurPos(), QStringLiteral("\u20acpos"));
        // The Description texts are, in order, a wait message and then an empty text once the
        // merge ends.
        QCOMPARE(ui.mainWindow.panelHistory.value(kLookupDescription),
                 QStringList({"Please wait while loading keywords ...", ""}));
        QVERIFY(!ui.busy.busy);
        // There are exactly two log lines: the record count at the start and the completion at the
        // end.
        QCOMPARE(logLines(env), QStringList({"FillKeywordsValueFromLookup: Number of keywords=2",
                                             "FillKeywordsValueFromLookup completed"}));
    }

    // Empty values still give all eleven fields, and a CR LF inside a value becomes two blanks so
    // the record stays on one line.
    void emptyValuesAndLineBreaks()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {"plain", "broken"});
        k->Keywords()->at(1)->setStatus(QStringLiteral("a\r\nb"));
        QVERIFY(k->SaveKeywords());
        // Trace: plain has ten empty values after its keyword, and broken's Status "a\r\nb" closes
        // its line as "a  b".
        QCOMPARE(readFileBytes(k->lookupFilePath()), QByteArray("plain;;;;;;;;;;\r\nbroken;;;;;;;;;;a  b\r\n"));
    }

    // A ";" in a value would give the line more than 11 fields, and the merge would skip it with
    // every value of the keyword: it is written as a blank.
    void semicolonsInValues()
    {
        TestEnvironment env;
        FakeUi ui;
        auto saved = account(engines::Sprinks, {"shoes"});
        setMarket(*saved->Keywords()->at(0), QStringLiteral("&pound;"));
        QVERIFY(saved->SaveKeywords());
        auto loaded = account(engines::Sprinks, {"shoes"});
        loaded->FillKeywordsLookupValue(true);
        // Trace: &pound;cur is written as "&pound cur", and that is what CurBid reads back; the
        // same holds for Status and FifthBid.
        QCOMPARE(loaded->Keywords()->at(0)->CurBid(), QStringLiteral("&pound cur"));
        QCOMPARE(loaded->Keywords()->at(0)->Status(), QStringLiteral("&pound status"));
        QCOMPARE(loaded->Keywords()->at(0)->FifthBid(), QStringLiteral("&pound b5"));
    }

    // An empty engine, or an engine without an account name, writes no lookup file, yet
    // SaveKeywords returns true. made lists the folders found under Accounts afterwards.
    void saveWithoutNamesWritesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("made"); // folders under Accounts/ afterwards
        QTest::addRow("no engine") << QString() << QStringList();
        QTest::addRow("engine without account") << engines::FindWhat << QStringList{engines::FindWhat};
    }
    void saveWithoutNamesWritesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, made);
        TestEnvironment env;
        FakeUi ui;
        clsKeywords k;
        k.setEngine(engine);
        // Success here means nothing was due, not that a file was written.
        QVERIFY(k.SaveKeywords());
        const QDir accounts(env.paths().programFolder() + QStringLiteral("Accounts"));
        QVERIFY(accounts.exists());
        // With only an engine, that engine's folder is made but stays empty.
        QCOMPARE(accounts.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), made);
        for (const QString &folder : made)
            QVERIFY(QDir(accounts.filePath(folder)).isEmpty());
        QVERIFY(env.errorLog().isEmpty());
    }

    // None of these lines is taken: another keyword, ten fields, twelve fields, and an empty
    // keyword. The record keeps its empty values, and the panel shows no error.
    void linesThatAreNotTaken()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {"k"});
        QVERIFY(writeFileBytes(k->lookupFilePath(), "other;c;1;2;3;4;5;6;7;8;s\r\n"
                                                    "k;c;1;2;3;4;5;6;7;8\r\n"
                                                    "k;c;1;2;3;4;5;6;7;8;s;x\r\n"
                                                    ";c;1;2;3;4;5;6;7;8;s\r\n"));
        k->FillKeywordsLookupValue(true);
        QCOMPARE(marketOf(*k->Keywords()->at(0)), QStringList(11, QString()));
        QCOMPARE(ui.mainWindow.panels.value(kLookupDescription), QString());
    }

    // A nine-field line carries three position bids and no fourth or fifth. Those two keep their
    // old values, Count is still not read, and a NewBid already set is kept.
    void nineFieldLayout()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {"k"});
        clsKeyword &r = *k->Keywords()->at(0);
        r.setFourthBid(QStringLiteral("old4"));
        r.setFifthBid(QStringLiteral("old5"));
        r.setNewBid(QStringLiteral("mine"));
        QVERIFY(writeFileBytes(k->lookupFilePath(), "k;c;cur;next;b1;b2;b3;pos;status\r\n"));
        k->FillKeywordsLookupValue(true);
        QCOMPARE(marketOf(r),
                 QStringList({"", "cur", "next", "b1", "b2", "b3", "old4", "old5", "pos", "status", "mine"}));
    }

    // market lists the expected fields after a full line is merged into a record whose fields,
    // except NewBid, are all o.
    void mergeByEngine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("restoreAll");
        QTest::addColumn<QStringList>("market"); // Count, CurBid, NextBid, 1st..5th, CurPos, Status, NewBid

        const QString o = QStringLiteral("o");
        // Restoring all takes every field except Count, and the empty NewBid is filled from the
        // restored CurBid.
        const QStringList all{"o", "cur", "next", "b1", "b2", "b3", "b4", "b5", "pos", "status", "cur"};
        // A partial merge always takes NextBid and Status, never takes Count, CurBid or CurPos,
        // and leaves NewBid empty. The engine decides which position bids come too.
        const QStringList nothing{"o", "o", "next", "o", "o", "o", "o", "o", "o", "status", ""};
        const QStringList allBids{"o", "o", "next", "b1", "b2", "b3", "b4", "b5", "o", "status", ""};
        const QStringList notFirst{"o", "o", "next", "o", "b2", "b3", "b4", "b5", "o", "status", ""};
        for (const QString &engine : {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa,
                                      engines::Espotting, engines::OvertureUK})
            QTest::addRow("%s restore all", qPrintable(engine)) << engine << true << all;
        // FindWhat and Kanoodle take no position bids.
        QTest::addRow("FindWhat partial") << engines::FindWhat << false << nothing;
        QTest::addRow("Kanoodle partial") << engines::Kanoodle << false << nothing;
        // Sprinks and Xuppa take the second to fifth bids but not the first.
        QTest::addRow("Sprinks partial") << engines::Sprinks << false << notFirst;
        QTest::addRow("Xuppa(Bay9) partial") << engines::Xuppa << false << notFirst;
        // Espotting and Overture UK take all five position bids.
        QTest::addRow("Espotting partial") << engines::Espotting << false << allBids;
        QTest::addRow("Overture(UK) partial") << engines::OvertureUK << false << allBids;
        // An engine name that is only part of FindWhat merges as FindWhat does: NextBid and Status
        // alone.
        QTest::addRow("find, part of FindWhat, partial") << QStringLiteral("find") << false << nothing;
    }
    void mergeByEngine()
    {
        QFETCH(QString, engine);
        QFETCH(bool, restoreAll);
        QFETCH(QStringList, market);
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engine, {"k"});
        clsKeyword &r = *k->Keywords()->at(0);
        // Each setter is called through a member-function pointer, so one loop gives all ten
        // market fields the value o.
        for (auto set :
             {&clsKeyword::setCount, &clsKeyword::setCurBid, &clsKeyword::setNextBid, &clsKeyword::setFirstBid,
              &clsKeyword::setSecondBid, &clsKeyword::setThirdBid, &clsKeyword::setFourthBid, &clsKeyword::setFifthBid,
              &clsKeyword::setCurPos, &clsKeyword::setStatus})
            (r.*set)(QStringLiteral("o"));
        QVERIFY(writeFileBytes(k->lookupFilePath(), "k;count;cur;next;b1;b2;b3;b4;b5;pos;status\r\n"));
        k->FillKeywordsLookupValue(restoreAll);
        QCOMPARE(marketOf(r), market);
    }

    // With no records the merge only logs the count. The panel is never set and the busy state
    // never changes.
    void emptyCollectionOnlyLogs()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {});
        QVERIFY(writeFileBytes(k->lookupFilePath(), "k;c;1;2;3;4;5;6;7;8;s\r\n"));
        k->FillKeywordsLookupValue(true);
        QCOMPARE(logLines(env), QStringList({"FillKeywordsValueFromLookup: Number of keywords=0"}));
        QVERIFY(ui.mainWindow.panelHistory.isEmpty());
        QCOMPARE(ui.busy.changes, 0);
    }

    // With no lookup file the records stay as they are, the panel ends empty, and two log lines
    // are written.
    void missingFileChangesNothing()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {"k"});
        k->FillKeywordsLookupValue(true);
        QCOMPARE(ui.mainWindow.panelHistory.value(kLookupDescription), QStringList({""}));
        QVERIFY(!QFileInfo::exists(k->accountFolder())); // the merge makes no folder
        QCOMPARE(logLines(env).size(), 2);
    }

    // A folder at the file's path exists but cannot be read as a file. The merge reports an error
    // in the panel and as its second log line, and still turns busy off.
    void unreadableFileIsAFailure()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {"k"});
        QVERIFY(QDir().mkpath(k->lookupFilePath()));
        k->FillKeywordsLookupValue(true);
        QCOMPARE(ui.mainWindow.panels.value(kLookupDescription), QStringLiteral("Error occur while loading keywords"));
        QVERIFY(logLines(env).at(1).startsWith(QStringLiteral("clsKeywords_FillKeywordsValueFromLookup error: ")));
        QVERIFY(!ui.busy.busy);
    }

    // Field names map to marketOf's indexes ignoring case, and the bids 1 to 5 are named by their
    // digit. An unknown name, NewBid among them, sets nothing, yet UpdateObject still returns
    // true.
    void updateObjectNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("field"); // index into marketOf; -1 none
        QTest::addRow("Count") << "Count" << 0;
        QTest::addRow("CurBid") << "CurBid" << 1;
        QTest::addRow("NextBid") << "NextBid" << 2;
        QTest::addRow("1") << "1" << 3;
        QTest::addRow("2") << "2" << 4;
        QTest::addRow("3") << "3" << 5;
        QTest::addRow("4") << "4" << 6;
        QTest::addRow("5") << "5" << 7;
        QTest::addRow("curpos in small letters") << "curpos" << 8;
        QTest::addRow("STATUS") << "STATUS" << 9;
        QTest::addRow("outside the table") << "NewBid" << -1;
        QTest::addRow("6") << "6" << -1;
    }
    void updateObjectNames()
    {
        QFETCH(QString, name);
        QFETCH(int, field);
        auto k = account(engines::FindWhat, {"Red Shoes"});
        // The record's keyword Red Shoes is found from red shoes, ignoring case.
        QVERIFY(k->UpdateObject(QStringLiteral("red shoes"), name, QStringLiteral("v")));
        QStringList expected(11, QString());
        if (field >= 0)
            expected[field] = QStringLiteral("v");
        QCOMPARE(marketOf(*k->Keywords()->at(0)), expected);
        // An unknown keyword makes UpdateObject return false, whatever the name.
        QVERIFY(!k->UpdateObject(QStringLiteral("blue shoes"), name, QStringLiteral("v")));
    }

    // CleanBids empties the five position bids of the named record, found ignoring case, and keeps
    // every other field. A keyword with no record changes nothing.
    void cleanBidsEmptiesThePositionBids()
    {
        auto k = account(engines::FindWhat, {"k"});
        clsKeyword &r = *k->Keywords()->at(0);
        setMarket(r, QString());
        k->CleanBids(QStringLiteral("K"));
        k->CleanBids(QStringLiteral("missing"));
        QCOMPARE(marketOf(r), QStringList({"count", "cur", "next", "", "", "", "", "", "pos", "status", ""}));
    }

    // 300 records cannot fit under the 1000-byte file-size limit set for the save, so SaveKeywords
    // fails. The old file stays byte for byte, the log gets a SaveKeywords line, and busy is
    // turned off.
    void failedSaveKeepsTheOldFile()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account(engines::FindWhat, {});
        for (int i = 0; i < 300; ++i) {
            auto r = KeywordPtr::create();
            r->setKeyword(QStringLiteral("keyword %1").arg(i));
            k->AddKeyword(r);
        }
        const QByteArray old = "old;;;;;;;;;;\r\n";
        QVERIFY(writeFileBytes(k->lookupFilePath(), old));
        {
            FileSizeLimit limit(1000);
            QVERIFY(!k->SaveKeywords());
        }
        QCOMPARE(readFileBytes(k->lookupFilePath()), old);
        QVERIFY(env.errorLog().startsWith(QStringLiteral("clsKeywords_SaveKeywords: ")));
        QVERIFY(!ui.busy.busy);
    }

    // With no records EmailMsg gives an empty string, not even a header.
    void emailMsgEmpty()
    {
        auto k = account(engines::FindWhat, {});
        QCOMPARE(k->EmailMsg(), QString());
    }

    void emailMsgGolden_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addRow("rows") << true;
        QTest::addRow("no record has a current bid") << false;
    }
    // Builds the expected report text character by character: header lines, a column header and a
    // rule of 118 =, one row per record that has a current bid, and a closing rule of 130 =.
    void emailMsgGolden()
    {
        QFETCH(bool, withRows);
        MockClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        // The mock clock gives the Time line. It is reset before any comparison, so a failing
        // QCOMPARE, which returns at once, cannot leave it installed.
        Clock::setCurrent(&clock);
        const QString k30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
        const QString k31 = k30 + QStringLiteral("5");
        // k30 exactly fills the 30-wide keyword column; k31 is one character wider.
        auto k = account(engines::Sprinks, {k30, "no bid", k31});
        if (withRows) {
            clsKeyword &a = *k->Keywords()->at(0);
            a.setCurBid(QStringLiteral("$0.25"));
            a.setNextBid(QStringLiteral("$0.20"));
            a.setFirstBid(QStringLiteral("$1.00"));
            a.setSecondBid(QStringLiteral("$0.90"));
            a.setThirdBid(QStringLiteral("$0.80"));
            a.setCurPos(QStringLiteral("4"));
            a.setStatus(QStringLiteral("2026-12-14"));
            a.setURL(QStringLiteral("www.shop.example"));
            // no bid has a URL but no current bid, so it gets no row.
            k->Keywords()->at(1)->setURL(QStringLiteral("www.skipped.example"));
            clsKeyword &c = *k->Keywords()->at(2);
            c.setCurBid(QStringLiteral("0.1234567890123456"));
            c.setStatus(QStringLiteral("Failed"));
        }
        const QString text = k->EmailMsg();
        Clock::setCurrent(nullptr);

        QString expected =
            QStringLiteral("Time:  2026-12-14 09:05:07\r\n"
                           "Account Name:  main\r\n"
                           "Engine Name:  Sprinks\r\n"
                           "\r\n"
                           "#    Keywords                      Cur_Bid        Next_Bid 1st_Bid  2nd_Bid  "
                           "3rd_Bid  CurPos    Status      URL                        \r\n");
        expected += QString(118, QLatin1Char('=')) + QStringLiteral("\r\n");
        if (withRows) {
            // After a five-wide row number, cells are padded to 30, 15, four times 9, then 10, 12
            // and 30 characters. The number counts printed rows, so the third record is row 2.
            expected += QStringLiteral("1    abcdefghijklmnopqrstuvwxyz1234$0.25          $0.20    $1.00    $0.90    "
                                       "$0.80    4         2026-12-14  www.shop.example              \r\n");
            // A current bid longer than its cell, then four empty bid cells and an empty position.
            expected += QStringLiteral("2    abcdefghijklmnopqrstuvwxyz12345  0.1234567890123456  ") +
                        QString(4 * 9 + 10, QLatin1Char(' ')) + QStringLiteral("Failed      -") +
                        QString(29, QLatin1Char(' ')) + QStringLiteral("\r\n");
        }
        // Without rows, only the header, the 118-wide rule and this closing 130-wide rule remain.
        // A value wider than its cell is written whole and followed by two blanks, as k31 and the
        // long current bid show, and an empty URL is shown as -.
        expected += QString(130, QLatin1Char('=')) + QStringLiteral("\r\n\r\n");
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(tst_keywordlookup)
#include "tst_keywordlookup.moc"
