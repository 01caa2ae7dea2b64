/*
 * Generates a random, often malformed HTML page from a seed as two texts written side by side: the
 * page as the program reads it and the page as gumbo is given it. The two differ only where a
 * hidden part has its own browser spelling. Generator writes a prologue, then a random number of
 * steps that open, end, misnest or stray tags against a stack of open element names. It records
 * each feature it uses, once each. Every choice comes from one seeded QRandomGenerator, so a seed
 * always yields the same page.
 */
#include "PageGenerator.h"

#include <QRandomGenerator>

namespace pagegenerator {
namespace {

using namespace Qt::StringLiterals;

// The elements a generated page nests, by what may stand inside what the page means to write.
const QStringList kFlow = {u"div"_s,    u"p"_s,     u"ul"_s,     u"ol"_s,     u"span"_s,       u"b"_s,      u"i"_s,
                           u"a"_s,      u"font"_s,  u"em"_s,     u"nobr"_s,   u"table"_s,      u"form"_s,   u"select"_s,
                           u"h1"_s,     u"h2"_s,    u"button"_s, u"center"_s, u"dl"_s,         u"pre"_s,    u"label"_s,
                           u"strong"_s, u"small"_s, u"u"_s,      u"s"_s,      u"blockquote"_s, u"section"_s};
// All of these are formatting elements in the HTML parsing rules, which a browser reopens after a
// misnested end tag; child's case 5 opens one.
const QStringList kFormatting = {u"b"_s,    u"i"_s,      u"a"_s,     u"font"_s, u"em"_s,
                                 u"nobr"_s, u"strong"_s, u"small"_s, u"u"_s,    u"s"_s};
// End tags written where nothing asks for them.
const QStringList kStrays = {u"form"_s,    u"table"_s, u"tbody"_s,  u"tr"_s,     u"td"_s,   u"th"_s, u"p"_s,
                             u"li"_s,      u"div"_s,   u"select"_s, u"option"_s, u"b"_s,    u"a"_s,  u"i"_s,
                             u"caption"_s, u"span"_s,  u"br"_s,     u"html"_s,   u"body"_s, u"dd"_s, u"h1"_s};
// The words include blanks, a line break, a tab, entities, a bare "<" and a non-ASCII letter,
// written wherever a step puts text.
const QStringList kWords = {u"x"_s,     u"shoes"_s, u" "_s,       u"\r\n"_s, u"&nbsp;"_s,   u"&#32;"_s,
                            u"a < b"_s, u"1.11"_s,  u"&amp;co"_s, u"\t"_s,   u"caf\u00e9"_s};
// Hidden parts holding markup and markers, as the program reads them and as gumbo is given them.
struct Hidden
{
    // What the program's reading is given.
    QString program;
    // What gumbo is given instead; null means the same text as `program`.
    QString browser;
    QString feature;
};
// Only the noscript entry gives gumbo something different: a noframes element, whose contents an
// HTML parser reads as raw text, the way a browser with scripts on reads noscript's.
const QList<Hidden> kHidden = {
    {u"<!-- </td></tr><tr><td> -->"_s, {}, u"comment holding cells"_s},
    {u"<!--/kwrow-->"_s, {}, u"comment marker"_s},
    {u"<!-- <form name=mb> </form> -->"_s, {}, u"comment holding a form"_s},
    {u"<script>document.write(\"</td><table><tr>\");</script>"_s, {}, u"script writing cells"_s},
    {u"<script><!-- <script>x</script> </td> --></script>"_s, {}, u"escaped script"_s},
    {u"<style>td > b { color: red }</style>"_s, {}, u"style"_s},
    {u"<template><tr><td><input name=t></td></tr></template>"_s, {}, u"template holding a row"_s},
    {u"<noscript><table><tr><td><input name=n></td></tr></table></noscript>"_s,
     u"<noframes><table><tr><td><input name=n></td></tr></table></noframes>"_s, u"noscript holding a table"_s},
    {u"<textarea></td></tr></form></textarea>"_s, {}, u"textarea holding end tags"_s},
    {u"<title></table></title>"_s, {}, u"title in the body"_s},
    {u"<template>shoes &amp; 1.11</template>"_s, {}, u"template holding text"_s},
};
// What a browser reads by rules the program's reading does not model: foreign content, a frameset (a
// browser obeys one only before anything it would drop for it), a template's markup (in kHidden).
const QList<Hidden> kUnmodelled = {
    {u"<svg width=10><title>t</title><rect/></svg>"_s, {}, u"svg"_s},
    {u"<svg><title>"_s, {}, u"svg title left open"_s},
    {u"<math><mi>x</mi></math>"_s, {}, u"math"_s},
    {u"<frameset cols=\"*\"><frame src=f.html></frameset>"_s, {}, u"frameset"_s},
};

class Generator
{
public:
    explicit Generator(quint64 seed) : m_random(seed) {}

