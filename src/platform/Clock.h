#pragma once

#include <QDateTime>

// Everything that depends on the date, weekday or hour asks a Clock, so tests can pin time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The process-wide clock: the system clock unless a test sets another.
    static const Clock &current();
    static void setCurrent(const Clock *clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
