#include "clsSearchKeywordRules.h"

#include "data/modCommon.h"
#include "modDeclaration.h"
#include "platform/Cp1252.h"
#include "platform/SafeFileComponent.h"

#include <algorithm>
#include <array>

namespace lookup {

namespace {

const QChar kPound(0x00A3);
const QChar kEuro(0x20AC);

bool isPoundEngine(const QString &engineName)
{
    return engineName.compare(QStringLiteral("Overture(UK)"), Qt::CaseInsensitive) == 0 ||
           engineName.compare(QStringLiteral("Espotting"), Qt::CaseInsensitive) == 0;
}

bool isEuroEngine(const QString &engineName)
{
    return engineName.compare(QStringLiteral("Overture(DE)"), Qt::CaseInsensitive) == 0;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
QString incrementDigits(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The punctuation whose escapes an engine's addresses carry, in the order they are listed.
constexpr std::array<char, 29> kDecodable = {'~', '.', '-',  '!', '#', '$', '%', '^', '&', '(',
                                             ')', '+', '`',  '=', '{', '}', '|', '[', ']', '\\',
                                             '_', ':', '\'', ';', '<', '>', '?', ',', '/'};

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

bool readStrictAmount(const QString &text, QString *amount)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == kPound || text[i] == kEuro)) {
        ++i;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
    }

    // Whole part: plain digits, or groups of three after a first group of one to three.
    QString whole;
    qsizetype groupLength = 0;
    bool grouped = false;
    while (i < n) {
        const QChar c = text[i];
        if (isDigit(c)) {
            whole += c;
            ++groupLength;
            if (grouped && groupLength > 3)
                return false;
        } else if (c == QLatin1Char(',')) {
            if (whole.isEmpty() || groupLength == 0 || (grouped ? groupLength != 3 : groupLength > 3))
                return false;
            grouped = true;
            groupLength = 0;
        } else {
            break;
        }
        ++i;
    }
    if (grouped && groupLength != 3)
        return false;

    QString fraction;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            fraction += text[i++];
        if (fraction.isEmpty() && whole.isEmpty())
            return false;
    }
    if (i != n || (whole.isEmpty() && fraction.isEmpty()))
        return false;

    // Rounded on the decimal text itself: binary fractions would turn 0.145 into 0.14.
    while (fraction.size() < 3)
        fraction += QLatin1Char('0');
    QString cents = whole + fraction.left(2);
    if (fraction[2] >= QLatin1Char('5'))
        cents = incrementDigits(cents);
    while (cents.size() < 3)
        cents.prepend(QLatin1Char('0'));
    QString integral = cents.left(cents.size() - 2);
    while (integral.size() > 1 && integral[0] == QLatin1Char('0'))
        integral.remove(0, 1);
    if (amount)
        *amount = integral + QLatin1Char('.') + cents.right(2);
    return true;
}

QString zeroAmount(const QString &engineName)
{
    if (isPoundEngine(engineName))
        return kPound + QStringLiteral("0.00");
    if (isEuroEngine(engineName))
        return kEuro + QStringLiteral("0.00");
    return QStringLiteral("$0.00");
}

QString shownText(const QString &stripped)
{
    QString out = ShownCharacters(stripped);
    out.replace(QChar(0xA0), QLatin1Char(' '));
    return out;
}

QString formatPrice(const QString &shownPrice, const QString &engineName)
{
    // ";" goes before the price is read: it would break the lookup file, and "0.25;" is still 0.25.
    // The references are read by then: "&#36;" has kept its ";" until it was read.
    const QString text = trimBlanks(QString(shownPrice).remove(QLatin1Char(';')));
    QString price;
    QString amount;
    if (text.isEmpty()) {
        price = zeroAmount(engineName);
    } else if (readStrictAmount(text, &amount)) {
        // A number read from the page is an amount: it takes the engine's sign and nothing else.
        price = zeroAmount(engineName).left(1) + amount;
    } else {
        price = text;
        if (isPoundEngine(engineName)) {
            price.replace(QLatin1Char('$'), kPound);
        } else if (isEuroEngine(engineName)) {
            // A sign already in the text ("&euro;0,25", "0,25 &euro;") goes too: a doubled sign would
            // read as no amount at all.
            price.remove(QStringLiteral("EUR"));
            price.remove(kEuro);
            price = kEuro + trimBlanks(price);
            // Without its signs the text may be an amount ("1.5 EUR"): it is written as every
            // amount is.
            if (readStrictAmount(price, &amount))
                price = kEuro + amount;
        }
    }
    return price;
}

QString readPrice(const QString &markup, const QString &engineName)
{
    // Flattened too: a line break in a price would split the result file's line.
    return formatPrice(markup.isEmpty() ? QString() : FlattenText(shownText(StripHTML(markup))), engineName);
}

QString DecodeHTMLString(const QString &text)
{
    // One pass: a decoded "%" is never read as the start of another escape.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype at = 0;
    while (at < n) {
        const qsizetype percent = text.indexOf(QLatin1Char('%'), at);
        if (percent < 0) {
            out += QStringView(text).sliced(at);
            break;
        }
        out += QStringView(text).sliced(at, percent - at);
        at = qMin(percent + 3, n);
        if (at - percent < 3)
            continue; // a short escape at the end is dropped
        const int high = hexValue(text[percent + 1]);
        const int low = hexValue(text[percent + 2]);
        if (high < 0 || low < 0)
            continue;
        const char c = char(high * 16 + low);
        // Any escape but those of the listed punctuation is dropped without a character.
        if (std::find(kDecodable.begin(), kDecodable.end(), c) != kDecodable.end())
            out += QLatin1Char(c);
    }
    return out;
}

ListingFindings findOwnListing(const QList<Listing> &listings, const QString &ownAddress, const QString &engineName)
{
    ListingFindings found;
    bool nextSet = false;
    int position = 1;
    for (const Listing &listing : listings) {
        const bool matches = !listing.address.isEmpty() && !ownAddress.isEmpty() &&
                             (listing.address.contains(ownAddress, Qt::CaseInsensitive) ||
                              ownAddress.contains(listing.address, Qt::CaseInsensitive));
        if (matches && !found.ownFound) {
            found.ownFound = true;
            found.curBid = listing.price;
            found.ownPosition = position;
        } else if (found.ownFound && !nextSet && !listing.address.isEmpty()) {
            found.nextBid = listing.price;
            nextSet = true;
        }
        if (position <= 5)
            found.positionBids.append(listing.price);
        ++position;
    }
    if (found.ownFound && !nextSet)
        found.nextBid = zeroAmount(engineName);
    return found;
}

namespace {
// A field never holds the separator or a line end: a reader would find more fields or lines and
// count the listings after it one position off. "; #" keeps what a reader shows.
QString resultField(QString field)
{
    field.replace(QStringLiteral(";#"), QStringLiteral("; #"));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}
} // namespace

QByteArray resultFileBytes(const QList<Listing> &listings)
{
    QString text;
    for (const Listing &listing : listings)
        text += resultField(listing.address) + QStringLiteral(";#") + resultField(listing.title) +
                QStringLiteral(";#") + resultField(listing.price) + QStringLiteral("\r\n");
    return cp1252::encode(text);
}

QString resultFilePath(const QString &programFolder, const QString &engineName, const QString &keyword)
{
    if (!safeFileComponent(engineName))
        return {};
    const QString name = keywordFileComponent(keyword);
    if (name.isEmpty())
        return {};
    return programFolder + QStringLiteral("Results/") + engineName + QLatin1Char('/') + name + QStringLiteral(".dat");
}

} // namespace lookup
