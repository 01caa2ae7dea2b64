/*
 * Qt Test checks of how clsConnect cuts HTML pages by text markers: sections between a start and
 * an end marker, single elements, href links, next-page links, resolved URLs and the fields of a
 * sign-in form. Most checks come in pairs: a _data slot adds named rows of input and expected
 * output, and its partner fetches the columns and compares clsConnect's result with them.
 * FindSection is tested in two forms that must agree: one consumes a QString, the other moves an
 * offset over an htmlscan::PageCut. The test of where sections end takes its expectations from the
 * element tree browserreading builds, not from written strings. A new TestEnvironment is made
 * before each test run and dropped after it, and findHrefUrl reads that environment's error log.
 */
#include "BrowserReading.h"
#include "TestEnvironment.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

#include <QTest>

#include <memory>

// Cutting pages by text markers: sections, elements, links, next-page links.
namespace {

// The sections a walk with FindSection cuts from a page, one after another.
QStringList sectionsOf(const clsConnect &toolkit, const QString &page, const QString &start, const QString &end)
{
    // The walk keeps one view of the whole page and one offset; each FindSection call returns the
    // next section and moves the offset past it, as findSection checks against text.mid(offset).
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    QStringList found;
    // Starting at 0 means the first marker anywhere in the page is found; a walk resumed later
    // would skip the sections before its offset.
    qsizetype offset = 0;
    // The assignment sits inside the condition, so the first empty result ends the walk; a section
    // that is found but cut to nothing would also stop it.
    for (htmlscan::PageCut section; !(section = toolkit.FindSection(whole, offset, start, end)).isEmpty();)
        found << section.toString();
    return found;
}

} // namespace

// Each private slot is a test function run by QTest; slots with a _data partner run once per row
// that partner adds.
class tst_marker_toolkit : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, so no row sees the error log
    // or other state a previous row left in the environment.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Resetting here ends the environment's lifetime with the row, so m_env is null between rows.
    void cleanup() { m_env.reset(); }

    // FindSection by reference and by cursor, one row per marker case, with the text each form
    // leaves behind.
    void findSection_data();
    void findSection();
    // The reference form called again on what it left, and looping over several rows until it
    // yields nothing.
    void findSectionWalksRows();
    // The cursor form over a page of many rows, with GetRankingElement reading the first cell of
    // each.
    void findSectionCursorOverLongPage();
    void engineMarkers_data();
    void engineMarkers();
    // Sections checked against where the browserreading tree closes the element the start marker
    // opens.
    void sectionsEndWhereABrowserClosesThem_data();
    void sectionsEndWhereABrowserClosesThem();
    void engineElements_data();
    void engineElements();
    // A single test with no data rows: the sign-in form chosen among two forms by its name.
    void loginFormSpellings();
    void getRankingElement_data();
    void getRankingElement();
    void formatUrl_data();
    void formatUrl();
    void findHrefUrl_data();
    void findHrefUrl();
    void getNextUrl_data();
    void getNextUrl();

private:
    // Owned here and replaced per row by init and cleanup.
    std::unique_ptr<TestEnvironment> m_env;
};

// Each row gives a text, two markers, the section expected and the rest: what the reference form
// leaves in its string, which must also be text.mid(offset) for the cursor form.
void tst_marker_toolkit::findSection_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    // The rest starts right after the end marker; when nothing is cut it is the whole text,
    // unchanged.
    QTest::addColumn<QString>("rest");
    // X sits at 1 and Y at 3, so the section is "Xb", which keeps the start marker and drops the
    // end marker; the rest "c" is what follows Y.
    QTest::addRow("simple") << "aXbYc"
                            << "X"
                            << "Y"
                            << "Xb"
                            << "c";
    // The end is searched for only after the start; with no Y after X nothing is cut and the text
    // stays whole.
    QTest::addRow("end only before start") << "aYbXc"
                                           << "X"
                                           << "Y"
                                           << ""
                                           << "aYbXc";
    QTest::addRow("start missing") << "abc"
                                   << "X"
                                   << "c"
                                   << ""
                                   << "abc";
    // A start without an end yields nothing and consumes nothing, so a caller's loop stops there.
    QTest::addRow("end missing") << "aXbc"
                                 << "X"
                                 << "Y"
                                 << ""
                                 << "aXbc";
    // Markers match in any case, but the section keeps the page's spelling "<B>"; the matched
    // "</b>" is dropped and the rest begins at "</TD>".
    QTest::addRow("case ignored") << "<td><B>x</b></TD>rest"
                                  << "<b>"
                                  << "</B>"
                                  << "<B>x"
                                  << "</TD>rest";
    // Only spaces are trimmed from a section's ends: the trailing tab stops the trim, so " \t"
    // stays before the end marker.
    QTest::addRow("trim blanks only") << "  <tr> a \t</tr>z"
                                      << "<tr>"
                                      << "</tr>"
                                      << "<tr> a \t"
                                      << "z";
    // An empty start marker matches at the text's beginning, so the section is everything before
    // Y.
    QTest::addRow("empty start marker") << "abYc"
                                        << ""
                                        << "Y"
                                        << "ab"
                                        << "c";
    // An empty end marker matches right after the start marker, so the section is the bare "X";
    // the rest begins at the following "c".
    QTest::addRow("empty end marker") << "abXc"
                                      << "X"
                                      << ""
                                      << "X"
                                      << "c";
    QTest::addRow("empty input") << ""
                                 << "X"
                                 << "Y"
                                 << ""
                                 << "";
    // The Y inside the start marker "XY" does not count as the end, and no other Y follows, so
    // nothing is cut.
    QTest::addRow("end searched after start") << "XYZ"
                                              << "XY"
                                              << "Y"
                                              << ""
                                              << "XYZ";
    // Markers are found where a browser reads them.
    QTest::addRow("a tag ends outside its quoted values") << R"x(<input onkeyup="if(this.value>100)" name=x>rest)x"
                                                          << "<input"
                                                          << ">"
                                                          << R"x(<input onkeyup="if(this.value>100)" name=x)x"
                                                          << "rest";
    // A ">" inside single quotes is as much part of the value as one inside double quotes.
    QTest::addRow("single-quoted >") << "<input title='a>b' name=x>rest"
                                     << "<input"
                                     << ">"
                                     << "<input title='a>b' name=x"
                                     << "rest";
    // An unquoted value ends at its first ">", so the tag ends there and "b>" is left over as
    // text.
    QTest::addRow("an unquoted value ends at >") << "<input value=a>b>"
                                                 << "<input"
                                                 << ">"
                                                 << "<input value=a"
                                                 << "b>";
    // With the quote never closed the tag never ends, so there is no ">" to end on and nothing is
    // cut.
    QTest::addRow("a quote left open has no tag end") << R"(<input value="a>b)"
                                                      << "<input"
                                                      << ">"
                                                      << ""
                                                      << R"(<input value="a>b)";
    // "<input" inside the link's title value is text, not a tag; the first real input ends the
    // section, and nothing follows its ">".
    QTest::addRow("no tag starts inside a value") << R"(<a title="<input name=x>">y</a><input name=z>)"
                                                  << "<input"
                                                  << ">"
                                                  << "<input name=z"
                                                  << "";
    // A textarea's content is read as text, so the input written inside it is not a marker match.
    QTest::addRow("nor in a textarea's text") << "<textarea><input name=x></textarea><input name=y>z"
                                              << "<input"
                                              << ">"
                                              << "<input name=y"
                                              << "z";
    // Text markers still match text inside a title; here the section runs from "Page" to the
    // title's end tag.
    QTest::addRow("text in a title is text") << "<title>Page 1 of 3</title>"
                                             << "Page"
                                             << "</title>"
                                             << "Page 1 of 3"
                                             << "";
    // Rows inside a comment are not matched; only the row after it counts.
    QTest::addRow("nothing inside a comment") << "<!-- <tr>old</tr> --><tr>new</tr>x"
                                              << "<tr>"
                                              << "</tr>"
                                              << "<tr>new"
                                              << "x";
    // A marker that is itself a whole comment matches that comment, so the section keeps the
    // "</tr>" that comes before it.
    QTest::addRow("a comment named by a marker") << "<tr>a</tr><!--/kwrow-->b"
                                                 << "<tr"
                                                 << "<!--/kwrow-->"
                                                 << "<tr>a</tr>"
                                                 << "b";
    // Script content is text: the "<tr>" inside the string is skipped.
    QTest::addRow("nothing inside a script") << "<script>s='<tr>old</tr>'</script><tr>new</tr>x"
                                             << "<tr>"
                                             << "</tr>"
                                             << "<tr>new"
                                             << "x";
    // The same holds for style content, with the element name in upper case.
    QTest::addRow("nor an upper-case style") << "<STYLE>/* <tr>x</tr> */</STYLE><tr>y</tr>"
                                             << "<tr"
                                             << "</tr>"
                                             << "<tr>y"
                                             << "";
    // As in the HTML parsing rules, a "<script>" written after "<!--" inside a script makes the
    // next "</script>" part of the script, so only the row after the real end tag is found.
    QTest::addRow("a script inside a script's comment")
        << R"(<script><!--document.write("<script>x</script><tr>z</tr>")--></script><tr>y</tr>)"
        << "<tr>"
        << "</tr>"
        << "<tr>y"
        << "";
    // Text markers may stand inside attribute values: "page=" is found in the href and the closing
    // quote ends it, leaving ">2</a>".
    QTest::addRow("other markers inside values") << R"(<a href="/bids?page=2">2</a>)"
                                                 << "page="
                                                 << "\""
                                                 << "page=2"
                                                 << ">2</a>";
    // The first cell has no end tag and ends where the second begins; the blank after "a" is
    // trimmed and the rest starts at "<td>b".
    QTest::addRow("an implied end keeps what ends the cell") << "<table><tr><td>a <td>b"
                                                            << "<td"
                                                            << "</td>"
                                                            << "<td>a"
                                                            << "<td>b";
    // A "<" followed by a blank starts no tag, so "< 2" is text; the section "< 2 " is trimmed to
    // "< 2" and the matched "<b>" is dropped from the rest.
    QTest::addRow("a lone < is text") << "1 < 2 <b>x</b>"
                                      << "< 2"
                                      << "<b>"
                                      << "< 2"
                                      << "x</b>";
    // clang-format on
}

