// The spreadsheet report: the workbook read back with openpyxl (sheet, header block, headings
// on their band, rows, bar, merged footer, amounts and positions as numbers that show as the grid
// does, every other text as text, nothing bold), replacing an earlier report, and how a failed
// write, a refused name and a missing spreadsheet program end.
#include "DebianPython.h"
#include "ReportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

// Description panel text while the report is built; the layout run expects it followed by an empty
// text once the file opens, while a refused open or a failed write leave it standing in the panel.
const QString kReportWaitText = QStringLiteral("Please wait while generating report ....");
// The solid fill, as openpyxl reports the ARGB string, that the nine heading cells of row 9 and
// the nine cells of the bar below the rows carry.
const QString kFill = QStringLiteral("FF61C4F3");

// Every cell of the sheet "Report" with its value, type and solid fill, the merged ranges and the
// bold cells of A3:J200, as JSON.
const char *const kReadBack = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book["Report"]
out = {"sheets": book.sheetnames, "cells": {}, "types": {}, "formats": {}, "fills": {}, "bold": [],
       "merged": sorted(str(r) for r in sheet.merged_cells.ranges)}
for row in sheet.iter_rows(min_row=1, max_row=max(sheet.max_row, 1), max_col=10):
    for cell in row:
        if cell.value is not None:
            out["cells"][cell.coordinate] = cell.value
            out["types"][cell.coordinate] = cell.data_type
            if cell.data_type == "n":
                out["formats"][cell.coordinate] = cell.number_format
        if cell.fill is not None and cell.fill.fill_type == "solid":
            out["fills"][cell.coordinate] = cell.fill.fgColor.rgb
        if 3 <= cell.row <= 200 and cell.font is not None and cell.font.b:
            out["bold"].append(cell.coordinate)
print(json.dumps(out))
)";

