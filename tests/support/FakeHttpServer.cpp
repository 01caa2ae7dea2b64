/*
 * A small HTTP/1.1 server for tests. It has helpers that parse request data, builders for canned
 * responses, and a core in the server's thread that buffers each connection, parses one request at
 * a time, asks the gate and then the matching route for an answer and writes it out (delayed,
 * held, hanging, cut short or raw). The FakeHttpServer facade sets routes, the gate and holding,
 * and reads the records from the test's thread; every value the two threads share is read or
 * written under the core's mutex. A connection's requests are answered strictly in order: while
 * one is busy the next stays in the buffer until respond finishes and parses again.
 */
#include "FakeHttpServer.h"

#include "platform/Cp1252.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

// ---------------------------------------------------------------------------------------------
// Request helpers

QList<QPair<QString, QString>> decodeFormPairs(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> pairs;
    if (encoded.isEmpty())
        return pairs;
    // '+' becomes a space before percent-decoding, so an encoded "%2B" still ends up as a plus;
    // the bytes are then read as cp1252.
    const auto decode = [](QByteArray part) {
        part.replace('+', ' ');
        return cp1252::decode(QByteArray::fromPercentEncoding(part));
    };
    for (const QByteArray &pair : encoded.split('&')) {
        // Skips the empty pieces that "a=1&&b=2" or a trailing '&' leave.
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // A piece with no '=' is a name with an empty value: "flag" gives ("flag", "").
        if (eq < 0)
            pairs.append({decode(pair), QString()});
        else
            pairs.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return pairs;
}

QByteArray FakeHttpRequest::header(const QByteArray &name) const
{
    // Names match without regard to case and the first match wins; a missing header and an empty
    // one both give an empty array, which only hasHeader tells apart.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool FakeHttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Names match exactly and the first occurrence wins; a missing name and an empty value both give
// an empty string.
static QString valueOf(const QList<QPair<QString, QString>> &pairs, const QString &name)
{
    for (const auto &p : pairs) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

QString FakeHttpRequest::queryValue(const QString &name) const
{
    return valueOf(query, name);
}

QString FakeHttpRequest::formValue(const QString &name) const
{
    return valueOf(form, name);
}

bool FakeHttpRequest::hasFormValue(const QString &name) const
{
    for (const auto &p : form) {
        if (p.first == name)
            return true;
    }
    return false;
}

// Looks through every Cookie header, splitting on ';' and trimming each item. eq > 0 skips items
// with no name. "a=1; sid=xyz" with name "sid" gives "xyz". The optional tells an empty value
// apart from an absent cookie.
static std::optional<QByteArray> cookieIn(const FakeHttpRequest &request, const QByteArray &name)
{
    for (const auto &h : request.headers) {
        if (h.first.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &part : h.second.split(';')) {
            const QByteArray item = part.trimmed();
            const qsizetype eq = item.indexOf('=');
            if (eq > 0 && item.left(eq) == name)
                return item.mid(eq + 1);
        }
    }
    return std::nullopt;
}

QByteArray FakeHttpRequest::cookie(const QByteArray &name) const
{
    return cookieIn(*this, name).value_or(QByteArray());
}

bool FakeHttpRequest::hasCookie(const QByteArray &name) const
{
    return cookieIn(*this, name).has_value();
}

// ---------------------------------------------------------------------------------------------
// Response helpers

FakeHttpResponse FakeHttpResponse::ok(const QByteArray &body, const QByteArray &contentType)
{
    FakeHttpResponse r;
    r.body = body;
    // An empty content type adds no header at all.
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

FakeHttpResponse FakeHttpResponse::text(int status, const QByteArray &body)
{
    FakeHttpResponse r = ok(body, "text/plain");
    r.status = status;
    return r;
}

// No body and no headers; respond still adds "Content-Length: 0".
FakeHttpResponse FakeHttpResponse::empty(int status)
{
    FakeHttpResponse r;
    r.status = status;
    return r;
}

FakeHttpResponse FakeHttpResponse::redirect(const QByteArray &location, int status)
{
    FakeHttpResponse r;
    r.status = status;
    r.headers.append({"Location", location});
    return r;
}

// deliver never writes such an answer, so the request stays in flight until the client closes the
// connection.
FakeHttpResponse FakeHttpResponse::hanging()
{
    FakeHttpResponse r;
    r.hang = true;
    return r;
}

FakeHttpResponse FakeHttpResponse::delayed(int ms, const QByteArray &body)
{
    FakeHttpResponse r = ok(body);
    r.delayMs = ms;
    return r;
}

// respond announces the full body length but sends only the first `bytes` of it and then closes,
// so the client sees a short body.
FakeHttpResponse FakeHttpResponse::dropAfter(qint64 bytes, const QByteArray &body)
{
    FakeHttpResponse r = ok(body);
    r.closeAfterBytes = bytes;
    return r;
}

// respond writes these bytes exactly as given, with no status line or headers of its own, and then
// closes the connection.
FakeHttpResponse FakeHttpResponse::raw(const QByteArray &wire)
{
    FakeHttpResponse r;
    r.wire = wire;
    return r;
}

// Appends without replacing, so a header can be given more than once (several Set-Cookie lines);
// returns *this for chaining.
FakeHttpResponse &FakeHttpResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeHttpResponse &FakeHttpResponse::withCookie(const QByteArray &setCookie)
{
    return withHeader("Set-Cookie", setCookie);
}

// Checked after the handler has run: a request without this exact cookie gets a 403 instead of the
// answer.
FakeHttpResponse &FakeHttpResponse::requiringCookie(const QByteArray &nameValue)
{
    requiredCookie = nameValue;
    return *this;
}

FakeHttpResponse &FakeHttpResponse::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

// A status not in this table gets "Status" as its reason phrase unless the response sets its own.
static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// ---------------------------------------------------------------------------------------------
// The serving side: lives in the server's thread.

namespace {
// An empty method matches requests of any method.
struct Route
{
    QByteArray method;
    QByteArray path;
    FakeHttpHandler handler;
};

// Ids count from 1 in the order connections are accepted.
struct Connection
{
    int id = 0;
    QByteArray buffer;
    bool busy = false;    // a request of this connection waits for its answer
    bool closing = false; // the last answer is out; nothing more is read
};
} // namespace

class FakeHttpServerCore final : public LoopbackServerCore
{
public:
    explicit FakeHttpServerCore(FakeHttpServer *facade) : m_facade(facade) {}

    // Shared state, guarded by the mutex.
    mutable QMutex mutex;
    QList<Route> routes;
    std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &)> gate;
    QList<FakeHttpRequest> records;
    int inFlight = 0;
    int maxInFlight = 0;
    bool holding = false;
    int connections = 0;

protected:
    // The counter is taken under the mutex because the facade reads it from the test's thread;
    // m_connections is only touched in the server's thread and needs no lock.
    void connectionAccepted(QTcpSocket *socket) override
    {
        int id = 0;
        {
            QMutexLocker lock(&mutex);
            id = ++connections;
        }
        m_connections.insert(socket, Connection{id, {}, false});
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
    }

private:
    // A connection that drops while its request waits gives that request back to the in-flight
    // count. deleteLater is used because this runs from the socket's own signal.
    void dropConnection(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        if (it->busy)
            finishRequest();
        m_connections.erase(it);
        socket->deleteLater();
    }

    void finishRequest()
    {
        QMutexLocker lock(&mutex);
        --inFlight;
    }

    void readFrom(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        // A single readyRead may carry part of a request or several; bytes pile up here until a
        // whole request is there.
        it->buffer.append(socket->readAll());
        processBuffer(socket);
    }

    void processBuffer(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        // One request at a time per connection: a busy connection's pipelined requests wait in the
        // buffer, and a closing one reads nothing more.
        if (it == m_connections.end() || it->busy || it->closing)
            return;
        Connection &conn = *it;
        const qsizetype headerEnd = conn.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting on '\n' and trimming each line also removes the '\r'.
        const QList<QByteArray> lines = conn.buffer.left(headerEnd).split('\n');
        FakeHttpRequest request;
        request.connection = conn.id;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        // With no Content-Length the body is taken as empty.
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
            else if (name.compare("Host", Qt::CaseInsensitive) == 0)
                request.host = value;
        }
        const qsizetype bodyStart = headerEnd + 4;
        // If the headers end at offset 100, the body starts at 104; with Content-Length 20 the
        // buffer must hold 124 bytes, otherwise the next readyRead tries again.
        if (conn.buffer.size() - bodyStart < contentLength)
            return; // wait for the rest of the body
        request.body = conn.buffer.mid(bodyStart, contentLength);
        // Only this request's bytes are removed, so whatever is left is the start of the next
        // pipelined request.
        conn.buffer.remove(0, bodyStart + contentLength);

        QByteArray pathAndQuery = request.target;
        if (pathAndQuery.startsWith("http://") || pathAndQuery.startsWith("https://")) {
            const qsizetype hostStart = pathAndQuery.indexOf("//") + 2;
            const qsizetype slash = pathAndQuery.indexOf('/', hostStart);
            pathAndQuery = slash < 0 ? QByteArray("/") : pathAndQuery.mid(slash);
        }
        const qsizetype q = pathAndQuery.indexOf('?');
        request.path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
        request.rawQuery = q < 0 ? QByteArray() : pathAndQuery.mid(q + 1);
        request.query = decodeFormPairs(request.rawQuery);
        // The body is decoded as a form only for the urlencoded content type; any other body
        // leaves form empty.
        if (request.header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded"))
            request.form = decodeFormPairs(request.body);

        const bool clientCloses = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        conn.busy = true;
        // The gate and the handler are copied under the lock and run outside it, so a handler may
        // call facade methods that take the same mutex.
        std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &)> gateCopy;
        FakeHttpHandler handler;
        {
            QMutexLocker lock(&mutex);
            records.append(request);
            ++inFlight;
            maxInFlight = std::max(maxInFlight, inFlight);
            gateCopy = gate;
            // The loop does not stop at the first match, so the last matching route wins; for
            // example, a route with an empty method added after a method-specific one overrides
            // it.
            for (const Route &route : std::as_const(routes)) {
                if ((route.method.isEmpty() || route.method == request.method) && route.path == request.path)
                    handler = route.handler;
            }
        }
        std::optional<FakeHttpResponse> answer;
        if (gateCopy)
            answer = gateCopy(request);
        // A gate answer skips the routes entirely; with no gate answer and no route the request
        // gets 404.
        if (!answer)
            answer = handler ? handler(request) : FakeHttpResponse::text(404, "not found");
        // Announced once its handler has run, so that what the handler records is there for
        // whoever reacts to the announcement.
        QMetaObject::invokeMethod(
            m_facade, [facade = m_facade, request] { emit facade->requestReceived(request); }, Qt::QueuedConnection);
        FakeHttpResponse response = *answer;
        // "sid=abc" requires cookie "sid" with value "abc". Without '=', left(-1) yields the whole
        // string as the name and the value is empty.
        if (!response.requiredCookie.isEmpty()) {
            const qsizetype eq = response.requiredCookie.indexOf('=');
            const QByteArray name = response.requiredCookie.left(eq);
            const QByteArray value = eq < 0 ? QByteArray() : response.requiredCookie.mid(eq + 1);
            if (!request.hasCookie(name) || request.cookie(name) != value)
                response = FakeHttpResponse::text(403, "cookie required");
        }
        if (clientCloses)
            response.closeConnection = true;

        bool hold = false;
        {
            QMutexLocker lock(&mutex);
            hold = holding;
        }
        // A held request stays busy and counted in flight; the QPointer lets a release skip a
        // socket that has been deleted meanwhile.
        if (hold) {
            held.append({QPointer<QTcpSocket>(socket), response});
            return;
        }
        deliver(socket, response);
    }

    void deliver(QTcpSocket *socket, const FakeHttpResponse &response)
    {
        if (response.hang)
            return; // the request stays in flight until the client gives up
        // The delay runs on a timer in the server's thread. The guard drops the answer if the
        // socket is gone, and the connection stays busy, so later requests on it wait too.
        if (response.delayMs > 0) {
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                if (guard)
                    respond(guard, response);
            });
            return;
        }
        respond(socket, response);
    }

public:
    // Sends the answers held so far, in the order their requests came. Runs in the server's thread.
    void releaseHeld()
    {
        // The list is taken whole before delivering, so anything held again during delivery is
        // kept for a later release.
        const auto answers = std::exchange(held, {});
        for (const auto &[socket, response] : answers) {
            if (socket)
                deliver(socket, response);
        }
    }

private:
    void respond(QTcpSocket *socket, const FakeHttpResponse &response)
    {
        auto it = m_connections.find(socket);
        // The busy check drops an answer whose request is no longer waiting, such as one for a
        // connection that was already closed.
        if (it == m_connections.end() || !it->busy)
            return;
        if (!response.wire.isEmpty()) {
            socket->write(response.wire);
            it->busy = false;
            finishRequest();
            it->closing = true;
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                         (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason) + "\r\n";
        bool hasLength = false;
        for (const auto &h : response.headers) {
            out += h.first + ": " + h.second + "\r\n";
            if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                hasLength = true;
        }
        // Content-Length is added unless the response set it itself or asked for none; without it
        // the client can only find the body's end when the connection closes.
        if (!hasLength && !response.withoutLength)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        const bool closing = response.closeConnection || response.closeAfterBytes >= 0 || response.withoutLength;
        out += closing ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        out += "\r\n";
        // With a body of 100 bytes and closeAfterBytes 10, the header says "Content-Length: 100"
        // but only 10 body bytes go out before the close.
        if (response.closeAfterBytes >= 0)
            out += response.body.left(response.closeAfterBytes);
        else
            out += response.body;
        socket->write(out);
        // busy is cleared before parsing again so the next buffered request can be taken.
        it->busy = false;
        finishRequest();
        if (closing) {
            it->closing = true;
            socket->disconnectFromHost();
            return;
        }
        // Requests that already arrived produce no new readyRead, so they are parsed now.
        if (!it->buffer.isEmpty())
            processBuffer(socket);
    }

    FakeHttpServer *m_facade = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<std::pair<QPointer<QTcpSocket>, FakeHttpResponse>> held; // the server thread's only
};

// ---------------------------------------------------------------------------------------------
// The facade

FakeHttpServer::FakeHttpServer(QObject *parent)
    : LoopbackServer(new FakeHttpServerCore(this), parent), m_core(static_cast<FakeHttpServerCore *>(core()))
{}

// The core's handlers emit this object's signals, so the server must stop before this object is
// destroyed.
FakeHttpServer::~FakeHttpServer()
{
    // The handlers emit this object's signals: none may run once it is being taken down.
    stop();
}

bool FakeHttpServer::start(bool ownThread)
{
    return startListening(ownThread, QStringLiteral("FakeHttpServer"));
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QString FakeHttpServer::url(const QString &pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void FakeHttpServer::route(const QByteArray &method, const QByteArray &path, const FakeHttpResponse &response)
{
    // The same copied response is returned for every request on this route.
    route(method, path, [response](const FakeHttpRequest &) { return response; });
}

// A route with the same method and path has its handler replaced in place; any other is appended.
// The change applies from the next request parsed.
void FakeHttpServer::route(const QByteArray &method, const QByteArray &path, FakeHttpHandler handler)
{
    QMutexLocker lock(&m_core->mutex);
    for (Route &r : m_core->routes) {
        if (r.method == method && r.path == path) {
            r.handler = std::move(handler);
            return;
        }
    }
    m_core->routes.append(Route{method, path, std::move(handler)});
}

void FakeHttpServer::clearRoutes()
{
    QMutexLocker lock(&m_core->mutex);
    m_core->routes.clear();
}

void FakeHttpServer::setGate(std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &)> gate)
{
    QMutexLocker lock(&m_core->mutex);
    m_core->gate = std::move(gate);
}

void FakeHttpServer::holdAnswers()
{
    QMutexLocker lock(&m_core->mutex);
    m_core->holding = true;
}

// The flag is cleared first so that new answers go straight out. invokeMethod with AutoConnection
// queues the release when called from another thread, so it runs after any request the server's
// thread is taking in right now, and runs it directly when called from the server's own thread.
void FakeHttpServer::releaseAnswers()
{
    {
        QMutexLocker lock(&m_core->mutex);
        m_core->holding = false;
    }
    // Queued behind any request the server thread is taking in right now, so none stays held.
    QMetaObject::invokeMethod(
        m_core, [core = m_core] { core->releaseHeld(); }, Qt::AutoConnection);
}

QList<FakeHttpRequest> FakeHttpServer::requests() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->records;
}

// Compares the path without its query.
QList<FakeHttpRequest> FakeHttpServer::requestsTo(const QByteArray &path) const
{
    QMutexLocker lock(&m_core->mutex);
    QList<FakeHttpRequest> out;
    for (const FakeHttpRequest &r : std::as_const(m_core->records)) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int FakeHttpServer::requestCount() const
{
    QMutexLocker lock(&m_core->mutex);
    return int(m_core->records.size());
}

std::optional<FakeHttpRequest> FakeHttpServer::lastRequest() const
{
    QMutexLocker lock(&m_core->mutex);
    if (m_core->records.isEmpty())
        return std::nullopt;
    return m_core->records.constLast();
}

// maxInFlight restarts from the current in-flight count, not from zero, so requests still waiting
// count toward the new maximum.
void FakeHttpServer::clearRequests()
{
    QMutexLocker lock(&m_core->mutex);
    m_core->records.clear();
    m_core->maxInFlight = m_core->inFlight;
}

int FakeHttpServer::maxInFlight() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->maxInFlight;
}

int FakeHttpServer::inFlight() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->inFlight;
}

// Counts every connection accepted so far, including closed ones.
int FakeHttpServer::connectionCount() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->connections;
}
