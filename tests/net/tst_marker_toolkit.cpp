#include "TestEnvironment.h"
#include "net/clsConnect.h"

#include <QTest>

#include <memory>

// Cutting pages by text markers: sections, elements, links, next-page links.
class tst_marker_toolkit : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void findSection_data();
    void findSection();
    void findSectionWalksRows();
    void findSectionCursorOverLongPage();
    void getRankingElement_data();
    void getRankingElement();
    void formatUrl_data();
    void formatUrl();
    void findHrefUrl_data();
    void findHrefUrl();
    void getNextUrl_data();
    void getNextUrl();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_marker_toolkit::findSection_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("rest");
    QTest::addRow("simple") << "aXbYc"
                            << "X"
                            << "Y"
                            << "Xb"
                            << "c";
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
    QTest::addRow("end missing") << "aXbc"
                                 << "X"
                                 << "Y"
                                 << ""
                                 << "aXbc";
    QTest::addRow("case ignored") << "<td><B>x</b></TD>rest"
                                  << "<b>"
                                  << "</B>"
                                  << "<B>x"
                                  << "</TD>rest";
    QTest::addRow("trim blanks only") << "  <tr> a \t</tr>z"
                                      << "<tr>"
                                      << "</tr>"
                                      << "<tr> a \t"
                                      << "z";
    QTest::addRow("empty start marker") << "abYc"
                                        << ""
                                        << "Y"
                                        << "ab"
                                        << "c";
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
    QTest::addRow("single-quoted >") << "<input title='a>b' name=x>rest"
                                     << "<input"
                                     << ">"
                                     << "<input title='a>b' name=x"
                                     << "rest";
    QTest::addRow("an unquoted value ends at >") << "<input value=a>b>"
                                                 << "<input"
                                                 << ">"
                                                 << "<input value=a"
                                                 << "b>";
    QTest::addRow("a quote left open has no tag end") << R"(<input value="a>b)"
                                                      << "<input"
                                                      << ">"
                                                      << ""
                                                      << R"(<input value="a>b)";
    QTest::addRow("no tag starts inside a value") << R"(<a title="<input name=x>">y</a><input name=z>)"
                                                  << "<input"
                                                  << ">"
                                                  << "<input name=z"
                                                  << "";
    QTest::addRow("nor in a textarea's text") << "<textarea><input name=x></textarea><input name=y>z"
                                              << "<input"
                                              << ">"
                                              << "<input name=y"
                                              << "z";
    QTest::addRow("text in a title is text") << "<title>Page 1 of 3</title>"
                                             << "Page"
                                             << "</title>"
                                             << "Page 1 of 3"
                                             << "";
    QTest::addRow("nothing inside a comment") << "<!-- <tr>old</tr> --><tr>new</tr>x"
                                              << "<tr>"
                                              << "</tr>"
                                              << "<tr>new"
                                              << "x";
    QTest::addRow("a comment named by a marker") << "<tr>a</tr><!--/kwrow-->b"
                                                 << "<tr"
                                                 << "<!--/kwrow-->"
                                                 << "<tr>a</tr>"
                                                 << "b";
    QTest::addRow("nothing inside a script") << "<script>s='<tr>old</tr>'</script><tr>new</tr>x"
                                             << "<tr>"
                                             << "</tr>"
                                             << "<tr>new"
                                             << "x";
    QTest::addRow("nor an upper-case style") << "<STYLE>/* <tr>x</tr> */</STYLE><tr>y</tr>"
                                             << "<tr"
                                             << "</tr>"
                                             << "<tr>y"
                                             << "";
    QTest::addRow("a script inside a script's comment")
        << R"(<script><!--document.write("<script>x</script><tr>z</tr>")--></script><tr>y</tr>)"
        << "<tr>"
        << "</tr>"
        << "<tr>y"
        << "";
    QTest::addRow("other markers inside values") << R"(<a href="/bids?page=2">2</a>)"
                                                 << "page="
                                                 << "\""
                                                 << "page=2"
                                                 << ">2</a>";
    QTest::addRow("a lone < is text") << "1 < 2 <b>x</b>"
                                      << "< 2"
                                      << "<b>"
                                      << "< 2"
                                      << "x</b>";
    // clang-format on
}

