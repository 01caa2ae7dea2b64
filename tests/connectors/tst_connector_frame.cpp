// The frame every connector shares: delayed start, dispatch, login reuse, cancellation and the
// transport procedures with their single retry, driven through a small scripted engine.
#include "ConnectorHost.h"
#include "FakeHttpServer.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "WireReplies.h"
#include "connectors/EngineConnector.h"
#include "data/clsAccount.h"
#include "net/BlockingDepth.h"
#include "net/FieldCollection.h"
#include "net/HttpControl.h"
#include "platform/RuntimeError.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

// Declaring the response type as a metatype lets QList<FakeHttpResponse> serve as a test-data
// column and be fetched with QFETCH.
Q_DECLARE_METATYPE(FakeHttpResponse)

namespace {

// A minimal connector whose read and update steps run replaceable lambdas and count each call. The
// using-declarations make the protected transport methods callable from the tests. Its fixed
// texts, its maximum of "20" and its 13-minute login reuse window are what the shared frame works
// with.
class ScriptedEngine final : public EngineConnector
{
public:
    // The defaults succeed, so a test replaces only the step it scripts.
    std::function<bool()> read = [] { return true; };
    std::function<bool()> update = [] { return true; };
    bool keysOk = true;
    int reads = 0;
    int updates = 0;

    using EngineConnector::GetPage;
    using EngineConnector::PostSignIn;
    using EngineConnector::PostToServer;
    // Marks a sign-in through recordLogin. The loginReuse rows measure the update's time against
    // this mark.
    void signIn() { recordLogin(); }
    void fail(qint32 code, const QString &text) { setFailure(code, text); }

protected:
    QString formName() const override { return QStringLiteral("frmConnectTest"); }
    // Returns keysOk, so a test can make the key read fail.
    bool readEngineKeys(clsConnect &, const QString &) override { return keysOk; }
    QString getBidsStartText() const override { return QStringLiteral("start"); }
    QString getBidsSuccessText() const override { return QStringLiteral("done"); }
    QString reReadStartText() const override { return QStringLiteral("re-read"); }
    QString progressMaximum() const override { return QStringLiteral("20"); }
    int loginReuseMinutes() const override { return 13; }
    bool GetBids() override
    {
        // The count goes up before read() runs, so a read that throws is still counted.
        ++reads;
        return read();
    }
    void UpdateBids() override
    {
        ++updates;
        // finishUpdate gets the scripted result together with code 200300 and its text. The
        // completion-handler rows expect 200300 when this step fails.
        finishUpdate(update(), 200300, QStringLiteral("Update Bid failed"));
    }
};

// One scripted engine with a fake server, a mock clock, a short start interval and a 5000 request
// timeout, plus a ConnectorHost that starts actions and records their completions. ok holds
// whether the server started, and tests that use the server verify it first.
struct FrameFixture
{
    FrameFixture()
    {
        // Tests that never touch the network ignore this result.
        ok = server.start(true);
        engine.setStartInterval(5);
        engine.setRequestTimeOut(5000);
        engine.setClock(&clock);
    }
    // Arms the engine with an action that starts nothing, so its toolkit is ready.
    void ready()
    {
        engine.setAction(QStringLiteral("none"));
        engine.Prepare();
        QTRY_VERIFY(!engine.isArmed());
    }

    // Members are destroyed in reverse order. So host goes before keywords and engine, the engine
    // goes before the server and clock it uses, and env outlives them all.
    TestEnvironment env;
    MockClock clock;
    FakeHttpServer server;
    bool ok = false;
    ScriptedEngine engine;
    KeywordCollectionPtr keywords = KeywordCollectionPtr::create();
    // The host drives the engine by address and hands it the shared keyword collection.
    ConnectorHost host{&engine, keywords};
};

} // namespace

class tst_connector_frame : public QObject
{
    Q_OBJECT

private slots:
    void getPageRetriesOnce_data();
    void getPageRetriesOnce();
    void postRetriesOnce_data();
    void postRetriesOnce();
    void cancelledTransportUsesNoNetwork();
    void signInPostNeverLeavesHttps_data();
    void signInPostNeverLeavesHttps();
    void loginReuse_data();
    void loginReuse();
    void failureCodes_data();
    void failureCodes();
    void runTimeFailureEndsTheAction();
    void startWaitsWhileABlockingCallIsOnTheStack();
    void reReadPutsTheCallersRecordsBack();
    void actionStartedFromACompletionHandler_data();
    void actionStartedFromACompletionHandler();
    void releasedDuringItsAction_data();
    void releasedDuringItsAction();
};

