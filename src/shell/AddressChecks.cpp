#include "AddressChecks.h"

#include "data/WebAddress.h"

#include <QUrl>

namespace mainwindowstate {

bool engineAddressAccepted(const QString &address)
{
    // Positions counted from 1; a missing text counts as 0.
    const qsizetype dot = address.indexOf(QLatin1Char('.')) + 1;
    const qsizetype scheme = address.indexOf(QStringLiteral("://")) + 1;
    if (dot < 9 || scheme < 4)
        return false;
    // The address comes from a downloaded file: only a web page is opened.
    return webaddress::fetchable(QUrl(address, QUrl::StrictMode));
}

QString competitorSiteAddress(const QString &text)
{
    if (text.contains(QStringLiteral("://")))
        return text;
    return QStringLiteral("http://") + text;
}

bool competitorMatches(const QString &urlCell, const QString &competitor)
{
    const QString address = competitor.trimmed();
    if (urlCell.isEmpty() || address.isEmpty())
        return false;
    return urlCell.trimmed().contains(address, Qt::CaseInsensitive) || address.contains(urlCell, Qt::CaseInsensitive);
}

QList<int> competitorRows(const QStringList &urlCells, const QString &competitor)
{
    QList<int> rows;
    for (int row = 0; row < urlCells.size(); ++row) {
        if (competitorMatches(urlCells[row], competitor))
            rows.append(row);
    }
    return rows;
}

} // namespace mainwindowstate
