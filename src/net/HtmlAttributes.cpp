/*
 * Reads tag attributes and character references for the page readers. htmlscan's state machine
 * finds where each attribute's name and value lie in a tag's text, and the htmlattributes
 * functions turn those ranges into strings. parse collects every range through readAttributes,
 * while value stops at the first matching name through firstAttribute. Both skip the tag's "<" and
 * name with attributesStart, then tagText keeps names as written and decodes references in values.
 * The local decoder resolves only numeric references and the names of a fixed table, each needing
 * a closing ";".
 */
#include "HtmlAttributes.h"

#include "HtmlScanner.h"

#include <QHash>

namespace htmlattributes {
namespace {

// Built once on first use as a function-local static and shared by every lookup. Keys are
// case-sensitive: "OElig" and "oelig" are separate entries.
const QHash<QString, char16_t> &namedEntities()
{
    // The entities engine pages use, and the Latin-1 letters and signs.
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> t{
            {QStringLiteral("amp"), u'&'},      {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
            {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},   {QStringLiteral("euro"), 0x20AC},
            {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014}, {QStringLiteral("lsquo"), 0x2018},
            {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("ldquo"), 0x201C}, {QStringLiteral("rdquo"), 0x201D},
            {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("bull"), 0x2022},  {QStringLiteral("trade"), 0x2122},
            {QStringLiteral("OElig"), 0x0152},  {QStringLiteral("oelig"), 0x0153}, {QStringLiteral("Scaron"), 0x0160},
            {QStringLiteral("scaron"), 0x0161}, {QStringLiteral("Yuml"), 0x0178},  {QStringLiteral("thinsp"), 0x2009},
        };
        // U+00A0 to U+00FF in their order.
        static const char *const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
            "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
            "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
            "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
            "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
        };
        // Index i maps to U+00A0 + i: "nbsp" at 0 gives U+00A0 and "yuml" at 95 gives U+00FF, so
        // the list must keep exactly this order and length.
        for (int i = 0; i < int(std::size(latin1)); ++i)
            t.insert(QString::fromLatin1(latin1[i]), char16_t(0xA0 + i));
        return t;
    }();
    return table;
}

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The reference that starts at text[at] == '&': its text and length, or 0 when there is none.
qsizetype readReference(QStringView text, qsizetype at, QString &decoded)
{
    // i starts on the character after "&"; on success the returned length counts from "&" through
    // ";".
    qsizetype i = at + 1;
    if (i < text.size() && text.at(i) == QLatin1Char('#')) {
        ++i;
        const bool hex = i < text.size() && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        char32_t code = 0;
        // At most eight digits are read, so code cannot overflow char32_t: 99999999 and 0xFFFFFFFF
        // both fit. A ninth digit stops the loop on a character that is not ";", and the reference
        // is rejected.
        while (i < text.size() && i - digitsStart < 8) {
            const char16_t u = text.at(i).unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (hex && u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (hex && u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            if (digit < 0)
                break;
            code = code * (hex ? 16 : 10) + char32_t(digit);
            ++i;
        }
        // Needs at least one digit and a ";" right after them. "&#65;" decodes to "A", while
        // "&#65" or "&#x;" returns 0 and the "&" is copied as text.
        if (i == digitsStart || i >= text.size() || text.at(i) != QLatin1Char(';'))
            return 0;
        // What a browser shows for a reference to no character.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        decoded = QString::fromUcs4(&code, 1);
        // For "&#x41;" at 0, i stops at 5 on the ";", so 6 characters are consumed.
        return i + 1 - at;
    }
    const qsizetype nameStart = i;
    // A name is at most ten ASCII letters or digits, longer than any key in the table. A longer
    // run hits the cap and fails the ";" check.
    while (i < text.size() && i - nameStart < 10 && isAsciiAlnum(text.at(i)))
        ++i;
    if (i == nameStart || i >= text.size() || text.at(i) != QLatin1Char(';'))
        return 0;
    // An exact lookup of the name between "&" and ";": an unknown name such as "&foo;" returns 0
    // and stays as written.
    const auto found = namedEntities().constFind(text.sliced(nameStart, i - nameStart).toString());
    if (found == namedEntities().constEnd())
        return 0;
    // Every table value is a single UTF-16 unit, so one QChar holds it.
    decoded = QChar(*found);
    return i + 1 - at;
}

} // namespace

QString decodeEntities(QStringView text)
{
    // Text without "&" is copied without scanning.
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        QString decoded;
        // Only "&" can start a reference. When readReference returns 0, that "&" is copied and
        // scanning resumes at the next character, so "&&amp;" becomes "&&".
        const qsizetype length = c == QLatin1Char('&') ? readReference(text, i, decoded) : 0;
        if (length > 0) {
            out += decoded;
            i += length;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString address(QString value)
{
    value.remove(QLatin1Char('\t'));
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
    // Any unit at or below U+0020, space and the C0 controls, is dropped, but only at the two
    // ends; inner spaces stay.
    const auto dropped = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && dropped(value.at(begin)))
        ++begin;
    while (end > begin && dropped(value.at(end - 1)))
        --end;
    return value.mid(begin, end - begin);
}

namespace {

// Where the attributes of a tag's text begin: after its "<" and name, or at its start.
qsizetype attributesStart(QStringView tag)
{
    qsizetype i = 0;
    // After "<" the name runs to the first blank, "/" or ">": "<input type=text" gives 6, the
    // blank before "type". Text not starting with "<" is read from 0.
    if (!tag.isEmpty() && tag.at(0) == QLatin1Char('<')) {
        i = 1;
        while (i < tag.size() && !isBlank(tag.at(i)) && tag.at(i) != QLatin1Char('/') && tag.at(i) != QLatin1Char('>'))
            ++i;
    }
    return i;
}

// A text of a tag as a browser reads it: references decoded, a NUL as U+FFFD.
QString tagText(QStringView tag, htmlscan::Range range, bool references)
{
    const QStringView text = tag.sliced(range.begin, range.end - range.begin);
    // Names are passed false so they stay as written; values are passed true. The NUL replacement
    // runs after decoding.
    QString out = references ? decodeEntities(text) : text.toString();
    out.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return out;
}

} // namespace

QList<Attribute> parse(QStringView tag)
{
    htmlscan::AttributeSpans spans;
    // The end position readAttributes returns is ignored. A tag cut off before its ">" still
    // yields the attributes read so far, the last one running to the text's end.
    htmlscan::readAttributes(tag, attributesStart(tag), &spans);
    QList<Attribute> out;
    out.reserve(spans.size());
    for (const htmlscan::AttributeSpan &span : std::as_const(spans))
        out.append({tagText(tag, span.name, false), tagText(tag, span.value, true)});
    return out;
}

std::optional<QString> value(QStringView tag, QStringView name)
{
    // Only the attribute asked for is read out: a tag may hold thousands of others.
    const std::optional<htmlscan::AttributeSpan> found = htmlscan::firstAttribute(tag, attributesStart(tag), name);
    // Nothing only when no attribute has that name. A name written without a value gives an empty
    // string.
    if (!found)
        return std::nullopt;
    return tagText(tag, found->value, true);
}

} // namespace htmlattributes

// The attribute reading of the page scanner: where a tag's attributes begin and end.
namespace htmlscan {

namespace {

// Reads a tag's attributes from `at` to its ">", handing each to `each`, which returns false to stop
// the reading there. Returns the position past the ">", or -1 when the text ends or `each` stopped.
template <typename Each> qsizetype readAttributesEach(QStringView text, qsizetype at, Each each)
{
    enum
    {
        BeforeName,
        Name,
        AfterName,
        BeforeValue,
        Quoted,
        Unquoted,
        AfterQuoted,
        SelfClosing
    } state = BeforeName;
    // current holds the attribute being read. quote records which quote character opened a Quoted
    // value, so only that one closes it: in title="it's" the apostrophe stays in the value.
    AttributeSpan current;
    QChar quote;
    // Hands the attribute read over; false when the reading is to stop.
    const auto finish = [&] {
        // current is reset after each hand-over, so the next attribute starts from empty ranges.
        const bool goOn = each(std::as_const(current));
        current = AttributeSpan();
        return goOn;
    };
    const auto startName = [&](qsizetype i) {
        current.name = {i, i + 1};
        // A value range starts empty at the name's end and moves past it only once a value is
        // read. Callers can therefore tell "selected" or "a=" (value.begin == name.end) from
        // "a=x".
        current.value = {i + 1, i + 1};
        state = Name;
    };
    // Several cases move i forward: the name and value fast paths and the closing quote. Each
    // leaves i on the last character it consumed, for the loop's ++i.
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool blank = htmlattributes::isBlank(c);
        switch (state) {
        case BeforeName:
            if (c == u'>')
                return i + 1;
            if (c == u'/')
                state = SelfClosing;
            else if (!blank)
                startName(i); // "=" too begins a name
            break;
        case Name:
            if (blank) {
                state = AfterName;
            } else if (c == u'/' || c == u'>') {
                if (!finish())
                    return -1;
                if (c == u'>')
                    return i + 1;
                state = SelfClosing;
            } else if (c == u'=') {
                state = BeforeValue;
            } else {
                // The rest of the name at once.
                qsizetype j = i + 1;
                while (j < text.size() && !htmlattributes::isBlank(text.at(j)) && text.at(j) != u'/' &&
                       text.at(j) != u'>' && text.at(j) != u'=')
                    ++j;
                current.name.end = j;
                current.value = {j, j};
                i = j - 1;
            }
            break;
        case AfterName:
            // Blanks between a name and "=" are allowed: "a = 1" still gives a the value "1". Any
            // other non-blank ends a as a valueless attribute.
            if (c == u'=') {
                state = BeforeValue;
            } else if (!blank) {
                if (!finish())
                    return -1;
                if (c == u'>')
                    return i + 1;
                if (c == u'/')
                    state = SelfClosing;
                else
                    startName(i);
            }
            break;
        case BeforeValue:
            if (c == u'"' || c == u'\'') {
                quote = c;
                // The value begins after the opening quote. The Quoted search starts on the next
                // character, so "" closes at once with an empty range.
                current.value = {i + 1, i + 1};
                state = Quoted;
            } else if (c == u'>') {
                // A ">" right after "=" ends the tag with the attribute's value still empty.
                return finish() ? i + 1 : -1;
            } else if (!blank) {
                current.value = {i, i + 1};
                state = Unquoted;
            }
            break;
        case Quoted: {
            // A quoted value runs to its closing quote, whatever it holds.
            const qsizetype close = text.indexOf(quote, i);
            // The search starts just past the opening quote, so a ">" inside the quotes is
            // skipped: in b="x>y"> the tag ends at the last ">". Without a closing quote, the
            // value runs to the text's end and the loop exits.
            current.value.end = close < 0 ? text.size() : close;
            if (close < 0) {
                i = text.size();
                continue;
            }
            // i lands on the closing quote; the loop's ++i moves past it into AfterQuoted.
            i = close;
            if (!finish())
                return -1;
            state = AfterQuoted;
            break;
        }
        case Unquoted:
            // Quotes and "/" belong to an unquoted value; only a blank or ">" ends it, so
            // href=/a/b> gives "/a/b".
            if (blank || c == u'>') {
                if (!finish())
                    return -1;
                if (c == u'>')
                    return i + 1;
                state = BeforeName;
            } else {
                qsizetype j = i + 1;
                while (j < text.size() && !htmlattributes::isBlank(text.at(j)) && text.at(j) != u'>')
                    ++j;
                current.value.end = j;
                i = j - 1;
            }
            break;
        // After a closing quote or a "/", any non-blank other than ">" or "/" starts the next
        // attribute directly: a="1"b="2" holds two attributes.
        case AfterQuoted:
        case SelfClosing:
            if (c == u'>')
                return i + 1;
            if (c == u'/') {
                state = SelfClosing;
            } else if (!blank) {
                startName(i); // the next attribute, even without a blank before it
            } else {
                state = BeforeName;
            }
            break;
        }
    }
    // The text ends inside the tag: the attribute being read runs to its end.
    if (state == Name || state == AfterName || state == BeforeValue || state == Quoted || state == Unquoted)
        finish();
    // Reached only when the text ends before the tag's ">"; the unfinished attribute has already
    // been handed over above.
    return -1;
}

} // namespace

qsizetype readAttributes(QStringView text, qsizetype at, AttributeSpans *attributes)
{
    // The callback never stops the reading, so the result is the position past ">" or -1 for an
    // unclosed tag. With a null list, only that position is computed.
    return readAttributesEach(text, at, [attributes](const AttributeSpan &attribute) {
        if (attributes)
            attributes->append(attribute);
        return true;
    });
}

std::optional<AttributeSpan> firstAttribute(QStringView text, qsizetype at, QStringView name)
{
    std::optional<AttributeSpan> found;
    readAttributesEach(text, at, [&](const AttributeSpan &attribute) {
        if (isName(text.sliced(attribute.name.begin, attribute.name.end - attribute.name.begin), name))
            found = attribute;
        // Returning !found stops the reading at the first matching name, so later attributes are
        // never scanned and the first of any duplicates wins. The -1 that stop produces is
        // ignored.
        return !found;
    });
    return found;
}

} // namespace htmlscan
