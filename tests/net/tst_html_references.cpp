// Character references read as a browser reads them, in a page's text and in attribute values:
// each row's expected reading is what a browser shows, and a real HTML5 parser (gumbo) reads the
// same from a page that holds the row in a paragraph and in an input's value.
#include "BrowserReading.h"
#include "net/HtmlReferences.h"
#include "net/pagereading/PageReading.h"

#include <QTest>

using htmlreferences::Context;

class tst_html_references : public QObject
{
    Q_OBJECT
private slots:
    void readAsABrowserReads_data();
    void readAsABrowserReads();
    void aBrowserReadsTheSame_data() { readAsABrowserReads_data(); }
    void aBrowserReadsTheSame();
};

void tst_html_references::readAsABrowserReads_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("inText");  // what a browser shows of it in a page's text
    QTest::addColumn<QString>("inValue"); // and what it reads from it as an attribute's value

    const auto both = [](const char *name, const QString &written, const QString &shown) {
        QTest::addRow("%s", name) << written << shown << shown;
    };
    // The spellings engine pages were seen to use.
    both("numbers without ;", "caf&#233 cr&#232me", "caf\u00e9 cr\u00e8me");
    both("a Windows-1252 number", "joe&#146;s coffee", "joe\u2019s coffee");
    both("names outside Latin-1", "&bdquo;billig&ldquo; flug", "\u201ebillig\u201c flug");
    both("a legacy name without ;", "fish &amp chips", "fish & chips");
    both("leading zeros", "caf&#000000233;", "caf\u00e9");
    both("&AMP;", "salt &AMP; pepper", "salt & pepper");
    both("&permil; &dagger; &rsaquo; &minus;", "&permil; &dagger; &rsaquo; &minus;", "\u2030 \u2020 \u203a \u2212");

    // Names: the longest one the text begins with.
    both("two code points", "&NotEqualTilde;&nvlt;", "\u2242\u0338<\u20d2");
    both("a name past the first plane", "&Afr;", QString::fromUcs4(U"\U0001D504"));
    both("a longer name with ;", "&notin;", "\u2209");
    both("names are case-sensitive", "&Amp; &AMP &QUOT &Quot;", "&Amp; & \" &Quot;");
    both("an unknown name", "&foo; &xyz &;", "&foo; &xyz &;");
    both("a name that needs its ;", "&hellip &bdquo flug", "&hellip &bdquo flug");
    both("a legacy name before a blank or ;", "&copy 2020 &copy;x", "\u00a9 2020 \u00a9x");
    both("ampersands alone", "& && &am&amp;p; &", "& && &am&p; &");

    // The legacy names before "=" or a letter or digit: read in text, kept as written in a value
    // (the query strings written before ";" was required).
    QTest::addRow("legacy name before a letter") << "&notit; &ampx &copy2020"
                                                 << "\u00acit; &x \u00a92020"
                                                 << "&notit; &ampx &copy2020";
    QTest::addRow("legacy name before =") << "?a=1&copy=2&amp=3"
                                          << "?a=1\u00a9=2&=3"
                                          << "?a=1&copy=2&amp=3";
    both("a legacy name with ; before =", "?a=1&amp;num=4&copy;=2", "?a=1&num=4\u00a9=2");
    both("a numeric reference before =", "&#233=&#x41x", "\u00e9=Ax");
    both("a legacy name at the end", "a&amp", "a&");

    // Numbers.
    both("hexadecimal, either x", "&#x41;&#X42;&#x000043&#x44", "ABCD");
    both("a number past Unicode", "&#x110000;&#99999999999999999999;&#xFFFFFFFFFF;&#xFFFFFFFFFF0x",
         "\ufffd\ufffd\ufffd\ufffdx");
    both("zero", "a&#0;b&#x0000;c", "a\ufffdb\ufffdc");
    both("surrogates", "&#xD800;&#57343;", "\ufffd\ufffd");
    both("a number past the first plane", "&#x1F600;&#128512", QString::fromUcs4(U"\U0001F600\U0001F600"));
    both("128 to 159 as Windows-1252", "&#128;&#x82;&#138;&#150;&#x9c;&#159;", "\u20ac\u201a\u0160\u2013\u0153\u0178");
    both("128 to 159 that Windows-1252 leaves out", "&#129;&#x8D;&#143;&#144;&#157;", "\u0081\u008d\u008f\u0090\u009d");
    both("no digits", "&# &#x; &#xg &#;", "&# &#x; &#xg &#;");
    both("a control and a noncharacter kept", "a&#1;b&#xFFFF;c", "a\u0001b\uffffc");
}

void tst_html_references::readAsABrowserReads()
{
    QFETCH(QString, written);
    QFETCH(QString, inText);
    QFETCH(QString, inValue);
    QCOMPARE(htmlreferences::decode(written, Context::Text), inText);
    QCOMPARE(htmlreferences::decode(written, Context::AttributeValue), inValue);
    // The readers of the connectors ask the same decoder.
    QCOMPARE(htmlattributes::decodeEntities(written), inText);
    const QString tag = QStringLiteral("<input value=\"") + written + QStringLiteral("\">");
    QCOMPARE(htmlattributes::value(tag, u"value"), inValue);
}

void tst_html_references::aBrowserReadsTheSame()
{
    QFETCH(QString, written);
    QFETCH(QString, inText);
    QFETCH(QString, inValue);
    const QString page = QStringLiteral("<p>") + written + QStringLiteral("</p><input name=v value=\"") + written +
                         QStringLiteral("\">");
    const browserreading::Comparison browser = browserreading::compare(page);
    // Nothing is set aside but the numbers whose size overflows gumbo's reading (not a browser's).
    for (const QString &aside : browser.setAside)
        QVERIFY2(aside.contains(QStringLiteral("overflow gumbo's reading")), qPrintable(aside));
    QCOMPARE(browser.browser.text, inText);
    QCOMPARE(browser.browser.inputs, QStringList{QStringLiteral("v||") + inValue});
    const browserreading::Reading read = browserreading::programReading(page);
    QVERIFY2(browser.agrees(read), qPrintable(QStringLiteral("read:\n") + read.describe() +
                                              QStringLiteral("\nbrowser:\n") + browser.browser.describe()));
}

QTEST_GUILESS_MAIN(tst_html_references)
#include "tst_html_references.moc"
