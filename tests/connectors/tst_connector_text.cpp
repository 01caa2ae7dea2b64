// The text tools the connectors share: a page's text as a browser shows it, its links, and the
// bid input of a keyword row's bid cell.
#include "TestEnvironment.h"
#include "connectors/FormInputs.h"
#include "connectors/PageText.h"
#include "data/clsPreference.h"
#include "net/clsConnect.h"

#include <QTest>

#include <memory>

// init and cleanup give each test, and each of its data rows, a fresh TestEnvironment.
class tst_connector_text : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void visibleText_data();
    void visibleText();
    void links_data();
    void links();
    void bidCell_data();
    void bidCell();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_connector_text::visibleText_data()
{
    // Tags are dropped, entities are decoded once, and runs of blanks, line breaks and
    // non-breaking spaces collapse to one blank, with none left at either end. Comments, script
    // and style bodies show nothing, while title and textarea contents are kept as text.
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");
    QTest::addRow("plain") << "Page 1 of 3"
                           << "Page 1 of 3";
    QTest::addRow("line break after the tag") << "<p>\r\nPage 1 of 3</p>"
                                              << "Page 1 of 3";
    QTest::addRow("non-breaking spaces") << "Page&nbsp;1&nbsp;of&nbsp;3"
                                         << "Page 1 of 3";
    QTest::addRow("runs of blanks") << "Page  1 \t of\r\n\r\n 3"
                                    << "Page 1 of 3";
    QTest::addRow("inline tags") << "<b>Page</b> <font size=2>1</font> of <B>3</B>"
                                 << "Page 1 of 3";
    QTest::addRow("ampersand") << "<td>b&amp;b 2</td>"
                               << "b&b 2";
    QTest::addRow("quotes and signs") << "&quot;x&quot; &lt;b&gt; &#39;y&#x27; &pound;5 &euro;"
                                      << "\"x\" <b> 'y' \u00a35 \u20ac";
    // Decoding happens once, after tags are found, so an escaped tag stays literal text.
    QTest::addRow("a decoded tag stays text") << "&lt;td&gt;a&lt;/td&gt;"
                                              << "<td>a</td>";
    // A name that is not an entity stays as written, and "&amp" without its semicolon is still
    // decoded at the end of the text.
    QTest::addRow("ampersands that start no entity, a legacy name at the end") << "fish & chips &unknown; &amp"
                                                                               << "fish & chips &unknown; &";
    QTest::addRow("only blanks") << " &nbsp; <br> "
                                 << "";
    QTest::addRow("a comment") << "<!-- <b>old</b> -->red shoes"
                               << "red shoes";
    QTest::addRow("> in a quoted value") << R"(<span title="a>b">red shoes</span>)"
                                         << "red shoes";
    QTest::addRow("a script's count line") << "<script>var s='Page 1 of 9';</script>Page 1 of 3"
                                           << "Page 1 of 3";
    QTest::addRow("an upper-case style") << "<STYLE>p > b { color: red }</STYLE>x"
                                         << "x";
    QTest::addRow("title and textarea texts are no tags")
        << "<title>a<b>c</title> <textarea>\r\n<input name=x> &amp;</textarea>"
        << "a<b>c <input name=x> &";
    QTest::addRow("a lone < is text") << "1 < 2"
                                      << "1 < 2";
    // An open tag whose quoted value never closes takes the rest of the markup with it.
    QTest::addRow("a tag left open shows nothing after it") << R"(a<span title="x>b)"
                                                            << "a";
    // A line break tag becomes a blank, so the two letters stay apart.
    QTest::addRow("a self-closed line break") << "a<br/>b"
                                              << "a b";
}

void tst_connector_text::visibleText()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);
    QCOMPARE(connectortext::visibleText(markup), shown);
}

void tst_connector_text::links_data()
{
    QTest::addColumn<QString>("markup");
    // Each found link is its visible text, built by the same rules as visibleText, and its address
    // with entities decoded. Only tags named exactly "a" count, and those inside comments or
    // scripts are skipped.
    QTest::addColumn<QStringList>("found"); // "text|address", "text|-" for a link without an address
    QTest::addRow("plain") << R"(<a href="/p?a=1&amp;b=2">Next</a>)" << QStringList{"Next|/p?a=1&b=2"};
    QTest::addRow("text after a line break") << "<a href='/n'>\r\nNext</a>" << QStringList{"Next|/n"};
    QTest::addRow("text in inline tags") << "<A HREF=/n><b>&nbsp;3&nbsp;</b></A>" << QStringList{"3|/n"};
    QTest::addRow("blanks around =") << "<a class=x href = \"/n\" >Next &gt;</a>" << QStringList{"Next >|/n"};
    QTest::addRow("no address") << "<a name=top>Next</a>" << QStringList{"Next|-"};
    QTest::addRow("other tags starting with a")
        << "<abbr>x</abbr><area href=/a><a href=/b>b</a>" << QStringList{"b|/b"};
    QTest::addRow("a disabled next is no link")
        << "<a href=/p>Previous</a> <span>Next</span>" << QStringList{"Previous|/p"};
    QTest::addRow("> in a title before the address")
        << R"(<a title="next page >" href="/n?s=4">Next</a>)" << QStringList{"Next|/n?s=4"};
    QTest::addRow("> in a handler after the address")
        << R"(<a href='/n' onmouseover="return x>0">Next</a>)" << QStringList{"Next|/n"};
    QTest::addRow("a commented-out link")
        << R"(<!-- <a href="/old">Next</a> --><a href="/n">Next</a>)" << QStringList{"Next|/n"};
    QTest::addRow("a script's link") << R"(<script>document.write('<a href="/s">Next</a>')</script><a href=/n>Next</a>)"
                                     << QStringList{"Next|/n"};
    // An anchor left unclosed ends where the next anchor opens.
    QTest::addRow("a link ends where the next begins")
        << "<a href=/1>one<a href=/2>two</a>" << QStringList{"one|/1", "two|/2"};
    // With no later anchor, an open link takes all the text to the end.
    QTest::addRow("a link left open runs to the end") << "<a href=/1>one <b>two</b>" << QStringList{"one two|/1"};
}

