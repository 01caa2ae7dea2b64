#pragma once

#include <QString>

// Whether a failed save of an account's keyword files writes its log line. A save the user asks
// for (a command, a switch of account, the exit) always does. The scheduler, trying again at each
// tick while a run waits for edits that cannot be saved, asks for the line only when it is news:
// the first failure, a failure for another reason, or one after a save that worked.
enum class SaveFailureLog
{
    Always,
    WhenNew,
};

// Whether the failure of a write for `reason` is logged as `log` asks: always, or only when it is
// news against `last`, the reason of the same write's last failure ("" once a write of it has
// worked). `last` takes the reason either way.
inline bool saveFailureIsNews(SaveFailureLog log, const QString &reason, QString &last)
{
    const bool news = log == SaveFailureLog::Always || reason != last;
    last = reason;
    return news;
}
