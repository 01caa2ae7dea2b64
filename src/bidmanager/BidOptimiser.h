#pragma once

#include "data/AmountText.h"
#include "data/KeywordBids.h"
#include "data/KeywordCollection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BidGridRows;
class BidList;
class Clock;
class clsKeyword;

// The bid optimiser of the bid window: for every keyword row of the grid it computes the bid to
// send (`NewBid`) and the position that bid should reach (`NewPos`) from the keyword's last
// look-up, strategy and limits, and colours the row's NewBid and CurBid cells.
//
// Per allowed keyword, in this order: stay in position with the bid limits (`EliminateGap`),
// then the strategy of `BidTo`: a target position (`FixedBidToTarget`, falling back to the
// best-value range of `Range` when the target bid would pass the upper limit) or a best-value
// range (`FixedBidToBest`). Last, a `NewBid` above the upper limit as written is brought down to
// it, so no allowed keyword ever leaves above `MaxBid`. The arithmetic is in single values; where
// the limit itself is written, or a result as written would exceed the limit exactly, the cap
// goes instead: the largest whole cent not above the limit.
//
// The competitors' bids by position (the `BidList`) come from the record's five look-up bids
// and the keyword's stored search result file. During a walk the list is built once per keyword
// and shared by its steps; the walk never lets the event loop run, so the file cannot change
// under it.
//
// Everything runs on the GUI thread and raises nothing: each step logs its own failures.
class BidOptimiser final
{
public:
    struct Settings
    {
        KeywordCollectionPtr keywords; // the account's records, keyed by keyword text
        QString engineName;            // names Results/<engine>/ of the search result files
        QString engineMinBid;          // the engine's minimum bid (money text)
        qint16 lastPosition = 10;      // the engine's last position offered as a target
        bool unattended = false;       // a scheduled run: weekday and hour tests, no status text
    };

    BidOptimiser(Settings settings, BidGridRows &grid, const Clock &clock);
    Q_DISABLE_COPY_MOVE(BidOptimiser)

    const Settings &settings() const { return m_settings; }
    void setSettings(Settings settings) { m_settings = std::move(settings); }

    // Walks every grid row (false) or the selected rows (true). True when the walk reached its
    // end; false when it stopped at a row whose keyword is not in the collection (logged).
    // An interactive window shows "Please wait while optimizing keyword bids ...." and the busy
    // pointer while it works.
    bool ChangeNewBid(bool selectedOnly);
    // Whether the keyword may get a new bid now. Unattended: an empty AutoBid becomes "True".
    bool AllowChangeBid(clsKeyword &keyword) const;
    // NewBid cell blue when NewBid and CurBid differ as money values, black when equal.
    void HighLightNewBid(int row);

    // Stay in position: a current bid more than the increment above the next listing is lowered
    // to that bid plus the increment (the CurBid cell turns red); then the limits.
    void EliminateGap(clsKeyword &keyword, int row);
    // A money-text NewBid below MinBid goes to MinLimit, above MaxBid to MaxLimit.
    void CheckBidLimits(clsKeyword &keyword, int row);
    // A bid below the lower limit becomes the limit ("auto": the lowest competitor bid at least
    // the limit) and the position is re-estimated from the BidList.
    void MinLimit(clsKeyword &keyword, float bid, int row);
    // A bid above the upper limit becomes the limit (fixed: just above the best competitor bid
    // below it) and the position is re-estimated from the BidList.
    void MaxLimit(clsKeyword &keyword, float bid, int row);
    // The bid that reaches the position of a numeric BidTo. False only when that bid would pass
    // the upper limit or the step failed; nothing is written then.
    bool FixedBidToTarget(clsKeyword &keyword, int row);
    // Places the listing just below the largest bid gap of positions a to b (both 0: the
    // keyword's Range).
    void FixedBidToBest(clsKeyword &keyword, int row, qint16 a, qint16 b);
    // The BidList: FirstBid to FifthBid up to the first empty one, then, when all five are there,
    // the prices of the result file from its sixth listing on. No list when FirstBid is empty or
    // the file cannot be read.
    std::optional<QStringList> GetBidsCol(const clsKeyword &keyword) const;

