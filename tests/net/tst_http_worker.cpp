/*
 * Exercises frmHTTP, a worker that runs one request at a time through its HttpControl and reports
 * to an owner through HttpReplyTarget. Connect1 starts a request. The tests expect an empty or
 * failed reply to be retried on a timer up to four attempts in all, a per-attempt time-out to
 * abort a hung transfer, and the owner's ProcessData or setDisconnected to be called from the
 * event loop. RecordingOwner logs those calls, and setPreference writes the registry values from
 * which the worker reads its proxy and time-out. cleanup deletes the worker before the owner, so a
 * worker never outlives the owner it reports to.
 */
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "net/HttpControl.h"
#include "net/frmHTTP.h"
#include "platform/SecretProtection.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// An owner that records what the worker tells it.
class RecordingOwner final : public QObject, public HttpReplyTarget
{
public:
    struct Reply
    {
        int status;
        QString body;
    };
    // Records the reply before running onReply, so a handler that unloads the worker still leaves
    // the reply counted.
    void ProcessData(int status, const QString &body) override
    {
        replies.append({status, body});
        if (onReply)
            onReply();
    }
    // Counts only reports of true, so tests can check that a stop was reported exactly once.
    void setDisconnected(bool value) override
    {
        if (value)
            ++disconnects;
    }
    QList<Reply> replies;
    int disconnects = 0;
    // An optional hook run inside ProcessData, used to release the worker from within its own
    // callback.
    std::function<void()> onReply;
};

void setPreference(const QString &name, const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, value);
}

quint16 closedPort()
{
    QTcpServer probe;
    // Listens on an ephemeral port only to learn a free number; once probe is gone nothing listens
    // there, and connections to it are refused.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}
} // namespace

// The background request worker: retries, time-outs, stops, its owner's lifetime, its settings.
class tst_http_worker : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_server = std::make_unique<FakeHttpServer>();
        QVERIFY(m_server->start(true));
        m_owner = std::make_unique<RecordingOwner>();
        // Held through a QPointer, so when Unload destroys the worker m_worker reads null, and
        // cleanup's delete of a null pointer does nothing.
        m_worker = new frmHTTP;
        m_worker->setObject(m_owner.get());
    }
    void cleanup()
    {
        delete m_worker.data();
        m_owner.reset();
        m_server.reset();
        m_ui.reset();
        m_env.reset();
    }

    void emptyBodyIsTriedFourTimes();
    void oversizedReplyIsFetchedOnce_data();
    void oversizedReplyIsFetchedOnce();
    void hangingServerGivesFourAbortedAttempts();
    void refusedAddressRetriesThroughTheTimer();
    void closedPortLogsEachAttempt();
    void secondRequestWhileBusyIsIgnored_data();
    void secondRequestWhileBusyIsIgnored();
    void disconnectDuringTransfer();
    void disconnectWithNoTransfer_data();
    void disconnectWithNoTransfer();
    void destroyedWorkerCallsNobody_data();
    void destroyedWorkerCallsNobody();
    void ownerMayReleaseWorkerInItsHandler();
    void completedRequestLeavesNoTimeOut();
    void proxyAccessWithEmptyProxyGoesDirect();
    void proxyWithLoginReachesServedHost();
    void timeOutSetting_data();
    void timeOutSetting();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<RecordingOwner> m_owner;
    QPointer<frmHTTP> m_worker;
};

