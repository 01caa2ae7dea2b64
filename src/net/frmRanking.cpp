/*
 * Runs numbered request slots, each an HTTP control with a single-shot time-out timer, built by
 * Load from connection settings read once. Connect starts a GET or POST on a slot. A normal end, a
 * time-out or a failed start each report one queued Completed. A slot's state decides whether the
 * control's end is reported: only Active reports, while Disconnecting and Unloading stay silent.
 * Disconnect aborts every transfer, then polls until none runs and emits Cancelled. Unload tears
 * the slots down; Load runs it first, and so does the destructor.
 */
#include "frmRanking.h"

#include "HttpControl.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QTimer>

#include <exception>

frmRanking::frmRanking(QObject *parent) : QObject(parent), m_cancelTimer(new QTimer(this))
{
    m_cancelTimer->setInterval(kCancelPollMs);
    connect(m_cancelTimer, &QTimer::timeout, this, &frmRanking::onCancelPoll);
}

frmRanking::~frmRanking()
{
    // Aborts running transfers with their slots marked Unloading and cuts the controls' signals,
    // so nothing reports during destruction.
    Unload();
}

void frmRanking::overrideTimeOutMs(int ms)
{
    m_timeOutOverrideMs = ms;
    // Only a running timer takes the new interval, counted from now. An idle one gets it at the
    // next Connect through timeOutMs().
    for (Slot &s : m_slots) {
        if (!s.timer || !s.timer->isActive())
            continue;
        if (ms > 0)
            s.timer->start(ms);
        else
            s.timer->stop();
    }
}

void frmRanking::setCancelPollMs(int ms)
{
    m_cancelTimer->setInterval(ms);
}

void frmRanking::getSocketSetting()
{
    m_settings = readConnectionSettings(QStringLiteral("frmRanking"));
}

void frmRanking::Load()
{
    try {
        // A second Load drops the previous slots first instead of leaving their controls beside
        // the new ones.
        Unload();
        getSocketSetting();
        if (m_connections <= 0) {
            report(0, InvalidConnections, QStringLiteral("Invalid Connection Value"));
            return;
        }
        m_slots.resize(m_connections);
        for (int i = 0; i < m_connections; ++i) {
            // The lambdas capture the 1-based number: with three connections, slots 1, 2 and 3 map
            // to m_slots[0], [1] and [2].
            const int slot = i + 1;
            Slot &s = m_slots[i];
            s.http = new HttpControl(this);
            s.timer = new QTimer(this);
            s.timer->setSingleShot(true);
            m_settings.applyTo(*s.http);
            connect(s.http, &HttpControl::stateChanged, this, [this, slot](int state) { onStateChanged(slot, state); });
            connect(s.timer, &QTimer::timeout, this, [this, slot] { onTimeOut(slot); });
            s.state = Active;
        }
        m_loaded = true;
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("frmRanking_Load_Error: ") + errorDescription(e);
        WriteLog(text);
        report(0, LoadFailed, text);
    }
}

frmRanking::Slot *frmRanking::slotAt(int slot)
{
    // Slot 0 or a slot above the count gives null, which Connect reports as StartFailed and the
    // handlers ignore.
    if (slot < 1 || slot > m_slots.size())
        return nullptr;
    return &m_slots[slot - 1];
}

HttpControl *frmRanking::control(int slot) const
{
    if (slot < 1 || slot > m_slots.size())
        return nullptr;
    return m_slots[slot - 1].http;
}

int frmRanking::runningCount() const
{
    int n = 0;
    for (const Slot &s : m_slots) {
        if (s.http && s.http->busy())
            ++n;
    }
    return n;
}

void frmRanking::resetSocket1(int slot)
{
    if (Slot *s = slotAt(slot)) {
        s->Data.clear();
        s->PostData.clear();
        s->state = Active;
    }
}