// Both FindSection forms run on the same row and must give the same section and the same rest.
void tst_marker_toolkit::findSection()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QFETCH(QString, rest);
    // A default clsPreference is enough here; the marker calls take their markers as arguments.
    const clsConnect toolkit{clsPreference()};
    // A copy, because the reference form replaces its argument with the rest.
    QString section = text;
    QCOMPARE(toolkit.FindSection(section, start, end), expected);
    QCOMPARE(section, rest);

    // The cursor form finds the same and leaves the same rest.
    qsizetype offset = 0;
    QCOMPARE(toolkit.FindSection(htmlscan::PageCut::of(text), offset, start, end).toString(), expected);
    QCOMPARE(text.mid(offset), rest);
}

// Checks that the reference form can be called over and over on the text it leaves, as a loop over
// a page's rows does.
void tst_marker_toolkit::findSectionWalksRows()
{
    const clsConnect toolkit{clsPreference()};
    QString text = QStringLiteral("aXbYc");
    QCOMPARE(toolkit.FindSection(text, QStringLiteral("X"), QStringLiteral("Y")), QStringLiteral("Xb"));
    QCOMPARE(text, QStringLiteral("c"));
    // After "Xb" is cut only "c" is left, which holds no X; the call yields an empty string and
    // leaves "c" untouched.
    QCOMPARE(toolkit.FindSection(text, QStringLiteral("X"), QStringLiteral("Y")), QString());
    QCOMPARE(text, QStringLiteral("c"));

    QString rows = QStringLiteral("<tr>1</tr><TR>2</TR><tr>3</tr>tail");
    QStringList found;
    // The loop stops at the first empty section; the third row ends before "tail", so the fourth
    // call finds no "<tr>".
    for (;;) {
        const QString row = toolkit.FindSection(rows, QStringLiteral("<tr>"), QStringLiteral("</tr>"));
        if (row.isEmpty())
            break;
        found << row;
    }
    // "<TR>2</TR>" is cut too, with its own spelling kept, since markers match in any case.
    QCOMPARE(found, (QStringList{"<tr>1", "<TR>2", "<tr>3"}));
    QCOMPARE(rows, QStringLiteral("tail"));
}

// Walks 500 rows through one PageCut and an advancing offset, with no copy of the page consumed.
void tst_marker_toolkit::findSectionCursorOverLongPage()
{
    QString page;
    for (int i = 0; i < 500; ++i)
        page += QStringLiteral("<tr><td>kw%1</td><td>0.%2</td></tr>\n").arg(i).arg(i % 90 + 10);
    const clsConnect toolkit{clsPreference()};
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    qsizetype offset = 0;
    int rows = 0;
    QString last;
    for (htmlscan::PageCut row;
         !(row = toolkit.FindSection(whole, offset, QStringLiteral("<tr>"), QStringLiteral("</tr>"))).isEmpty();) {
        ++rows;
        // GetRankingElement also takes a PageCut row and reads its first cell's text; only the
        // last row's value is kept.
        last = toolkit.GetRankingElement(row, QStringLiteral("<td>"), QStringLiteral("</td>")).toString();
    }
    // Every row must be found exactly once: a skipped or repeated row would change the count from
    // 500.
    QCOMPARE(rows, 500);
    QCOMPARE(last, QStringLiteral("kw499"));
}

