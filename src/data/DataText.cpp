/*
 * Converts between stored text and numbers, Booleans and dates. The writers emit fixed forms that
 * do not depend on the locale: fixed-notation floats and ISO-style dates. The readers try the "C"
 * form first and then the user's locale. isNumberText, numberValue and booleanValue all go through
 * readNumber, and readDate goes through readDateTime. No state is kept between calls; each reader
 * builds its own QLocale.
 */
#include "DataText.h"

#include <QLocale>

#include <charconv>
#include <limits>

namespace datatext {

QString floatText(float value)
{
    char buffer[64];
    // With no precision given, to_chars writes the shortest text that reads back to the same
    // float. Fixed notation never uses an exponent, so 1e-3f comes out as "0.001".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(double(value), 'g', 9);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A negative zero prints as "-0" and is stored as "0". Small negatives such as -0.001f keep
    // their sign because they still carry digits.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double leadingDecimal(const QString &text)
{
    QByteArray digits;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces and tabs are skipped, not other whitespace.
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        digits += char(text[i++].unicode());
    bool point = false;
    bool any = false;
    // A second point ends the number, so "1.2.3" reads as 1.2.
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= '0' && c <= '9') {
            digits += char(c);
            any = true;
        } else if (c == '.' && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    // A sign or point with no digit, such as "-" or ".", gives 0.
    if (!any)
        return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0;
}

bool leadingInt16(const QString &text, int &number)
{
    // The wide accumulator is checked after every digit, so it cannot overflow. "32767x" gives
    // 32767, while "32768" returns false at its fifth digit. A sign or a leading blank returns
    // false, and `number` is left untouched whenever false is returned.
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint16>::max())
            return false;
    }
    if (i == 0)
        return false;
    number = int(value);
    return true;
}

namespace {
QString withoutCurrency(const QString &text, const QLocale &locale)
{
    // The prefix is tried before the suffix, so only one end loses the symbol. In a locale whose
    // symbol is "$", "$ 12.50" becomes "12.50".
    QString t = text.trimmed();
    const QString currency = locale.currencySymbol();
    if (!currency.isEmpty()) {
        if (t.startsWith(currency))
            t = t.mid(currency.size()).trimmed();
        else if (t.endsWith(currency))
            t.chop(currency.size());
    }
    return t.trimmed();
}

// A two-digit year is read as 1900 and more; Windows took 00 to 29 as 2000 to 2029.
QDate withCentury(const QDate &date, const QString &format)
{
    // The century is added only when the format has "yy" but not "yyyy". For example, 1929 read
    // with "M/d/yy" becomes 2029, while 1930 stays as it is.
    if (format.contains(QStringLiteral("yyyy")) || !format.contains(QStringLiteral("yy")) || date.year() >= 1930)
        return date;
    return date.addYears(100);
}

bool readNumber(const QString &text, double *value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // Reading the "C" form first makes "1234.5" mean the same under every locale. The user's
    // locale is only a fallback, for text such as a decimal comma or a currency sign.
    double v = QLocale::c().toDouble(trimmed, &ok);
    if (!ok) {
        const QLocale locale;
        v = locale.toDouble(withoutCurrency(trimmed, locale), &ok);
    }
    // `value` may be null when only validity is wanted. It is left unchanged on failure.
    if (ok && value)
        *value = v;
    return ok;
}
} // namespace

bool isNumberText(const QString &text)
{
    return readNumber(text, nullptr);
}

double numberValue(const QString &text)
{
    double value = 0;
    return readNumber(text, &value) ? value : 0;
}

std::optional<bool> booleanValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double value = 0;
    // "2" gives true and "0.0" gives false, while "yes" gives nothing.
    if (readNumber(t, &value))
        return value != 0;
    return std::nullopt;
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime readDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The program's own written forms come first, so the text it wrote reads back under any
    // locale; the seconds may be missing.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    const QDate isoDate = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (isoDate.isValid())
        return isoDate.startOfDay();

    const QLocale locale;
    // The locale's date-and-time forms are tried before its date-only forms. The century check
    // uses the format that actually matched.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(t, type);
        if (dt.isValid())
            return QDateTime(withCentury(dt.date(), locale.dateTimeFormat(type)), dt.time());
    }
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate d = locale.toDate(t, type);
        if (d.isValid())
            return withCentury(d, locale.dateFormat(type)).startOfDay();
    }

    // The US-style forms come last and do not depend on the locale. "AP" takes AM or PM.
    for (const QString &format : {QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy h:mm AP"),
                                  QStringLiteral("M/d/yyyy H:mm:ss")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    const QDate oldDate = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    // When nothing matches, a null QDateTime is returned, so readDate yields an invalid QDate.
    return oldDate.isValid() ? oldDate.startOfDay() : QDateTime();
}

QDate readDate(const QString &text)
{
    return readDateTime(text).date();
}

} // namespace datatext
