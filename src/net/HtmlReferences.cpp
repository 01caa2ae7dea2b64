#include "HtmlReferences.h"

#include "HtmlReferenceTable.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace htmlreferences {
namespace {

bool isAsciiAlnum(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int digitValue(char16_t c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendCodePoint(QString &out, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(char16_t(code));
    }
}

// What a numeric reference stands for: HTML reads the C1 controls as the Windows-1252 characters
// that pages meant by them (the five bytes Windows-1252 leaves undefined keep their control
// character), and a number of no character as U+FFFD.
char32_t numericCharacter(char32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return cp1252::fromByte(static_cast<unsigned char>(code)).unicode();
    return code;
}

// The longest name of the table that the text begins with, as HTML matches names: "&notin;" is
// one reference, "&notit;" the legacy "&not" and "it;".
const NamedReference *longestName(QStringView text)
{
    const std::span<const NamedReference> table = namedReferences();
    auto lo = table.begin();
    auto hi = table.end();
    const NamedReference *found = nullptr;
    // [lo, hi) holds the names that begin with the first k characters; they sort by character k,
    // a name of k characters before the longer ones.
    for (std::size_t k = 0; k < std::size_t(text.size()) && lo != hi; ++k) {
        const char16_t c = text.at(qsizetype(k)).unicode();
        if (c > 0x7F)
            break;
        lo = std::lower_bound(lo, hi, c, [k](const NamedReference &r, char16_t wanted) {
            return r.name.size() <= k || char16_t(r.name[k]) < wanted;
        });
        hi = std::upper_bound(lo, hi, c,
                              [k](char16_t wanted, const NamedReference &r) { return wanted < char16_t(r.name[k]); });
        if (lo != hi && lo->name.size() == k + 1)
            found = &*lo;
    }
    return found;
}

// Reads the reference that the "&" at text[at] begins into `out`; returns the position past what it
// read. A "&" that begins none is written as it stands, and the reading goes on after it.
qsizetype readReference(QStringView text, qsizetype at, Context context, QString &out)
{
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    if (i < size && text.at(i) == u'#') {
        ++i;
        const bool hex = i < size && (text.at(i) == u'x' || text.at(i) == u'X');
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        // Any number of digits; a number past Unicode stays past it however long it grows.
        char32_t code = 0;
        for (int digit; i < size && (digit = digitValue(text.at(i).unicode(), hex)) >= 0; ++i)
            code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        if (i == digitsStart) {
            out += u'&';
            return at + 1;
        }
        if (i < size && text.at(i) == u';')
            ++i;
        appendCodePoint(out, numericCharacter(code));
        return i;
    }
    const NamedReference *named = longestName(text.sliced(i));
    if (!named) {
        out += u'&';
        return at + 1;
    }
    const qsizetype end = i + qsizetype(named->name.size());
    if (context == Context::AttributeValue && named->name.back() != ';' && end < size &&
        (text.at(end) == u'=' || isAsciiAlnum(text.at(end).unicode()))) {
        out += u'&';
        return at + 1;
    }
    appendCodePoint(out, named->first);
    if (named->second != 0)
        appendCodePoint(out, named->second);
    return end;
}

} // namespace

QString decode(QStringView text, Context context)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (amp >= 0) {
        out += text.sliced(copied, amp - copied);
        copied = readReference(text, amp, context, out);
        amp = text.indexOf(u'&', copied);
    }
    out += text.sliced(copied);
    return out;
}

} // namespace htmlreferences
