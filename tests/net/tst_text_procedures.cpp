/*
 * Data-driven Qt Test cases for the program's text procedures. For each check, QTest first runs
 * the `_data` slot, which declares typed columns and adds named rows. It then runs the matching
 * slot once per row, and that slot pulls each column with QFETCH and compares the procedure's
 * result to the expected string. The QFETCH names and types must match the addColumn calls
 * exactly. The expected strings are built from the shared CRLF constant and the everyByte helper.
 */
#include "net/FormEncoding.h"
#include "net/modBase64Encode.h"
#include "net/modDeclaration.h"
#include "net/pagereading/PageReading.h"

#include <QTest>

// HTML to plain text, fields, address folders, query and form encoding, Base64.
class tst_text_procedures : public QObject
{
    Q_OBJECT
private slots:
    void stripHtml_data();
    void stripHtml();
    void stripHtmlPastOldPositionLimit();
    void stripHtmlLeavesInputAlone();
    void hiddenContents_data();
    void hiddenContents();
    void parseString_data();
    void parseString();
    void getUrlFolder_data();
    void getUrlFolder();
    void urlEncode_data();
    void urlEncode();
    void base64_data();
    void base64();
    void base64MatchesReferenceForLongTexts();
    void formAndQueryEncoding_data();
    void formAndQueryEncoding();
    void formEncodingOfAPage_data();
    void formEncodingOfAPage();
};

// Breaks are expected as CR LF even where the input had a lone LF, so expected strings splice this
// in rather than writing "\n".
static const QString CRLF = QStringLiteral("\r\n");

// Every character code 1 to 255 but the ones that mean something to the procedure.
static QString everyByte()
{
    QString s;
    // Code 0 is left out and five codes are skipped, which leaves 250 characters that must come
    // through StripHTML byte for byte.
    for (int c = 1; c < 256; ++c) {
        if (c != '<' && c != '>' && c != '\r' && c != '\n' && c != ' ')
            s += QChar(c);
    }
    return s;
}

void tst_text_procedures::stripHtml_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // A rule, with or without attributes, is expected to become 50 hyphens on a line of their own,
    // between two CR LFs.
    const QString dashes(50, QLatin1Char('-'));
    // The rows show that a paragraph tag yields two CR LFs and a break yields one, so
    // "<P>one<BR>two" starts with a blank line.
    QTest::addRow("paragraph and break") << QStringLiteral("<P>one<BR>two") << CRLF + CRLF + "one" + CRLF + "two";
    QTest::addRow("rule") << QStringLiteral("a<HR>b") << "a" + CRLF + dashes + CRLF + "b";
    QTest::addRow("rule with attributes") << QStringLiteral("a<hr size=2>b") << "a" + CRLF + dashes + CRLF + "b";
    // With no closing '>' anywhere after it, only the '<' is dropped and the rest of the text is
    // kept.
    QTest::addRow("lone <") << QStringLiteral("a<b c") << QStringLiteral("ab c");
    // StripHTML leaves character references undecoded; decoding is checked separately through
    // ShownCharacters in hiddenContents.
    QTest::addRow("entities stay") << QStringLiteral("a&nbsp;b &amp; c") << QStringLiteral("a&nbsp;b &amp; c");
    QTest::addRow("lower-case tags") << QStringLiteral("x<br>y<p>z") << "x" + CRLF + "y" + CRLF + CRLF + "z";
    QTest::addRow("break with attributes") << QStringLiteral("x<br clear=all>y") << "x" + CRLF + "y";
    // The name "br/" matches no break, so this tag is dropped like any unknown tag and adds no
    // line break.
    QTest::addRow("self-closing name adds nothing") << QStringLiteral("x<br/>y") << QStringLiteral("xy");
    // Only "</h1>" contributes the pair of CR LFs here; "<h1>", "<H6>" and "</H6>" add nothing.
    QTest::addRow("heading ends") << QStringLiteral("<h1>T</h1>x<H6>u</H6>v") << "T" + CRLF + CRLF + "xuv";
    QTest::addRow("closing p adds nothing") << QStringLiteral("a</p>b") << QStringLiteral("ab");
    QTest::addRow("definition list") << QStringLiteral("a<dl>b") << "a" + CRLF + CRLF + "b";
    QTest::addRow("other tags vanish") << QStringLiteral("<td class=\"x\"><b>bold</b></td>") << QStringLiteral("bold");
    // Blanks before a line break stay and blanks after it are dropped: "a  \n  b" gives "a  ", CR
    // LF, "b".
    QTest::addRow("blanks after line breaks") << QStringLiteral("a  \n  b") << "a  " + CRLF + "b";
    // An input CR LF counts as one break, not two, and the blank that follows it is dropped.
    QTest::addRow("CR LF in text") << QStringLiteral("a\r\n b\r\nc") << "a" + CRLF + "b" + CRLF + "c";
    QTest::addRow("trailing blanks after a break") << QStringLiteral("a\nb   ") << "a" + CRLF + "b";
    QTest::addRow("trailing blanks without a break stay") << QStringLiteral(" a   ") << QStringLiteral(" a   ");
    QTest::addRow("leading blanks of first line stay") << QStringLiteral("  a\nb") << "  a" + CRLF + "b";
    QTest::addRow("tabs stay") << QStringLiteral("a\t\n\tb") << "a\t" + CRLF + "\tb";
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("every byte value in text") << everyByte() + QStringLiteral("<br>x") << everyByte() + CRLF + "x";
    // A tag or comment ends where a browser ends it.
    QTest::addRow("> in a quoted value") << QStringLiteral("<a href=\"/x\" title='a>b'>First</a>")
                                         << QStringLiteral("First");
    QTest::addRow("a comment holding a tag")
        << QStringLiteral("www.y<!-- <b>x</b> -->mine.example") << QStringLiteral("www.ymine.example");
    QTest::addRow("a text that begins inside a tag")
        << QStringLiteral("<\"http://x\" title=\"a>b\">www.x</a>") << QStringLiteral("www.x");
    // Unlike a real tag, "<!x" ends at the first '>' even inside quotes, so the text `c">d` after
    // that '>' survives.
    QTest::addRow("a bogus comment ends at its first >")
        << QStringLiteral("a<!x title=\"b>c\">d") << QStringLiteral("ac\">d");
    // An unterminated quote does not hide the rest of the text; the markup ends at the '>' inside
    // the quote.
    QTest::addRow("markup left open ends at the next >") << QStringLiteral("a<b title=\"x>y") << QStringLiteral("ay");
}

