#include "FormEncoding.h"

#include "net/PageEncoding.h"

namespace {
QString encode(QStringView text, const QByteArray &encoding, const char *blank)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = pageencoding::encodeForForm(text, encoding);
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
QString formEncode(QStringView text, const QByteArray &encoding)
{
    return encode(text, encoding, "%20");
}

QString queryEncode(QStringView text, const QByteArray &encoding)
{
    return encode(text, encoding, "+");
}
} // namespace formencoding
