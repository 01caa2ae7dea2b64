/*
 * Keeps the keyword grid's column rules apart from any widget: each column's key text and its
 * lookup back, which columns are shaded or editable, the header tips, the screen order saved as
 * comma-joined positions, the width shares, the check of a typed cell text and the writing of an
 * accepted text into a keyword record. An edit is meant to pass validateCellEdit before
 * applyCellEdit writes it; for Target, applyCellEdit also recomputes the fallback range through
 * adjustFallbackRange. The key table is indexed by the enumerator's value, so its order must
 * follow BidGridColumn's.
 */
#include "KeywordGridRules.h"

#include "bidmanager/BidMoney.h"
#include "data/AmountText.h"
#include "data/KeywordFiles.h"
#include "data/clsKeyword.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <QStringList>

#include <cmath>

namespace {

// Built once, on the first call. Entry c is the key of BidGridColumn(c), so inserting a column
// means inserting its key at the same place.
const std::array<QString, kBidGridColumnCount> &keys()
{
    static const std::array<QString, kBidGridColumnCount> k{
        QStringLiteral("Keyword"), QStringLiteral("Optimize"),   QStringLiteral("CurBid"), QStringLiteral("NextBid"),
        QStringLiteral("CurPos"),  QStringLiteral("1Bid"),       QStringLiteral("2Bid"),   QStringLiteral("3Bid"),
        QStringLiteral("Target"),  QStringLiteral("UpperLimit"), QStringLiteral("NewBid"), QStringLiteral("LowerLimit"),
        QStringLiteral("URL"),     QStringLiteral("Status")};
    return k;
}

// A position of the column order: digits alone (blanks around), within 16 bits.
std::optional<qint16> columnOrderPosition(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits pass, so a sign, a decimal point or a blank between digits refuses the item
    // before the text reaches money::wholeNumber.
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return money::wholeNumber(t);
}

// A whole position from 1 to the last: digits alone, blanks around.
std::optional<int> position(QStringView text, qint16 lastPosition)
{
    const QStringView t = text.trimmed();
    // Five digits at most keep value * 10 + digit within an int (99999 at most) before the range
    // check; with a last position of 10, " 3 " gives 3, while "0", "12" and "3a" give none.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    int value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > lastPosition)
        return std::nullopt;
    return value;
}

// A target: one position, or a range "a-b" whose better end comes first. Anything else names no
// position the optimiser could reach: it would bid at the lower limit or skip the keyword.
bool isTarget(const QString &text, qint16 lastPosition)
{
    // Splits at the first dash: "3-5" passes, "5-3" fails since a > b, "-5" fails on its empty
    // left side, and "3-5-7" fails because "5-7" is not digits alone.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return position(text, lastPosition).has_value();
    const std::optional<int> a = position(QStringView(text).left(dash), lastPosition);
    const std::optional<int> b = position(QStringView(text).mid(dash + 1), lastPosition);
    return a && b && *a <= *b;
}

} // namespace

QString columnKey(BidGridColumn column)
{
    return keys()[size_t(column)];
}

std::optional<BidGridColumn> columnFromKey(const QString &key)
{
    for (int c = 0; c < kBidGridColumnCount; ++c) {
        // A linear scan without regard to case, so "curbid" and "CURBID" both give CurBid.
        if (keys()[size_t(c)].compare(key, Qt::CaseInsensitive) == 0)
            return BidGridColumn(c);
    }
    return std::nullopt;
}

bool isShadedColumn(BidGridColumn key)
{
    switch (key) {
    case BidGridColumn::Keyword:
    case BidGridColumn::CurBid:
    case BidGridColumn::NextBid:
    case BidGridColumn::Bid1:
    case BidGridColumn::Bid2:
    case BidGridColumn::Bid3:
        return true;
    default:
        return false;
    }
}

