#include "DialogTexts.h"

#include "data/clsURL.h"
#include "data/modCommon.h"
#include "platform/Cp1252.h"
#include "platform/ErrorLog.h"
#include "shell/modStartUp.h"

namespace competitorurls {

namespace {
const QString kLineEnd = QStringLiteral("\n");
}

QString normalisedEntry(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), kLineEnd);
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

std::optional<QString> firstInvalidLine(const QString &entry)
{
    for (const QString &line : normalisedEntry(entry).trimmed().split(kLineEnd)) {
        // The lists are Windows-1252 files: an address with a character they have no byte for
        // would be saved, highlighted and looked up as another address, garbled with "?".
        if (!line.trimmed().isEmpty() && (!IsValidURL(line) || !cp1252::holds(line)))
            return line;
    }
    return std::nullopt;
}

QStringList entryAddresses(const QString &entry)
{
    static const QString scheme = QStringLiteral("://");
    QStringList addresses;
    for (QString address : clsURL::ConverStrToCol(normalisedEntry(entry), kLineEnd)) {
        const qsizetype at = address.indexOf(scheme);
        if (at >= 0)
            address.remove(0, at + scheme.size());
        addresses.append(address);
    }
    return addresses;
}

} // namespace competitorurls

namespace aboutbox {

QString caption()
{
    return QStringLiteral("About Vantor ") + AppTitle;
}

QString title()
{
    return QStringLiteral("Vantor ") + AppTitle;
}

QString version()
{
    return QStringLiteral("Version: ") + errorlog::versionText();
}

QString resellerBlock(const QString &name, const QString &email, const QString &web)
{
    QStringList lines;
    if (!name.contains(QStringLiteral("Quennet")))
        lines.append(QStringLiteral("Authorized Distributor:"));
    lines.append(name);
    lines.append(QStringLiteral("Email: ") + email);
    lines.append(QStringLiteral("Web: ") + web);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace aboutbox