    // Whether a position is still within the worse end of a position or range text ("2-4"):
    // a position better than the range counts as in range; a text without a number counts 0.
    static bool InPositionRange(const QString &position, const QString &range);
    // A keyword's AutoBid read as a Boolean: "True"/"False" in any case, or a number (non-zero is
    // True). Raises RuntimeError for any other text.
    static bool autoBidValue(const QString &autoBid);

    // Where the own listing stands, as the strategies read it: `CurPos` and `CurBid` as read from
    // the engine; where `CurPos` is empty, the first listing of the keyword's result file whose
    // address is the keyword's `URL` (the row the ranking list shows red), its position counted as
    // GetBidsCol counts the file's lines, and its price in place of a `CurBid` that is no money
    // text. Nothing is written back. Not placed when neither shows the listing, or `CurPos` is "0".
    struct Placement
    {
        QString position; // CurPos, or the position found in the file
        QString bid;      // CurBid, or the price found in the file
        bool placed = false;
    };
    Placement placement(const clsKeyword &keyword) const;

private:
    struct OwnListing
    {
        int position = 0; // 0: not in the file
        QString price;
    };
    struct WalkList
    {
        const clsKeyword *record = nullptr;
        bool built = false;
        std::shared_ptr<const BidList> list;
        bool ownRead = false;
        OwnListing own;
    };

    bool optimiseRow(int row);
    void highLight(int row, const clsKeyword &keyword);
    void applyStrategy(clsKeyword &keyword, int row);
    // Last, a NewBid above the upper limit as written is brought down to its cap.
    void keepBelowUpperLimit(clsKeyword &keyword, int row);
    // The text the optimiser writes for a cap (keywordbids::cap) of the limit.
    static QString capText(const amounttext::Amount &limit);
    // What the posting rule makes of a new bid above the limit (keywordbids::overLimit).
    static keywordbids::OverLimit::Kind overLimitKind(const clsKeyword &keyword, const amounttext::Amount &limit);
    // What takes the place of a bid above the limit as the posting rule decides: the cap, or the bid
    // read where the limit is no change from it or caps below one cent, which the update keeps anyway.
    static QString inPlaceOfBidAboveLimit(const clsKeyword &keyword, const amounttext::Amount &limit);
    // The bid where it is not above the limit as written; otherwise what takes its place.
    static QString notAboveLimit(const clsKeyword &keyword, const QString &bidText,
                                 const std::optional<amounttext::Amount> &limit);
    // The NewBid cell's text: the new bid's two-decimal text, or the bid as it stands where that
    // would show more than the upper limit as written ("0.555" is not shown as "0.56").
    static QString newBidCellText(const QString &newBid, const std::optional<amounttext::Amount> &limit);
    // The keyword's BidList: during a walk the one built for the keyword, otherwise a fresh one;
    // null for no list.
    std::shared_ptr<const BidList> bidList(const clsKeyword &keyword) const;
    std::shared_ptr<const BidList> readBidList(const clsKeyword &keyword) const;
    // The own listing in the keyword's result file: during a walk read once for the keyword.
    OwnListing ownListing(const clsKeyword &keyword) const;
    OwnListing readOwnListing(const clsKeyword &keyword) const;
    // The keyword's increment; raises RuntimeError when PreserveBidValue is not a number.
    static float incrementOf(const clsKeyword &keyword);
    // Writes a bid into the NewBid cell (two-decimal text) and NewBid (plain text).
    void writeBid(clsKeyword &keyword, int row, float bid);
    // Writes the same two-decimal text into the NewBid cell and NewBid.
    void writeTwoDecimalBid(clsKeyword &keyword, int row, float bid);

    Settings m_settings;
    BidGridRows &m_grid;
    const Clock &m_clock;
    mutable WalkList m_walk;
};

// A keyword's AutoBid as the optimiser reads it: empty is on, "True" or "False" in any case, a
// number is on unless 0; any other text is off (the optimiser refuses it).
bool autoBidOn(const QString &autoBid);
