/*
 * Tests the return-on-investment grid and the roi rule functions behind it. The tests cover money
 * and percent texts per locale, month texts split into cells and joined back, the grid's layout
 * and colouring, which cells can be edited, the computed CPC and ROI cells, and the refusal of
 * non-numeric entries. Edits go through typeInto, which opens the grid's real editor and waits for
 * the view to close it, so each entry is handled as a user's would be. A FakeUi records refusals
 * instead of showing them, and cleanup restores the C locale after each test.
 */
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "shell/RoiGridRules.h"
#include "shell/ui/RoiGrid.h"
#include "shell/ui/frmAccount.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Types a cell's text into its editor and presses Enter, as the user does.
void typeInto(RoiGrid &grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid.model()->index(row, column);
    grid.setCurrentIndex(index);
    grid.edit(index);
    // A null editor fails the helper at once instead of crashing on setText.
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(index));
    QVERIFY2(editor, "no editor opened");
    // The guarded pointer turns null when the view deletes the editor, which is how the wait below
    // knows the entry was committed.
    QPointer<QLineEdit> typed = editor;
    editor->setText(text);
    // The view commits and closes the editor from the event loop.
    QTest::keyClick(editor, Qt::Key_Return);
    // A failing QTRY_VERIFY here returns only from this helper, not from the calling test.
    QTRY_VERIFY(!typed);
}

QString row(const RoiGrid &grid, int r)
{
    QStringList cells;
    // The six columns run from Month to ROI.
    for (int c = 0; c < 6; ++c)
        cells << grid.cellText(r, c);
    return cells.join('|');
}

// The locale's decimal separator in an expected text written with ".".
QString local(QString text)
{
    // Every "." is replaced, so this suits only texts whose dots are decimal separators; for
    // example, under de_DE ".50" becomes ",50".
    return text.replace('.', QLocale().decimalPoint());
}

} // namespace

