#include "BidOptimiser.h"

#include "BidGridRows.h"
#include "BidMoney.h"
#include "BidWindowLog.h"
#include "data/AmountText.h"
#include "data/DataText.h"
#include "data/KeywordBids.h"
#include "data/modCommon.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <exception>

namespace {

using bidwindowlog::kSource;

// AutoBid read as a Boolean; any other text is a type mismatch.
bool booleanValue(const QString &text)
{
    if (const std::optional<bool> value = datatext::booleanValue(text))
        return *value;
    throw RuntimeError(13, kSource, QStringLiteral("Type mismatch: AutoBid \"") + text + QStringLiteral("\""));
}

// Minutes since midnight of a time of today ("h:mm", seconds allowed and ignored), read as the
// strategy dialog checks it. An empty text stands for midnight, as today's date alone does.
int minuteOfDay(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    if (const std::optional<int> minute = timetext::minuteOfDay(text))
        return *minute;
    throw RuntimeError(13, kSource, QStringLiteral("Type mismatch: \"") + text + QStringLiteral("\" is no time"));
}

// Weekday digits run 1 Sunday to 7 Saturday; Qt's run 1 Monday to 7 Sunday.
QChar weekdayDigit(const QDate &date)
{
    return QChar(QLatin1Char('0').unicode() + date.dayOfWeek() % 7 + 1);
}

} // namespace

BidOptimiser::BidOptimiser(Settings settings, BidGridRows &grid, const Clock &clock)
    : m_settings(std::move(settings)), m_grid(grid), m_clock(clock)
{}

bool BidOptimiser::ChangeNewBid(bool selectedOnly)
{
    UiServices &ui = UiServices::current();
    const bool interactive = !m_settings.unattended;
    if (interactive) {
        ui.mainWindow->setPanelText(QStringLiteral("Description"),
                                    QStringLiteral("Please wait while optimizing keyword bids ...."));
        ui.busy->setBusy(true);
    }
    bool completed = true;
    if (m_settings.keywords && !m_settings.keywords->isEmpty()) {
        QList<int> rows;
        if (selectedOnly) {
            rows = m_grid.selectedRows();
        } else {
            const int count = m_grid.rowCount();
            rows.reserve(count);
            for (int row = 0; row < count; ++row)
                rows.append(row);
        }
        try {
            for (int row : rows) {
                if (!optimiseRow(row)) {
                    completed = false;
                    break;
                }
            }
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("frmAutoBid_ChangeNewBid error: ") + errorDescription(e));
            completed = false;
        }
    }
    m_walk = {};
    if (interactive) {
        // After a stop the status text stays, telling the user the walk did not finish.
        if (completed)
            ui.mainWindow->setPanelText(QStringLiteral("Description"), QString());
        ui.busy->setBusy(false);
    }
    return completed;
}

bool BidOptimiser::optimiseRow(int row)
{
    const QString text = m_grid.keywordText(row);
    const KeywordPtr record = m_settings.keywords->item(text);
    if (!record) {
        WriteLog(QStringLiteral("frmAutoBid_ChangeNewBid error: the keyword \"") + text +
                 QStringLiteral("\" of grid row ") + QString::number(row + 1) +
                 QStringLiteral(" is not in the keyword list"));
        return false;
    }
    clsKeyword &keyword = *record;
    m_walk = {};
    m_walk.record = &keyword;
    // A keyword whose bids cannot be read keeps the bid read; the walk goes on with the next row.
    const QString unreadable = keyword.Show() == 0 ? QString()
                                                   : keywordbids::unreadable(keyword, keywordbids::read(keyword),
                                                                             keywordbids::Purpose::Optimise);
    if (!unreadable.isEmpty())
        WriteLog(QStringLiteral("frmAutoBid_ChangeNewBid: the keyword \"") + keyword.Keyword() +
                 QStringLiteral("\" is not optimised: ") + unreadable);
    const bool allowed = unreadable.isEmpty() && AllowChangeBid(keyword);
    keyword.setNewBid(keyword.CurBid());
    keyword.setNewPos(keyword.CurPos());
    if (allowed) {
        EliminateGap(keyword, row);
        applyStrategy(keyword, row);
        keepBelowUpperLimit(keyword, row);
    }
    highLight(row, keyword);
    m_walk = {};
    return true;
}

