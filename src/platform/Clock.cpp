/*
 * Returns the clock a test set while one is set, else a built-in system clock; setCurrent(nullptr)
 * restores the latter.
 */
#include "Clock.h"

namespace {
const Clock *&currentClock()
{
    static const Clock *clock = nullptr;
    return clock;
}
} // namespace

const Clock &Clock::current()
{
    static const SystemClock systemClock;
    const Clock *clock = currentClock();
    return clock ? *clock : systemClock;
}

// Only the pointer is kept, so the clock must outlive its use.
void Clock::setCurrent(const Clock *clock)
{
    currentClock() = clock;
}
