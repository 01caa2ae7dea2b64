#include "frmHTTP.h"

#include "HttpControl.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QTimer>

#include <exception>

frmHTTP::frmHTTP(QObject *parent)
    : QObject(parent), m_http(new HttpControl(this)), m_tmrHttpTimeout(new QTimer(this)),
      m_TimerConnect1(new QTimer(this))
{
    m_tmrHttpTimeout->setSingleShot(true);
    m_TimerConnect1->setSingleShot(true);
    m_TimerConnect1->setInterval(kRetryIntervalMs);
    connect(m_http, &HttpControl::stateChanged, this, &frmHTTP::onStateChanged);
    connect(m_http, &HttpControl::errorOccurred, this, [](int number, const QString &description) {
        WriteLog(QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(" - ") + description);
    });
    connect(m_tmrHttpTimeout, &QTimer::timeout, this, &frmHTTP::onTimeOut);
    connect(m_TimerConnect1, &QTimer::timeout, this, &frmHTTP::startAttempt);
}

frmHTTP::~frmHTTP()
{
    // The control aborts its transfer as it goes; nobody hears of it.
    m_state = Closing;
    m_http->disconnect(this);
}

void frmHTTP::setObject(HttpReplyTarget *owner)
{
    m_owner = owner;
    m_ownerObject = dynamic_cast<QObject *>(owner);
}

HttpReplyTarget *frmHTTP::Object() const
{
    return m_ownerObject ? m_owner : nullptr;
}

bool frmHTTP::transferRunning() const
{
    return m_http->busy();
}

bool frmHTTP::retryPending() const
{
    return m_TimerConnect1->isActive();
}

bool frmHTTP::timeOutPending() const
{
    return m_tmrHttpTimeout->isActive();
}

void frmHTTP::setRetryIntervalMs(int ms)
{
    m_TimerConnect1->setInterval(ms);
}

void frmHTTP::setIntervals(const Intervals &intervals)
{
    if (intervals.timeOutMs >= 0)
        overrideTimeOutMs(intervals.timeOutMs);
    if (intervals.retryMs >= 0)
        setRetryIntervalMs(intervals.retryMs);
}

void frmHTTP::resetSocket1()
{
    m_body.clear();
}

void frmHTTP::getSocketSetting()
{
    m_settings = readConnectionSettings(QStringLiteral("frmHTTP"));
}

void frmHTTP::Connect1(const QString &url)
{
    // A request under way, retries included, answers for itself alone.
    if (m_state == Closing || m_http->busy() || m_TimerConnect1->isActive())
        return;
    m_retries = 0;
    m_URL = url;
    startAttempt();
}

void frmHTTP::startAttempt()
{
    try {
        resetSocket1();
        getSocketSetting();
        m_tmrHttpTimeout->stop();
        m_tmrHttpTimeout->setInterval(timeOutMs());
        m_http->setRequestFlag(true);
        m_http->setUrl(m_URL);
        m_http->setCache(false);
        m_http->setTimeOut(0);
        m_settings.applyTo(*m_http);
        if (timeOutMs() > 0)
            m_tmrHttpTimeout->start();
        // An address the control refuses ends at once, inside get(): the retry rule then runs
        // from the state change, through the retry timer, so nothing recurses.
        m_http->get();
    } catch (const std::exception &e) {
        m_tmrHttpTimeout->stop();
        WriteLog(QStringLiteral("frmHTTP_Connect1_Error: 0 - ") + errorDescription(e) + QStringLiteral("\r\nURL: ") +
                 HttpControl::hostAndPath(m_URL));
        restoreBusyPointer();
        deliverReply(m_http->httpStatus(), QString());
    }
}

void frmHTTP::onStateChanged(int state)
{
    if (state != HttpControl::Idle)
        return;
    try {
        m_tmrHttpTimeout->stop();
        restoreBusyPointer();
        switch (m_state) {
        case Closing:
            deleteLater();
            break;
        case Disconnected:
            deliverDisconnected();
            break;
        case Connected:
            m_body = m_http->body();
            if (m_http->tooLarge()) {
                // Asking again would fetch the same oversized reply once more.
                WriteLog(QStringLiteral("frmHTTP_StateChanged error: the reply of ") + HttpControl::hostAndPath(m_URL) +
                         QStringLiteral(" is larger than 16 MiB and is not retried"));
                m_retries = 0;
                deliverReply(m_http->httpStatus(), QString());
            } else if (m_body.isEmpty() && m_retries < kMaxRetries) {
                ++m_retries;
                m_TimerConnect1->start();
            } else {
                m_retries = 0;
                deliverReply(m_http->httpStatus(), m_body);
            }
            break;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmHTTP_StateChanged error: ") + errorDescription(e));
    }
}

void frmHTTP::onTimeOut()
{
    m_tmrHttpTimeout->stop();
    // The abort reports the end at once; the retry rule takes it from there.
    if (m_http->busy())
        m_http->abort();
}

void frmHTTP::Disconnect()
{
    try {
        if (m_state == Closing)
            return;
        m_state = Disconnected;
        m_TimerConnect1->stop();
        if (m_http->busy()) {
            m_tmrHttpTimeout->stop();
            m_http->abort(); // its end tells the owner
        } else {
            // Nothing runs, or only a retry was pending: the stop ends here.
            restoreBusyPointer();
            deliverDisconnected();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmHTTP_Disconnect_error: 0 - ") + errorDescription(e));
    }
}

void frmHTTP::Unload()
{
    m_state = Closing;
    ++m_notice; // an undelivered notice is dropped
    m_owner = nullptr;
    m_ownerObject = nullptr;
    m_TimerConnect1->stop();
    m_tmrHttpTimeout->stop();
    if (m_http->busy())
        m_http->abort();
    deleteLater();
}

void frmHTTP::deliverReply(int status, const QString &body)
{
    notifyOwner([status, body](HttpReplyTarget *owner) { owner->ProcessData(status, body); });
}

void frmHTTP::deliverDisconnected()
{
    notifyOwner([](HttpReplyTarget *owner) { owner->setDisconnected(true); });
}

void frmHTTP::notifyOwner(std::function<void(HttpReplyTarget *)> call)
{
    // From the event loop, never from inside the control's own handlers: the owner may release
    // this worker or start another request from its handler.
    const quint64 notice = ++m_notice;
    QMetaObject::invokeMethod(
        this,
        [this, notice, call = std::move(call)] {
            if (notice != m_notice || m_state == Closing || !m_ownerObject)
                return;
            HttpReplyTarget *owner = m_owner;
            try {
                call(owner); // may release this worker: nothing of it is touched afterwards
            } catch (const std::exception &e) {
                WriteLog(QStringLiteral("frmHTTP_Notify error: ") + errorDescription(e));
            }
        },
        Qt::QueuedConnection);
}
