#pragma once

// Whether a failed save of an account's keyword files writes its log line. A save the user asks
// for (a command, a switch of account, the exit) always does. The scheduler, trying again at each
// tick while a run waits for edits that cannot be saved, asks for the line only when it is news:
// the first failure, a failure for another reason, or one after a save that worked.
enum class SaveFailureLog
{
    Always,
    WhenNew,
};
