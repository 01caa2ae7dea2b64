#pragma once

#include "net/ConnectionSettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class HttpControl;
class QTimer;

// The look-up's hidden worker: up to ten requests at once, one HTTP control and one time-out
// timer per numbered slot. It knows nothing of keywords: a slot is an address, a method, a body
// and a reply. Every request started with Connect ends in exactly one Completed.
class frmRanking final : public QObject
{
    Q_OBJECT
public:
    // Result codes of Completed.
    enum Code
    {
        Success = 0,
        StartFailed = 10100,
        TimedOut = 10200,
        InvalidConnections = 10300,
        LoadFailed = 10400,
        HttpFailed = 10500, // the reply's HTTP status was 400 or more
    };
    static constexpr int kCancelPollMs = 800;

    explicit frmRanking(QObject *parent = nullptr);
    ~frmRanking() override;
    Q_DISABLE_COPY_MOVE(frmRanking)

    // The number of slots, numbered from 1; set before Load.
    int Connections() const { return m_connections; }
    void setConnections(int connections) { m_connections = connections; }

    // Reads the connection settings and builds the slots. With no slot to build it reports
    // Completed(0, 10300, "Invalid Connection Value").
    void Load();
    bool isLoaded() const { return m_loaded; }

    // Starts one request on a slot. A slot still busy with an active request ignores it; a slot
    // whose previous request timed out drops that transfer and starts this one.
    void Connect(int slot, const QString &sURL, const QString &sSubmitMethod,
                 const std::optional<QString> &sPostData = std::nullopt);
    // Aborts every running transfer; Cancelled follows at the first poll with none running.
    void Disconnect();
    // Aborts what still runs, reporting nothing, and drops the slots.
    void Unload();

    void resetSocket1(int slot);
    void getSocketSetting();

    // The per-request time-out in force (0: none).
    int timeOutMs() const { return m_timeOutOverrideMs >= 0 ? m_timeOutOverrideMs : m_settings.timeOutMs; }
    // Tests shorten the intervals; the override outlasts the settings read at load. A request
    // already running takes it too, counted from now (0: it no longer times out).
    void overrideTimeOutMs(int ms);
    void setCancelPollMs(int ms);

    int runningCount() const;
    // The slot's HTTP control (1-based); null when out of range.
    HttpControl *control(int slot) const;

signals:
    // One request ended: code 0 with the reply body, or a failure code with a text. Delivered
    // from the event loop, never from inside the HTTP control's own handlers.
    void Completed(int slot, int code, const QString &data);
    // Every transfer has ended after Disconnect.
    void Cancelled();

private:
    enum SlotState
    {
        Unloading = 0,
        Disconnecting = 1,
        Active = -1,
    };
    struct Slot
    {
        QString URL;
        QString SubmitMethod;
        QString Data;
        QString PostData;
        int state = Active;
        bool starting = false; // inside get()/post(): an immediate end is the start's failure
        HttpControl *http = nullptr;
        QTimer *timer = nullptr;
    };

    void onStateChanged(int slot, int state);
    void onTimeOut(int slot);
    void onCancelPoll();
    void report(int slot, int code, const QString &data);
    Slot *slotAt(int slot);

    int m_connections = 0;
    bool m_loaded = false;
    QList<Slot> m_slots;
    QTimer *m_cancelTimer = nullptr;

    ConnectionSettings m_settings; // read once at load
    int m_timeOutOverrideMs = -1;
};
