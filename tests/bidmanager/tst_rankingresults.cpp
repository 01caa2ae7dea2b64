/*
 * Tests the ranking list's pure functions without any widget. It covers parsing the list text into
 * rows, the blue bid-gap colouring, the red own-listing colouring, the green competitor colouring,
 * reading an account's competitor file and turning a row's URL into an address to open. The
 * helpers encode each row's two colours as a "row:bid" letter pair. That lets each data row state
 * the colours before and after a call in one short text, which `makeRows` decodes and `colours`
 * re-encodes for the comparison.
 */
#include "TestEnvironment.h"
#include "bidmanager/RankingResults.h"
#include "data/clsURL.h"

#include <QTest>

using ranking::Colour;
using ranking::Row;

namespace {
// A row's colours as "row:bid", one letter each (Default, Blue, Red, Green), rows joined by blanks.
QChar letter(Colour c)
{
    // Default breaks out of the switch and falls through to the final return, so any value not
    // matched by a case also reads as 'D'.
    switch (c) {
    case Colour::Blue:
        return 'B';
    case Colour::Red:
        return 'R';
    case Colour::Green:
        return 'G';
    case Colour::Default:
        break;
    }
    return 'D';
}

Colour fromLetter(QChar c)
{
    // Any other character becomes Default, so "D" is only a convention in the test data.
    return c == 'B' ? Colour::Blue : c == 'R' ? Colour::Red : c == 'G' ? Colour::Green : Colour::Default;
}

QString colours(const QList<Row> &rows)
{
    QStringList out;
    // A row whose row and bid colours are both Red gives "R:R"; three rows give e.g. "R:R D:D
    // D:B".
    for (const Row &row : rows)
        out.append(QString(letter(row.rowColour)) + ':' + letter(row.bidColour));
    return out.join(' ');
}

// Rows with the given URLs (and bids), coloured as "row:bid" letters say.
QList<Row> makeRows(const QStringList &urls, const QString &colourText = {}, const QStringList &bids = {})
{
    QList<Row> rows;
    // SkipEmptyParts makes an empty colour text yield no tokens, so every row keeps the colours
    // Row is constructed with; rows beyond the token list likewise stay untouched.
    const QStringList colourList = colourText.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        Row row;
        // Numbered from 1, as the rows from rowsFromText are.
        row.number = int(i) + 1;
        row.url = urls.at(i);
        // Rows without a given bid all get "$0.10", so equal bids create no gaps in the URL tests.
        row.bid = bids.value(i, "$0.10");
        if (i < colourList.size()) {
            // Each token must have at least three characters: index 0 is the row letter, index 1
            // the colon and index 2 the bid letter.
            row.rowColour = fromLetter(colourList.at(i).at(0));
            row.bidColour = fromLetter(colourList.at(i).at(2));
        }
        rows.append(row);
    }
    return rows;
}
} // namespace

// The ranking list's rows and its three colourings, without the widget.
class tst_rankingresults : public QObject
{
    Q_OBJECT

private slots:
    // Of the five lines, the empty one and the one with only two ";#"-separated fields (no bid)
    // yield no row, and numbering and the "Key" number run over the kept rows only.
    void rowsFromFiveLines()
    {
        const QList<Row> rows =
            ranking::rowsFromText("www.a.example;#Alpha;#$0.50\r\n\r\nwww.b.example;#Beta;#$0.49\r\n"
                                  "www.c.example;#Gamma\r\nwww.d.example;#Delta;#$0.30\r\n");
        // Alpha, Beta and Delta remain, so Delta is row 3 rather than 5.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).number, 1);
        QCOMPARE(rows.at(0).key, QStringLiteral("Key1"));
        QCOMPARE(rows.at(0).url, QStringLiteral("www.a.example"));
        QCOMPARE(rows.at(0).title, QStringLiteral("Alpha"));
        QCOMPARE(rows.at(0).bid, QStringLiteral("$0.50"));
        QCOMPARE(rows.at(2).number, 3);
        QCOMPARE(rows.at(2).key, QStringLiteral("Key3"));
        QCOMPARE(rows.at(2).title, QStringLiteral("Delta"));
        // Freshly parsed rows carry no colour.
        QCOMPARE(colours(rows), QStringLiteral("D:D D:D D:D"));
    }

