#include "BrowserReading.h"
#include "PageGenerator.h"
#include "SeedRange.h"
#include "net/pagereading/PageReading.h"

#include <QHash>
#include <QSet>

#include <QtTest>
#include <algorithm>

using htmlscan::PageReading;

// A page is read once, from its first character, as a browser builds its tree: every element closes
// where gumbo's tree builder closes it, on hand-written pages and on generated ones.
class tst_page_reading : public QObject
{
    Q_OBJECT

private slots:
    void elementsCloseAsABrowserClosesThem_data();
    void elementsCloseAsABrowserClosesThem();
    void generatedPagesCloseAsABrowserClosesThem_data();
    void generatedPagesCloseAsABrowserClosesThem();
    void formOwners_data();
    void formOwners();
    void deepNesting();
    void whatTheReadingDoesNotModel_data();
    void whatTheReadingDoesNotModel();
    void noMoreThanThreeAlike_data();
    void noMoreThanThreeAlike();
};

namespace {

// Where the reading closes each element a start tag opened, by the start tag's position, as gumbo
// reports it: at the start of the token that closed it (of the first character of a text that did),
// or at the page's end.
struct Read
{
    QString name;
    qsizetype end = 0;
};

// Where the reading first makes a copy of a formatting element for blanks read in a table's own place
// (the innermost part of a table open there is the table, its body or a row, not a cell or a
// caption): the standard reads such blanks as the body does, with the copies that implies, where gumbo
// follows an older rule and reads them as the table's text. The text's end where there is none.
qsizetype firstBlanksInATablesPlace(const PageReading &reading)
{
    const QStringView text = reading.text();
    for (qsizetype e = 0; e < reading.elementCount(); ++e) {
        const htmlscan::ReadElement &copy = reading.element(e);
        if (!copy.copy || copy.opened == 0)
            continue;
        const htmlscan::Token token = reading.token(copy.opened);
        if (token.kind != htmlscan::Token::Text)
            continue;
        const QString shownText = htmlattributes::decodeEntities(text.sliced(token.begin, token.end - token.begin));
        if (!std::all_of(shownText.begin(), shownText.end(),
                         [](QChar c) { return htmlattributes::isBlank(c) || c == QChar(0); }))
            continue;
        qsizetype innermost = htmlscan::kNoElement;
        for (const QStringView name :
             {u"table", u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th", u"caption", u"select", u"template"}) {
            // Of the elements open, the one made last is the innermost.
            innermost = qMax(innermost, reading.openAfter(copy.opened - 1, name));
        }
        using htmlscan::HtmlTag;
        if (innermost >= 0 && isOneOf(reading.element(innermost).tag,
                                      {HtmlTag::Table, HtmlTag::Tbody, HtmlTag::Thead, HtmlTag::Tfoot, HtmlTag::Tr}))
            return token.begin;
    }
    return text.size();
}

// Where the reading first runs the adoption agency over more than three elements between a misnested
// formatting element and the block that holds it: the standard takes every one of them off the stack
// there, where gumbo follows an older rule, stops after three and leaves the rest open. The text's end
// where it never does. The agency runs at the end tag of a formatting element, or at an <a> or a
// <nobr> inside one; where it meets such a block it makes a copy of the element at that tag.
qsizetype firstLongAdoption(const PageReading &reading)
{
    QHash<qsizetype, qsizetype> closedThere; // elements of another tag closed at each such tag
    QSet<qsizetype> copiedThere;             // the tags where a copy of their own element was made
    for (qsizetype e = 0; e < reading.elementCount(); ++e) {
        const htmlscan::ReadElement &element = reading.element(e);
        for (const qint32 t : {element.opened, element.closed}) {
            if (t >= reading.tokenCount())
                continue;
            const htmlscan::Token token = reading.token(t);
            const htmlscan::HtmlTag tag = htmlscan::tagOf(token.name);
            if ((token.kind != htmlscan::Token::EndTag && token.kind != htmlscan::Token::StartTag) ||
                !hasTrait(tag, htmlscan::TagTrait::Formatting))
                continue;
            if (t == element.opened && element.copy && element.tag == tag)
                copiedThere.insert(t);
            if (t == element.closed && element.tag != tag)
                ++closedThere[t];
        }
    }
    qsizetype first = reading.text().size();
    for (auto it = closedThere.cbegin(); it != closedThere.cend(); ++it) {
        if (it.value() > 3 && copiedThere.contains(it.key()))
            first = qMin(first, reading.token(it.key()).begin);
    }
    // An <a> inside a link the agency copies: the standard then takes the link it found off the stack,
    // where gumbo takes the last link of the list, the copy.
    for (const qsizetype t : std::as_const(copiedThere)) {
        const htmlscan::Token token = reading.token(t);
        if (token.kind == htmlscan::Token::StartTag && htmlscan::tagOf(token.name) == htmlscan::HtmlTag::A)
            first = qMin(first, token.begin);
    }
    return first;
}

QHash<qsizetype, Read> readingCloses(const PageReading &reading)
{
    QHash<qsizetype, Read> out;
    const QString &text = reading.text();
    for (qsizetype e = 0; e < reading.elementCount(); ++e) {
        const htmlscan::ReadElement &element = reading.element(e);
        if (element.startToken < 0)
            continue;
        // Copies of misnested formatting elements are not compared: see closes().
        if (element.copy)
            continue;
        const htmlscan::Token start = reading.token(element.startToken);
        qsizetype end = text.size();
        if (element.closed < reading.tokenCount()) {
            const htmlscan::Token closer = reading.token(element.closed);
            end = closer.begin;
            // Gumbo reads text a character at a time: what a text closes, its first character closes.
            if (closer.kind == htmlscan::Token::Text) {
                while (end < closer.end && htmlattributes::isBlank(text.at(end)))
                    ++end;
            }
        }
        Read &read = out[start.begin];
        read.name = element.tag == htmlscan::HtmlTag::Other ? start.name.toString().toLower()
                                                            : QString(htmlscan::nameOf(element.tag));
        read.end = end;
    }
    return out;
}

// Where gumbo's tree first holds what the reading does not model: an element of svg or of math, a
// frameset, or an element of a template's contents. The text's end where it holds none.
qsizetype browserLeavesTheModel(const QList<browserreading::ElementClose> &closes, qsizetype textEnd)
{
    qsizetype first = textEnd;
    for (const browserreading::ElementClose &e : closes) {
        if (e.foreign || e.inTemplate || e.name == QLatin1String("frameset"))
            first = qMin(first, e.start);
    }
    return first;
}

bool isFrameset(QStringView text, qsizetype at)
{
    return at < text.size() && text.sliced(at).startsWith(QLatin1String("<frameset"), Qt::CaseInsensitive);
}

// Whether a frameset gumbo obeys at `at` follows a "</br>": the standard reads that end tag as a <br>
// the frames would drop, so it drops the frameset, where gumbo follows an older rule.
bool framesetAfterALineBreakEnd(const PageReading &reading, qsizetype at)
{
    if (!isFrameset(reading.text(), at))
        return false;
    for (qsizetype t = 0; t < reading.tokenCount() && reading.token(t).begin < at; ++t) {
        const htmlscan::Token token = reading.token(t);
        if (token.kind == htmlscan::Token::EndTag && htmlscan::isName(token.name, u"br"))
            return true;
    }
    return false;
}

// Where the reading and gumbo's tree part, one line each; none when they agree. What the reading is
// not meant to follow a browser on is set aside, each with its reason:
// - html and body: a browser keeps both open to the page's end (the reading closes them there), where
//   gumbo records their end tags;
// - a template's contents, which the reading takes as one hidden token (a browser neither shows nor
//   submits them);
// - an element gumbo takes off the middle of its stack records no close in gumbo's tree;
// - where gumbo follows an older rule of the standard than the reading, elements are compared up to
//   the first place the two rules part: blanks read in a table's own place where a formatting element
//   is to be copied (firstBlanksInATablesPlace), the adoption agency over more than three elements, and
//   an <a> inside a link that the agency copies (firstLongAdoption). Elements closed before that
//   place, by either reading, are compared;
// - what the reading does not model (foreign content, a frameset a browser obeys, a template's
//   contents): the reading says so where a browser first leaves the model, and is not whole (but for a
//   frameset gumbo obeys after a "</br>", an older rule; an obeyed frameset takes away the body, and
//   with it what gumbo would have shown of the model's end before it). Elements are compared up to
//   there, as above; those opened there or later are not, nor those of a body a frameset takes away.
QStringList differences(const QString &page, const QString &forBrowser)
{
    const auto reading = PageReading::of(page);
    QHash<qsizetype, Read> read = readingCloses(*reading);
    const QList<browserreading::ElementClose> closes = browserreading::closes(forBrowser);
    QStringList out;
    const qsizetype unmodelled = browserLeavesTheModel(closes, page.size());
    const qsizetype said = reading->unmodelled().at == htmlscan::kNotFound ? page.size() : reading->unmodelled().at;
    // A frameset a browser obeys takes the body out of its tree, with what the body held: what the reading
    // does not model there may be gone from it.
    const bool bodyDropped = isFrameset(page, unmodelled) || reading->unmodelled().tag == QLatin1String("frameset");
    const bool bodyLeftOut = said < unmodelled && isFrameset(page, unmodelled);
    if (said != unmodelled && !bodyLeftOut && !(unmodelled < said && framesetAfterALineBreakEnd(*reading, unmodelled)))
        out.append(QStringLiteral("a browser leaves what the reading models at %1, the reading says it does at %2")
                       .arg(unmodelled)
                       .arg(said));
    if (said < page.size() && reading->whole())
        out.append(QStringLiteral("the reading does not model the page and reads it whole"));
    const qsizetype parting =
        qMin(qMin(firstBlanksInATablesPlace(*reading), firstLongAdoption(*reading)), qMin(unmodelled, said));
    for (const browserreading::ElementClose &browser : closes) {
        const auto mine = read.constFind(browser.start);
        if (browser.inTemplate || browser.start >= parting)
            continue;
        if (mine == read.cend()) {
            out.append(QStringLiteral("<%1> at %2: a browser opens it, the reading does not")
                           .arg(browser.name)
                           .arg(browser.start));
            continue;
        }
        const Read here = *mine;
        read.remove(browser.start);
        if (browser.name == QLatin1String("html") || browser.name == QLatin1String("body") || browser.end < 0)
            continue;
        const QString name = browser.name == QLatin1String("noframes") ? QStringLiteral("noscript") : browser.name;
        const bool pastParting = here.end >= parting && browser.end >= parting;
        if (here.name != name || (here.end != browser.end && !pastParting))
            out.append(QStringLiteral("<%1> at %2: closed at %3 by the reading, at %4 by a browser")
                           .arg(name)
                           .arg(browser.start)
                           .arg(here.end)
                           .arg(browser.end));
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.key() < parting && !bodyDropped)
            out.append(
                QStringLiteral("<%1> at %2: the reading opens it, a browser does not").arg(it->name).arg(it.key()));
    }
    return out;
}

QString shown(const QString &page)
{
    QString out = page;
    out.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
    return out;
}

// The seeds of the generated pages: a fixed set, or CORVANE_PAGE_SEEDS="first:count" (make fuzz).
std::pair<quint64, quint64> seeds()
{
    if (const auto range = seedRange("CORVANE_PAGE_SEEDS"))
        return {range->first, range->second};
    return {1, 400};
}

} // namespace