void tst_http_worker::emptyBodyIsTriedFourTimes()
{
    // Receipt times taken in the server's thread: each retry starts at least the retry interval
    // after the previous attempt ended, so the gaps have a floor (timers may fire 5 % early).
    auto mutex = std::make_shared<QMutex>();
    auto times = std::make_shared<QList<qint64>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_server->route("GET", "/empty", [mutex, times, clock](const FakeHttpRequest &) {
        QMutexLocker lock(mutex.get());
        times->append(clock->elapsed());
        return FakeHttpResponse::empty(200);
    });
    m_worker->Connect1(m_server->url(QStringLiteral("/empty")));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->replies.size(), 1, 5000);
    QCOMPARE(m_owner->replies[0].status, 200);
    QCOMPARE(m_owner->replies[0].body, QString());
    // One reply to the owner after four requests: the empty body is retried three times and then
    // delivered as it is.
    QCOMPARE(m_server->requestCount(), 4);
    QMutexLocker lock(mutex.get());
    // Each gap between consecutive receipts is checked on its own, so a single retry that fires
    // too early still fails the test.
    for (int i = 1; i < times->size(); ++i)
        QVERIFY2(times->at(i) - times->at(i - 1) >= 90, qPrintable(QString::number(times->at(i) - times->at(i - 1))));
    QVERIFY(!m_worker->retryPending());
}

void tst_http_worker::oversizedReplyIsFetchedOnce_data()
{
    QTest::addColumn<bool>("announced");
    QTest::addRow("length announced") << true;
    QTest::addRow("no length, read to the close") << false;
}

void tst_http_worker::oversizedReplyIsFetchedOnce()
{
    QFETCH(bool, announced);
    FakeHttpResponse huge = FakeHttpResponse::ok(QByteArray(HttpControl::MaxBodyBytes + 1, 'x'));
    // Without a length the reply is read until the close, so the size is found while reading
    // rather than from the header.
    huge.withoutLength = !announced;
    m_server->route("GET", "/huge", huge);
    // A short retry interval makes any wrongful retry appear well inside the wait.
    m_worker->setRetryIntervalMs(10);
    m_worker->Connect1(m_server->url(QStringLiteral("/huge")));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->replies.size(), 1, 10000);
    QCOMPARE(m_owner->replies[0].body, QString());
    // Asking again would only fetch the same 16 MiB once more.
    QCOMPARE(m_server->requestCount(), 1);
    QVERIFY(!m_worker->retryPending());
    QVERIFY(m_env->errorLog().contains(QStringLiteral("frmHTTP_StateChanged error: the reply of 127.0.0.1")));
    QVERIFY(m_env->errorLog().contains(QStringLiteral("is larger than 16 MiB and is not retried")));
}

void tst_http_worker::hangingServerGivesFourAbortedAttempts()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    // Each attempt is aborted after 100 ms; the owner then receives status 0 and an empty body
    // after the fourth.
    m_worker->overrideTimeOutMs(100);
    m_worker->setRetryIntervalMs(10);
    m_worker->Connect1(m_server->url(QStringLiteral("/hang")));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->replies.size(), 1, 5000);
    QCOMPARE(m_owner->replies[0].body, QString());
    QCOMPARE(m_owner->replies[0].status, 0);
    QCOMPARE(m_server->requestCount(), 4);
    QVERIFY(!m_worker->transferRunning());
    // Neither a transfer nor a time-out timer may be left behind after the last attempt.
    QVERIFY(!m_worker->timeOutPending());
}

void tst_http_worker::refusedAddressRetriesThroughTheTimer()
{
    // The control refuses the address inside get(): the reply must still come from the event
    // loop, after the retries, and never from inside Connect1.
    m_worker->setRetryIntervalMs(10);
    m_worker->Connect1(QStringLiteral("ftp://files.example/qrveng.dat"));
    QVERIFY(m_owner->replies.isEmpty());
    QTRY_COMPARE(m_owner->replies.size(), 1);
    QCOMPARE(m_owner->replies[0].body, QString());
    // Each of the four attempts logs its own refusal.
    QCOMPARE(m_env->errorLog().count(QStringLiteral("HttpControl_Request error: Address refused")), 4);
}

