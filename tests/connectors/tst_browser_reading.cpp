// What the connectors read from a page (inputs, links, visible text) is what a browser reads from
// it: a real HTML5 parser (gumbo) is the reference, on the page as served.
#include "BrowserReading.h"
#include "FakeAdvertiserSite.h"
#include "FakeFindWhat.h"
#include "TestEnvironment.h"
#include "net/pagereading/PageReading.h"

#include <QTest>

#include <memory>

using browserreading::Reading;

// Each data row supplies a page and whether the reference is expected to set parts of it aside.
// The test slot compares the reference parser's reading with the program's reading of the same
// page.
class tst_browser_reading : public QObject
{
    Q_OBJECT
private slots:
    // Each row gets a fresh TestEnvironment, which cleanup destroys so that no state carries over
    // to the next row.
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
    // True when browserreading::compare must set aside at least one part of the page it cannot
    // compare as a flat reading.
    QTest::addColumn<bool>("partSetAside");

    // A ">" inside a quoted attribute value, whether in an event handler or a title, must not end
    // the tag.
    QTest::addRow("a bid input whose handler holds >")
        << R"x(<tr class="kw"><td>red shoes</td><td>$<input onkeyup="if(this.value>100)alert('high')" type="text" )x"
           R"x(name="bid_7000" value="0.11"><input type="hidden" name="old_7000" value="0.11" title="more > less">)x"
           R"x(</td></tr>)x"
        << false;
    // "&amp;" in the href must be decoded to "&", as a browser does.
    QTest::addRow("a next link whose title holds >")
        << R"(<p class="pages"><a href="/bids.cgi?start=0&amp;num=4">Previous</a> )"
           R"(<a title="next page >" href="/bids.cgi?start=8&amp;num=4">Next</a></p>)"
        << false;
    // Comments, title attributes and script text must not count as visible text: only "Page 1 of
    // 3" shows.
    QTest::addRow("comments, titles and scripts in texts")
        << R"(<td><!-- <b>old</b> -->red shoes</td><td><span title="a>b">red shoes</span></td>)"
           "<div><script>var s='Page 1 of 9';</script>Page 1 of 3</div>"
        << false;
    // Script and style contents are raw text. "</scriptx>" does not end a script, while end tags
    // match in any case and may carry blanks before ">".
    QTest::addRow("scripts and styles") << R"(<SCRIPT>document.write('<a href="/s">Next</a><input name=s>');</SCRIPT>)"
                                           "<script><!-- document.write('<script>x</script><tr>') --></script>"
                                           "<script>a</scriptx>b</Script ><STYLE>p > b { }</STYLE>c"
                                           "<style>/* <input name=t> */</style ><p>d"
                                        << false;
    // Covers comments that close at once ("<!-->" and "<!--->"), "--!>" as a closer, processing
    // instructions and "<!x>" read as bogus comments, "</>" dropped, and a comment left open
    // swallowing the rest of the page.
    QTest::addRow("comments of every spelling")
        << "a<!-- <input name=c> -->b<!-->c<!--->d<!-- x --!>e<!---->f<!-- <!-- -->g"
           "<?xml version='1.0'?>h<!x>i</ j>k</>l<!DOCTYPE html>m<!-- left open <a href=x>n"
        << false;
    // Title and textarea text decodes entities but not tags. xmp is raw text. A browser drops the
    // first line break right after <textarea> and <pre>.
    QTest::addRow("title, textarea and raw text")
        << "<title>Page 1 of 3 <b></title><textarea name=t>\r\n<input name=x> &amp; </textarea>"
           "<xmp><a href=y>z</a></xmp><pre>\nq</pre>"
        << false;
    // Attributes with no blank between them, "/" used as a separator, a name beginning with "=",
    // and a bare attribute with no value. When a name repeats, the browser keeps the first value.
    QTest::addRow("attributes spelled every way")
        << R"(<input name = "a" TYPE='text'value=v/><input =x name=b value='c"d'>)"
           "<INPUT\tNAME=c\r\nVALUE=\"e&amp;f\" type=hidden><input name=d value=g/h><input name=e value>"
           "<input name=f name=g value=1 value=2><input/name=h/value=i>"
        << false;
    // A new <a> closes an open one, an anchor with only a name is no link, and a link left open
    // runs to the end of the page.
    QTest::addRow("links of every spelling")
        << "<a href=/1>one<a href='/2'>two</a> <a name=top>three</a><A HREF=/4><b>four</b><br>4</A>"
           "<abbr>x</abbr><a href=/5 title='a>b'>five"
        << false;
    // A "<" that does not start a tag name stays as text, and "</ a>" becomes a bogus comment.
    QTest::addRow("a lone < and >") << "1 < 2 > 0 <3 <= x <b>b</b> </ a> <a href=x>y</a>" << false;
    // The unclosed quote makes the rest of the tag, up to the next double quote, part of the
    // value.
    QTest::addRow("a quote left open to the end") << R"(<p>a<input name="x value=1><p>b</p><a href=c>d</a>)" << false;

    // The simulated FindWhat pages in every spelling at once.
    fakesite::Spelling all;
    // Turns on every spelling variant at once, so one page exercises them all together.
    all.lineBreaks = all.nbsp = all.inlineTags = all.upperCase = all.attributeQuotes = true;
    all.disabledNext = all.summaryRow = all.hiddenInputFirst = true;
    all.quotedGtInInputs = all.quotedGtInLinks = all.hiddenCellText = all.commentedOut = all.scripts = true;
    all.nulInCells = all.templates = all.scriptedAddresses = all.otherSelectedAttributes = true;
    fakefindwhat::Site site{QStringLiteral("11"), QStringLiteral("www.flights.example"), {}, true};
    // Five keywords whose text holds "&", double quotes and "é", which need escaping in markup.
    // Their bids run from 0.11 to 0.15.
    for (int i = 1; i <= 5; ++i)
        site.keywords.append({QStringLiteral("b&b \"%1\" caf\u00e9").arg(i),
                              QStringLiteral("0.%1").arg(10 + i),
                              QString::number(i),
                              {QStringLiteral("0.90"), QStringLiteral("0.75")},
                              QString::number(1000 + i)});
    QTest::addRow("a FindWhat keyword page")
        << QString::fromUtf8(
               fakesite::respell(fakefindwhat::keywordPage(site, 2, 2, QStringLiteral("t"), true, all), all, false))
        << false;
    QTest::addRow("the FindWhat Account Manager")
        << QString::fromUtf8(fakesite::respell(fakefindwhat::accountManagerPage({site}, 1, 2, 3, all), all)) << false;
    // The same pages in the spellings a browser reads alike that a marker compared as text would miss.
    using Attributes = fakesite::Spelling::TagAttributes;
    // Three attribute styles times two end-tag styles give six spellings, each adding a keyword
    // page row and an Account Manager row.
    for (const Attributes how : {Attributes::AfterLineBreak, Attributes::Unquoted, Attributes::SingleQuoted}) {
        for (const bool omitted : {false, true}) {
            fakesite::Spelling markup;
            markup.tagAttributes = how;
            markup.omittedEnds = omitted;
            // Blanks inside end tags are used only when end tags are written, since omitted ones
            // have nowhere to put them.
            markup.blanksInEndTags = !omitted;
            markup.upperCaseEveryTag = markup.numberBidInputs = markup.noscriptCopies = true;
            const QByteArray kind = how == Attributes::AfterLineBreak ? "after line breaks"
                                    : how == Attributes::Unquoted     ? "unquoted"
                                                                      : "in single quotes";
            const QByteArray ends = omitted ? "omitted" : "with blanks";
            QTest::addRow("a FindWhat keyword page, attributes %s, end tags %s", kind.constData(), ends.constData())
                << QString::fromUtf8(fakesite::respell(
                       fakefindwhat::keywordPage(site, 2, 2, QStringLiteral("t"), true, markup), markup, false))
                << false;
            QTest::addRow("the FindWhat Account Manager, attributes %s, end tags %s", kind.constData(),
                          ends.constData())
                << QString::fromUtf8(
                       fakesite::respell(fakefindwhat::accountManagerPage({site}, 1, 2, 3, markup), markup))
                << false;
        }
    }

    // The listing's rows spelled as a browser reads them alike: class tokens, a <th> keyword cell, a
    // table in a keyword cell, two options marked selected, a row without its end mark.
    fakesite::Spelling rows;
    rows.rowClass = fakesite::RowClass::Striped;
    // Striped row classes, a <th> keyword cell, a nested table, repeated "selected" marks and a
    // missing row end all read the same to a browser.
    rows.keywordCellAsTh = rows.nestedTableInKeywordCell = rows.repeatedSelected = rows.rowEndMarkMissing = true;
    QTest::addRow("a FindWhat keyword page, its rows spelled otherwise")
        << QString::fromUtf8(
               fakesite::respell(fakefindwhat::keywordPage(site, 3, 1, QStringLiteral("t"), true, rows), rows, false))
        << false;

    // What a browser drops or hides: a NUL in text (and as U+FFFD in values and raw text), and the
    // contents of templates, which hold rows, links and inputs a browser neither shows nor submits.
    const QString nul(QChar(0));
    // NUL characters are placed in cell text, an attribute name, a value, textarea and xmp text,
    // an href, and the middle of an entity.
    QTest::addRow("NUL characters") << "<tr><td>red shoes" + nul + "</td><td>0.1" + nul + "1</td></tr><input name=a" +
                                           nul + "b value=\"c" + nul + "d\"><textarea>e" + nul + "</textarea><xmp>f" +
                                           nul + "</xmp><a href=\"/x" + nul + "\">g" + nul + "</a>&am" + nul + "p;"
                                    << false;
    // Nested templates, and a "</template>" inside a comment or a script string, must not end the
    // template early. "<template/>" still opens a template.
    QTest::addRow("templates") << "<table><tr><td>a</td></tr><template><tr><td>b<input name=t value=1></td></tr>"
                                  "<template><a href=/n>Next</a></template><!-- </template> --><script>'</template>'"
                                  "</script>c</TEMPLATE><tr><td>d</td></tr></table><template/>e</template>f"
                               << false;
    // Each of these elements holds raw text, so the links and inputs inside them must not be read.
    QTest::addRow("raw text of iframe, noembed, noframes and plaintext")
        << "<iframe><a href=/i>i</a></iframe><noembed><input name=e></noembed ><NOFRAMES>&amp;</NOFRAMES>"
           "<plaintext><a href=/p>p</a></plaintext>"
        << false;
    // A browser with scripts on reads a noscript's contents as raw text and shows none of them.
    QTest::addRow("noscript contents hidden")
        << "<head><noscript><link rel=x></noscript></head><table><tr><td>a</td></tr><noscript><tr><td>a"
           "<input name=n value=1></td></tr></noscript></table><NOSCRIPT><a href=/s>s</a><!-- </noscript> -->"
           "<a href=/t>t</a><noscript></noframes><a href=/u>u</a></noscript>v"
           "<template><noscript></template><input name=h></noscript></template><input name=w>"
        << false;
    // The parts a flat reading is not meant to follow are set aside where they stand; the rest of the
    // page is compared.
    QTest::addRow("foreign content set aside")
        << "<a href=/1>one</a><svg><title><a href=/2>two</a></title></svg><input name=x value=&copy><p>three" << true;
    // The parser closes this link in another cell than the markup suggests, so compare must set
    // that part aside.
    QTest::addRow("a link a browser ends elsewhere")
        << "<table><tr><td><a href=/1>one</td><td>two</a></td></tr></table><a href=/3>three</a><input name=y>" << true;
    // Inside a select, a browser drops the <a> and <br> tags, so compare must set this part aside.
    QTest::addRow("tags dropped inside a select")
        << "<select><option><a href=/1>one</a><br>x</select><a href=/2>two</a>" << true;
}

void tst_browser_reading::readAsABrowserReads()
{
    QFETCH(QString, page);
    QFETCH(bool, partSetAside);
    // Runs the reference parser on the page. setAside lists the parts left out of the comparison,
    // and page is the text the program then reads.
    const browserreading::Comparison browser = browserreading::compare(page);
    // On a mismatch, the message lists what was set aside, so an unexpected or missing exclusion
    // can be seen.
    QVERIFY2(browser.setAside.isEmpty() != partSetAside, qPrintable(browser.setAside.join(QLatin1Char('\n'))));
    const Reading read = browserreading::programReading(browser.page);
    // On failure, the message shows both readings in full, so the differing input, link or text
    // can be found.
    QVERIFY2(browser.agrees(read), qPrintable(QStringLiteral("read:\n") + read.describe() +
                                              QStringLiteral("\nbrowser:\n") + browser.browser.describe()));
}

QTEST_GUILESS_MAIN(tst_browser_reading)
#include "tst_browser_reading.moc"
