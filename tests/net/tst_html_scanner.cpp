// What a page holds that no browser shows, blanked before the connectors search it: comments and
// the contents of scripts, styles, templates and noscripts, with every position kept.
#include "net/HtmlScanner.h"

#include <QTest>

class tst_html_scanner : public QObject
{
    Q_OBJECT
private slots:
    void blankHidden_data();
    void blankHidden();
};

void tst_html_scanner::blankHidden_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("kept");   // the engine's comment markers
    QTest::addColumn<QStringList>("hidden"); // the parts that become blanks, in page order
    QTest::addColumn<bool>("whole");

    const QStringList none;
    QTest::addRow("a commented-out row") << "<tr>a</tr><!-- <tr><td>old</td></tr> --><tr>b</tr>" << none
                                         << QStringList{"<!-- <tr><td>old</td></tr> -->"} << true;
    QTest::addRow("a script") << R"(a<script>document.write('<a href="/n">Next</a>')</script>b)" << none
                              << QStringList{R"(document.write('<a href="/n">Next</a>'))"} << true;
    QTest::addRow("upper-case style and script") << "<STYLE>td > b {}</STYLE><SCRIPT type=x>if (a<b) c()</Script >d"
                                                 << none << QStringList{"td > b {}", "if (a<b) c()"} << true;
    QTest::addRow("a script's comment holding a script")
        << "<script><!-- document.write('<script>x</script>') --></script>after" << none
        << QStringList{"<!-- document.write('<script>x</script>') -->"} << true;
    QTest::addRow("a script ended inside its comment")
        << "<script><!-- a </script>b" << none << QStringList{"<!-- a "} << true;
    QTest::addRow("an end tag that only begins like the script's")
        << "<script>a</scriptx>b</script>c" << none << QStringList{"a</scriptx>b"} << true;
    QTest::addRow("short and odd comments") << "<!-->a<!--->b<!-- c --!>d<!---->e" << none
                                            << QStringList{"<!-->", "<!--->", "<!-- c --!>", "<!---->"} << true;
    QTest::addRow("what HTML reads as comments") << "<?xml version='1.0'?>a<!x>b</ c>d</>e" << none
                                                 << QStringList{"<?xml version='1.0'?>", "<!x>", "</ c>"} << true;
    QTest::addRow("a doctype and an empty end tag stay") << "<!DOCTYPE html>a</>b" << none << none << true;
    QTest::addRow("title and textarea texts stay")
        << "<title><!-- x --></title><textarea><script>y</script></textarea>" << none << none << true;
    QTest::addRow("a comment inside a value is none") << R"(<a title="<!--">x</a>--></a>)" << none << none << true;
    QTest::addRow("a comment the engine names stays")
        << "</tr><!--/kwrow--><!-- old --><!-- PAID listings -->"
        << QStringList{"<!--/kwrow-->", "<!-- paid listings -->"} << QStringList{"<!-- old -->"} << true;
    QTest::addRow("a comment left open") << "a<!-- b<tr>" << none << QStringList{"<!-- b<tr>"} << false;
    QTest::addRow("a script left open") << "<script>a<tr>" << none << QStringList{"a<tr>"} << false;
    QTest::addRow("a quote left open") << R"(<input value="a>b<tr>)" << none << none << false;
    QTest::addRow("a template's rows") << "<table><template><tr><td>x</td></tr></template><tr>" << none
                                       << QStringList{"<tr><td>x</td></tr>"} << true;
    QTest::addRow("nested templates, a template end in a comment and a script")
        << R"(a<TEMPLATE>b<template>c</template>d<!-- </template> --><script>"</template>"</script>e</template >f)"
        << none << QStringList{R"(b<template>c</template>d<!-- </template> --><script>"</template>"</script>e)"}
        << true;
    QTest::addRow("an empty template") << "<template></template>x</template>y" << none << none << true;
    QTest::addRow("a noscript's rows") << "<tr><td>b</td></tr><noscript><tr><td>a</td></tr></noscript><tr>" << none
                                       << QStringList{"<tr><td>a</td></tr>"} << true;
    QTest::addRow("an upper-case noscript, its end with a blank")
        << "<NOSCRIPT><a href=/n>Next</a></NoScript >b" << none << QStringList{"<a href=/n>Next</a>"} << true;
    QTest::addRow("a noscript ends at its first end tag, in a comment too")
        << "<noscript><!-- </noscript> --></noscript>" << none << QStringList{"<!-- "} << true;
    QTest::addRow("a noscript left open") << "a<noscript><tr>" << none << QStringList{"<tr>"} << false;
    QTest::addRow("a template left open") << "a<template><tr>" << none << QStringList{"<tr>"} << false;
}

void tst_html_scanner::blankHidden()
{
    QFETCH(QString, page);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, hidden);
    QFETCH(bool, whole);

    QString expected = page;
    qsizetype from = 0;
    for (const QString &part : hidden) {
        const qsizetype at = expected.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part));
        expected.replace(at, part.size(), QString(part.size(), QLatin1Char(' ')));
        from = at + part.size();
    }
    bool read = !whole;
    QCOMPARE(htmlscan::blankHidden(page, kept, &read), expected);
    QCOMPARE(read, whole);
}

QTEST_GUILESS_MAIN(tst_html_scanner)
#include "tst_html_scanner.moc"
