#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class FakeHttpServerCore;

// One request as the fake server received it. Query and form values are decoded from
// Windows-1252 bytes ("+" read as a blank), the way the program encodes them.
struct FakeHttpRequest
{
    QByteArray method;
    QByteArray target; // the request target as sent: origin form, or absolute form through a proxy
    QByteArray path;   // the path of the target, still percent-encoded, without the query
    QByteArray rawQuery;
    QByteArray host; // the Host header
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<QPair<QString, QString>> query;
    QList<QPair<QString, QString>> form; // filled when the body is application/x-www-form-urlencoded
    int connection = 0;                  // numbers the connections of the server from 1

    QByteArray header(const QByteArray &name) const; // "" when missing; names without regard to case
    bool hasHeader(const QByteArray &name) const;
    QString queryValue(const QString &name) const;
    QString formValue(const QString &name) const;
    bool hasFormValue(const QString &name) const;
    QByteArray cookie(const QByteArray &name) const; // from the Cookie header
    bool hasCookie(const QByteArray &name) const;
};

// What the fake server answers. Build one with the helpers below and adjust the members.
struct FakeHttpResponse
{
    int status = 200;
    QByteArray reason; // "" picks the usual phrase
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;             // answer after this many milliseconds
    bool hang = false;           // never answer; the connection stays open
    qint64 closeAfterBytes = -1; // announce the whole body, send only this many bytes of it, then close
    bool closeConnection = false;
    bool withoutLength = false; // no Content-Length: the body ends where the server closes the connection
    QByteArray requiredCookie;  // "name=value": without it the request gets 403 "cookie required"
    QByteArray wire;            // when set, sent as it stands in place of status, headers and body; then close

    static FakeHttpResponse ok(const QByteArray &body, const QByteArray &contentType = "text/html");
    static FakeHttpResponse text(int status, const QByteArray &body);
    static FakeHttpResponse empty(int status = 200);
    static FakeHttpResponse redirect(const QByteArray &location, int status = 302);
    static FakeHttpResponse hanging();
    static FakeHttpResponse delayed(int ms, const QByteArray &body);
    static FakeHttpResponse dropAfter(qint64 bytes, const QByteArray &body);
    // A reply written byte for byte as given (status line, headers and body), then the connection
    // closes: for replies the other helpers cannot spell, such as chunks cut short.
    static FakeHttpResponse raw(const QByteArray &wire);

    FakeHttpResponse &withHeader(const QByteArray &name, const QByteArray &value);
    FakeHttpResponse &withCookie(const QByteArray &setCookie); // adds a Set-Cookie header
    FakeHttpResponse &requiringCookie(const QByteArray &nameValue);
    FakeHttpResponse &withDelay(int ms);
};

using FakeHttpHandler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

// An HTTP/1.1 server on 127.0.0.1 and a free port, with keep-alive, for tests. Routes go by
// method and path (the path without the query); an unknown route gets 404. Every request is
// recorded. Route setup and the records are safe to use from any thread, so the server can
// run in a thread of its own while the test's thread waits in a blocking call.
class FakeHttpServer final : public LoopbackServer
{
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;
    Q_DISABLE_COPY_MOVE(FakeHttpServer)

    // Listens on 127.0.0.1, port 0. With `ownThread` the server serves from a thread of its
    // own; handlers then run in that thread.
    bool start(bool ownThread = false);
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString &pathAndQuery) const;

    // An empty method matches every method.
    void route(const QByteArray &method, const QByteArray &path, const FakeHttpResponse &response);
    void route(const QByteArray &method, const QByteArray &path, FakeHttpHandler handler);
    void clearRoutes();
    // Checked before the routes: a response here answers the request instead (a proxy's 407).
    void setGate(std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &)> gate);

    // A gate for counts that depend on timing: while held, every answer waits (its request stays
    // in flight) until releaseAnswers() sends them, in the order the requests came; after that
    // requests are answered as they come. Delays and hangs of an answer apply after its release.
    void holdAnswers();
    void releaseAnswers();

    QList<FakeHttpRequest> requests() const;
    QList<FakeHttpRequest> requestsTo(const QByteArray &path) const;
    int requestCount() const;
    std::optional<FakeHttpRequest> lastRequest() const;
    void clearRequests();
    int maxInFlight() const; // the most requests received and not yet answered at once
    int inFlight() const;
    int connectionCount() const; // connections accepted so far

signals:
    // Queued to the thread that owns this object.
    void requestReceived(const FakeHttpRequest &request);

private:
    friend class FakeHttpServerCore;
    FakeHttpServerCore *const m_core;
};

// The decoding the fake server uses: "+" as a blank, percent escapes as Windows-1252 bytes.
QList<QPair<QString, QString>> decodeFormPairs(const QByteArray &encoded);
