#include "BidSessionWindow.h"

#include "KeywordGridView.h"
#include "RankingList.h"
#include "frmAutoBid.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidgetItem>

BidSessionWindow::BidSessionWindow(bool interactive, QMdiArea *area, QObject *parent)
    : BidWindow(parent), m_session(new BidSession(this))
{
    m_session->setSchedle(!interactive);
    connect(m_session, &BidSession::Completed, this, &BidWindow::Completed);
    if (!interactive)
        return;
    m_view = new frmAutoBid(*m_session);
    if (area) {
        m_subWindow = area->addSubWindow(m_view, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowMinMaxButtonsHint);
        m_subWindow->setObjectName(QStringLiteral("frmAutoBidWindow"));
        m_subWindow->installEventFilter(this);
        m_subWindow->hide();
        connect(m_session, &BidSession::captionChanged, m_subWindow, &QWidget::setWindowTitle);
    } else {
        m_view->installEventFilter(this);
    }
}

BidSessionWindow::~BidSessionWindow()
{
    // The session goes first, while this window is whole: its unload may still raise Completed.
    m_session->Form_Unload();
    disconnect(m_session, nullptr, this, nullptr);
    m_closing = true;
    if (m_view)
        m_view->detach();
    // The child window may be on the stack of a nested loop (a message box of the grid).
    if (m_subWindow)
        m_subWindow->deleteLater();
    else if (m_view)
        m_view->deleteLater();
}

frmAutoBid *BidSessionWindow::view() const
{
    return m_view.data();
}

void BidSessionWindow::ensureLoaded()
{
    if (!m_session->isLoaded())
        m_session->Form_Load();
}

void BidSessionWindow::setEngineObject(std::shared_ptr<const clsEngine> engine)
{
    m_session->setEngineObject(std::move(engine));
}

void BidSessionWindow::ResetForm(bool discard)
{
    // The first binding is the load's.
    if (!m_session->isLoaded())
        m_session->Form_Load();
    else
        m_session->ResetForm(discard);
}

bool BidSessionWindow::commitEdit()
{
    return !m_view || m_view->commitEdit();
}

void BidSessionWindow::HightLightCompetitorsURL()
{
    if (m_view)
        m_view->ranking()->HightLightCompetitorsURL();
}

void BidSessionWindow::mnuKeywordsItemClick(int index)
{
    ensureLoaded();
    m_session->mnuKeywordsItemClick(index);
}

void BidSessionWindow::mnuRunItemsClick(int index)
{
    ensureLoaded();
    m_session->mnuRunItemsClick(index);
}

void BidSessionWindow::mnuRunMenuBidsItemsClick(int index)
{
    ensureLoaded();
    m_session->mnuRunMenuBidsItemsClick(index);
}

void BidSessionWindow::mnuReportItemsClick(int index)
{
    ensureLoaded();
    m_session->mnuReportItemsClick(index);
}

void BidSessionWindow::ShowButtonItemsClick(int index)
{
    ensureLoaded();
    m_session->ShowButtonItemsClick(index);
}

void BidSessionWindow::setSchedulerTimerEnabled(bool enabled)
{
    if (enabled)
        ensureLoaded();
    m_session->run().unattendedRun().setSchedulerTimerEnabled(enabled);
}

QStringList BidSessionWindow::rankingUrlCells() const
{
    QStringList cells;
    if (!m_view)
        return cells;
    const RankingList *list = m_view->ranking();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cells << list->topLevelItem(i)->text(2);
    return cells;
}

void BidSessionWindow::selectRankingRows(const QList<int> &rows)
{
    if (!m_view)
        return;
    RankingList *list = m_view->ranking();
    for (int row : rows) {
        if (QTreeWidgetItem *item = list->topLevelItem(row))
            item->setSelected(true);
    }
}

void BidSessionWindow::Show()
{
    ensureLoaded();
    if (!m_view)
        return;
    QWidget *window = m_subWindow ? static_cast<QWidget *>(m_subWindow) : static_cast<QWidget *>(m_view);
    window->setWindowTitle(m_session->Caption());
    // Maximised inside the frame when it first shows; afterwards as the user left it.
    if (!m_shown)
        window->showMaximized();
    else
        window->show();
    m_shown = true;
    if (m_subWindow && m_subWindow->mdiArea())
        m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
}

bool BidSessionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && !m_closing) {
        event->ignore();
        return true;
    }
    return BidWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

void BidSessionWindows::prepare(BidSessionWindow &window) const
{
    if (connectorFactory)
        window.session().setConnectorFactory(connectorFactory);
    if (clock)
        window.session().setClock(clock);
    if (sessionSetup)
        sessionSetup(window.session());
}

BidWindow *BidSessionWindows::createInteractive(QObject *parent)
{
    QMdiArea *area = parent ? parent->findChild<QMdiArea *>() : nullptr;
    auto *window = new BidSessionWindow(true, area, parent);
    prepare(*window);
    // A right click on the grid pops up the main window's Keywords menu.
    if (window->view() && parent)
        window->view()->setKeywordsMenu(parent->findChild<QMenu *>(QStringLiteral("mnuKeywords")));
    return window;
}

BidWindow *BidSessionWindows::createHidden(QObject *parent)
{
    auto *window = new BidSessionWindow(false, nullptr, parent);
    prepare(*window);
    return window;
}