bool isEditableColumn(BidGridColumn key)
{
    switch (key) {
    case BidGridColumn::Optimize:
    case BidGridColumn::Target:
    case BidGridColumn::UpperLimit:
    case BidGridColumn::NewBid:
    case BidGridColumn::LowerLimit:
    case BidGridColumn::URL:
        return true;
    default:
        return false;
    }
}

QString headerToolTip(BidGridColumn key)
{
    switch (key) {
    case BidGridColumn::Keyword:
        return QStringLiteral("Search term.");
    case BidGridColumn::Optimize:
        return QStringLiteral("Check this box for the keywords you want to optimize");
    case BidGridColumn::CurBid:
        return QStringLiteral("current bid");
    case BidGridColumn::CurPos:
        return QStringLiteral("Current position");
    case BidGridColumn::NextBid:
        return QStringLiteral("Next bid amount");
    case BidGridColumn::Bid1:
        return QStringLiteral("Bid cost for the 1st position");
    case BidGridColumn::Bid2:
        return QStringLiteral("Bid cost for the 2nd position");
    case BidGridColumn::Bid3:
        return QStringLiteral("Bid cost for the 3rd position");
    case BidGridColumn::Target:
        return QStringLiteral("Your desired target position");
    case BidGridColumn::UpperLimit:
        return QStringLiteral("Upper Limit bid amount you want to spent for this keyword");
    case BidGridColumn::NewBid:
        return QStringLiteral("Your actual bid amount");
    case BidGridColumn::LowerLimit:
        return QStringLiteral("Lower Limit bid amount you want to spent for this keyword");
    case BidGridColumn::URL:
        return QStringLiteral("URL of your web site");
    case BidGridColumn::Status:
        break;
    }
    return {};
}

ColumnOrder defaultColumnOrder()
{
    // The identity order: key c stands at position c.
    ColumnOrder order{};
    for (int c = 0; c < kBidGridColumnCount; ++c)
        order[size_t(c)] = c;
    return order;
}

ColumnOrder parseColumnOrder(const QString &text)
{
    // An empty text splits into one item, so it too fails the count and gives the default.
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() != kBidGridColumnCount)
        return defaultColumnOrder();
    ColumnOrder order{};
    std::array<bool, kBidGridColumnCount> taken{};
    for (int k = 0; k < kBidGridColumnCount; ++k) {
        const std::optional<qint16> position = columnOrderPosition(items[k]);
        // Fourteen items, each from 0 to 13 and none taken twice, make a permutation;
        // "1,0,2,3,...,13" swaps Keyword and Optimize on screen.
        if (!position || *position >= kBidGridColumnCount || taken[size_t(*position)])
            return defaultColumnOrder();
        taken[size_t(*position)] = true;
        order[size_t(k)] = *position;
    }
    return order;
}

QString formatColumnOrder(const ColumnOrder &order)
{
    QStringList items;
    // Positions are written in key order, which is what parseColumnOrder reads back.
    for (int position : order)
        items.append(QString::number(position));
    return items.join(QLatin1Char(','));
}

std::optional<std::array<int, kBidGridColumnCount>> columnWidths(int width)
{
    if (width <= 0)
        return std::nullopt;
    const double w = width;
    std::array<int, kBidGridColumnCount> widths{};
    // With width 1700, each plain column gets 100, Keyword 400 and URL 200: 11 + 4 + 2 shares make
    // 17. Each is rounded on its own, so the sum can miss the width: width 100 gives 6, 24 and 12,
    // 102 in all.
    const int one = int(std::lround(w / 17));
    widths.fill(one);
    widths[size_t(BidGridColumn::Keyword)] = int(std::lround(4 * w / 17));
    widths[size_t(BidGridColumn::URL)] = int(std::lround(2 * w / 17));
    widths[size_t(BidGridColumn::Status)] = 0;
    return widths;
}