    Page run()
    {
        prologue();
        // Between 30 and 179 steps, since bounded(150) returns 0 to 149.
        const int steps = 30 + int(m_random.bounded(150));
        for (int i = 0; i < steps; ++i)
            step();
        // What is still open is closed, or left to the page's end.
        while (!m_open.isEmpty()) {
            // Open elements are ended from the innermost out, each with a 70% chance; the others
            // are left for the page's end to close.
            const QString name = m_open.takeLast();
            if (chance(70))
                endTag(name);
        }
        if (chance(50))
            write(u"</body></html>"_s);
        if (chance(20))
            write(u"\r\n<!-- after -->"_s);
        return m_page;
    }

private:
    // bounded(100) returns 0 to 99, so chance(70) is true for 70 of the 100 values and chance(0)
    // is never true.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(qsizetype(m_random.bounded(quint32(list.size()))));
    }
    void feature(const QString &name)
    {
        if (!m_page.features.contains(name))
            m_page.features.append(name);
    }
    void write(const QString &text, const QString &forBrowser = {})
    {
        m_page.page += text;
        // A null forBrowser copies the same text into both pages.
        m_page.forBrowser += forBrowser.isNull() ? text : forBrowser;
    }
    QString spelled(const QString &name)
    {
        // Of the six values, 0 gives upper case (recorded as a feature), 1 a capital first letter,
        // and the other four leave the name as written.
        switch (m_random.bounded(6)) {
        case 0:
            feature(u"upper-case tags"_s);
            return name.toUpper();
        case 1: {
            QString mixed = name;
            if (!mixed.isEmpty())
                mixed[0] = mixed.at(0).toUpper();
            return mixed;
        }
        default:
            return name;
        }
    }
    QString attributes()
    {
        // Half the rolls give no attributes. The others cover double quotes, single quotes,
        // unquoted values, a ">" inside a quoted value, and a line break and blanks around "=".
        switch (m_random.bounded(8)) {
        case 0:
            return u" class=\"kw\""_s;
        case 1:
            return u" CLASS='kw odd'"_s;
        case 2:
            return u" id=r"_s + QString::number(m_random.bounded(5));
        case 3:
            return u" title=\"a > b\""_s;
        case 4:
            return u"\r\n class = kw"_s;
        default:
            return {};
        }
    }
    void startTag(const QString &name, const QString &attributes = {}, bool selfClosed = false)
    {
        write(u"<"_s + spelled(name) + attributes + (selfClosed ? u"/>"_s : u">"_s));
    }
    // One end tag in ten has a blank before its ">".
    void endTag(const QString &name) { write(u"</"_s + spelled(name) + (chance(10) ? u" >"_s : u">"_s)); }
    void open(const QString &name)
    {
        // Three in a hundred are written self-closed, yet they are still pushed as open, since a
        // browser ignores that slash on elements that are not void.
        startTag(name, attributes(), chance(3));
        m_open.append(name);
    }