// Every marker the simulated engines' data files name, over the spellings a browser reads alike:
// the rows a walk with FindSection cuts from the page, each from where the marker stands to where a
// browser ends the element.
void tst_marker_toolkit::engineMarkers_data()
{
    // clang-format off
    QTest::addColumn<QString>("page");
    // Rows give a page, two markers and every section a full walk with sectionsOf must yield, in
    // order.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("sections");
    // The marker stops before ">", so it matches the start tag in any spelling of the same name
    // and class, with more attributes after it.
    const QString kw = QStringLiteral("<tr class=\"kw\"");
    const QString rowEnd = QStringLiteral("</tr>");
    // The section ends before the row's "</tr>"; the table end after it belongs to no section.
    QTest::addRow("kw row as written") << "<table><tr class=\"kw\"><td>a</td></tr></table>" << kw << rowEnd
                                       << QStringList{"<tr class=\"kw\"><td>a</td>"};
    QTest::addRow("kw row, a line break before class") << "<tr\n class=\"kw\"><td>a</td></tr>x" << kw << rowEnd
                                                       << QStringList{"<tr\n class=\"kw\"><td>a</td>"};
    QTest::addRow("kw row, class unquoted") << "<tr class=kw><td>a</td></tr>x" << kw << rowEnd
                                            << QStringList{"<tr class=kw><td>a</td>"};
    QTest::addRow("kw row, class in single quotes") << "<tr class='kw'><td>a</td></tr>x" << kw << rowEnd
                                                    << QStringList{"<tr class='kw'><td>a</td>"};
    QTest::addRow("kw row, upper-case names") << "<TR CLASS=\"kw\"><TD>a</TD></TR>x" << kw << rowEnd
                                              << QStringList{"<TR CLASS=\"kw\"><TD>a</TD>"};
    QTest::addRow("kw row, class among other attributes") << "<tr id=r1 class = \"kw\" valign=top><td>a</td></tr>"
                                                          << kw << rowEnd
                                                          << QStringList{"<tr id=r1 class = \"kw\" valign=top><td>a</td>"};
    // The class value is compared after its character reference is resolved, so the row still
    // matches.
    QTest::addRow("kw row, class written with a reference") << "<tr class=\"k&#119;\"><td>a</td></tr>" << kw << rowEnd
                                                            << QStringList{"<tr class=\"k&#119;\"><td>a</td>"};
    // The class value matches whatever its case, like the tag and attribute names.
    QTest::addRow("kw row, value case as the search's") << "<tr class=\"KW\"><td>a</td></tr>" << kw << rowEnd
                                                        << QStringList{"<tr class=\"KW\"><td>a</td>"};
    // End tags with a blank or a tab before ">" still end their rows; both rows are found.
    QTest::addRow("kw row, end tag with a blank") << "<tr class=\"kw\"><td>a</td></tr >x<tr class=kw><td>b</td></tr\t>"
                                                  << kw << rowEnd
                                                  << QStringList{"<tr class=\"kw\"><td>a</td>", "<tr class=kw><td>b</td>"};
    // A class "head", a class "kwx", a row with no class and a data-class attribute do not match;
    // only the last row does.
    QTest::addRow("rows of other classes are no kw rows")
        << "<tr class=\"head\"><td>h</td></tr><tr class=\"kwx\"><td>x</td></tr><tr><td>y</td></tr>"
           "<tr data-class=kw><td>z</td></tr><tr class=\"kw\"><td>a</td></tr>"
        << kw << rowEnd << QStringList{"<tr class=\"kw\"><td>a</td>"};
    const QString row = QStringLiteral("<tr class=\"row\"");
    QTest::addRow("row as written") << "<tr class=\"row\"><td>a</td></tr>" << row << rowEnd
                                    << QStringList{"<tr class=\"row\"><td>a</td>"};
    // A CRLF before the attribute, an unquoted value and a capitalised attribute name all still
    // match.
    QTest::addRow("row, each spelling") << "<tr\r\nclass=row><td>a</td></tr><TR Class='row'><td>b</td></TR >"
                                        << row << rowEnd
                                        << QStringList{"<tr\r\nclass=row><td>a</td>", "<TR Class='row'><td>b</td>"};
    // "<tr" must be a whole tag name, so "<track" is passed over; the cased "<Tr>" and "<tr\n>"
    // both match.
    QTest::addRow("plain rows, not at track") << "<video><track src=a.vtt></video><Tr><td>a</td></tR><tr\n><td>b</td></tr>"
                                              << "<tr" << rowEnd << QStringList{"<Tr><td>a</td>", "<tr\n><td>b</td>"};
    // Cell end tags with a blank are accepted, and a line break may separate the name from its
    // attributes.
    QTest::addRow("cells") << "<td>1</td><TD class=x>a</td ><td\nalign=right>b</TD>" << "<td" << "</td>"
                           << QStringList{"<td>1", "<TD class=x>a", "<td\nalign=right>b"};
    // Neither "<th>" nor "<tdx>" is a "<td" start tag.
    QTest::addRow("cells are not th nor tdx") << "<th>h</th><tdx>y</tdx><td>a</td>" << "<td" << "</td>"
                                              << QStringList{"<td>a"};
    // "<optgroup>" is not an option start, so only the two options are cut.
    QTest::addRow("options") << "<option value=1>1</option><OPTION value=2 selected>2</OPTION ><optgroup>"
                             << "<option" << "</option>"
                             << QStringList{"<option value=1>1", "<OPTION value=2 selected>2"};
    // "<inputx" is passed over; the self-closing "/" is part of the last input's section because
    // the end marker is the tag's ">".
    QTest::addRow("inputs") << "<INPUT\ntype=text name=bid value=0.5><inputx name=x><input name=y/>" << "<input" << ">"
                            << QStringList{"<INPUT\ntype=text name=bid value=0.5", "<input name=y/"};
    // Each of the five form names adds two rows: the form as written, and a second spelling behind
    // a decoy form.
    for (const char *name : {"mb", "signin", "login", "bids", "bidform"}) {
        // The marker leaves the tag open after the name attribute, so attributes before it in the
        // page do not stop a match.
        const QString marker = QStringLiteral("<form name=\"%1\"").arg(QLatin1String(name));
        QTest::addRow("form %s as written", name)
            << QStringLiteral("<form name=\"%1\"><input name=a></form>").arg(QLatin1String(name)) << marker << "</form>"
            << QStringList{QStringLiteral("<form name=\"%1\"><input name=a>").arg(QLatin1String(name))};
        // The decoy's name value has an extra "x" and does not match; the upper-case FORM with
        // action first and the name in single quotes does.
        QTest::addRow("form %s, single quotes, action before the name", name)
            << QStringLiteral("<form name=\"%1x\"></form><FORM action=\"/b\"\r\nmethod=post NAME='%1'><input name=a></form >")
                   .arg(QLatin1String(name))
            << marker << "</form>"
            << QStringList{QStringLiteral("<FORM action=\"/b\"\r\nmethod=post NAME='%1'><input name=a>")
                               .arg(QLatin1String(name))};
    }
    // Each of the six table classes adds one row with two tables spelled differently.
    for (const char *name : {"tabs", "sites", "pages", "bidtable", "addkw", "listing"}) {
        const QString marker = QStringLiteral("<table class=\"%1\"").arg(QLatin1String(name));
        // The second table sets class unquoted after another attribute and ends with "</table >";
        // both are found.
        QTest::addRow("table %s", name)
            << QStringLiteral("<table class=\"%1\"><tr><td>a</td></tr></table>"
                              "<TABLE border=0\nclass=%1><tr><td>b</td></tr></table >")
                   .arg(QLatin1String(name))
            << marker << "</table>"
            << QStringList{QStringLiteral("<table class=\"%1\"><tr><td>a</td></tr>").arg(QLatin1String(name)),
                           QStringLiteral("<TABLE border=0\nclass=%1><tr><td>b</td></tr>").arg(QLatin1String(name))};
    }
    // Cells, rows and options whose end tags the page leaves out end where a browser ends them.
    QTest::addRow("cells without end tags") << "<table><tr><td>1<td>red<TD>0.5</tr></table>" << "<td" << "</td>"
                                            << QStringList{"<td>1", "<td>red", "<TD>0.5"};
    // A cell ends where the next row begins and where a th begins; the th itself is no section.
    QTest::addRow("a cell ends at the next row or th") << "<table><tr><td>a<tr><td>b<th>h</th><td>c</table>" << "<td"
                                                       << "</td>" << QStringList{"<td>a", "<td>b", "<td>c"};
    // A row group's end tag ends the cell open inside it.
    QTest::addRow("a cell ends at the end of its row group") << "<table><tbody><tr><td>a</tbody><tbody><tr><td>b</tr>"
                                                             << "<td" << "</td>" << QStringList{"<td>a", "<td>b"};
    // A cell left open at the end of the text runs to that end.
    QTest::addRow("the last cell ends at the end of the text") << "<table><tr><td>a</td><td>b" << "<td" << "</td>"
                                                               << QStringList{"<td>a", "<td>b"};
    // The inner table and its cell belong to the outer cell's section, and the walk resumes after
    // that section, so "<td>x" is never yielded by itself.
    QTest::addRow("a table inside a cell is passed over")
        << "<table><tr><td>a<table><tr><td>x</table>b<td>c" << "<td" << "</td>"
        << QStringList{"<td>a<table><tr><td>x</table>b", "<td>c"};
    // The third kw row stands after the table has ended and is dropped as a browser drops a row
    // outside any table, so only two rows are found.
    QTest::addRow("kw rows without end tags")
        << "<table><tr class=\"kw\"><td>a</td><tr class=kw><td>b</td></table><tr class=kw>x" << kw << rowEnd
        << QStringList{"<tr class=\"kw\"><td>a</td>", "<tr class=kw><td>b</td>"};
    // A kw row ends where the next row starts; that row has another class and yields nothing.
    QTest::addRow("a kw row ends at a row of another class")
        << "<table><tr class=\"kw\"><td>a</td><tr class=\"head\"><td>h</td></tr>" << kw << rowEnd
        << QStringList{"<tr class=\"kw\"><td>a</td>"};
    // The row group's end tag ends the first row; the second row ends at "</tbody>".
    QTest::addRow("a row ends at the end of its row group") << "<table><thead><tr><td>h</thead><tr><td>a</tbody>" << "<tr"
                                                            << rowEnd << QStringList{"<tr><td>h", "<tr><td>a"};
    // The inner table's rows stay inside the first row's section; the next outer row starts the
    // second section.
    QTest::addRow("rows with a table in a cell") << "<table><tr><td><table><tr><td>x</td></tr></table><tr><td>b</table>"
                                                 << "<tr" << rowEnd
                                                 << QStringList{"<tr><td><table><tr><td>x</td></tr></table>",
                                                                "<tr><td>b"};
    // Each option ends at the next; the select's end tag ends the third, and the option after it
    // runs to the end of the text.
    QTest::addRow("options without end tags")
        << "<select><option value=1>1<option value=2 selected>2<OPTION value=3>3</select><option>x"
        << "<option" << "</option>"
        << QStringList{"<option value=1>1", "<option value=2 selected>2", "<OPTION value=3>3", "<option>x"};
    // A form's end ends no option (outside a select there is no form end to drop it): the last runs on.
    QTest::addRow("options end at a group and a datalist's end")
        << "<optgroup><option>a<optgroup><option>b</optgroup><datalist><option>c</datalist><option>d</form>e"
        << "<option" << "</option>" << QStringList{"<option>a", "<option>b", "<option>c", "<option>d</form>e"};
    // The cell's end tag ends the option inside it, and nothing after that is an option.
    QTest::addRow("an option ends at the end of its cell") << "<table><tr><td><select><option>1</td><td>2" << "<option"
                                                           << "</option>" << QStringList{"<option>1"};
    // A browser drops a form's start inside a form: the first form end closes the outer one.
    QTest::addRow("a form inside a form") << "<form name=\"bids\"><form><input name=a></form><input name=b></form>"
                                          << "<form name=\"bids\"" << "</form>"
                                          << QStringList{"<form name=\"bids\"><form><input name=a>"};
    // A form whose end tag stands inside a table's cell only drops the form element pointer: the form
    // stays open with what it holds, and owns the controls after it; its later end tag, with no
    // pointer left, ends nothing. The form runs on to the page's end.
    QTest::addRow("a form's end inside a table's cell")
        << "<form name=\"bids\"><table><tr><td><input name=a></form><input name=b></td></tr></table>"
           "<input name=c></form>"
        << "<form name=\"bids\"" << "</form>"
        << QStringList{"<form name=\"bids\"><table><tr><td><input name=a></form><input name=b></td></tr></table>"
                       "<input name=c></form>"};
    // The expected section stops just before the "</tr>" that closes the row holding input b, so
    // that end tag, the form end and the text after the table are outside it.
    QTest::addRow("a form started in a table runs on to the row of its last control")
        << "<table><form name=\"bids\"><tr><td><input name=a></td></tr><tr><td><input name=b></td></tr></form>"
           "</table>after"
        << "<form name=\"bids\"" << "</form>"
        << QStringList{"<form name=\"bids\"><tr><td><input name=a></td></tr><tr><td><input name=b></td>"};
    // A division never closed runs to the end of the page, taking the inner division with it.
    QTest::addRow("an element left open ends with the page") << "<div class=\"pager\">Page 1 of 2<div>x" << "<div"
                                                             << "</div>"
                                                             << QStringList{"<div class=\"pager\">Page 1 of 2<div>x"};
    // Comment markers are matched as text where a comment begins, in any case, so "END PAID
    // LISTINGS" ends the section.
    QTest::addRow("comment markers as text where a comment begins")
        << "<!-- paid listings --><div>a</div><!-- END PAID LISTINGS -->" << "<!-- paid listings -->"
        << "<!-- end paid listings -->" << QStringList{"<!-- paid listings --><div>a</div>"};
    // With the comment as end marker each row keeps its "</tr>"; the line break before the second
    // comment stays, since only spaces are trimmed.
    QTest::addRow("the row end comment") << "<tr><td>a</td></tr><!--/kwrow--><tr><td>b</td></tr>\n<!--/kwrow-->"
                                         << "<tr" << "<!--/kwrow-->"
                                         << QStringList{"<tr><td>a</td></tr>", "<tr><td>b</td></tr>\n"};
    QTest::addRow("suggestion comments") << "<!-- suggestions --><table></table><!-- end suggestions -->"
                                         << "<!-- suggestions -->" << "<!-- end suggestions -->"
                                         << QStringList{"<!-- suggestions --><table></table>"};
    // The noscript's content is read as text, so the row inside it is not counted; the rows on
    // either side are.
    QTest::addRow("no rows inside a noscript")
        << "<tr class=kw><td>a</td></tr><noscript><tr class=kw><td>a</td></tr></noscript><tr class=kw><td>b</td></tr>"
        << kw << rowEnd << QStringList{"<tr class=kw><td>a</td>", "<tr class=kw><td>b</td>"};
    // Text markers inside a tag: "action=" up to the tag's ">" gives "action=/b".
    QTest::addRow("pieces of a tag as text") << "<form method=post action=/b>" << "action=" << ">"
                                             << QStringList{"action=/b"};
    // clang-format on
}