void tst_page_reading::elementsCloseAsABrowserClosesThem_data()
{
    QTest::addColumn<QString>("page");
    // The bid form's table with a stray "</form>": a browser drops only the form element pointer.
    QTest::addRow("stray form end after the heading row")
        << "<form name=mb><table><tr><th>#5</th></tr></form><tr><td><input name=b1></td></tr></table></form>";
    QTest::addRow("stray form end in a row's cell")
        << "<form name=mb><table><tr><td></form></td></tr><tr><td><input name=b1></td></tr></table></form>";
    QTest::addRow("stray form end in a nested table")
        << "<form name=mb><table><tr><td><table><tr><td></form></td></tr></table></td></tr>"
           "<tr><td><input name=b1></td></tr></table></form><p>after";
    QTest::addRow("nested table in a cell") << "<table><tr><td class=top><table><tr><td>1.11</td></tr></table></td>"
                                               "<td class=top>2.22</td></tr></table>";
    QTest::addRow("division holding a table in a cell")
        << "<table><tr><td><div><table><tr><td>1</td></tr></table></div></td><td>2</td></tr></table>";
    QTest::addRow("cells and rows left open") << "<table><tr><td>a<td>b<tr><td>c</table>after";
    QTest::addRow("form in a table") << "<table><form><tr><td><input name=a></td></tr></form></table>";
    QTest::addRow("text foster-parented") << "<table>x<tr><td>y</td></tr>z</table>";
    QTest::addRow("misnested formatting") << "<p><b>1<i>2</b>3</i>4</p>";
    QTest::addRow("formatting across cells") << "<b><table><tr><td>1</b>2</td></tr></table>3</b>";
    QTest::addRow("paragraph and list items left open") << "<ul><li>a<li>b<p>c<li>d</ul><p>e<div>f</div>";
    QTest::addRow("quirks table in a paragraph") << "<p>a<table><tr><td>b</td></tr></table>c";
    QTest::addRow("no-quirks table ends the paragraph") << "<!DOCTYPE html><p>a<table><tr><td>b</td></tr></table>c";
    QTest::addRow("select in a table") << "<table><tr><td><select><option>1<option selected>2</select></td>"
                                          "<td><select><option>3</td></tr></table>";
    QTest::addRow("self-closed division") << "<div/><p>a</div>b";
    QTest::addRow("head ended by text") << "<html><head><title>t</title> x<meta charset=utf-8></head><body>y";
    QTest::addRow("a line break right after pre is dropped") << "<p><i>a<pre>\r\n<table><s>b</i>c</table></pre>";
    QTest::addRow("hidden parts holding markup")
        << "<table><tr><td><!-- </td></tr> --><script>\"</td>\"</script>a</td></tr></table>";
}

