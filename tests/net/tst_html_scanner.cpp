// What a page holds that no browser shows, as the page's reading keeps it: comments and the contents
// of scripts, styles, templates and noscripts, which no marker search enters and no shown markup holds;
// and whether the page can be read whole.
#include "net/pagereading/PageReading.h"

#include <QTest>

class tst_html_scanner : public QObject
{
    Q_OBJECT
private slots:
    void hiddenParts_data();
    void hiddenParts();
};

void tst_html_scanner::hiddenParts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("hidden"); // the parts no browser shows, in page order
    QTest::addColumn<bool>("whole");

    const QStringList none;
    QTest::addRow("a commented-out row") << "<tr>a</tr><!-- <tr><td>old</td></tr> --><tr>b</tr>"
                                         << QStringList{"<!-- <tr><td>old</td></tr> -->"} << true;
    QTest::addRow("a script") << R"(a<script>document.write('<a href="/n">Next</a>')</script>b)"
                              << QStringList{R"(document.write('<a href="/n">Next</a>'))"} << true;
    QTest::addRow("upper-case style and script") << "<STYLE>td > b {}</STYLE><SCRIPT type=x>if (a<b) c()</Script >d"
                                                 << QStringList{"td > b {}", "if (a<b) c()"} << true;
    QTest::addRow("a script's comment holding a script")
        << "<script><!-- document.write('<script>x</script>') --></script>after"
        << QStringList{"<!-- document.write('<script>x</script>') -->"} << true;
    QTest::addRow("a script ended inside its comment") << "<script><!-- a </script>b" << QStringList{"<!-- a "} << true;
    QTest::addRow("an end tag that only begins like the script's")
        << "<script>a</scriptx>b</script>c" << QStringList{"a</scriptx>b"} << true;
    QTest::addRow("short and odd comments")
        << "<!-->a<!--->b<!-- c --!>d<!---->e" << QStringList{"<!-->", "<!--->", "<!-- c --!>", "<!---->"} << true;
    QTest::addRow("what HTML reads as comments")
        << "<?xml version='1.0'?>a<!x>b</ c>d</>e" << QStringList{"<?xml version='1.0'?>", "<!x>", "</ c>"} << true;
    QTest::addRow("a doctype and an empty end tag stay") << "<!DOCTYPE html>a</>b" << none << true;
    QTest::addRow("title and textarea texts stay")
        << "<title><!-- x --></title><textarea><script>y</script></textarea>" << none << true;
    QTest::addRow("a comment inside a value is none") << R"(<a title="<!--">x</a>--></a>)" << none << true;
    // A marker the engine data file names as a comment is found where that comment begins; the
    // comment shows nothing all the same.
    QTest::addRow("a comment the engine names is hidden too")
        << "</tr><!--/kwrow--><!-- old -->" << QStringList{"<!--/kwrow-->", "<!-- old -->"} << true;
    QTest::addRow("a comment left open") << "a<!-- b<tr>" << QStringList{"<!-- b<tr>"} << false;
    QTest::addRow("a script left open") << "<script>a<tr>" << QStringList{"a<tr>"} << false;
    QTest::addRow("a quote left open") << R"(<input value="a>b<tr>)" << none << false;
    // A template's tags are hidden; the page is not whole, as the reading does not model them.
    QTest::addRow("a template's rows") << "<table><template><tr><td>x</td></tr></template><tr>"
                                       << QStringList{"<tr><td>x</td></tr>"} << false;
    QTest::addRow("nested templates, a template end in a comment and a script")
        << R"(a<TEMPLATE>b<template>c</template>d<!-- </template> --><script>"</template>"</script>e</template >f)"
        << QStringList{R"(b<template>c</template>d<!-- </template> --><script>"</template>"</script>e)"} << false;
    QTest::addRow("an empty template") << "<template></template>x</template>y" << none << true;
    QTest::addRow("a noscript's rows") << "<tr><td>b</td></tr><noscript><tr><td>a</td></tr></noscript><tr>"
                                       << QStringList{"<tr><td>a</td></tr>"} << true;
    QTest::addRow("an upper-case noscript, its end with a blank")
        << "<NOSCRIPT><a href=/n>Next</a></NoScript >b" << QStringList{"<a href=/n>Next</a>"} << true;
    QTest::addRow("a noscript ends at its first end tag, in a comment too")
        << "<noscript><!-- </noscript> --></noscript>" << QStringList{"<!-- "} << true;
    QTest::addRow("a noscript left open") << "a<noscript><tr>" << QStringList{"<tr>"} << false;
    QTest::addRow("a template left open") << "a<template><tr>" << QStringList{"<tr>"} << false;
}

void tst_html_scanner::hiddenParts()
{
    QFETCH(QString, page);
    QFETCH(QStringList, hidden);
    QFETCH(bool, whole);

    QString expected = page;
    qsizetype from = 0;
    for (const QString &part : hidden) {
        const qsizetype at = expected.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part));
        expected.remove(at, part.size());
        from = at;
    }
    const htmlscan::PageCut read = htmlscan::PageCut::of(page);
    QCOMPARE(read.shownMarkup(), expected);
    QCOMPARE(read.reading().whole(), whole);
}

QTEST_GUILESS_MAIN(tst_html_scanner)
#include "tst_html_scanner.moc"