// The walk must produce exactly the listed sections, no more and no fewer.
void tst_marker_toolkit::engineMarkers()
{
    QFETCH(QString, page);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, sections);
    const clsConnect toolkit{clsPreference()};
    // sectionsOf walks the cursor form, so every row here checks the offset's progress as well as
    // each section.
    QCOMPARE(sectionsOf(toolkit, page, start, end), sections);
}

// A section runs from its start marker to where a browser closes the element that start opened,
// as gumbo's tree closes it: elements of its name opened inside it, and elements a browser ends
// without their end tags, are passed over. Each row holds a page whose sections a browser closes
// elsewhere than at the first end tag of their name after them.
void tst_marker_toolkit::sectionsEndWhereABrowserClosesThem_data()
{
    // clang-format off
    QTest::addColumn<QString>("page");
    // There is no expected column: the expected sections are computed from the page's element
    // tree.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // A whole start tag with ">" as the marker; it must still match a tag carrying the same class.
    const QString listing = QStringLiteral("<div class=\"listing\">");
    // The inner division closes before the outer one, so the first listing's section runs past it
    // to its own end tag.
    QTest::addRow("a division after a listing's address")
        << "<div class=\"listing\"><b>One</b><cite>www.one.example</cite><div class=\"ext\">Free shipping</div>"
           "<em class=\"bid\">$0.61</em></div>\n<div class=\"listing\"><b>Two</b><cite>www.two.example</cite>"
           "<em class=\"bid\">$0.52</em></div>"
        << listing << "</div>";
    // Divisions three deep, named in mixed case; each listing ends at its own matching end tag.
    QTest::addRow("divisions nested three deep, in upper case")
        << "<DIV class=listing>a<div><DIV>b</div>c</DIV>d</DIV >e<div class=listing>f</div>" << listing << "</div>";
    QTest::addRow("a pager's label in a division of its own")
        << "<div class=\"pages\"><div class=\"label\">Pages:</div> <b>1</b> <a href=\"/bids?page=2\">2</a> "
           "<a href=\"/bids?page=3\">3</a></div><div>after</div>"
        << "<div class=\"pages\">" << "</div>";
    // A division end inside a table cell closes no division outside the table, so the outer
    // division runs on to its own end.
    QTest::addRow("a division's end inside a table's cell closes no division outside it")
        << "<div class=\"pages\">a<table><tr><td>b</div>c</td></tr></table>d</div>e" << "<div class=\"pages\">"
        << "</div>";
    // A table inside a cell must not end the outer table's section at its own end tag.
    QTest::addRow("a table in a keyword's cell")
        << "<table class=\"listing\"><tr><td>kw1</td></tr><tr><td>kw2<table><tr><td>x</td></tr></table></td></tr>"
           "<tr><td>kw3</td></tr></table><p>after</p>"
        << "<table class=\"listing\"" << "</table>";
    // Rows and cells left open on both tables; the outer table still ends at its own end tag.
    QTest::addRow("a table in a cell, both without end tags of rows and cells")
        << "<table class=\"bidtable\"><tr><td>kw1<td>0.5<tr><td>kw2<table><tr><td>x<td>y</table><td>0.6</table>z"
        << "<table class=\"bidtable\"" << "</table>";
    // A table start directly inside a table ends the first table, so its section stops there.
    QTest::addRow("a table right inside a table ends it")
        << "<table class=\"listing\"><tr><td>a</td></tr><table><tr><td>b</td></tr></table></table>"
        << "<table class=\"listing\"" << "</table>";
    // The marker is quoted while the page's classes are unquoted; rows of the inner table are
    // passed over by the walk.
    QTest::addRow("rows of a table in a cell")
        << "<table><tr class=kw><td>a<table><tr class=kw><td>x</td></tr></table></td></tr><tr class=kw><td>b</table>"
        << "<tr class=\"kw\"" << "</tr>";
    // Lists and paragraphs inside a cell neither end it early nor keep it open past the next cell.
    QTest::addRow("cells holding lists and paragraphs")
        << "<table><tr><td class=term>a<ul><li>x</ul><p>y<td class=term>b</table>" << "<td class=\"term\">"
        << "</td>";
    // A paragraph ends at a division or a list start, and at its end tag.
    QTest::addRow("paragraphs end at blocks and lists")
        << "<p class=x>a<div>b</div><p class=x>c<ul><li>d</ul><p class=x>e<span>f</p>g" << "<p class=\"x\""
        << "</p>";
    // A paragraph ends with the element that holds it.
    QTest::addRow("a paragraph ends at the end of what holds it")
        << "<div><p class=x>a<b>b</div>c<ul><li><p class=x>d</li></ul>" << "<p class=\"x\"" << "</p>";
    // A list item ends at the next item at its own level; items of a nested list do not end it.
    QTest::addRow("list items, one holding a list")
        << "<ul><li>a<li>b<ul><li>c</ul>d<li>e</ul>f" << "<li" << "</li>";
    // The second item, though inside a division, ends the first.
    QTest::addRow("a list item in a division ends the one before it")
        << "<ol><li class=x>a<div><li class=x>b</li>c</div></ol>" << "<li class=\"x\"" << "</li>";
    // Items end when the division holding their list ends.
    QTest::addRow("a list item ends at the end of a division that holds its list")
        << "<div><ol><li class=x>a<li class=x>b</div>c</ol>" << "<li class=\"x\"" << "</li>";
    // Definition terms end at the next term or definition.
    QTest::addRow("definitions")
        << "<dl><dt class=x>a<dd>b<dt class=x>c<div><dd>d</div></dl>" << "<dt class=\"x\"" << "</dt>";
    // Options end at the next option, a group start or end, and the select's end.
    QTest::addRow("options in groups")
        << "<select><option class=x>a<option class=x>b<optgroup><option class=x>c</optgroup><option class=x>d"
           "</select>e"
        << "<option class=\"x\"" << "</option>";
    // A heading ends at the next heading start, and any heading end tag, here "</h4>", ends an h2.
    QTest::addRow("a heading ends at the next")
        << "<h2 class=x>a<h3>b</h3>c<h2 class=x>d<span>e</h4>f" << "<h2 class=\"x\"" << "</h2>";
    // A link opened inside a link ends the outer one.
    QTest::addRow("a link inside a link ends it")
        << "<a class=x href=/1>a<a href=/2>b</a>c<a class=x href=/3>d<b>e</a>f" << "<a class=\"x\"" << "</a>";
    // Bold closed across an italic or a division is repaired as a browser repairs it, and the
    // section ends where the tree closes it.
    QTest::addRow("a misnested bold title")
        << "<b class=t>T<i>x</b>y</i><b class=t>U<div>v</b>w</div>" << "<b class=\"t\">" << "</b>";
    // A span's end tag ends the span even with a division open inside it.
    QTest::addRow("a span's end with a division open inside it")
        << "<span class=url>a<div>b</span>c</div>d</span>e" << "<span class=\"url\">" << "</span>";
    // An element of an unknown name nests like a plain element: its own end tags are paired inside
    // it.
    QTest::addRow("an element of another name")
        << "<kwrow>a<kwrow>b</kwrow>c</kwrow>d<kwrow>e<div>f</kwrow>g</div></kwrow>" << "<kwrow" << "</kwrow>";
    // clang-format on
}

