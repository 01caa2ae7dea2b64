/*
 * Turns typed money text into a decimal gathered as ASCII and converts it with std::from_chars, so
 * no locale is consulted. parse produces a Reading, and read, isAmount, isBidAmount and
 * Amount::read are thin views over it. Amount keeps both the float and the written digit strings:
 * ordering compares those digits, and wholeCentsAtMost re-reads its own text for the float. A
 * separate reader turns "h:mm" or "h:mm:ss" into minutes since midnight.
 */
#include "AmountText.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// None is what a default Reading carries, so each `return {}` in parse means "no amount"; Fits is
// set only once the number is known to fit a float.
enum class Shape
{
    None,
    Fits,
};

struct Reading
{
    Shape shape = Shape::None;
    float value = 0;
    // The decimal as gathered: "-" when negative, digits and at most one ".", in ASCII.
    QVarLengthArray<char, 32> number;
};

// U+00A0, the no-break space, counts as a blank alongside space, tab and line breaks.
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
    // Only one sign is removed, and the symbols are tried before "EUR", which is matched in any
    // case.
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
    // A trailing sign is tried only when no leading one was found, so "$5 EUR" keeps its "EUR" and
    // fails at the digit scan.
    if (takeLeadingSign(t)) {
        t = trimmedStart(t);
        // A minus after the sign counts only when none came before it: in "-$-5" the second "-" is
        // left in place and rejected as a non-digit.
        if (!minus && t.startsWith(QLatin1Char('-'))) {
            minus = true;
            t = t.mid(1);
        }
    } else {
        takeTrailingSign(t);
        // Trimming again after the chop lets a blank sit between the number and a trailing sign,
        // as in "0,50 EUR".
        t = trimmedEnd(t);
    }

    // Digits with at most one decimal mark; the number is gathered as ASCII for from_chars, which
    // does not depend on the C library's locale.
    Reading reading;
    QVarLengthArray<char, 32> &number = reading.number;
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
    // A trailing point is dropped: "5." gathers as "5".
    if (number.back() == '.')
        number.removeLast();
    // "-.5" becomes "-0.5", so Amount::read finds a whole part after the minus; ".5" keeps its
    // empty whole part, which Amount::read replaces with "0".
    if (number.size() > 1 && number.front() == '-' && number[1] == '.')
        number.insert(1, '0');
    double value = 0;
    const char *end = number.constData() + number.size();
    const std::from_chars_result parsed = std::from_chars(number.constData(), end, value);
    // Only digits before the point are checked. A nonzero one there means the number overflowed;
    // if none, it underflowed and reads as a signed zero.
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
        reading.shape = Shape::Fits;
        reading.value = minus ? -0.0f : 0.0f;
        return reading;
    }
    // A number that from_chars did not consume to the end is rejected.
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return {};
    // A value can fit a double yet exceed the float maximum (about 3.4e38), as with a 40-digit
    // whole part.
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return {}; // beyond a float
    reading.shape = Shape::Fits;
    // The narrowing rounds to the nearest float, while the exact decimal stays in number.
    reading.value = float(value);
    return reading;
}

// The digits without the zeros that do not count: leading ones of the whole part, trailing ones of
// the fraction.
QStringView significantWhole(const QString &whole)
{
    qsizetype i = 0;
    while (i < whole.size() && whole.at(i) == QLatin1Char('0'))
        ++i;
    // "007" gives "7" and "000" gives "", so the length of the whole part alone decides most
    // comparisons.
    return QStringView(whole).mid(i);
}

QStringView significantFraction(const QString &fraction)
{
    qsizetype n = fraction.size();
    while (n > 0 && fraction.at(n - 1) == QLatin1Char('0'))
        --n;
    // "500" gives "5", so "0.5" and "0.500" compare equal.
    return QStringView(fraction).left(n);
}

// The order of two amounts' magnitudes.
std::strong_ordering compareMagnitudes(QStringView wholeA, QStringView fractionA, QStringView wholeB,
                                       QStringView fractionB)
{
    // With leading zeros gone, a longer whole part is larger: "12" beats "9". At equal length,
    // plain character order of ASCII digits is numeric order.
    if (wholeA.size() != wholeB.size())
        return wholeA.size() <=> wholeB.size();
    if (const int c = wholeA.compare(wholeB); c != 0)
        return c <=> 0;
    const qsizetype n = qMax(fractionA.size(), fractionB.size());
    // The shorter fraction is padded with '0': for "0.5" against "0.49", '5' beats '4' at the
    // first place.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar a = i < fractionA.size() ? fractionA.at(i) : QLatin1Char('0');
        const QChar b = i < fractionB.size() ? fractionB.at(i) : QLatin1Char('0');
        if (a != b)
            return a.unicode() <=> b.unicode();
    }
    return std::strong_ordering::equal;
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
    // signbit rejects a typed "-0" as well as negative values.
    return r.shape == Shape::Fits && !std::signbit(r.value);
}

