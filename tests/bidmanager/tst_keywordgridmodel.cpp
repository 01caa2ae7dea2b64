// The keyword grid without its widget: cell texts, the refill, the selection and the refresh.
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/KeywordGridModel.h"
#include "data/KeywordCollection.h"
#include "data/KeywordSource.h"
#include "data/clsKeyword.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a keyword record for these tests. A show of -1 is what the Optimize cell reads as checked
// and 0 as unchecked. A record left at the default source counts as one the engine already holds,
// not one added locally.
KeywordPtr record(const QString &keyword, qint16 show = -1, qint32 source = KeywordSource::Stored)
{
    auto r = KeywordPtr::create();
    r->setKeyword(keyword);
    r->setShow(show);
    r->setSource(source);
    return r;
}

// Puts the test environment, the fake UI, the model and the model tester together for each test.
// Members are built in declaration order and destroyed in reverse. So the environment and fake UI
// exist before the model and outlive it, and the model exists before the tester that watches it.
struct Grid
{
    // In QtTest mode, the tester checks every change the model makes for the whole life of the
    // test. Any breach of the item-model rules (bad reset, insert or remove signals, invalid
    // indexes) fails the test at once.
    Grid() : tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest) {}

    TestEnvironment env;
    FakeUi ui;
    KeywordGridModel model;
    QAbstractItemModelTester tester;
};

} // namespace

