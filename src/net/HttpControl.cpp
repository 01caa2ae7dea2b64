#include "HttpControl.h"

#include "data/WebAddress.h"
#include "data/modCommon.h"
#include "net/BlockingDepth.h"
#include "net/HttpConnection.h"
#include "net/HttpWire.h"
#include "net/PageEncoding.h"
#include "net/pagereading/PageReading.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

#include <utility>

namespace {
const QByteArray userAgent =
    "Corvane/" + QByteArray::number(CORVANE_VERSION_MAJOR) + '.' + QByteArray::number(CORVANE_VERSION_MINOR);

// As many as browsers follow.
constexpr int kMaxRedirects = 50;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The language field as Qt's client sent it, so that servers answer as they always did.
QByteArray acceptLanguage()
{
    QString name = QLocale::system().name();
    if (name == QLatin1String("C"))
        name = QStringLiteral("en");
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name.toLatin1() + (name.startsWith(QLatin1String("en-")) ? QByteArray(",*") : QByteArray(",en,*"));
}

// What a failed connection is to the callers. A connection that asks the proxy fails at the proxy.
QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError e, bool atProxy)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return atProxy ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return atProxy ? QNetworkReply::ProxyConnectionClosedError : QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return atProxy ? QNetworkReply::ProxyNotFoundError : QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return atProxy ? QNetworkReply::ProxyTimeoutError : QNetworkReply::TimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::TemporaryNetworkFailureError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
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
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("Proxy not reachable");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Proxy authentication failed");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Address refused: only http and https are fetched");
    default:
        return QStringLiteral("Network error ") + QString::number(int(e));
    }
}

} // namespace

HttpControl::HttpControl(QObject *parent)
    : QObject(parent), m_cookies(new QNetworkCookieJar(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (!m_busy)
            return;
        m_timedOut = true;
        stop();
    });
}

HttpControl::~HttpControl()
{
    dropConnection();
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
    // The post string comes percent-encoded in its page's encoding (formencoding); a character
    // left in it as it is goes in the encoding of the page last read, as that page's form would.
    return start("POST", pageencoding::encodeForForm(postString, m_pageEncoding));
}

void HttpControl::abort()
{
    if (!m_busy)
        return;
    m_aborted = true;
    stop(); // finishes the transfer before it returns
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
    m_bodyReading.reset();
    m_raw.clear();
    m_error = error;
    m_errorText = description + where();
}