void tst_connector_text::links()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, found);
    QStringList actual;
    for (const connectortext::Link &link : connectortext::links(markup))
        actual.append(link.text + QLatin1Char('|') + (link.hasAddress ? link.address : QStringLiteral("-")));
    QCOMPARE(actual, found);
}

void tst_connector_text::bidCell_data()
{
    // The bid is the first input a browser shows as an edit box. All other inputs are kept in
    // "others" in page order. "=" stands for an empty name and value when no edit box is found.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("bid"); // "name=value"
    QTest::addColumn<QStringList>("others");
    QTest::addRow("text input then hidden")
        << R"($<input type="text" name="bid_1" value="0.11"><input type="hidden" name="old_1" value="0.11">)" << true
        << "bid_1=0.11" << QStringList{"old_1=0.11"};
    QTest::addRow("hidden input first")
        << R"(<input type="hidden" name="old_x" value="0.01"><input type="text" name="bid_1" value="0.11">)" << true
        << "bid_1=0.11" << QStringList{"old_x=0.01"};
    QTest::addRow("upper-case type") << R"(<INPUT TYPE=HIDDEN NAME=a VALUE=1><INPUT NAME=b VALUE=2 TYPE=Text>)" << true
                                     << "b=2" << QStringList{"a=1"};
    QTest::addRow("no type is a text box")
        << R"(<input name="bid_1" value="0.11">)" << true << "bid_1=0.11" << QStringList{};
    QTest::addRow("no text input") << R"(<input type="hidden" name="t" value="1">&nbsp;)" << false << "="
                                   << QStringList{"t=1"};
    QTest::addRow("no input") << "&nbsp;" << false << "=" << QStringList{};
    QTest::addRow("> in a handler before the name")
        << R"x($<input onkeyup="if(this.value>100)alert('high')" type="text" name="bid_7000" value="0.11">)x"
           R"(<input type="hidden" onchange="x>1" name="old_7000" value="0.11">)"
        << true << "bid_7000=0.11" << QStringList{"old_7000=0.11"};
    // What a browser shows as an edit box: no type, "text", "number", or a type HTML does not know.
    QTest::addRow("number input") << R"(<input type="hidden" name="old_1" value="0.11"><input type="number" )"
                                     R"(name="bid_1" value="0.11" step="0.01">)"
                                  << true << "bid_1=0.11" << QStringList{"old_1=0.11"};
    QTest::addRow("NUMBER in upper case")
        << R"(<INPUT TYPE=NUMBER NAME=bid_1 VALUE=0.11>)" << true << "bid_1=0.11" << QStringList{};
    QTest::addRow("a type HTML does not know")
        << R"(<input type="hidden" name="a" value="1"><input type="money" name="bid_1" value="0.11">)" << true
        << "bid_1=0.11" << QStringList{"a=1"};
    // A trailing blank makes "hidden " a type HTML does not know, so this input is treated as an
    // edit box.
    QTest::addRow("a type with a blank is none HTML knows")
        << R"(<input type="hidden " name="bid_1" value="0.11">)" << true << "bid_1=0.11" << QStringList{};
    QTest::addRow("an empty type") << R"(<input type="" name="bid_1" value="0.11">)" << true << "bid_1=0.11"
                                   << QStringList{};
    // The character reference in the type is decoded before the check, so this input counts as
    // hidden and no bid is found.
    QTest::addRow("a type given by a reference")
        << R"(<input type="hidd&#101;n" name="t" value="1">)" << false << "=" << QStringList{"t=1"};
    // Checkboxes, passwords and submits are not bid boxes, but they are still listed among the
    // other inputs.
    QTest::addRow("checkbox, password and submit are no bid boxes")
        << R"(<input type="checkbox" name="c" value="1"><input type="password" name="p" value="2">)"
           R"(<input type="submit" name="s" value="3"><input type="text" name="bid_1" value="0.11">)"
        << true << "bid_1=0.11" << QStringList{"c=1", "p=2", "s=3"};
    QTest::addRow("> in a title after the name")
        << R"(<input type="hidden" name="old_1" value="0.11" title="a > b"><input name="bid_1" value="0.11" title='more > less'>)"
        << true << "bid_1=0.11" << QStringList{"old_1=0.11"};
}

void tst_connector_text::bidCell()
{
    QFETCH(QString, cell);
    QFETCH(bool, found);
    QFETCH(QString, bid);
    QFETCH(QStringList, others);
    // The toolkit, built from default preferences, is given the markers readBidCell uses to find
    // input tags and their names and values.
    clsConnect toolkit{clsPreference()};
    toolkit.setFieldStart(QStringLiteral("<input"));
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(QStringLiteral("name="));
    toolkit.setValueStart(QStringLiteral("value="));
    // PageCut::of wraps the whole cell as the range to scan.
    const connectortext::BidCell read = connectortext::readBidCell(toolkit, htmlscan::PageCut::of(cell));
    QCOMPARE(read.found, found);
    QCOMPARE(read.bidName + QLatin1Char('=') + read.bidValue, bid);
    QStringList actual;
    for (const auto &other : read.others)
        actual.append(other.first + QLatin1Char('=') + other.second);
    QCOMPARE(actual, others);
}

QTEST_GUILESS_MAIN(tst_connector_text)
#include "tst_connector_text.moc"
