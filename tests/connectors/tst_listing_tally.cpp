// The tally of a listing page's bid boxes: which inputs a browser shows as edit boxes in the section
// that holds the rows, and which of them stand in a row the read took.
#include "connectors/ListingTally.h"

#include <QTest>

// Registers the Where type so that addColumn and QFETCH can carry it as a column value.
Q_DECLARE_METATYPE(ListingTally::Where)

class tst_listing_tally : public QObject
{
    Q_OBJECT
private slots:
    void tally_data();
    void tally();
};

// Each row gives the page's markup, where boxes count, the row cuts read, an optional left-out
// marker, the expected count of unread bid boxes and an optional bid form marker.
void tst_listing_tally::tally_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<ListingTally::Where>("where");
    // The rows read, each as "begin|end": the row's cut runs from where the text `begin` stands to
    // past where the text `end` stands.
    QTest::addColumn<QStringList>("rowsRead");
    QTest::addColumn<QString>("leftOut"); // where the part of the text for another purpose begins, "" for none
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("form"); // where the bid form's start marker stands; "" where the section is no form

    const auto anywhere = ListingTally::Where::Anywhere;
    const auto inTables = ListingTally::Where::InTables;
    const QString twoRows = QStringLiteral("<table><tr id=a><td>red</td><td><input name=b1></td></tr>\r\n"
                                           "<tr id=b><td>blue</td><td><input name=b2></td></tr></table>");
    // Each row holds one box, and both rows are read, so 0 stay unread. Row b's end text
    // "</tr></table>" is searched from row b's start, so the earlier "</tr>" of row a is passed
    // over.
    QTest::addRow("every box in a row read")
        << twoRows << anywhere << QStringList{"<tr id=a|</tr>", "<tr id=b|</tr></table>"} << QString() << 0
        << QString();
    // Only row a is read, so b2 in row b stays unread: 1.
    QTest::addRow("a row not read") << twoRows << anywhere << QStringList{"<tr id=a|</tr>"} << QString() << 1
                                    << QString();
    // No cut is given, so both b1 and b2 stay unread: 2.
    QTest::addRow("no row read") << twoRows << anywhere << QStringList{} << QString() << 2 << QString();
    // Hidden, checkbox, submit, image, radio and password inputs are no bid box. An input with no
    // type, "number", "text " with its trailing space and "TEXT" each count, so 4 boxes stay
    // unread with no row read.
    QTest::addRow("inputs that are no bid box, and bid boxes of every type")
        << "<table><tr id=a><td><input type=hidden name=h><input type=CHECKBOX name=c><input type='submit'>"
           "<input type=image src=x><input type=radio name=r><input type=password name=p>"
           "<input name=b1><input type=number name=b2><input type=\"text \" name=b3><input type=TEXT name=b4>"
           "</td></tr></table>"
        << anywhere << QStringList{} << QString() << 4 << QString();
    // Markup inside textarea, title, a comment, a script string or an attribute value is text, not
    // an element. Only b1 is a box, and row a holds it: 0.
    QTest::addRow("an input as text, in a comment, a script or a value is none")
        << "<table><tr id=a><td><textarea><input name=t></textarea><title><input name=u></title>"
           "<!-- <input name=v> --><script>x='<input name=w>'</script><b title=\"<input name=x>\">y</b>"
           "<input name=b1></td></tr></table>"
        << anywhere << QStringList{"<tr id=a|</tr>"} << QString() << 0 << QString();
    // Row a's cut runs to "<!--end-->", past the nested table and b2, so both boxes stand in the
    // read row: 0.
    QTest::addRow("a table nested in the bid cell")
        << "<table><tr id=a><td>red</td><td><table><tr><td>$</td><td><input name=b1></td></tr></table>"
           "<input name=b2></td></tr><!--end--></table>"
        << anywhere << QStringList{"<tr id=a|<!--end-->"} << QString() << 0 << QString();
    // The cut covers row b's markup too, but b2 is still counted unread: 1. A cut that runs past
    // its own row does not take the next row's boxes.
    QTest::addRow("a row cut that runs on into the next row")
        << "<table><tr id=a><td>red</td><td><input name=b1></td></tr><tr id=b><td>blue</td><td><input name=b2>"
           "</td></tr><!--end--></table>"
        << anywhere << QStringList{"<tr id=a|<!--end-->"} << QString() << 1 << QString();
    // Row a has no "</tr>", and its cut runs to "</table>". Row a still ends where row b starts,
    // so b2 is unread: 1.
    QTest::addRow("a row without its end tag ends at the next row")
        << "<table><tr id=a><td>red<td><input name=b1><tr id=b><td>blue<td><input name=b2></table>" << anywhere
        << QStringList{"<tr id=a|</table>"} << QString() << 1 << QString();
    // The cut reaches b2, but b2 stands after the table that closes row a, so it stays unread: 1.
    QTest::addRow("a row ends with its table")
        << "<table><tr id=a><td>red<td><input name=b1></table><input name=b2>" << anywhere
        << QStringList{"<tr id=a|<input name=b2>"} << QString() << 1 << QString();
    // Rows a and b are read, but b2 stands between them in neither row: 1.
    QTest::addRow("a box between the rows of a table")
        << "<table><tr id=a><td><input name=b1></td></tr><input name=b2><tr id=b><td><input name=b3></td></tr>"
           "</table>"
        << anywhere << QStringList{"<tr id=a|</tr>", "<tr id=b|</tr>"} << QString() << 1 << QString();
    // The cut starts at a comment, not at a row tag, so it counts as it stands and covers both
    // rows: 0.
    QTest::addRow("a row start that is no row tag: the cut as it stands")
        << "<table><!--row--><tr><td><input name=b1></td></tr><tr><td><input name=b2></td></tr></table>" << anywhere
        << QStringList{"<!--row-->|</table>"} << QString() << 0 << QString();
    // One box before the table, one in its row, and one in a division after the table.
    const QString form = QStringLiteral("<input name=go><table><tr id=a><td><input name=b1></td></tr></table>"
                                        "<div>Add: <input name=newkw></div>");
    // With InTables, "go" and "newkw" lie outside every table and are not counted. b1 is read: 0.
    QTest::addRow("in tables: the boxes around the tables are none")
        << form << inTables << QStringList{"<tr id=a|</tr>"} << QString() << 0 << QString();
    // With Anywhere, "go" and "newkw" count and no row holds them: 2.
    QTest::addRow("anywhere: the boxes around the tables count")
        << form << anywhere << QStringList{"<tr id=a|</tr>"} << QString() << 2 << QString();
    // "q" lies outside the tables. b1 sits in the inner table and counts, and with no row read it
    // stays unread: 1.
    QTest::addRow("in tables: a nested table's boxes count")
        << "<input name=q><table><tr><td><table><tr id=a><td><input name=b1></td></tr></table></td></tr></table>"
        << inTables << QStringList{} << QString() << 1 << QString();
    // The markup ends inside the second input's tag, so b2 is no box. The cut ends at the first
    // "</td>" after row a's start, which holds b1: 0.
    QTest::addRow("an input left open at the end is none")
        << "<table><tr id=a><td><input name=b1></td><td><input "
           "name=\"b2"
        << anywhere << QStringList{"<tr id=a|</td>"} << QString() << 0 << QString();
    // Leaving out from "<div class=add>" drops newkw. b2 stands after the table, and InTables does
    // not count it: 0.
    QTest::addRow("an add-keyword part left out, its box with it")
        << "<table><tr id=a><td><input name=b1></td></tr><tr><td><div class=add>Add: <input name=newkw></div>"
           "</td></tr></table><input name=b2>"
        << inTables << QStringList{"<tr id=a|</tr>"} << QStringLiteral("<div class=add>") << 0 << QString();
    // leaveOut comes after a row cut that already covered the division. The count still ends at 0.
    QTest::addRow("a part left out after a row cut that ran into it")
        << "<table><tr id=a><td><input name=b1><div class=add><input name=newkw></div></td></tr></table>" << anywhere
        << QStringList{"<tr id=a|</tr>"} << QStringLiteral("<div class=add>") << 0 << QString();
    // The end text "</tr><tr id=b" first appears at row a's own end, because the nested table's
    // "</tr>" is followed by "</table>". Rows a and c are read, leaving b3 in row b: 1.
    QTest::addRow("cuts to the rows' ends: read on past them")
        << "<table><tr id=a><td><table><tr><td><input name=b1></td></tr></table><input name=b2></td></tr>"
           "<tr id=b><td><input name=b3></td></tr><tr id=c><td><input name=b4></td></tr></table>"
        << anywhere << QStringList{"<tr id=a|</tr><tr id=b", "<tr id=c|</tr></table>"} << QString() << 1 << QString();
    // A bid form's boxes are those it owns, as a browser submits them.
    QTest::addRow("a stray form end in a cell keeps the rows after it in the form")
        << "<form name=mb><table><tr id=a><td></form><input name=b1></td></tr><tr id=b><td><input name=b2></td>"
           "</tr></table></form>"
        << inTables << QStringList{"<tr id=a|</tr>", "<tr id=b|</tr>"} << QString() << 0 << "<form name=mb>";
    // The form closes before the table, so it owns no box. b1 is therefore no bid row's box, even
    // though its row is read: 1.
    QTest::addRow("a box no form owns stands in no bid row")
        << "<form name=mb></form><table><tr id=a><td><input name=b1></td></tr></table>" << anywhere
        << QStringList{"<tr id=a|</tr>"} << QString() << 1 << "<form name=mb>";
    // Form x owns b2, so reading row b does not take it: 1.
    QTest::addRow("a box another form owns stands in no bid row")
        << "<form name=mb><table><tr id=a><td><input name=b1></td></tr></table></form><form name=x><table>"
           "<tr id=b><td><input name=b2></td></tr></table></form>"
        << anywhere << QStringList{"<tr id=a|</tr>", "<tr id=b|</tr>"} << QString() << 1 << "<form name=mb>";
    // A form left open before the bid form: a browser ignores the bid form's start tag, and the earlier
    // form owns every box.
    QTest::addRow("a bid form's start tag a browser ignores owns no box")
        << "<form name=find><input type=hidden name=q><form name=mb><table><tr id=a><td><input "
           "name=b1></td></tr></table></form>"
        << anywhere << QStringList{"<tr id=a|</tr>"} << QString() << 1 << "<form name=mb>";
    // The marker stands at a division, not at a form's start tag. Every box is then taken by its
    // row alone: 0.
    QTest::addRow("a start marker at no form's start tag takes every box by its row")
        << "<div class=mb><form name=f><table><tr id=a><td><input name=b1></td></tr></table></form></div>" << anywhere
        << QStringList{"<tr id=a|</tr>"} << QString() << 0 << "<div class=mb>";
}