void tst_page_reading::elementsCloseAsABrowserClosesThem()
{
    QFETCH(QString, page);
    const QStringList found = differences(page, page);
    QVERIFY2(found.isEmpty(), qPrintable(shown(page) + QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

void tst_page_reading::generatedPagesCloseAsABrowserClosesThem_data()
{
    QTest::addColumn<quint64>("seed");
    const auto [first, count] = seeds();
    for (quint64 i = 0; i < count; ++i)
        QTest::addRow("seed %llu", static_cast<unsigned long long>(first + i)) << first + i;
}

void tst_page_reading::generatedPagesCloseAsABrowserClosesThem()
{
    QFETCH(quint64, seed);
    const pagegenerator::Page page = pagegenerator::generate(seed);
    const QStringList found = differences(page.page, page.forBrowser);
    if (!found.isEmpty() && qEnvironmentVariableIsSet("CORVANE_PAGE_SHRINK")) {
        // The smallest page that still shows a difference, by dropping tokens one at a time.
        QString program = page.page;
        QString browser = page.forBrowser;
        for (bool shrunk = true; shrunk;) {
            shrunk = false;
            const auto reading = PageReading::of(program);
            for (qsizetype t = reading->tokenCount() - 1; t >= 0; --t) {
                const htmlscan::Token token = reading->token(t);
                QString p = program;
                QString b = browser;
                p.remove(token.begin, token.end - token.begin);
                b.remove(token.begin, token.end - token.begin);
                if (!differences(p, b).isEmpty()) {
                    program = p;
                    browser = b;
                    shrunk = true;
                    break;
                }
            }
        }
        qWarning().noquote() << "shrunk:" << shown(program) << "\n" << differences(program, browser).join(u'\n');
    }
    if (!found.isEmpty()) {
        // The whole case, before the failure's message, which the test library cuts short.
        qWarning().noquote() << "seed" << seed << "holding:" << page.features.join(QStringLiteral(", "));
        qWarning().noquote() << shown(page.page);
        qWarning().noquote() << found.join(QLatin1Char('\n'));
    }
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("seed %1 (replay: CORVANE_PAGE_SEEDS=%1:1): %2")
                                             .arg(seed)
                                             .arg(found.mid(0, 3).join(QStringLiteral("; ")))));
}

void tst_page_reading::formOwners_data()
{
    QTest::addColumn<QString>("page");
    // Each input's name, and the name of the form a browser submits it with ("" for none).
    QTest::addColumn<QStringList>("owners");
    QTest::addRow("inside the form") << "<form name=f><input name=a></form><input name=b>" << QStringList{"a=f", "b="};
    QTest::addRow("a stray form end in a cell drops only the pointer")
        << "<form name=f><table><tr><td></form></td></tr><tr><td><input name=a></td></tr></table></form>"
           "<input name=b>"
        << QStringList{"a=f", "b=f"};
    QTest::addRow("a form opened in a table owns the rows up to its end tag")
        << "<table><form name=f><tr><td><input name=a></td></tr></form><tr><td><input name=b></td></tr></table>"
           "<input name=c>"
        << QStringList{"a=f", "b=", "c="};
    QTest::addRow("a form inside a form is dropped")
        << "<form name=f><form name=g><input name=a></form><input name=b>" << QStringList{"a=f", "b="};
    QTest::addRow("a form attribute names the form by its id")
        << "<form name=f id=x></form><input name=a form=x><input name=b form=none>" << QStringList{"a=f", "b="};
    QTest::addRow("inputs of a template belong to no form")
        << "<form name=f><template><input name=t></template><input name=a></form>" << QStringList{"a=f"};
}

void tst_page_reading::formOwners()
{
    QFETCH(QString, page);
    QFETCH(QStringList, owners);
    const auto reading = PageReading::of(page);
    const auto nameOf = [&](qsizetype element) {
        const htmlscan::Token tag = reading->token(reading->element(element).startToken);
        return htmlattributes::value(QStringView(page).sliced(tag.begin, tag.end - tag.begin), u"name")
            .value_or(QString());
    };
    QStringList read;
    for (qsizetype e = 0; e < reading->elementCount(); ++e) {
        const htmlscan::ReadElement &element = reading->element(e);
        if (element.tag != htmlscan::HtmlTag::Input)
            continue;
        read.append(nameOf(e) + QLatin1Char('=') + (element.owner >= 0 ? nameOf(element.owner) : QString()));
    }
    QCOMPARE(read, owners);
}

void tst_page_reading::deepNesting()
{
    // Ten thousand elements deep, some left open, some misnested: read without the call stack
    // growing with the depth, and closed as a browser closes them.
    QString page;
    for (int i = 0; i < 10000; ++i)
        page += i % 3 == 0 ? QStringLiteral("<div>") : i % 3 == 1 ? QStringLiteral("<span><b>") : QStringLiteral("<i>");
    page += QStringLiteral("x");
    for (int i = 0; i < 5000; ++i)
        page += i % 2 == 0 ? QStringLiteral("</b></div>") : QStringLiteral("</span>");
    const QStringList found = differences(page, page);
    QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 10).join(QLatin1Char('\n'))));
}

