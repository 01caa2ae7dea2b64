#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include "net/clsRanking.h"

#include <functional>

class clsEngine;
class clsKeywords;

// Plays the bid window's part in a position look-up until the bid window exists: starts a new
// driver per look-up, steps the main window's progress bar and status text on Progress, saves
// the keyword lookup file on Completed and returns to idle on Completed or Cancelled.
class LookupHost final : public QObject
{
    Q_OBJECT
public:
    static QString progressText()
    {
        return QStringLiteral("Please wait while retrieving search results from the internet ...");
    }

    LookupHost(QSharedPointer<clsKeywords> keywords, const clsEngine *engine, QObject *parent = nullptr);
    ~LookupHost() override;
    Q_DISABLE_COPY_MOVE(LookupHost)

    // Starts a look-up of the keyword texts; false (nothing started) when the list is empty or a
    // look-up already runs. `prepare` lets a test shorten the new driver's intervals first.
    bool CreateRanking(const QStringList &keywords, const std::function<void(clsRanking &)> &prepare = {});
    void Disconnect();

    bool running() const { return m_ranking != nullptr; }
    clsRanking *ranking() const { return m_ranking; }
    int progressEvents() const { return m_progress; }
    int completedEvents() const { return m_completed; }
    int cancelledEvents() const { return m_cancelled; }

signals:
    // The look-up ended, either way; the host is idle again.
    void idle();

private:
    void onProgress();
    void onCompleted();
    void onCancelled();
    void release();

    QSharedPointer<clsKeywords> m_keywords;
    const clsEngine *m_engine = nullptr;
    QPointer<clsRanking> m_ranking;
    int m_progress = 0;
    int m_completed = 0;
    int m_cancelled = 0;
};
