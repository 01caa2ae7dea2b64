/*
 * Drives the frmRanking page-fetching worker against a local fake HTTP server, and in one case a
 * fake proxy, and checks what its Completed and Cancelled signals report. Each test gets a fresh
 * TestEnvironment and server from init, and cleanup frees them. Preferences the worker reads are
 * written under the HKEY_CURRENT_USER preference key before Load. The tests call setConnections
 * and Load before Connect, which takes a slot from 1 to the connection count, an address, a method
 * and an optional body. Each request ends in one Completed(slot, code, data) unless Disconnect
 * cancels it.
 */
#include "net/frmRanking.h"

#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "WireReplies.h"
#include "data/RegistryAPI.h"
#include "platform/SecretProtection.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The key is created before the write, and values are stored as REG_SZ text, so numbers such as
// the port go in as strings.
void setPreference(const QString &name, const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, value);
}

// Completed(slot, code, data) as recorded by a spy.
struct Ended
{
    int slot;
    int code;
    QString data;
};

// Turns each recorded argument list into an Ended, relying on Completed's argument order: slot,
// code, data.
QList<Ended> ended(const QSignalSpy &spy)
{
    QList<Ended> out;
    for (const QList<QVariant> &args : spy)
        out.append({args[0].toInt(), args[1].toInt(), args[2].toString()});
    return out;
}

} // namespace

class tst_lookup_worker final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void invalidConnections_data();
    void invalidConnections();
    void timeOutSetting_data();
    void timeOutSetting();
    void replies_data();
    void replies();
    void postSendsBody();
    void refusedAddress();
    void slowReplyReportedOnce();
    void nextRequestFromTimedOutSlot();
    void busySlotIgnoresConnect();
    void disconnectCancelsOnce();
    void throughProxy();

private:
    // Rebuilt in init before every test function and every data row, so routes, held answers and
    // request logs never carry over between cases.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeHttpServer> m_server;
};

void tst_lookup_worker::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->start());
}

// The server is freed before the environment, the reverse of creation order.
void tst_lookup_worker::cleanup()
{
    m_server.reset();
    m_env.reset();
}

void tst_lookup_worker::invalidConnections_data()
{
    QTest::addColumn<int>("connections");
    QTest::addRow("zero") << 0;
    QTest::addRow("negative") << -3;
}

// With a connection count of zero or less, Load refuses: the worker stays unloaded and has no
// control for slot 1. It reports once, with slot 0, InvalidConnections and "Invalid Connection
// Value". The report comes after Load returns, since QSignalSpy::wait only succeeds on a signal
// arriving during the wait.
void tst_lookup_worker::invalidConnections()
{
    QFETCH(int, connections);
    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(connections);
    worker.Load();
    QVERIFY(!worker.isLoaded());
    QVERIFY(worker.control(1) == nullptr);
    QVERIFY(completed.wait(1000));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed[0][0].toInt(), 0);
    QCOMPARE(completed[0][1].toInt(), int(frmRanking::InvalidConnections));
    QCOMPARE(completed[0][2].toString(), QStringLiteral("Invalid Connection Value"));
}

// Rows give the TimeOut preference text in seconds, the milliseconds expected and whether the text
// counts as valid. Invalid text falls back to 30000. The text is read as a number, so "45.0" and
// "1e1" pass, but it must be whole, non-negative and finite. Seconds above 62 are then capped at
// 60000 ms, while 62 itself stays 62000, and 0 means no time-out.
void tst_lookup_worker::timeOutSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("valid");

    QTest::addRow("default") << "30" << 30000 << true;
    QTest::addRow("sixty-two stays") << "62" << 62000 << true;
    QTest::addRow("sixty-three capped") << "63" << 60000 << true;
    QTest::addRow("ninety capped") << "90" << 60000 << true;
    QTest::addRow("huge capped") << "99999999999" << 60000 << true;
    QTest::addRow("zero means none") << "0" << 0 << true;
    QTest::addRow("blanks around") << " 5 " << 5000 << true;
    QTest::addRow("word") << "abc" << 30000 << false;
    QTest::addRow("fraction") << "2.5" << 30000 << false;
    QTest::addRow("negative") << "-5" << 30000 << false;
    // Read as the configuration dialog reads it before storing it.
    QTest::addRow("whole with decimals") << "45.0" << 45000 << true;
    QTest::addRow("exponent") << "1e1" << 10000 << true;
    QTest::addRow("beyond any number of seconds") << "1e300" << 30000 << false;
    QTest::addRow("infinite") << "inf" << 30000 << false;
    QTest::addRow("not a number") << "nan" << 30000 << false;
}