    void prologue()
    {
        // Three of the five values write a doctype; the other two leave the page without one.
        switch (m_random.bounded(5)) {
        case 0:
            write(u"<!DOCTYPE html>\r\n"_s);
            feature(u"doctype"_s);
            break;
        case 1:
            // A legacy doctype a browser reads in quirks mode, named whole: gumbo compares the
            // standard's public identifier prefixes as whole identifiers.
            write(u"<!DOCTYPE HTML PUBLIC \"-/W3C/DTD HTML 4.0 Transitional/EN\">\n"_s);
            feature(u"quirks doctype"_s);
            break;
        case 2:
            write(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                  "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"_s);
            feature(u"limited-quirks doctype"_s);
            break;
        default:
            break;
        }
        // 40% of pages have no html and head prologue and start straight with their content.
        if (chance(60)) {
            write(u"<html><head><title>Listing</title>"_s);
            if (chance(40))
                write(u"<meta charset=\"utf-8\">"_s);
            if (chance(30))
                write(u"<style>p {}</style>"_s);
            // 20% of pages with a head leave it unclosed and start the body with a class
            // attribute.
            if (chance(80)) {
                write(u"</head>"_s);
                // Frames a browser shows in the body's place.
                if (chance(4)) {
                    feature(u"frameset after the head"_s);
                    write(u"<frameset rows=\"*\"><frame src=f.html></frameset>"_s);
                }
                write(u"<body>"_s);
            } else {
                write(u"<body class=b>"_s);
            }
        }
    }

    QString top() const { return m_open.isEmpty() ? QString() : m_open.last(); }

    void step()
    {
        // The roll splits the steps: 0–7 text, 8–13 a hidden part, 14–21 end the innermost
        // element, 22–26 a stray end tag, 27–29 a misnested end tag, 30–32 a stray form end, and
        // the rest a child. A branch whose condition fails falls to the next one, so rolls 14–21
        // with nothing open give stray end tags.
        const int roll = int(m_random.bounded(100));
        if (roll < 8) {
            text();
        } else if (roll < 14) {
            // Unmodelled parts make up 15% of the hidden-part steps.
            const Hidden &hidden = chance(15) ? pick(kUnmodelled) : pick(kHidden);
            feature(hidden.feature);
            write(hidden.program, hidden.browser);
        } else if (roll < 22 && !m_open.isEmpty()) {
            // The element ends: by its end tag, or left to what ends it.
            const QString name = m_open.takeLast();
            if (chance(75))
                endTag(name);
            else
                feature(u"omitted end tag"_s);
        } else if (roll < 27) {
            feature(u"stray end tag"_s);
            endTag(pick(kStrays));
        } else if (roll < 30 && m_open.size() > 1) {
            // An end tag of an element further out: misnested.
            feature(u"misnested end tag"_s);
            // The index runs from 0 to size − 2, so the innermost element is never the one taken.
            // With [div, table, tr] open, div or table is ended while tr stays on the stack.
            const qsizetype at = qsizetype(m_random.bounded(quint32(m_open.size() - 1)));
            endTag(m_open.takeAt(at));
        } else if (roll < 33) {
            feature(u"stray </form>"_s);
            endTag(u"form"_s);
        } else {
            child();
        }
    }

    void text()
    {
        const QString parent = top();
        if (parent == u"table"_s || parent == u"tbody"_s || parent == u"tr"_s)
            feature(u"text in a table's own place"_s);
        write(pick(kWords));
    }

    void input()
    {
        const int kind = int(m_random.bounded(3));
        write(u"<"_s + spelled(u"input"_s) +
              (kind == 0   ? u" type=hidden"_s
               : kind == 1 ? u" TYPE=\"Hidden\""_s
                           : u" type=text"_s) +
              u" name=i"_s + QString::number(m_random.bounded(9)) + u" value=\"1\">"_s);
    }

