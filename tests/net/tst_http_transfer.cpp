#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/HttpControl.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// What one request through the control delivers: final address, status, body, cookies, refusals.
class tst_http_transfer : public QObject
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

    void redirectIsFollowed_data();
    void redirectIsFollowed();
    void postRedirectBecomesGet();
    void cookiesStayWithTheInstance();
    void postSendsFormBody();
    void bodyCharset_data();
    void bodyCharset();
    void errorStatusKeepsBody_data();
    void errorStatusKeepsBody();
    void onlyHttpIsFetched_data();
    void onlyHttpIsFetched();
    void redirectOffHttpIsRefused_data();
    void redirectOffHttpIsRefused();
    void errorTextNamesHostAndPathOnly();
    void oversizedReplyGivesEmptyBody();
    void directRequestsCarryNoCacheAndNoProxy();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeHttpServer> m_server;
};

void tst_http_transfer::redirectIsFollowed_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<int>("status");
    QTest::addRow("relative 302") << false << 302;
    QTest::addRow("absolute 301") << true << 301;
    QTest::addRow("relative 303") << false << 303;
    QTest::addRow("absolute 307") << true << 307;
}

void tst_http_transfer::redirectIsFollowed()
{
    QFETCH(bool, absolute);
    QFETCH(int, status);
    const QByteArray target = "/final/page.asp?x=1";
    // The redirect carries a body of its own, as servers' "Object moved" pages do; it must not
    // end up in front of the final page.
    FakeHttpResponse jump =
        FakeHttpResponse::redirect(absolute ? m_server->url(QString::fromLatin1(target)).toLatin1() : target, status);
    jump.body = "<html>Object moved</html>";
    jump.withHeader("Content-Type", "text/html");
    m_server->route("GET", "/start", jump);
    m_server->route("GET", "/final/page.asp", FakeHttpResponse::ok("landed"));

    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/start")));
    QVERIFY(http.get());
    QCOMPARE(http.httpStatus(), 200);
    QCOMPARE(http.body(), QStringLiteral("landed"));
    QCOMPARE(http.url(), m_server->url(QStringLiteral("/final/page.asp?x=1")));
    QVERIFY(http.succeeded());
}