// isValid starts as the opposite of the expected value, so the comparison fails if
// requestTimeOutMs never sets it. The second half checks that a worker loaded after the preference
// is written ends up with the same milliseconds.
void tst_lookup_worker::timeOutSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, ms);
    QFETCH(bool, valid);
    bool isValid = !valid;
    QCOMPARE(requestTimeOutMs(setting, &isValid), ms);
    QCOMPARE(isValid, valid);

    // The worker reads it once, at load.
    setPreference(QStringLiteral("TimeOut"), setting);
    frmRanking worker;
    worker.setConnections(1);
    worker.Load();
    QCOMPARE(worker.timeOutMs(), ms);
}

// Rows give a status and body served for /search, or a raw wire reply that replaces both, plus the
// expected code and data. A 200 gives code 0 and the body decoded to text, with the non-ASCII byte
// becoming the character shown in the expected string. 404 and 500 give 10500 with "HTTP
// <status>". Replies cut off mid-chunk or in an unterminated gzip body count as empty pages: code
// 0 and empty data.
void tst_lookup_worker::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("wire"); // when set, the reply as it stands in place of status and body
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("data");

    QTest::addRow("page") << 200 << QByteArray("<html>results \xa3</html>") << QByteArray() << 0
                          << QStringLiteral("<html>results \u00a3</html>");
    QTest::addRow("empty page") << 200 << QByteArray() << QByteArray() << 0 << QString();
    QTest::addRow("not found") << 404 << QByteArray("no such page") << QByteArray() << 10500
                               << QStringLiteral("HTTP 404");
    QTest::addRow("server error") << 500 << QByteArray("<html>error</html>") << QByteArray() << 10500
                                  << QStringLiteral("HTTP 500");
    // A reply cut short is no page, as an empty one.
    const QByteArray results = "<html>" + QByteArray(20000, 'r') + "</html>";
    QTest::addRow("chunks cut short") << 200 << QByteArray()
                                      << wirereplies::wire(QStringLiteral("a chunk header without its data"), results)
                                      << 0 << QString();
    QTest::addRow("gzip cut short") << 200 << QByteArray()
                                    << wirereplies::wire(QStringLiteral("gzip without a length, cut"), results) << 0
                                    << QString();
}

// After the first Completed, the test waits until no request is running and pumps events once
// more, so any second Completed for the same request would be counted by the size check.
void tst_lookup_worker::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, wire);
    FakeHttpResponse response = FakeHttpResponse::text(status, body);
    response.withHeader("Content-Type", "text/html");
    m_server->route("GET", "/search", wire.isEmpty() ? response : FakeHttpResponse::raw(wire));

    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(1);
    worker.Load();
    worker.Connect(1, m_server->url(QStringLiteral("/search?q=shoes")), QStringLiteral("GET"));
    QVERIFY(completed.wait(5000));
    // Nothing more comes for the same request.
    QTRY_COMPARE(worker.runningCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(completed.size(), 1);
    const Ended e = ended(completed).first();
    QCOMPARE(e.slot, 1);
    QTEST(e.code, "code");
    QTEST(e.data, "data");
}

