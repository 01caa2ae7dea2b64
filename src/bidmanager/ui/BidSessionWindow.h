#pragma once

#include "bidmanager/BidSession.h"
#include "frame/BidWindow.h"

#include <QMdiSubWindow>
#include <QPointer>

class Clock;
class QMdiArea;
class frmAutoBid;

// A bid window as the main window sees it, carried by a bid session: the interactive one shows
// the session in a frmAutoBid inside a child window of the main window's MDI area; the hidden
// one of a scheduled run has no widget at all.
//
// The session loads (binding the account set) on the first of Show, ResetForm, the start of the
// unattended run or a command, so a host may set the engine table and the account first.
class BidSessionWindow final : public BidWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BidSessionWindow)

public:
    // Interactive: the widget goes into a child window of `area` (a window of its own when there
    // is no area). Hidden: an unattended session without a widget.
    BidSessionWindow(bool interactive, QMdiArea *area, QObject *parent = nullptr);
    // Unloads the session and closes the child window.
    ~BidSessionWindow() override;

    BidSession &session() const { return *m_session; }
    frmAutoBid *view() const;
    QMdiSubWindow *subWindow() const { return m_subWindow; }

    QSharedPointer<clsAccount> Account() const override { return m_session->Account(); }
    void setAccount(QSharedPointer<clsAccount> account) override { m_session->setAccount(std::move(account)); }
    void setEngineObject(std::shared_ptr<const clsEngine> engine) override;
    Activity activity() const override { return m_session->activity(); }
    void setSchedle(bool unattended) override { m_session->setSchedle(unattended); }
    void ResetForm(bool discard) override;
    bool saveEdits(QString *reason, SaveFailureLog log = SaveFailureLog::Always) override
    {
        return m_session->saveEdits(reason, log);
    }
    bool commitEdit() override;
    void dropPendingEdits() override { m_session->dropPendingEdits(); }
    void followRename(QSharedPointer<clsAccount> renamed) override { m_session->followRename(std::move(renamed)); }
    void Disconnect() override { m_session->Disconnect(); }
    void setScheduledRun(const QString &engineName, const QString &accountName) override
    {
        m_session->setScheduledRun(engineName, accountName);
    }
    void HightLightCompetitorsURL() override;
    void mnuKeywordsItemClick(int index) override;
    void mnuRunItemsClick(int index) override;
    void mnuRunMenuBidsItemsClick(int index) override;
    void mnuReportItemsClick(int index) override;
    void ShowButtonItemsClick(int index) override;
    void setSchedulerTimerEnabled(bool enabled) override;
    QStringList rankingUrlCells() const override;
    void selectRankingRows(const QList<int> &rows) override;
    void Show() override;

protected:
    // The user cannot close the child window: the main window keeps its one bid window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureLoaded();

    BidSession *m_session = nullptr;
    QPointer<frmAutoBid> m_view;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_shown = false;
    bool m_closing = false;
};

// The program's bid windows: sessions bound to the main window's MDI area (found among the
// parent's children) for the interactive window, unattended sessions for scheduled runs.
class BidSessionWindows final : public BidWindowFactory
{
public:
    BidWindow *createInteractive(QObject *parent) override;
    BidWindow *createHidden(QObject *parent) override;

    // Seams for tests: the connectors the sessions make, their clock, and anything else a test
    // sets on a new session (the run's intervals, its mailer).
    BidSession::ConnectorFactory connectorFactory;
    const Clock *clock = nullptr;
    std::function<void(BidSession &)> sessionSetup;

private:
    void prepare(BidSessionWindow &window) const;
};
