// The HTML and text keyword reports: their bytes against golden files, the files and folders
// they make, what is opened, and how a failed write or a name that cannot be a file name ends.
#include "FakeDocumentOpener.h"
#include "ReportFixture.h"
#include "bidmanager/KeywordGridModel.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Shown in the Description panel while a report is being made.
const QString kWaitText = QStringLiteral("Please wait while generating report ....");
// The branding preferences are key=value pairs joined by ";", with &, < and > and a character
// outside ASCII, so that the golden files pin how each report writes them.
const QString kBranding = QStringLiteral("ReporterName=Anna Wei\u00df;CompanyName=Shop & Co <Ltd>;"
                                         "WebSite=http://www.shop.example/?a=1&b=2;Email=anna@shop.example;"
                                         "LogoURL=http://www.shop.example/logo.png");

// Keywords of exactly 30 and 31 characters, markup characters, a character outside ASCII and an
// empty NextBid.
void addThreeRows(ReportFixture &f)
{
    f.add("broad match keywords for shoes", "CurBid=0.45;NextBid=0.40;FirstBid=$0.90;SecondBid=$0.75;ThirdBid=$0.60;"
                                            "CurPos=4;NewBid=0.41;URL=www.shop.example/a");
    f.add("a<b & \"c\" with thirty-one chars", "CurBid=1.10;NextBid=1.05;FirstBid=$1.50;SecondBid=$1.20;"
                                               "ThirdBid=$1.15;CurPos=2;NewBid=1.06;"
                                               "URL=www.shop.example/a/rather/long/path");
    // This row has no NextBid and an empty CurPos, so it shows how the reports write missing
    // values.
    f.add("caf\u00e9", "CurBid=0.05;CurPos=;NewBid=0.05");
}

} // namespace

// The slots are declared here and defined below; each test builds a new ReportFixture.
class tst_KeywordReports : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void filesAndOpening_data();
    void filesAndOpening();
    void noProgramOpensTheReport_data();
    void noProgramOpensTheReport();
    void failedWriteOpensNothing_data();
    void failedWriteOpensNothing();
    void refusedReport_data();
    void refusedReport();
    void onlyOptimisedKeywords();
    void menuDispatch();
};

// Report menu index 1 makes the HTML report and index 2 makes the text report; each LogoPosition
// value is given in a different case.
void tst_KeywordReports::golden_data()
{
    QTest::addColumn<int>("menuIndex");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("preferences");
    QTest::addColumn<QString>("golden");

    QTest::addRow("html, three rows, logo \"top\"") << 1 << true << kBranding + ";LogoPosition=top"
                                                    << "three_rows_logo_top.html";
    QTest::addRow("html, no rows, logo \"Bottom\"") << 1 << false << kBranding + ";LogoPosition=Bottom"
                                                    << "no_rows_logo_bottom.html";
    QTest::addRow("html, no rows, logo \"Left\"") << 1 << false << kBranding + ";LogoPosition=Left"
                                                  << "no_rows_logo_left.html";
    QTest::addRow("html, no rows, \"Top\" without LogoURL")
        << 1 << false
        << "ReporterName=Anna;CompanyName=Shop;WebSite=www.shop.example;Email=a@shop.example;"
           "LogoPosition=Top"
        << "no_rows_top_without_logo.html";
    QTest::addRow("html, no rows, empty branding") << 1 << false << QString() << "no_rows_empty_branding.html";
    QTest::addRow("text, three rows") << 2 << true << kBranding << "three_rows.txt";
    QTest::addRow("text, no rows, empty branding") << 2 << false << QString() << "no_rows_empty_branding.txt";
}

void tst_KeywordReports::golden()
{
    QFETCH(int, menuIndex);
    QFETCH(bool, rows);
    QFETCH(QString, preferences);
    QFETCH(QString, golden);

    ReportFixture f;
    // Rows are added before populate and the preferences are set after it, and both are in place
    // before the menu click.
    if (rows)
        addThreeRows(f);
    f.populate();
    ReportFixture::setPreferences(preferences);

    f.session.mnuReportItemsClick(menuIndex);

    // The file's path depends only on the extension, so it can be worked out before or after the
    // report is made.
    const QString path = f.reportFile(menuIndex == 1 ? ".html" : ".txt");
    QVERIFY(ReportFixture::sameAsGolden(readFileBytes(path), golden));
}

