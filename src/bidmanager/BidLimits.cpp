// The first step of every allowed keyword (stay in position) and the bid limits behind it.
#include "BidGridRows.h"
#include "BidList.h"
#include "BidMoney.h"
#include "BidOptimiser.h"
#include "data/KeywordBids.h"
#include "data/clsKeyword.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

namespace {

QString limitErrorText(const QString &prefix, const RuntimeError &e, float bid, float limit, float inc)
{
    return prefix + e.description + QStringLiteral(" - ") + money::plainText(bid) + QStringLiteral(", ") +
           money::plainText(limit) + QStringLiteral(", ") + money::plainText(inc);
}

} // namespace

void BidOptimiser::EliminateGap(clsKeyword &keyword, int row)
{
    try {
        if (!IsCurrency(keyword.CurBid()))
            return;
        const float cb = CsngX(keyword.CurBid());
        const float lo = CsngX(keyword.MinBid());
        const float inc = incrementOf(keyword);

        keyword.setNewBid(money::plainText(cb));
        keyword.setNewPos(keyword.CurPos());
        m_grid.setNewBidText(row, money::twoDecimalText(cb));
        m_grid.setCurBidColor(row, bidcolours::black());

        // A current bid below the engine's minimum is left alone: the engine decides about it.
        if (CsngX(m_settings.engineMinBid) > cb)
            return;

        if (IsCurrency(keyword.NextBid())) {
            const float nb = CsngX(keyword.NextBid());
            if (nb < lo) {
                writeBid(keyword, row, lo);
                if (money::roundToCents(cb - lo) > inc)
                    m_grid.setCurBidColor(row, bidcolours::red());
            } else if (money::roundToCents(cb - nb) > inc) {
                writeBid(keyword, row, nb + inc);
                m_grid.setCurBidColor(row, bidcolours::red());
            }
        }
        CheckBidLimits(keyword, row);
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAutoBid_EliminateGap error:  ") + e.description);
    }
}

void BidOptimiser::CheckBidLimits(clsKeyword &keyword, int row)
{
    // No handler of its own: a failure ends the caller's step.
    if (!IsCurrency(keyword.NewBid()))
        return;
    const float bid = CsngX(keyword.NewBid());
    if (CsngX(keyword.MinBid()) > bid)
        MinLimit(keyword, bid, row);
    const float checked = CsngX(keyword.NewBid());
    if (CsngX(keyword.MaxBid()) < checked)
        MaxLimit(keyword, checked, row);
}

void BidOptimiser::MinLimit(clsKeyword &keyword, float bid, int row)
{
    float lo = 0;
    float inc = 0;
    try {
        lo = CsngX(keyword.MinBid());
        inc = money::increment(keyword.PreserveBidValue()).value_or(0.0f);
        if (!(bid < lo))
            return;
        keyword.setNewBid(money::plainText(lo));
        if (const std::shared_ptr<const BidList> list = bidList(keyword)) {
            // The lowest-ranked listing still at or above the limit: ours stands just below it.
            for (int i = list->size(); i >= 1; --i) {
                const float entry = list->value(i);
                if (entry >= lo) {
                    if (keyword.BidType().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
                        keyword.setNewBid(money::plainText(entry));
                        keyword.setNewPos(QString::number(i));
                    } else {
                        keyword.setNewPos(QString::number(i + 1));
                    }
                    break;
                }
            }
            if (!keywordbids::changed(keyword))
                keyword.setNewPos(keyword.CurPos());
        }
        m_grid.setNewBidText(row, money::twoDecimalText(keyword.NewBid()));
    } catch (const RuntimeError &e) {
        WriteLog(limitErrorText(QStringLiteral("MinLimit_Error: "), e, bid, lo, inc));
    }
}

void BidOptimiser::MaxLimit(clsKeyword &keyword, float bid, int row)
{
    float hi = 0;
    float inc = 0;
    try {
        // The limit read once: its decimal as written bounds what is written, its single value is
        // what the arithmetic compares.
        const std::optional<amounttext::Amount> limit = amounttext::Amount::read(keyword.MaxBid());
        hi = amounttext::valueOf(limit);
        inc = incrementOf(keyword);
        if (!(bid > hi))
            return;
        keyword.setNewBid(limit ? inPlaceOfBidAboveLimit(keyword, *limit) : money::plainText(hi));
        // Lowering the bid never takes it below the lower limit, nor below the upper one where the
        // lower limit lies above it: the user's floor holds on this road too.
        const std::optional<float> lo =
            IsCurrency(keyword.MinBid()) ? std::optional<float>(CsngX(keyword.MinBid())) : std::nullopt;
        if (const std::shared_ptr<const BidList> list = bidList(keyword)) {
            // The best-ranked listing below the limit: ours goes just above it.
            for (int i = 1; i <= list->size(); ++i) {
                const float entry = list->value(i);
                if (entry < hi) {
                    if (keyword.BidType().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
                        keyword.setNewPos(QString::number(i));
                    } else {
                        if (entry + inc <= hi) {
                            const float above = money::roundToCents(entry + inc);
                            if (!lo || !(above < *lo))
                                keyword.setNewBid(notAboveLimit(keyword, money::plainText(above), limit));
                            else if (*lo <= hi)
                                keyword.setNewBid(notAboveLimit(keyword, money::plainText(*lo), limit));
                            // else the lower limit lies above the upper one: the bid stays at the upper.
                        }
                        // Above the top listing there is no place better than the first.
                        keyword.setNewPos(QString::number(qMax(i - 1, 1)));
                    }
                    break;
                }
            }
            if (!keywordbids::changed(keyword))
                keyword.setNewPos(keyword.CurPos());
        }
        m_grid.setNewBidText(row, newBidCellText(keyword.NewBid(), limit));
    } catch (const RuntimeError &e) {
        WriteLog(limitErrorText(QStringLiteral("MaxLimit_Error: "), e, bid, hi, inc));
    }
}
