/*
 * Stands in for the bid window around one EngineConnector. An action starts by lending the keyword
 * collection, setting the action and calling Prepare, and its result comes back later as a queued
 * completion. State and Progress events are recorded and folded into a connectorstate progress
 * range. A successful read prunes unlisted keywords and fills their gaps with the account
 * defaults. Tests wait on the completed signal, which is emitted only after that processing is
 * done.
 */
#include "ConnectorHost.h"

#include "connectors/EngineConnector.h"
#include "data/KeywordSource.h"
#include "platform/RuntimeError.h"

#include <QSignalSpy>
#include <QTest>

ConnectorHost::ConnectorHost(EngineConnector *connector, KeywordCollectionPtr keywords, QObject *parent)
    : QObject(parent), m_connector(connector), m_keywords(std::move(keywords))
{
    // Completion events reach their owner queued, as the bid window receives them.
    connect(
        connector, &EngineConnector::GetBidsCompleted, this,
        [this](qint32 code, const QString &text) { onCompleted(QStringLiteral("GetBidsCompleted"), code, text); },
        Qt::QueuedConnection);
    connect(
        connector, &EngineConnector::UpdateBidsCompleted, this,
        [this](qint32 code, const QString &text) { onCompleted(QStringLiteral("UpdateBidsCompleted"), code, text); },
        Qt::QueuedConnection);
    connect(connector, &EngineConnector::State, this,
            [this](const QString &sMsg, const QString &sProgress, const QString &sMax) {
                // The event is recorded before any injected failure, so the states list also holds
                // the event whose handler threw.
                states.append({sMsg, sProgress, sMax});
                if (!throwOnState.isEmpty() && sMsg == throwOnState) {
                    // Cleared before throwing, so only the first matching event fails and later
                    // ones are handled normally.
                    throwOnState.clear();
                    throw RuntimeError(5, QStringLiteral("ConnectorHost"), QStringLiteral("State handler failed"));
                }
                // apply gives the new range and whether its text is shown. For example, the text
                // is appended to statusTexts only when showText is set.
                const auto out = connectorstate::apply(progress, sMsg, sProgress, sMax);
                if (out.showText)
                    statusTexts.append(out.text);
                progress = out.progress;
            });
    connect(connector, &EngineConnector::ShowBalance, this, [this](const QString &sBal) { balances.append(sBal); });
    connect(connector, &EngineConnector::Progress, this, [this] {
        // Counted before the injected throw, so the failing event still appears in progressEvents.
        ++progressEvents;
        if (throwOnProgress) {
            throwOnProgress = false;
            throw RuntimeError(5, QStringLiteral("ConnectorHost"), QStringLiteral("Progress handler failed"));
        }
        progress = connectorstate::step(progress);
    });
}

ConnectorHost::~ConnectorHost() = default;

void ConnectorHost::setAccountDefaults(const QString &url, const QString &maxBid, const QString &minBid)
{
    m_defaultUrl = url;
    m_defaultMax = maxBid;
    m_defaultMin = minBid;
}

void ConnectorHost::GetBids()
{
    start(QStringLiteral("GetBids"));
}

void ConnectorHost::UpdateBids()
{
    start(QStringLiteral("Update"));
}

void ConnectorHost::Lookup(const QStringList &keywords)
{
    // The range maximum is two steps per keyword plus one, capped at 32767. For example, 3
    // keywords give 7 and 20000 keywords give 32767.
    progress = {0, int(qMin<qsizetype>(keywords.size() * 2 + 1, 32767))};
    statusTexts.append(QStringLiteral("Please wait while retrieving search results from the internet ..."));
    m_connector->setKeywordsCollection(m_keywords);
    m_connector->setAction(QStringLiteral("Lookup"));
    m_connector->Prepare();
    if (m_connector)
        m_connector->Lookup(keywords);
}

void ConnectorHost::start(const QString &action)
{
    // Nothing waits here; the result arrives later through the queued completion and onCompleted.
    m_running = action;
    m_connector->setKeywordsCollection(m_keywords);
    m_connector->setAction(action);
    m_connector->Prepare();
}

void ConnectorHost::onCompleted(const QString &event, qint32 code, const QString &text)
{
    // Only a GetBidsCompleted with code 0 prunes the keywords. completed is emitted last, so a
    // waiter sees the keywords already updated.
    completions.append({event, code, text});
    if (event == QStringLiteral("GetBidsCompleted") && code == 0)
        RemoveInActiveKeyword();
    m_running.clear();
    emit completed();
}

bool ConnectorHost::waitForCompletions(int count, int timeoutMs)
{
    // `count` is a total, not a number of new completions, so callers pass the current size plus
    // one. Each wait is at least 1 ms so that a remaining time of 0 still waits.
    QSignalSpy spy(this, &ConnectorHost::completed);
    QDeadlineTimer deadline(timeoutMs);
    while (completions.size() < count && !deadline.hasExpired())
        spy.wait(int(qMax<qint64>(1, deadline.remainingTime())));
    return completions.size() >= count;
}

bool ConnectorHost::noFurtherCompletion(int waitMs)
{
    const auto before = completions.size();
    QSignalSpy spy(this, &ConnectorHost::completed);
    spy.wait(waitMs);
    // Compares the list size rather than the spy count, so any completion recorded during the wait
    // counts.
    return completions.size() == before;
}

void ConnectorHost::RemoveInActiveKeyword()
{
    // As the bid window does: a read that passed over what it could not read drops no keyword.
    if (!m_connector || !m_connector->readPartly()) {
        // Removes Stored and FromFileOnly records. Records the read saw carry SeenOnEngine and
        // survive here.
        m_keywords->removeIf([](const clsKeyword &k) {
            return k.source() == KeywordSource::Stored || k.source() == KeywordSource::FromFileOnly;
        });
    }
    for (const auto &entry : *m_keywords) {
        clsKeyword &k = *entry.record;
        if (k.source() == KeywordSource::SeenOnEngine)
            k.setSource(KeywordSource::Stored);
        // Defaults fill empty URL, MaxBid and MinBid on every remaining record, even when the
        // pruning above was skipped.
        if (k.URL().isEmpty())
            k.setURL(m_defaultUrl);
        if (k.MaxBid().isEmpty())
            k.setMaxBid(m_defaultMax);
        if (k.MinBid().isEmpty())
            k.setMinBid(m_defaultMin);
    }
}