void tst_KeywordReports::filesAndOpening_data()
{
    QTest::addColumn<int>("menuIndex");
    QTest::addColumn<QString>("extension");
    QTest::addRow("html") << 1 << ".html";
    QTest::addRow("text") << 2 << ".txt";
}

void tst_KeywordReports::filesAndOpening()
{
    QFETCH(int, menuIndex);
    QFETCH(QString, extension);

    ReportFixture f;
    f.add("first keyword", "CurBid=0.10");
    f.populate();
    const QString path = f.reportFile(extension);

    // The first report of an engine makes reports/ and the engine's folder.
    QVERIFY(!QFileInfo::exists(f.env.paths().programFolder() + "reports"));
    // The history is cleared so that it holds only this report's panel changes: the wait text,
    // then an empty panel once the report is done.
    f.ui.mainWindow.panelHistory.clear();
    f.session.mnuReportItemsClick(menuIndex);
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(readFileBytes(path).contains("first keyword"));
    QCOMPARE(f.ui.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(f.ui.mainWindow.panelHistory.value("Description"), (QStringList{kWaitText, QString()}));
    QVERIFY(!f.ui.busy.busy);

    // The second replaces the first without asking, in the folders there are.
    f.add("second keyword", "CurBid=0.20");
    f.populate();
    f.session.mnuReportItemsClick(menuIndex);
    const QByteArray second = readFileBytes(path);
    QVERIFY(second.contains("first keyword") && second.contains("second keyword"));
    QVERIFY(f.ui.messageBox.shown.isEmpty());
    QCOMPARE(f.ui.desktop.opened.size(), 2);
    // Hidden files are listed too, so a temporary file left behind by the write would make this
    // fail; only the account's report file is expected.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{f.kAccount + extension});
    QVERIFY(!f.env.errorLog().contains("error"));
}

void tst_KeywordReports::noProgramOpensTheReport_data()
{
    QTest::addColumn<int>("menuIndex");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("after"); // the text after the file's full path
    QTest::addRow("HTML") << 1 << ".html"
                          << "Corvane"
                          << "";
    QTest::addRow("text") << 2 << ".txt"
                          << "Corvane"
                          << "";
    // The spreadsheet report has its own title and adds a request to install a spreadsheet program
    // after the path.
    QTest::addRow("spreadsheet") << 3 << ".xlsx"
                                 << "Connect Excel"
                                 << "\r\n\r\nYou are requested to install a spreadsheet program (LibreOffice Calc, "
                                    "for example) on this PC before using this feature.";
}

// The opener reports its result later, so the report has already finished when fail() is called.
void tst_KeywordReports::noProgramOpensTheReport()
{
    QFETCH(int, menuIndex);
    QFETCH(QString, extension);
    QFETCH(QString, title);
    QFETCH(QString, after);

    ReportFixture f;
    FakeDocumentOpener opener;
    f.add("a keyword", "CurBid=0.10");
    f.populate();
    const QString path = f.reportFile(extension);

    // The report is handed over and the window goes on; the opener's verdict comes later.
    f.session.mnuReportItemsClick(menuIndex);
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(f.ui.messageBox.shown.isEmpty());
    QVERIFY(!f.ui.busy.busy);

    opener.fail();

    // The failure shows exactly one exclamation box, logs the same text with a CR LF ending, and
    // leaves the written file in place.
    QCOMPARE(f.ui.messageBox.shown.size(), 1);
    const FakeMessageBox::Shown &box = f.ui.messageBox.shown.first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, "No program could open the file " + path + after);
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QVERIFY2(f.env.errorLog().contains("modCommon_OpenDocument error: No program could open the file " + path + "\r\n"),
             qPrintable(f.env.errorLog()));
    QVERIFY(QFileInfo(path).isFile());
}

void tst_KeywordReports::failedWriteOpensNothing_data()
{
    // The same two rows are used: HTML and text.
    filesAndOpening_data();
}

void tst_KeywordReports::failedWriteOpensNothing()
{
    QFETCH(int, menuIndex);
    QFETCH(QString, extension);

    ReportFixture f;
    f.add("a keyword", "CurBid=0.10");
    f.populate();
    // A folder where the report file goes: the write fails and says so in its own box.
    QVERIFY(QDir().mkpath(f.reportFile(extension)));

    f.session.mnuReportItemsClick(menuIndex);

    QCOMPARE(f.ui.messageBox.shown.size(), 1);
    QCOMPARE(f.ui.messageBox.shown.first().title, QString("Save File"));
    QCOMPARE(f.ui.messageBox.shown.first().icon, MsgIcon::Exclamation);
    QVERIFY(f.ui.desktop.opened.isEmpty());
    // After the failed write, the Description panel is empty again and nothing was opened.
    QCOMPARE(f.ui.mainWindow.panels.value("Description"), QString());
    QVERIFY(!f.ui.busy.busy);
}

