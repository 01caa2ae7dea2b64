// What the connectors read from a page is what a browser reads: on generated pages (and on pages
// taken as they are), each input's name, type and value, each link's address and text and the
// visible text, in page order, with values decoded and blanks collapsed as visibleText does, agree
// with what gumbo, an HTML5 parser, reads from the same page; and the page's one reading closes
// every element after it opened it.
//
// Every page is compared. The few constructs the flat reading is not meant to follow are set aside
// where they stand, never the page (tests/support/BrowserReading.h, each with its reason):
// - foreign content (<svg>, <math>), framesets, <isindex>, a tag inside a <select> that the tree
//   builder drops, the end of a heading that closes none, and a tag whose name only begins with
//   "input" (which the marker "<input" finds): that tag's name;
// - a link a browser closes elsewhere than at its "</a>", the next link or the page's end (at the
//   end of its table cell, say), or whose "</a>" it ignores: that link's text.
// A browser also reads CR LF and CR as LF, values are compared so; gumbo reads control characters
// and noncharacters of the page as U+FFFD, and the program is given the page so. NUL characters,
// character references, templates and the raw text of <iframe>, <noembed>, <noframes> and
// <plaintext> are compared as they are.
//
// Input: a first byte with its lowest bit set takes the rest as a page of Windows-1252 bytes (the
// seed corpus holds such pages); otherwise the rest drives a generator of pages from the pieces
// engine pages are made of, spelled in the ways HTML allows.
#include "BrowserReading.h"
#include "FuzzSupport.h"
#include "net/pagereading/PageReading.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

