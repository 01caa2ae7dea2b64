#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include "frmRanking.h"

#include <memory>
#include <vector>

class clsEngine;
class clsKeywords;
class clsSearchKeyword;

// The position look-up of a list of keywords of one account: every keyword's public search page
// is fetched, at most ten at a time, and parsed into its result file and look-up fields. One
// driver serves one look-up: create, set keywordsObject and EngineObject, SetVariable, Connect,
// then wait for Completed or, after Disconnect, Cancelled.
class clsRanking final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 10;

    explicit clsRanking(QObject *parent = nullptr);
    ~clsRanking() override;
    Q_DISABLE_COPY_MOVE(clsRanking)

    QSharedPointer<clsKeywords> keywordsObject() const { return m_keywords; }
    // Also takes the collection's engine name.
    void setKeywordsObject(const QSharedPointer<clsKeywords> &keywords);
    // The engine table; read by SetVariable only, which copies what the look-up needs.
    void setEngineObject(const clsEngine *engine) { m_engine = engine; }

    // Builds one search per keyword text, in the order given.
    void SetVariable(const QStringList &keywords);
    // Starts the look-up.
    void Connect();
    // Stops the look-up: no keyword starts any more and Completed never comes; Cancelled follows.
    void Disconnect();
    // Drops the worker, aborting what still runs without reporting it.
    void CloseHTTPForm();

    QString engineName() const { return m_engineName; }
    int searchCount() const { return int(m_searches.size()); }
    const clsSearchKeyword &search(int index) const { return *m_searches[size_t(index)]; }
    // The worker, for tests that shorten its intervals before Connect.
    frmRanking *worker() const { return m_worker; }

signals:
    // The look-up started, or one keyword's request ended (also a failed one).
    void Progress();
    // Every keyword's request has ended.
    void Completed();
    void Cancelled();

private:
    void onWorkerCompleted(int slot, int code, const QString &data);
    void onWorkerCancelled();
    void endKeyword(int index, int code, const QString &data);
    void failAllOpen();
    void raiseCompleted();
    void raiseGuarded(void (clsRanking::*event)());
    void setStatus(int index, const QString &status);
    QString queryText(const QString &keyword) const;

    QSharedPointer<clsKeywords> m_keywords;
    const clsEngine *m_engine = nullptr;
    QString m_engineName;
    std::vector<std::unique_ptr<clsSearchKeyword>> m_searches;
    std::vector<bool> m_ended;
    QList<int> m_slotMap; // per worker slot (1-based, entry 0 unused): the search it runs
    int m_next = 0;       // the next search to start (0-based)
    int m_done = 0;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_completedRaised = false;
    bool m_cancelledRaised = false;
    QPointer<frmRanking> m_worker;
};
