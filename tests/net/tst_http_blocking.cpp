#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/BlockingDepth.h"
#include "net/HttpControl.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// How a transfer ends: blocking deadline, Disconnect while waiting, dropped connections, and the
// state changes of an asynchronous transfer.
class tst_http_blocking : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<FakeHttpServer>();
        QVERIFY(m_server->start());
    }
    void cleanup()
    {
        m_server.reset();
        m_env.reset();
    }

    void deadlineEndsBlockingCall();
    void abortWhileWaitingReturnsAtOnce();
    void blockingDepthCountsTheWait();
    void droppedConnectionGivesEmptyBody_data();
    void droppedConnectionGivesEmptyBody();
    void droppedConnectionNeverPassesForTheWholeReply();
    void asynchronousStatesEndIdle();
    void asynchronousAbortReportsIdle();
    void secondRequestWhileBusyIsRefused();
    void delayedReplyWithinDeadline();
    void releasedWhileWaiting();
    void nextTransferFromCompleteHandler_data();
    void nextTransferFromCompleteHandler();
    void endedWaitLeavesNoDeadlineBehind();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeHttpServer> m_server;
};

void tst_http_blocking::deadlineEndsBlockingCall()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    HttpControl http;
    http.setTimeOut(100);
    QSignalSpy errors(&http, &HttpControl::errorOccurred);
    http.setUrl(m_server->url(QStringLiteral("/hang")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!http.get());
    QVERIFY(clock.elapsed() >= 90); // a coarse timer may fire up to 5% early, and elapsed() truncates
    QVERIFY(http.timedOut());
    QVERIFY(!http.busy());
    QCOMPARE(http.state(), int(HttpControl::Idle));
    QCOMPARE(http.body(), QString());
    QCOMPARE(http.error(), QNetworkReply::TimeoutError);
    QCOMPARE(errors.count(), 1);
    // The aborted request no longer holds the server.
    QTRY_COMPARE(m_server->inFlight(), 0);
}

void tst_http_blocking::abortWhileWaitingReturnsAtOnce()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    HttpControl http;
    http.setTimeOut(60000);
    QSignalSpy errors(&http, &HttpControl::errorOccurred);
    http.setUrl(m_server->url(QStringLiteral("/hang")));
    // A user's Disconnect arrives while the call waits for the page.
    connect(
        m_server.get(), &FakeHttpServer::requestReceived, &http,
        [&http] {
            QVERIFY(http.busy());
            http.abort();
        },
        Qt::SingleShotConnection);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!http.get());
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(http.aborted());
    QVERIFY(!http.busy());
    QCOMPARE(http.body(), QString());
    QCOMPARE(errors.count(), 0);

    // The control takes a new request at once.
    m_server->route("GET", "/next", FakeHttpResponse::ok("next"));
    http.setUrl(m_server->url(QStringLiteral("/next")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), QStringLiteral("next"));
}

void tst_http_blocking::blockingDepthCountsTheWait()
{
    m_server->route("GET", "/slow", FakeHttpResponse::ok("slow"));
    m_server->holdAnswers();
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/slow")));
    int seen = -1;
    // Looked at while the call waits for the page, which comes only after that.
    connect(m_server.get(), &FakeHttpServer::requestReceived, &http, [this, &seen] {
        seen = blockingdepth::current();
        m_server->releaseAnswers();
    });
    QCOMPARE(blockingdepth::current(), 0);
    QVERIFY(http.get());
    QCOMPARE(seen, 1);
    QCOMPARE(blockingdepth::current(), 0);
    QCOMPARE(http.body(), QStringLiteral("slow"));
}

void tst_http_blocking::droppedConnectionGivesEmptyBody_data()
{
    QTest::addColumn<int>("timeOut");
    QTest::addRow("blocking") << 5000;
    QTest::addRow("asynchronous") << 0;
}