void tst_text_procedures::stripHtml()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(StripHTML(html), expected);
}

void tst_text_procedures::stripHtmlPastOldPositionLimit()
{
    // A 40,000-character text whose tags and line breaks all lie past character 32767.
    const QString head(33000, QLatin1Char('a'));
    // The tail is sized to bring the total to exactly 40,000: 33,000 plus 32 markup-and-text
    // characters leaves 6,968 'z's. The blanks after "<br>" and after the LF are expected to be
    // dropped.
    QString html = head + QStringLiteral("<b>bold</b><br>  next\n  line<hr>");
    const QString tail(40000 - html.size(), QLatin1Char('z'));
    html += tail;
    QCOMPARE(html.size(), 40000);
    const QString expected =
        head + "bold" + CRLF + "next" + CRLF + "line" + CRLF + QString(50, QLatin1Char('-')) + CRLF + tail;
    QCOMPARE(StripHTML(html), expected);
}

void tst_text_procedures::stripHtmlLeavesInputAlone()
{
    // The result is discarded; the check is only that the caller's string equals a copy taken
    // before the call.
    const QString html = QStringLiteral("<p>a</p>\n b");
    const QString copy = html;
    StripHTML(html);
    QCOMPARE(html, copy);
}

void tst_text_procedures::hiddenContents_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown"); // as a browser shows it
    QTest::addRow("a script inside a word")
        << QStringLiteral("www.own<script>document.write('x')</script>.example") << QStringLiteral("www.own.example");
    QTest::addRow("a script holding an end tag")
        << QStringLiteral("a<script>x='</b>'</script>b") << QStringLiteral("ab");
    QTest::addRow("a style sheet") << QStringLiteral("<style>.p{}</style>$0.52") << QStringLiteral("$0.52");
    QTest::addRow("a template") << QStringLiteral("a<template><b>x</b></template>b") << QStringLiteral("ab");
    QTest::addRow("a noscript") << QStringLiteral("a<noscript>x</noscript>b") << QStringLiteral("ab");
    QTest::addRow("a comment inside a word") << QStringLiteral("a<!-- <script>x</script> -->b") << QStringLiteral("ab");
    // A script with no end tag hides everything after it to the end of the text.
    QTest::addRow("a script left open") << QStringLiteral("a<script>b") << QStringLiteral("a");
    // Each reference is decoded once: "&amp;amp;" becomes "&amp;", not "&".
    QTest::addRow("references read once")
        << QStringLiteral("caf&#233; &amp;amp; &lt;b&gt;") << QStringLiteral("caf\u00e9 &amp; <b>");
    QTest::addRow("a NUL dropped") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("ab");
    // The NUL is removed, but the two halves are not rejoined into a reference, so the literal
    // "&amp;" is left as it is.
    QTest::addRow("a NUL parts a reference")
        << QStringLiteral("&am") + QChar(0) + QStringLiteral("p;") << QStringLiteral("&amp;");
}