void tst_page_reading::whatTheReadingDoesNotModel_data()
{
    QTest::addColumn<QString>("page");
    // The tag where a browser goes on by rules the reading does not model, in lower case ("" where it
    // never does), where it first stands in the page, and whether it stands inside a template.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("inTemplate");
    // Whether gumbo reads the page by the standard's rule here (it keeps obeying a frameset after a
    // "</br>", which the standard reads as a <br>).
    QTest::addColumn<bool>("gumboAgrees");
    struct Case
    {
        const char *name;
        const char *page;
        const char *tag;
        const char *at;
        bool inTemplate = false;
        bool gumboAgrees = true;
    };
    const QList<Case> cases = {
        // Foreign content: a browser reads what follows an <svg> or a <math> by rules of its own (a
        // <title> in it is no raw text).
        {"svg holding a title", "<p>a<svg><title>b</p><p>c</title></svg>", "svg", "<svg>"},
        {"svg in upper case, self-closed", "<div>a<SVG/><i>b</i></div>", "svg", "<SVG/>"},
        {"math", "<p>a<math><mi>x</mi></math>", "math", "<math>"},
        {"svg in a cell", "<table><tr><td>1<svg><title>t</td><td>2</td></tr></table>", "svg", "<svg>"},
        {"svg in a table's own place", "<table><svg><tr><td>1</td></tr></table>", "svg", "<svg>"},
        {"svg in the head", "<head><svg></svg></head><p>a", "svg", "<svg>"},
        {"the first of two", "<math></math><svg></svg>", "math", "<math>"},
        {"svg inside a select, dropped", "<select><svg><option>a</select><p>b", "", ""},
        {"svg in hidden parts", "<!-- <svg> --><script>'<math>'</script><textarea><svg></textarea>", "", ""},
        {"names that only begin alike", "<svgx>a</svgx><mathml>b</mathml>", "", ""},
        // A frameset is obeyed while nothing a browser would drop for it came before: the frames take the
        // body's place.
        {"frameset after the head", "<html><head><title>t</title></head><frameset><frame src=a></frameset><body><p>x",
         "frameset", "<frameset>"},
        {"frameset first", "<frameset rows=*><frame></frameset>", "frameset", "<frameset"},
        {"frameset after a division", "<div><frameset></frameset>", "frameset", "<frameset>"},
        {"frameset after a hidden input", "<input type=hidden name=a><frameset>", "frameset", "<frameset>"},
        {"frameset after blanks", " \r\n <p> <frameset>", "frameset", "<frameset>"},
        {"frameset after a body tag, dropped", "<body><frameset><p>x", "", ""},
        {"frameset after text, dropped", "x<frameset><p>y", "", ""},
        {"frameset after a reference, dropped", "&nbsp;<frameset>", "", ""},
        {"frameset after a table, dropped", "<table></table><frameset>", "", ""},
        {"frameset after an input, dropped", "<input name=a><frameset>", "", ""},
        {"frameset after an image, dropped", "<img src=a><frameset>", "", ""},
        {"frameset after a list item, dropped", "<li><frameset>", "", ""},
        {"frameset after a line break end tag, dropped", "</br><frameset>", "", "", false, false},
        {"frameset in a select, dropped", "<select><frameset></select>", "", ""},
        {"frameset after the head's template", "<head><template>t</template></head><frameset>", "frameset",
         "<frameset>"},
        {"frameset after a template in the body, dropped", "<p><template>t</template><frameset>", "", ""},
        // A template's contents: a browser builds them as a tree of their own.
        {"a template holding a row", "<table><template><tr><td>x</td></tr></template></table>", "tr", "<tr>", true},
        {"a template holding a link, in upper case", "<p>a<template>b<A href=x>c</A></template>", "a", "<A ", true},
        {"a template holding text", "<template>a &amp; b</template><p>c", "", ""},
        {"a template holding a comment and an end tag", "<template><!-- <b> --></p></template>", "", ""},
        {"an empty template", "<head><template></template></head>", "", ""},
    };
    for (const Case &c : cases)
        QTest::addRow("%s", c.name) << QString::fromUtf8(c.page) << QString::fromUtf8(c.tag) << QString::fromUtf8(c.at)
                                    << c.inTemplate << c.gumboAgrees;
}