void tst_http_transfer::postRedirectBecomesGet()
{
    m_server->route("POST", "/login", FakeHttpResponse::redirect("/home"));
    m_server->route("GET", "/home", FakeHttpResponse::ok("home"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/login")));
    QVERIFY(http.post(QStringLiteral("a=1")));
    QCOMPARE(http.body(), QStringLiteral("home"));
    QCOMPARE(http.url(), m_server->url(QStringLiteral("/home")));
}

void tst_http_transfer::cookiesStayWithTheInstance()
{
    m_server->route("GET", "/login", FakeHttpResponse::ok("welcome").withCookie("sid=abc; Path=/"));
    m_server->route("GET", "/bids", FakeHttpResponse::ok("bids").requiringCookie("sid=abc"));

    HttpControl signedIn;
    HttpControl other;
    signedIn.setTimeOut(5000);
    other.setTimeOut(5000);
    signedIn.setUrl(m_server->url(QStringLiteral("/login")));
    QVERIFY(signedIn.get());

    signedIn.setUrl(m_server->url(QStringLiteral("/bids")));
    QVERIFY(signedIn.get());
    QCOMPARE(signedIn.httpStatus(), 200);
    QCOMPARE(signedIn.body(), QStringLiteral("bids"));

    other.setUrl(m_server->url(QStringLiteral("/bids")));
    QVERIFY(other.get());
    QCOMPARE(other.httpStatus(), 403);
    QVERIFY(!other.succeeded());
    QVERIFY(!m_server->requestsTo("/bids").constLast().hasCookie("sid"));
}

void tst_http_transfer::postSendsFormBody()
{
    m_server->route("POST", "/form", FakeHttpResponse::ok("posted"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/form")));
    QVERIFY(http.post(QStringLiteral("user=a%20b&pw=%E9%26")));
    const auto request = m_server->lastRequest();
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request->formValue(QStringLiteral("user")), QStringLiteral("a b"));
    QCOMPARE(request->formValue(QStringLiteral("pw")), QString(QChar(0xE9)) + QLatin1Char('&'));
}

void tst_http_transfer::bodyCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QString euroPound = QString(QChar(0x20AC)) + QChar(0xA3);
    QTest::addRow("no charset is Windows-1252") << QByteArray("text/html") << QByteArray("\x80\xA3") << euroPound;
    QTest::addRow("no content type") << QByteArray() << QByteArray("\x80\xA3") << euroPound;
    QTest::addRow("iso-8859-1 read as Windows-1252")
        << QByteArray("text/html; charset=ISO-8859-1") << QByteArray("\x80\xA3") << euroPound;
    QTest::addRow("utf-8") << QByteArray("text/html; charset=\"utf-8\"") << QByteArray("\xE2\x82\xAC\xC2\xA3")
                           << euroPound;
    QTest::addRow("unknown charset falls back")
        << QByteArray("text/html; charset=x-nothing") << QByteArray("\x80\xA3") << euroPound;
    // A byte-order mark decides, whatever the reply names, and is no part of the text.
    QTest::addRow("utf-8 mark, no charset")
        << QByteArray("text/html") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xC2\xA3") << euroPound;
    QTest::addRow("utf-8 mark, Windows-1252 named")
        << QByteArray("text/html; charset=windows-1252") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xC2\xA3") << euroPound;
    QTest::addRow("utf-16le mark") << QByteArray("text/html") << QByteArray("\xFF\xFE\xAC\x20\xA3\x00", 6) << euroPound;
    QTest::addRow("utf-16be mark, utf-8 named")
        << QByteArray("text/html; charset=utf-8") << QByteArray("\xFE\xFF\x20\xAC\x00\xA3", 6) << euroPound;
    QTest::addRow("a mark's bytes later in the body are text")
        << QByteArray("text/html") << QByteArray("\x80\xEF\xBB\xBF")
        << QString(QChar(0x20AC)) + QChar(0xEF) + QChar(0xBB) + QChar(0xBF);
}

void tst_http_transfer::bodyCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    m_server->route("GET", "/page", FakeHttpResponse::ok(bytes, contentType));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/page")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), expected);
}

void tst_http_transfer::errorStatusKeepsBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("400") << 400;
    QTest::addRow("401") << 401;
    QTest::addRow("403") << 403;
    QTest::addRow("404") << 404;
    QTest::addRow("405") << 405;
    QTest::addRow("409") << 409;
    QTest::addRow("410") << 410;
    QTest::addRow("418") << 418;
    QTest::addRow("422") << 422;
    QTest::addRow("500") << 500;
    QTest::addRow("501") << 501;
    QTest::addRow("503") << 503;
    QTest::addRow("599") << 599;
}

void tst_http_transfer::errorStatusKeepsBody()
{
    QFETCH(int, status);
    m_server->route("GET", "/missing", FakeHttpResponse::text(status, "gone away"));
    HttpControl http;
    http.setTimeOut(5000);
    QSignalSpy errors(&http, &HttpControl::errorOccurred);
    http.setUrl(m_server->url(QStringLiteral("/missing")));
    QVERIFY(http.get());
    QCOMPARE(http.httpStatus(), status);
    QCOMPARE(http.body(), QStringLiteral("gone away"));
    QCOMPARE(http.error(), QNetworkReply::NoError);
    QVERIFY(!http.succeeded());
    QCOMPARE(errors.count(), 0);
}

void tst_http_transfer::onlyHttpIsFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::addRow("file") << QStringLiteral("file:///etc/passwd");
    QTest::addRow("ftp") << QStringLiteral("ftp://127.0.0.1/x");
    QTest::addRow("data") << QStringLiteral("data:text/plain,hello");
    QTest::addRow("no scheme") << QStringLiteral("127.0.0.1/x");
    QTest::addRow("empty") << QString();
}

