#include "HttpControl.h"

#include "data/modCommon.h"
#include "net/BlockingDepth.h"
#include "platform/Cp1252.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {
const QByteArray userAgent =
    "Corvane/" + QByteArray::number(CORVANE_VERSION_MAJOR) + '.' + QByteArray::number(CORVANE_VERSION_MINOR);

// A reply with an HTTP status came; Qt still flags 4xx and 5xx replies as errors (400 and 418
// as an invalid protocol operation).
bool isHttpLevelError(QNetworkReply::NetworkError e)
{
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
           (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError) ||
           e == QNetworkReply::ProtocolInvalidOperationError;
}

// A body decoded from a compressed transfer has no length to hold against the announced one.
bool shorterThanAnnounced(const QNetworkReply &reply, qsizetype received)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return false;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && received < announced;
}

// Our own wording: Qt's errorString() carries the whole address, query included.
QString describe(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Connection closed by the server");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Host not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Connection timed out");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Request cancelled");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Secure connection failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("Network not available");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("Too many redirects");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Redirect to a less safe address refused");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("Proxy not reachable");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Proxy authentication failed");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Address refused: only http and https are fetched");
    default:
        return QStringLiteral("Network error ") + QString::number(int(e));
    }
}

QString charsetOf(const QByteArray &contentType)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
} // namespace

HttpControl::HttpControl(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        m_timedOut = true;
        m_reply->abort();
    });
}

HttpControl::~HttpControl()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (m_loop)
        m_loop->quit();
}

QString HttpControl::hostAndPath(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("(invalid address)");
    return parsed.host() + parsed.path();
}

void HttpControl::setNoProxy()
{
    m_proxy.clear();
    m_proxyUser.clear();
    m_proxyPassword.clear();
}

bool HttpControl::get()
{
    return start("GET", {});
}

bool HttpControl::post(const QString &postString)
{
    return start("POST", cp1252::encode(postString));
}

void HttpControl::abort()
{
    if (!m_reply)
        return;
    m_aborted = true;
    m_reply->abort(); // finishes the transfer before it returns
}

QString HttpControl::where() const
{
    return QStringLiteral(" (") + m_requestHostPath + QLatin1Char(')');
}

bool HttpControl::refuse(QNetworkReply::NetworkError error, const QString &description)
{
    fail(error, description);
    WriteLog(QStringLiteral("HttpControl_Request error: ") + m_errorText);
    emit errorOccurred(int(m_error), m_errorText);
    setState(Idle);
    return false;
}

void HttpControl::fail(QNetworkReply::NetworkError error, const QString &description)
{
    m_body.clear();
    m_raw.clear();
    m_error = error;
    m_errorText = description + where();
}

bool HttpControl::start(const QByteArray &verb, const QByteArray &payload)
{
    if (m_reply) {
        WriteLog(QStringLiteral("HttpControl_Request error: a transfer is running") + where());
        return false;
    }
    ++m_serial;
    m_body.clear();
    m_raw.clear();
    m_contentType.clear();
    m_httpStatus = 0;
    m_error = QNetworkReply::NoError;
    m_errorText.clear();
    m_timedOut = false;
    m_aborted = false;
    m_tooLarge = false;
    m_headersSeen = false;

    const QUrl url(m_url.trimmed());
    m_requestHostPath = url.host() + url.path();
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return refuse(QNetworkReply::ProtocolUnknownError, describe(QNetworkReply::ProtocolUnknownError));

    if (m_proxy.trimmed().isEmpty()) {
        // Explicitly, so no system or environment proxy is picked up behind the user's back.
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        const QString text = m_proxy.trimmed();
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const QString host = colon < 0 ? text : text.left(colon).trimmed();
        const ushort port = colon < 0 ? 0 : text.mid(colon + 1).trimmed().toUShort(&portOk);
        if (host.isEmpty() || !portOk || port == 0)
            return refuse(QNetworkReply::ProxyNotFoundError, QStringLiteral("Proxy setting is not host:port"));
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port, m_proxyUser, m_proxyPassword));
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    if (m_cache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    } else {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
    }
    if (verb == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        m_reply = m_manager->post(request, payload);
    } else {
        m_reply = m_manager->get(request);
    }
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpControl::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpControl::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpControl::onFinished);
    setState(Requesting);

    if (m_timeOutMs <= 0)
        return true;

    // Blocking call: wait here, letting every other event through, until the end or the deadline.
    // The end of this transfer leaves the loop with its outcome (0 for a reply), so a handler that
    // starts the next transfer from a state change cannot keep this wait open or change its result.
    const QPointer<HttpControl> self(this);
    const quint64 serial = m_serial;
    blockingdepth::Scope depth;
    QEventLoop loop;
    m_loop = &loop;
    int outcome = 1;
    if (m_reply && m_serial == serial) {
        m_deadline->start(m_timeOutMs);
        outcome = loop.exec();
    } else if (m_serial == serial) {
        // Ended by a handler of the Requesting change: no deadline is armed, so none is left
        // running to cut off a later transfer.
        outcome = m_error == QNetworkReply::NoError ? 0 : 1;
    }
    if (!self)
        return false; // released by a handler while we waited
    if (m_loop == &loop)
        m_loop = nullptr;
    if (m_reply && m_serial == serial) {
        // The loop was left without the transfer ending (the application is quitting).
        m_aborted = true;
        m_reply->abort();
        return false;
    }
    return outcome == 0;
}