// Builds the expected sections from the element tree rather than from written strings, then
// compares them with FindSection's walk.
void tst_marker_toolkit::sectionsEndWhereABrowserClosesThem()
{
    QFETCH(QString, page);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The tree gives, for each element, the offsets where its start tag begins and where the
    // element ends.
    const QList<browserreading::Element> tree = browserreading::elements(page);
    // Removes only spaces at both ends, the trimming FindSection applies to its sections.
    const auto trimmed = [](QStringView text) {
        while (text.startsWith(u' '))
            text = text.sliced(1);
        while (text.endsWith(u' '))
            text.chop(1);
        return text.toString();
    };
    // Each section from where its start stands to where gumbo closes the element begun there; the
    // next section begins after it.
    QStringList expected;
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    // Each match of the start marker starts a section, found from the page's start and after that
    // from the end of the previous element.
    for (qsizetype at = htmlscan::find(whole, start, 0); at >= 0;) {
        // The element must start exactly at the marker's position; a marker matching inside a tag
        // or in text finds no element.
        const auto element =
            std::find_if(tree.begin(), tree.end(), [&](const browserreading::Element &e) { return e.start == at; });
        // Fails with the page from that position when no element starts there or it is empty.
        QVERIFY2(element != tree.end() && element->end > at, qPrintable(page.mid(at)));
        // From the marker's position to the element's end, trimmed of spaces.
        expected << trimmed(QStringView(page).sliced(at, element->end - at));
        // Searching again from the element's end skips what the element holds, as sectionsOf does
        // by resuming at its offset.
        at = htmlscan::find(whole, start, element->end);
    }
    const clsConnect toolkit{clsPreference()};
    // Guards against a row whose marker matches nothing, which would otherwise pass with two empty
    // lists.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(sectionsOf(toolkit, page, start, end), expected);
}