void tst_text_procedures::hiddenContents()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    // The pipeline runs in this order: PageCut cuts the markup down to what is shown, StripHTML
    // removes tags, and ShownCharacters decodes references and drops NULs.
    QCOMPARE(ShownCharacters(StripHTML(htmlscan::PageCut::of(html).shownMarkup())), shown);
}

void tst_text_procedures::parseString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Fields are numbered from 1. The rows show that zero or a negative index gives the first
    // field, an index past the end gives an empty string, and adjacent delimiters make an empty
    // field.
    QTest::addRow("second field") << QStringLiteral("a b c") << QStringLiteral(" ") << 2 << QStringLiteral("b");
    QTest::addRow("third field") << QStringLiteral("a b c") << QStringLiteral(" ") << 3 << QStringLiteral("c");
    QTest::addRow("past the end") << QStringLiteral("a b c") << QStringLiteral(" ") << 4 << QString();
    QTest::addRow("first field") << QStringLiteral("a b c") << QStringLiteral(" ") << 1 << QStringLiteral("a");
    QTest::addRow("zero is first") << QStringLiteral("a b c") << QStringLiteral(" ") << 0 << QStringLiteral("a");
    QTest::addRow("negative is first") << QStringLiteral("a b") << QStringLiteral(" ") << -3 << QStringLiteral("a");
    QTest::addRow("no delimiter") << QStringLiteral("abc") << QStringLiteral(" ") << 1 << QStringLiteral("abc");
    QTest::addRow("empty fields") << QStringLiteral("a  c") << QStringLiteral(" ") << 2 << QString();
    QTest::addRow("letter delimiter without case")
        << QStringLiteral("1x2X3") << QStringLiteral("x") << 3 << QStringLiteral("3");
    // Only the first character of the delimiter splits the text, so with ",;" field 2 is "b;c",
    // not "b".
    QTest::addRow("first character of delimiter")
        << QStringLiteral("a,b;c") << QStringLiteral(",;") << 2 << QStringLiteral("b;c");
}

void tst_text_procedures::parseString()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(ParseString(text, delimiter, n), expected);
}

void tst_text_procedures::getUrlFolder_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // The rows show the scheme and any trailing slash removed, and the host always kept. A last
    // segment is dropped when it holds a '.' or is followed by a query; slashes after '?' do not
    // count.
    QTest::addRow("file with query") << QStringLiteral("http://h.x/a/b/p.html?q=1") << QStringLiteral("h.x/a/b");
    QTest::addRow("folder") << QStringLiteral("http://h.x/a/b") << QStringLiteral("h.x/a/b");
    QTest::addRow("folder with slash") << QStringLiteral("http://h.x/a/b/") << QStringLiteral("h.x/a/b");
    QTest::addRow("host only") << QStringLiteral("http://h.x") << QStringLiteral("h.x");
    QTest::addRow("host and slash") << QStringLiteral("https://h.x/") << QStringLiteral("h.x");
    QTest::addRow("host and query") << QStringLiteral("http://h.x?q=1") << QStringLiteral("h.x.");
    QTest::addRow("folder with query") << QStringLiteral("http://h.x/a/b?q=1") << QStringLiteral("h.x/a");
    QTest::addRow("file at root") << QStringLiteral("http://h.x/p.asp") << QStringLiteral("h.x");
    QTest::addRow("no scheme") << QStringLiteral("h.x/a/p.asp") << QStringLiteral("h.x/a");
    QTest::addRow("port") << QStringLiteral("http://h.x:8080/a/p.asp") << QStringLiteral("h.x:8080/a");
    QTest::addRow("slashes in query") << QStringLiteral("http://h.x/a/p.asp?r=/b/c") << QStringLiteral("h.x/a");
}

void tst_text_procedures::getUrlFolder()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(GetURLFolder(url), expected);
}

void tst_text_procedures::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Blanks become '+', and letters, digits and "-_.*@" are kept. Other ASCII punctuation becomes
    // '%' plus two upper-case hex digits, and characters above ASCII pass through unchanged.
    QTest::addRow("blank and ampersand") << QStringLiteral("a b&c") << QStringLiteral("a+b%26c");
    QTest::addRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
    QTest::addRow("at sign kept") << QStringLiteral("me@x.com") << QStringLiteral("me@x.com");
    QTest::addRow("kept characters") << QStringLiteral("aZ09-_.*@") << QStringLiteral("aZ09-_.*@");
    QTest::addRow("table") << QStringLiteral("~!#$%^&()+`={}|[]\\:'\";<>?,/")
                           << QStringLiteral("%7E%21%23%24%25%5E%26%28%29%2B%60%3D%7B%7D%7C%5B%5D%5C%3A%27%22%3B%3C%"
                                             "3E%3F%2C%2F");
    QTest::addRow("non-ASCII unchanged") << QStringLiteral("caf\u00e9 \u20ac") << QStringLiteral("caf\u00e9+\u20ac");
    QTest::addRow("url") << QStringLiteral("http://w.x/p?a=1") << QStringLiteral("http%3A%2F%2Fw.x%2Fp%3Fa%3D1");
    QTest::addRow("empty") << QString() << QString();
}