void BidOptimiser::applyStrategy(clsKeyword &keyword, int row)
{
    const QString bidTo = keyword.BidTo();
    if (bidTo.isEmpty())
        return;
    auto malformed = [&] {
        WriteLog(QStringLiteral("frmAutoBid_ChangeNewBid error: the strategy \"") + bidTo +
                 QStringLiteral("\" of the keyword \"") + keyword.Keyword() +
                 QStringLiteral("\" is neither a position nor a range of positions; its bid is only kept in "
                                "position"));
    };
    const qsizetype dash = bidTo.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const std::optional<qint16> a = money::wholeNumber(QStringView(bidTo).left(dash));
        const std::optional<qint16> b = money::wholeNumber(QStringView(bidTo).mid(dash + 1));
        if (!a || !b)
            return malformed();
        FixedBidToBest(keyword, row, *a, *b);
        return;
    }
    if (bidTo.compare(placement(keyword).position, Qt::CaseInsensitive) == 0)
        return; // already in the target position: staying there was the first step's job
    const std::optional<qint16> target = money::wholeNumber(bidTo);
    if (!target)
        return malformed();
    const bool done = FixedBidToTarget(keyword, row);
    if (!done && *target != m_settings.lastPosition && !keyword.Range().isEmpty())
        FixedBidToBest(keyword, row, 0, 0);
}

void BidOptimiser::keepBelowUpperLimit(clsKeyword &keyword, int row)
{
    // Held against the limit as written, exactly: in single values "12345.68" is "12345.678", and
    // "0.3" is "0.2999999999".
    const std::optional<amounttext::Amount> bid = amounttext::Amount::read(keyword.NewBid());
    const std::optional<amounttext::Amount> limit = amounttext::Amount::read(keyword.MaxBid());
    if (!bid || !limit || !keywordbids::aboveLimit(*bid, limit))
        return;
    const keywordbids::OverLimit::Kind kind = overLimitKind(keyword, *limit);
    if (kind == keywordbids::OverLimit::Kind::Cap) {
        const QString capped = capText(*limit);
        keyword.setNewBid(capped);
        m_grid.setNewBidText(row, newBidCellText(capped, limit));
        return;
    }
    if (kind == keywordbids::OverLimit::Kind::BelowOneCent) {
        const keywordbids::Post keptBack{
            keywordbids::Post::Kind::KeptBack, {}, false, keywordbids::belowOneCentWhy(keyword.MaxBid())};
        WriteLog(QStringLiteral("frmAutoBid_ChangeNewBid: ") + keywordbids::logText(keyword, keptBack));
    }
    // Where the limit is no change from the bid read, or no bid fits below it, the listing stays.
    keyword.setNewBid(keyword.CurBid());
    keyword.setNewPos(keyword.CurPos());
    m_grid.setNewBidText(row, newBidCellText(keyword.CurBid(), limit));
}

keywordbids::OverLimit::Kind BidOptimiser::overLimitKind(const clsKeyword &keyword, const amounttext::Amount &limit)
{
    return keywordbids::overLimit(amounttext::Amount::read(keyword.CurBid()), limit).kind;
}

QString BidOptimiser::notAboveLimit(const clsKeyword &keyword, const QString &bidText,
                                    const std::optional<amounttext::Amount> &limit)
{
    const std::optional<amounttext::Amount> bid = amounttext::Amount::read(bidText);
    if (!bid || !keywordbids::aboveLimit(*bid, limit))
        return bidText;
    return inPlaceOfBidAboveLimit(keyword, *limit);
}

QString BidOptimiser::inPlaceOfBidAboveLimit(const clsKeyword &keyword, const amounttext::Amount &limit)
{
    return overLimitKind(keyword, limit) == keywordbids::OverLimit::Kind::Cap ? capText(limit) : keyword.CurBid();
}

QString BidOptimiser::capText(const amounttext::Amount &limit)
{
    // The plain text of the cap's single value, as the optimiser writes its amounts, unless that
    // text reads above the cap (a float has seven digits: "123456789.12" would go up).
    const amounttext::Amount cap = keywordbids::cap(limit);
    const QString plain = money::plainText(cap.value());
    const std::optional<amounttext::Amount> written = amounttext::Amount::read(plain);
    return written && !(*written > cap) ? plain : cap.plainText();
}

