#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeHttpServer.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "WireReplies.h"
#include "net/EngineDataUpdate.h"
#include "net/HttpControl.h"
#include "platform/AppPaths.h"
#include "platform/Cp1252.h"

#include <QTest>

#include <memory>

using wirereplies::Expect;

namespace {
// Often enough that a reply Qt's timing lets through now and then shows.
constexpr int kRepeats = 50;
const QByteArray kPath = "/enginedata/qrveng.dat";
} // namespace

// A reply is whole or it is a failure: replies cut short by a dropped connection, with a length,
// without one, in chunks, compressed or not, never pass for the whole reply, and the engine data
// update never writes one over a good engine data file; every whole reply comes through.
class tst_whole_replies : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
    }
    void cleanup()
    {
        m_ui.reset();
        m_env.reset();
    }

    void throughTheControl_data();
    void throughTheControl();
    void throughTheEngineDataUpdate_data();
    void throughTheEngineDataUpdate();
    void everyRequestAsksForNoCompression();
    void contentCodingLabels_data();
    void contentCodingLabels();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
};

void tst_whole_replies::throughTheControl_data()
{
    wirereplies::addRows(wirereplies::cases(wirereplies::longEngineFile()));
}

void tst_whole_replies::throughTheControl()
{
    QFETCH(QByteArray, wire);
    QFETCH(Expect, expect);
    const QByteArray served = wirereplies::longEngineFile();
    FakeHttpServer server;
    QVERIFY(server.start(true));
    server.route("GET", "/file", FakeHttpResponse::raw(wire));
    HttpControl http;
    http.setTimeOut(20000);
    http.setUrl(server.url(QStringLiteral("/file")));
    int passed = 0;
    int wrong = 0; // a failure where the whole reply came, or a success with a body not served
    for (int i = 0; i < kRepeats; ++i) {
        const bool ok = http.get() && http.succeeded();
        if (ok)
            ++passed;
        if (ok ? cp1252::encode(http.body()) != served : !http.body().isEmpty())
            ++wrong;
        if (expect == Expect::TooLarge && (ok || !http.tooLarge()))
            ++wrong;
    }
    const int expected = expect == Expect::Whole ? kRepeats : 0;
    QVERIFY2(passed == expected && wrong == 0,
             qPrintable(QStringLiteral("%1 of %2 requests passed (%3 expected), %4 with a wrong outcome")
                            .arg(passed)
                            .arg(kRepeats)
                            .arg(expected)
                            .arg(wrong)));
    // Each request was made once: the control asks nothing again behind its caller's back.
    QCOMPARE(server.requestCount(), kRepeats);
    if (expect == Expect::TooLarge)
        QVERIFY(m_env->errorLog().contains(QStringLiteral("Reply larger than 16 MiB")));
}

void tst_whole_replies::throughTheEngineDataUpdate_data()
{
    wirereplies::addRows(wirereplies::cases(wirereplies::longEngineFile()));
}

void tst_whole_replies::throughTheEngineDataUpdate()
{
    QFETCH(QByteArray, wire);
    QFETCH(Expect, expect);
    const QByteArray good = EngineDataFile().bytes();
    const QByteArray served = wirereplies::longEngineFile();
    FakeEngineDataServer server;
    QVERIFY(server.start());
    server.server().route("GET", kPath, FakeHttpResponse::raw(wire));
    const QString path = AppPaths::current().engineDataPath();
    int right = 0;   // written as served with the success text, or kept with the failure text
    int changed = 0; // the good file replaced
    for (int i = 0; i < kRepeats; ++i) {
        QVERIFY(writeFileBytes(path, good));
        EngineDataUpdate update;
        update.setWorkerIntervals(-1, 1);
        update.cmdStart_Click();
        QVERIFY(wirereplies::waitUntil([&update] { return !update.busy(); }, 20000));
        const QByteArray now = readFileBytes(path);
        const EngineDataUpdate::View &view = update.view();
        if (now != good)
            ++changed;
        if (expect == Expect::Whole ? now == served + "\r\n" && view.message == EngineDataUpdate::kSuccessMessage
                                    : now == good && view.message == EngineDataUpdate::kErrorMessage && view.messageRed)
            ++right;
    }
    QVERIFY2(right == kRepeats,
             qPrintable(QStringLiteral("%1 of %2 updates ended right; the file was replaced %3 times")
                            .arg(right)
                            .arg(kRepeats)
                            .arg(changed)));
    // A cut reply is asked for again as any failed one is; a reply too large is not.
    const int attempts = expect == Expect::CutShort ? 4 : 1;
    QCOMPARE(server.server().requestCount(), kRepeats * attempts);
    if (expect == Expect::TooLarge)
        QVERIFY(m_env->errorLog().contains(QStringLiteral("is larger than 16 MiB and is not retried")));
}

void tst_whole_replies::everyRequestAsksForNoCompression()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    server.route("", "/page", FakeHttpResponse::ok("page"));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/page")));
    QVERIFY(http.get());
    QVERIFY(http.post(QStringLiteral("a=1")));
    const QList<FakeHttpRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    for (const FakeHttpRequest &request : requests)
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
}

void tst_whole_replies::contentCodingLabels_data()
{
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<bool>("read");
    // Labels browsers do not know read as no coding, as Qt's client read them too.
    QTest::addRow("none") << QByteArray("none") << true;
    QTest::addRow("UTF-8") << QByteArray("UTF-8") << true;
    QTest::addRow("br") << QByteArray("br") << false;
    QTest::addRow("zstd") << QByteArray("zstd") << false;
}

void tst_whole_replies::contentCodingLabels()
{
    QFETCH(QByteArray, coding);
    QFETCH(bool, read);
    const QByteArray page = "<html><body>plain page</body></html>";
    FakeHttpServer server;
    QVERIFY(server.start(true));
    server.route("GET", "/page",
                 FakeHttpResponse::raw("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: " + coding +
                                       "\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page));
    HttpControl http;
    http.setTimeOut(5000);
    http.setUrl(server.url(QStringLiteral("/page")));
    QCOMPARE(http.get() && http.succeeded(), read);
    QCOMPARE(http.body(), read ? QString::fromLatin1(page) : QString());
    if (!read)
        QVERIFY2(http.errorText().contains(QStringLiteral("compressed in a way that was not asked for")),
                 qPrintable(http.errorText()));
}

QTEST_GUILESS_MAIN(tst_whole_replies)
#include "tst_whole_replies.moc"