    void bidGaps_data()
    {
        QTest::addColumn<QStringList>("bids");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Bids 0.50, 0.49, 0.30, 0.28: 0.50→0.49 is one cent, no mark; 0.49→0.30 and 0.30→0.28
        // exceed a cent, so the upper row of each gap gets a blue bid cell; the last row has no
        // row below it.
        QTest::addRow("a cent is no gap, two cents are") << QStringList{"0.50", "0.49", "0.30", "0.28"} << ""
                                                         << "D:D D:B D:B D:D";
        // Currency signs are ignored when reading the amounts: 0.50→0.48 is a two-cent gap.
        QTest::addRow("currency signs") << QStringList{"$0.50", "$0.48"} << ""
                                        << "D:B D:D";
        QTest::addRow("one row is never coloured") << QStringList{"$0.50"} << ""
                                                   << "D:D";
        // Colours are recomputed, not added to: a blue cell from before is dropped when its gap is
        // gone.
        QTest::addRow("a blue cell whose gap closed returns to default") << QStringList{"0.50", "0.49"} << "D:B D:D"
                                                                         << "D:D D:D";
        // The two-cent gap must count even though the float difference of these bids need not be
        // exactly 0.02.
        QTest::addRow("two cents in float noise") << QStringList{"0.31", "0.29"} << ""
                                                  << "D:B D:D";
    }
    void bidGaps()
    {
        QFETCH(QStringList, bids);
        QFETCH(QString, before);
        QStringList urls;
        // Distinct placeholder URLs; only the bids matter here.
        for (qsizetype i = 0; i < bids.size(); ++i)
            urls.append(QStringLiteral("www.s%1.example").arg(i));
        QList<Row> rows = makeRows(urls, before, bids);
        // Colours the rows in place.
        ranking::HightLightResult(rows);
        QTEST(colours(rows), "after");
    }

    // A bid beyond a float is no amount and reads 0, as a text does; the gaps below it are still
    // coloured.
    void bidGapThatCannotBeReadDoesNotStop()
    {
        // The environment collects the error log, which must stay empty: an unreadable bid is no
        // error.
        TestEnvironment env;
        // Both texts exceed a float, so the first bid reads 0; 0 below 0.5 is no gap, while
        // 0.5→0.4 is, giving "D:D D:B D:D".
        for (const QString &huge : QStringList{"1e60", "1" + QString(60, '0')}) {
            QList<Row> rows = makeRows({"a", "b", "c"}, "", {huge, "0.5", "0.4"});
            ranking::HightLightResult(rows);
            QCOMPARE(colours(rows), QStringLiteral("D:D D:B D:D"));
        }
        QCOMPARE(env.errorLog(), QString());
    }