void tst_page_reading::whatTheReadingDoesNotModel()
{
    QFETCH(QString, page);
    QFETCH(QString, tag);
    QFETCH(QString, at);
    QFETCH(bool, inTemplate);
    QFETCH(bool, gumboAgrees);
    const auto reading = PageReading::of(page);
    const qsizetype where = tag.isEmpty() ? htmlscan::kNotFound : page.indexOf(at);
    QCOMPARE(reading->unmodelled().tag, tag);
    QCOMPARE(reading->unmodelled().at, where);
    QCOMPARE(reading->unmodelled().inTemplate, inTemplate);
    QCOMPARE(reading->whole(), tag.isEmpty());
    if (!tag.isEmpty())
        QVERIFY2(reading->notWholeBecause().contains(QLatin1Char('<') + tag + QLatin1Char('>')),
                 qPrintable(reading->notWholeBecause()));
    // A browser leaves the model there too.
    if (gumboAgrees)
        QCOMPARE(browserLeavesTheModel(browserreading::closes(page), page.size()), tag.isEmpty() ? page.size() : where);
}

void tst_page_reading::noMoreThanThreeAlike_data()
{
    // Formatting elements left open in a paragraph, then text after it: a browser continues those the
    // list of active formatting elements holds, each as a copy, and the list holds no more than three
    // alike (the same tag and attributes, in any order and case of names; values as read).
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("copies");
    QTest::addRow("four alike") << "<p><b>1<b>2<b>3<b>4</p>t" << 3;
    QTest::addRow("four alike, one self-closed") << "<p><b>1<b/>2<b>3<b>4</p>t" << 3;
    QTest::addRow("attributes in another order and case")
        << "<p><font color=red size=2>1<FONT SIZE=2 COLOR=red>2<font size='2' color=\"red\">3<font color=red size=2>4"
           "</p>t"
        << 3;
    QTest::addRow("a value read through a reference") << "<p><i title=a&amp;b>1<i title='a&b'>2<i title=a&#38;b>3"
                                                         "<i title=\"a&b\">4</p>t"
                                                      << 3;
    QTest::addRow("a repeated attribute: the first counts")
        << "<p><u class=x>1<u class=x class=y>2<u class=x>3<u class=x class=z>4</p>t" << 3;
    QTest::addRow("values differing in case are not alike")
        << "<p><s class=x>1<s class=X>2<s class=x>3<s class=x>4</p>t" << 4;
    QTest::addRow("an attribute more is not alike") << "<p><em>1<em>2<em id=a>3<em>4</p>t" << 4;
    QTest::addRow("each its own colour") << "<p><font color=c1>1<font color=c2>2<font color=c3>3<font color=c4>4</p>t"
                                         << 4;
    QTest::addRow("five alike, another tag between") << "<p><b>1<i>2<b>3<b>4<b>5<b>6</p>t" << 4;
    QTest::addRow("a marker between: counted on each side") << "<p><b>1<b>2<b>3<object><b>4<b>5</object>6</p>t" << 3;
}

void tst_page_reading::noMoreThanThreeAlike()
{
    QFETCH(QString, page);
    QFETCH(int, copies);
    const auto reading = PageReading::of(page);
    const qsizetype text = reading->tokenAt(page.lastIndexOf(QLatin1Char('t')));
    int made = 0;
    for (qsizetype e = 0; e < reading->elementCount(); ++e) {
        if (reading->element(e).copy && reading->element(e).opened == text)
            ++made;
    }
    QCOMPARE(made, copies);
}

QTEST_GUILESS_MAIN(tst_page_reading)
#include "tst_page_reading.moc"