// Elements cut out as the look-up and the listings read them: the text after a whole start tag
// begins past its ">", the text after the beginning of one just after its name.
void tst_marker_toolkit::engineElements_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    // Extra attributes and single quotes still match a whole start tag; the text starts after its
    // ">" and ends before "</div >".
    QTest::addRow("listing") << "<div id=l1 class='listing'>one</div >" << "<div class=\"listing\">" << "</div>"
                             << "one";
    // A division of class "listings" is passed over; the upper-case DIV with a line break before
    // ">" matches.
    QTest::addRow("listing among other divs") << "<div class=\"listings\">x</div><DIV CLASS=listing\n>one</DIV>"
                                              << "<div class=\"listing\">" << "</div>" << "one";
    QTest::addRow("term") << "<TD CLASS=term>red shoes</TD>" << "<td class=\"term\">" << "</td>" << "red shoes";
    QTest::addRow("term, blank before >") << "<td class=\"term\" >red shoes</td >" << "<td class=\"term\">" << "</td>"
                                          << "red shoes";
    QTest::addRow("count") << "<td\nclass=\"count\">12</td>" << "<td class=\"count\">" << "</td>" << "12";
    QTest::addRow("bid") << "<EM class=bid>$0.52</em >" << "<em class=\"bid\">" << "</em>" << "$0.52";
    // The marker "<b>" has no attributes, yet it matches a bold tag that has one; only the
    // attributes named in a marker must be there.
    QTest::addRow("title") << "<br><B class=t>Title</B>" << "<b>" << "</b>" << "Title";
    QTest::addRow("cite") << "<cite>www.own.example</cite >" << "<cite>" << "</cite>" << "www.own.example";
    QTest::addRow("url span") << "<span class='url' title=u>www.own.example</span>" << "<span class=\"url\">"
                              << "</span>" << "www.own.example";
    // Only the row's content between its tags is returned, here "<td>1</td>".
    QTest::addRow("plain row") << "<TR class=x><td>1</td></TR>" << "<tr>" << "</tr>" << "<td>1</td>";
    // A ">" quoted in an attribute does not end the start tag, so the text begins after the real
    // ">".
    QTest::addRow("a quoted > inside the tag") << "<td class=\"term\" title=\"a>b\">red</td>" << "<td class=\"term\">"
                                               << "</td>" << "red";
    // Five division classes, each written with a tab and an unquoted class.
    for (const char *name : {"pager", "perpage", "closing", "addkw", "pages"})
        QTest::addRow("div %s", name) << QStringLiteral("<div\tclass=%1>x</div>").arg(QLatin1String(name))
                                      << QStringLiteral("<div class=\"%1\">").arg(QLatin1String(name)) << "</div>"
                                      << "x";
    // The marker stops before ">", so the text begins right after the tag name, its blank trimmed,
    // and keeps the attributes and the ">".
    QTest::addRow("after the beginning of a start tag: all its attributes")
        << "<form action=/x name=\"mb\">in</form>" << "<form name=\"mb\"" << "</form>" << "action=/x name=\"mb\">in";
    // A cell without its end tag ends where the next cell begins.
    QTest::addRow("a term cell without its end tag") << "<table><tr><td class=\"term\">red shoes<td>1" << "<td class=\"term\">"
                                                     << "</td>" << "red shoes";
    // A marker that ends in "=" or inside a quoted value is a piece of a tag: the text after it is
    // what is written after it.
    QTest::addRow("a marker ending in =") << "<input type=hidden name=sid value=42>"
                                          << "<input type=hidden name=" << " " << "sid";
    // The end marker is matched as written, so "&" stops at the raw "&amp;" and the result is "7".
    QTest::addRow("a marker ending inside a value") << "<a href=\"/bids?id=7&amp;p=2\">" << "<a href=\"/bids?id="
                                                    << "&" << "7";
    // The earlier bold lacks the class, and the last bold tag never ends, so neither is a whole
    // tag and the result is empty.
    QTest::addRow("a tag that never ends is no whole tag") << "<b>x</b><b class=\"y" << "<b class=\"y\">" << "</b>"
                                                           << "";
    // clang-format on
}

