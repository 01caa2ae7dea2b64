#pragma once

#include "frame/BidWindow.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// A bid window that records every call ("ResetForm(true)", "mnuRunItemsClick(4)", "Disconnect",
// "setSchedulerTimerEnabled(true)", "Show", ...), reports the Online state and activity a test sets, and
// raises Completed when told: at once, from inside its start, or more than once.
class FakeBidWindow final : public BidWindow
{
    Q_OBJECT

public:
    explicit FakeBidWindow(bool interactive, QObject *parent = nullptr) : BidWindow(parent), interactive(interactive) {}

    QSharedPointer<clsAccount> Account() const override { return account; }
    void setAccount(QSharedPointer<clsAccount> value) override;
    void setEngineObject(std::shared_ptr<const clsEngine> value) override;
    Activity activity() const override { return online ? Activity::Online : busy; }
    void setSchedle(bool value) override;
    void ResetForm(bool discard) override;
    // Records "saveEdits"; fails with `saveFailure` when a test set one.
    bool saveEdits(QString *reason, SaveFailureLog log = SaveFailureLog::Always) override;
    // No cell editor to take: not among `calls`, which the exit's tests compare whole.
    bool commitEdit() override { return true; }
    void dropPendingEdits() override { calls << QStringLiteral("dropPendingEdits"); }
    // Recorded as the binding it asks for: "setAccount(...)", "ResetForm(true)".
    void followRename(QSharedPointer<clsAccount> renamed) override
    {
        setAccount(std::move(renamed));
        ResetForm(true);
    }
    void Disconnect() override;
    void setScheduledRun(const QString &engineName, const QString &accountName) override
    {
        scheduledRun = accountName.isEmpty() ? QString() : engineName + QLatin1Char('/') + accountName;
    }
    void HightLightCompetitorsURL() override { calls << QStringLiteral("HightLightCompetitorsURL"); }
    void mnuKeywordsItemClick(int index) override { record("mnuKeywordsItemClick", index); }
    void mnuRunItemsClick(int index) override { record("mnuRunItemsClick", index); }
    void mnuRunMenuBidsItemsClick(int index) override { record("mnuRunMenuBidsItemsClick", index); }
    void mnuReportItemsClick(int index) override { record("mnuReportItemsClick", index); }
    void ShowButtonItemsClick(int index) override { record("ShowButtonItemsClick", index); }
    void setSchedulerTimerEnabled(bool enabled) override;
    QStringList rankingUrlCells() const override { return urlCells; }
    void selectRankingRows(const QList<int> &rows) override { selectedRows += rows; }
    void Show() override { calls << QStringLiteral("Show"); }

    // Raises Completed now.
    void complete() { emit Completed(); }

    const bool interactive;
    bool online = false;
    // What keeps the window from rest besides being online.
    Activity busy = Activity::AtRest;
    // Why its edits cannot be saved; "" when they can.
    QString saveFailure;
    bool unattended = false;
    // "<engine>/<account>" of the scheduled run last reported, "" none (not among `calls`).
    QString scheduledRun;
    // How often Completed is raised from inside setSchedulerTimerEnabled(true).
    int completionsOnStart = 0;
    // Disconnect also ends the run: Online turns false and Completed is raised this often.
    int completionsOnDisconnect = 0;
    QSharedPointer<clsAccount> account;
    std::shared_ptr<const clsEngine> engine;
    QStringList calls;
    QStringList urlCells;
    QList<int> selectedRows;

private:
    void record(const char *name, int index);
};

// Makes FakeBidWindows and keeps track of them; `prepare` runs on each new one.
class FakeBidWindowFactory final : public BidWindowFactory
{
public:
    BidWindow *createInteractive(QObject *parent) override;
    BidWindow *createHidden(QObject *parent) override;

    QList<QPointer<FakeBidWindow>> interactive;
    QList<QPointer<FakeBidWindow>> hidden;
    std::function<void(FakeBidWindow &)> prepare;
    bool refuse = false; // make nothing
};
