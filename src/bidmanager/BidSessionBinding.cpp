// The bid window's binding of its account: whether it is at rest, ResetForm and the reset that
// waits for a run to end, the connector and the look-up it binds, the saves of its edits and the
// rename it follows.
#include "BidSession.h"

#include "BidWindowLog.h"
#include "KeywordGridModel.h"
#include "RunController.h"

#include "connectors/EngineConnector.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "net/clsRanking.h"
#include "platform/RuntimeError.h"

namespace {
using bidwindowlog::kSource;
} // namespace

bool BidSession::atRest() const
{
    return activity() == BidWindow::Activity::AtRest;
}

BidWindow::Activity BidSession::activity() const
{
    if (m_run->connectState() != ConnectState::Idle || !m_pending.isEmpty())
        return BidWindow::Activity::Online;
    // The end of a step is handled inside an event loop only when it asks the user something.
    if (m_commandDepth > 0 || m_bProcessing)
        return BidWindow::Activity::Dialog;
    return m_viewActivity ? m_viewActivity() : BidWindow::Activity::AtRest;
}

void BidSession::runDeferredReset()
{
    if (m_bResetPending && atRest())
        ResetForm(m_bResetDiscard);
}

void BidSession::viewCameToRest()
{
    // Not inside the widget's own handling (an editor closing): the binding refills the grid.
    if (m_bResetPending)
        QMetaObject::invokeMethod(
            this, [this] { runDeferredReset(); }, Qt::QueuedConnection);
}

void BidSession::ResetForm(bool discard)
{
    // Nothing is swapped under a running action: the binding waits until the run is over, and
    // then takes the last discard flag asked for.
    if (!atRest()) {
        const bool locked = keywordsLocked();
        m_bResetPending = true;
        m_bResetDiscard = discard;
        // What is typed until then would be dropped: nothing can be.
        if (locked != keywordsLocked() && m_bLoaded && !m_bUnloaded)
            UpdateUI();
        return;
    }
    m_bResetPending = false;
    if (m_bNextAccountSet) {
        applyAccount(m_oNextAccount);
        m_oNextAccount.reset();
        m_bNextAccountSet = false;
    }

    setBusy(true);
    EngineConnector *fresh = nullptr;
    try {
        if (!m_oAccount)
            throw RuntimeError(91, kSource,
                               QStringLiteral("Object variable or With block variable not set: no account"));
        const auto notSaved = [this](const QString &outcome) {
            return RuntimeError(75, kSource,
                                QStringLiteral("Path/File access error: the pending keyword changes of ") +
                                    m_oKeywords->Engine() + QStringLiteral(" - ") + m_oKeywords->AccountName() +
                                    QStringLiteral(" could not be saved; ") + outcome);
        };
        // Pending edits belong to the account the collection was loaded for; if they cannot be
        // written, that account stays bound so they are not lost, and the next save point tries
        // again.
        if (!discard && !SavePending())
            throw notSaved(QStringLiteral("that account stays shown"));
        // Dropping is for edits that were saved or were meant to go; what the user could not save
        // stays, and the files are not read over it.
        if (discard && holdsUnsavedEdits())
            throw notSaved(QStringLiteral("they stay shown and the keyword files are not read again"));

        // The new binding is made whole before it replaces the old one.
        if (m_connectorFactory)
            fresh = m_connectorFactory(m_sEngineName, this);
        if (fresh)
            fresh->setAccount(m_oAccount);
        const QString dataFile = clsEngine::engineDataFilePath();
        const QString minBid = GetIniValue(dataFile, m_sEngineName, QStringLiteral("MinBid"));
        const qint16 lastPosition =
            lastPositionFromText(GetIniValue(dataFile, m_sEngineName, QStringLiteral("LastPosition")));
        auto keywords = QSharedPointer<clsKeywords>::create();
        keywords->setEngine(m_sEngineName);
        keywords->setAccountName(m_sAccountName);
        keywords->LoadKeywordsetting(m_oAccount->MaxBid(), m_oAccount->MinBid(), m_oAccount->URL());
        keywords->FillKeywordsLookupValue(true);

        m_sCaption = m_sEngineName + QStringLiteral(" - ") + m_sAccountName;
        emit captionChanged(m_sCaption);
        releaseConnector();
        bindConnector(fresh);
        fresh = nullptr;
        m_sEngineMinBid = minBid;
        m_iLastPosition = lastPosition;
        FillTargetCombo();
        m_oKeywords = keywords;
        m_colKeywords = keywords->Keywords();
        m_oKeywordsAccount = m_oAccount;
        m_lShownRow = -1;
        resetOptimiser();
        PopulateKeywords();
        for (int row = 0; row < m_grid->keywordRowCount(); ++row)
            m_optimiser->HighLightNewBid(row);
        m_run->setConnectState(ConnectState::Idle);
        m_run->setBidsFetched(false);
        UpdateUI();
    } catch (const std::exception &e) {
        if (fresh)
            fresh->deleteLater();
        // The window goes on showing the account it has bound.
        if (m_oKeywordsAccount && m_oAccount != m_oKeywordsAccount)
            applyAccount(m_oKeywordsAccount);
        setBusy(false);
        WriteLog(QStringLiteral("frmAutoBid_ResetForm error: ") + errorDescription(e));
        // A discarding reload that waited is over either way: the grid takes edits again.
        UpdateUI();
        return;
    }
    setBusy(false);
}