void HttpControl::onMetaData()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > MaxBodyBytes) {
        m_tooLarge = true;
        reply->abort();
        return;
    }
    if (!m_headersSeen && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        m_headersSeen = true;
        setState(HeadersReceived);
    }
}

void HttpControl::onReadyRead()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    m_raw += reply->readAll();
    if (m_raw.size() > MaxBodyBytes) {
        m_tooLarge = true;
        reply->abort();
    }
}

void HttpControl::onFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    // Our state first: abort() lands here before it returns, and handlers may start a new request.
    m_reply = nullptr;
    m_deadline->stop();
    reply->deleteLater();
    QEventLoop *loop = std::exchange(m_loop, nullptr);
    const quint64 serial = m_serial;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    if (!m_tooLarge && !m_timedOut && !m_aborted)
        m_raw += reply->readAll();
    if (!m_tooLarge && m_raw.size() > MaxBodyBytes)
        m_tooLarge = true;
    // Qt reports a connection closed short of the announced length as an error only when it sees
    // the close after the last bytes; seen in the other order, the part read passes for the whole
    // reply. Such a reply is a dropped connection, whichever way Qt saw it.
    const bool cutShort = error == QNetworkReply::NoError && !m_tooLarge && !m_timedOut && !m_aborted &&
                          shorterThanAnnounced(*reply, m_raw.size());
    const bool replied = !m_tooLarge && !m_timedOut && !m_aborted && !cutShort && status.isValid() &&
                         (error == QNetworkReply::NoError || isHttpLevelError(error));
    if (replied) {
        m_url = reply->url().toString(QUrl::FullyEncoded);
        m_contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        m_body = decodeBody();
        m_raw.clear();
    } else if (m_tooLarge) {
        fail(QNetworkReply::UnknownContentError, QStringLiteral("Reply larger than 16 MiB"));
        WriteLog(QStringLiteral("HttpControl_Request error: ") + m_errorText);
    } else if (m_timedOut) {
        fail(QNetworkReply::TimeoutError, QStringLiteral("No complete reply within the time-out"));
    } else if (m_aborted) {
        fail(QNetworkReply::OperationCanceledError, describe(QNetworkReply::OperationCanceledError));
    } else if (cutShort) {
        fail(QNetworkReply::RemoteHostClosedError, describe(QNetworkReply::RemoteHostClosedError));
    } else {
        fail(error, describe(error));
    }
    if (loop)
        loop->exit(replied ? 0 : 1);

    // Every emission below may run a handler that releases the control or starts its next
    // transfer; the changes of this transfer then end there, so no stale Idle follows.
    const QPointer<HttpControl> self(this);
    const auto stillOurs = [&self, this, serial] { return self && m_serial == serial; };
    if (!replied && !m_aborted) {
        emit errorOccurred(int(m_error), m_errorText);
        if (!stillOurs())
            return;
    }
    if (replied) {
        if (!m_headersSeen) {
            m_headersSeen = true;
            setState(HeadersReceived);
            if (!stillOurs())
                return;
        }
        setState(Complete);
        if (!stillOurs())
            return;
    }
    setState(Idle);
}

void HttpControl::setState(int state)
{
    m_state = state;
    emit stateChanged(state);
}

QString HttpControl::decodeBody() const
{
    const QString charset = charsetOf(m_contentType);
    static const QStringList cp1252Names = {QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                            QStringLiteral("x-cp1252"),     QStringLiteral("iso-8859-1"),
                                            QStringLiteral("latin1"),       QStringLiteral("us-ascii")};
    if (!charset.isEmpty() && !cp1252Names.contains(charset)) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(m_raw);
    }
    return cp1252::decode(m_raw);
}