void tst_http_worker::closedPortLogsEachAttempt()
{
    m_worker->setRetryIntervalMs(10);
    m_worker->Connect1(QStringLiteral("http://127.0.0.1:%1/enginedata/qrveng.dat").arg(closedPort()));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->replies.size(), 1, 5000);
    QCOMPARE(m_owner->replies[0].body, QString());
    const QString log = m_env->errorLog();
    // The log line carries the numeric error code and the host and path of the request.
    QCOMPARE(log.count(QStringLiteral("Error: ") + QString::number(int(QNetworkReply::ConnectionRefusedError)) +
                       QStringLiteral(" - Connection refused (127.0.0.1/enginedata/qrveng.dat)")),
             4);
}

void tst_http_worker::secondRequestWhileBusyIsIgnored_data()
{
    QTest::addColumn<bool>("duringRetry");
    QTest::addRow("during a transfer") << false;
    QTest::addRow("while a retry is pending") << true;
}

void tst_http_worker::secondRequestWhileBusyIsIgnored()
{
    QFETCH(bool, duringRetry);
    m_server->route("GET", "/second", FakeHttpResponse::ok("second"));
    if (duringRetry) {
        m_server->route("GET", "/first", FakeHttpResponse::empty(200));
        // With a 60-second interval the retry stays pending for the whole test, leaving the worker
        // busy between attempts.
        m_worker->setRetryIntervalMs(60000);
        m_worker->Connect1(m_server->url(QStringLiteral("/first")));
        QTRY_VERIFY(m_worker->retryPending());
    } else {
        // The 100 ms delay keeps the first transfer running when the second Connect1 arrives.
        m_server->route("GET", "/first", FakeHttpResponse::delayed(100, "first"));
        m_worker->Connect1(m_server->url(QStringLiteral("/first")));
        QVERIFY(m_worker->transferRunning());
    }
    m_worker->Connect1(m_server->url(QStringLiteral("/second")));
    // The ignored call does not even change URL().
    QCOMPARE(m_worker->URL(), m_server->url(QStringLiteral("/first")));
    if (duringRetry) {
        // Disconnect ends the pending retry, so the test does not wait out the 60 seconds.
        m_worker->Disconnect();
        QTRY_COMPARE(m_owner->disconnects, 1);
        QVERIFY(m_owner->replies.isEmpty());
    } else {
        QTRY_COMPARE(m_owner->replies.size(), 1);
        QCOMPARE(m_owner->replies[0].body, QStringLiteral("first"));
    }
    QCOMPARE(m_server->requestsTo("/second").size(), 0);
}

void tst_http_worker::disconnectDuringTransfer()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    m_server->route("GET", "/ok", FakeHttpResponse::ok("ok"));
    // The worker is expected to clear this flag when it stops.
    m_ui->busy.setBusy(true); // as an owner's Stop sets it
    m_worker->Connect1(m_server->url(QStringLiteral("/hang")));
    QTRY_COMPARE(m_server->requestCount(), 1);
    m_worker->Disconnect();
    QVERIFY(!m_worker->transferRunning());
    QCOMPARE(m_owner->disconnects, 0); // from the event loop, not from inside Disconnect
    QTRY_COMPARE(m_owner->disconnects, 1);
    QVERIFY(m_owner->replies.isEmpty());
    QVERIFY(!m_ui->busy.busy);
    // After Disconnect the worker stays Disconnected, and the next Connect1 below is answered with
    // another disconnect report instead of a reply.
    QCOMPARE(m_worker->state(), frmHTTP::Disconnected);

    // Disconnected for good: a later request ends with Disconnected as well.
    m_worker->Connect1(m_server->url(QStringLiteral("/ok")));
    QTRY_COMPARE(m_owner->disconnects, 2);
    QVERIFY(m_owner->replies.isEmpty());
}

void tst_http_worker::disconnectWithNoTransfer_data()
{
    QTest::addColumn<bool>("betweenRetries");
    QTest::addRow("idle") << false;
    QTest::addRow("between retries") << true;
}

