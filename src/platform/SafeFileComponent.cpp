#include "SafeFileComponent.h"

#include "Cp1252.h"

namespace {
constexpr int kMaxBytes = 200;
constexpr int kMaxEscapedBytes = 250;

bool isRefusedChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F)
        return true;
    switch (u) {
    case '/':
    case '\\':
    case ':':
    case '<':
    case '>':
    case '"':
    case '|':
    case '?':
    case '*':
        return true;
    default:
        return false;
    }
}

bool dotsOnly(const QString &name)
{
    for (QChar c : name) {
        if (c != QLatin1Char('.'))
            return false;
    }
    return true;
}
} // namespace

bool safeFileComponent(const QString &name)
{
    if (name.isEmpty() || dotsOnly(name))
        return false;
    for (QChar c : name) {
        if (isRefusedChar(c))
            return false;
    }
    // Names are stored in UTF-8 on this platform; the limit is in bytes of the stored name.
    return name.toUtf8().size() <= kMaxBytes;
}

QString keywordFileComponent(const QString &keyword)
{
    QString out;
    if (!keyword.isEmpty() && dotsOnly(keyword)) {
        for (qsizetype i = 0; i < keyword.size(); ++i)
            out += QStringLiteral("%2E");
    } else {
        out.reserve(keyword.size());
        for (QChar c : keyword) {
            // "%" is escaped too, so no two keywords share a file ("a/b" and "a%2Fb").
            if (isRefusedChar(c) || c == QLatin1Char('%'))
                out += QLatin1Char('%') +
                       QStringLiteral("%1")
                           .arg(unsigned(static_cast<unsigned char>(cp1252::toByte(c))), 2, 16, QLatin1Char('0'))
                           .toUpper();
            else
                out += c;
        }
    }
    // The limit applies to the keyword as typed; the escapes may lengthen it up to what a file
    // name can hold with its extension.
    if (keyword.toUtf8().size() > kMaxBytes || out.toUtf8().size() > kMaxEscapedBytes)
        return {};
    for (QChar c : out) {
        if (isRefusedChar(c))
            return {};
    }
    return out;
}
