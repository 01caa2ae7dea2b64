// The competitors' bids by position and the two position strategies: a target position and the
// cheapest place below the largest bid gap of a range.
#include "BidGridRows.h"
#include "BidList.h"
#include "BidMoney.h"
#include "BidOptimiser.h"
#include "BidWindowLog.h"
#include "RankingResults.h"
#include "data/clsKeyword.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

using bidwindowlog::kSource;

// The listings of a result file from its sixth non-empty line on append their price field;
// the first five are the record's own look-up bids.
void appendFilePrices(QStringView text, QStringList &list)
{
    const QStringView separator = u";#";
    int counted = 0;
    forEachLine(text, [&](QStringView line, qsizetype) {
        if (line.isEmpty() || ++counted <= 5)
            return;
        const qsizetype first = line.indexOf(separator);
        const qsizetype second = first < 0 ? -1 : line.indexOf(separator, first + 2);
        if (second < 0 || line.indexOf(separator, second + 2) >= 0)
            return; // not exactly three fields
        list.append(line.mid(second + 2).toString());
    });
}

} // namespace

std::optional<QStringList> BidOptimiser::GetBidsCol(const clsKeyword &keyword) const
{
    const std::shared_ptr<const BidList> list = bidList(keyword);
    if (!list)
        return std::nullopt;
    return list->texts();
}

std::shared_ptr<const BidList> BidOptimiser::bidList(const clsKeyword &keyword) const
{
    if (m_walk.record != &keyword)
        return readBidList(keyword);
    if (!m_walk.built) {
        m_walk.list = readBidList(keyword);
        m_walk.built = true;
    }
    return m_walk.list;
}

std::shared_ptr<const BidList> BidOptimiser::readBidList(const clsKeyword &keyword) const
{
    if (keyword.FirstBid().isEmpty())
        return nullptr;
    QStringList list{keyword.FirstBid()};
    for (const QString &bid : {keyword.SecondBid(), keyword.ThirdBid(), keyword.FourthBid(), keyword.FifthBid()}) {
        if (bid.isEmpty())
            return std::make_shared<const BidList>(list);
        list.append(bid);
    }
    // A keyword or engine name that cannot be a file name has no result file.
    const QString path = clsKeyword::resultFilePath(m_settings.engineName, keyword.Keyword());
    if (!path.isEmpty()) {
        const TextReadResult file = readTextFile(path);
        if (!file.ok) {
            WriteLog(QStringLiteral("frmAutoBid_GetBidsCol error ") + file.error);
            return nullptr;
        }
        appendFilePrices(file.text, list);
    }
    return std::make_shared<const BidList>(list);
}

BidOptimiser::OwnListing BidOptimiser::ownListing(const clsKeyword &keyword) const
{
    if (m_walk.record != &keyword)
        return readOwnListing(keyword);
    if (!m_walk.ownRead) {
        m_walk.own = readOwnListing(keyword);
        m_walk.ownRead = true;
    }
    return m_walk.own;
}

BidOptimiser::OwnListing BidOptimiser::readOwnListing(const clsKeyword &keyword) const
{
    OwnListing own;
    if (keyword.URL().trimmed().isEmpty())
        return own;
    const QString path = clsKeyword::resultFilePath(m_settings.engineName, keyword.Keyword());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return own;
    const TextReadResult file = readTextFile(path);
    if (!file.ok)
        return own;
    const QStringView separator = u";#";
    int counted = 0;
    forEachLine(QStringView(file.text), [&](QStringView line, qsizetype) {
        if (line.isEmpty() || own.position > 0)
            return;
        ++counted; // as GetBidsCol counts the lines: every non-empty one is a position
        const qsizetype first = line.indexOf(separator);
        const qsizetype second = first < 0 ? -1 : line.indexOf(separator, first + 2);
        if (second < 0 || line.indexOf(separator, second + 2) >= 0)
            return; // not exactly three fields: no row of the ranking list
        if (!ranking::isOwnListing(line.left(first).toString(), keyword.URL()))
            return;
        own.position = counted;
        own.price = line.mid(second + 2).toString();
    });
    return own;
}

BidOptimiser::Placement BidOptimiser::placement(const clsKeyword &keyword) const
{
    Placement p{keyword.CurPos(), keyword.CurBid(), false};
    if (p.position.isEmpty()) {
        if (const OwnListing own = ownListing(keyword); own.position > 0) {
            p.position = QString::number(own.position);
            if (!IsCurrency(p.bid))
                p.bid = own.price;
        }
    }
    p.placed = p.position != QLatin1String("0") && money::plainNumber(p.position) && IsCurrency(p.bid);
    return p;
}