// The method is passed in lower case and still reaches the server as POST. The body arrives as
// form data, so the server decodes q to "red shoes", and the report carries slot 2 of 2.
void tst_lookup_worker::postSendsBody()
{
    m_server->route("POST", "/find", FakeHttpResponse::ok("posted"));
    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(2);
    worker.Load();
    worker.Connect(2, m_server->url(QStringLiteral("/find")), QStringLiteral("post"), QStringLiteral("q=red%20shoes"));
    QVERIFY(completed.wait(5000));
    QCOMPARE(completed[0][0].toInt(), 2);
    QCOMPARE(completed[0][2].toString(), QStringLiteral("posted"));
    const auto request = m_server->lastRequest();
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->formValue(QStringLiteral("q")), QStringLiteral("red shoes"));
}

// A file: address is refused before any network use. Completed carries StartFailed, the error log
// gets a frmRanking_Connect_Error entry, and the fake server sees no request.
void tst_lookup_worker::refusedAddress()
{
    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(1);
    worker.Load();
    worker.Connect(1, QStringLiteral("file:///etc/passwd"), QStringLiteral("GET"));
    QVERIFY(completed.wait(1000));
    QCoreApplication::processEvents();
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed[0][1].toInt(), int(frmRanking::StartFailed));
    QVERIFY(m_env->errorLog().contains(QStringLiteral("frmRanking_Connect_Error: ")));
    QCOMPARE(m_server->requestCount(), 0);
}

// The server holds its answers, so with a 100 ms time-out slot 1 reports TimedOut with "Time out".
// A time-out of 0 then lets slot 2 wait without limit. Releasing the held answers delivers the
// late /slow page too, yet only slot 2's Completed follows, for two reports in total.
void tst_lookup_worker::slowReplyReportedOnce()
{
    m_server->route("GET", "/slow", FakeHttpResponse::ok("late page"));
    m_server->route("GET", "/later", FakeHttpResponse::ok("later page"));
    m_server->holdAnswers();
    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(2);
    worker.Load();
    worker.overrideTimeOutMs(100);
    worker.Connect(1, m_server->url(QStringLiteral("/slow")), QStringLiteral("GET"));
    QVERIFY(completed.wait(5000));
    QCOMPARE(completed[0][0].toInt(), 1);
    QCOMPARE(completed[0][1].toInt(), int(frmRanking::TimedOut));
    QCOMPARE(completed[0][2].toString(), QStringLiteral("Time out"));

    // The slow page is sent after its time-out, before the page of the next slot: still one
    // report for slot 1.
    worker.overrideTimeOutMs(0);
    worker.Connect(2, m_server->url(QStringLiteral("/later")), QStringLiteral("GET"));
    // Waiting until /later has reached the server ensures both answers are pending when they are
    // released.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/later").size(), 1, 5000);
    m_server->releaseAnswers();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, 5000);
    QCOMPARE(completed[1][0].toInt(), 2);
    QCOMPARE(completed[1][2].toString(), QStringLiteral("later page"));
    QCOMPARE(completed.size(), 2);
}

// A slot that timed out has to accept a new Connect issued from inside its own Completed handler.
// The lambda reconnects slot 1 to /page on TimedOut, and the second report is a normal success
// carrying "second".
void tst_lookup_worker::nextRequestFromTimedOutSlot()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    m_server->route("GET", "/page", FakeHttpResponse::ok("second"));
    frmRanking worker;
    worker.setConnections(1);
    worker.Load();
    worker.overrideTimeOutMs(100);
    QList<Ended> seen;
    connect(&worker, &frmRanking::Completed, this, [&](int slot, int code, const QString &data) {
        seen.append({slot, code, data});
        if (code == frmRanking::TimedOut)
            worker.Connect(slot, m_server->url(QStringLiteral("/page")), QStringLiteral("GET"));
    });
    worker.Connect(1, m_server->url(QStringLiteral("/hang")), QStringLiteral("GET"));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 5000);
    QCOMPARE(seen[0].code, int(frmRanking::TimedOut));
    QCOMPARE(seen[1].code, 0);
    QCOMPARE(seen[1].data, QStringLiteral("second"));
}

