/*
 * Drives HttpControl against FakeHttpServer and checks what the control reports after a blocking
 * get or post. It covers the final address after redirects, the status, the decoded body and the
 * encoding it was read in, cookies kept per instance, refused schemes, error text, and the body
 * size cap. init gives each test a fresh TestEnvironment and a listening server. The test
 * registers routes on that server, sets a time-out and URL, makes the call and reads the results.
 * cleanup destroys the server before the environment, the reverse of the order they were created
 * in.
 */
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "net/FormEncoding.h"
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
        // The server must be listening before any route's url() is taken, because the URL carries
        // its port.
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
    void formGoesBackInItsPageEncoding_data();
    void formGoesBackInItsPageEncoding();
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
    // Covers both relative and absolute Location values across the four redirect codes.
    QTest::addRow("relative 302") << false << 302;
    QTest::addRow("absolute 301") << true << 301;
    QTest::addRow("relative 303") << false << 303;
    QTest::addRow("absolute 307") << true << 307;
}

void tst_http_transfer::redirectIsFollowed()
{
    QFETCH(bool, absolute);
    QFETCH(int, status);
    // The query is included so the test can check that it survives into http.url() after the
    // redirect.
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
    // url() reports the address the reply finally came from, query included, not the one set
    // before the call.
    QCOMPARE(http.url(), m_server->url(QStringLiteral("/final/page.asp?x=1")));
    QVERIFY(http.succeeded());
}

void tst_http_transfer::postRedirectBecomesGet()
{
    // Only GET is routed for /home, so the expected "home" body shows that the control followed
    // the redirect with a GET rather than repeating the POST.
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
    // Only the signedIn instance receives sid. The /bids route answers 403 to a request that lacks
    // it.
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
    // get() returns true even for a 403: it reports that the transfer finished, while succeeded()
    // reports whether the status was a success.
    QVERIFY(other.get());
    QCOMPARE(other.httpStatus(), 403);
    QVERIFY(!other.succeeded());
    // The last /bids request is the one from other. It must not carry the cookie that signedIn
    // received, which shows each instance keeps its own cookies.
    QVERIFY(!m_server->requestsTo("/bids").constLast().hasCookie("sid"));
}