void frmRanking::Connect(int slot, const QString &sURL, const QString &sSubmitMethod,
                         const std::optional<QString> &sPostData)
{
    Slot *s = slotAt(slot);
    if (!s) {
        // Reported all the same, so the owner's count of ended requests still adds up.
        WriteLog(QStringLiteral("frmRanking_Connect_Error: no slot ") + QString::number(slot) +
                 QStringLiteral("\r\nURL: ") + HttpControl::hostAndPath(sURL));
        report(slot, StartFailed, QString());
        return;
    }
    if (s->http->busy()) {
        if (s->state != Disconnecting) {
            WriteLog(QStringLiteral("frmRanking_Connect: slot ") + QString::number(slot) +
                     QStringLiteral(" is still busy, request ignored: ") + HttpControl::hostAndPath(sURL));
            return;
        }
        // The transfer that timed out has been reported already: drop it quietly.
        s->http->abort();
    }
    try {
        // Sets the slot back to Active after a dropped timed-out transfer, so this request's own
        // end is reported again.
        resetSocket1(slot);
        s->URL = sURL;
        s->SubmitMethod = sSubmitMethod;
        if (sPostData)
            s->PostData = *sPostData;
        s->timer->stop();
        s->timer->setInterval(timeOutMs());
        s->http->setRequestFlag(true);
        s->http->setUrl(sURL);
        s->http->setCache(false);
        s->http->setTimeOut(0);
        if (timeOutMs() > 0)
            s->timer->start();
        // While set, an Idle state reached inside get()/post() is ignored by onStateChanged, so a
        // refused start is reported only once, as StartFailed below, and not also as Success.
        s->starting = true;
        const bool started = s->SubmitMethod.compare(QStringLiteral("POST"), Qt::CaseInsensitive) == 0
                                 ? s->http->post(s->PostData)
                                 : s->http->get();
        s->starting = false;
        if (!started) {
            s->timer->stop();
            WriteLog(QStringLiteral("frmRanking_Connect_Error: ") + QString::number(int(s->http->error())) +
                     QStringLiteral(" - ") + s->http->errorText() + QStringLiteral("\r\nURL: ") +
                     HttpControl::hostAndPath(s->URL));
            // Data was cleared by resetSocket1 and cannot be filled while starting, so the failure
            // carries an empty text.
            report(slot, StartFailed, s->Data);
            restoreBusyPointer();
        }
    } catch (const std::exception &e) {
        s->starting = false;
        s->timer->stop();
        WriteLog(QStringLiteral("frmRanking_Connect_Error: 0 - ") + errorDescription(e) + QStringLiteral("\r\nURL: ") +
                 HttpControl::hostAndPath(s->URL));
        report(slot, StartFailed, s->Data);
        restoreBusyPointer();
    }
}

void frmRanking::onStateChanged(int slot, int state)
{
    Slot *s = slotAt(slot);
    // Only the end of a transfer matters; other states of the control are passed over.
    if (!s || state != HttpControl::Idle || s->starting)
        return;
    try {
        s->timer->stop();
        restoreBusyPointer();
        switch (s->state) {
        case Active: {
            s->Data = s->http->body();
            const int status = s->http->httpStatus();
            // A status of 404 reports HttpFailed with "HTTP 404"; a status of 200, 302 or 0
            // reports Success with the body.
            if (status >= 400)
                report(slot, HttpFailed, QStringLiteral("HTTP ") + QString::number(status));
            else
                report(slot, Success, s->Data);
            break;
        }
        case Disconnecting:
        case Unloading:
        default:
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmRanking_StateChanged error: ") + errorDescription(e));
    }
}

void frmRanking::onTimeOut(int slot)
{
    Slot *s = slotAt(slot);
    if (!s)
        return;
    s->timer->stop();
    if (s->http->busy()) {
        // Marked first: the abort reports the end at once, and that end must stay silent.
        s->state = Disconnecting;
        s->http->abort();
    }
    // The owner hears TimedOut here, once; the slot stays Disconnecting until the next Connect
    // resets it.
    report(slot, TimedOut, QStringLiteral("Time out"));
}

void frmRanking::Disconnect()
{
    try {
        for (Slot &s : m_slots) {
            if (s.http && s.http->busy()) {
                s.state = Disconnecting;
                s.timer->stop();
                s.http->abort();
            }
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmRanking_Disconnect_error: 0 - ") + errorDescription(e));
    }
    // Started even when nothing ran, so Cancelled still follows, at the first poll (800 ms by
    // default).
    if (!m_cancelTimer->isActive())
        m_cancelTimer->start();
}

void frmRanking::onCancelPoll()
{
    // With two transfers still running it waits for another poll; at zero it stops polling and
    // emits Cancelled once.
    if (runningCount() > 0)
        return;
    m_cancelTimer->stop();
    emit Cancelled();
}

void frmRanking::Unload()
{
    m_cancelTimer->stop();
    for (Slot &s : m_slots) {
        if (s.timer)
            s.timer->stop();
        if (s.http && s.http->busy()) {
            s.state = Unloading;
            s.http->abort();
        }
    }
    // Runs only after every abort above, so no control is deleted while another slot is still
    // being stopped; deletion happens from the event loop.
    for (Slot &s : m_slots) {
        if (s.http) {
            s.http->disconnect(this);
            s.http->deleteLater();
        }
        if (s.timer)
            s.timer->deleteLater();
    }
    m_slots.clear();
    // isLoaded() stays false until the next successful Load.
    m_loaded = false;
}

// The slot, code and data are captured by value, so the queued signal does not depend on the slot
// after it is reused or dropped.
void frmRanking::report(int slot, int code, const QString &data)
{
    // Queued, so an owner that starts the slot's next request from its handler never re-enters
    // the HTTP control that is still reporting the end of the last one.
    QMetaObject::invokeMethod(
        this, [this, slot, code, data] { emit Completed(slot, code, data); }, Qt::QueuedConnection);
}