bool BidOptimiser::FixedBidToTarget(clsKeyword &keyword, int row)
{
    try {
        const std::shared_ptr<const BidList> list = bidList(keyword);
        if (!list || !money::plainNumber(keyword.BidTo()))
            return true;
        const std::optional<qint16> target = money::wholeNumber(keyword.BidTo());
        if (!target)
            throw RuntimeError(6, kSource, QStringLiteral("Overflow: target position ") + keyword.BidTo());
        const int t = *target;
        const int n = list->size();
        const float lo = CsngX(keyword.MinBid());
        const float hi = CsngX(keyword.MaxBid());
        const float inc = incrementOf(keyword);

        if (t > n) {
            // Beyond the known listings: the lower limit places the listing below the last one.
            const float last = list->value(n);
            if (last >= lo) {
                writeTwoDecimalBid(keyword, row, lo);
                keyword.setNewPos(QString::number(n + 1));
            } else {
                MinLimit(keyword, last, row);
            }
            return true;
        }
        if (t < 1)
            throw RuntimeError(9, kSource,
                               QStringLiteral("Subscript out of range: target position ") + QString::number(t));

        float bt = list->value(t);
        const Placement own = placement(keyword);
        if (own.placed && *money::plainNumber(own.position) <= t) {
            // Placed at or above the target: when the listing leaves its place above the
            // target, the one now below the target moves up to it, and the bid goes just above
            // that one. Otherwise the bid matches the target listing's.
            const float cb = CsngX(own.bid);
            if (cb > bt && t < n && IsCurrency(list->text(t + 1)))
                bt = list->value(t + 1) + inc;
            if (bt < lo) {
                MinLimit(keyword, bt, row);
                return true;
            }
            if (bt > hi)
                return false;
            writeTwoDecimalBid(keyword, row, bt);
            keyword.setNewPos(QString::number(t));
            return true;
        }
        if (bt < lo) {
            MinLimit(keyword, bt, row);
            return true;
        }
        bt = bt + inc;
        if (bt > hi)
            return false;
        writeTwoDecimalBid(keyword, row, bt);
        keyword.setNewPos(keyword.BidTo());
        return true;
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAutoBid FixedBidToTarget error:  ") + e.description);
        return false;
    }
}

void BidOptimiser::FixedBidToBest(clsKeyword &keyword, int row, qint16 rangeFrom, qint16 rangeTo)
{
    try {
        int a = rangeFrom;
        int b = rangeTo;
        if (a == 0 && b == 0) {
            const QString range = keyword.Range();
            if (range.isEmpty())
                return;
            const qsizetype dash = range.indexOf(QLatin1Char('-'));
            if (dash < 0)
                throw RuntimeError(13, kSource,
                                   QStringLiteral("Type mismatch: Range \"") + range +
                                       QStringLiteral("\" is no range of positions"));
            const std::optional<qint16> better = money::wholeNumber(QStringView(range).left(dash));
            const std::optional<qint16> worse = money::wholeNumber(QStringView(range).mid(dash + 1));
            if (!better || !worse)
                throw RuntimeError(13, kSource,
                                   QStringLiteral("Type mismatch: Range \"") + range +
                                       QStringLiteral("\" is no range of positions"));
            a = *better;
            b = *worse;
        }
        const std::shared_ptr<const BidList> keywordList = bidList(keyword);
        if (!keywordList)
            return;
        BidList list = *keywordList; // a working copy: the stop entry may be replaced below
        const int n = list.size();
        b = qMin(b, n);
        if (a > b || a < 1)
            return;
        const float lo = CsngX(keyword.MinBid());
        const float hi = CsngX(keyword.MaxBid());
        const float inc = incrementOf(keyword);
        auto entry = [&](int i) { return list.value(i); };

        // The own listing takes one place of the range, so the range reaches one entry further.
        const Placement own = placement(keyword);
        const QString curPos = own.position;
        if (curPos != QLatin1String("0") && IsCurrency(curPos)) {
            const float position = CsngX(curPos);
            if (float(a) <= position && position <= float(b) && b != n)
                ++b;
        }

        // The first bid that can still be outbid within the upper limit, and the first at or
        // below the lower limit, where the scan stops.
        int first = 0;
        int last = 0;
        for (int i = a; i <= b; ++i) {
            const float v = entry(i);
            if (first == 0 && v < hi)
                first = i;
            if (v <= lo) {
                last = i;
                break;
            }
        }
        if (first == 0)
            return;
        if (first > 1)
            --first; // the gap just above the first affordable entry counts too
        if (last == 1)
            return;
        bool lastIsLimit = false;
        if (last == 0) {
            last = b;
        } else if (entry(last) < lo) {
            list.replace(last, money::plainText(lo));
            lastIsLimit = true;
        }

        // The largest gap on cent-rounded values; ties go to the lower position.
        int pos = first;
        float bestGap = 0;
        for (int i = first; i < last; ++i) {
            const float gap = money::roundToCents(entry(i) - entry(i + 1));
            if (gap >= bestGap) {
                bestGap = gap;
                pos = i + 1;
            }
        }
        const float v = entry(pos);
        const float cb = CsngX(own.bid);
        const bool placed = own.placed;
        const double current = placed ? *money::plainNumber(curPos) : 0;
        float bid = 0;
        if (placed && pos == current) {
            // Already just below the best gap: keep the current bid, even over a lower one that
            // staying in position wrote.
            writeTwoDecimalBid(keyword, row, cb);
            return;
        }
        if (placed && pos > current) {
            // Moving down: the listings between move up one place each.
            if (pos < last)
                bid = entry(pos + 1) < cb ? entry(pos + 1) + inc : v;
            else
                bid = lastIsLimit ? entry(last) : entry(last) + inc;
        } else {
            bid = pos == last && lastIsLimit ? v : v + inc;
        }
        writeTwoDecimalBid(keyword, row, bid);
        keyword.setNewPos(QString::number(pos));
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAotoBid_FixedBidToBest Error: ") + e.description);
    }
}