std::optional<Amount> Amount::read(QStringView text)
{
    const Reading r = parse(text);
    if (r.shape != Shape::Fits)
        return std::nullopt;
    Amount amount;
    amount.m_value = r.value;
    amount.m_negative = std::signbit(r.value);
    const std::string_view number(r.number.constData(), size_t(r.number.size()));
    const std::string_view digits = number.substr(number.front() == '-' ? 1 : 0);
    const size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    // The whole part comes from the gathered number without its minus, and an empty one becomes
    // "0".
    amount.m_whole = whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (point != std::string_view::npos) {
        const std::string_view fraction = digits.substr(point + 1);
        amount.m_fraction = QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    }
    return amount;
}

QString Amount::plainText() const
{
    QString text;
    text.reserve(m_whole.size() + m_fraction.size() + 2);
    if (m_negative)
        text += QLatin1Char('-');
    text += m_whole;
    if (!m_fraction.isEmpty())
        text += QLatin1Char('.') + m_fraction;
    return text;
}

Amount Amount::wholeCentsAtMost() const
{
    // An amount with two or fewer decimal places is already whole cents and is returned unchanged.
    if (m_fraction.size() <= 2)
        return *this;
    Amount cents = *this;
    cents.m_fraction.truncate(2);
    // Below zero, cutting the digits off moves up: a negative amount goes one cent further down.
    bool dropped = false;
    // Only a nonzero digit beyond the second place forces the extra cent; "-0.5000" stays "-0.50".
    for (qsizetype i = 2; i < m_fraction.size(); ++i)
        dropped = dropped || m_fraction.at(i) != QLatin1Char('0');
    if (m_negative && dropped) {
        // The cent digits are incremented as one string, with carries through 9s. "-0.999" gives
        // "099", then "100", which is "-1.00"; "-9.999" gives "999", then "000", and the prepended
        // '1' makes "-10.00".
        QString digits = cents.m_whole + cents.m_fraction;
        qsizetype k = digits.size();
        while (k > 0 && digits.at(k - 1) == QLatin1Char('9'))
            digits[--k] = QLatin1Char('0');
        if (k == 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[k - 1] = QChar(digits.at(k - 1).unicode() + 1);
        cents.m_whole = digits.left(digits.size() - 2);
        cents.m_fraction = digits.right(2);
    }
    // The single value of the decimal written, as any amount read.
    cents.m_value = Amount::read(cents.plainText())->value();
    return cents;
}

float valueOf(const std::optional<Amount> &amount)
{
    // A missing amount counts as 0.
    return amount ? amount->value() : 0.0f;
}

std::strong_ordering operator<=>(const Amount &a, const Amount &b)
{
    const QStringView wholeA = significantWhole(a.m_whole);
    const QStringView fractionA = significantFraction(a.m_fraction);
    const QStringView wholeB = significantWhole(b.m_whole);
    const QStringView fractionB = significantFraction(b.m_fraction);
    // A zero is neither negative nor positive, whatever sign was typed.
    const bool negativeA = a.m_negative && !(wholeA.isEmpty() && fractionA.isEmpty());
    const bool negativeB = b.m_negative && !(wholeB.isEmpty() && fractionB.isEmpty());
    if (negativeA != negativeB)
        return negativeA ? std::strong_ordering::less : std::strong_ordering::greater;
    const std::strong_ordering magnitude = compareMagnitudes(wholeA, fractionA, wholeB, fractionB);
    // For two negatives the larger magnitude is the smaller amount: "-10" sorts below "-2".
    return negativeA ? 0 <=> magnitude : magnitude;
}

} // namespace amounttext

namespace timetext {

namespace {

// A part of a time: blanks around, then one or two digits, no larger than the part's largest value.
std::optional<int> timePart(QStringView part, int largest)
{
    part = trimmedEnd(trimmedStart(part));
    // More than two characters is rejected before any digit is read, so "009" fails even though
    // its value is 9.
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
    // A third colon makes the text no time; with only a single colon, everything after it is the
    // minutes.
    if (second >= 0 && text.indexOf(QLatin1Char(':'), second + 1) >= 0)
        return std::nullopt;
    const std::optional<int> hour = timePart(text.left(first), 23);
    const std::optional<int> minute =
        timePart(second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1), 59);
    if (!hour || !minute)
        return std::nullopt;
    // Seconds are checked but do not count: "23:59:59" gives 23 * 60 + 59 = 1439.
    if (second >= 0 && !timePart(text.mid(second + 1), 59))
        return std::nullopt;
    return *hour * 60 + *minute;
}

} // namespace timetext