// The return-on-investment grid: the computed cells, the refused entries, the fixed cells and the
// month texts kept as they are stored.
class tst_roi_grid : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so a locale set by one row cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void formats_data()
    {
        // clang-format off
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("percent");
        // Values below one have no leading zero: 0.5 gives ".50". The percent is the value times
        // 100 with two decimals, giving "50.00%".
        QTest::addRow("half") << 0.5 << ".50" << "50.00%";
        QTest::addRow("two") << 2.0 << "2.00" << "200.00%";
        QTest::addRow("zero") << 0.0 << ".00" << ".00%";
        QTest::addRow("minus a quarter") << -0.25 << "-.25" << "-25.00%";
        // No grouping separators: 123456.789 rounds to "123456.79".
        QTest::addRow("wide") << 123456.789 << "123456.79" << "12345678.90%";
        // -0.001 rounds to a money text of ".00" with no sign, while its percent, -0.1, keeps the
        // sign as "-.10%".
        QTest::addRow("tiny minus") << -0.001 << ".00" << "-.10%";
        // clang-format on
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, percent);
        // Each row is checked under both locales; de_DE expects a comma where the expected text
        // has a dot.
        for (const char *name : {"en_US", "de_DE"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            QCOMPARE(roi::formatMoney(value), local(money));
            QCOMPARE(roi::formatPercent(value), local(percent));
        }
    }

    void monthTexts_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("back");
        // A text of exactly five parts comes back unchanged; any other count, an empty text
        // included, becomes five empty parts ";;;;".
        QTest::addRow("five parts") << "100;50;2.00;150;50.00%" << "100;50;2.00;150;50.00%";
        QTest::addRow("five empty") << ";;;;" << ";;;;";
        QTest::addRow("four parts") << "100;50;2.00;150" << ";;;;";
        QTest::addRow("six parts") << "1;2;3;4;5;6" << ";;;;";
        QTest::addRow("empty") << "" << ";;;;";
        QTest::addRow("no separator") << "rubbish" << ";;;;";
        // clang-format on
    }
    void monthTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, back);
        QCOMPARE(roi::monthText(roi::cellsOfMonth(stored)), back);

        // Through the dialog: opened and saved without touching the grid.
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        Clock::setCurrent(&clock);
        EngineDataFile().write();
        clsAccount account;
        account.setEngine(engines::FindWhat);
        account.setAccountName("Shop");
        account.setUserName("bob");
        account.setPassword("pw");
        account.setMaxBid(1);
        account.setMinBid(0.1f);
        account.setURL("www.shop.example");
        // Only month 8, August, takes the row's text; the others get a valid five-part text.
        for (int m = 1; m <= 12; ++m)
            account.setMonthRow(m, m == 8 ? stored : QStringLiteral("1;2;.50;3;200.00%"));
        {
            frmAccount dialog(account, nullptr);
            dialog.findChild<QPushButton *>("cmdOK")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        Clock::setCurrent(nullptr);
        clsAccount written;
        written.setEngine(engines::FindWhat);
        written.setAccountName("Shop");
        // The engine and account name are set first because they are what GetSettings reads back
        // by.
        written.GetSettings();
        QCOMPARE(written.Augest(), back);
        QCOMPARE(written.July(), "1;2;.50;3;200.00%");
    }

    void populateAndLayout()
    {
        FakeUi ui;
        clsAccount account;
        account.setJanuary("100;50;2.00;150;50.00%");
        account.setAugest("1;2;3;4");
        RoiGrid grid;
        // January is a full five-part text, while August has four parts and so shows as empty.
        grid.PopulateGrid(account);
        QCOMPARE(grid.rowCount(), 12);
        QCOMPARE(grid.columnCount(), 6);
        QStringList headers;
        for (int c = 0; c < 6; ++c)
            headers << grid.horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"Month", "Invest$", "Clicks", "CPC$", "Return$", "ROI"}));
        QCOMPARE(row(grid, 0), "January|100|50|2.00|150|50.00%");
        QCOMPARE(row(grid, 7), "August|||||");
        QCOMPARE(grid.cellText(11, 0), "December");
        // monthText takes the month number from 1, while rows count from 0: row 0 is January and
        // monthText(1) returns its text.
        QCOMPARE(grid.monthText(1), "100;50;2.00;150;50.00%");
        QCOMPARE(grid.monthText(8), ";;;;");
        QVERIFY(grid.verticalHeader()->isHidden());
        // Computed cells stand apart from the typed ones.
        QVERIFY(grid.item(0, roi::CPC)->background() != grid.item(0, roi::Invest)->background());
        QCOMPARE(grid.item(0, roi::ROI)->background(), grid.item(0, roi::CPC)->background());
    }

    void fixedCellsAreNotEditable()
    {
        FakeUi ui;
        RoiGrid grid;
        grid.PopulateGrid(clsAccount());
        grid.show();
        // Row 3 stands for any row. Month, CPC and ROI lack the editable flag, and edit() opens no
        // editor on them.
        for (int column : {roi::Month, roi::CPC, roi::ROI}) {
            const QModelIndex index = grid.model()->index(3, column);
            QVERIFY(!(grid.model()->flags(index) & Qt::ItemIsEditable));
            grid.edit(index);
            QVERIFY(!grid.indexWidget(index));
        }
        for (int column : {roi::Invest, roi::Clicks, roi::Return})
            QVERIFY(grid.model()->flags(grid.model()->index(3, column)) & Qt::ItemIsEditable);
    }

    void computedCells_data()
    {
        // clang-format off
        QTest::addColumn<QString>("locale");
        // Each edit is "column=text", applied in order to row 2, March.
        QTest::addColumn<QStringList>("edits"); // column=text, in order
        QTest::addColumn<QString>("expected");  // the row after them, "." for the decimal separator
        for (const char *name : {"en_US", "de_DE"}) {
            // CPC is invest over clicks, 100 / 50 = 2.00; ROI is return less invest over invest,
            // (150 − 100) / 100 = 50.00%.
            QTest::addRow("%s 100 50 150", name)
                << name << QStringList{"1=100", "2=50", "4=150"} << "March|100|50|2.00|150|50.00%";
            // Without a return, ROI stays empty; 1 / 2 gives CPC ".50".
            QTest::addRow("%s 1 2", name) << name << QStringList{"1=1", "2=2"} << "March|1|2|.50||";
            QTest::addRow("%s 100 - 75", name) << name << QStringList{"1=100", "4=75"} << "March|100|||75|-25.00%";
            // Zero clicks leave CPC empty instead of dividing by zero; zero invest in the next row
            // gives CPC ".00" and leaves ROI empty.
            QTest::addRow("%s clicks 0", name) << name << QStringList{"1=100", "2=0"} << "March|100|0|||";
            QTest::addRow("%s invest 0", name)
                << name << QStringList{"1=0", "2=10", "4=5"} << "March|0|10|.00|5|";
            // The typed "$12.50" is kept as typed but read as 12.5, so the CPC is 12.5 / 5 = 2.50.
            QTest::addRow("%s dollar sign", name) << name << QStringList{"1=$12.50", "2=5"} << "March|$12.50|5|2.50||";
            // Clicks set to 0 and invest cleared leave no new value to compute, so CPC and ROI
            // keep 2.00 and 50.00% from the first three edits.
            QTest::addRow("%s earlier results kept", name)
                << name << QStringList{"1=100", "2=50", "4=150", "2=0", "1="} << "March||0|2.00|150|50.00%";
        }
        // clang-format on
    }
    void computedCells()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, edits);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        FakeUi ui;
        RoiGrid grid;
        grid.PopulateGrid(clsAccount());
        grid.show();
        for (const QString &edit : edits) {
            // The text after the first "=" is what is typed, so "1=" types an empty text and
            // clears invest.
            const int column = edit.section('=', 0, 0).toInt();
            typeInto(grid, 2, column, edit.section('=', 1));
            // Every edit in these rows must be accepted without a message box.
            QVERIFY2(ui.messageBox.shown.isEmpty(), qPrintable(edit));
        }
        // Typed cells stay as typed; only the computed ones use the separator of the locale.
        QStringList cells = expected.split('|');
        cells[roi::CPC] = local(cells[roi::CPC]);
        cells[roi::ROI] = local(cells[roi::ROI]);
        QCOMPARE(row(grid, 2), cells.join('|'));
    }

    void refusedEntryKeepsItsEditor_data()
    {
        // clang-format off
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addRow("letters in clicks") << int(roi::Clicks) << "many";
        QTest::addRow("letters in invest") << int(roi::Invest) << "abc";
        QTest::addRow("number then letters") << int(roi::Return) << "12a";
        // 3000000000 is above the largest 32-bit signed value, 2147483647, so it is refused as a
        // click count.
        QTest::addRow("clicks beyond 32 bits") << int(roi::Clicks) << "3000000000";
        // clang-format on
    }
    void refusedEntryKeepsItsEditor()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        FakeUi ui;
        clsAccount account;
        // May, row 4, holds a full text so that a refused entry can be seen to leave it unchanged.
        account.setMay("100;50;2.00;150;50.00%");
        RoiGrid grid;
        grid.PopulateGrid(account);
        grid.show();
        typeInto(grid, 4, column, text);
        // The refusal is a plain notice with only an OK button.
        QCOMPARE(ui.messageBox.texts(), QStringList{"Invalid value, please enter a Numeric value."});
        const FakeMessageBox::Shown &shown = ui.messageBox.shown.first();
        QCOMPARE(shown.title, "Corvane");
        QCOMPARE(shown.icon, MsgIcon::None);
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        // The cell keeps its text; its editor opens again with what was typed.
        QCOMPARE(grid.monthText(5), "100;50;2.00;150;50.00%");
        const QModelIndex index = grid.model()->index(4, column);
        QTRY_VERIFY(grid.indexWidget(index));
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(index));
        QVERIFY(editor);
        QCOMPARE(editor->text(), text);
        // Once the editor has reopened, the delegate has no refusal left pending.
        QVERIFY(grid.cellDelegate() && !grid.cellDelegate()->refusalPending());

        // Put right, it is taken.
        QPointer<QLineEdit> reopened = editor;
        editor->setText("7");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!reopened);
        QCOMPARE(grid.cellText(4, column), "7");
        // Still one box: the corrected entry shows none.
        QCOMPARE(ui.messageBox.shown.size(), 1);
    }

    void acceptedEntries_data()
    {
        // clang-format off
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Clicks take fractions, an empty text and negatives up to 2147483647; one more is
        // refused.
        QTest::addRow("clicks fraction") << int(roi::Clicks) << "2.5" << true;
        QTest::addRow("clicks empty") << int(roi::Clicks) << "" << true;
        QTest::addRow("clicks negative") << int(roi::Clicks) << "-3" << true;
        QTest::addRow("clicks max") << int(roi::Clicks) << "2147483647" << true;
        QTest::addRow("clicks over") << int(roi::Clicks) << "2147483648" << false;
        // Invest takes currency signs and a comma decimal such as "EUR 4,5"; a return made of
        // words is refused.
        QTest::addRow("invest pounds") << int(roi::Invest) << "£3" << true;
        QTest::addRow("invest euro") << int(roi::Invest) << "EUR 4,5" << true;
        QTest::addRow("return empty") << int(roi::Return) << "" << true;
        QTest::addRow("return words") << int(roi::Return) << "lots" << false;
        // clang-format on
    }
    void acceptedEntries()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(roi::acceptsCell(column, text), accepted);
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_roi_grid)
#include "tst_roi_grid.moc"
