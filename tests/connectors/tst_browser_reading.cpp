// What the connectors read from a page (inputs, links, visible text) is what a browser reads from
// it: a real HTML5 parser (gumbo) is the reference, on the page as served and on the page with its
// comments, scripts and styles blanked as the connectors receive it.
#include "BrowserReading.h"
#include "FakeAdvertiserSite.h"
#include "FakeFindWhat.h"
#include "TestEnvironment.h"
#include "net/HtmlScanner.h"

#include <QTest>

#include <memory>

using browserreading::Reading;

class tst_browser_reading : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void readAsABrowserReads_data();
    void readAsABrowserReads();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_browser_reading::readAsABrowserReads_data()
{
    QTest::addColumn<QString>("page");

    QTest::addRow("a bid input whose handler holds >")
        << R"x(<tr class="kw"><td>red shoes</td><td>$<input onkeyup="if(this.value>100)alert('high')" type="text" )x"
           R"x(name="bid_7000" value="0.11"><input type="hidden" name="old_7000" value="0.11" title="more > less">)x"
           R"x(</td></tr>)x";
    QTest::addRow("a next link whose title holds >")
        << R"(<p class="pages"><a href="/bids.cgi?start=0&amp;num=4">Previous</a> )"
           R"(<a title="next page >" href="/bids.cgi?start=8&amp;num=4">Next</a></p>)";
    QTest::addRow("comments, titles and scripts in texts")
        << R"(<td><!-- <b>old</b> -->red shoes</td><td><span title="a>b">red shoes</span></td>)"
           "<div><script>var s='Page 1 of 9';</script>Page 1 of 3</div>";
    QTest::addRow("scripts and styles") << R"(<SCRIPT>document.write('<a href="/s">Next</a><input name=s>');</SCRIPT>)"
                                           "<script><!-- document.write('<script>x</script><tr>') --></script>"
                                           "<script>a</scriptx>b</Script ><STYLE>p > b { }</STYLE>c"
                                           "<style>/* <input name=t> */</style ><p>d";
    QTest::addRow("comments of every spelling")
        << "a<!-- <input name=c> -->b<!-->c<!--->d<!-- x --!>e<!---->f<!-- <!-- -->g"
           "<?xml version='1.0'?>h<!x>i</ j>k</>l<!DOCTYPE html>m<!-- left open <a href=x>n";
    QTest::addRow("title, textarea and raw text")
        << "<title>Page 1 of 3 <b></title><textarea name=t>\r\n<input name=x> &amp; </textarea>"
           "<xmp><a href=y>z</a></xmp><pre>\nq</pre>";
    QTest::addRow("attributes spelled every way")
        << R"(<input name = "a" TYPE='text'value=v/><input =x name=b value='c"d'>)"
           "<INPUT\tNAME=c\r\nVALUE=\"e&amp;f\" type=hidden><input name=d value=g/h><input name=e value>"
           "<input name=f name=g value=1 value=2><input/name=h/value=i>";
    QTest::addRow("links of every spelling")
        << "<a href=/1>one<a href='/2'>two</a> <a name=top>three</a><A HREF=/4><b>four</b><br>4</A>"
           "<abbr>x</abbr><a href=/5 title='a>b'>five";
    QTest::addRow("a lone < and >") << "1 < 2 > 0 <3 <= x <b>b</b> </ a> <a href=x>y</a>";
    QTest::addRow("a quote left open to the end") << R"(<p>a<input name="x value=1><p>b</p><a href=c>d</a>)";

    // The simulated FindWhat pages in every spelling at once.
    fakesite::Spelling all;
    all.lineBreaks = all.nbsp = all.inlineTags = all.upperCase = all.attributeQuotes = true;
    all.disabledNext = all.summaryRow = all.hiddenInputFirst = true;
    all.quotedGtInInputs = all.quotedGtInLinks = all.hiddenCellText = all.commentedOut = all.scripts = true;
    fakefindwhat::Site site{QStringLiteral("11"), QStringLiteral("www.flights.example"), {}, true};
    for (int i = 1; i <= 5; ++i)
        site.keywords.append({QStringLiteral("b&b \"%1\" caf\u00e9").arg(i),
                              QStringLiteral("0.%1").arg(10 + i),
                              QString::number(i),
                              {QStringLiteral("0.90"), QStringLiteral("0.75")},
                              QString::number(1000 + i)});
    QTest::addRow("a FindWhat keyword page") << QString::fromUtf8(
        fakesite::respell(fakefindwhat::keywordPage(site, 2, 2, QStringLiteral("t"), true, all), all, false));
    QTest::addRow("the FindWhat Account Manager")
        << QString::fromUtf8(fakesite::respell(fakefindwhat::accountManagerPage({site}, 1, 2, 3, all), all));
}

void tst_browser_reading::readAsABrowserReads()
{
    QFETCH(QString, page);
    QString unlike;
    const Reading browser = browserreading::gumboReading(page, &unlike);
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike));
    const Reading read = browserreading::programReading(page);
    QVERIFY2(read == browser, qPrintable(QStringLiteral("read:\n") + read.describe() + QStringLiteral("\nbrowser:\n") +
                                         browser.describe()));
    // The connectors search the page with what a browser never shows blanked.
    const Reading blanked = browserreading::programReading(htmlscan::blankHidden(page));
    const Reading browserOfBlanked = browserreading::gumboReading(page, nullptr, true);
    QVERIFY2(blanked == browserOfBlanked, qPrintable(QStringLiteral("read:\n") + blanked.describe() +
                                                     QStringLiteral("\nbrowser:\n") + browserOfBlanked.describe()));
}

QTEST_GUILESS_MAIN(tst_browser_reading)
#include "tst_browser_reading.moc"
