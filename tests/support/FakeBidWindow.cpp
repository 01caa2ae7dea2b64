/*
 * Implements the recording fake bid window and its factory. Each overridden call appends a text
 * entry to `calls` in the order the calls arrive, and tests compare that list. saveEdits succeeds
 * unless `saveFailure` is set. Disconnect and setSchedulerTimerEnabled(true) raise Completed as
 * many times as the test's counters say. The factory runs `prepare` on each new window before
 * listing it as interactive or hidden, and returns null when `refuse` is set.
 */
#include "FakeBidWindow.h"

#include "data/clsAccount.h"

void FakeBidWindow::record(const char *name, int index)
{
    calls << QString::fromLatin1(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void FakeBidWindow::setAccount(QSharedPointer<clsAccount> value)
{
    account = std::move(value);
    // A null account records "setAccount()"; otherwise "setAccount(engine/account)".
    calls << QStringLiteral("setAccount(") +
                 (account ? account->Engine() + QLatin1Char('/') + account->AccountName() : QString()) +
                 QLatin1Char(')');
}

void FakeBidWindow::setEngineObject(std::shared_ptr<const clsEngine> value)
{
    engine = std::move(value);
    calls << QStringLiteral("setEngineObject");
}

void FakeBidWindow::setSchedle(bool value)
{
    unattended = value;
    calls << (value ? QStringLiteral("setSchedle(true)") : QStringLiteral("setSchedle(false)"));
}

void FakeBidWindow::ResetForm(bool discard)
{
    calls << (discard ? QStringLiteral("ResetForm(true)") : QStringLiteral("ResetForm(false)"));
}

bool FakeBidWindow::saveEdits(QString *reason, SaveFailureLog)
{
    calls << QStringLiteral("saveEdits");
    // An empty failure means success, and `reason` is left untouched.
    if (saveFailure.isEmpty())
        return true;
    if (reason)
        *reason = saveFailure;
    return false;
}

void FakeBidWindow::Disconnect()
{
    calls << QStringLiteral("Disconnect");
    // With a zero count Disconnect only records itself, and `online` stays as the test set it.
    if (completionsOnDisconnect > 0) {
        // Online turns false before Completed is emitted, so slots that read activity() see the
        // run ended.
        online = false;
        for (int i = 0; i < completionsOnDisconnect; ++i)
            emit Completed();
    }
}

void FakeBidWindow::setSchedulerTimerEnabled(bool enabled)
{
    calls << (enabled ? QStringLiteral("setSchedulerTimerEnabled(true)")
                      : QStringLiteral("setSchedulerTimerEnabled(false)"));
    // Disabling the timer never emits Completed.
    if (enabled) {
        for (int i = 0; i < completionsOnStart; ++i)
            emit Completed();
    }
}

BidWindow *FakeBidWindowFactory::createInteractive(QObject *parent)
{
    if (refuse)
        return nullptr;
    auto *window = new FakeBidWindow(true, parent);
    // `prepare` runs before the window is stored and returned, so a test's counters are in place
    // before the caller first uses it.
    if (prepare)
        prepare(*window);
    interactive.append(window);
    return window;
}

BidWindow *FakeBidWindowFactory::createHidden(QObject *parent)
{
    if (refuse)
        return nullptr;
    auto *window = new FakeBidWindow(false, parent);
    if (prepare)
        prepare(*window);
    hidden.append(window);
    return window;
}