void tst_KeywordReports::refusedReport_data()
{
    QTest::addColumn<int>("menuIndex");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("reportsIsFile");
    QTest::addColumn<QString>("logLine");

    // An engine name of "../x" cannot be used as a folder name, and a plain file named reports
    // blocks the reports folder; both cases must refuse the report.
    QTest::addRow("html, engine \"../x\"") << 1 << "../x" << false << "frmAutoBid_HTMLReport error:  ";
    QTest::addRow("text, engine \"../x\"") << 2 << "../x" << false << "frmAuto_TextReport error:  ";
    QTest::addRow("html, reports is a file") << 1 << "FindWhat" << true << "frmAutoBid_HTMLReport error:  ";
    QTest::addRow("text, reports is a file") << 2 << "FindWhat" << true << "frmAuto_TextReport error:  ";
}

void tst_KeywordReports::refusedReport()
{
    QFETCH(int, menuIndex);
    QFETCH(QString, engine);
    QFETCH(bool, reportsIsFile);
    QFETCH(QString, logLine);

    ReportFixture f;
    f.add("a keyword", "CurBid=0.10");
    f.populate();
    f.session.Account()->setEngine(engine);
    // The account is set again so that the session uses the engine that was just changed.
    f.session.setAccount(f.session.Account());
    const QString program = f.env.paths().programFolder();
    if (reportsIsFile)
        QVERIFY(writeFileBytes(program + "reports", "not a folder"));
    // Error.log is left out of both listings because the refusal itself writes to it.
    QStringList before = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    before.removeAll("Error.log");
    // Only the log text written after this point is checked.
    const qsizetype logged = f.env.errorLog().size();

    f.session.mnuReportItemsClick(menuIndex);

    // Nothing written anywhere (the error log aside), nothing opened, no box; the log says why.
    QStringList after = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    after.removeAll("Error.log");
    QCOMPARE(after, before);
    // Checks that the climbing engine name did not make an x folder anywhere outside the program
    // folder.
    QVERIFY(!QFileInfo::exists(QFileInfo(program).dir().path() + "/x"));
    QVERIFY(f.ui.desktop.opened.isEmpty());
    QVERIFY(f.ui.messageBox.shown.isEmpty());
    const QString log = f.env.errorLog().mid(logged);
    // The log must start with the report's prefix and go on with more than two further characters,
    // so that a reason follows.
    QVERIFY2(log.startsWith(logLine) && log.size() > logLine.size() + 2, qPrintable(log));
    // On this path the wait text stays in the panel, but the busy state is still cleared.
    QCOMPARE(f.ui.mainWindow.panels.value("Description"), kWaitText);
    QVERIFY(!f.ui.busy.busy);
}

void tst_KeywordReports::onlyOptimisedKeywords()
{
    ReportFixture f;
    f.add("optimised keyword", "Show=-1");
    f.add("left alone keyword", "Show=0");
    // After this click, with no populate call, the text report holds only the row with Show=-1.
    f.session.ShowButtonItemsClick(2);

    f.session.TextReport();

    const QByteArray text = readFileBytes(f.reportFile(".txt"));
    QVERIFY(text.contains("optimised keyword"));
    QVERIFY(!text.contains("left alone keyword"));
}

void tst_KeywordReports::menuDispatch()
{
    ReportFixture f;
    f.populate();
    // Menu indices 0, 4 and -1 make no report: no reports folder is made and the wait text is
    // never shown.
    for (int index : {0, 4, -1})
        f.session.mnuReportItemsClick(index);
    QVERIFY(!QFileInfo::exists(f.env.paths().programFolder() + "reports"));
    QVERIFY(!f.ui.mainWindow.panelHistory.value("Description").contains(kWaitText));

    // Each index makes only its own file: 2 makes the text file and 1 makes the HTML file.
    f.session.mnuReportItemsClick(2);
    QVERIFY(QFileInfo::exists(f.reportFile(".txt")));
    QVERIFY(!QFileInfo::exists(f.reportFile(".html")));
    f.session.mnuReportItemsClick(1);
    QVERIFY(QFileInfo::exists(f.reportFile(".html")));
}

QTEST_GUILESS_MAIN(tst_KeywordReports)
#include "tst_keywordreports.moc"
