#include "Cp1252.h"

#include <algorithm>

#include <array>

namespace {
// 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined (they decode to the C1 control).
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

namespace cp1252 {

QChar fromByte(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t u = kHigh[b - 0x80];
        return QChar(u ? u : char16_t(b));
    }
    return QChar(char16_t(b));
}

char toByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < int(kHigh.size()); ++i) {
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return char(0x80 + i);
    }
    return '?';
}

namespace {
// Characters on which Windows-1252 and Latin-1 differ, or which Latin-1 cannot hold.
bool needsMapping(QStringView text)
{
    const char16_t *p = text.utf16();
    bool found = false;
    for (qsizetype i = 0; i < text.size(); ++i)
        found |= (p[i] >= 0x80 && p[i] < 0xA0) || p[i] > 0xFF;
    return found;
}

bool hasHighControlBytes(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    bool found = false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        found |= p[i] >= 0x80 && p[i] < 0xA0;
    return found;
}
} // namespace

QByteArray encode(QStringView text)
{
    // Most text is ASCII or Latin-1, where Qt's own conversion is the same and much faster.
    if (!needsMapping(text))
        return text.toLatin1();
    QByteArray out;
    out.resize(text.size());
    char *p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // One character outside the code page, even though it takes two UTF-16 units.
            *p++ = '?';
            ++i;
            continue;
        }
        *p++ = toByte(c);
    }
    out.truncate(p - out.data());
    return out;
}

bool holds(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('?') || toByte(c) != '?'; });
}

QString decode(QByteArrayView bytes)
{
    if (!hasHighControlBytes(bytes))
        return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = fromByte(static_cast<unsigned char>(bytes[i]));
    return out;
}

} // namespace cp1252
