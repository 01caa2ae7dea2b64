#include "AmountText.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

enum class Shape
{
    None,
    Fits,
};

struct Reading
{
    Shape shape = Shape::None;
    float value = 0;
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QChar(0xA0);
}

QStringView trimmedStart(QStringView t)
{
    while (!t.isEmpty() && isBlank(t.front()))
        t = t.mid(1);
    return t;
}

QStringView trimmedEnd(QStringView t)
{
    while (!t.isEmpty() && isBlank(t.back()))
        t.chop(1);
    return t;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Removes a currency sign from the front of the text; true when there was one.
bool takeLeadingSign(QStringView &t)
{
    for (const char16_t sign : {u'$', u'\u00a3', u'\u20ac'}) {
        if (t.startsWith(QChar(sign))) {
            t = t.mid(1);
            return true;
        }
    }
    if (t.startsWith(u"EUR", Qt::CaseInsensitive)) {
        t = t.mid(3);
        return true;
    }
    return false;
}

void takeTrailingSign(QStringView &t)
{
    if (t.endsWith(QChar(u'\u20ac')))
        t.chop(1);
    else if (t.endsWith(u"EUR", Qt::CaseInsensitive))
        t.chop(3);
}

Reading parse(QStringView text)
{
    QStringView t = trimmedEnd(trimmedStart(text));
    bool minus = t.startsWith(QLatin1Char('-'));
    if (minus)
        t = t.mid(1);
    if (takeLeadingSign(t)) {
        t = trimmedStart(t);
        if (!minus && t.startsWith(QLatin1Char('-'))) {
            minus = true;
            t = t.mid(1);
        }
    } else {
        takeTrailingSign(t);
        t = trimmedEnd(t);
    }

    // Digits with at most one decimal mark; the number is gathered as ASCII for from_chars, which
    // does not depend on the C library's locale.
    QVarLengthArray<char, 32> number;
    if (minus)
        number.append('-');
    bool digits = false;
    bool mark = false;
    for (const QChar c : t) {
        if (isDigit(c)) {
            number.append(char(c.unicode()));
            digits = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !mark) {
            number.append('.');
            mark = true;
        } else {
            return {};
        }
    }
    if (!digits)
        return {};
    if (number.back() == '.')
        number.removeLast();
    if (number.size() > 1 && number.front() == '-' && number[1] == '.')
        number.insert(1, '0');
    double value = 0;
    const char *end = number.constData() + number.size();
    const std::from_chars_result parsed = std::from_chars(number.constData(), end, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // A number too small for a double is as good as nothing; one too large is not a float.
        bool large = false;
        for (char c : number) {
            if (c >= '1' && c <= '9') {
                large = true;
                break;
            }
            if (c == '.')
                break;
        }
        if (large)
            return {}; // beyond a float
        return {Shape::Fits, minus ? -0.0f : 0.0f};
    }
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return {};
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return {}; // beyond a float
    return {Shape::Fits, float(value)};
}

} // namespace

namespace amounttext {

std::optional<float> read(QStringView text)
{
    const Reading r = parse(text);
    if (r.shape != Shape::Fits)
        return std::nullopt;
    return r.value;
}

bool isAmount(QStringView text)
{
    return parse(text).shape == Shape::Fits;
}

bool isBidAmount(QStringView text)
{
    const Reading r = parse(text);
    return r.shape == Shape::Fits && !std::signbit(r.value);
}

} // namespace amounttext

namespace timetext {

namespace {

// A part of a time: blanks around, then one or two digits, no larger than the part's largest value.
std::optional<int> timePart(QStringView part, int largest)
{
    part = trimmedEnd(trimmedStart(part));
    if (part.isEmpty() || part.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > largest)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> minuteOfDay(QStringView text)
{
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return std::nullopt;
    const qsizetype second = text.indexOf(QLatin1Char(':'), first + 1);
    if (second >= 0 && text.indexOf(QLatin1Char(':'), second + 1) >= 0)
        return std::nullopt;
    const std::optional<int> hour = timePart(text.left(first), 23);
    const std::optional<int> minute =
        timePart(second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1), 59);
    if (!hour || !minute)
        return std::nullopt;
    if (second >= 0 && !timePart(text.mid(second + 1), 59))
        return std::nullopt;
    return *hour * 60 + *minute;
}

} // namespace timetext
