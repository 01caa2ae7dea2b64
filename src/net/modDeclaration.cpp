/*
 * Text helpers for the network code. StripHTML walks the HTML tag by tag, keeping the text between
 * tags. It asks the page scanner where each piece of markup ends and replaces a few short tag
 * names with line breaks. It then normalises line ends. ParseString, GetURLFolder and URLEncode
 * are independent string scans that keep no state.
 */
#include "modDeclaration.h"

#include "net/pagereading/PageReading.h"

namespace {
const QString crlf = QStringLiteral("\r\n");

// What a tag adds to the plain text, by its name in upper case.
QString tagText(QStringView name)
{
    // Callers pass the name already upper-cased. Only opening P and DL and the closing heading
    // tags give a blank line; any other name, "!--" among them, adds nothing.
    if (name == u"P" || name == u"/H1" || name == u"/H2" || name == u"/H3" || name == u"/H4" || name == u"/H5" ||
        name == u"DL")
        return crlf + crlf;
    if (name == u"BR")
        return crlf;
    if (name == u"HR")
        return crlf + QString(50, QLatin1Char('-')) + crlf;
    return {};
}
} // namespace

QString StripHTML(const QString &html)
{
    QString out;
    out.reserve(html.size());
    const QStringView text(html);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        out += text.sliced(pos, lt - pos);
        pos = lt + 1;
        // A tag ends where a browser ends it: a ">" in a quoted value or a comment ends none.
        qsizetype end = htmlscan::markupEnd(text, lt);
        if (end < 0) {
            // Markup left open ends at the next ">"; without one the lone "<" is gone, the rest stays.
            const qsizetype gt = html.indexOf(QLatin1Char('>'), pos);
            if (gt < 0)
                break;
            end = gt + 1;
        }
        // The tag text is everything between "<" and the ">" that ends it, cut at the first blank.
        // For "<br clear=all>" that leaves "br". Names longer than three characters are dropped
        // without looking them up.
        QStringView tag = text.sliced(pos, end - 1 - pos);
        const qsizetype blank = tag.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            tag = tag.first(blank);
        if (tag.size() <= 3)
            out += tagText(tag.toString().toUpper());
        pos = end;
    }
    out += text.sliced(pos);

    // Lines: CR LF throughout, each new line without its leading blanks.
    out.remove(QLatin1Char('\r'));
    // A text without LF has no lines to rebuild, so it comes back as is.
    if (!out.contains(QLatin1Char('\n')))
        return out;
    QString lines;
    lines.reserve(out.size() + out.size() / 8);
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = out.indexOf(QLatin1Char('\n'), start);
        if (lf < 0)
            break;
        lines += QStringView(out).sliced(start, lf - start);
        lines += crlf;
        start = lf + 1;
        // Only spaces are skipped, not tabs. A run of spaces at the very end is trimmed just
        // below, since no LF follows it.
        while (start < out.size() && out.at(start) == QLatin1Char(' '))
            ++start;
    }
    lines += QStringView(out).sliced(start);
    qsizetype end = lines.size();
    while (end > 0 && lines.at(end - 1) == QLatin1Char(' '))
        --end;
    lines.truncate(end);
    return lines;
}

QString ShownCharacters(const QString &stripped)
{
    // Read before the NULs go: a NUL parts a reference ("&am<NUL>p;" is none).
    QString out = htmlattributes::decodeEntities(stripped);
    out.remove(QChar(0));
    return out;
}

QString ParseString(const QString &text, const QString &delimiter, int n)
{
    if (delimiter.isEmpty())
        return n <= 1 ? text : QString();
    // Only the delimiter's first character counts. Example: ("a,b,c", ",", 2): the loop finds ","
    // at 1 and starts at 2, the next "," is at 3, giving "b".
    const QChar delim = delimiter.at(0);
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype found = text.indexOf(delim, start, Qt::CaseInsensitive);
        if (found < 0)
            return {};
        start = found + 1;
    }
    const qsizetype next = text.indexOf(delim, start, Qt::CaseInsensitive);
    return next < 0 ? text.mid(start) : text.mid(start, next - start);
}

QString GetURLFolder(const QString &url)
{
    QString rest = url;
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        // The last segment of an address with a query always counts as a file name.
        rest.truncate(query);
        rest += QLatin1Char('.');
    }
    const qsizetype slashes = rest.indexOf(QStringLiteral("//"));
    if (slashes >= 0)
        rest = rest.mid(slashes + 2);
    const qsizetype lastSlash = rest.lastIndexOf(QLatin1Char('/'));
    if (lastSlash < 0)
        return rest;
    QString folder = rest.left(lastSlash + 1);
    const QString last = rest.mid(lastSlash + 1);
    if (!last.contains(QLatin1Char('.')))
        folder += last;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString URLEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u' ':
            out += QLatin1Char('+');
            break;
        case u'~':
        case u'!':
        case u'#':
        case u'$':
        case u'%':
        case u'^':
        case u'&':
        case u'(':
        case u')':
        case u'+':
        case u'`':
        case u'=':
        case u'{':
        case u'}':
        case u'|':
        case u'[':
        case u']':
        case u'\\':
        case u':':
        case u'\'':
        case u'"':
        case u';':
        case u'<':
        case u'>':
        case u'?':
        case u',':
        case u'/': {
            static const char hex[] = "0123456789ABCDEF";
            out += QLatin1Char('%');
            // Every listed character is ASCII, so both hex digits index within the 16-character
            // table.
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 0xF]);
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}