// Cuts the page, resolves the form marker, feeds each row cut to the tally in order, applies the
// left-out part after all rows, then compares the unread count.
void tst_listing_tally::tally()
{
    QFETCH(QString, markup);
    QFETCH(ListingTally::Where, where);
    QFETCH(QStringList, rowsRead);
    QFETCH(QString, leftOut);
    QFETCH(int, unread);
    QFETCH(QString, form);
    const htmlscan::PageCut page = htmlscan::PageCut::of(markup);
    const htmlscan::PageReading &reading = page.reading();
    // An empty form column gives kNoForm. Otherwise the marker's position in the markup is turned
    // into the form element opened there.
    const qsizetype formElement =
        form.isEmpty() ? ListingTally::kNoForm : ListingTally::formOpenedAt(reading, markup.indexOf(form));
    ListingTally tally(page, where, formElement);
    for (const QString &row : rowsRead) {
        const QString begin = row.section(QLatin1Char('|'), 0, 0);
        const QString end = row.section(QLatin1Char('|'), 1, 1);
        // The end text is searched from the row's start, and the cut ends past the end text's last
        // character. For twoRows and "<tr id=a|</tr>", the cut runs from "<tr id=a" through the
        // first "</tr>" after it.
        const qsizetype at = markup.indexOf(begin);
        const qsizetype to = markup.indexOf(end, at);
        // A begin or end text missing from the markup fails the row here, instead of cutting from
        // index -1.
        QVERIFY(at >= 0 && to >= 0);
        tally.rowRead(page.part(at, to + end.size()));
    }
    if (!leftOut.isEmpty())
        tally.leaveOut(markup.indexOf(leftOut));
    QCOMPARE(tally.unread(), unread);
}

QTEST_GUILESS_MAIN(tst_listing_tally)
#include "tst_listing_tally.moc"
