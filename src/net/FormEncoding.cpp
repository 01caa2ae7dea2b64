#include "FormEncoding.h"

#include "platform/Cp1252.h"

namespace {
QString encode(QStringView text, const char *blank)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = cp1252::encode(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += QLatin1Char(char(c));
        } else if (c == ' ') {
            out += QLatin1String(blank);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}
} // namespace

namespace formencoding {
QString formEncode(QStringView text)
{
    return encode(text, "%20");
}

QString queryEncode(QStringView text)
{
    return encode(text, "+");
}
} // namespace formencoding