// Runs kReadBack through the interpreter found by debianPython(), with the workbook path as
// sys.argv[1], and parses the single JSON object it prints. A missing interpreter, a run over 60
// seconds or a nonzero exit records a test failure and returns an empty object, so every lookup on
// it then yields empty values.
QJsonObject readBack(const QString &path)
{
    const QString python = debianPython();
    if (python.isEmpty()) {
        QTest::qFail("python3 is not installed: run scripts/install-deps", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(python, {"-c", kReadBack, path});
    // waitForFinished returns false both when the process times out and when it never started, so
    // both end in the same failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable("openpyxl could not read the workbook (python3-openpyxl is installed by "
                                "scripts/install-deps): " +
                                QString::fromUtf8(process.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    // Standard output holds only the one json.dumps line; output that is not a JSON object gives
    // an empty object.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QString cell(const QJsonObject &book, const QString &at)
{
    return book.value("cells").toObject().value(at).toString();
}

// "A9".."I9" of a row.
QStringList rowCells(int row)
{
    // Nine columns, A to I, the report's width, although the script reads up to column J.
    QStringList cells;
    for (char c = 'A'; c <= 'I'; ++c)
        cells.append(QString(QChar(c)) + QString::number(row));
    return cells;
}

} // namespace

class tst_SpreadsheetReport : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void numbersAndTexts();
    void replacesEarlierReport();
    void noSpreadsheetProgram();
    void writeFailure_data();
    void writeFailure();
};

void tst_SpreadsheetReport::layout_data()
{
    QTest::addColumn<int>("rows");
    QTest::addRow("three rows") << 3;
    QTest::addRow("no rows") << 0;
}

void tst_SpreadsheetReport::layout()
{
    QFETCH(int, rows);

    ReportFixture f;
    // Formulas, markup and an ampersand as keywords check that the sheet stores them as literal
    // text; there are three, so a row count above three would run past the list.
    const QStringList keywords = {"=1+1", "caf\u00e9 & <b>", "=HYPERLINK(\"http://x.example\")"};
    for (int i = 0; i < rows; ++i)
        f.add(keywords.at(i), QString("CurBid=0.%1;NextBid=0.2%1;FirstBid=$0.9%1;SecondBid=$0.8%1;ThirdBid=$0.7%1;"
                                      "CurPos=%1;NewBid=0.3%1;URL=www.shop%1.example")
                                  .arg(i + 1));
    f.populate();
    ReportFixture::setPreferences("ReporterName=Anna;CompanyName=Shop Ltd;WebSite=www.shop.example");
    // Cleared after populate so the history holds only what the report itself writes.
    f.ui.mainWindow.panelHistory.clear();

    // Menu item 3 is the one expected to write the .xlsx report and open it.
    f.session.mnuReportItemsClick(3);

    const QString path = f.reportFile(".xlsx");
    QCOMPARE(f.ui.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(f.ui.messageBox.shown.isEmpty());
    // The wait text comes first, then an empty text once the report is done.
    QCOMPARE(f.ui.mainWindow.panelHistory.value("Description"), (QStringList{kReportWaitText, QString()}));
    QVERIFY(!f.ui.busy.busy);

    const QJsonObject book = readBack(path);
    QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Report"});
    QCOMPARE(cell(book, "C4"), f.kAccount);
    QCOMPARE(cell(book, "C5"), f.kEngine);
    QCOMPARE(cell(book, "C6"), QString("Monday, December 14, 2026"));

    const QStringList headings = {"Keywords", "Cur_Bid",  "Next_Bid", "1st_Bid", "2nd_Bid",
                                  "3rd_Bid",  "Position", "New Bid",  "URL"};
    const QJsonObject fills = book.value("fills").toObject();
    // With three rows the bar sits in row 14, with none in row 11, right below the empty row 10;
    // each pass checks one of the columns A to I.
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(cell(book, rowCells(9).at(c)), headings.at(c));
        QCOMPARE(fills.value(rowCells(9).at(c)).toString(), kFill);
        QCOMPARE(fills.value(rowCells(11 + rows).at(c)).toString(), kFill);
        QVERIFY(cell(book, rowCells(11 + rows).at(c)).isEmpty());
        QVERIFY(cell(book, rowCells(10).at(c)).isEmpty());
    }
    // 9 heading cells plus 9 bar cells, so any other solidly filled cell in columns A to J would
    // raise the count.
    QCOMPARE(fills.size(), 18);

    // Rows 11 to 10+n as the grid shows them: keyword and URL as text, the bids and the position
    // as numbers.
    const QJsonObject types = book.value("types").toObject();
    const QJsonObject values = book.value("cells").toObject();
    for (int i = 0; i < rows; ++i) {
        const int row = 11 + i;
        const QStringList cells = rowCells(row);
        QCOMPARE(cell(book, cells.at(0)), keywords.at(i));
        QCOMPARE(types.value(cells.at(0)).toString(), QString("s"));
        QCOMPARE(cell(book, cells.at(8)), QString("www.shop%1.example").arg(i + 1));
        QCOMPARE(types.value(cells.at(8)).toString(), QString("s"));
        // The expected values of columns B to H in heading order; for i = 2 they are 0.3, 0.23,
        // 0.93, 0.83, 0.73, 3 and 0.33, compared within 1e-9 because the sums are floating point.
        const QList<double> numbers = {(i + 1) / 10.0,        0.2 + (i + 1) / 100.0, 0.9 + (i + 1) / 100.0,
                                       0.8 + (i + 1) / 100.0, 0.7 + (i + 1) / 100.0, double(i + 1),
                                       0.3 + (i + 1) / 100.0};
        for (int c = 1; c <= 7; ++c) {
            QCOMPARE(types.value(cells.at(c)).toString(), QString("n"));
            QVERIFY2(qAbs(values.value(cells.at(c)).toDouble() - numbers.at(c - 1)) < 1e-9, qPrintable(cells.at(c)));
        }
    }

    // The footer three rows below the bar, each row merged over A to I.
    const int footer = 14 + rows;
    // The footer begins three rows below the bar at 11 + rows, so rows 17 to 19 with three
    // keywords and 14 to 16 with none; the script sorts the ranges as strings, which keeps these
    // three in numeric order.
    QCOMPARE(book.value("merged").toArray(),
             (QJsonArray{QString("A%1:I%1").arg(footer), QString("A%1:I%1").arg(footer + 1),
                         QString("A%1:I%1").arg(footer + 2)}));
    QCOMPARE(cell(book, QString("A%1").arg(footer)), QString("This report is generated by: Anna"));
    QCOMPARE(cell(book, QString("A%1").arg(footer + 1)), QString("Shop Ltd"));
    QCOMPARE(cell(book, QString("A%1").arg(footer + 2)), QString("www.shop.example"));
    // No cell from row 3 to row 200 is bold, headings and footer included.
    QCOMPARE(book.value("bold").toArray(), QJsonArray());

    // Nothing else is in the sheet below the title block.
    for (const QString &at : book.value("cells").toObject().keys()) {
        // mid(1) drops the single column letter, which holds because only columns A to J are read;
        // empty cells are absent from "cells", so the empty row 10 and the empty bar never show
        // here.
        const int row = at.mid(1).toInt();
        QVERIFY2(row <= 9 || (row >= 11 && row < 11 + rows) || (row >= footer && row <= footer + 2), qPrintable(at));
    }
}

void tst_SpreadsheetReport::numbersAndTexts()
{
    // One keyword per case, its text in the named field; what the sheet's cell holds.
    struct Case
    {
        // Name of the one field set in the keyword's data text, such as "CurBid".
        const char *field;
        int column; // 1 = A
        const char *text;
        const char *type;   // "s", "n", or "" for an empty cell
        double number;      // of a number cell
        const char *format; // of a number cell: shows the number as the grid showed the text
    };
    // clang-format off
    const Case cases[] = {
        {"CurBid",     2, "$0.40",    "n", 0.4,  "\"$\"0.00"},
        {"NextBid",    3, "0.40",     "n", 0.4,  "0.00"},
        {"FirstBid",   4, "\u00a31.25", "n", 1.25, "\"\u00a3\"0.00"},
        {"SecondBid",  5, "EUR 0,15", "n", 0.15, "\"EUR \"0.00"},
        {"ThirdBid",   6, "2",        "n", 2,    "0"},
        {"NewBid",     8, "1.5",      "n", 1.5,  "0.0"},
        {"CurPos",     7, "3",        "n", 3,    "0"},
        {"CurPos",     7, "2-4",      "s", 0,    ""},
        {"ThirdBid",   6, "N/A",      "s", 0,    ""},
        {"CurBid",     2, "",         "",  0,    ""},
        {"URL",        9, "100",      "s", 0,    ""},
    };
    // clang-format on
    ReportFixture f;
    // Each case becomes keyword n with only its one field set, so case k lands in row 10 + k: the
    // first in row 11, the eleventh in row 21, and the two text-like keywords after it in rows 22
    // and 23.
    int n = 0;
    for (const Case &c : cases)
        f.add(QString("keyword %1").arg(++n), QString("%1=%2").arg(QLatin1String(c.field), QString::fromUtf8(c.text)));
    // Keywords that look like numbers or formulas stay text.
    f.add("100");
    f.add("=1+1");
    f.populate();

    // Called directly instead of through the menu.
    f.session.ExcelReport();

    const QJsonObject book = readBack(f.reportFile(".xlsx"));
    const QJsonObject values = book.value("cells").toObject();
    const QJsonObject types = book.value("types").toObject();
    const QJsonObject formats = book.value("formats").toObject();
    int row = 11;
    for (const Case &c : cases) {
        // 'A' + column - 1 maps column 2 to B and column 9 to I.
        const QString at = QString(QChar('A' + c.column - 1)) + QString::number(row++);
        const QString what = at + " " + QString::fromUtf8(c.text);
        // "EUR 0,15" is read with its comma as the decimal point and stored as 0.15 with format
        // "\"EUR \"0.00", while "1.5" gets "0.0": the format keeps the text's symbol and its count
        // of decimals. "2-4" and "N/A" stay text, and an empty field leaves no cell, so its type
        // lookup yields "".
        QCOMPARE(types.value(at).toString(), QString(c.type));
        // Number cells are checked by value and format, text cells by exact text; an empty cell is
        // checked only by its missing type.
        if (QByteArray(c.type) == "n") {
            QVERIFY2(qAbs(values.value(at).toDouble() - c.number) < 1e-9, qPrintable(what));
            QCOMPARE(formats.value(at).toString(), QString::fromUtf8(c.format));
        } else if (QByteArray(c.type) == "s") {
            QCOMPARE(values.value(at).toString(), QString::fromUtf8(c.text));
        }
    }
    for (const char *keyword : {"100", "=1+1"}) {
        const QString at = QString("A%1").arg(row++);
        QCOMPARE(types.value(at).toString(), QString("s"));
        QCOMPARE(values.value(at).toString(), QString(keyword));
    }
}

void tst_SpreadsheetReport::replacesEarlierReport()
{
    ReportFixture f;
    f.add("first keyword");
    f.populate();
    // The first report is written and opened before the second keyword is added.
    f.session.ExcelReport();
    f.add("second keyword");
    f.populate();

    f.session.ExcelReport();

    const QString path = f.reportFile(".xlsx");
    const QJsonObject book = readBack(path);
    // The second report lists both keywords because the fixture keeps the first one.
    QCOMPARE(cell(book, "A11"), QString("first keyword"));
    QCOMPARE(cell(book, "A12"), QString("second keyword"));
    // No temporary file is left beside the report.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{f.kAccount + ".xlsx"});
    // Each report opens the file once, so two opens.
    QCOMPARE(f.ui.desktop.opened.size(), 2);
}

void tst_SpreadsheetReport::noSpreadsheetProgram()
{
    ReportFixture f;
    f.add("a keyword");
    f.populate();
    // The fake desktop refuses to open the file, as when no program handles .xlsx.
    f.ui.desktop.accept = false;

    f.session.ExcelReport();

    QCOMPARE(f.ui.messageBox.shown.size(), 1);
    const FakeMessageBox::Shown &box = f.ui.messageBox.shown.first();
    QCOMPARE(box.title, QString("Connect Excel"));
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY2(box.text.endsWith("\r\n\r\nYou are requested to install a spreadsheet program (LibreOffice Calc, for "
                               "example) on this PC before using this feature."),
             qPrintable(box.text));
    // The workbook is still written and readable when opening it fails.
    QCOMPARE(cell(readBack(f.reportFile(".xlsx")), "A11"), QString("a keyword"));
    // The wait text stays in the panel; no empty text follows it.
    QCOMPARE(f.ui.mainWindow.panels.value("Description"), kReportWaitText);
    QVERIFY(!f.ui.busy.busy);
}

void tst_SpreadsheetReport::writeFailure_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("folderInPlace");
    // A directory already at the report path makes the write fail.
    QTest::addRow("a folder in the file's place") << "FindWhat" << true;
    // An engine name with a parent step; the check at the end requires that no reports folder
    // appears under the program folder.
    QTest::addRow("engine \"../x\"") << "../x" << false;
}

void tst_SpreadsheetReport::writeFailure()
{
    QFETCH(QString, engine);
    QFETCH(bool, folderInPlace);

    ReportFixture f;
    f.add("a keyword");
    f.populate();
    // The engine is changed on the session's account before the report is built.
    f.session.Account()->setEngine(engine);
    // Hands the edited account back to the session.
    f.session.setAccount(f.session.Account());
    if (folderInPlace)
        QVERIFY(QDir().mkpath(f.reportFile(".xlsx")));
    // The log length before the report, so mid(logged) holds only what this report adds.
    const qsizetype logged = f.env.errorLog().size();

    f.session.ExcelReport();

    QCOMPARE(f.ui.messageBox.shown.size(), 1);
    const FakeMessageBox::Shown &box = f.ui.messageBox.shown.first();
    QCOMPARE(box.title, QString("Corvane"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    // The prefix "ExcelReport_Error: " has 19 characters, so a size above 20 needs at least two
    // characters of error detail after it.
    QVERIFY2(box.text.startsWith("ExcelReport_Error: ") && box.text.size() > 20, qPrintable(box.text));
    // Exactly one log line: the box text ended by CRLF.
    QCOMPARE(f.env.errorLog().mid(logged), box.text + "\r\n");
    // Nothing is opened after a failed write.
    QVERIFY(f.ui.desktop.opened.isEmpty());
    QVERIFY(!f.ui.busy.busy);
    QCOMPARE(f.ui.mainWindow.panels.value("Description"), kReportWaitText);
    // Nothing is left beside the folder in the way, and nothing written outside reports/.
    if (folderInPlace)
        QCOMPARE(QDir(QFileInfo(f.reportFile(".xlsx")).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    else
        QVERIFY(!QFileInfo::exists(f.env.paths().programFolder() + "reports"));
}

QTEST_GUILESS_MAIN(tst_SpreadsheetReport)
#include "tst_spreadsheetreport.moc"