QString BidOptimiser::newBidCellText(const QString &newBid, const std::optional<amounttext::Amount> &limit)
{
    const QString cents = money::twoDecimalText(newBid);
    const std::optional<amounttext::Amount> shown = amounttext::Amount::read(cents);
    return shown && keywordbids::aboveLimit(*shown, limit) ? newBid : cents;
}

bool autoBidOn(const QString &autoBid)
{
    if (autoBid.isEmpty())
        return true;
    try {
        return booleanValue(autoBid);
    } catch (const RuntimeError &) {
        return false;
    }
}

bool BidOptimiser::AllowChangeBid(clsKeyword &keyword) const
{
    QString trace =
        QStringLiteral("m_bIsSchedler=") + (m_settings.unattended ? QStringLiteral("True") : QStringLiteral("False"));
    try {
        if (!IsCurrency(keyword.MinBid()) || !IsCurrency(keyword.MaxBid()) || keyword.Show() == 0)
            return false;
        if (!m_settings.unattended)
            return true;
        if (keyword.AutoBid().isEmpty()) {
            keyword.setAutoBid(QStringLiteral("True"));
            return true;
        }
        if (!booleanValue(keyword.AutoBid()))
            return false;
        trace += keyword.AutoBid();
        const QDateTime now = m_clock.now();
        if (!keyword.AutoBidDate().contains(weekdayDigit(now.date())))
            return false;
        if (keyword.StartTime().isEmpty())
            return true;
        // Whole-minute boundaries from the start and from the end to now: allowed from one
        // minute after the start up to, not including, the end; never across midnight.
        const int start = minuteOfDay(keyword.StartTime());
        const int end = minuteOfDay(keyword.EndTime());
        const int minute = now.time().hour() * 60 + now.time().minute();
        return minute - start > 0 && minute - end < 0;
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAutoBid_AllowChangeBid error: ") + e.description + QStringLiteral("\r\n") + trace);
        return false;
    }
}

void BidOptimiser::HighLightNewBid(int row)
{
    const QString text = m_grid.keywordText(row);
    const KeywordPtr record = m_settings.keywords ? m_settings.keywords->item(text) : KeywordPtr();
    if (!record) {
        WriteLog(QStringLiteral("frmAutoBid_HighLightNewBid error: the keyword \"") + text +
                 QStringLiteral("\" is not in the keyword list"));
        return;
    }
    highLight(row, *record);
}

void BidOptimiser::highLight(int row, const clsKeyword &keyword)
{
    try {
        keywordbids::Bids bids;
        bids.curBid = amounttext::Amount::read(keyword.CurBid());
        bids.newBid = amounttext::Amount::read(keyword.NewBid());
        if (bids.curBid && bids.newBid)
            m_grid.setNewBidColor(row, keywordbids::changed(bids) ? bidcolours::blue() : bidcolours::black());
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAutoBid_HighLightNewBid error: ") + e.description);
    }
}

float BidOptimiser::incrementOf(const clsKeyword &keyword)
{
    if (const std::optional<float> inc = money::increment(keyword.PreserveBidValue()))
        return *inc;
    throw RuntimeError(13, kSource,
                       QStringLiteral("Type mismatch: the increment \"") + keyword.PreserveBidValue() +
                           QStringLiteral("\" is not a number"));
}

void BidOptimiser::writeBid(clsKeyword &keyword, int row, float bid)
{
    const QString plain = money::plainText(bid);
    m_grid.setNewBidText(row, money::twoDecimalText(plain));
    keyword.setNewBid(plain);
}

void BidOptimiser::writeTwoDecimalBid(clsKeyword &keyword, int row, float bid)
{
    const QString text = money::twoDecimalText(bid);
    m_grid.setNewBidText(row, text);
    keyword.setNewBid(text);
}

bool BidOptimiser::autoBidValue(const QString &autoBid)
{
    return booleanValue(autoBid);
}

bool BidOptimiser::InPositionRange(const QString &position, const QString &range)
{
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    const double worse = LeadingNumberSkippingBlanks(dash >= 0 ? range.mid(dash + 1) : range);
    return !(worse < LeadingNumberSkippingBlanks(position));
}
