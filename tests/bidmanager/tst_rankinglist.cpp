/*
 * Drives the RankingList widget through its public calls and checks its header, rows, cell
 * colours, and what the fake desktop and busy pointer record. Each test gets a fresh
 * TestEnvironment, FakeUi and list from init, and cleanup deletes them in reverse order. A test
 * first writes a keyword result file or an account competitor list with the helpers below. It then
 * calls ShowKeywordRanking, HightLightCompetitorsURL or the double-click handler and compares the
 * list against what the files held. Result lines take the form address;#title;#bid, ended by CRLF.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/ui/RankingList.h"
#include "data/clsKeyword.h"
#include "data/clsURL.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

namespace {
const QString kEngine = QStringLiteral("FindWhat");
const QString kAccount = QStringLiteral("shop");
const QString kKeyword = QStringLiteral("blue widgets");

// "default", "blue", "red" or "green": the text colour of one cell.
QString cellColour(const QTreeWidgetItem *item, int column)
{
    // An unset ForegroundRole means the item keeps the view's default text colour, reported as
    // "default".
    const QVariant data = item->data(column, Qt::ForegroundRole);
    if (!data.isValid())
        return QStringLiteral("default");
    const QColor c = data.value<QColor>();
    if (c == QColor(0, 0, 255))
        return QStringLiteral("blue");
    if (c == QColor(255, 0, 0))
        return QStringLiteral("red");
    if (c == QColor(0, 128, 0))
        return QStringLiteral("green");
    // Any other colour falls back to its #rrggbb name, so a failing compare shows the actual
    // value.
    return c.name();
}

// Each row as "<#, Title and URL colour>/<Bid$ colour>"; the three first cells must agree.
QStringList rowColours(const QTreeWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        const QString row = cellColour(item, 0);
        // A row whose first three cells differ replaces the whole result with one message naming
        // the row, counted from 1, so the QCOMPARE fails on it.
        if (cellColour(item, 1) != row || cellColour(item, 2) != row)
            return {QStringLiteral("row %1 is not one colour").arg(i + 1)};
        // For example, a red row whose bid cell is also red gives "red/red".
        out.append(row + '/' + cellColour(item, 3));
    }
    return out;
}

void writeResults(const QString &keyword, const QByteArray &bytes)
{
    // QVERIFY in a void helper only returns from the helper: a failed write is recorded, but the
    // calling test keeps running.
    QVERIFY(writeFileBytes(clsKeyword::resultFilePath(kEngine, keyword), bytes));
}

void writeCompetitors(const QByteArray &bytes)
{
    // The path depends on both engine and account, matching what init sets on the list.
    QVERIFY(writeFileBytes(clsURL::accountListPath(kEngine, kAccount), bytes));
}

// Four rows with falling bids: the own address with a scheme and path first, and the same host
// without them last.
const QByteArray kResults = "http://www.own.example/page;#Own;#$0.50\r\n"
                            "www.rival.example;#Rival;#$0.49\r\n"
                            "www.other.example;#Other;#$0.30\r\n"
                            "www.own.example;#Own again;#$0.28\r\n";
} // namespace

// The ranking list widget, offscreen: its columns, a fill with its colours, the competitor
// colouring re-run, and what a double-click may open.
class tst_rankinglist : public QObject
{
    Q_OBJECT

    TestEnvironment *m_env = nullptr;
    FakeUi *m_ui = nullptr;
    // All three objects are owned by the test and deleted in cleanup.
    RankingList *m_list = nullptr;

private slots:
    void init()
    {
        m_env = new TestEnvironment;
        m_ui = new FakeUi;
        m_list = new RankingList;
        // The engine and account are set before any fill, since the result and competitor file
        // paths are built from them.
        m_list->setEngineName(kEngine);
        m_list->setAccountName(kAccount);
    }
    void cleanup()
    {
        delete m_list;
        delete m_ui;
        delete m_env;
    }

    void columns()
    {
        QCOMPARE(m_list->objectName(), QStringLiteral("lvwRanking"));
        QTreeWidgetItem *header = m_list->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("#"));
        QCOMPARE(header->text(1), QStringLiteral("Title"));
        QCOMPARE(header->text(2), QStringLiteral("URL"));
        QCOMPARE(header->text(3), QStringLiteral("Bid$"));
        m_list->resize(500, 200);
        m_list->show();
        // With the view 500 wide the four widths sum to 474.
        QCOMPARE(m_list->columnWidth(0), 27);
        QCOMPARE(m_list->columnWidth(1), 200);
        QCOMPARE(m_list->columnWidth(2), 200);
        QCOMPARE(m_list->columnWidth(3), 47);
        // Set at load only.
        m_list->resize(800, 200);
        m_list->hide();
        m_list->show();
        // Column 1 stays 200 after widening to 800 and showing again, so widths do not follow the
        // view size.
        QCOMPARE(m_list->columnWidth(1), 200);
    }

    void fillNumbersThreeFieldLinesOnly()
    {
        // The blank line and the two-field Gamma line are skipped, so Delta is numbered 3, not 5.
        writeResults(kKeyword, "www.a.example;#Alpha;#$0.50\r\n\r\nwww.b.example;#Beta;#$0.49\r\n"
                               "www.c.example;#Gamma\r\nwww.d.example;#Delta;#$0.30\r\n");
        m_list->ShowKeywordRanking(kKeyword, QString());
        QCOMPARE(m_list->topLevelItemCount(), 3);
        const QTreeWidgetItem *last = m_list->topLevelItem(2);
        QCOMPARE(last->text(0), QStringLiteral("3"));
        QCOMPARE(last->text(1), QStringLiteral("Delta"));
        QCOMPARE(last->text(2), QStringLiteral("www.d.example"));
        QCOMPARE(last->text(3), QStringLiteral("$0.30"));
        // Column 0 keeps "Key" plus the row number in its UserRole data.
        QCOMPARE(last->data(0, Qt::UserRole).toString(), QStringLiteral("Key3"));
    }

    void fillColoursGapsOwnListingAndCompetitors()
    {
        writeResults(kKeyword, kResults);
        writeCompetitors("rival.example\r\nown.example\r\n");
        m_list->ShowKeywordRanking(kKeyword, QStringLiteral("www.own.example"));
        // Own listing red over its blue gap; the rival green over its blue gap; the other's
        // gap blue; the second own address is no match, but a competitor's.
        QCOMPARE(rowColours(*m_list), QStringList({"red/red", "green/green", "default/blue", "green/green"}));
    }

    void refillStartsEmpty_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        // The list can also come up empty from a keyword with no result file, or from an empty
        // engine name.
        QTest::addRow("keyword without a result file") << kEngine << "red widgets";
        QTest::addRow("no engine name") << "" << kKeyword;
    }
    void refillStartsEmpty()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        writeResults(kKeyword, kResults);
        m_list->ShowKeywordRanking(kKeyword, QString());
        // The four rows from the first fill prove that the second fill clears them.
        QCOMPARE(m_list->topLevelItemCount(), 4);
        m_list->setEngineName(engine);
        m_list->ShowKeywordRanking(keyword, QString());
        QCOMPARE(m_list->topLevelItemCount(), 0);
        QVERIFY(m_list->rows().isEmpty());
        // A missing result file gives a quiet empty list, with nothing logged.
        QCOMPARE(m_env->errorLog(), QString());
    }

    void competitorColouringRerun()
    {
        writeResults(kKeyword, kResults);
        writeCompetitors("rival.example\r\n");
        m_list->ShowKeywordRanking(kKeyword, QStringLiteral("www.own.example"));
        // First pass: only the rival is a competitor, and the fourth row stays default.
        QCOMPARE(rowColours(*m_list), QStringList({"red/red", "green/green", "default/blue", "default/default"}));

        writeCompetitors("other.example\r\n");
        // This re-reads the competitor file without refilling the rows: the rival goes back to
        // default and the other turns green, while the own row stays red.
        m_list->HightLightCompetitorsURL();
        QCOMPARE(rowColours(*m_list), QStringList({"red/red", "default/default", "green/green", "default/default"}));

        // Once the competitor file is removed, the re-run leaves every colour as it was.
        QVERIFY(QFile::remove(clsURL::accountListPath(kEngine, kAccount)));
        m_list->HightLightCompetitorsURL();
        QCOMPARE(rowColours(*m_list), QStringList({"red/red", "default/default", "green/green", "default/default"}));

        writeCompetitors(QByteArray());
        // An empty competitor list clears the green rows to default, and row 3 does not get back
        // its blue bid from the fill.
        m_list->HightLightCompetitorsURL();
        QCOMPARE(rowColours(*m_list),
                 QStringList({"red/red", "default/default", "default/default", "default/default"}));
    }

    void doubleClickOpensWebPagesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // "" for nothing
        QTest::addRow("no scheme") << "www.x.example/a"
                                   << "http://www.x.example/a";
        QTest::addRow("scheme in capitals") << "HTTP://X.EXAMPLE"
                                            << "http://x.example";
        QTest::addRow("https") << "https://x.example"
                               << "https://x.example";
        // Only http and https addresses are opened. The other cases open nothing and log an error.
        QTest::addRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::addRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::addRow("local path") << "/etc/passwd"
                                    << "";
    }
    void doubleClickOpensWebPagesOnly()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        // The address under test goes in the second row, which is the one made current below.
        writeResults(kKeyword, QByteArray("www.first.example;#First;#$0.50\r\n") + url.toLatin1() + ";#T;#$0.40\r\n");
        m_list->ShowKeywordRanking(kKeyword, QString());
        m_list->setCurrentItem(m_list->topLevelItem(1));
        m_list->lvwRanking_DblClick();
        if (opened.isEmpty()) {
            QVERIFY(m_ui->desktop.opened.isEmpty());
            QVERIFY2(m_env->errorLog().startsWith("modCommon_OpenDocument error: "), qPrintable(m_env->errorLog()));
        } else {
            QCOMPARE(m_ui->desktop.opened, QList<QUrl>({QUrl(opened)}));
        }
        // The busy pointer is cleared after both an opened page and an error.
        QVERIFY(!m_ui->busy.busy);
    }

    void doubleClickWithTheMouse()
    {
        writeResults(kKeyword, kResults);
        m_list->resize(500, 200);
        m_list->show();
        m_list->ShowKeywordRanking(kKeyword, QString());
        const QRect rect = m_list->visualItemRect(m_list->topLevelItem(2));
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(m_ui->desktop.opened, QList<QUrl>({QUrl("http://www.other.example")}));
    }

    void doubleClickWithoutSelection()
    {
        writeResults(kKeyword, kResults);
        m_list->ShowKeywordRanking(kKeyword, QString());
        m_list->clearSelection();
        m_list->lvwRanking_DblClick();
        QVERIFY(m_ui->desktop.opened.isEmpty());
        // With the selection cleared, the handler opens nothing and logs its own error prefix.
        QVERIFY(m_env->errorLog().startsWith("frmAutoBid_lvwRanking_DblClick error :  "));
    }

    void mouseMoveRestoresPointer()
    {
        // The busy flag is set first, so the check below shows that a plain mouse move over the
        // viewport clears it.
        m_ui->busy.setBusy(true);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list->viewport(), &move);
        QVERIFY(!m_ui->busy.busy);
    }
};

// QTEST_MAIN creates the application and runs each private slot between init and cleanup.
QTEST_MAIN(tst_rankinglist)
#include "tst_rankinglist.moc"