void tst_marker_toolkit::findSection()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QFETCH(QString, rest);
    const clsConnect toolkit{clsPreference()};
    QString section = text;
    QCOMPARE(toolkit.FindSection(section, start, end), expected);
    QCOMPARE(section, rest);

    // The cursor form finds the same and leaves the same rest.
    qsizetype offset = 0;
    QCOMPARE(toolkit.FindSection(text, offset, start, end), expected);
    QCOMPARE(text.mid(offset), rest);
}

void tst_marker_toolkit::findSectionWalksRows()
{
    const clsConnect toolkit{clsPreference()};
    QString text = QStringLiteral("aXbYc");
    QCOMPARE(toolkit.FindSection(text, QStringLiteral("X"), QStringLiteral("Y")), QStringLiteral("Xb"));
    QCOMPARE(text, QStringLiteral("c"));
    QCOMPARE(toolkit.FindSection(text, QStringLiteral("X"), QStringLiteral("Y")), QString());
    QCOMPARE(text, QStringLiteral("c"));

    QString rows = QStringLiteral("<tr>1</tr><TR>2</TR><tr>3</tr>tail");
    QStringList found;
    for (;;) {
        const QString row = toolkit.FindSection(rows, QStringLiteral("<tr>"), QStringLiteral("</tr>"));
        if (row.isEmpty())
            break;
        found << row;
    }
    QCOMPARE(found, (QStringList{"<tr>1", "<TR>2", "<tr>3"}));
    QCOMPARE(rows, QStringLiteral("tail"));
}

void tst_marker_toolkit::findSectionCursorOverLongPage()
{
    QString page;
    for (int i = 0; i < 500; ++i)
        page += QStringLiteral("<tr><td>kw%1</td><td>0.%2</td></tr>\n").arg(i).arg(i % 90 + 10);
    const clsConnect toolkit{clsPreference()};
    qsizetype offset = 0;
    int rows = 0;
    QString last;
    for (QString row;
         !(row = toolkit.FindSection(page, offset, QStringLiteral("<tr>"), QStringLiteral("</tr>"))).isEmpty();) {
        ++rows;
        last = toolkit.GetRankingElement(row, QStringLiteral("<td>"), QStringLiteral("</td>"));
    }
    QCOMPARE(rows, 500);
    QCOMPARE(last, QStringLiteral("kw499"));
}

void tst_marker_toolkit::getRankingElement_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::addRow("bold title") << "x<b>  The Title  </b>y"
                                << "<b>"
                                << "</b>"
                                << "The Title";
    QTest::addRow("capital markers") << "x<b>t</b>"
                                     << "<B>"
                                     << "</B>"
                                     << "t";
    QTest::addRow("start missing") << "abc"
                                   << "<b>"
                                   << "</b>"
                                   << "";
    QTest::addRow("end missing") << "<b>abc"
                                 << "<b>"
                                 << "</b>"
                                 << "";
    QTest::addRow("end after start only") << "</b><b>x</b>"
                                          << "<b>"
                                          << "</b>"
                                          << "x";
    QTest::addRow("tab stays") << "<b>\tx </b>"
                               << "<b>"
                               << "</b>"
                               << "\tx";
    QTest::addRow("empty end marker") << "<b>x"
                                      << "<b>"
                                      << ""
                                      << "";
    // clang-format on
}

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
    const QString base = QStringLiteral("http://host/a/b/page.asp?x=1");
    QTest::addRow("root-relative") << "/c.asp" << base << "http://host/c.asp";
    QTest::addRow("relative") << "c.asp" << base << "http://host/a/b/c.asp";
    QTest::addRow("absolute capitals") << "HTTP://other/x" << base << "http://other/x";
    QTest::addRow("absolute https") << "https://other/x" << base << "https://other/x";
    QTest::addRow("base without scheme") << "/c.asp"
                                         << "host/a/p.asp"
                                         << "https://host/c.asp";
    QTest::addRow("base https") << "c.asp?y=2"
                                << "https://h.x/dir/"
                                << "https://h.x/dir/c.asp?y=2";
    // As a browser resolves links against the page's own address.
    QTest::addRow("dots resolved") << "../c.asp" << base << "http://host/a/c.asp";
    QTest::addRow("query only") << "?start=4&num=4" << base << "http://host/a/b/page.asp?start=4&num=4";
    QTest::addRow("last segment without a dot is a page") << "page2"
                                                          << "http://host/acct/listing"
                                                          << "http://host/acct/page2";
    QTest::addRow("up from a page without a dot") << "../bids"
                                                  << "http://host/acct/list/page"
                                                  << "http://host/acct/bids";
    QTest::addRow("scheme-relative") << "//other:81/path?q=1" << base << "http://other:81/path?q=1";
    QTest::addRow("relative beginning with http") << "httpdocs/x.asp" << base << "http://host/a/b/httpdocs/x.asp";
    QTest::addRow("blanks and line breaks") << " pa\r\nge2.asp\t" << base << "http://host/a/b/page2.asp";
    QTest::addRow("backslashes") << "\\c\\d.asp?x=\\" << base << "http://host/c/d.asp?x=%5C";
    QTest::addRow("empty link") << "" << base << "";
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
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("logged");
    QTest::addRow("quoted") << R"(<a href="a.asp?x=1" class=y>)"
                            << "a.asp?x=1" << false;
    QTest::addRow("unquoted") << "<a HREF= b.asp class=y>"
                              << "b.asp" << false;
    QTest::addRow("unquoted last") << "<a href=c.asp>"
                                   << "c.asp" << false;
    QTest::addRow("quote unclosed: the tag never ends") << "<a href=\"d.asp>x"
                                                        << "" << true;
    QTest::addRow("none") << "<a name=x>"
                          << "" << false;
    QTest::addRow("no end at all") << "<a href=e.asp"
                                   << "" << true;
    QTest::addRow("entities decoded, blanks around") << "<a href=\" /b?x=1&amp;y=2\r\n\">"
                                                     << "/b?x=1&y=2" << false;
    QTest::addRow("single quotes") << "<a href='/c d'>"
                                   << "/c d" << false;
    QTest::addRow("a handler and a data attribute naming others first")
        << "<a onclick=\"this.href='/x'\" data-href=\"/y\" title=\"a>b\" href=\"/z\">"
        << "/z" << false;
    QTest::addRow("href= in text before the tag") << "see href=/x: <a href=/z>"
                                                  << "/z" << false;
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
    QCOMPARE(m_env->errorLog().contains(QStringLiteral("clsConnect_FindhrefURL error:  ")), logged);
}

