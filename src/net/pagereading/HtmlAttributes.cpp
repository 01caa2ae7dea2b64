#include "HtmlAttributes.h"

namespace htmlattributes {

QString address(QString value)
{
    value.remove(QLatin1Char('\t'));
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char('\r'));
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
    return !tag.isEmpty() && tag.at(0) == QLatin1Char('<') ? htmlscan::tagNameEnd(tag, 1) : 0;
}

// A text of a tag as a browser reads it: references decoded, a NUL as U+FFFD.
QString tagText(QStringView tag, htmlscan::Range range, bool references)
{
    const QStringView text = tag.sliced(range.begin, range.end - range.begin);
    QString out = references ? htmlreferences::decode(text, htmlreferences::Context::AttributeValue) : text.toString();
    out.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return out;
}

} // namespace

QList<Attribute> parse(QStringView tag)
{
    htmlscan::AttributeSpans spans;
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
    if (!found)
        return std::nullopt;
    return tagText(tag, found->value, true);
}

} // namespace htmlattributes

// The attribute reading of the page scanner: where a tag's attributes begin and end.
namespace htmlscan {

bool isName(QStringView name, QStringView wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t a = name.at(i).unicode();
        char16_t b = wanted.at(i).unicode();
        if (a >= 'A' && a <= 'Z')
            a = char16_t(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = char16_t(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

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
    AttributeSpan current;
    QChar quote;
    // Hands the attribute read over; false when the reading is to stop.
    const auto finish = [&] {
        const bool goOn = each(std::as_const(current));
        current = AttributeSpan();
        return goOn;
    };
    const auto startName = [&](qsizetype i) {
        current.name = {i, i + 1};
        current.value = {i + 1, i + 1};
        state = Name;
    };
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
                current.value = {i + 1, i + 1};
                state = Quoted;
            } else if (c == u'>') {
                return finish() ? i + 1 : -1;
            } else if (!blank) {
                current.value = {i, i + 1};
                state = Unquoted;
            }
            break;
        case Quoted: {
            // A quoted value runs to its closing quote, whatever it holds.
            const qsizetype close = text.indexOf(quote, i);
            current.value.end = close < 0 ? text.size() : close;
            if (close < 0) {
                i = text.size();
                continue;
            }
            i = close;
            if (!finish())
                return -1;
            state = AfterQuoted;
            break;
        }
        case Unquoted:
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
    return -1;
}

} // namespace

qsizetype readAttributes(QStringView text, qsizetype at, AttributeSpans *attributes)
{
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
        return !found;
    });
    return found;
}

} // namespace htmlscan
