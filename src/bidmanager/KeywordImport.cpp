#include "KeywordImport.h"

#include "data/clsURL.h"
#include "data/modCommon.h"
#include "platform/Cp1252.h"
#include "platform/UiSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace keywordimport {

namespace {
QString withLineFeeds(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

QStringList typedKeywords(const QString &text)
{
    return clsURL::ConverStrToCol(withLineFeeds(text), QStringLiteral("\n"));
}

QString decodeImport(const QByteArray &bytes)
{
    // A file saved as "Unicode" is UTF-16 with its byte order mark; read as bytes it would give
    // keywords of NUL characters.
    const auto utf16 = [&bytes](QStringDecoder::Encoding encoding) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(bytes));
    };
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(QStringDecoder::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(QStringDecoder::Utf16BE);
    // The decoder drops a leading byte order mark unless told to keep it; stateless, a sequence cut
    // off at the end is an error rather than a wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return cp1252::decode(bytes);
}

QStringList importedKeywords(const QString &text, const QString &separator)
{
    if (separator.compare(OneKeywordPerLine, Qt::CaseInsensitive) == 0)
        return typedKeywords(text);
    return clsURL::ConverStrToCol(FlattenText(text), separator);
}

QString readImportFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    BusyScope busy;
    QFile file(path);
    QByteArray bytes;
    QString error;
    if (!info.isFile())
        error = QStringLiteral("Not a file");
    else if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            error = file.errorString();
    }
    if (!error.isEmpty()) {
        showMessage(QStringLiteral("Open File"), error, MsgIcon::Exclamation);
        return {};
    }
    return decodeImport(bytes);
}

} // namespace keywordimport