QString validateCellEdit(BidGridColumn column, const QString &text, qint16 lastPosition)
{
    switch (column) {
    case BidGridColumn::Target:
        // Keyword, Optimize and the market-data columns fall to the default case and are accepted
        // unchecked.
        return isTarget(text, lastPosition) ? QString() : QStringLiteral("Please enter a valid target position range.");
    case BidGridColumn::UpperLimit:
        return amounttext::isBidAmount(text) ? QString()
                                             : QStringLiteral("Please enter a valid Upper Limit bid value.");
    case BidGridColumn::LowerLimit:
        return amounttext::isBidAmount(text) ? QString()
                                             : QStringLiteral("Please enter a valid Lower Limit bid value.");
    case BidGridColumn::NewBid:
        return amounttext::isBidAmount(text) ? QString() : QStringLiteral("Please enter a valid new bid value.");
    case BidGridColumn::URL:
        // The keyword settings file is Windows-1252: "москва.рф" would come back as "??????.??".
        return keywordfiles::isKeywordURL(text) ? QString() : QStringLiteral("Please enter a valid URL value.");
    default:
        return {};
    }
}

QString adjustFallbackRange(const QString &target, const QString &range, qint16 lastPosition)
{
    // Equality is tested on the text, so a target of the last position gives no range; a target
    // text such as "010" is caught later by the numeric test.
    if (target == QString::number(lastPosition) || range.isEmpty())
        return {};
    if (target.contains(QLatin1Char('-')))
        return range; // a best-value range has no fallback to adjust
    const std::optional<double> b = money::plainNumber(target);
    if (!b)
        return range;
    // A target at or past the last position leaves nothing to fall back to, as the last
    // position itself does: a range such as "13-10" would name no position.
    if (*b >= lastPosition)
        return {};
    // The search for the dash starts at index 1, so a dash in the first character is not taken as
    // the separator. With no dash after that, the range is kept.
    const qsizetype dash = range.indexOf(QLatin1Char('-'), 1);
    if (dash < 1)
        return range;
    // Both ends must be digits alone; a range such as "a-5" or "2-" is kept as it is.
    const std::optional<qint16> lo = columnOrderPosition(QStringView(range).left(dash));
    const std::optional<qint16> hi = columnOrderPosition(QStringView(range).mid(dash + 1));
    if (!lo || !hi)
        return range;
    // With last position 10 and range "2-5", target "3" gives "4-5", target "6" gives "7-10" and
    // target "1" keeps "2-5". The 'g' form writes a whole number without a decimal point, so 4
    // becomes "4".
    const QString next = QString::number(*b + 1, 'g', 15);
    if (*b >= *hi)
        return next + QLatin1Char('-') + QString::number(lastPosition);
    if (*b >= *lo)
        return next + QLatin1Char('-') + QString::number(*hi);
    return range;
}

void applyCellEdit(clsKeyword &record, BidGridColumn column, const QString &text, qint16 lastPosition,
                   const QString &engineName)
{
    switch (column) {
    case BidGridColumn::Optimize:
        // A text whose leading number is not 0 sets Show to -1, the ticked mark; any other text
        // sets it to 0.
        record.setShow(LeadingNumberSkippingBlanks(text) != 0 ? qint16(-1) : qint16(0));
        break;
    case BidGridColumn::Target:
        // BidTo is written first, but the range is computed from the record's range as it stood
        // before this edit and the new target text.
        record.setBidTo(text);
        record.setRange(adjustFallbackRange(text, record.Range(), lastPosition));
        break;
    case BidGridColumn::UpperLimit:
        record.setMaxBid(text);
        break;
    case BidGridColumn::LowerLimit:
        record.setMinBid(text);
        break;
    case BidGridColumn::NewBid:
        record.setNewBid(text);
        break;
    case BidGridColumn::URL:
        // The engine's name is handed to ChangeURL together with the new address.
        record.ChangeURL(text, engineName);
        break;
    default:
        break;
    }
}
