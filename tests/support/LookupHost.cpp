/*
 * Drives one clsRanking look-up at a time for tests. CreateRanking builds, prepares and starts the
 * driver; Progress steps the main window's bar and status text. Completed or Cancelled counts the
 * event, releases the driver and emits idle.
 */
#include "LookupHost.h"

#include "data/clsKeywords.h"
#include "net/clsRanking.h"
#include "platform/UiSeams.h"

LookupHost::LookupHost(QSharedPointer<clsKeywords> keywords, const clsEngine *engine, QObject *parent)
    : QObject(parent), m_keywords(std::move(keywords)), m_engine(engine)
{}

LookupHost::~LookupHost()
{
    release();
}

bool LookupHost::CreateRanking(const QStringList &keywords, const std::function<void(clsRanking &)> &prepare)
{
    if (keywords.isEmpty() || m_ranking)
        return false;
    MainWindowPort &window = *UiServices::current().mainWindow;
    // The bar's maximum is one more than the number of keywords; onProgress stops stepping once
    // the value reaches it.
    window.setProgressMaximum(int(keywords.size()) + 1);
    window.setProgressValue(0);
    m_ranking = new clsRanking(this);
    connect(m_ranking, &clsRanking::Progress, this, &LookupHost::onProgress);
    // Queued, so these slots run from the event loop after the driver's emitting call has
    // returned, never inside it.
    connect(m_ranking, &clsRanking::Completed, this, &LookupHost::onCompleted, Qt::QueuedConnection);
    connect(m_ranking, &clsRanking::Cancelled, this, &LookupHost::onCancelled, Qt::QueuedConnection);
    m_ranking->setKeywordsObject(m_keywords);
    m_ranking->setEngineObject(m_engine);
    m_ranking->SetVariable(keywords);
    // prepare runs after the keywords are set and before Connect, so a test's changes apply from
    // the first request.
    if (prepare)
        prepare(*m_ranking);
    m_ranking->Connect();
    return true;
}

void LookupHost::Disconnect()
{
    if (m_ranking)
        m_ranking->Disconnect();
}

void LookupHost::onProgress()
{
    ++m_progress;
    MainWindowPort &window = *UiServices::current().mainWindow;
    if (window.progressValue() < window.progressMaximum())
        window.setProgressValue(window.progressValue() + 1);
    window.setPanelText(QStringLiteral("Description"), progressText());
}

void LookupHost::onCompleted()
{
    ++m_completed;
    // The keyword file is saved only on completion, never on cancellation.
    m_keywords->SaveKeywords();
    release();
    emit idle();
}

void LookupHost::onCancelled()
{
    ++m_cancelled;
    release();
    emit idle();
}

void LookupHost::release()
{
    if (!m_ranking)
        return;
    clsRanking *ranking = m_ranking;
    m_ranking = nullptr;
    // The member is cleared and the signals cut before closing, so nothing emitted while closing
    // reaches the host; deletion waits for the event loop.
    ranking->disconnect(this);
    ranking->CloseHTTPForm();
    ranking->deleteLater();
}