// Compares the element text GetRankingElement returns for each row.
void tst_marker_toolkit::engineElements()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    const clsConnect toolkit{clsPreference()};
    QCOMPARE(toolkit.GetRankingElement(text, start, end), expected);
}

// The sign-in form found by its name in any spelling; its action read wherever it stands in the tag.
void tst_marker_toolkit::loginFormSpellings()
{
    // Not const, because the markers are set on the object before the form is read.
    clsConnect toolkit{clsPreference()};
    // The form marker stops before ">", so it matches the name in any spelling, with attributes
    // before it.
    toolkit.setLoginFormStart(QStringLiteral("<form name=\"signin\""));
    toolkit.setLoginFormEnd(QStringLiteral("</form>"));
    toolkit.setActionStart(QStringLiteral("action="));
    // The action value ends at the tag's ">", which is read past the quoted values.
    toolkit.setActionEnd(QStringLiteral(">"));
    toolkit.setFieldStart(QStringLiteral("<input"));
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(QStringLiteral("name="));
    toolkit.setValueStart(QStringLiteral("value="));
    // The search form comes first and must be passed over; the sign-in form is spelled in upper
    // case, with action first and the name in single quotes.
    const QString page = QStringLiteral("<form name=\"search\" action=\"/find\"><input name=q></form>"
                                        "<FORM action=\"/login/submit\" method=post\r\nname='signin'>"
                                        "<INPUT type=hidden name=src value=adv><input name=login value=\"\"></form >");
    QString action;
    // The action is written into the string passed by reference; the fields come back as a shared
    // pointer that must be set.
    const FieldCollectionPtr fields = toolkit.GetLoginFormFields(page, action);
    QVERIFY(fields);
    // The surrounding quotes are removed from the action.
    QCOMPARE(action, QStringLiteral("/login/submit"));
    QStringList read;
    // Fields keep their page order; an input with an empty value gives "login=".
    for (const auto &entry : *fields)
        read << entry.record->sFieldName + QLatin1Char('=') + entry.record->sFieldValue;
    // The search form's input "q" must not appear, since only the sign-in form is read.
    QCOMPARE(read, (QStringList{"src=adv", "login="}));
}

void tst_marker_toolkit::getRankingElement_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    // Spaces around the element text are trimmed.
    QTest::addRow("bold title") << "x<b>  The Title  </b>y"
                                << "<b>"
                                << "</b>"
                                << "The Title";
    QTest::addRow("capital markers") << "x<b>t</b>"
                                     << "<B>"
                                     << "</B>"
                                     << "t";
    // A missing start marker yields an empty string.
    QTest::addRow("start missing") << "abc"
                                   << "<b>"
                                   << "</b>"
                                   << "";
    // With no end tag the element runs to the end of the text.
    QTest::addRow("an element left open ends with the page") << "<b>abc"
                                                             << "<b>"
                                                             << "</b>"
                                                             << "abc";
    // An end tag before the start is ignored; the end is searched only after the start.
    QTest::addRow("end after start only") << "</b><b>x</b>"
                                          << "<b>"
                                          << "</b>"
                                          << "x";
    // A tab at the start is kept while the trailing space is trimmed.
    QTest::addRow("tab stays") << "<b>\tx </b>"
                               << "<b>"
                               << "</b>"
                               << "\tx";
    // An empty end marker yields an empty result, where FindSection returns just the start marker.
    QTest::addRow("empty end marker") << "<b>x"
                                      << "<b>"
                                      << ""
                                      << "";
    // clang-format on
}

// Beside the result, checks that GetRankingElement leaves its text untouched, unlike the reference
// form of FindSection.
void tst_marker_toolkit::getRankingElement()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    const clsConnect toolkit{clsPreference()};
    const QString copy = text;
    QCOMPARE(toolkit.GetRankingElement(text, start, end), expected);
    QCOMPARE(text, copy);
}

void tst_marker_toolkit::formatUrl_data()
{
    // clang-format off
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // The base has a directory, a page and a query, so each kind of relative link resolves
    // differently against it.
    const QString base = QStringLiteral("http://host/a/b/page.asp?x=1");
    QTest::addRow("root-relative") << "/c.asp" << base << "http://host/c.asp";
    QTest::addRow("relative") << "c.asp" << base << "http://host/a/b/c.asp";
    // The scheme is written in lower case and the base is ignored.
    QTest::addRow("absolute capitals") << "HTTP://other/x" << base << "http://other/x";
    QTest::addRow("absolute https") << "https://other/x" << base << "https://other/x";
    // A base without a scheme is given https.
    QTest::addRow("base without scheme") << "/c.asp"
                                         << "host/a/p.asp"
                                         << "https://host/c.asp";
    QTest::addRow("base https") << "c.asp?y=2"
                                << "https://h.x/dir/"
                                << "https://h.x/dir/c.asp?y=2";
    // As a browser resolves links against the page's own address.
    QTest::addRow("dots resolved") << "../c.asp" << base << "http://host/a/c.asp";
    // A query-only link keeps the base path and replaces its query.
    QTest::addRow("query only") << "?start=4&num=4" << base << "http://host/a/b/page.asp?start=4&num=4";
    // The last segment is replaced whether or not it has a dot, so "listing" gives way to "page2".
    QTest::addRow("last segment without a dot is a page") << "page2"
                                                          << "http://host/acct/listing"
                                                          << "http://host/acct/page2";
    QTest::addRow("up from a page without a dot") << "../bids"
                                                  << "http://host/acct/list/page"
                                                  << "http://host/acct/bids";
    // A scheme-relative link takes the base's scheme and keeps its own host and port.
    QTest::addRow("scheme-relative") << "//other:81/path?q=1" << base << "http://other:81/path?q=1";
    // "httpdocs" is a relative path, not a scheme.
    QTest::addRow("relative beginning with http") << "httpdocs/x.asp" << base << "http://host/a/b/httpdocs/x.asp";
    // Blanks at the ends are dropped and line breaks inside are removed, joining "pa" and
    // "ge2.asp".
    QTest::addRow("blanks and line breaks") << " pa\r\nge2.asp\t" << base << "http://host/a/b/page2.asp";
    // Backslashes in the path count as slashes, while the one in the query is percent-encoded as
    // "%5C".
    QTest::addRow("backslashes") << "\\c\\d.asp?x=\\" << base << "http://host/c/d.asp?x=%5C";
    // An empty link gives an empty string, not the base.
    QTest::addRow("empty link") << "" << base << "";
    // The base's host and port are kept for a root-relative link.
    QTest::addRow("base with port") << "/c"
                                    << "http://127.0.0.1:8080/a/p"
                                    << "http://127.0.0.1:8080/c";
    // clang-format on
}

