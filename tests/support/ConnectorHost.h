#pragma once

#include "connectors/ConnectorStateProtocol.h"
#include "data/KeywordCollection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class EngineConnector;

// Plays the bid window's side of the connector contract until the bid window exists: it arms
// the connector, applies its State and Progress events to a progress range, records every
// event and, after a successful read that read every page, drops the keywords the read did not
// list.
class ConnectorHost final : public QObject
{
    Q_OBJECT
public:
    struct Completion
    {
        QString event; // "GetBidsCompleted" or "UpdateBidsCompleted"
        qint32 code = 0;
        QString text;
    };
    struct StateEvent
    {
        QString sMsg;
        QString sProgress;
        QString sMax;
    };

    ConnectorHost(EngineConnector *connector, KeywordCollectionPtr keywords, QObject *parent = nullptr);
    ~ConnectorHost() override;
    Q_DISABLE_COPY_MOVE(ConnectorHost)

    // The account's defaults that fill the gaps of the keywords left after a read.
    void setAccountDefaults(const QString &url, const QString &maxBid, const QString &minBid);

    void GetBids();
    void UpdateBids();
    // The look-up through the connector, as the bid window runs it for an Espotting account:
    // progress range and status text, the records lent, "Lookup" prepared, and Lookup called;
    // returns when Lookup returns.
    void Lookup(const QStringList &keywords);
    // Waits until the number of completion events reaches `count`.
    bool waitForCompletions(int count, int timeoutMs = 20000);
    // Waits a little longer and tells whether no further completion came. A stray one would come
    // from a queued event or a start timer of a few milliseconds, so a short look suffices.
    bool noFurtherCompletion(int waitMs = 50);

    void RemoveInActiveKeyword();

    KeywordCollectionPtr keywords() const { return m_keywords; }
    QList<Completion> completions;
    QList<StateEvent> states;
    QStringList statusTexts; // the texts shown, in order
    connectorstate::ProgressRange progress;
    int progressEvents = 0;
    // The balances of ShowBalance, in order (showing and saving them is the bid window's).
    QStringList balances;
    // A handler that fails: the State handler throws on the first event showing this text, the
    // Progress handler on its first event. For the checks that a failing receiver still gets
    // exactly one completion.
    QString throwOnState;
    bool throwOnProgress = false;

signals:
    void completed();

private:
    void start(const QString &action);
    void onCompleted(const QString &event, qint32 code, const QString &text);

    QPointer<EngineConnector> m_connector;
    KeywordCollectionPtr m_keywords;
    QString m_running;
    QString m_defaultUrl;
    QString m_defaultMax;
    QString m_defaultMin;
};
