/*
 * Tests the fake HTTP server with the HttpControl client. Handlers are registered by method and
 * path, and the server counts requests, connections and requests in flight. It records each
 * request with its query and form values decoded. Held answers keep requests open until they are
 * released.
 */
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/HttpControl.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The fake server itself: serving from its own thread while the caller blocks, handlers,
// the count of requests in flight, decoding of what it records.
class tst_fake_http_server : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void servesFromOwnThreadWhileCallerBlocks();
    void countsRequestsInFlight();
    void recordsDecodedQueryAndForm();
    void keepsConnectionsAlive();
    void unknownRouteIs404();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// get() returns with the body already filled, so it blocks; the reply can only arrive because the
// server answers from its own thread. requestReceived crosses threads too, so its count is polled.
void tst_fake_http_server::servesFromOwnThreadWhileCallerBlocks()
{
    FakeHttpServer server;
    QVERIFY(server.start(true));
    server.route("GET", "/echo", [](const FakeHttpRequest &r) {
        return FakeHttpResponse::ok("echo " + r.queryValue(QStringLiteral("v")).toLatin1());
    });
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/echo?v=one")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), QStringLiteral("echo one"));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<FakeHttpRequest>().path, QByteArray("/echo"));
}

// With answers held, all eight requests stay open at once, and each control is still busy.
// maxInFlight of 8 proves they overlapped. After release, each one gets its body and the in-flight
// count falls back to 0.
void tst_fake_http_server::countsRequestsInFlight()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    server.route("GET", "/slow", FakeHttpResponse::ok("x"));
    server.holdAnswers();
    std::vector<std::unique_ptr<HttpControl>> controls;
    for (int i = 0; i < 8; ++i) {
        controls.push_back(std::make_unique<HttpControl>());
        controls.back()->setTimeOut(0);
        controls.back()->setUrl(server.url(QStringLiteral("/slow")));
        QVERIFY(controls.back()->get());
    }
    QTRY_COMPARE(server.inFlight(), 8);
    for (const auto &c : controls)
        QVERIFY(c->busy());
    server.releaseAnswers();
    for (const auto &c : controls)
        QTRY_VERIFY(!c->busy());
    QCOMPARE(server.requestCount(), 8);
    for (const auto &c : controls)
        QCOMPARE(c->body(), QStringLiteral("x"));
    QCOMPARE(server.maxInFlight(), 8);
    QCOMPARE(server.inFlight(), 0);
}

// In the query, + decodes to a space and %26 to &, so k reads "a b&c". The form byte %80 is
// expected as U+20AC. "z=" counts as present with an empty value, and an empty response still
// gives status 200 with no body.
void tst_fake_http_server::recordsDecodedQueryAndForm()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    server.route("POST", "/f", FakeHttpResponse::empty());
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/f?k=a+b%26c&e=%E9")));
    QVERIFY(http.post(QStringLiteral("x=%80%20y&z=")));
    const FakeHttpRequest r = *server.lastRequest();
    QCOMPARE(r.queryValue(QStringLiteral("k")), QStringLiteral("a b&c"));
    QCOMPARE(r.queryValue(QStringLiteral("e")), QString(QChar(0xE9)));
    QCOMPARE(r.formValue(QStringLiteral("x")), QString(QChar(0x20AC)) + QStringLiteral(" y"));
    QVERIFY(r.hasFormValue(QStringLiteral("z")));
    QCOMPARE(r.formValue(QStringLiteral("z")), QString());
    QCOMPARE(http.httpStatus(), 200);
    QCOMPARE(http.body(), QString());
}

// Three requests from one control must share a single connection.
void tst_fake_http_server::keepsConnectionsAlive()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    server.route("GET", "/a", FakeHttpResponse::ok("a"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/a")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(http.get());
    QCOMPARE(server.requestCount(), 3);
    QCOMPARE(server.connectionCount(), 1);
}

// A path with no handler still completes the request, which get() reports as true, and answers
// with status 404.
void tst_fake_http_server::unknownRouteIs404()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/nothing")));
    QVERIFY(http.get());
    QCOMPARE(http.httpStatus(), 404);
}

QTEST_GUILESS_MAIN(tst_fake_http_server)
#include "tst_fake_http_server.moc"