    void ownListing_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("after");
        // The row URL contains the searched address, so row 1 matches; it becomes fully red, its
        // earlier blue bid cell included, and row 2 stays default though it matches too.
        QTest::addRow("row holds the address; only the first matching row")
            << QStringList{"http://www.x.example/page", "www.x.example"} << "D:B D:D"
            << "www.x.example"
            << "R:R D:D";
        // Containment also works the other way: the address contains the row's "x.example".
        QTest::addRow("address holds the row") << QStringList{"www.a.example", "x.example"} << ""
                                               << "http://www.x.example/a"
                                               << "D:D R:R";
        QTest::addRow("any case, blanks around") << QStringList{"WWW.X.EXAMPLE "} << ""
                                                 << "  www.x.example"
                                                 << "R:R";
        // Only one red row at a time: the old one is reset to default.
        QTest::addRow("an earlier red row is cleared") << QStringList{"a.example", "b.example"} << "R:R D:D"
                                                       << "b.example"
                                                       << "D:D R:R";
        // An empty address returns before anything is cleared, unlike the blank address below,
        // which clears the red row and then matches nothing.
        QTest::addRow("empty address changes nothing") << QStringList{"a.example"} << "R:R"
                                                       << ""
                                                       << "R:R";
        QTest::addRow("address of blanks matches nothing") << QStringList{"a.example"} << "R:R"
                                                           << "   "
                                                           << "D:D";
        // An empty row URL is skipped; as a substring it would otherwise match any address.
        QTest::addRow("a row without address never matches") << QStringList{"", "a.example"} << ""
                                                             << "a.example"
                                                             << "D:D R:R";
    }
    void ownListing()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, before);
        QFETCH(QString, url);
        QList<Row> rows = makeRows(urls, before);
        ranking::HightLightMatchURL(rows, url);
        QTEST(colours(rows), "after");
    }

    void competitors_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<QStringList>("competitors");
        QTest::addColumn<QString>("after");
        const QStringList urls{"www.own.example", "www.rival.example/shop", "www.other.example"};
        // The own red row is left alone, the rival's row turns green including its bid cell, and
        // the unrelated row keeps its blue bid cell.
        QTest::addRow("own listing stays red; a blue bid cell turns green with its row")
            << urls << "R:R D:B D:B" << true << QStringList{"own.example", "rival.example"} << "R:R G:G D:B";
        // Both list entries match only the rival's row, which ends up green once.
        QTest::addRow("second matching competitor changes nothing")
            << urls << "" << true << QStringList{"rival.example", "www.rival.example/shop/x"} << "D:D G:G D:D";
        QTest::addRow("a green row that no longer matches is cleared")
            << urls << "D:D D:D G:G" << true << QStringList{"rival.example"} << "D:D G:G D:D";
        // A missing list (nullopt) leaves colours as they are, while an empty list clears every
        // green.
        QTest::addRow("no list leaves greens") << urls << "D:D D:D G:G" << false << QStringList() << "D:D D:D G:G";
        QTest::addRow("empty list clears greens") << urls << "D:D G:G G:G" << true << QStringList() << "D:D D:D D:D";
    }
    void competitors()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, before);
        QFETCH(bool, hasList);
        QFETCH(QStringList, competitors);
        QList<Row> rows = makeRows(urls, before);
        // `hasList` chooses between nullopt and a list, since the two mean different things.
        ranking::HightLightCompetitorsURL(rows, hasList ? std::optional<QStringList>(competitors) : std::nullopt);
        QTEST(colours(rows), "after");
    }

    void competitorList()
    {
        TestEnvironment env;
        const QString engine = QStringLiteral("FindWhat");
        const QString account = QStringLiteral("shop");
        // With no file the result is nullopt, with an empty file an empty list, and otherwise one
        // entry per CRLF-ended line with no trailing empty entry.
        QVERIFY(!ranking::competitorURLs(engine, account).has_value());
        QVERIFY(writeFileBytes(clsURL::accountListPath(engine, account), QByteArray()));
        QCOMPARE(ranking::competitorURLs(engine, account), std::optional<QStringList>(QStringList()));
        QVERIFY(writeFileBytes(clsURL::accountListPath(engine, account), "www.a.example\r\nwww.b.example\r\n"));
        QCOMPARE(ranking::competitorURLs(engine, account),
                 std::optional<QStringList>(QStringList{"www.a.example", "www.b.example"}));
    }

    void addressToOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address");
        QTest::addRow("no scheme") << "www.x.example/a"
                                   << "http://www.x.example/a";
        QTest::addRow("blanks around") << " www.x.example "
                                       << "http://www.x.example";
        // A scheme in capitals is recognised and the text kept as is.
        QTest::addRow("http in capitals") << "HTTP://X.EXAMPLE"
                                          << "HTTP://X.EXAMPLE";
        QTest::addRow("https") << "https://x.example"
                               << "https://x.example";
        QTest::addRow("host with a port") << "x.example:8080/a"
                                          << "http://x.example:8080/a";
        QTest::addRow("javascript kept, to be refused") << "javascript:alert(1)"
                                                        << "javascript:alert(1)";
        QTest::addRow("file kept, to be refused") << "file:///etc/passwd"
                                                  << "file:///etc/passwd";
        QTest::addRow("mailto kept, to be refused") << "mailto:a@x.example"
                                                    << "mailto:a@x.example";
    }
    void addressToOpen()
    {
        QFETCH(QString, url);
        QTEST(ranking::addressToOpen(url), "address");
    }
};

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is defined
// in this .cpp.
QTEST_GUILESS_MAIN(tst_rankingresults)
#include "tst_rankingresults.moc"
