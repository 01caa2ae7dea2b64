/*
 * Scans the text once and reports the first character Windows-1252 or the breaks cannot keep,
 * before checking its length against the limit.
 */
#include "TextFit.h"

#include "Cp1252.h"

TextFit windows1252Fit(QStringView text, QStringView breaks, qsizetype maxLength)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the 16-bit range is reported with both its halves.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return {TextFit::Character, text.mid(i, 2).toString()};
        if (breaks.contains(c) || !cp1252::holds(QStringView(&c, 1)))
            return {TextFit::Character, QString(c)};
    }
    if (maxLength >= 0 && text.size() > maxLength)
        return {TextFit::TooLong, {}};
    return {};
}