void BidSession::bindConnector(EngineConnector *connector)
{
    m_oConnector = connector;
    if (!connector)
        return;
    connect(connector, &EngineConnector::GetBidsCompleted, this, [this, connector](qint32 code, const QString &text) {
        enqueue({RunEvent::GetBidsCompleted, connector, code, text});
    });
    connect(connector, &EngineConnector::UpdateBidsCompleted, this,
            [this, connector](qint32 code, const QString &text) {
                enqueue({RunEvent::UpdateBidsCompleted, connector, code, text});
            });
    connect(connector, &EngineConnector::State, this,
            [this](const QString &message, const QString &progress, const QString &maximum) {
                m_run->progress().State(message, progress, maximum);
            });
    connect(connector, &EngineConnector::Progress, this, [this] { m_run->progress().Progress(); });
    connect(connector, &EngineConnector::ShowBalance, this,
            [this](const QString &balance) { m_run->progress().ShowBalance(balance); });
}

void BidSession::releaseConnector()
{
    if (EngineConnector *old = m_oConnector.data()) {
        disconnect(old, nullptr, this, nullptr);
        // It may be on the stack of its own blocking call.
        old->deleteLater();
    }
    m_oConnector = nullptr;
}

void BidSession::bindRanking(clsRanking *ranking)
{
    m_oRanking = ranking;
    if (!ranking)
        return;
    connect(ranking, &clsRanking::Progress, this, [this] { m_run->progress().m_oRanking_Progress(); });
    connect(ranking, &clsRanking::Completed, this, [this, ranking] {
        enqueue({RunEvent::LookupCompleted, ranking, 0, QString()});
    });
    connect(ranking, &clsRanking::Cancelled, this, [this, ranking] {
        enqueue({RunEvent::LookupCancelled, ranking, 0, QString()});
    });
}

clsRanking *BidSession::makeRanking()
{
    releaseRanking();
    auto *ranking = new clsRanking(this);
    ranking->setKeywordsObject(m_oKeywords);
    ranking->setEngineObject(m_oEngine.get());
    return ranking;
}

void BidSession::releaseRanking()
{
    if (clsRanking *ranking = m_oRanking.data()) {
        disconnect(ranking, nullptr, this, nullptr);
        ranking->deleteLater();
    }
    m_oRanking = nullptr;
}

void BidSession::dropPendingEdits()
{
    m_bKeywordsChanged = false;
    m_bSettingsChanged = false;
    m_bSaveFailed = false;
}

void BidSession::followRename(QSharedPointer<clsAccount> renamed)
{
    // Edits that could not be saved belong to the account, not to its old name, whose folder is
    // gone: they follow it, so the binding below keeps them and the next save point writes them
    // where the account's files now are.
    if (holdsUnsavedEdits() && renamed && m_oKeywords &&
        m_oKeywords->Engine().compare(renamed->Engine(), Qt::CaseInsensitive) == 0) {
        m_oKeywords->setAccountName(renamed->AccountName());
        m_oKeywordsAccount = renamed;
        if (m_oConnector)
            m_oConnector->setAccount(renamed);
        m_sCaption = renamed->Engine() + QStringLiteral(" - ") + renamed->AccountName();
        emit captionChanged(m_sCaption);
        // The new folder may take what the old one refused.
        SavePending();
    }
    setAccount(std::move(renamed));
    ResetForm(true);
}

bool BidSession::SavePending()
{
    return saveEdits(nullptr);
}

bool BidSession::saveEdits(QString *reason, SaveFailureLog log)
{
    if (!m_oKeywords) {
        // Nothing was loaded, so nothing can be pending.
        dropPendingEdits();
        return true;
    }
    QString why;
    if (m_bKeywordsChanged && m_oKeywords->SaveKeywords(&why, log))
        m_bKeywordsChanged = false;
    if (m_bSettingsChanged) {
        const clsAccount *defaults = defaultsAccount();
        QString settingsWhy;
        const bool ok = defaults ? m_oKeywords->SaveKeywordsSetting(defaults->MaxBid(), defaults->MinBid(),
                                                                    defaults->URL(), &settingsWhy, log)
                                 : m_oKeywords->SaveKeywordsSetting(0, 0, QString(), &settingsWhy, log);
        if (ok)
            m_bSettingsChanged = false;
        else if (why.isEmpty())
            why = settingsWhy;
    }
    const bool saved = !m_bKeywordsChanged && !m_bSettingsChanged;
    m_bSaveFailed = !saved;
    if (!saved && reason)
        *reason = why;
    return saved;
}
