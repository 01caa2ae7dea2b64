#pragma once

#include "clsKeyword.h"
#include "platform/TextFit.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The lines of the two keyword files, as pure functions over one record. Fields are separated by
// ";" without quoting; CR and LF inside a field are written as blanks so a field never adds a line,
// and so is ";" in every field but the settings file's URL (whose reader joins it back).
namespace keywordfiles {

// The fields of one line, viewed in the file's text.
using Fields = QVarLengthArray<QStringView, 24>;

// Appends the record's line of KeywordsSetting.dat (the 19 fields of the current layout and
// CR LF), encoded in Windows-1252.
void appendSettingsLine(QByteArray &out, const clsKeyword &record);

// Whether a text a dialog or the grid stores in a field of KeywordsSetting.dat reads back as it
// stands: Windows-1252 holds each of its characters, and it has no CR or LF, nor a ";" outside the
// URL.
TextFit settingsFieldFit(QStringView text, bool urlField);
// Whether a text typed as a keyword's URL is taken: a web address (IsValidURL) that the file gives
// back as typed. The grid's URL cell and the strategy dialog's URL box both ask this.
bool isKeywordURL(const QString &text);

// What a save puts into the gaps of a record before its line is written: the default limits and
// URL, "True" for AutoBid and the current bid for NewBid. The record keeps them.
void fillSettingsGaps(clsKeyword &record, const QString &defaultMaxBid, const QString &defaultMinBid,
                      const QString &defaultURL);

// Keeps the last text of each field, so that a value repeated from line to line (flags, limits,
// dates) is shared rather than copied again. One per file read.
class FieldCache final
{
public:
    QString take(int column, QStringView value);

private:
    QString m_last[20];
};

// Reads one settings line into a fresh record, older layouts (10, 11, 13, 18 fields) included.
// The defaults fill an upper or lower limit that is no number and an empty URL.
enum class LineResult
{
    Taken,
    Skipped, // an empty line, or an empty first field
    Bad,     // not a layout of the file: `error` says why
};
LineResult readSettingsLine(QStringView line, const QString &defaultMaxBid, const QString &defaultMinBid,
                            const QString &defaultURL, clsKeyword &record, QString *error, FieldCache *cache = nullptr);

// Appends the record's line of Keywords.dat (the 11 fields of the current layout and CR LF),
// encoded in Windows-1252.
void appendLookupLine(QByteArray &out, const clsKeyword &record);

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
bool mergeLookupFields(const Fields &fields, bool restoreAll, PositionBids partialBids, clsKeyword &record,
                       FieldCache *cache = nullptr);

// Splits at ";" without copying.
void splitFields(QStringView line, Fields &fields);

// The fixed-width cell of the report mail: padded to `width`, or a longer value followed by two
// blanks.
QString reportCell(const QString &value, int width);

} // namespace keywordfiles
