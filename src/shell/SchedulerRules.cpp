#include "SchedulerRules.h"

#include "data/clsAccount.h"
#include "data/modCommon.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace schedulerrules {

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// Seconds since an epoch of the wall clock, ignoring the zone and its changes.
qint64 wallClockSeconds(const QDateTime &time)
{
    const QTime t = time.time();
    return time.date().toJulianDay() * kSecondsPerDay + t.hour() * 3600 + t.minute() * 60 + t.second();
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The account record holds the period as a single, and the period is computed from it in single
// precision: widened to double first, 0.1 h would be a hair over 6 minutes and run every 7.
float periodMinutes(double hours)
{
    return float(hours) * 60.0f;
}

qint64 periodSeconds(double hours)
{
    return std::llround(double(float(hours) * 3600.0f));
}

} // namespace

qint64 hourBoundaries(const QDateTime &from, const QDateTime &to)
{
    return floorDiv(wallClockSeconds(to), 3600) - floorDiv(wallClockSeconds(from), 3600);
}

qint64 minuteBoundaries(const QDateTime &from, const QDateTime &to)
{
    return floorDiv(wallClockSeconds(to), 60) - floorDiv(wallClockSeconds(from), 60);
}

QDateTime addWallClockSeconds(const QDateTime &time, qint64 seconds)
{
    const qint64 total = wallClockSeconds(time) + seconds;
    const qint64 day = floorDiv(total, kSecondsPerDay);
    const int second = int(total - day * kSecondsPerDay);
    // Kept in UTC so that its date and time are the wall clock's as computed, even for a time
    // that the local zone skips at a change to summer time.
    return QDateTime(QDate::fromJulianDay(day), QTime(second / 3600, second / 60 % 60, second % 60), QTimeZone::utc());
}

QDateTime clampedLastRun(const QDateTime &lastRun, const QDateTime &now)
{
    if (hourBoundaries(lastRun, now) > 24)
        return addWallClockSeconds(now, -kSecondsPerDay);
    return lastRun;
}

bool isDue(const QDateTime &lastRun, double hours, const QDateTime &now)
{
    if (!(hours > 0))
        return false;
    return double(periodMinutes(hours)) <= double(minuteBoundaries(clampedLastRun(lastRun, now), now));
}

QString clockText(const QDateTime &time)
{
    return QLocale::c().toString(time.time(), QStringLiteral("hh:mm AP"));
}

QString nextAutoBidText(const QDateTime &from, double hours)
{
    return NextAutoBid + clockText(addWallClockSeconds(from, periodSeconds(hours) + 60));
}

std::optional<QString> autoRunStateText(const QDateTime &lastRun, double hours, const QDateTime &now)
{
    if (!(hours > 0))
        return std::nullopt;
    const QDateTime last = clampedLastRun(lastRun, now);
    // The display makes a fractional minute whole to the second; the scheduler compares unrounded.
    const QDateTime due = addWallClockSeconds(last, periodSeconds(hours));
    if (minuteBoundaries(due, now) <= 0)
        return nextAutoBidText(last, hours);
    return AutoBidInQueue;
}

bool panelSaysSchedulerOff(const QString &panelText)
{
    return panelText.contains(QStringLiteral("Scheduler Off"), Qt::CaseInsensitive);
}

bool panelIsSchedulerOff(const QString &panelText)
{
    return panelText.compare(SchedulerOff, Qt::CaseInsensitive) == 0;
}

bool IsAccountReady(const clsAccount &account)
{
    if (!IsOnlineEngine(account.Engine()))
        return true;
    return !account.UserName().isEmpty() && !account.Password().isEmpty() &&
           (account.MaxBid() != 0 || account.MinBid() != 0) && account.MaxBid() >= account.MinBid();
}

bool sameAccount(const clsAccount &a, const QString &engine, const QString &accountName)
{
    return a.Engine().compare(engine, Qt::CaseInsensitive) == 0 &&
           a.AccountName().compare(accountName, Qt::CaseInsensitive) == 0;
}

bool sameAccount(const clsAccount &a, const clsAccount &b)
{
    return sameAccount(a, b.Engine(), b.AccountName());
}

} // namespace schedulerrules
