#pragma once

#include "clsKeyword.h"

#include <QString>
#include <QStringView>

// The lines of the two keyword files, as pure functions over one record. Fields are separated by
// ";" without quoting; CR and LF inside a field are written as blanks so a field never adds a line.
namespace keywordfiles {

// KeywordsSetting.dat: the 19 fields of the current layout (no line end).
QString settingsLine(const clsKeyword &record);

// Reads one settings line into a fresh record, older layouts (10, 11, 13, 18 fields) included.
// The defaults fill an upper or lower limit that is no number and an empty URL.
enum class LineResult
{
    Taken,
    Skipped, // an empty line, or an empty first field
    Bad,     // not a layout of the file: `error` says why
};
LineResult readSettingsLine(QStringView line, const QString &defaultMaxBid, const QString &defaultMinBid,
                            const QString &defaultURL, clsKeyword &record, QString *error);

// Keywords.dat: the 11 fields of the current layout (no line end).
QString lookupLine(const clsKeyword &record);

// Which of the lookup file's values a merge takes into a record.
enum class PositionBids
{
    All,           // first to fifth
    None,          // the engine's get-bids supplies them all
    SecondToFifth, // the engine's get-bids supplies the first
};
// The position bids a partial merge (restore-all off) takes for the account's engine.
PositionBids partialMergeBids(const QString &engine);

// Merges one lookup line into the record. False when the line is not of the file's layouts
// (exactly 11 or 9 fields, keyword first).
bool mergeLookupFields(const QList<QStringView> &fields, bool restoreAll, PositionBids partialBids, clsKeyword &record);

// Splits at ";" without copying.
QList<QStringView> splitFields(QStringView line);

// The fixed-width cell of the report mail: padded to `width`, or a longer value followed by two
// blanks.
QString reportCell(const QString &value, int width);

} // namespace keywordfiles