void tst_http_worker::disconnectWithNoTransfer()
{
    QFETCH(bool, betweenRetries);
    if (betweenRetries) {
        m_server->route("GET", "/empty", FakeHttpResponse::empty(200));
        m_worker->setRetryIntervalMs(60000);
        m_worker->Connect1(m_server->url(QStringLiteral("/empty")));
        QTRY_VERIFY(m_worker->retryPending());
    }
    // Taken after any retry is pending, so an unchanged count shows that Disconnect cancelled the
    // retry rather than letting it run.
    const int requests = m_server->requestCount();
    m_worker->Disconnect();
    QVERIFY(!m_worker->retryPending());
    QCOMPARE(m_owner->disconnects, 0);
    QTRY_COMPARE(m_owner->disconnects, 1);
    // One more pass of the event loop must not bring a second disconnect report.
    QCoreApplication::processEvents();
    QCOMPARE(m_owner->disconnects, 1);
    QVERIFY(m_owner->replies.isEmpty());
    QCOMPARE(m_server->requestCount(), requests);
}

void tst_http_worker::destroyedWorkerCallsNobody_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("deleted") << QStringLiteral("delete");
    QTest::addRow("unloaded") << QStringLiteral("unload");
    QTest::addRow("reply waiting for delivery") << QStringLiteral("pending");
}

void tst_http_worker::destroyedWorkerCallsNobody()
{
    QFETCH(QString, how);
    if (how == QLatin1String("pending")) {
        m_server->route("GET", "/ok", FakeHttpResponse::ok("ok"));
        // Right after the worker has queued the reply to its owner, the worker is unloaded.
        connect(m_worker->control(), &HttpControl::stateChanged, m_worker, [this](int state) {
            if (state == HttpControl::Idle)
                m_worker->Unload();
        });
        m_worker->Connect1(m_server->url(QStringLiteral("/ok")));
    } else {
        m_server->route("GET", "/hang", FakeHttpResponse::hanging());
        m_worker->Connect1(m_server->url(QStringLiteral("/hang")));
        QTRY_COMPARE(m_server->requestCount(), 1);
        if (how == QLatin1String("delete"))
            delete m_worker.data();
        else
            m_worker->Unload();
    }
    // Waits until the worker has actually been destroyed, since Unload may not destroy it at once.
    QTRY_VERIFY(!m_worker);
    // Destroying the worker must close the hanging request's connection on the server side as
    // well.
    QTRY_COMPARE(m_server->inFlight(), 0); // the hanging request's connection was closed
    QCoreApplication::processEvents();
    QVERIFY(m_owner->replies.isEmpty());
    QCOMPARE(m_owner->disconnects, 0);
}

void tst_http_worker::ownerMayReleaseWorkerInItsHandler()
{
    m_server->route("GET", "/ok", FakeHttpResponse::ok("ok"));
    // The owner releases the worker from inside ProcessData; the reply is still recorded exactly
    // once.
    m_owner->onReply = [this] { m_worker->Unload(); };
    m_worker->Connect1(m_server->url(QStringLiteral("/ok")));
    QTRY_VERIFY(!m_worker);
    QCOMPARE(m_owner->replies.size(), 1);

    // An owner gone before the reply is not called.
    auto gone = std::make_unique<RecordingOwner>();
    QPointer<frmHTTP> worker = new frmHTTP;
    worker->setObject(gone.get());
    worker->Connect1(m_server->url(QStringLiteral("/ok")));
    // The owner goes away while the request is in flight; afterwards the worker must hold no
    // owner, and no call reaches freed memory.
    gone.reset();
    QTRY_VERIFY(!worker->transferRunning());
    QCoreApplication::processEvents();
    QVERIFY(worker->Object() == nullptr);
    // This worker is not m_worker, so cleanup would not delete it.
    delete worker.data();
}

