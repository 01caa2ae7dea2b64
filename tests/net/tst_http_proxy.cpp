/*
 * Sends HttpControl requests through a FakeHttpProxy that wants the login "proxyuser" and "s3cr&t
 * pw" and serves "/search" on a host reachable only through it. The tests check that the right
 * login reaches the page and a wrong or missing one is refused without the password appearing in
 * the error text. They also check that a request without a proxy cannot reach that host, that
 * setNoProxy drops an earlier proxy, and that a proxy setting with a port that is not a number
 * gives ProxyNotFoundError.
 */
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/HttpControl.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Requests through an authenticating proxy, and direct requests that must not use it.
class tst_http_proxy : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The password holds "&" and a blank, so the login must reach the proxy without being
        // broken up.
        m_proxy = std::make_unique<FakeHttpProxy>("proxyuser", "s3cr&t pw");
        QVERIFY(m_proxy->start());
        m_proxy->server().route("GET", "/search", FakeHttpResponse::ok("through the proxy"));
    }
    void cleanup()
    {
        m_proxy.reset();
        m_env.reset();
    }

    void proxiedRequestReachesServedHost_data();
    void proxiedRequestReachesServedHost();
    void directRequestDoesNotReachServedHost();
    void noProxyClearsAnEarlierProxy();
    void malformedProxySettingFails();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeHttpProxy> m_proxy;
};

void tst_http_proxy::proxiedRequestReachesServedHost_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("reaches");
    QTest::addRow("right login") << QStringLiteral("proxyuser") << QStringLiteral("s3cr&t pw") << true;
    QTest::addRow("wrong password") << QStringLiteral("proxyuser") << QStringLiteral("nope") << false;
    QTest::addRow("no login") << QString() << QString() << false;
}

void tst_http_proxy::proxiedRequestReachesServedHost()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, reaches);
    HttpControl http;
    http.setTimeOut(5000);
    // Blanks around the host in the setting; the right-login row still expects the request to get
    // through.
    http.setProxy(QStringLiteral(" 127.0.0.1 :") + QString::number(m_proxy->port()));
    http.setProxyPassword(password);
    http.setProxyUser(user);
    // The "+" in the query is expected to reach the server read as a blank, as the check of q
    // shows.
    http.setUrl(m_proxy->servedUrl(QStringLiteral("/search?q=a+b")));
    const bool ok = http.get();
    if (reaches) {
        QVERIFY(ok);
        QCOMPARE(http.httpStatus(), 200);
        QCOMPARE(http.body(), QStringLiteral("through the proxy"));
        QCOMPARE(m_proxy->server().lastRequest()->queryValue(QStringLiteral("q")), QStringLiteral("a b"));
    } else {
        QVERIFY(!ok);
        QCOMPARE(http.body(), QString());
        // The proxy passed nothing on, and ">= 1" allows the client to be denied more than once.
        QCOMPARE(m_proxy->passedCount(), 0);
        QVERIFY(m_proxy->deniedCount() >= 1);
        // The error text must not leak the password. For the row with no password it looks for the
        // start of the right password instead, since an empty string would always match.
        QVERIFY(!http.errorText().contains(password.isEmpty() ? QStringLiteral("s3cr") : password));
    }
}

void tst_http_proxy::directRequestDoesNotReachServedHost()
{
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_proxy->servedUrl(QStringLiteral("/search")));
    // Without a proxy the served host cannot be reached, so the fetch fails and the server behind
    // the proxy counts no request.
    QVERIFY(!http.get());
    QCOMPARE(http.body(), QString());
    QCOMPARE(m_proxy->server().requestCount(), 0);
}

void tst_http_proxy::noProxyClearsAnEarlierProxy()
{
    FakeHttpServer direct;
    QVERIFY(direct.start());
    direct.route("GET", "/page", FakeHttpResponse::ok("direct"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setProxy(QStringLiteral("127.0.0.1:") + QString::number(m_proxy->port()));
    http.setProxyUser(QStringLiteral("proxyuser"));
    http.setProxyPassword(QStringLiteral("s3cr&t pw"));
    http.setUrl(m_proxy->servedUrl(QStringLiteral("/search")));
    QVERIFY(http.get());
    // Taken after the proxied request, so the later comparison shows the direct request added
    // none.
    const int proxied = m_proxy->server().requestCount();

    http.setNoProxy();
    http.setUrl(direct.url(QStringLiteral("/page")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), QStringLiteral("direct"));
    QCOMPARE(m_proxy->server().requestCount(), proxied);
    // A plain path as the target, not the absolute URL that a request sent to a proxy carries.
    QCOMPARE(direct.lastRequest()->target, QByteArray("/page"));
}

void tst_http_proxy::malformedProxySettingFails()
{
    HttpControl http;
    http.setTimeOut(5000);
    // A port that is not a number.
    http.setProxy(QStringLiteral("127.0.0.1:notaport"));
    http.setUrl(m_proxy->servedUrl(QStringLiteral("/search")));
    QVERIFY(!http.get());
    QCOMPARE(http.error(), QNetworkReply::ProxyNotFoundError);
    QCOMPARE(m_proxy->server().requestCount(), 0);
}

QTEST_GUILESS_MAIN(tst_http_proxy)
#include "tst_http_proxy.moc"
