#pragma once

#include "AmountText.h"

#include <QString>

#include <optional>

class clsKeyword;

// A keyword's bids read once, and the rules over them that every part asks: whether its bid
// changed, and what an update posts for it. The engines' updates ask at the moment each page,
// batch or change request goes out; the bid window asks before it hands the keywords over, so the
// grid and the log show beforehand what goes out; its list of changed bids, the unattended run's
// counters, the report mail and the optimiser ask whether a bid changed. None of them reads the
// texts its own way.
namespace keywordbids {

// The bids of a keyword, each read once: an amount, or nothing for a text that is no amount.
struct Bids
{
    std::optional<amounttext::Amount> curBid;
    std::optional<amounttext::Amount> newBid;
    std::optional<amounttext::Amount> maxBid;
    std::optional<amounttext::Amount> minBid;
};
Bids read(const clsKeyword &keyword);

// Whether the bid changed: the money values of the current and the new bid differ, as single
// values, so "$0.50" and "0.5" are no change, and neither are two texts that are no amount.
bool changed(const Bids &bids);
// The same for the keyword as it stands; equal texts are no change without being read.
bool changed(const clsKeyword &keyword);

// Whether a bid lies above the upper limit as written, compared as decimals, never as floats:
// "0.500000001" is above "0.50", "12345.68" above "12345.678". No limit bounds nothing.
bool aboveLimit(const amounttext::Amount &bid, const std::optional<amounttext::Amount> &limit);
// What goes in place of a bid above the upper limit: the largest whole cent not above the limit as
// written, since engines take bids in cents and one that rounds would take more than the limit.
amounttext::Amount cap(const amounttext::Amount &limit);

// What becomes of a bid above the upper limit, whoever set it: the user, a file or the optimiser.
// The update and the optimiser both ask this, so the engine is sent what the grid showed.
struct OverLimit
{
    enum class Kind
    {
        // The cap goes in its place.
        Cap,
        // The limit, or its cap, is no change from the bid read: the bid read stays.
        LimitIsBidRead,
        // The cap is no cent at all (a limit from 0 to below 0.01): no bid may go, the bid read stays.
        BelowOneCent,
    };
    Kind kind = Kind::Cap;
    amounttext::Amount cap;
};
OverLimit overLimit(const std::optional<amounttext::Amount> &curBid, const amounttext::Amount &limit);
// Why a keyword whose upper limit caps below one cent keeps its bid, for a log line.
QString belowOneCentWhy(const QString &limitText);

// What kind of value a keyword's bids must hold for a purpose.
enum class Purpose
{
    Optimise, // the current bid and both limits are amounts or empty
    Update,   // the same, and the new bid and the upper limit are amounts without a minus sign
};
// "" when the keyword's bids may be used; otherwise which of them is no amount, for a log line.
QString unreadable(const clsKeyword &keyword, const Bids &bids, Purpose purpose);

// What an update posts for one keyword, decided from the keyword as it stands at that moment.
struct Post
{
    enum class Kind
    {
        // Nothing: the keyword was only added here, or its new bid is no change from the bid read.
        Unchanged,
        // Nothing: its bid read, its new bid or a limit is no amount, or the new bid is above an upper
        // limit that caps below one cent (`why` says which); the engine keeps the bid read.
        KeptBack,
        // Nothing: the new bid is above the upper limit, and the limit (or its cap) is no change
        // from the bid read; the engine keeps the bid read. `text` is the limit as written.
        LimitIsBidRead,
        // `text` goes out.
        Posted,
    };
    Kind kind = Kind::Unchanged;
    // Posted: the plain decimal sent ("$0.75" and "0,75" go out as "0.75", "0.500000001" as it
    // stands), so the engine gets exactly the amount checked.
    QString text;
    // The new bid was above the upper limit: `text` is the cap in its place.
    bool capped = false;
    // KeptBack: which bid is no amount, or the limit below one cent.
    QString why;
};
Post toPost(const clsKeyword &keyword);

// What a log line tells of the post after its procedure's name, where the post is not the new bid
// as it stands: a cap, or a keyword that keeps the bid read. "" otherwise.
QString logText(const clsKeyword &keyword, const Post &post);

} // namespace keywordbids
