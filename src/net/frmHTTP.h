#pragma once

#include "net/ConnectionSettings.h"
#include "net/HttpReplyTarget.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class HttpControl;
class QTimer;

// The background request worker: one GET at a time on its own HTTP control, with the connection
// settings read from the preferences at every request, a total time-out per attempt and up to
// three retries of an attempt that brought no body. A reply over the size limit is not retried.
//
// The owner (a QObject implementing HttpReplyTarget) hears of each request exactly once, from
// the event loop: ProcessData with the status and body, or, after Disconnect, Disconnected.
// Being called from the event loop, it may release the worker there (Unload or deleteLater).
// After Disconnect a worker stays disconnected: an owner that starts again makes a new one.
class frmHTTP final : public QObject
{
    Q_OBJECT
public:
    enum WorkerState
    {
        Connected,
        Disconnected, // for good
        Closing,      // unloaded; calls nobody any more
    };
    static constexpr int kRetryIntervalMs = 100;
    static constexpr int kMaxRetries = 3;

    explicit frmHTTP(QObject *parent = nullptr);
    ~frmHTTP() override;
    Q_DISABLE_COPY_MOVE(frmHTTP)

    // The receiver of ProcessData and Disconnected; it must be a QObject as well.
    void setObject(HttpReplyTarget *owner);
    HttpReplyTarget *Object() const;

    // Clears what the previous request left behind.
    void resetSocket1();
    QString URL() const { return m_URL; }
    void setURL(const QString &url) { m_URL = url; }
    // Starts a GET of the address. Ignored while a request is under way (a transfer or a pending
    // retry): no reply comes for it.
    void Connect1(const QString &url);
    // Stops the request; the owner's Disconnected follows once, from the event loop.
    void Disconnect();
    // Reads the six connection values of the preferences.
    void getSocketSetting();
    // Aborts what runs without telling the owner, and releases the worker later.
    void Unload();

    WorkerState state() const { return m_state; }
    bool transferRunning() const;
    bool retryPending() const;
    bool timeOutPending() const;
    // The time-out of one attempt in force (0: none).
    int timeOutMs() const { return m_timeOutOverrideMs >= 0 ? m_timeOutOverrideMs : m_settings.timeOutMs; }
    // Tests shorten the intervals; the override outlasts the settings read at every request.
    void overrideTimeOutMs(int ms) { m_timeOutOverrideMs = ms; }
    void setRetryIntervalMs(int ms);
    // Both at once; a negative value keeps what is in force.
    struct Intervals
    {
        int timeOutMs = -1;
        int retryMs = -1;
    };
    void setIntervals(const Intervals &intervals);
    HttpControl *control() const { return m_http; }

private:
    void startAttempt();
    void onStateChanged(int state);
    void onTimeOut();
    void deliverReply(int status, const QString &body);
    void deliverDisconnected();
    void notifyOwner(std::function<void(HttpReplyTarget *)> call);

    HttpControl *m_http = nullptr;
    QTimer *m_tmrHttpTimeout = nullptr;
    QTimer *m_TimerConnect1 = nullptr;
    QPointer<QObject> m_ownerObject;
    HttpReplyTarget *m_owner = nullptr;

    QString m_URL;
    QString m_body;
    WorkerState m_state = Connected;
    int m_retries = 0;
    quint64 m_notice = 0;          // counts the notices to the owner; a newer one drops an undelivered older one
    ConnectionSettings m_settings; // those of the current request
    int m_timeOutOverrideMs = -1;
};