// A connection closed short of the announced length is a dropped connection, whatever order the
// last bytes and the close arrive in; Qt's client once let such a reply through now and then, so
// the case is asked many times over.
void tst_http_blocking::droppedConnectionNeverPassesForTheWholeReply()
{
    m_server->route("GET", "/partial",
                    FakeHttpResponse::dropAfter(11, "[Engines]\r\n1=FindWhat\r\n[FindWhat]\r\nLoginURL=x\r\n"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/partial")));
    for (int i = 0; i < 1000; ++i) {
        QVERIFY2(!http.get(), qPrintable(QStringLiteral("request %1 passed for the whole reply").arg(i + 1)));
        QCOMPARE(http.body(), QString());
        QCOMPARE(http.error(), QNetworkReply::RemoteHostClosedError);
    }
}

void tst_http_blocking::droppedConnectionGivesEmptyBody()
{
    QFETCH(int, timeOut);
    m_server->route("GET", "/partial", FakeHttpResponse::dropAfter(10, QByteArray(1000, 'a')));
    HttpControl http;
    http.setTimeOut(timeOut);
    QSignalSpy states(&http, &HttpControl::stateChanged);
    QSignalSpy errors(&http, &HttpControl::errorOccurred);
    http.setUrl(m_server->url(QStringLiteral("/partial")));
    const bool ok = http.get();
    if (timeOut > 0)
        QVERIFY(!ok);
    QTRY_VERIFY(!http.busy());
    QCOMPARE(http.state(), int(HttpControl::Idle));
    QCOMPARE(http.body(), QString());
    QVERIFY(http.error() != QNetworkReply::NoError);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(states.constLast().at(0).toInt(), int(HttpControl::Idle));
    for (const auto &args : std::as_const(states))
        QVERIFY(args.at(0).toInt() != int(HttpControl::Complete));
}

void tst_http_blocking::asynchronousStatesEndIdle()
{
    m_server->route("GET", "/page", FakeHttpResponse::ok("page body"));
    HttpControl http;
    http.setTimeOut(0);
    QSignalSpy states(&http, &HttpControl::stateChanged);
    http.setUrl(m_server->url(QStringLiteral("/page")));
    QVERIFY(http.get());
    QVERIFY(http.busy());
    QTRY_VERIFY(!http.busy());
    QList<int> seen;
    for (const auto &args : std::as_const(states))
        seen.append(args.at(0).toInt());
    QCOMPARE(seen, (QList<int>{HttpControl::Requesting, HttpControl::HeadersReceived, HttpControl::Complete,
                               HttpControl::Idle}));
    QCOMPARE(http.body(), QStringLiteral("page body"));
    QCOMPARE(http.httpStatus(), 200);
}

void tst_http_blocking::asynchronousAbortReportsIdle()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    HttpControl http;
    http.setTimeOut(0);
    http.setUrl(m_server->url(QStringLiteral("/hang")));
    QVERIFY(http.get());
    QTRY_COMPARE(m_server->inFlight(), 1);
    QSignalSpy states(&http, &HttpControl::stateChanged);
    http.abort();
    QVERIFY(!http.busy());
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), int(HttpControl::Idle));
    QCOMPARE(http.body(), QString());
}

void tst_http_blocking::secondRequestWhileBusyIsRefused()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    m_server->route("GET", "/other", FakeHttpResponse::ok("other"));
    HttpControl http;
    http.setTimeOut(0);
    http.setUrl(m_server->url(QStringLiteral("/hang")));
    QVERIFY(http.get());
    http.setUrl(m_server->url(QStringLiteral("/other")));
    QVERIFY(!http.get());
    QVERIFY(http.busy());
    http.abort();
    QTRY_COMPARE(m_server->inFlight(), 0);
    QCOMPARE(m_server->requestsTo("/other").size(), 0);
}

