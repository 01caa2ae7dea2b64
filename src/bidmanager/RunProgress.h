#pragma once

#include "RunCollaborators.h"

#include <QString>

// The progress and balance protocol of a run: the connector's State, Progress and ShowBalance
// events and the look-up's Progress, written into the main window's status bar and progress bar,
// and the account's balance.
class RunProgress final
{
public:
    RunProgress(RunWindow &window, MainWindowAccess mainWindow);
    Q_DISABLE_COPY_MOVE(RunProgress)

    void State(const QString &message, const QString &progress, const QString &maximum);
    void Progress();
    void m_oRanking_Progress();
    void ShowBalance(const QString &balance);
    // Sets the progress bar's range for a look-up of this many steps.
    void startProgress(qsizetype maximum);

private:
    RunWindow &m_window;
    MainWindowAccess m_mainWindow;
};