// A Connect on a slot that is still busy is dropped, not queued. With answers held, only /a is in
// flight and /b is never requested. The one Completed carries "first", and the error log records
// "request ignored".
void tst_lookup_worker::busySlotIgnoresConnect()
{
    m_server->route("GET", "/a", FakeHttpResponse::ok("first"));
    m_server->route("GET", "/b", FakeHttpResponse::ok("second"));
    m_server->holdAnswers();
    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(1);
    worker.Load();
    worker.Connect(1, m_server->url(QStringLiteral("/a")), QStringLiteral("GET"));
    worker.Connect(1, m_server->url(QStringLiteral("/b")), QStringLiteral("GET"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->inFlight(), 1, 5000);
    m_server->releaseAnswers();
    QVERIFY(completed.wait(5000));
    QTRY_COMPARE(worker.runningCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed[0][2].toString(), QStringLiteral("first"));
    QCOMPARE(m_server->requestsTo("/b").size(), 0);
    QVERIFY(m_env->errorLog().contains(QStringLiteral("request ignored")));
}

// With three hanging requests, two Disconnect calls produce one Cancelled, no Completed, and no
// running requests. The 20 ms cancel poll makes the further 100 ms wait span several polls, so any
// repeated Cancelled would show up in the second spy.
void tst_lookup_worker::disconnectCancelsOnce()
{
    m_server->route("GET", "/hang", FakeHttpResponse::hanging());
    frmRanking worker;
    worker.setCancelPollMs(20);
    QSignalSpy completed(&worker, &frmRanking::Completed);
    QSignalSpy cancelled(&worker, &frmRanking::Cancelled);
    worker.setConnections(3);
    worker.Load();
    for (int slot = 1; slot <= 3; ++slot)
        worker.Connect(slot, m_server->url(QStringLiteral("/hang")), QStringLiteral("GET"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->inFlight(), 3, 5000);
    worker.Disconnect();
    worker.Disconnect();
    QVERIFY(cancelled.wait(2000));
    QCOMPARE(worker.runningCount(), 0);
    // A few more polls: still one Cancelled and no Completed.
    QSignalSpy more(&worker, &frmRanking::Cancelled);
    QVERIFY(!more.wait(100));
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(completed.size(), 0);
}

// AccessType 2 with Proxy, Port and credentials sends the request through the fake proxy. The host
// is written with blanks around it, which must not stop the connection, and the password is stored
// in the form secrets::protectSecret gives. passedCount of 1 shows the request went through the
// proxy and not straight to the server.
void tst_lookup_worker::throughProxy()
{
    FakeHttpProxy proxy;
    QVERIFY(proxy.start());
    proxy.server().route("GET", "/search", FakeHttpResponse::ok("via proxy"));
    setPreference(QStringLiteral("AccessType"), QStringLiteral("2"));
    setPreference(QStringLiteral("Proxy"), QStringLiteral(" 127.0.0.1 "));
    setPreference(QStringLiteral("Port"), QString::number(proxy.port()));
    setPreference(QStringLiteral("Auth_Username"), QStringLiteral("proxyuser"));
    setPreference(QStringLiteral("Auth_Password"), secrets::protectSecret(QStringLiteral("proxy pass")));

    frmRanking worker;
    QSignalSpy completed(&worker, &frmRanking::Completed);
    worker.setConnections(1);
    worker.Load();
    worker.Connect(1, proxy.servedUrl(QStringLiteral("/search?q=x")), QStringLiteral("GET"));
    QVERIFY(completed.wait(5000));
    QCOMPARE(completed[0][1].toInt(), 0);
    QCOMPARE(completed[0][2].toString(), QStringLiteral("via proxy"));
    QCOMPARE(proxy.passedCount(), 1);
}

// Main creates only a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(tst_lookup_worker)
#include "tst_lookup_worker.moc"