namespace {

template <typename T> const T &pick(FuzzedDataProvider &in, const QList<T> &from)
{
    return from.at(in.ConsumeIntegralInRange<qsizetype>(0, from.size() - 1));
}

QString pickText(FuzzedDataProvider &in, const QStringList &from)
{
    return from.at(in.ConsumeIntegralInRange<qsizetype>(0, from.size() - 1));
}

const QStringList &words()
{
    static const QStringList list = {
        QStringLiteral("red shoes"),
        QStringLiteral("Page 1 of 3"),
        QStringLiteral("Next"),
        QStringLiteral(" "),
        QStringLiteral("\r\n"),
        QStringLiteral("\t"),
        QStringLiteral("&amp;"),
        QStringLiteral("&nbsp;"),
        QStringLiteral("&lt;b&gt;"),
        QStringLiteral("&#233;"),
        QStringLiteral("&#x41;"),
        QStringLiteral("caf&#233 cr&#232me"),
        QStringLiteral("caf&#000000233;"),
        QStringLiteral("joe&#146;s &#129;&#x9F;"),
        QStringLiteral("&bdquo;billig&ldquo; &AMP; &amp chips &ampx"),
        QStringLiteral("&notit; &notin; &hellip &copy2 &foo; &;"),
        QStringLiteral("&NotEqualTilde; &Afr; &#x1F600; &#0; &#xD800; &#x110000; &#99999999999"),
        QStringLiteral("&#"),
        QStringLiteral("&"),
        QStringLiteral("&quot;"),
        QStringLiteral("caf\u00e9"),
        QStringLiteral("\u20ac5"),
        QStringLiteral("a>b"),
        QStringLiteral("1 < 2"),
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("="),
        QStringLiteral("/"),
        QStringLiteral("&"),
        QStringLiteral("x & y"),
        QStringLiteral("&;"),
        QStringLiteral("</"),
        QStringLiteral("<3"),
        QStringLiteral("< b"),
        QStringLiteral("-->"),
        QStringLiteral("--"),
        QStringLiteral("0.11"),
        QStringLiteral("]]>"),
        QStringLiteral("<!"),
        QString(QChar(0)),
        QStringLiteral("red") + QChar(0) + QStringLiteral("shoes"),
        QString(QChar(0x01)),
        QString(QChar(0x08)),
        QString(QChar(0x0b)),
        QString(QChar(0x0c)),
        QString(QChar(0x1f)),
        QString(QChar(0x7f)),
        QString(QChar(0x85)),
        QString(QChar(0xfeff)),
    };
    return list;
}

const QStringList &tagNames()
{
    static const QStringList list = {
        QStringLiteral("a"),        QStringLiteral("A"),     QStringLiteral("input"),    QStringLiteral("INPUT"),
        QStringLiteral("b"),        QStringLiteral("span"),  QStringLiteral("p"),        QStringLiteral("br"),
        QStringLiteral("hr"),       QStringLiteral("dl"),    QStringLiteral("div"),      QStringLiteral("td"),
        QStringLiteral("tr"),       QStringLiteral("table"), QStringLiteral("form"),     QStringLiteral("font"),
        QStringLiteral("h2"),       QStringLiteral("i"),     QStringLiteral("img"),      QStringLiteral("option"),
        QStringLiteral("abbr"),     QStringLiteral("x-y"),   QStringLiteral("noscript"), QStringLiteral("template"),
        QStringLiteral("TEMPLATE"),
    };
    return list;
}

const QStringList &attributeNames()
{
    static const QStringList list = {
        QStringLiteral("name"),    QStringLiteral("NAME"),  QStringLiteral("type"), QStringLiteral("value"),
        QStringLiteral("Value"),   QStringLiteral("href"),  QStringLiteral("HREF"), QStringLiteral("title"),
        QStringLiteral("onkeyup"), QStringLiteral("class"), QStringLiteral("size"), QStringLiteral("data-name"),
        QStringLiteral("x\"y"),    QStringLiteral("="),     QStringLiteral("a'b"),  QStringLiteral("<c"),
    };
    return list;
}

const QStringList &attributeValues()
{
    static const QStringList list = {
        QStringLiteral("bid_7000"),
        QStringLiteral("0.11"),
        QStringLiteral("text"),
        QStringLiteral("hidden"),
        QStringLiteral("if(this.value>100)alert('high')"),
        QStringLiteral("more > less"),
        QStringLiteral("next page >"),
        QStringLiteral("a>b"),
        QStringLiteral("/bids?start=4&amp;num=4"),
        QStringLiteral("/p?a=1&b=2"),
        QStringLiteral(""),
        QStringLiteral("x y"),
        QStringLiteral("'"),
        QStringLiteral("\""),
        QStringLiteral("&quot;q&quot;"),
        QStringLiteral("<input name=z>"),
        QStringLiteral("-->"),
        QStringLiteral("<!--"),
        QStringLiteral("</a>"),
        QStringLiteral("</script>"),
        QStringLiteral("a\r\nb"),
        QStringLiteral("caf&#233;"),
        QStringLiteral("?a=1&copy=2&amp=3&ampx&copy x&notit;&#233"),
        QStringLiteral("&amp"),
        QStringLiteral("=x/y"),
        QStringLiteral("bid") + QChar(0) + QStringLiteral("_7"),
        QStringLiteral("0.1") + QChar(1),
        QStringLiteral("</template>"),
    };
    return list;
}

bool plainValue(const QString &value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (c.unicode() <= ' ' || QStringLiteral("\"'=<>`").contains(c))
            return false;
    }
    return true;
}