void tst_http_worker::completedRequestLeavesNoTimeOut()
{
    m_server->route("GET", "/ok", FakeHttpResponse::ok("ok"));
    m_worker->overrideTimeOutMs(5000);
    m_worker->Connect1(m_server->url(QStringLiteral("/ok")));
    // The time-out timer runs only while a transfer does, and it is gone once the reply is
    // delivered.
    QVERIFY(m_worker->timeOutPending());
    QTRY_COMPARE(m_owner->replies.size(), 1);
    QVERIFY(!m_worker->timeOutPending());
    QVERIFY(!m_worker->retryPending());
}

void tst_http_worker::proxyAccessWithEmptyProxyGoesDirect()
{
    // Proxy access with a port but no proxy host: the request must go direct, with an origin-form
    // target.
    setPreference(QStringLiteral("AccessType"), QStringLiteral("2"));
    setPreference(QStringLiteral("Port"), QStringLiteral("3128"));
    m_server->route("GET", "/page", FakeHttpResponse::ok("direct"));
    m_worker->Connect1(m_server->url(QStringLiteral("/page")));
    QTRY_COMPARE(m_owner->replies.size(), 1);
    QCOMPARE(m_owner->replies[0].body, QStringLiteral("direct"));
    QCOMPARE(m_server->lastRequest()->target, QByteArray("/page"));
}

void tst_http_worker::proxyWithLoginReachesServedHost()
{
    const QString password = QStringLiteral("pr0xy pass");
    FakeHttpProxy proxy("proxyuser", password.toLatin1());
    QVERIFY(proxy.start(true));
    proxy.server().route("GET", "/enginedata/qrveng.dat", FakeHttpResponse::ok("[Engines]"));
    setPreference(QStringLiteral("AccessType"), QStringLiteral("2"));
    // The spaces around the host test that the setting is trimmed before use.
    setPreference(QStringLiteral("Proxy"), QStringLiteral(" 127.0.0.1 "));
    setPreference(QStringLiteral("Port"), QString::number(proxy.port()));
    setPreference(QStringLiteral("Auth_Username"), QStringLiteral("proxyuser"));
    // The password is stored protected, the way the worker expects to read it; the proxy passes
    // the request only with the right login, and the plain password must not reach the log.
    setPreference(QStringLiteral("Auth_Password"), secrets::protectSecret(password));
    m_worker->Connect1(proxy.servedUrl(QStringLiteral("/enginedata/qrveng.dat")));
    QTRY_COMPARE_WITH_TIMEOUT(m_owner->replies.size(), 1, 5000);
    QCOMPARE(m_owner->replies[0].status, 200);
    QCOMPARE(m_owner->replies[0].body, QStringLiteral("[Engines]"));
    QCOMPARE(proxy.passedCount(), 1);
    QVERIFY(!m_env->errorLog().contains(password));
}

void tst_http_worker::timeOutSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("logged");
    QTest::addRow("0 is none") << "0" << 0 << false;
    QTest::addRow("30") << "30" << 30000 << false;
    // The setting is in seconds: 62 is kept as 62,000 ms and 63 drops to 60,000, so values above
    // 62 are capped at 60 seconds.
    QTest::addRow("62 exactly") << "62" << 62000 << false;
    QTest::addRow("63 capped") << "63" << 60000 << false;
    // Text that is not a number, and negative values, fall back to 30 seconds and log one error.
    QTest::addRow("not a number") << "abc" << 30000 << true;
    QTest::addRow("negative") << "-5" << 30000 << true;
}

void tst_http_worker::timeOutSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, ms);
    QFETCH(bool, logged);
    setPreference(QStringLiteral("TimeOut"), setting);
    m_worker->getSocketSetting();
    QCOMPARE(m_worker->timeOutMs(), ms);
    // The log text, with its two trailing spaces, is matched exactly, and it is counted so that a
    // repeated log entry also fails.
    QCOMPARE(m_env->errorLog().count(QStringLiteral("frmHTTP_GetsocketSetting error :  ")), logged ? 1 : 0);
}

QTEST_GUILESS_MAIN(tst_http_worker)
#include "tst_http_worker.moc"