void tst_http_transfer::onlyHttpIsFetched()
{
    QFETCH(QString, address);
    for (int timeOut : {0, 5000}) {
        HttpControl http;
        http.setTimeOut(timeOut);
        QSignalSpy errors(&http, &HttpControl::errorOccurred);
        http.setUrl(address);
        QVERIFY(!http.get());
        QVERIFY(!http.busy());
        QCOMPARE(http.state(), int(HttpControl::Idle));
        QCOMPARE(http.error(), QNetworkReply::ProtocolUnknownError);
        QCOMPARE(http.body(), QString());
        QCOMPARE(errors.count(), 1);
    }
}

void tst_http_transfer::redirectOffHttpIsRefused_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addRow("file") << QByteArray("file:///etc/passwd");
    QTest::addRow("ftp") << QByteArray("ftp://127.0.0.1/x");
}

void tst_http_transfer::redirectOffHttpIsRefused()
{
    QFETCH(QByteArray, location);
    m_server->route("GET", "/jump", FakeHttpResponse::redirect(location));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/jump")));
    QVERIFY(!http.get());
    QCOMPARE(http.body(), QString());
    QVERIFY(http.url().startsWith(QStringLiteral("http://127.0.0.1")));
}

void tst_http_transfer::errorTextNamesHostAndPathOnly()
{
    // A port nothing listens on: start a server, note its port, close it.
    quint16 deadPort = 0;
    {
        FakeHttpServer dead;
        QVERIFY(dead.start());
        deadPort = dead.port();
    }
    HttpControl http;
    http.setTimeOut(5000);
    QSignalSpy errors(&http, &HttpControl::errorOccurred);
    http.setUrl(QStringLiteral("http://127.0.0.1:%1/login.asp?user=u&password=secret").arg(deadPort));
    QVERIFY(!http.get());
    QCOMPARE(http.error(), QNetworkReply::ConnectionRefusedError);
    QCOMPARE(errors.count(), 1);
    const QString description = errors.at(0).at(1).toString();
    QCOMPARE(description, http.errorText());
    QVERIFY2(description.contains(QStringLiteral("127.0.0.1/login.asp")), qPrintable(description));
    QVERIFY2(!description.contains(QStringLiteral("secret")), qPrintable(description));
    QVERIFY(!m_env->errorLog().contains(QStringLiteral("secret")));
}

void tst_http_transfer::oversizedReplyGivesEmptyBody()
{
    m_server->route("GET", "/huge", FakeHttpResponse::ok(QByteArray(HttpControl::MaxBodyBytes + 1, 'x')));
    m_server->route("GET", "/fits", FakeHttpResponse::ok(QByteArray(HttpControl::MaxBodyBytes, 'y')));
    HttpControl http;
    http.setTimeOut(30000);
    http.setUrl(m_server->url(QStringLiteral("/huge")));
    QVERIFY(!http.get());
    QCOMPARE(http.body(), QString());
    QVERIFY(m_env->errorLog().contains(QStringLiteral("127.0.0.1/huge")));

    http.setUrl(m_server->url(QStringLiteral("/fits")));
    QVERIFY(http.get());
    QCOMPARE(http.body().size(), HttpControl::MaxBodyBytes);
}

void tst_http_transfer::directRequestsCarryNoCacheAndNoProxy()
{
    m_server->route("GET", "/p", FakeHttpResponse::ok("p"));
    qputenv("http_proxy", "http://127.0.0.1:1"); // must not be picked up
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/p")));
    const bool ok = http.get();
    qunsetenv("http_proxy");
    QVERIFY(ok);
    QCOMPARE(m_server->lastRequest()->header("Cache-Control"), QByteArray("no-cache"));
    QCOMPARE(m_server->lastRequest()->target, QByteArray("/p"));
}

QTEST_GUILESS_MAIN(tst_http_transfer)
#include "tst_http_transfer.moc"
