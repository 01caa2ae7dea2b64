#include "KeywordBids.h"

#include "KeywordSource.h"
#include "clsKeyword.h"

namespace {

enum class Need
{
    AmountOrEmpty,
    BidAmount, // an amount without a minus sign
};

// "" when the field holds what it needs; otherwise why not.
QString unusableBid(const QString &text, const std::optional<amounttext::Amount> &amount, const QString &what,
                    Need need)
{
    QString fault;
    if (!amount && (need == Need::BidAmount || !text.trimmed().isEmpty()))
        fault = QStringLiteral(" is no amount");
    else if (amount && need == Need::BidAmount && amount->negative())
        fault = QStringLiteral(" has a minus sign");
    if (fault.isEmpty())
        return {};
    return QStringLiteral("its ") + what + QStringLiteral(" \"") + text + QLatin1Char('"') + fault;
}

} // namespace

namespace keywordbids {

Bids read(const clsKeyword &keyword)
{
    return {amounttext::Amount::read(keyword.CurBid()), amounttext::Amount::read(keyword.NewBid()),
            amounttext::Amount::read(keyword.MaxBid()), amounttext::Amount::read(keyword.MinBid())};
}

bool changed(const Bids &bids)
{
    return amounttext::valueOf(bids.curBid) != amounttext::valueOf(bids.newBid);
}

bool changed(const clsKeyword &keyword)
{
    const QString curBid = keyword.CurBid();
    const QString newBid = keyword.NewBid();
    if (curBid == newBid)
        return false;
    Bids bids;
    bids.curBid = amounttext::Amount::read(curBid);
    bids.newBid = amounttext::Amount::read(newBid);
    return changed(bids);
}

bool aboveLimit(const amounttext::Amount &bid, const std::optional<amounttext::Amount> &limit)
{
    return limit && bid > *limit;
}

amounttext::Amount cap(const amounttext::Amount &limit)
{
    return limit.wholeCentsAtMost();
}

OverLimit overLimit(const std::optional<amounttext::Amount> &curBid, const amounttext::Amount &limit)
{
    using Kind = OverLimit::Kind;
    // A limit that reads as the bid read changes nothing, whatever its cap; nor does a cap that is
    // the bid read.
    Bids atLimit;
    atLimit.curBid = curBid;
    atLimit.newBid = limit;
    const amounttext::Amount capped = cap(limit);
    Bids atCap = atLimit;
    atCap.newBid = capped;
    if (!changed(atLimit) || !changed(atCap))
        return {Kind::LimitIsBidRead, capped};
    // A zero is no bid: an engine would take it as one, below any lower limit the keyword has.
    if (!limit.negative() && capped.value() == 0)
        return {Kind::BelowOneCent, capped};
    return {Kind::Cap, capped};
}

QString belowOneCentWhy(const QString &limitText)
{
    return QStringLiteral("its upper limit \"") + limitText + QStringLiteral("\" is below one cent");
}

QString unreadable(const clsKeyword &keyword, const Bids &bids, Purpose purpose)
{
    const bool update = purpose == Purpose::Update;
    QString why = unusableBid(keyword.CurBid(), bids.curBid, QStringLiteral("current bid"), Need::AmountOrEmpty);
    if (why.isEmpty() && update)
        why = unusableBid(keyword.NewBid(), bids.newBid, QStringLiteral("new bid"), Need::BidAmount);
    if (why.isEmpty())
        why = unusableBid(keyword.MaxBid(), bids.maxBid, QStringLiteral("upper limit"),
                          update ? Need::BidAmount : Need::AmountOrEmpty);
    if (why.isEmpty())
        why = unusableBid(keyword.MinBid(), bids.minBid, QStringLiteral("lower limit"), Need::AmountOrEmpty);
    return why;
}

Post toPost(const clsKeyword &keyword)
{
    using Kind = Post::Kind;
    // Equal texts are no change without being read: a bid read that is no amount stays as it is.
    if (keyword.source() == KeywordSource::AddedLocally || keyword.NewBid() == keyword.CurBid())
        return {};
    const Bids bids = read(keyword);
    // A new bid equal to the bid read is no change: after a re-read the row holds what the engine
    // has now, which may have been changed since on the engine's own pages.
    if (!changed(bids))
        return {};
    // No bid that was never checked against its limit goes out.
    if (QString why = unreadable(keyword, bids, Purpose::Update); !why.isEmpty())
        return {Kind::KeptBack, {}, false, std::move(why)};
    // Both are amounts now, as the check above says.
    const amounttext::Amount &newBid = bids.newBid.value();
    const amounttext::Amount &limit = bids.maxBid.value();
    if (!(newBid > limit))
        return {Kind::Posted, newBid.plainText(), false, {}};
    // Above the limit as written, its cap goes in its place, unless it changes nothing or is no bid.
    const OverLimit above = overLimit(bids.curBid, limit);
    switch (above.kind) {
    case OverLimit::Kind::LimitIsBidRead:
        return {Kind::LimitIsBidRead, limit.plainText(), true, {}};
    case OverLimit::Kind::BelowOneCent:
        return {Kind::KeptBack, {}, false, belowOneCentWhy(keyword.MaxBid())};
    case OverLimit::Kind::Cap:
        break;
    }
    return {Kind::Posted, above.cap.plainText(), true, {}};
}

QString logText(const clsKeyword &keyword, const Post &post)
{
    const QString quoted = QLatin1Char('"') + keyword.Keyword() + QLatin1Char('"');
    switch (post.kind) {
    case Post::Kind::Unchanged:
        return {};
    case Post::Kind::KeptBack:
        return QStringLiteral("the keyword ") + quoted + QStringLiteral(" keeps its bid ") + keyword.CurBid() +
               QStringLiteral(": ") + post.why;
    case Post::Kind::LimitIsBidRead:
        return QStringLiteral("the new bid ") + keyword.NewBid() + QStringLiteral(" of ") + quoted +
               QStringLiteral(" is above its upper limit ") + post.text +
               QStringLiteral(", which is no change from its bid ") + keyword.CurBid() +
               QStringLiteral(": nothing is sent and the bid read is kept");
    case Post::Kind::Posted:
        if (!post.capped)
            return {};
        return QStringLiteral("the new bid ") + keyword.NewBid() + QStringLiteral(" of ") + quoted +
               QStringLiteral(" is above its upper limit; ") + post.text + QStringLiteral(" is sent instead");
    }
    return {};
}

} // namespace keywordbids
