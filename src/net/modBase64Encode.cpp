/*
 * Encodes text as Base64 by turning it into Windows-1252 bytes and handing them, 54 at a time, to
 * the per-slice encoder with the alphabet from InitBase64Table.
 */
#include "modBase64Encode.h"

#include "platform/Cp1252.h"

namespace {
// 54 bytes: a multiple of 3, so the slices join into the encoding of the whole text.
constexpr qsizetype SliceBytes = 54;
} // namespace

QString InitBase64Table()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
}

// Works through 3-byte groups: each group becomes four characters. In a short last group, the
// positions past its bytes become the pad character taken from index 64. Example: two bytes give
// three alphabet characters and one "=".
QString EncodeBase64Chunk(QByteArrayView chunk, const QString &table)
{
    QString out;
    out.reserve((chunk.size() + 2) / 3 * 4);
    const QChar pad = table.at(64);
    for (qsizetype i = 0; i < chunk.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, chunk.size() - i);
        quint32 group = quint32(quint8(chunk[i])) << 16;
        if (n > 1)
            group |= quint32(quint8(chunk[i + 1])) << 8;
        if (n > 2)
            group |= quint32(quint8(chunk[i + 2]));
        out += table.at((group >> 18) & 0x3F);
        out += table.at((group >> 12) & 0x3F);
        out += n > 1 ? table.at((group >> 6) & 0x3F) : pad;
        out += n > 2 ? table.at(group & 0x3F) : pad;
    }
    return out;
}

QString Base64Encode(const QString &text)
{
    const QString table = InitBase64Table();
    const QByteArray bytes = cp1252::encode(text);
    QString out;
    // Every slice except the last is 54 bytes, so no slice but the last can add padding.
    for (qsizetype i = 0; i < bytes.size(); i += SliceBytes)
        out += EncodeBase64Chunk(QByteArrayView(bytes).sliced(i, std::min(SliceBytes, bytes.size() - i)), table);
    return out;
}