void tst_marker_toolkit::getNextUrl_data()
{
    // clang-format off
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    QTest::addRow("last link before marker")
        << R"(<a href="p1.asp">1</a> <a href="list.asp?page=2&amp;sort=a" class="nav">Next</a>)"
        << "list.asp?page=2&sort=a";
    QTest::addRow("no marker") << R"(<a href="p1.asp">1</a>)"
                               << "";
    QTest::addRow("no link before marker") << "Next <a href=\"x\">"
                                           << "";
    QTest::addRow("unquoted") << "<a href=next.asp>Next</a>"
                              << "next.asp";
    QTest::addRow("port 80 removed") << R"(<a href="http://h.x:80/n.asp">Next)"
                                     << "http://h.x/n.asp";
    QTest::addRow("port 80 at end removed") << R"(<a href="http://h.x:80">Next)"
                                            << "http://h.x";
    QTest::addRow("port 80 before query") << R"(<a href="http://h.x:80?p=2">Next)"
                                          << "http://h.x?p=2";
    QTest::addRow("port 8080 kept") << R"(<a href="http://h.x:8080/n.asp">Next)"
                                    << "http://h.x:8080/n.asp";
    QTest::addRow("port 8081 kept") << R"(<a href="http://h.x:8081/n.asp">Next)"
                                    << "http://h.x:8081/n.asp";
    QTest::addRow("control characters removed") << "<a href=\"n\t.a\bsp\r\n\">Next"
                                                << "n.asp";
    QTest::addRow("port 80 with a control character after it") << "<a href=\"http://h.x:80\t/n.asp\">Next"
                                                              << "http://h.x/n.asp";
    QTest::addRow("port 80 twice") << R"(<a href="http://h.x:80:80/n.asp">Next)"
                                   << "http://h.x/n.asp";
    QTest::addRow("marker case ignored") << R"(<a href="n.asp">NEXT)"
                                         << "n.asp";
    // clang-format on
}

void tst_marker_toolkit::getNextUrl()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    const clsConnect toolkit{clsPreference()};
    QCOMPARE(toolkit.getNextURL(page, QStringLiteral(">Next")), expected);
}

QTEST_GUILESS_MAIN(tst_marker_toolkit)
#include "tst_marker_toolkit.moc"