void tst_text_procedures::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(URLEncode(text), expected);
}

void tst_text_procedures::base64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("abc") << QStringLiteral("abc") << QStringLiteral("YWJj");
    QTest::addRow("a") << QStringLiteral("a") << QStringLiteral("YQ==");
    QTest::addRow("ab") << QStringLiteral("ab") << QStringLiteral("YWI=");
    QTest::addRow("empty") << QString() << QString();
    // Each character becomes one byte before encoding: U+00E9 becomes 0xE9, so the output matches
    // the Windows-1252 bytes, not UTF-8.
    QTest::addRow("credentials") << QStringLiteral("user:p\u00e9ss") << QStringLiteral("dXNlcjpw6XNz");
    QTest::addRow("euro is byte 128") << QStringLiteral("\u20ac") << QStringLiteral("gA==");
}

void tst_text_procedures::base64()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Base64Encode(text), expected);
}

void tst_text_procedures::base64MatchesReferenceForLongTexts()
{
    // Lengths around the 54-byte slices.
    for (int length : {53, 54, 55, 107, 108, 109, 1000}) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(32 + (i * 7) % 95);
        QCOMPARE(Base64Encode(text), QString::fromLatin1(text.toLatin1().toBase64()));
    }
}

void tst_text_procedures::formAndQueryEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("query");
    // The two encodings differ only in the blank: formEncode writes "%20" and queryEncode writes
    // '+'. With no page encoding given, U+00E9 becomes the single byte %E9.
    QTest::addRow("password") << QStringLiteral("p&ss+w%rd=\u00e9 x") << QStringLiteral("p%26ss%2Bw%25rd%3D%E9%20x")
                              << QStringLiteral("p%26ss%2Bw%25rd%3D%E9+x");
    QTest::addRow("unreserved stay") << QStringLiteral("aZ09-._~") << QStringLiteral("aZ09-._~")
                                     << QStringLiteral("aZ09-._~");
    QTest::addRow("euro and pound") << QStringLiteral("\u20ac\u00a3") << QStringLiteral("%80%A3")
                                    << QStringLiteral("%80%A3");
    // A character Windows-1252 cannot hold goes as a browser sends it from such a page.
    QTest::addRow("unmappable") << QStringLiteral("\u4e2d") << QStringLiteral("%26%2320013%3B")
                                << QStringLiteral("%26%2320013%3B");
    QTest::addRow("unmappable beyond the BMP")
        << QStringLiteral("\U0001F600") << QStringLiteral("%26%23128512%3B") << QStringLiteral("%26%23128512%3B");
    QTest::addRow("empty") << QString() << QString() << QString();
}

void tst_text_procedures::formEncodingOfAPage_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");
    // Here the page's encoding name is passed in, so characters are encoded with that charset
    // instead of the default.
    QTest::addRow("utf-8") << QByteArray("UTF-8") << QStringLiteral("caf\u00e9 \u4e2d")
                           << QStringLiteral("caf%C3%A9%20%E4%B8%AD");
    QTest::addRow("utf-16 pages post utf-8")
        << QByteArray("UTF-16LE") << QStringLiteral("\u00e9") << QStringLiteral("%C3%A9");
    // In windows-1251, U+041F maps to byte 0xCF, while U+00E9 has no byte and falls back to
    // "&#233;".
    QTest::addRow("windows-1251") << QByteArray("windows-1251") << QStringLiteral("\u041f \u00e9")
                                  << QStringLiteral("%CF%20%26%23233%3B");
    // An unpaired surrogate is sent as U+FFFD, which is the bytes EF BF BD in UTF-8.
    QTest::addRow("lone surrogate") << QByteArray("UTF-8") << QString(QChar(0xD800)) << QStringLiteral("%EF%BF%BD");
}

void tst_text_procedures::formEncodingOfAPage()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QString, form);
    QCOMPARE(formencoding::formEncode(text, encoding), form);
}

void tst_text_procedures::formAndQueryEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, form);
    QFETCH(QString, query);
    QCOMPARE(formencoding::formEncode(text), form);
    QCOMPARE(formencoding::queryEncode(text), query);
}

// QTEST_GUILESS_MAIN runs these slots under a QCoreApplication, since none of these tests create
// widgets.
QTEST_GUILESS_MAIN(tst_text_procedures)
#include "tst_text_procedures.moc"
