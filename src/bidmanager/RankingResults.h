#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The ranking list's content without its widget: a keyword's stored search results as rows, and
// the three colourings, applied in this order on a fresh fill (so a red or green row covers a
// blue bid cell, and a red row is never turned green):
//   bid gaps (`HightLightResult`), the own listing (`HightLightMatchURL`), competitors
//   (`HightLightCompetitorsURL`, also re-run alone after the competitor list was edited).
namespace ranking {

enum class Colour
{
    Default, // the system's window-text colour
    Blue,    // bid cell: more than a cent above the next listing's bid
    Red,     // whole row: the account's own listing
    Green    // whole row: a competitor's listing
};

struct Row
{
    int number = 0; // 1 for the first row shown
    QString key;    // "Key" and the number
    QString title;
    QString url;
    QString bid; // the price as stored, currency sign included
    // A row's colour is that of its first column; "#", "Title" and "URL" always show it.
    Colour rowColour = Colour::Default;
    Colour bidColour = Colour::Default;
};

// The rows of a result file's text: one per line of exactly three ";#"-separated fields (URL,
// title, price), numbered from 1; empty lines and lines of other field counts get no number.
QList<Row> rowsFromText(const QString &text);

// Colours a bid cell blue when its bid is more than 0.01 above the next row's, the gap rounded
// to cents first; the last row is never coloured. A bid that cannot be read stops it (logged).
void HightLightResult(QList<Row> &rows);
// Whether a listing's URL is the keyword's own address: either text, trimmed, contains the other,
// without regard to case; an empty text matches nothing. The optimiser finds the own listing in the
// result file by the same rule, so its own listing is the row the user sees in red.
bool isOwnListing(const QString &rowUrl, const QString &url);

// Colours red the first row whose trimmed URL contains the trimmed url or is contained in it
// (any case); other red rows return to the default. An empty url changes nothing.
void HightLightMatchURL(QList<Row> &rows, const QString &url);
// Clears green rows, then colours green every default-coloured row whose URL matches a
// competitor address the same way. No list (no competitor file) leaves the colours as they are;
// an empty list clears the greens.
void HightLightCompetitorsURL(QList<Row> &rows, const std::optional<QStringList> &competitors);

// The account's competitor addresses: no list when the account has no competitor file (or it
// cannot be read), an empty list when the file is there but empty.
std::optional<QStringList> competitorURLs(const QString &engineName, const QString &accountName);

// The address a double-click opens: trimmed, with "http://" in front unless it begins with
// "http://" or "https://" (any case). A text that names another scheme ("javascript:",
// "file:", "mailto:") is returned as it is, so that opening it is refused.
QString addressToOpen(const QString &url);

// The text colour of a cell; an invalid colour for the default.
QColor textColour(Colour colour);

} // namespace ranking