bool HttpControl::start(const QByteArray &verb, const QByteArray &payload)
{
    if (m_busy) {
        WriteLog(QStringLiteral("HttpControl_Request error: a transfer is running") + where());
        return false;
    }
    ++m_serial;
    m_body.clear();
    m_bodyReading.reset();
    m_raw.clear();
    m_contentType.clear();
    m_pageEncoding = pageencoding::kWindows1252;
    m_httpStatus = 0;
    m_error = QNetworkReply::NoError;
    m_errorText.clear();
    m_timedOut = false;
    m_aborted = false;
    m_tooLarge = false;
    m_headersSeen = false;

    const QUrl url(m_url.trimmed());
    m_requestHostPath = url.host() + url.path();
    if (!webaddress::fetchable(url))
        return refuse(QNetworkReply::ProtocolUnknownError, describe(QNetworkReply::ProtocolUnknownError));

    const QNetworkProxy previousProxy = m_transferProxy;
    if (m_proxy.trimmed().isEmpty()) {
        m_transferProxy = QNetworkProxy(QNetworkProxy::NoProxy);
    } else {
        const QString text = m_proxy.trimmed();
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const QString host = colon < 0 ? text : text.left(colon).trimmed();
        const ushort port = colon < 0 ? 0 : text.mid(colon + 1).trimmed().toUShort(&portOk);
        if (host.isEmpty() || !portOk || port == 0)
            return refuse(QNetworkReply::ProxyNotFoundError, QStringLiteral("Proxy setting is not host:port"));
        m_transferProxy = QNetworkProxy(QNetworkProxy::HttpProxy, host, port, m_proxyUser, m_proxyPassword);
    }
    if (!(m_transferProxy == previousProxy))
        m_proxyWantsLogin = false; // another proxy, or another login: it asks for it first

    m_busy = true;
    m_stepUrl = url;
    m_method = verb;
    m_payload = payload;
    m_redirects = 0;
    m_resent = false;
    sendStep();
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
    if (m_busy && m_serial == serial) {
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
    if (m_busy && m_serial == serial) {
        // The loop was left without the transfer ending (the application is quitting).
        abort();
        return false;
    }
    return outcome == 0;
}

void HttpControl::sendStep()
{
    HttpConnection::Endpoint endpoint;
    endpoint.secure = m_stepUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    endpoint.host = m_stepUrl.host(QUrl::FullyEncoded);
    endpoint.port = quint16(m_stepUrl.port(endpoint.secure ? 443 : 80));
    endpoint.proxy = m_transferProxy;
    if (!m_connection || !(m_connection->endpoint() == endpoint) || !m_connection->reusable()) {
        dropConnection();
        m_connection = new HttpConnection(endpoint, MaxBodyBytes, this);
        connect(m_connection, &HttpConnection::headersRead, this, &HttpControl::onHeadersRead);
        connect(m_connection, &HttpConnection::ended, this, &HttpControl::onEnded);
    }
    m_connection->send(request(*m_connection));
}

QByteArray HttpControl::request(const HttpConnection &connection)
{
    httpwire::Fields fields = {
        {"User-Agent", userAgent},
        // A length then counts the body as sent, and a cut is told from the bytes that came.
        {"Accept-Encoding", "identity"},
        {"Accept-Language", acceptLanguage()},
        {"Connection", "Keep-Alive"},
    };
    if (!m_cache) {
        fields.emplaceBack("Cache-Control", "no-cache");
        fields.emplaceBack("Pragma", "no-cache");
    }
    const QList<QNetworkCookie> cookies = m_cookies->cookiesForUrl(m_stepUrl);
    if (!cookies.isEmpty()) {
        QByteArrayList pairs;
        for (const QNetworkCookie &cookie : cookies)
            pairs.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
        fields.emplaceBack("Cookie", pairs.join("; "));
    }
    const bool asksProxy = connection.endpoint().asksProxy();
    m_proxyLoginSent = asksProxy && m_proxyWantsLogin && !m_transferProxy.user().isEmpty();
    if (m_proxyLoginSent) {
        const QByteArray login = m_transferProxy.user().toLatin1() + ':' + m_transferProxy.password().toLatin1();
        fields.emplaceBack("Proxy-Authorization", "Basic " + login.toBase64());
    }
    const bool posting = m_method == "POST";
    if (posting) {
        fields.emplaceBack("Content-Type", "application/x-www-form-urlencoded");
        fields.emplaceBack("Content-Length", QByteArray::number(m_payload.size()));
    }
    return httpwire::requestHead(m_method, m_stepUrl, asksProxy, fields) + (posting ? m_payload : QByteArray());
}

// A redirect, or a proxy's request for its login: the step leads on to another one, and only its
// header matters.
bool HttpControl::leadsOn(const httpwire::ResponseReader &reader) const
{
    if (isRedirect(reader.status()) && !reader.header("Location").isEmpty())
        return true;
    return reader.status() == 407 && m_connection && m_connection->endpoint().asksProxy();
}

void HttpControl::onHeadersRead()
{
    if (!m_busy || m_headersSeen || !m_connection)
        return;
    const httpwire::ResponseReader &reader = m_connection->reader();
    using Result = httpwire::ResponseReader::Result;
    if (leadsOn(reader) || reader.result() == Result::TooLarge || reader.result() == Result::Garbled)
        return;
    m_headersSeen = true;
    setState(HeadersReceived);
}

void HttpControl::onEnded(QAbstractSocket::SocketError socketError)
{
    if (!m_busy || !m_connection || sender() != m_connection)
        return;
    const httpwire::ResponseReader &reader = m_connection->reader();
    using Result = httpwire::ResponseReader::Result;
    if (reader.headersRead()) {
        m_httpStatus = reader.status();
        keepCookies(reader);
        if (leadsOn(reader)) {
            nextStep(reader);
            return;
        }
    }
    switch (reader.result()) {
    case Result::Whole:
        takeReply(reader);
        return;
    case Result::TooLarge:
        m_tooLarge = true;
        finish(false);
        return;
    case Result::Garbled:
        failTransfer(QNetworkReply::ProtocolFailure, QStringLiteral("Reply not readable: ") + reader.fault());
        return;
    case Result::CutShort:
    case Result::More:
        break;
    }
    if (!reader.anyByte() && m_connection->carriedBefore() && !m_resent) {
        // A server may end a connection it kept open just as the next request goes out; the
        // request never reached it, and goes again on a new connection.
        m_resent = true;
        dropConnection();
        sendStep();
        return;
    }
    const bool atProxy = m_connection->endpoint().asksProxy() && !reader.anyByte();
    const QNetworkReply::NetworkError error = reader.result() == Result::CutShort && reader.anyByte()
                                                  ? QNetworkReply::RemoteHostClosedError
                                                  : networkError(socketError, atProxy);
    failTransfer(error, describe(error));
}

void HttpControl::keepCookies(const httpwire::ResponseReader &reader)
{
    for (const QByteArray &line : reader.headers("Set-Cookie"))
        m_cookies->setCookiesFromUrl(QNetworkCookie::parseCookies(line), m_stepUrl);
}

void HttpControl::nextStep(const httpwire::ResponseReader &reader)
{
    m_resent = false;
    if (reader.status() == 407) {
        // The proxy wants its login: sent once it asks, as Basic, and with every request after.
        bool basic = false;
        for (const QByteArray &challenge : reader.headers("Proxy-Authenticate"))
            basic = basic || challenge.trimmed().toLower().startsWith("basic");
        if (m_proxyLoginSent || !basic || m_transferProxy.user().isEmpty()) {
            failTransfer(QNetworkReply::ProxyAuthenticationRequiredError,
                         describe(QNetworkReply::ProxyAuthenticationRequiredError));
            return;
        }
        m_proxyWantsLogin = true;
        sendStep();
        return;
    }
    const QUrl target = m_stepUrl.resolved(QUrl::fromEncoded(reader.header("Location")));
    if (!webaddress::fetchable(target)) {
        failTransfer(QNetworkReply::ProtocolUnknownError, describe(QNetworkReply::ProtocolUnknownError));
        return;
    }
    if (m_stepUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        failTransfer(QNetworkReply::InsecureRedirectError, describe(QNetworkReply::InsecureRedirectError));
        return;
    }
    if (++m_redirects > kMaxRedirects) {
        failTransfer(QNetworkReply::TooManyRedirectsError, describe(QNetworkReply::TooManyRedirectsError));
        return;
    }
    // As browsers do: a post answered by 301, 302 or 303 is followed by a plain GET; 307 and 308
    // repeat the post.
    const int status = reader.status();
    if (status == 303 || ((status == 301 || status == 302) && m_method == "POST")) {
        m_method = "GET";
        m_payload.clear();
    }
    m_stepUrl = target;
    sendStep();
}

void HttpControl::takeReply(const httpwire::ResponseReader &reader)
{
    QByteArray body = reader.body();
    const QByteArray coding = reader.header("Content-Encoding");
    switch (httpwire::decodeContent(coding, MaxBodyBytes, &body)) {
    case httpwire::Decoding::Done:
        break;
    case httpwire::Decoding::CutShort:
        failTransfer(QNetworkReply::RemoteHostClosedError, describe(QNetworkReply::RemoteHostClosedError));
        return;
    case httpwire::Decoding::TooLarge:
        m_tooLarge = true;
        finish(false);
        return;
    case httpwire::Decoding::Damaged:
        failTransfer(QNetworkReply::ProtocolFailure,
                     QStringLiteral("Reply not readable: its compressed body is damaged"));
        return;
    case httpwire::Decoding::NotAskedFor:
        failTransfer(QNetworkReply::ProtocolFailure,
                     QStringLiteral("Reply refused: it is compressed in a way that was not asked for"));
        return;
    }
    m_raw = std::move(body);
    m_url = m_stepUrl.toString(QUrl::FullyEncoded);
    m_contentType = reader.header("Content-Type");
    m_body = decodeBody();
    m_raw.clear();
    finish(true);
}

// The transfer stops here: by the deadline or by abort().
void HttpControl::stop()
{
    if (m_connection && m_connection->reader().headersRead())
        m_httpStatus = m_connection->reader().status();
    dropConnection();
    finish(false);
}

void HttpControl::dropConnection()
{
    HttpConnection *connection = m_connection;
    m_connection = nullptr;
    if (!connection)
        return;
    disconnect(connection, nullptr, this, nullptr);
    connection->close();
    // It may be on the stack of the handler that ended the transfer.
    connection->deleteLater();
}

void HttpControl::failTransfer(QNetworkReply::NetworkError error, const QString &description)
{
    fail(error, description);
    finish(false);
}

void HttpControl::finish(bool replied)
{
    // Our state first: abort() lands here before it returns, and handlers may start a new request.
    m_busy = false;
    m_deadline->stop();
    QEventLoop *loop = std::exchange(m_loop, nullptr);
    const quint64 serial = m_serial;
    if (!replied) {
        if (m_tooLarge) {
            fail(QNetworkReply::UnknownContentError, QStringLiteral("Reply larger than 16 MiB"));
            WriteLog(QStringLiteral("HttpControl_Request error: ") + m_errorText);
        } else if (m_timedOut) {
            fail(QNetworkReply::TimeoutError, QStringLiteral("No complete reply within the time-out"));
        } else if (m_aborted) {
            fail(QNetworkReply::OperationCanceledError, describe(QNetworkReply::OperationCanceledError));
        }
        if (m_connection && !m_connection->reusable())
            dropConnection();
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

// The encoding a browser would read the page in: its byte-order mark, else the charset the reply
// names when that is a label browsers know, else the charset a <meta> among its first 1,024 bytes
// declares, else Windows-1252. The last two are tentative: the first <meta> of the head that
// declares an encoding, however late, settles it, as the tree builder meets it; a page it names
// another encoding for is read again in that one, once. The one rule for every reader of a reply.
QString HttpControl::decodeBody()
{
    struct Mark
    {
        QByteArrayView bytes;
        const QByteArray &encoding;
    };
    static const QByteArray utf16be = QByteArrayLiteral("UTF-16BE");
    static const QByteArray utf16le = QByteArrayLiteral("UTF-16LE");
    const Mark marks[] = {{"\xEF\xBB\xBF", pageencoding::kUtf8}, {"\xFE\xFF", utf16be}, {"\xFF\xFE", utf16le}};
    for (const Mark &mark : marks) {
        if (m_raw.startsWith(mark.bytes)) {
            m_pageEncoding = mark.encoding;
            return pageencoding::decode(QByteArrayView(m_raw).sliced(mark.bytes.size()), m_pageEncoding);
        }
    }
    m_pageEncoding = pageencoding::ofContentType(m_contentType);
    if (!m_pageEncoding.isEmpty())
        return pageencoding::decode(m_raw, m_pageEncoding);
    m_pageEncoding = pageencoding::prescan(m_raw);
    if (m_pageEncoding.isEmpty())
        m_pageEncoding = pageencoding::kWindows1252;
    QString text = pageencoding::decode(m_raw, m_pageEncoding);
    // The page is read once as a browser reads it, and the reading kept with the body: the readers
    // of the page find it again. Read in another encoding, the page is another text.
    std::shared_ptr<const htmlscan::PageReading> reading = htmlscan::PageReading::of(text);
    const QByteArray declared = reading->declaredEncoding();
    if (!declared.isEmpty() && declared != m_pageEncoding && pageencoding::decodable(declared)) {
        m_pageEncoding = declared;
        text = pageencoding::decode(m_raw, m_pageEncoding);
        reading.reset();
    }
    m_bodyReading = std::move(reading);
    return text;
}