void tst_http_blocking::delayedReplyWithinDeadline()
{
    m_server->route("GET", "/slow", FakeHttpResponse::delayed(150, "late but in time"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/slow")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), QStringLiteral("late but in time"));
    QVERIFY(!http.timedOut());
}

void tst_http_blocking::releasedWhileWaiting()
{
    // The owner is released (deleteLater) by a handler while its blocking call waits.
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    QPointer<HttpControl> http = new HttpControl;
    http->setTimeOut(60000);
    http->setUrl(m_server->url(QStringLiteral("/hang")));
    connect(m_server.get(), &FakeHttpServer::requestReceived, http, [http] { http->deleteLater(); });
    const bool ok = http->get();
    QVERIFY(!ok);
    QTRY_VERIFY(http.isNull());
    QCOMPARE(blockingdepth::current(), 0);
    QTRY_COMPARE(m_server->inFlight(), 0);
}

void tst_http_blocking::nextTransferFromCompleteHandler_data()
{
    QTest::addColumn<int>("timeOut");
    QTest::addRow("blocking") << 5000;
    QTest::addRow("asynchronous") << 0;
}

void tst_http_blocking::nextTransferFromCompleteHandler()
{
    // A handler that starts the next page as soon as one is complete: the first transfer's wait
    // must end and no stale Idle may be reported while the second one runs.
    QFETCH(int, timeOut);
    m_server->route("GET", "/first", FakeHttpResponse::ok("first"));
    m_server->route("GET", "/second", FakeHttpResponse::ok("second"));
    HttpControl http;
    http.setTimeOut(timeOut);
    QList<int> seen;
    bool idleWhileBusy = false;
    bool started = false;
    bool secondOk = false;
    connect(&http, &HttpControl::stateChanged, &http, [&](int state) {
        seen.append(state);
        if (state == HttpControl::Idle && http.busy())
            idleWhileBusy = true;
        if (state == HttpControl::Complete && !started) {
            started = true;
            QCOMPARE(http.body(), QStringLiteral("first"));
            http.setUrl(m_server->url(QStringLiteral("/second")));
            secondOk = http.get();
        }
    });
    // Ends a wait that nothing else would end, so a fault fails here instead of hanging.
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &http, [&watchdogFired] {
        watchdogFired = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    http.setUrl(m_server->url(QStringLiteral("/first")));
    QVERIFY(http.get());
    QTRY_VERIFY(!http.busy());
    watchdog.stop();
    QVERIFY(!watchdogFired);
    QVERIFY(secondOk);
    QVERIFY(!idleWhileBusy);
    QCOMPARE(http.body(), QStringLiteral("second"));
    QCOMPARE(seen, (QList<int>{HttpControl::Requesting, HttpControl::HeadersReceived, HttpControl::Complete,
                               HttpControl::Requesting, HttpControl::HeadersReceived, HttpControl::Complete,
                               HttpControl::Idle}));
    QCOMPARE(blockingdepth::current(), 0);
}

void tst_http_blocking::endedWaitLeavesNoDeadlineBehind()
{
    // A handler stops a blocking request as soon as it is made. The deadline of that call must
    // not outlive it and cut off a later asynchronous transfer, which has no deadline.
    // The page comes well after the stopped call's deadline would have ended.
    m_server->route("GET", "/slow", FakeHttpResponse::delayed(150, "slow but wanted"));
    HttpControl http;
    http.setTimeOut(40);
    http.setUrl(m_server->url(QStringLiteral("/slow")));
    const auto stopAtOnce = connect(&http, &HttpControl::stateChanged, &http, [&http](int state) {
        if (state == HttpControl::Requesting)
            http.abort();
    });
    QVERIFY(!http.get());
    QVERIFY(http.aborted());
    disconnect(stopAtOnce);

    http.setTimeOut(0);
    QVERIFY(http.get());
    QTRY_VERIFY_WITH_TIMEOUT(!http.busy(), 5000);
    QVERIFY(!http.timedOut());
    QCOMPARE(http.body(), QStringLiteral("slow but wanted"));
}

QTEST_GUILESS_MAIN(tst_http_blocking)
#include "tst_http_blocking.moc"
