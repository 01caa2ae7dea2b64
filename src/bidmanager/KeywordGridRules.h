#pragma once

#include <QString>

#include <array>
#include <optional>

class clsKeyword;

// The columns of the keyword grid. Each key is also the column's header text; the enumerator's
// value is its default position, which is the model's column (the user's order is the view's).
enum class BidGridColumn : int
{
    Keyword,
    Optimize,
    CurBid,
    NextBid,
    CurPos,
    Bid1, // "1Bid"
    Bid2, // "2Bid"
    Bid3, // "3Bid"
    Target,
    UpperLimit,
    NewBid,
    LowerLimit,
    URL,
    Status,
};
inline constexpr int kBidGridColumnCount = 14;

// "Keyword", "Optimize", ..., "1Bid", ..., "Status".
QString columnKey(BidGridColumn column);
// The column of a key, without regard to case; none for any other text.
std::optional<BidGridColumn> columnFromKey(const QString &key);

// The keyword and the engine's market data are shaded: the user reads them, never types them.
bool isShadedColumn(BidGridColumn key);
// Optimize, Target, both limits, NewBid and URL; every other column refuses editing.
bool isEditableColumn(BidGridColumn key);
// The tool tip of a column's header; "" for Status, which the user never sees.
QString headerToolTip(BidGridColumn key);

// Where the user has put each column: order[key] is the column's position on screen. It is kept
// in the registry value "ColumOrder" as the fourteen positions in key order joined by ",".
using ColumnOrder = std::array<int, kBidGridColumnCount>;
ColumnOrder defaultColumnOrder();
// Fourteen distinct whole numbers from 0 to 13 joined by ","; any other text (an empty one, too
// few or too many items, letters, a repeated position) gives the default order.
ColumnOrder parseColumnOrder(const QString &text);
QString formatColumnOrder(const ColumnOrder &order);

// The widths of the columns, in key order, for a grid whose visible columns share `width`
// pixels: Keyword 4/17, URL 2/17, Status 0 and each of the others 1/17, each rounded on its own.
// None when the width is not positive.
std::optional<std::array<int, kBidGridColumnCount>> columnWidths(int width);

// Why a text typed into a column is refused (the message shown to the user); "" when accepted.
// Target takes a whole position n with 1 <= n <= lastPosition, or a range "a-b" of whole positions
// with 1 <= a <= b <= lastPosition; the limits and the new bid take amounts without a minus sign
// (data/AmountText.h); URL takes a web address the keyword settings file gives back as typed. An
// empty text is refused in every checked column.
QString validateCellEdit(BidGridColumn column, const QString &text, qint16 lastPosition);

// The keyword's fallback range once its target has become `target` (the range the optimiser falls
// back to when the target costs more than the upper limit), the last position being `lastPosition`:
// - the last position itself, a position beyond it or an empty range: no range;
// - a single position b and a range lo-hi: b at or past hi gives (b+1)-last, b from lo gives
//   (b+1)-hi, b before lo keeps the range;
// - anything else (a target range, a range that is no pair of whole positions): kept.
QString adjustFallbackRange(const QString &target, const QString &range, qint16 lastPosition);

// Writes an accepted cell text into the keyword's field: Optimize the Show flag, Target BidTo
// (and its fallback range), the limits MaxBid and MinBid, NewBid, and URL through ChangeURL,
// which also takes the listing's position and bids from the stored search results.
void applyCellEdit(clsKeyword &record, BidGridColumn column, const QString &text, qint16 lastPosition,
                   const QString &engineName);