void tst_http_transfer::postSendsFormBody()
{
    m_server->route("POST", "/form", FakeHttpResponse::ok("posted"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/form")));
    // post sends the string as given. The server's form decoding turns %20 into a space and %E9%26
    // into U+00E9 followed by '&', which holds only if the control did not escape the % signs
    // again.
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
    QTest::addColumn<QByteArray>("encoding");
    // The text every fallback row expects. In Windows-1252 the bytes 0x80 0xA3 read as these two
    // characters.
    const QString euroPound = QString(QChar(0x20AC)) + QChar(0xA3);
    const QByteArray cp1252 = "windows-1252";
    const QByteArray utf8 = "UTF-8";
    QTest::addRow("no charset is Windows-1252")
        << QByteArray("text/html") << QByteArray("\x80\xA3") << euroPound << cp1252;
    QTest::addRow("no content type") << QByteArray() << QByteArray("\x80\xA3") << euroPound << cp1252;
    // A declared ISO-8859-1 is still decoded as Windows-1252: 0x80 comes out as the euro sign, not
    // as a control character.
    QTest::addRow("iso-8859-1 read as Windows-1252")
        << QByteArray("text/html; charset=ISO-8859-1") << QByteArray("\x80\xA3") << euroPound << cp1252;
    QTest::addRow("utf-8") << QByteArray("text/html; charset=\"utf-8\"") << QByteArray("\xE2\x82\xAC\xC2\xA3")
                           << euroPound << utf8;
    QTest::addRow("unknown charset falls back")
        << QByteArray("text/html; charset=x-nothing") << QByteArray("\x80\xA3") << euroPound << cp1252;
    // A byte-order mark decides, whatever the reply names, and is no part of the text.
    QTest::addRow("utf-8 mark, no charset")
        << QByteArray("text/html") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xC2\xA3") << euroPound << utf8;
    QTest::addRow("utf-8 mark, Windows-1252 named")
        << QByteArray("text/html; charset=windows-1252") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xC2\xA3") << euroPound
        << utf8;
    // The length is given explicitly because the bytes contain zeros, and the plain char-pointer
    // constructor would stop at the first one.
    QTest::addRow("utf-16le mark") << QByteArray("text/html") << QByteArray("\xFF\xFE\xAC\x20\xA3\x00", 6) << euroPound
                                   << QByteArray("UTF-16LE");
    QTest::addRow("utf-16be mark, utf-8 named")
        << QByteArray("text/html; charset=utf-8") << QByteArray("\xFE\xFF\x20\xAC\x00\xA3", 6) << euroPound
        << QByteArray("UTF-16BE");
    // A byte-order mark counts only at the very start. The same three bytes later on are read as
    // Windows-1252 characters.
    QTest::addRow("a mark's bytes later in the body are text")
        << QByteArray("text/html") << QByteArray("\x80\xEF\xBB\xBF")
        << QString(QChar(0x20AC)) + QChar(0xEF) + QChar(0xBB) + QChar(0xBF) << cp1252;

    // Without a mark or a charset named in the reply, a <meta> among the first 1,024 bytes decides,
    // found as a browser's prescan finds it.
    const QByteArray cafe = "caf\xC3\xA9 cr\xC3\xA8me";
    const auto page = [&cafe](const QByteArray &head) -> QByteArray { return head + cafe; };
    // Every head is ASCII, so its Latin-1 reading is also the start of the expected text in every
    // encoding used here.
    const auto shown = [](const QByteArray &head, const QString &text) -> QString {
        return QString::fromLatin1(head) + text;
    };
    const QString read = QStringLiteral("caf\u00e9 cr\u00e8me");
    const QString misread = QStringLiteral("caf\u00c3\u00a9 cr\u00c3\u00a8me");
    const QList<std::pair<const char *, QByteArray>> utf8Heads = {
        {"meta charset", "<html><head><meta charset=\"utf-8\"></head>"},
        {"meta http-equiv", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"},
        {"meta content first, http-equiv after", "<meta content='text/html;charset=UTF-8' HTTP-EQUIV='content-type'>"},
        {"meta spelled otherwise", "<META\r\n Charset = 'UTF-8' >"},
        {"meta after a tag holding \">\" in a value", "<div title=\"a>b\"><meta charset=utf8>"},
        {"meta after a comment", "<!-- <meta charset=\"windows-1251\"> --><meta charset=\"utf-8\">"},
        {"meta names utf-16", "<meta charset=\"utf-16le\">"},
    };
    for (const auto &[name, head] : utf8Heads)
        QTest::addRow("%s", name) << QByteArray("text/html") << page(head) << shown(head, read) << utf8;
    QTest::addRow("unknown charset named, meta decides")
        << QByteArray("text/html; charset=x-nothing") << page("<meta charset=\"utf-8\">")
        << shown("<meta charset=\"utf-8\">", read) << utf8;
    // Each of these heads leaves no usable meta for the prescan, so the body falls back to
    // Windows-1252 and the UTF-8 bytes come out misread.
    const QList<std::pair<const char *, QByteArray>> ignoredHeads = {
        {"content without http-equiv", "<meta content=\"text/html; charset=utf-8\">"},
        {"meta in a comment", "<!-- <meta charset=\"utf-8\"> -->"},
        {"meta in another tag's value", "<div title='<meta charset=\"utf-8\">'>"},
        {"meta names no known label", "<meta charset=\"utf-9\">"},
    };
    for (const auto &[name, head] : ignoredHeads)
        QTest::addRow("%s", name) << QByteArray("text/html") << page(head) << shown(head, misread) << cp1252;
    QTest::addRow("charset named beats meta")
        << QByteArray("text/html; charset=windows-1252") << page("<meta charset=\"utf-8\">")
        << shown("<meta charset=\"utf-8\">", misread) << cp1252;
    // The mark goes in front of the page but not into the expected text, and it overrides the
    // koi8-r meta.
    QTest::addRow("mark beats meta") << QByteArray("text/html") << "\xEF\xBB\xBF" + page("<meta charset=\"koi8-r\">")
                                     << shown("<meta charset=\"koi8-r\">", read) << utf8;
    // Past the prescan, the first <meta> of the head that names an encoding decides while the
    // encoding is still tentative, as a browser's tree builder meets it: the page is read again in
    // it, once.
    const QByteArray longComment = "<!-- " + QByteArray(1100, 'x') + " -->";
    // The prescan takes the "<!--" inside the script's string as the start of a comment and never
    // finds its end, so only the later pass sees the meta that follows.
    const QByteArray writesComment = "<script>document.write(\"<!--\")</script>";
    const QList<std::pair<const char *, QByteArray>> lateHeads = {
        {"meta past the first 1,024 bytes", QByteArray(1024, ' ') + "<meta charset=\"utf-8\">"},
        {"meta cut off at 1,024 bytes", QByteArray(1000, ' ') + "<meta name=\"x\" charset=\"utf-8\">"},
        {"meta after a long comment", "<html><head>" + longComment + "<meta charset=\"utf-8\"></head><body>"},
        {"http-equiv after a long comment",
         "<head><title>t</title>" + longComment +
             "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head>"},
        {"meta after a script that writes a comment's start",
         "<html><head>" + writesComment + "<meta charset=\"utf-8\"></head><body>"},
        {"meta after </head>", "<head>" + longComment + "</head><meta charset=\"utf-8\"><body>"},
        {"a late meta names utf-16", "<head>" + longComment + "<meta charset=\"utf-16be\">"},
        {"a second late meta changes nothing",
         "<head>" + longComment + "<meta charset=\"utf-8\"><meta charset=\"koi8-r\"></head>"},
        {"a late meta after the prescan's names another",
         "<head><meta charset=\"utf-8\">" + longComment + "<meta charset=\"koi8-r\"></head>"},
    };
    for (const auto &[name, head] : lateHeads)
        QTest::addRow("%s", name) << QByteArray("text/html") << page(head) << shown(head, read) << utf8;
    // A late meta counts only inside the head, outside comments, and with a known label; each of
    // these fails one of those conditions and leaves Windows-1252.
    const QList<std::pair<const char *, QByteArray>> unreadHeads = {
        {"a late meta in the body", "<head>" + longComment + "</head><body><p>x</p><meta charset=\"utf-8\">"},
        {"a late meta after text begins the body", "<head>" + longComment + "</head>x<meta charset=\"utf-8\">"},
        {"a late meta in a comment", "<head>" + longComment + "<!-- <meta charset=\"utf-8\"> -->"},
        {"a late meta with no known label", "<head>" + longComment + "<meta charset=\"utf-9\">"},
    };
    for (const auto &[name, head] : unreadHeads)
        QTest::addRow("%s", name) << QByteArray("text/html") << page(head) << shown(head, misread) << cp1252;
    // A charset in Content-Type wins over a late meta just as it wins over a prescanned one.
    QTest::addRow("charset named beats a late meta")
        << QByteArray("text/html; charset=windows-1252") << page("<head>" + longComment + "<meta charset=utf-8>")
        << shown("<head>" + longComment + "<meta charset=utf-8>", misread) << cp1252;
    QTest::addRow("mark beats a late meta")
        << QByteArray("text/html") << "\xEF\xBB\xBF" + page("<head>" + longComment + "<meta charset=koi8-r>")
        << shown("<head>" + longComment + "<meta charset=koi8-r>", read) << utf8;
    // cp1251 is accepted as a label, and pageEncoding reports the canonical name windows-1251.
    QTest::addRow("meta names windows-1251")
        << QByteArray("text/html") << QByteArray("<meta charset=\"cp1251\">\xCF\xF0\xE8")
        << QStringLiteral("<meta charset=\"cp1251\">\u041f\u0440\u0438") << QByteArray("windows-1251");
}

void tst_http_transfer::bodyCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(QByteArray, encoding);
    m_server->route("GET", "/page", FakeHttpResponse::ok(bytes, contentType));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/page")));
    QVERIFY(http.get());
    QCOMPARE(http.body(), expected);
    // pageEncoding reports the encoding that was chosen; the form test below encodes posted values
    // with it.
    QCOMPARE(http.pageEncoding(), encoding);
}

void tst_http_transfer::formGoesBackInItsPageEncoding_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("posted");
    // A hidden value "caf\u00e9" goes back as the page had it; a character the page's encoding
    // cannot hold goes as a browser sends it, "&#20013;".
    QTest::addRow("utf-8 named in meta only")
        << QByteArray("<meta charset=\"utf-8\"><input value=\"caf\xC3\xA9\">") << QByteArray("v=caf%C3%A9&w=%E4%B8%AD");
    // Windows-1252 cannot hold U+4E2D, so it is sent as the numeric reference "&#20013;",
    // percent-escaped as %26%2320013%3B.
    QTest::addRow("windows-1252") << QByteArray("<input value=\"caf\xE9\">") << QByteArray("v=caf%E9&w=%26%2320013%3B");
}

void tst_http_transfer::formGoesBackInItsPageEncoding()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, posted);
    m_server->route("GET", "/form", FakeHttpResponse::ok(page));
    m_server->route("POST", "/form", FakeHttpResponse::ok("posted"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/form")));
    QVERIFY(http.get());
    // Takes the text between the last pair of double quotes. For `<input value="café">` the fields
    // split on '"' end with `café` and `>`, and index -2 is `café`.
    const QString value = http.body().section(QLatin1Char('"'), -2, -2);
    QCOMPARE(value, QStringLiteral("caf\u00e9"));
    // Both values are encoded in the page's own encoding, so the expected bytes differ by row even
    // though the text is the same.
    const QString post = QStringLiteral("v=") + formencoding::formEncode(value, http.pageEncoding()) +
                         QStringLiteral("&w=") +
                         formencoding::formEncode(QStringLiteral("\u4e2d"), http.pageEncoding());
    QVERIFY(http.post(post));
    const auto request = m_server->lastRequest();
    QVERIFY(request);
    QCOMPARE(request->body, posted);
}

void tst_http_transfer::errorStatusKeepsBody_data()
{
    QTest::addColumn<int>("status");
    // The rows cover a spread of 4xx and 5xx codes, up to the edge value 599.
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
    // An error status is not a transport failure: get returns true, error stays NoError,
    // errorOccurred never fires, and only succeeded() is false, while the server's body is kept.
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
    // Without a scheme the address is refused as well; no scheme is filled in for it.
    QTest::addRow("no scheme") << QStringLiteral("127.0.0.1/x");
    QTest::addRow("empty") << QString();
}

void tst_http_transfer::onlyHttpIsFetched()
{
    QFETCH(QString, address);
    // Both a zero and a nonzero time-out must refuse the address before any transfer starts, so
    // neither path leaves the control busy or out of Idle.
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
        // Exactly one errorOccurred per refused call, even though nothing went on the network.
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
    // The refused Location ends the request with an empty body, and url() stays on the http server
    // instead of moving to the refused address.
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
    // The second argument of errorOccurred is the description, and it must equal errorText().
    const QString description = errors.at(0).at(1).toString();
    QCOMPARE(description, http.errorText());
    // The description names the host and path but must leave out the query, whose password value
    // must not appear in the description or in the error log.
    QVERIFY2(description.contains(QStringLiteral("127.0.0.1/login.asp")), qPrintable(description));
    QVERIFY2(!description.contains(QStringLiteral("secret")), qPrintable(description));
    QVERIFY(!m_env->errorLog().contains(QStringLiteral("secret")));
}

void tst_http_transfer::oversizedReplyGivesEmptyBody()
{
    // One byte over MaxBodyBytes must be refused, while exactly MaxBodyBytes below must pass, so
    // the limit is inclusive.
    m_server->route("GET", "/huge", FakeHttpResponse::ok(QByteArray(HttpControl::MaxBodyBytes + 1, 'x')));
    m_server->route("GET", "/fits", FakeHttpResponse::ok(QByteArray(HttpControl::MaxBodyBytes, 'y')));
    HttpControl http;
    // A generous time-out, since the bodies here are as large as the cap allows.
    http.setTimeOut(30000);
    http.setUrl(m_server->url(QStringLiteral("/huge")));
    QVERIFY(!http.get());
    QCOMPARE(http.body(), QString());
    // The refusal is logged with the host and path of the request.
    QVERIFY(m_env->errorLog().contains(QStringLiteral("127.0.0.1/huge")));

    http.setUrl(m_server->url(QStringLiteral("/fits")));
    QVERIFY(http.get());
    QCOMPARE(http.body().size(), HttpControl::MaxBodyBytes);
}

void tst_http_transfer::directRequestsCarryNoCacheAndNoProxy()
{
    m_server->route("GET", "/p", FakeHttpResponse::ok("p"));
    // An environment proxy on port 1 would make any request through it fail or arrive in absolute
    // form, so a pass shows it was ignored.
    qputenv("http_proxy", "http://127.0.0.1:1"); // must not be picked up
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(m_server->url(QStringLiteral("/p")));
    const bool ok = http.get();
    // Unset before the checks, so a failed check cannot leave the variable set for later tests.
    qunsetenv("http_proxy");
    QVERIFY(ok);
    QCOMPARE(m_server->lastRequest()->header("Cache-Control"), QByteArray("no-cache"));
    // A target in origin form, "/p" rather than a full URL, shows the request went straight to the
    // server.
    QCOMPARE(m_server->lastRequest()->target, QByteArray("/p"));
}

QTEST_GUILESS_MAIN(tst_http_transfer)
#include "tst_http_transfer.moc"