void tst_connector_frame::getPageRetriesOnce_data()
{
    // Each row gives the replies to serve in order, whether GetPage reports success, the page it
    // yields, and how many requests reach the server. Every failing first reply is asked for once
    // more, never a third time.
    QTest::addColumn<QList<FakeHttpResponse>>("answers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("requests");

    QTest::addRow("first answer good") << QList<FakeHttpResponse>{FakeHttpResponse::ok("one")} << true << "one" << 1;
    QTest::addRow("empty, then a page") << QList<FakeHttpResponse>{FakeHttpResponse::empty(),
                                                                   FakeHttpResponse::ok("two")}
                                        << true << "two" << 2;
    // A second empty body still counts as success, with an empty page. Error statuses and dropped
    // connections fail only after the retry.
    QTest::addRow("empty twice is an empty page")
        << QList<FakeHttpResponse>{FakeHttpResponse::empty(), FakeHttpResponse::empty()} << true << "" << 2;
    QTest::addRow("500, then a page") << QList<FakeHttpResponse>{FakeHttpResponse::text(500, "oops"),
                                                                 FakeHttpResponse::ok("three")}
                                      << true << "three" << 2;
    QTest::addRow("404 twice fails") << QList<FakeHttpResponse>{FakeHttpResponse::text(404, "gone"),
                                                                FakeHttpResponse::text(404, "gone")}
                                     << false << "" << 2;
    QTest::addRow("dropped twice fails") << QList<FakeHttpResponse>{FakeHttpResponse::dropAfter(3, "abcdefgh"),
                                                                    FakeHttpResponse::dropAfter(3, "abcdefgh")}
                                         << false << "" << 2;
    // Replies cut short in the ways only the transfer can tell count as dropped connections.
    const QByteArray page = "<html><body>" + QByteArray(20000, 'p') + "</body></html>";
    const auto cut = [&page](const char *name) {
        return FakeHttpResponse::raw(wirereplies::wire(QString::fromLatin1(name), page));
    };
    QTest::addRow("chunks cut, then a page")
        << QList<FakeHttpResponse>{cut("chunked without the last chunk"), FakeHttpResponse::ok("four")} << true
        << "four" << 2;
    QTest::addRow("gzip cut twice fails")
        << QList<FakeHttpResponse>{cut("gzip with a length, cut"), cut("gzip in chunks, cut")} << false << "" << 2;
    // A complete gzip reply in chunks decodes back to the original page in a single request.
    QTest::addRow("a whole gzip page") << QList<FakeHttpResponse>{cut("gzip in chunks")} << true
                                       << QString::fromLatin1(page) << 1;
    // Asking again would fetch the same 64 MiB once more.
    QTest::addRow("gzip decoding past 16 MiB fails at once")
        << QList<FakeHttpResponse>{cut("gzip decoding to 64 MiB")} << false << "" << 1;
}

void tst_connector_frame::getPageRetriesOnce()
{
    QFETCH(QList<FakeHttpResponse>, answers);
    QFETCH(bool, ok);
    QFETCH(QString, page);
    QFETCH(int, requests);

    FrameFixture f;
    QVERIFY(f.ok);
    int served = 0;
    // The handler copies the answers and counts by reference. Once the list is used up it serves
    // "late", so an extra request would show up both in the page and in the count.
    f.server.route("GET", "/p", [answers, &served](const FakeHttpRequest &) {
        return answers.value(served++, FakeHttpResponse::ok("late"));
    });
    f.ready();
    // The page starts as "stale" to prove that GetPage overwrites it, leaving it empty when the
    // call fails.
    QString got = QStringLiteral("stale");
    // The URL carries a query parameter named secret. The last check shows that the logged failure
    // does not include the query.
    QCOMPARE(f.engine.GetPage(got, f.server.url(QStringLiteral("/p?secret=1"))), ok);
    QCOMPARE(got, page);
    QCOMPARE(f.server.requestCount(), requests);
    const QString log = f.env.errorLog();
    // The failure line holds the form name, the method name and "error:" followed by two blanks.
    // It is logged only when the call fails.
    QCOMPARE(log.contains(QStringLiteral("frmConnectTest_GetPage error:  ")), !ok);
    QVERIFY(!log.contains(QStringLiteral("secret")));
}

void tst_connector_frame::postRetriesOnce_data()
{
    // The POST procedure follows the same single retry. It returns the reply text, and an empty
    // body or an error page on both tries yields an empty string.
    QTest::addColumn<QList<FakeHttpResponse>>("answers");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("requests");

    QTest::addRow("first reply good") << QList<FakeHttpResponse>{FakeHttpResponse::ok("fine")} << "fine" << 1;
    QTest::addRow("empty, then a reply") << QList<FakeHttpResponse>{FakeHttpResponse::empty(),
                                                                    FakeHttpResponse::ok("fine")}
                                         << "fine" << 2;
    QTest::addRow("empty twice") << QList<FakeHttpResponse>{FakeHttpResponse::empty(), FakeHttpResponse::empty()} << ""
                                 << 2;
    QTest::addRow("error page twice") << QList<FakeHttpResponse>{FakeHttpResponse::text(403, "no"),
                                                                 FakeHttpResponse::text(403, "no")}
                                      << "" << 2;
}

void tst_connector_frame::postRetriesOnce()
{
    QFETCH(QList<FakeHttpResponse>, answers);
    QFETCH(QString, reply);
    QFETCH(int, requests);

    FrameFixture f;
    QVERIFY(f.ok);
    int served = 0;
    f.server.route("POST", "/post", [answers, &served](const FakeHttpRequest &) {
        return answers.value(served++, FakeHttpResponse::ok("late"));
    });
    f.ready();
    QCOMPARE(f.engine.PostToServer(f.server.url(QStringLiteral("/post")), QStringLiteral("a=1&b=2")), reply);
    QCOMPARE(f.server.requestCount(), requests);
    // Every request, the retry included, carries the same form body.
    for (const auto &request : f.server.requests())
        QCOMPARE(request.body, QByteArray("a=1&b=2"));
}

void tst_connector_frame::cancelledTransportUsesNoNetwork()
{
    // Disconnect sets the cancelled state. After it, GetPage returns false with an empty page,
    // PostToServer returns an empty string, and no request reaches the server.
    FrameFixture f;
    QVERIFY(f.ok);
    // The route would answer any request, so the request count of zero is what shows that
    // cancelling kept the calls off the network.
    f.server.route("", "/p", FakeHttpResponse::ok("page"));
    f.ready();
    f.engine.Disconnect();
    QVERIFY(f.engine.Cancelled());
    QString page = QStringLiteral("stale");
    QVERIFY(!f.engine.GetPage(page, f.server.url(QStringLiteral("/p"))));
    QCOMPARE(page, QString());
    QCOMPARE(f.engine.PostToServer(f.server.url(QStringLiteral("/p")), QStringLiteral("x=1")), QString());
    QCOMPARE(f.server.requestCount(), 0);
}

void tst_connector_frame::signInPostNeverLeavesHttps_data()
{
    // Each row gives the page the form came from, the form's action, whether the password reaches
    // the fake http server, and whether the frame logs a refusal.
    QTest::addColumn<QString>("page");   // where the form came from; "{HTTP}" is the server
    QTest::addColumn<QString>("action"); // the form's action address
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("refused");

    QTest::addRow("http page, form to http") << "{HTTP}/login"
                                             << "/submit" << true << false;
    // An https page whose form points at an absolute http address is refused before sending, and
    // the refusal is logged.
    QTest::addRow("https page, form to http") << "https://127.0.0.1:1/login"
                                              << "{HTTP}/submit" << false << true;
    // The relative action resolves against the https page, so the post goes to port 1, not to the
    // http server. No request arrives there, no refusal is logged and the reply is empty.
    QTest::addRow("https page, relative form stays on https") << "https://127.0.0.1:1/login"
                                                              << "/submit" << false << false;
}

void tst_connector_frame::signInPostNeverLeavesHttps()
{
    QFETCH(QString, page);
    QFETCH(QString, action);
    QFETCH(bool, posted);
    QFETCH(bool, refused);

    FrameFixture f;
    QVERIFY(f.ok);
    f.server.route("POST", "/submit", FakeHttpResponse::ok("welcome"));
    // The password contains a blank to show its encoding in the body, and to check that the log
    // holds it in neither raw nor encoded form.
    auto account = QSharedPointer<clsAccount>::create();
    account->setUserName(QStringLiteral("advertiser"));
    account->setPassword(QStringLiteral("pa ss"));
    f.engine.setAccount(account);
    f.ready();
    FieldCollection fields;
    // The fields named "user" and "pass" are the ones PostSignIn fills from the account's user
    // name and password.
    for (const char *name : {"user", "pass"}) {
        auto field = FieldPtr::create();
        field->sFieldName = QString::fromLatin1(name);
        fields.add(field);
    }
    // The page address set here is what the action is resolved against, and its scheme is compared
    // with the action's.
    f.engine.httpControl()->setUrl(QString(page).replace(QStringLiteral("{HTTP}"), f.server.baseUrl()));
    const QString reply =
        f.engine.PostSignIn(fields, QString(action).replace(QStringLiteral("{HTTP}"), f.server.baseUrl()),
                            QStringLiteral("user"), QStringLiteral("pass"));
    QCOMPARE(reply, posted ? QStringLiteral("welcome") : QString());
    QCOMPARE(f.server.requestCount(), posted ? 1 : 0);
    if (posted)
        QCOMPARE(f.server.lastRequest()->body, QByteArray("user=advertiser&pass=pa%20ss"));
    const QString log = f.env.errorLog();
    // The refusal names the action's host, port and path without its scheme, and it is logged
    // under GetBids.
    QCOMPARE(log.contains(QStringLiteral("frmConnectTest_GetBids error: the sign-in form of 127.0.0.1:") +
                          QString::number(f.server.port()) +
                          QStringLiteral("/submit would send the password without "
                                         "https")),
             refused);
    QVERIFY(!log.contains(QStringLiteral("pa ss")) && !log.contains(QStringLiteral("pa%20ss")));
}

void tst_connector_frame::loginReuse_data()
{
    // Each row gives the clock time of the sign-in, the clock time of the update, whether
    // Disconnect comes between them, whether the first read succeeds, and whether the update must
    // read again.
    QTest::addColumn<QTime>("login");
    QTest::addColumn<QTime>("update");
    QTest::addColumn<bool>("disconnectBefore");
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<bool>("reRead");

    QTest::addRow("12 minutes") << QTime(10, 0, 0) << QTime(10, 12, 59) << false << true << false;
    // Only 12 minutes and 1 second pass, but minute 13 minus minute 0 is 13 whole minutes by the
    // clock. That reaches the window, so the update reads again. In the row above, 12:59 is still
    // minute 12, so the read is reused.
    QTest::addRow("13 whole minutes by the clock") << QTime(10, 0, 59) << QTime(10, 13, 0) << false << true << true;
    QTest::addRow("same minute") << QTime(10, 0, 0) << QTime(10, 0, 30) << false << true << false;
    // A disconnect while idle drops the sign-in, so the next update reads again.
    QTest::addRow("disconnect while idle") << QTime(10, 0, 0) << QTime(10, 1, 0) << true << true << true;
    // A sign-in later than the update, with the clock set back, is not reused.
    QTest::addRow("login in the future") << QTime(10, 5, 0) << QTime(10, 0, 0) << false << true << true;
    // Signed in, but the read failed later: its lists miss pages.
    QTest::addRow("after a failed read") << QTime(10, 0, 0) << QTime(10, 1, 0) << false << false << true;
}

void tst_connector_frame::loginReuse()
{
    QFETCH(QTime, login);
    QFETCH(QTime, update);
    QFETCH(bool, disconnectBefore);
    QFETCH(bool, readOk);
    QFETCH(bool, reRead);

    FrameFixture f;
    // The first GetBids signs in at the row's login time. The read count is then reset, so only a
    // re-read made by the update is counted.
    f.clock.set(QDateTime(QDate(2026, 12, 14), login));
    bool firstRead = true;
    f.engine.read = [&] {
        f.engine.signIn();
        // Only the first read may fail. The re-read succeeds, so in every row the update step runs
        // once and completes with 0.
        const bool ok = firstRead ? readOk : true;
        firstRead = false;
        return ok;
    };
    f.host.GetBids();
    QVERIFY(f.host.waitForCompletions(1));
    // A failed read without a code set by the step ends with 200200.
    QCOMPARE(f.host.completions.first().code, readOk ? 0 : 200200);
    f.engine.reads = 0;

    f.clock.set(QDateTime(QDate(2026, 12, 14), update));
    if (disconnectBefore)
        f.engine.Disconnect();
    f.host.UpdateBids();
    QVERIFY(f.host.waitForCompletions(2));
    QCOMPARE(f.host.completions.at(1).code, 0);
    QCOMPARE(f.engine.reads, reRead ? 1 : 0);
    QCOMPARE(f.engine.updates, 1);
}

void tst_connector_frame::failureCodes_data()
{
    // Each row gives the action, the read result, a code the read step sets through setFailure (0
    // for none), whether the step cancels, and the completion expected.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<int>("stepCode");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::addRow("read succeeds") << "GetBids" << true << 0 << false << "GetBidsCompleted" << 0 << "";
    QTest::addRow("read fails without a code")
        << "GetBids" << false << 0 << false << "GetBidsCompleted" << 200200 << "Get Bid failed";
    // A code set by the step replaces the default 200200 and brings its own text.
    QTest::addRow("read fails with a step code")
        << "GetBids" << false << 200104 << false << "GetBidsCompleted" << 200104 << "step text";
    // Cancelling wins over the step's own code: the completion reports 200101 with the cancel
    // text.
    QTest::addRow("cancelled read with a step code")
        << "GetBids" << false << 200104 << true << "GetBidsCompleted" << 200101 << "Connection Cancelled";
    // The read never signs in, so an update always reads again first. A failed re-read ends the
    // update under its own event, with the read's code 200200.
    QTest::addRow("re-read fails") << "Update" << false << 0 << false << "UpdateBidsCompleted" << 200200
                                   << "Get Bid failed";
    QTest::addRow("cancelled re-read") << "Update" << false << 0 << true << "UpdateBidsCompleted" << 200101
                                       << "Connection Cancelled";
    QTest::addRow("update succeeds") << "Update" << true << 0 << false << "UpdateBidsCompleted" << 0 << "";
}

void tst_connector_frame::failureCodes()
{
    QFETCH(QString, action);
    QFETCH(bool, readOk);
    QFETCH(int, stepCode);
    QFETCH(bool, cancel);
    QFETCH(QString, event);
    QFETCH(int, code);
    QFETCH(QString, text);

    FrameFixture f;
    f.engine.read = [&] {
        if (stepCode)
            f.engine.fail(stepCode, QStringLiteral("step text"));
        if (cancel)
            f.engine.Disconnect();
        return readOk;
    };
    if (action == QStringLiteral("GetBids"))
        f.host.GetBids();
    else
        f.host.UpdateBids();
    QVERIFY(f.host.waitForCompletions(1));
    // Exactly one completion arrives, and none follows within a further wait of 50.
    QVERIFY(f.host.noFurtherCompletion(50));
    QCOMPARE(f.host.completions.size(), 1);
    QCOMPARE(f.host.completions.first().event, event);
    QCOMPARE(f.host.completions.first().code, code);
    QCOMPARE(f.host.completions.first().text, text);
}

void tst_connector_frame::runTimeFailureEndsTheAction()
{
    // A RuntimeError thrown from the read step is caught by the frame. The action ends as a plain
    // read failure, the exception's message is logged under "_Connect error:" ending in CRLF, and
    // the engine is left not running.
    FrameFixture f;
    f.engine.read = []() -> bool { throw RuntimeError(5, QStringLiteral("test"), QStringLiteral("broken")); };
    f.host.GetBids();
    QVERIFY(f.host.waitForCompletions(1));
    QCOMPARE(f.host.completions.first().code, 200200);
    QCOMPARE(f.host.completions.first().text, QStringLiteral("Get Bid failed"));
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectTest_Connect error: broken\r\n")));
    QVERIFY(!f.engine.isRunning());
}

void tst_connector_frame::startWaitsWhileABlockingCallIsOnTheStack()
{
    // While a blockingdepth::Scope is alive, a blocking call counts as being on the stack. The
    // armed start keeps waiting for that whole time, and once the scope ends the action starts and
    // reads once.
    FrameFixture f;
    {
        blockingdepth::Scope nested;
        f.host.GetBids();
        // Many start intervals pass; the action stays armed and does not start.
        QVERIFY(f.host.noFurtherCompletion(60));
        QVERIFY(f.engine.isArmed());
        QCOMPARE(f.engine.reads, 0);
    }
    QVERIFY(f.host.waitForCompletions(1));
    QCOMPARE(f.engine.reads, 1);
}

void tst_connector_frame::reReadPutsTheCallersRecordsBack()
{
    // An update without a sign-in reads again. The read works on a collection other than the
    // caller's. After the read fails, the engine holds the caller's collection again with its
    // record's new bid intact, and the update step never runs.
    FrameFixture f;
    auto record = KeywordPtr::create();
    record->setKeyword(QStringLiteral("kept"));
    record->setNewBid(QStringLiteral("0.70"));
    f.keywords->add(record);
    KeywordCollectionPtr seenByRead;
    f.engine.read = [&] {
        seenByRead = f.engine.KeywordsCollection();
        return false;
    };
    f.host.UpdateBids();
    QVERIFY(f.host.waitForCompletions(1));
    QVERIFY(seenByRead);
    QVERIFY(seenByRead != f.keywords);
    QCOMPARE(f.engine.KeywordsCollection(), f.keywords);
    QCOMPARE(f.keywords->item(QStringLiteral("kept"))->NewBid(), QStringLiteral("0.70"));
    QCOMPARE(f.engine.updates, 0);
}

void tst_connector_frame::actionStartedFromACompletionHandler_data()
{
    // Each row gives the first action, whether its own step succeeds, and whether the completion
    // handler throws. It also gives the completion events and codes expected for both actions in
    // order.
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstOk");
    QTest::addColumn<bool>("handlerThrows");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<int>>("codes");

    const QString get = QStringLiteral("GetBidsCompleted");
    const QString upd = QStringLiteral("UpdateBidsCompleted");
    QTest::addRow("read, then an update") << "GetBids" << true << false << QStringList{get, upd} << QList<int>{0, 0};
    QTest::addRow("failed read, then an update")
        << "GetBids" << false << false << QStringList{get, upd} << QList<int>{200200, 0};
    QTest::addRow("update, then a read") << "Update" << true << false << QStringList{upd, get} << QList<int>{0, 0};
    // With the update step failing, the first completion carries 200300, while the read started
    // from the handler succeeds.
    QTest::addRow("failed update, then a read")
        << "Update" << false << false << QStringList{upd, get} << QList<int>{200300, 0};
    // The handler fails after it has started the next action: the first action has ended, and
    // the failure is no second ending of it nor an ending of the next one.
    QTest::addRow("read, then an update, handler fails")
        << "GetBids" << true << true << QStringList{get, upd} << QList<int>{0, 0};
    QTest::addRow("update, then a read, handler fails")
        << "Update" << true << true << QStringList{upd, get} << QList<int>{0, 0};
}

void tst_connector_frame::actionStartedFromACompletionHandler()
{
    QFETCH(QString, first);
    QFETCH(bool, firstOk);
    QFETCH(bool, handlerThrows);
    QFETCH(QStringList, events);
    QFETCH(QList<int>, codes);

    // firstAction gates the handler so it starts only one follow-up action. The follow-up's
    // completion finds the flag cleared and returns.
    FrameFixture f;
    bool firstAction = true;
    f.engine.read = [&] {
        f.engine.signIn();
        // When the update comes first its re-read always succeeds, so firstOk decides only the
        // update step and not the read.
        return first == QStringLiteral("Update") || !firstAction || firstOk;
    };
    f.engine.update = [&] { return !firstAction || firstOk; };
    // An owner that handles the completion directly and starts its next action from there.
    const auto next = [&] {
        if (!firstAction)
            return;
        firstAction = false;
        // The owner switches the engine to the opposite action and arms it again from inside the
        // completion signal.
        f.engine.setAction(first == QStringLiteral("GetBids") ? QStringLiteral("Update") : QStringLiteral("GetBids"));
        f.engine.Prepare();
        if (handlerThrows)
            throw RuntimeError(5, QStringLiteral("owner"), QStringLiteral("handler failed"));
    };
    QObject owner;
    connect(&f.engine, &EngineConnector::GetBidsCompleted, &owner, next);
    connect(&f.engine, &EngineConnector::UpdateBidsCompleted, &owner, next);
    if (first == QStringLiteral("GetBids"))
        f.host.GetBids();
    else
        f.host.UpdateBids();
    // The longer wait gives both actions, each with its delayed start, time to complete.
    QVERIFY(f.host.waitForCompletions(2, 5000));
    QVERIFY(f.host.noFurtherCompletion(50));
    QStringList gotEvents;
    QList<int> gotCodes;
    // std::as_const keeps the range-for from detaching the host's list.
    for (const auto &c : std::as_const(f.host.completions)) {
        gotEvents.append(c.event);
        gotCodes.append(c.code);
    }
    QCOMPARE(gotEvents, events);
    QCOMPARE(gotCodes, codes);
    QVERIFY(!f.engine.isRunning());
}

void tst_connector_frame::releasedDuringItsAction_data()
{
    // A connector released while inside its blocking call still reports exactly one completion:
    // 200101 for a read, 200201 for an update step.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code");

    QTest::addRow("read") << "GetBids"
                          << "GetBidsCompleted" << 200101;
    QTest::addRow("update step") << "Update"
                                 << "UpdateBidsCompleted" << 200201;
}

void tst_connector_frame::releasedDuringItsAction()
{
    QFETCH(QString, action);
    QFETCH(QString, event);
    QFETCH(int, code);

    // This test builds its parts by hand so the engine can be deleted under a QPointer. The route
    // never answers, so GetPage blocks until something ends the wait.
    TestEnvironment env;
    MockClock clock;
    FakeHttpServer server;
    QVERIFY(server.start(true));
    server.route("GET", "/hang", FakeHttpResponse::hanging());
    QPointer<ScriptedEngine> engine = new ScriptedEngine;
    engine->setStartInterval(5);
    engine->setRequestTimeOut(5000);
    engine->setClock(&clock);
    const QString url = server.url(QStringLiteral("/hang"));
    const auto blockingCall = [&engine, url] {
        QString page;
        return engine->GetPage(page, url);
    };
    engine->read = blockingCall;
    engine->update = blockingCall;
    KeywordCollectionPtr keywords = KeywordCollectionPtr::create();
    ConnectorHost host(engine, keywords);
    // A successful read that signs in comes first. That lets the following update skip the re-read
    // and block in the update step itself.
    if (action == QStringLiteral("Update")) {
        // A recent sign-in with complete lists, so the update step itself blocks.
        engine->read = [&engine] {
            engine->signIn();
            return true;
        };
        host.GetBids();
        QVERIFY(host.waitForCompletions(1));
        // Clearing the record leaves only the completion of the action under test to count.
        host.completions.clear();
        engine->read = blockingCall;
    }
    // The owner lets the connector go while it waits in its blocking call, as the bid window
    // does when it is closed or shows another account.
    connect(&server, &FakeHttpServer::requestReceived, engine, [&engine] { engine->deleteLater(); });
    if (action == QStringLiteral("GetBids"))
        host.GetBids();
    else
        host.UpdateBids();
    QVERIFY(host.waitForCompletions(1, 5000));
    // deleteLater runs from the event loop, so QTRY_VERIFY polls until the guarded pointer reads
    // null.
    QTRY_VERIFY(engine.isNull());
    QCOMPARE(host.completions.size(), 1);
    QCOMPARE(host.completions.first().event, event);
    QCOMPARE(host.completions.first().code, code);
}

QTEST_GUILESS_MAIN(tst_connector_frame)
#include "tst_connector_frame.moc"
