#include "BidMoney.h"

#include "data/modCommon.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace money {

float roundToCents(float value)
{
    // A float times 100 is exact in a double (24 + 7 significant bits), so the tie test sees
    // the float's true value; nearbyint rounds ties to even in the default rounding mode.
    const double cents = std::nearbyint(double(value) * 100.0);
    return float(cents) / 100.0f;
}

namespace {

// The plain decimal of a finite float: seven significant digits in exponent form
// ("-4.100000e-01"), written out without exponent and trailing zeros. to_chars does not depend on
// the C locale.
std::string plainDecimal(float value)
{
    if (value == 0.0f)
        return "0";
    char e[32];
    const std::to_chars_result written =
        std::to_chars(e, e + sizeof e, double(value), std::chars_format::scientific, 6);
    const std::string_view text(e, size_t(written.ptr - e));
    const bool negative = text.front() == '-';
    const size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(ePos + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    const int count = int(digits.size());
    if (exponent < 0) {
        out.append("0.").append(size_t(-exponent - 1), '0').append(digits);
    } else if (exponent + 1 >= count) {
        out.append(digits).append(size_t(exponent + 1 - count), '0');
    } else {
        out.append(digits, 0, size_t(exponent + 1)).append(1, '.').append(digits, size_t(exponent + 1));
    }
    return out;
}

bool allDigits(std::string_view text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A plain decimal ("[-]digits[.digits]") rounded half up (away from zero) to two decimals;
// nothing when the text is not such a decimal.
std::optional<std::string> twoDecimals(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;

    // The cents as a digit string, rounded on the third decimal by carrying through it.
    std::string cents(whole);
    cents += fraction.size() > 0 ? fraction[0] : '0';
    cents += fraction.size() > 1 ? fraction[1] : '0';
    if (fraction.size() > 2 && fraction[2] >= '5') {
        size_t k = cents.size();
        while (k > 0 && cents[k - 1] == '9')
            cents[--k] = '0';
        if (k == 0)
            cents.insert(cents.begin(), '1');
        else
            ++cents[k - 1];
    }
    const size_t zeros = std::min(cents.find_first_not_of('0'), cents.size() - 3);
    cents.erase(0, zeros);
    std::string out;
    if (negative && cents.find_first_not_of('0') != std::string::npos)
        out += '-';
    out.append(cents, 0, cents.size() - 2).append(1, '.').append(cents, cents.size() - 2);
    return out;
}

QString fromLatin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString plainText(float value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    return fromLatin1(plainDecimal(value));
}

QString twoDecimalText(float value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    return fromLatin1(*twoDecimals(plainDecimal(value)));
}

QString twoDecimalText(const QString &numberText)
{
    const QByteArray latin1 = numberText.toLatin1();
    if (const std::optional<std::string> text =
            twoDecimals(std::string_view(latin1.constData(), size_t(latin1.size()))))
        return fromLatin1(*text);
    return twoDecimalText(CsngX(numberText));
}

std::optional<double> plainNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    QVarLengthArray<char, 32> number;
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto isDigit = [&](qsizetype k) { return k < n && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    auto take = [&] { number.append(char(t[i++].unicode())); };
    if (i < n && t[i] == QLatin1Char('-'))
        take();
    else if (i < n && t[i] == QLatin1Char('+'))
        ++i; // from_chars takes no plus sign
    bool digits = false;
    while (isDigit(i)) {
        take();
        digits = true;
    }
    if (i < n && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        number.append('.');
        ++i;
        while (isDigit(i)) {
            take();
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        number.append('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            take();
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i))
            take();
    }
    if (i != n)
        return std::nullopt;
    double result = 0;
    const char *end = number.constData() + number.size();
    const std::from_chars_result parsed = std::from_chars(number.constData(), end, result);
    // Out of range either way (an overflow, or an underflow to nothing) is no plain number.
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<float> increment(const QString &preserveBidValue)
{
    const std::optional<double> number = plainNumber(preserveBidValue);
    if (!number || std::fabs(*number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*number);
}

std::optional<qint16> wholeNumber(QStringView text)
{
    const std::optional<double> number = plainNumber(text);
    if (!number)
        return std::nullopt;
    const double whole = std::nearbyint(*number);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(whole);
}

} // namespace money
