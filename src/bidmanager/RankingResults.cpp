#include "RankingResults.h"

#include "BidGridRows.h"
#include "BidMoney.h"
#include "data/clsURL.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ranking {

namespace {

void colourRow(Row &row, Colour colour)
{
    row.rowColour = colour;
    row.bidColour = colour;
}

// Either text contains the other, both trimmed, without regard to case.
bool urlsMatch(const QString &rowUrl, const QString &url)
{
    const QString a = rowUrl.trimmed();
    const QString b = url.trimmed();
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.contains(b, Qt::CaseInsensitive) || b.contains(a, Qt::CaseInsensitive);
}

} // namespace

bool isOwnListing(const QString &rowUrl, const QString &url)
{
    return urlsMatch(rowUrl, url);
}

QList<Row> rowsFromText(const QString &text)
{
    QList<Row> rows;
    for (const QString &line : splitNonEmptyLines(text)) {
        const QStringList fields = line.split(QStringLiteral(";#"));
        if (fields.size() != 3)
            continue;
        Row row;
        row.number = int(rows.size()) + 1;
        row.key = QStringLiteral("Key") + QString::number(row.number);
        row.url = fields.at(0);
        row.title = fields.at(1);
        row.bid = fields.at(2);
        rows.append(row);
    }
    return rows;
}

void HightLightResult(QList<Row> &rows)
{
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        try {
            const float gap = money::roundToCents(CsngX(rows[i].bid) - CsngX(rows[i + 1].bid));
            // Against the double 0.01: a gap of exactly one cent (0.01f lies below it) is not
            // more than a cent, two cents are.
            if (double(gap) > 0.01)
                rows[i].bidColour = Colour::Blue;
            else if (rows[i].bidColour == Colour::Blue)
                rows[i].bidColour = Colour::Default;
        } catch (const RuntimeError &e) {
            WriteLog(QStringLiteral("frmAutoBid_HightLightResult: ") + e.description + QStringLiteral("\r\nSource: ") +
                     e.source + QStringLiteral(" - HighPrice: ") + rows[i].bid + QStringLiteral(", LowPrice: ") +
                     rows[i + 1].bid);
            return;
        }
    }
}

void HightLightMatchURL(QList<Row> &rows, const QString &url)
{
    if (url.isEmpty())
        return;
    bool matched = false;
    for (Row &row : rows) {
        if (!matched && isOwnListing(row.url, url)) {
            colourRow(row, Colour::Red);
            matched = true;
        } else if (row.rowColour == Colour::Red) {
            colourRow(row, Colour::Default);
        }
    }
}

void HightLightCompetitorsURL(QList<Row> &rows, const std::optional<QStringList> &competitors)
{
    if (!competitors)
        return;
    for (Row &row : rows) {
        if (row.rowColour == Colour::Green)
            colourRow(row, Colour::Default);
        for (const QString &competitor : *competitors) {
            if (row.rowColour == Colour::Default && urlsMatch(row.url, competitor))
                colourRow(row, Colour::Green);
        }
    }
}

std::optional<QStringList> competitorURLs(const QString &engineName, const QString &accountName)
{
    bool readFailed = false;
    std::optional<QStringList> urls = clsURL().GetURLCollection(engineName, accountName, &readFailed);
    // The file reader gives no list for an empty file too; an empty file still means "no
    // competitors", which clears earlier greens.
    if (!urls && !readFailed) {
        const QString path = clsURL::accountListPath(engineName, accountName);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            urls = QStringList();
    }
    return urls;
}

QString addressToOpen(const QString &url)
{
    const QString text = url.trimmed();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return text;
    // "name:" followed by anything but a port number names a scheme of its own.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d+(?:[/?#]|$))"));
    if (otherScheme.match(text).hasMatch())
        return text;
    return QStringLiteral("http://") + text;
}

QColor textColour(Colour colour)
{
    switch (colour) {
    case Colour::Blue:
        return bidcolours::blue();
    case Colour::Red:
        return bidcolours::red();
    case Colour::Green:
        return bidcolours::green();
    case Colour::Default:
        break;
    }
    return {};
}

} // namespace ranking