    // What the page writes inside the element it means to be in.
    void child()
    {
        // Children follow the name on top of the stack, which can differ from what a browser has
        // open after stray or misnested tags.
        const QString parent = top();
        if (parent == u"table"_s) {
            switch (m_random.bounded(10)) {
            case 0:
                open(u"caption"_s);
                return;
            case 1:
                write(u"<colgroup><col><col span=2></colgroup>"_s);
                return;
            case 2:
                open(u"thead"_s);
                return;
            case 3:
            case 4:
                open(u"tbody"_s);
                return;
            case 5:
                feature(u"cell without a row"_s);
                open(u"td"_s);
                return;
            case 6:
                feature(u"content in a table's own place"_s);
                if (chance(50))
                    input();
                else
                    open(pick(kFlow));
                return;
            case 7:
                feature(u"form in a table"_s);
                open(u"form"_s);
                return;
            default:
                open(u"tr"_s);
                return;
            }
        }
        if (parent == u"tbody"_s || parent == u"thead"_s) {
            if (chance(85)) {
                open(u"tr"_s);
            } else {
                feature(u"cell without a row"_s);
                open(u"td"_s);
            }
            return;
        }
        if (parent == u"tr"_s) {
            if (chance(90)) {
                open(chance(80) ? u"td"_s : u"th"_s);
            } else {
                feature(u"content in a row's own place"_s);
                open(pick(kFlow));
            }
            return;
        }
        if (parent == u"select"_s || parent == u"optgroup"_s) {
            const int kind = int(m_random.bounded(6));
            if (kind < 3) {
                // Options are never pushed on the stack; 30% are marked selected, and half get an
                // end tag.
                write(u"<"_s + spelled(u"option"_s) + (chance(30) ? u" selected"_s : QString()) + u">"_s +
                      pick(kWords));
                if (chance(50))
                    endTag(u"option"_s);
            } else if (kind == 3 && parent == u"select"_s) {
                open(u"optgroup"_s);
            } else if (kind == 4) {
                feature(u"tag inside a select"_s);
                open(pick(kFlow));
            } else {
                text();
            }
            return;
        }
        if (parent == u"ul"_s || parent == u"ol"_s) {
            open(u"li"_s);
            return;
        }
        if (parent == u"dl"_s) {
            open(chance(50) ? u"dt"_s : u"dd"_s);
            return;
        }
        switch (m_random.bounded(12)) {
        case 0:
            input();
            return;
        case 1:
            write(u"<"_s + spelled(u"br"_s) + (chance(30) ? u"/>"_s : u">"_s));
            return;
        case 2:
            write(u"<img src=x.png>"_s);
            return;
        case 3:
            feature(u"self-closed division"_s);
            write(u"<"_s + spelled(u"div"_s) + u"/>"_s);
            return;
        case 4:
            open(u"table"_s);
            return;
        case 5:
            open(pick(kFormatting));
            return;
        case 6:
            if (chance(40)) {
                // The paragraph is written but not pushed, so the generator never ends it by name;
                // a browser keeps it open until something else closes it.
                write(u"<"_s + spelled(u"p"_s) + u">"_s);
                feature(u"paragraph left open"_s);
                return;
            }
            open(pick(kFlow));
            return;
        case 7:
            if (chance(30)) {
                // Like the paragraph, this list item is not pushed on the stack.
                write(u"<"_s + spelled(u"li"_s) + u">"_s);
                feature(u"list item outside a list"_s);
                return;
            }
            open(pick(kFlow));
            return;
        default:
            open(pick(kFlow));
            return;
        }
    }

    QRandomGenerator m_random;
    Page m_page;
    QStringList m_open;
};

} // namespace

// Each call builds a fresh Generator, so calls share no state and each page depends only on its
// seed.
Page generate(quint64 seed)
{
    return Generator(seed).run();
}

} // namespace pagegenerator