// A tag's attributes in one of the spellings HTML allows, or in a broken one.
QString attributes(FuzzedDataProvider &in)
{
    static const QStringList blanks = {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\r\n"),
                                       QStringLiteral(" / "), QStringLiteral("")};
    QString out;
    const int count = in.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) {
        out += i == 0 ? QStringLiteral(" ") : pickText(in, blanks);
        out += pickText(in, attributeNames());
        const QString value = pickText(in, attributeValues());
        const QString around = in.ConsumeBool() ? QStringLiteral(" ") : QString();
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: // no value
            break;
        case 1:
            if (!value.contains(QLatin1Char('"'))) {
                out += around + QStringLiteral("=") + around + QLatin1Char('"') + value + QLatin1Char('"');
                break;
            }
            [[fallthrough]];
        case 2:
            if (!value.contains(QLatin1Char('\''))) {
                out += QStringLiteral("='") + value + QLatin1Char('\'');
                break;
            }
            [[fallthrough]];
        case 3:
            if (plainValue(value)) {
                out += QStringLiteral("=") + value;
                break;
            }
            [[fallthrough]];
        default: // as it comes, quotes and all
            out += QStringLiteral("=") + value;
            break;
        }
    }
    static const QStringList ends = {QStringLiteral(">"), QStringLiteral("/>"), QStringLiteral(" >"),
                                     QStringLiteral("\r\n>")};
    return out + pickText(in, ends);
}

QString textOf(FuzzedDataProvider &in, int pieces)
{
    QString out;
    for (int i = 0; i < pieces; ++i)
        out += pickText(in, words());
    return out;
}

// The contents of a script, style, title, textarea or raw-text element, with the texts that end or
// escape them.
QString rawContents(FuzzedDataProvider &in)
{
    static const QStringList pieces = {
        QStringLiteral("var s='Page 1 of 9';"),
        QStringLiteral("document.write('<a href=\"/n\">Next</a>');"),
        QStringLiteral("<input type=text name=bid_9 value=9.99>"),
        QStringLiteral("<!--"),
        QStringLiteral("-->"),
        QStringLiteral("<script>"),
        QStringLiteral("</script"),
        QStringLiteral("</scriptx>"),
        QStringLiteral("</SCRIPT >"),
        QStringLiteral("</style"),
        QStringLiteral("</title>"),
        QStringLiteral("</textarea >"),
        QStringLiteral("if (a<b && c>d) {}"),
        QStringLiteral("&amp;"),
        QStringLiteral("\r\n"),
        QStringLiteral("-"),
        QStringLiteral("<"),
        QStringLiteral("/"),
        QStringLiteral(">"),
        QStringLiteral("<tr class=kw><td>x</td></tr>"),
        QStringLiteral("</iframe>"),
        QStringLiteral("</noembed >"),
        QStringLiteral("</NOFRAMES>"),
        QStringLiteral("</template>"),
        QString(QChar(0)),
        QString(QChar(0x01)),
    };
    QString out;
    const int count = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i)
        out += pickText(in, pieces);
    return out;
}

QString pieces(FuzzedDataProvider &in, int count, int depth);

QString generatedPage(FuzzedDataProvider &in)
{
    return pieces(in, in.ConsumeIntegralInRange(1, 40), 0);
}