class tst_keywordgridmodel : public QObject
{
    Q_OBJECT

private slots:
    // The heading keys, in column order, must match the values of BidGridColumn. columnFromKey
    // must turn each key back into its column whatever its case, so "CURBID" gives CurBid.
    void columnKeys()
    {
        const QStringList expected{"Keyword", "Optimize", "CurBid",     "NextBid", "CurPos",     "1Bid", "2Bid",
                                   "3Bid",    "Target",   "UpperLimit", "NewBid",  "LowerLimit", "URL",  "Status"};
        KeywordGridModel model;
        QCOMPARE(model.columnCount(), 14);
        for (int c = 0; c < 14; ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), expected[c]);
            QCOMPARE(columnFromKey(expected[c].toUpper()), std::optional<BidGridColumn>(BidGridColumn(c)));
        }
        // The heading is "1Bid", so the reversed spelling names no column.
        QCOMPARE(columnFromKey("Bid1"), std::nullopt);
    }

    // Each row sets one record field to a value and names the column and the text the grid should
    // show. Limits are shown as money with two decimals and no sign, so "$1.5" becomes "1.50".
    // Text that is not a number is shown as it stands. A zero or unreadable next bid shows blank.
    // An update number that is empty or 0 shows "AutoBid: On". The other columns show the stored
    // text unchanged.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");

        const int upper = int(BidGridColumn::UpperLimit);
        const int lower = int(BidGridColumn::LowerLimit);
        const int next = int(BidGridColumn::NextBid);
        const int status = int(BidGridColumn::Status);
        QTest::addRow("upper limit 1") << "MaxBid"
                                       << "1" << upper << "1.00";
        QTest::addRow("upper limit 0.5") << "MaxBid"
                                         << "0.5" << upper << "0.50";
        QTest::addRow("upper limit 12") << "MaxBid"
                                        << "12" << upper << "12.00";
        QTest::addRow("upper limit with a sign") << "MaxBid"
                                                 << "$1.5" << upper << "1.50";
        QTest::addRow("upper limit empty") << "MaxBid"
                                           << "" << upper << "";
        QTest::addRow("upper limit not a number") << "MaxBid"
                                                  << "abc" << upper << "abc";
        QTest::addRow("lower limit 0.1") << "MinBid"
                                         << "0.1" << lower << "0.10";
        QTest::addRow("next bid") << "NextBid"
                                  << "$0.25" << next << "$0.25";
        QTest::addRow("next bid zero") << "NextBid"
                                       << "$0.00" << next << "";
        QTest::addRow("next bid empty") << "NextBid"
                                        << "" << next << "";
        QTest::addRow("next bid not a number") << "NextBid"
                                               << "n/a" << next << "";
        QTest::addRow("no updates") << "UpdateNumber"
                                    << "" << status << "AutoBid: On";
        QTest::addRow("zero updates") << "UpdateNumber"
                                      << "0" << status << "AutoBid: On";
        QTest::addRow("three updates") << "UpdateNumber"
                                       << "3" << status << "AutoBid: 3";
        QTest::addRow("current bid as stored") << "CurBid"
                                               << "$0.40" << int(BidGridColumn::CurBid) << "$0.40";
        QTest::addRow("position") << "CurPos"
                                  << "4" << int(BidGridColumn::CurPos) << "4";
        QTest::addRow("first bid") << "FirstBid"
                                   << "$1.00" << int(BidGridColumn::Bid1) << "$1.00";
        QTest::addRow("second bid") << "SecondBid"
                                    << "$0.90" << int(BidGridColumn::Bid2) << "$0.90";
        QTest::addRow("third bid") << "ThirdBid"
                                   << "$0.80" << int(BidGridColumn::Bid3) << "$0.80";
        QTest::addRow("target") << "BidTo"
                                << "2-5" << int(BidGridColumn::Target) << "2-5";
        QTest::addRow("new bid as stored") << "NewBid"
                                           << "0.4" << int(BidGridColumn::NewBid) << "0.4";
        QTest::addRow("url") << "URL"
                             << "www.shop.example" << int(BidGridColumn::URL) << "www.shop.example";
    }
    // Looks up the setter for the row's field, applies the value to a fresh record named "shoes",
    // and reads every cell text for that record without any model. Each field named in the data
    // must be a key of the setter table.
    void cellTexts()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, column);
        QFETCH(QString, shown);

        clsKeyword r;
        r.setKeyword("shoes");
        const QHash<QString, std::function<void(const QString &)>> setters{
            {"MaxBid", [&](const QString &v) { r.setMaxBid(v); }},
            {"MinBid", [&](const QString &v) { r.setMinBid(v); }},
            {"NextBid", [&](const QString &v) { r.setNextBid(v); }},
            {"UpdateNumber", [&](const QString &v) { r.setUpdateNumber(v); }},
            {"CurBid", [&](const QString &v) { r.setCurBid(v); }},
            {"CurPos", [&](const QString &v) { r.setCurPos(v); }},
            {"FirstBid", [&](const QString &v) { r.setFirstBid(v); }},
            {"SecondBid", [&](const QString &v) { r.setSecondBid(v); }},
            {"ThirdBid", [&](const QString &v) { r.setThirdBid(v); }},
            {"BidTo", [&](const QString &v) { r.setBidTo(v); }},
            {"NewBid", [&](const QString &v) { r.setNewBid(v); }},
            {"URL", [&](const QString &v) { r.setURL(v); }},
        };
        setters.value(field)(value);
        // The texts are indexed by column number, so the Keyword entry is checked as well. Setting
        // another field must leave the keyword text alone.
        const GridCellTexts cells = gridCellTexts(r);
        QCOMPARE(cells[size_t(column)], shown);
        QCOMPARE(cells[size_t(BidGridColumn::Keyword)], QStringLiteral("shoes"));
    }

    // The Optimize cell keeps the record's show value as text, and its check state follows it:
    // "-1" is checked, "0" unchecked. A keyword added locally gets a red keyword colour, both from
    // keywordColor and as the Keyword cell's foreground. A stored keyword has no colour at all.
    void optimizeMarkAndLocalKeyword()
    {
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("engine keyword", -1, KeywordSource::Stored));
        keywords.add(record("local keyword", 0, KeywordSource::AddedLocally));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        QCOMPARE(g.model.cellText(0, BidGridColumn::Optimize), QStringLiteral("-1"));
        QCOMPARE(g.model.cellText(1, BidGridColumn::Optimize), QStringLiteral("0"));
        const int optimize = int(BidGridColumn::Optimize);
        QCOMPARE(g.model.data(g.model.index(0, optimize), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(g.model.data(g.model.index(1, optimize), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!g.model.keywordColor(0).isValid());
        QCOMPARE(g.model.keywordColor(1), QColor(255, 0, 0));
        QCOMPARE(g.model.data(g.model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    }

    // With showAll false, only the record with show 0 is dropped, since "c" with show 1 stays. So
    // any nonzero show counts as optimized here.
    void populateFiltersAndSelectsTheFirstRow_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("rows");
        QTest::addRow("all") << true << QStringList{"a", "b", "c", "d"};
        QTest::addRow("optimized only") << false << QStringList{"a", "c"};
    }
    // A populate resets the model exactly once, selects row 0 and ends with no populate in
    // progress and the busy pointer off. It puts the wait text in the description panel and then
    // clears it. The log counts the collection, not the rows shown: "optimized only" shows two
    // rows but still logs "PopulateKeywords: 4".
    void populateFiltersAndSelectsTheFirstRow()
    {
        QFETCH(bool, showAll);
        QFETCH(QStringList, rows);
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a", -1));
        keywords.add(record("b", 0));
        keywords.add(record("c", 1));
        keywords.add(record("d", 0));
        QSignalSpy resets(&g.model, &QAbstractItemModel::modelReset);
        QVERIFY(g.model.PopulateKeywords(&keywords, showAll, true));
        QCOMPARE(resets.count(), 1);
        QStringList shown;
        for (int r = 0; r < g.model.keywordRowCount(); ++r)
            shown << g.model.keywordText(r);
        QCOMPARE(shown, rows);
        QCOMPARE(g.model.selectedRows(), QList<int>{0});
        QVERIFY(!g.model.isPopulating());
        QCOMPARE(g.ui.mainWindow.panelHistory.value("Description"),
                 QStringList({"Please wait while loading keywords ...", ""}));
        QVERIFY(!g.ui.busy.busy);
        QVERIFY(g.env.errorLog().contains("PopulateKeywords: 4\r\n"));
        QVERIFY(g.env.errorLog().contains("PopulateKeywords completed\r\n"));
    }

    // With no records, the populate leaves the description panel untouched, never changes the busy
    // pointer and selects nothing. There is no row 0 to select.
    void emptyAccountShowsNoWaitText()
    {
        Grid g;
        KeywordCollection keywords;
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        QCOMPARE(g.model.keywordRowCount(), 0);
        QVERIFY(g.ui.mainWindow.panelHistory.isEmpty());
        QCOMPARE(g.ui.busy.changes, 0);
        QVERIFY(!g.model.isPopulating());
        QVERIFY(!g.model.hasSelection());
    }

    // Only-optimized with no record marked shows zero rows and no selection. With the third
    // argument false, the busy pointer is never changed.
    void onlyOptimizedWithNoneMarkedLeavesTheHeader()
    {
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a", 0));
        QVERIFY(g.model.PopulateKeywords(&keywords, false, false));
        QCOMPARE(g.model.keywordRowCount(), 0);
        QVERIFY(!g.model.hasSelection());
        QCOMPARE(g.ui.busy.changes, 0); // no pointer without a user
    }

    // The model is driven here through its BidGridRows base, the row interface the optimiser
    // writes to. Each of the three setters raises exactly one dataChanged. The new-bid text and
    // colour appear as the NewBid cell's display text and foreground.
    void bidCellsForTheOptimiser()
    {
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a"));
        keywords.add(record("b"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        QSignalSpy changed(&g.model, &QAbstractItemModel::dataChanged);
        BidGridRows &rows = g.model;
        QCOMPARE(rows.rowCount(), 2);
        rows.setNewBidText(1, "0.41");
        rows.setNewBidColor(1, bidcolours::blue());
        rows.setCurBidColor(0, bidcolours::red());
        QCOMPARE(rows.newBidText(1), QStringLiteral("0.41"));
        QCOMPARE(rows.newBidColor(1), bidcolours::blue());
        QCOMPARE(rows.curBidColor(0), bidcolours::red());
        const int newBid = int(BidGridColumn::NewBid);
        QCOMPARE(g.model.data(g.model.index(1, newBid)).toString(), QStringLiteral("0.41"));
        QCOMPARE(g.model.data(g.model.index(1, newBid), Qt::ForegroundRole).value<QColor>(), bidcolours::blue());
        QCOMPARE(changed.count(), 3);
        // Out of range writes nothing.
        rows.setNewBidText(5, "x");
        QCOMPARE(changed.count(), 3);
    }

    // Selected rows come back sorted ascending whatever order they were selected in: {3, 1} gives
    // {1, 3}. Selecting any single cell counts its whole row, so the cell at column 5 of row 2
    // adds row 2.
    void selectedRowsAscending()
    {
        Grid g;
        KeywordCollection keywords;
        for (const char *k : {"a", "b", "c", "d"})
            keywords.add(record(k));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        g.model.selectRows({3, 1});
        QCOMPARE(g.model.selectedRows(), (QList<int>{1, 3}));
        g.model.selectionModel()->select(g.model.index(2, 5), QItemSelectionModel::Select);
        QCOMPARE(g.model.selectedRows(), (QList<int>{1, 2, 3}));
    }

    // FillTargetCombo(n) offers the positions 1 to n as text. A count of 0 leaves the previous
    // list as it was, here the five entries from the call before.
    void targetChoices()
    {
        KeywordGridModel model;
        model.FillTargetCombo(10);
        QCOMPARE(model.targetChoices().join('|'), QStringLiteral("1|2|3|4|5|6|7|8|9|10"));
        model.FillTargetCombo(5);
        QCOMPARE(model.targetChoices().join('|'), QStringLiteral("1|2|3|4|5"));
        model.FillTargetCombo(0);
        QCOMPARE(model.targetChoices().join('|'), QStringLiteral("1|2|3|4|5"));
    }

    // A typed target beyond the engine's last position names no place the optimiser could reach.
    void typedTargetWithinTheLastPosition()
    {
        // With 5 as the last position, "6" and the range "2-6" are refused because they reach past
        // it. "2-5" and "5" lie within it and are accepted, and the cell keeps the last accepted
        // text, "5".
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        g.model.FillTargetCombo(5);
        const QModelIndex target = g.model.index(0, int(BidGridColumn::Target));
        QVERIFY(!g.model.setData(target, QStringLiteral("6"), Qt::EditRole));
        QVERIFY(!g.model.setData(target, QStringLiteral("2-6"), Qt::EditRole));
        QVERIFY(g.model.setData(target, QStringLiteral("2-5"), Qt::EditRole));
        QVERIFY(g.model.setData(target, QStringLiteral("5"), Qt::EditRole));
        QCOMPARE(g.model.cellText(0, BidGridColumn::Target), QStringLiteral("5"));
    }

    // The refresh rewrites only the engine and limit cells from the record. The keyword text stays
    // "shoes" despite "SHOES", and Optimize stays "-1" though show became 0. NewBid keeps the
    // grid's "0.41" rather than the record's "0.4", and Status stays "AutoBid: On" despite the
    // update number 3. The upper limit goes through money formatting, so "2" shows as "2.00".
    void refreshRewritesOnlyItsCells()
    {
        Grid g;
        KeywordCollection keywords;
        const KeywordPtr r = record("shoes");
        r->setCurBid("$0.40");
        r->setNewBid("0.4");
        r->setMaxBid("1");
        keywords.add(r);
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        g.model.setNewBidText(0, "0.41");

        r->setCurBid("$0.45");
        r->setCurPos("2");
        r->setNextBid("$0.30");
        r->setFirstBid("$1.00");
        r->setSecondBid("$0.90");
        r->setThirdBid("$0.80");
        r->setBidTo("3");
        r->setMaxBid("2");
        r->setMinBid("0.05");
        r->setURL("www.shop.example");
        r->setShow(0);
        r->setUpdateNumber("3");
        r->setKeyword("SHOES");
        g.model.refreshRowFromRecord(0, *r);

        const QStringList expected{"shoes",
                                   "-1",
                                   "$0.45",
                                   "$0.30",
                                   "2",
                                   "$1.00",
                                   "$0.90",
                                   "$0.80",
                                   "3",
                                   "2.00",
                                   "0.41",
                                   "0.05",
                                   "www.shop.example",
                                   "AutoBid: On"};
        for (int c = 0; c < 14; ++c)
            QCOMPARE(g.model.cellText(0, BidGridColumn(c)), expected[c]);
    }

    // The shade colour lands only on the Keyword, CurBid, NextBid and the three bid columns; every
    // other cell has no background. Column 0 is left-aligned and vertically centred, and all other
    // columns are centred. No cell has a tooltip. Among the headings, Target has one and Status
    // has none.
    void shadingAlignmentAndTips()
    {
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        g.model.setShadeColor(QColor(200, 201, 202));
        const QList<int> shaded{int(BidGridColumn::Keyword), int(BidGridColumn::CurBid), int(BidGridColumn::NextBid),
                                int(BidGridColumn::Bid1),    int(BidGridColumn::Bid2),   int(BidGridColumn::Bid3)};
        for (int c = 0; c < 14; ++c) {
            const QVariant back = g.model.data(g.model.index(0, c), Qt::BackgroundRole);
            QCOMPARE(back.isValid(), shaded.contains(c));
            if (back.isValid())
                QCOMPARE(back.value<QColor>(), QColor(200, 201, 202));
            const int alignment = g.model.data(g.model.index(0, c), Qt::TextAlignmentRole).toInt();
            QCOMPARE(alignment, c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
            QVERIFY(!g.model.data(g.model.index(0, c), Qt::ToolTipRole).isValid());
        }
        QCOMPARE(g.model.headerData(int(BidGridColumn::Target), Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Your desired target position"));
        QVERIFY(!g.model.headerData(int(BidGridColumn::Status), Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // Optimize is never editable as text even if isEditableColumn allows it. It is the only
    // checkable column, and every cell of every column stays selectable.
    void editableCells()
    {
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        for (int c = 0; c < 14; ++c) {
            const Qt::ItemFlags f = g.model.flags(g.model.index(0, c));
            const auto key = BidGridColumn(c);
            QCOMPARE(bool(f & Qt::ItemIsEditable), key != BidGridColumn::Optimize && isEditableColumn(key));
            QCOMPARE(bool(f & Qt::ItemIsUserCheckable), key == BidGridColumn::Optimize);
            QVERIFY(f & Qt::ItemIsSelectable);
        }
    }

    // An empty expected text marks a refused edit. Optimize accepts only a check state, stored as
    // "0" for unchecked; the same "0" given as edit text is refused. The read-only CurBid and the
    // Keyword column refuse any edit.
    void editsRaiseAfterEdit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("cell"); // "" when refused

        const int edit = Qt::EditRole;
        QTest::addRow("upper limit") << int(BidGridColumn::UpperLimit) << QVariant("1") << edit << "1";
        QTest::addRow("refused upper limit") << int(BidGridColumn::UpperLimit) << QVariant("abc") << edit << "";
        QTest::addRow("target range") << int(BidGridColumn::Target) << QVariant("2-5") << edit << "2-5";
        QTest::addRow("refused target") << int(BidGridColumn::Target) << QVariant("5-") << edit << "";
        QTest::addRow("url") << int(BidGridColumn::URL) << QVariant("www.a.example") << edit << "www.a.example";
        QTest::addRow("unchecked") << int(BidGridColumn::Optimize) << QVariant(int(Qt::Unchecked))
                                   << int(Qt::CheckStateRole) << "0";
        QTest::addRow("optimize as text") << int(BidGridColumn::Optimize) << QVariant("0") << edit << "";
        QTest::addRow("read-only column") << int(BidGridColumn::CurBid) << QVariant("1") << edit << "";
        QTest::addRow("keyword") << int(BidGridColumn::Keyword) << QVariant("b") << edit << "";
    }
    // setData returns true only for an accepted edit. A refused edit leaves the cell's text as
    // before and raises no afterEdit. An accepted one stores the expected text and raises
    // afterEdit once, with the row and then the column as its two arguments.
    void editsRaiseAfterEdit()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(int, role);
        QFETCH(QString, cell);
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("a"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        const QString before = g.model.cellText(0, BidGridColumn(column));
        QSignalSpy edits(&g.model, &KeywordGridModel::afterEdit);
        QCOMPARE(g.model.setData(g.model.index(0, column), value, role), !cell.isEmpty());
        QCOMPARE(g.model.cellText(0, BidGridColumn(column)), cell.isEmpty() ? before : cell);
        QCOMPARE(edits.count(), cell.isEmpty() ? 0 : 1);
        if (!cell.isEmpty()) {
            QCOMPARE(edits.at(0).at(0).toInt(), 0);
            QCOMPARE(edits.at(0).at(1).toInt(), column);
        }
    }

    // Row r goes when r % every is 1, and the last row always goes. For 10 rows, every 3, that
    // removes rows 1, 4, 7 and 9. For 200 rows, every 4, it removes the 50 rows 1, 5, … 197 plus
    // row 199.
    void rowsAddedAndRemoved_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("every");
        // Few runs go one removal each; many go in one reset.
        QTest::addRow("three runs") << 10 << 3;
        QTest::addRow("many runs") << 200 << 4;
    }
    // AddNewRows appends the whole list with a single rowsInserted. Each new row shows its limit
    // formatted and the red colour of a local keyword. removeKeywordRows must leave the remaining
    // keywords in their old order, and the attached tester checks every signal the removal sends.
    void rowsAddedAndRemoved()
    {
        QFETCH(int, rows);
        QFETCH(int, every);
        Grid g;
        KeywordCollection keywords;
        keywords.add(record("first"));
        QVERIFY(g.model.PopulateKeywords(&keywords, true, true));
        QList<KeywordPtr> added;
        // The count starts at 1 because "first" is already row 0, so the grid ends with exactly
        // `rows` rows.
        for (int i = 1; i < rows; ++i) {
            added.append(record(QString::number(i), -1, KeywordSource::AddedLocally));
            added.last()->setMaxBid("2");
        }
        QSignalSpy inserted(&g.model, &QAbstractItemModel::rowsInserted);
        g.model.AddNewRows(added);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(g.model.keywordRowCount(), rows);
        QCOMPARE(g.model.cellText(rows - 1, BidGridColumn::UpperLimit), QStringLiteral("2.00"));
        QCOMPARE(g.model.keywordColor(rows - 1), QColor(255, 0, 0));

        QList<int> gone;
        QStringList left;
        for (int r = 0; r < rows; ++r) {
            if (r % every == 1 || r == rows - 1)
                gone.append(r);
            else
                left.append(g.model.keywordText(r));
        }
        g.model.removeKeywordRows(gone);
        QStringList shown;
        for (int r = 0; r < g.model.keywordRowCount(); ++r)
            shown << g.model.keywordText(r);
        QCOMPARE(shown, left);
    }
};

// Runs the tests without a GUI application, since the model and the fake UI need no widgets.
QTEST_GUILESS_MAIN(tst_keywordgridmodel)
#include "tst_keywordgridmodel.moc"
