/*
 * Checks that clsConnect::SetHttpProperties copies its time-out, cache setting and URL into an
 * HttpControl, and picks a proxy or a direct connection from a clsPreference's access type, host,
 * port and login. Each test builds a clsConnect from the preferences, calls SetHttpProperties, and
 * then reads the control's fields or fetches a page through a FakeHttpProxy whose served host only
 * that proxy can reach. A fresh TestEnvironment is made in init and dropped in cleanup.
 */
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"

#include <QTest>

#include <memory>

// Preparing the HTTP control from the toolkit's settings and the preferences' connection values.
class tst_http_properties : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void settingsPassed();
    void proxyFromPreferences_data();
    void proxyFromPreferences();
    void directConnectionClearsEarlierProxy();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_http_properties::settingsPassed()
{
    // A default clsPreference: the empty proxy() at the end shows that default preferences set no
    // proxy.
    clsConnect t{clsPreference()};
    t.setTimeOut(120000);
    t.setCache(false);
    t.setSecurity(0);
    HttpControl http;
    // The cache is set on first, so reading false afterwards shows SetHttpProperties overwrote it
    // instead of leaving it.
    http.setCache(true);
    t.SetHttpProperties(http, QStringLiteral("http://127.0.0.1:1/x"));
    QVERIFY(http.requestFlag());
    QCOMPARE(http.url(), QStringLiteral("http://127.0.0.1:1/x"));
    QCOMPARE(http.cache(), false);
    QCOMPARE(http.timeOut(), 120000);
    QCOMPARE(http.proxy(), QString());
}

void tst_http_properties::proxyFromPreferences_data()
{
    QTest::addColumn<int>("accessType");
    QTest::addColumn<QString>("proxyHost");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("throughProxy");
    QTest::addColumn<bool>("reaches");
    // Access type 2 with a host goes through the proxy. This row puts blanks around the host and
    // still expects the page to arrive.
    QTest::addRow("proxy with login") << 2 << " 127.0.0.1 "
                                      << "proxyuser"
                                      << "proxy pass" << true << true;
    // With only half the login the proxy is still set (throughProxy true), but the fetch is
    // expected to fail.
    QTest::addRow("proxy, user only") << 2 << "127.0.0.1"
                                      << "proxyuser"
                                      << "" << true << false;
    QTest::addRow("proxy, password only") << 2 << "127.0.0.1"
                                          << ""
                                          << "proxy pass" << true << false;
    QTest::addRow("direct setting") << 1 << "127.0.0.1"
                                    << "proxyuser"
                                    << "proxy pass" << false << false;
    // Type 2 with no host gives no proxy, and a direct request cannot reach the served host.
    QTest::addRow("proxy type without host") << 2 << ""
                                             << "proxyuser"
                                             << "proxy pass" << false << false;
}

void tst_http_properties::proxyFromPreferences()
{
    QFETCH(int, accessType);
    QFETCH(QString, proxyHost);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, throughProxy);
    QFETCH(bool, reaches);

    FakeHttpProxy proxy;
    QVERIFY(proxy.start());
    proxy.server().route("GET", "/page", FakeHttpResponse::ok("engine page"));

    clsPreference prefs;
    prefs.setAccessType(qint16(accessType));
    prefs.setProxy(proxyHost);
    // The port is padded with blanks, and the rows that reach still expect it to work.
    prefs.setPort(QStringLiteral(" ") + QString::number(proxy.port()) + QStringLiteral(" "));
    prefs.setHTTPUserName(user);
    prefs.setHTTPPassword(password);
    clsConnect t{prefs};
    t.setTimeOut(5000);
    HttpControl http;
    t.SetHttpProperties(http, proxy.servedUrl(QStringLiteral("/page")));
    // proxy() is empty exactly when the row expects no proxy.
    QCOMPARE(http.proxy().isEmpty(), !throughProxy);
    QCOMPARE(http.get(), reaches);
    QCOMPARE(http.body(), reaches ? QStringLiteral("engine page") : QString());
    // Asks only whether the request went through the proxy at all, apart from whether the fetch
    // succeeded.
    QCOMPARE(proxy.server().requestCount() > 0, throughProxy);
}

void tst_http_properties::directConnectionClearsEarlierProxy()
{
    FakeHttpProxy proxy;
    QVERIFY(proxy.start());
    FakeHttpServer direct;
    QVERIFY(direct.start());
    direct.route("GET", "/p", FakeHttpResponse::ok("direct"));

    HttpControl http;
    // A proxy set earlier on the control itself. Access type 1 in the preferences must clear it,
    // or the request would go to the proxy.
    http.setProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
    clsPreference prefs;
    prefs.setAccessType(1);
    prefs.setProxy(QStringLiteral("127.0.0.1"));
    prefs.setPort(QString::number(proxy.port()));
    clsConnect t{prefs};
    t.setTimeOut(5000);
    t.SetHttpProperties(http, direct.url(QStringLiteral("/p")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), QStringLiteral("direct"));
    // Nothing went through the proxy, so the direct setting replaced the earlier one.
    QCOMPARE(proxy.server().requestCount(), 0);
}

QTEST_GUILESS_MAIN(tst_http_properties)
#include "tst_http_properties.moc"