// Up to `count` pieces; templates nest up to three deep.
QString pieces(FuzzedDataProvider &in, int count, int depth)
{
    static const QStringList rawElements = {
        QStringLiteral("script"),    QStringLiteral("SCRIPT"),  QStringLiteral("style"),    QStringLiteral("STYLE"),
        QStringLiteral("textarea"),  QStringLiteral("title"),   QStringLiteral("xmp"),      QStringLiteral("pre"),
        QStringLiteral("iframe"),    QStringLiteral("noembed"), QStringLiteral("noframes"), QStringLiteral("NoScript"),
        QStringLiteral("plaintext"),
    };
    static const QStringList comments = {
        QStringLiteral("<!-- <tr><td><input name=old value=1></td></tr> -->"),
        QStringLiteral("<!-- <b>old</b> -->"),
        QStringLiteral("<!-->"),
        QStringLiteral("<!--->"),
        QStringLiteral("<!-- a -- b --!>"),
        QStringLiteral("<!---->"),
        QStringLiteral("<!-- <!-- -->"),
        QStringLiteral("<!--/kwrow-->"),
        QStringLiteral("<?xml version='1.0'?>"),
        QStringLiteral("<!x>"),
        QStringLiteral("</ x>"),
        QStringLiteral("</>"),
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<![CDATA[x]]>"),
        QStringLiteral("<!-- open"),
        QStringLiteral("<!-- a") + QChar(0) + QStringLiteral("b -->"),
    };
    QString page;
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange(0, 10)) {
        case 0:
        case 1:
            page += textOf(in, in.ConsumeIntegralInRange(1, 3));
            break;
        case 2: // a start tag
            page += QLatin1Char('<') + pickText(in, tagNames()) + attributes(in);
            break;
        case 3: // an end tag
            page += QStringLiteral("</") + pickText(in, tagNames()) +
                    (in.ConsumeBool() ? QStringLiteral(">") : attributes(in));
            break;
        case 4:
            page += pickText(in, comments);
            break;
        case 5: { // script, style and the elements whose contents are text
            const QString name = pickText(in, rawElements);
            page += QLatin1Char('<') + name + attributes(in) + rawContents(in);
            if (in.ConsumeIntegralInRange(0, 9) > 0)
                page += QStringLiteral("</") + name + QLatin1Char('>');
            break;
        }
        case 6: // a link
            page += QStringLiteral("<a") + attributes(in) + textOf(in, in.ConsumeIntegralInRange(0, 3)) +
                    (in.ConsumeBool() ? QStringLiteral("<b>") + textOf(in, 1) + QStringLiteral("</b>") : QString()) +
                    (in.ConsumeIntegralInRange(0, 4) > 0 ? QStringLiteral("</a>") : QString());
            break;
        case 7: // an input
            page += QStringLiteral("<input") + attributes(in);
            break;
        case 8: { // a table row of cells
            page += QStringLiteral("<table><tr class=kw>");
            const int cells = in.ConsumeIntegralInRange(1, 3);
            for (int c = 0; c < cells; ++c)
                page += QStringLiteral("<td>") + textOf(in, 1) + QStringLiteral("<input") + attributes(in) +
                        QStringLiteral("</td>");
            page += QStringLiteral("</tr></table>");
            break;
        }
        case 10: // a template, whose contents a browser neither shows nor submits
            page += QStringLiteral("<template") + attributes(in);
            if (depth < 3)
                page += pieces(in, in.ConsumeIntegralInRange(0, 6), depth + 1);
            if (in.ConsumeIntegralInRange(0, 9) > 0)
                page += QStringLiteral("</template>");
            break;
        default: { // a position list
            page += QStringLiteral("<select name=pos>");
            const int options = in.ConsumeIntegralInRange(1, 3);
            for (int o = 0; o < options; ++o)
                page += QStringLiteral("<option value=") + QString::number(o) +
                        (in.ConsumeBool() ? QStringLiteral(" selected>") : QStringLiteral(">")) + textOf(in, 1) +
                        QStringLiteral("</option>");
            page += QStringLiteral("</select>");
            break;
        }
        }
    }
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpEnvironment();
    if (size == 0)
        return 0;
    QString page;
    if (data[0] & 1) {
        page = fuzz::text(QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        page = generatedPage(in);
    }

    // The page is read once, its hidden parts with it, and every element closes after it opened.
    const auto reading = htmlscan::PageReading::of(page);
    for (qsizetype e = 0; e < reading->elementCount(); ++e) {
        const htmlscan::ReadElement &element = reading->element(e);
        FUZZ_CHECK_ON(element.opened <= element.closed && element.closed <= reading->tokenCount(), page);
    }

    const browserreading::Comparison browser = browserreading::compare(page);
    const QString aside = QStringLiteral("\nset aside:\n") + browser.setAside.join(QLatin1Char('\n'));
    const browserreading::Reading read = browserreading::programReading(browser.page);
    FUZZ_CHECK_ON(browser.agrees(read), browser.page + QStringLiteral("\nread:\n") + read.describe() +
                                            QStringLiteral("\nbrowser:\n") + browser.browser.describe() + aside);
    return 0;
}