void tst_marker_toolkit::formatUrl()
{
    QFETCH(QString, link);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    const clsConnect toolkit{clsPreference()};
    QCOMPARE(toolkit.FormatURL(link, base), expected);
}

void tst_marker_toolkit::findHrefUrl_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    // expected is the href value FindhrefURL returns; logged is whether its error message must
    // appear in the row's error log.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("logged");
    // A quoted value stops at its closing quote, so the attribute after it is not included.
    QTest::addRow("quoted") << R"(<a href="a.asp?x=1" class=y>)"
                            << "a.asp?x=1" << false;
    // The attribute name matches in any case, and blanks after "=" are skipped.
    QTest::addRow("unquoted") << "<a HREF= b.asp class=y>"
                              << "b.asp" << false;
    QTest::addRow("unquoted last") << "<a href=c.asp>"
                                   << "c.asp" << false;
    // An unclosed quote means the tag never ends: the result is empty and the error is logged.
    QTest::addRow("quote unclosed: the tag never ends") << "<a href=\"d.asp>x"
                                                        << "" << true;
    // A tag with no href gives an empty result without logging.
    QTest::addRow("none") << "<a name=x>"
                          << "" << false;
    // No ">" at all is logged as an error.
    QTest::addRow("no end at all") << "<a href=e.asp"
                                   << "" << true;
    // Entities in the value are decoded and the CR LF and blanks around it removed.
    QTest::addRow("entities decoded, blanks around") << "<a href=\" /b?x=1&amp;y=2\r\n\">"
                                                     << "/b?x=1&y=2" << false;
    QTest::addRow("single quotes") << "<a href='/c d'>"
                                   << "/c d" << false;
    // onclick, data-href and a title with ">" must not be taken for the href; only the real
    // attribute is read.
    QTest::addRow("a handler and a data attribute naming others first")
        << "<a onclick=\"this.href='/x'\" data-href=\"/y\" title=\"a>b\" href=\"/z\">"
        << "/z" << false;
    // "href=" in the text before a tag is not an attribute.
    QTest::addRow("href= in text before the tag") << "see href=/x: <a href=/z>"
                                                  << "/z" << false;
    // Tags before the link that have no href are passed over.
    QTest::addRow("a tag without it first") << "<td class=x><b>y</b><a href=/z>"
                                            << "/z" << false;
    // clang-format on
}

void tst_marker_toolkit::findHrefUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, logged);
    const clsConnect toolkit{clsPreference()};
    QCOMPARE(toolkit.FindhrefURL(text), expected);
    // The log must hold that exact message, with its two trailing spaces, only for rows marked
    // logged.
    QCOMPARE(m_env->errorLog().contains(QStringLiteral("clsConnect_FindhrefURL error:  ")), logged);
}

void tst_marker_toolkit::getNextUrl_data()
{
    // clang-format off
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    // The link is the last one before the marker; "&amp;" in it is decoded.
    QTest::addRow("last link before marker")
        << R"(<a href="p1.asp">1</a> <a href="list.asp?page=2&amp;sort=a" class="nav">Next</a>)"
        << "list.asp?page=2&sort=a";
    QTest::addRow("no marker") << R"(<a href="p1.asp">1</a>)"
                               << "";
    // A link after the marker does not count.
    QTest::addRow("no link before marker") << "Next <a href=\"x\">"
                                           << "";
    QTest::addRow("unquoted") << "<a href=next.asp>Next</a>"
                              << "next.asp";
    // ":80" is removed after the host.
    QTest::addRow("port 80 removed") << R"(<a href="http://h.x:80/n.asp">Next)"
                                     << "http://h.x/n.asp";
    QTest::addRow("port 80 at end removed") << R"(<a href="http://h.x:80">Next)"
                                            << "http://h.x";
    QTest::addRow("port 80 before query") << R"(<a href="http://h.x:80?p=2">Next)"
                                          << "http://h.x?p=2";
    // Removing ":80" must not eat the start of a longer port such as 8080.
    QTest::addRow("port 8080 kept") << R"(<a href="http://h.x:8080/n.asp">Next)"
                                    << "http://h.x:8080/n.asp";
    QTest::addRow("port 8081 kept") << R"(<a href="http://h.x:8081/n.asp">Next)"
                                    << "http://h.x:8081/n.asp";
    // Control characters are removed from the link: tab, backspace, CR and LF.
    QTest::addRow("control characters removed") << "<a href=\"n\t.a\bsp\r\n\">Next"
                                                << "n.asp";
    // The tab is removed before the port check, so ":80" is still found and dropped.
    QTest::addRow("port 80 with a control character after it") << "<a href=\"http://h.x:80\t/n.asp\">Next"
                                                              << "http://h.x/n.asp";
    // Both ":80" pieces are removed.
    QTest::addRow("port 80 twice") << R"(<a href="http://h.x:80:80/n.asp">Next)"
                                   << "http://h.x/n.asp";
    QTest::addRow("marker case ignored") << R"(<a href="n.asp">NEXT)"
                                         << "n.asp";
    // ">Next" inside the title's quoted value is not the marker; the next link's own ">Next" is.
    QTest::addRow("the marker inside a value is none") << R"(<a href=p1 title="go >Next">1</a> <a href=p2>Next</a>)"
                                                       << "p2";
    // clang-format on
}

// The marker ">Next" matches the end of a link's start tag followed by the text Next.
void tst_marker_toolkit::getNextUrl()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    const clsConnect toolkit{clsPreference()};
    QCOMPARE(toolkit.getNextURL(page, QStringLiteral(">Next")), expected);
}

// Runs the tests with a QCoreApplication only; none of them needs a GUI.
QTEST_GUILESS_MAIN(tst_marker_toolkit)
#include "tst_marker_toolkit.moc"
