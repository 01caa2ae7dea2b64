/*
 * Checks the engine data update against a simulated server: how the download address is built from
 * a registry setting, which status and body pairs are accepted, what the window shows while a
 * download runs and when it ends, and what ends up in the engine data file. Each test starts from
 * a fresh environment, a started server, the old file on disk and a new EngineDataUpdate. Most
 * tests drive it through download(), which presses Start and waits until the update is no longer
 * busy, then check the end state with compareEnd. The automatic start-up run is driven through
 * AutoUpdate instead and ends with the unloaded signal.
 */
#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "net/EngineDataDownload.h"
#include "net/EngineDataUpdate.h"
#include "net/frmHTTP.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Mode = FakeEngineDataServer::Mode;
Q_DECLARE_METATYPE(FakeEngineDataServer::Mode)

namespace {
// Written before every test; a refused or failed download must leave exactly these bytes in place.
const QByteArray kOldFile = "[Engines]\r\n1=FindWhat\r\n";

// What the window shows at the end of a download, as its state table gives it.
struct EndState
{
    bool startEnabled;
    QString message;
    bool red;
};

// Every finished download shows the same Start caption, an enabled Finish button, a hidden
// connection status and no busy state. Only whether Start may be pressed again, the message and
// its colour differ, so those come from the caller.
void compareEnd(const EngineDataUpdate &u, const EndState &end)
{
    const EngineDataUpdate::View &v = u.view();
    QCOMPARE(v.startCaption, EngineDataUpdate::kStart);
    QCOMPARE(v.startEnabled, end.startEnabled);
    QCOMPARE(v.closeCaption, EngineDataUpdate::kFinish);
    QVERIFY(v.closeEnabled);
    QVERIFY(!v.connectStatusVisible);
    QCOMPARE(v.message, end.message);
    QCOMPARE(v.messageRed, end.red);
    QVERIFY(!u.busy());
}
} // namespace

// The engine data update behind the menu's window and the start-up run, against the simulated
// engine data server.
class tst_engine_data_update : public QObject
{
    Q_OBJECT
private slots:
    // The server is started and the old file written before the update object exists, so every
    // download begins from known bytes.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_server = std::make_unique<FakeEngineDataServer>();
        QVERIFY(m_server->start());
        QVERIFY(writeFileBytes(enginePath(), kOldFile));
        m_update = new EngineDataUpdate;
        // A Mode::Empty run makes four requests with this setting, and stopKeepsTheWaitingMessage
        // raises the second interval to 60000 to hold a retry pending, so the 10 here keeps
        // retried failures short.
        m_update->setWorkerIntervals(-1, 10);
    }
    // Teardown runs in the reverse order of init. The update is deleted through the QPointer,
    // which is null if the object is already gone, and deleting null does nothing.
    void cleanup()
    {
        delete m_update.data();
        m_server.reset();
        m_ui.reset();
        m_env.reset();
    }

    void addressOfTheFile_data();
    void addressOfTheFile();
    void acceptanceRules_data();
    void acceptanceRules();
    void startShowsTheDownload();
    void goodFileIsWrittenAsServed();
    void fileCutShortNamesTheMissingSection();
    void refusedReplyKeepsTheFile_data();
    void refusedReplyKeepsTheFile();
    void badServerSettingFailsWithoutARequest_data();
    void badServerSettingFailsWithoutARequest();
    void stopKeepsTheWaitingMessage_data();
    void stopKeepsTheWaitingMessage();
    void failedDownloadCanStartAgain();
    void folderInPlaceOfTheFile();
    void automaticRunIsSilentAndUnloads_data();
    void automaticRunIsSilentAndUnloads();

private:
    static QString enginePath() { return AppPaths::current().engineDataPath(); }
    // Gives the transfer, including any retries, up to 5 seconds to finish before the test fails.
    void download()
    {
        m_update->cmdStart_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_update->busy(), 5000);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeEngineDataServer> m_server;
    QPointer<EngineDataUpdate> m_update;
};

void tst_engine_data_update::addressOfTheFile_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("url");
    QTest::addRow("build default") << QString() << "https://enginedata.quennet.example/enginedata/qrveng.dat";
    QTest::addRow("loopback with port") << "http://127.0.0.1:8123"
                                        << "http://127.0.0.1:8123/enginedata/qrveng.dat";
    QTest::addRow("trailing slash") << " HTTPS://data.example/ "
                                    << "https://data.example/enginedata/qrveng.dat";
    QTest::addRow("no scheme") << "data.example" << QString();
    QTest::addRow("other scheme") << "ftp://data.example" << QString();
    QTest::addRow("a path") << "https://data.example/other" << QString();
    QTest::addRow("a query") << "https://data.example/?x=1" << QString();
    QTest::addRow("a login") << "https://user:pw@data.example" << QString();
}

// The error text must be filled exactly when no address comes back, and must stay empty when one
// does.
void tst_engine_data_update::addressOfTheFile()
{
    QFETCH(QString, setting);
    QFETCH(QString, url);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, enginedata::kServerSetting, REG_SZ, setting);
    QString error;
    QCOMPARE(enginedata::downloadUrl(&error), url);
    QCOMPARE(error.isEmpty(), !url.isEmpty());
}

// A body counts only if it holds the case-sensitive [Engines] marker, which may follow other
// lines. Each listed engine, and each service under [KeywordBuilder], must also have a section of
// its own, and section names match without regard to case. Both rules accept 200 but refuse 404
// and 500 even when the file is valid. Only the update accepts 203.
void tst_engine_data_update::acceptanceRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("byUpdate");
    QTest::addColumn<bool>("byWizard");
    const QString file = QStringLiteral("[Engines]\r\n1=FindWhat\r\n[FindWhat]\r\nLoginURL=x\r\n");
    QTest::addRow("200 with the file") << 200 << file << true << true;
    QTest::addRow("an engine without its section")
        << 200 << "[Engines]\r\n1=FindWhat\r\n2=Kanoodle\r\n[FindWhat]\r\nLoginURL=x\r\n"
        << false << false;
    QTest::addRow("a service without its section") << 200 << file + "[KeywordBuilder]\r\n1=SuggestTool\r\n"
                                                   << false << false;
    QTest::addRow("a service with its section")
        << 200 << file + "[KeywordBuilder]\r\n1=SuggestTool\r\n[SuggestTool]\r\nQuerySuggest1=y\r\n"
        << true << true;
    QTest::addRow("section names without regard to case")
        << 200 << "[Engines]\r\n1=FindWhat\r\n[findwhat]\r\nLoginURL=x\r\n"
        << true << true;
    QTest::addRow("marker later in the body") << 200 << "; comment\r\n" + file << true << true;
    QTest::addRow("203 with the file") << 203 << file << true << false;
    QTest::addRow("404 with the file") << 404 << file << false << false;
    QTest::addRow("500 with the file") << 500 << file << false << false;
    QTest::addRow("lower-case marker") << 200 << "[engines]\r\n1=FindWhat" << false << false;
    QTest::addRow("captive page") << 200 << QString::fromLatin1(FakeEngineDataServer::captivePage()) << false << false;
    QTest::addRow("empty") << 200 << QString() << false << false;
}

void tst_engine_data_update::acceptanceRules()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, byUpdate);
    QFETCH(bool, byWizard);
    QCOMPARE(enginedata::acceptedByUpdate(status, body), byUpdate);
    QCOMPARE(enginedata::acceptedByWizard(status, body), byWizard);
}

// The server is held so the request stays open and the running state can be read. The progress bar
// runs to 3 and sits at 1 while waiting. After release the test waits until the update is idle, so
// cleanup never tears down an active transfer.
void tst_engine_data_update::startShowsTheDownload()
{
    const EngineDataUpdate::View &v = m_update->view();
    QCOMPARE(v.message, EngineDataUpdate::kIntroMessage);
    QCOMPARE(v.startCaption, EngineDataUpdate::kStart);
    QCOMPARE(v.closeCaption, EngineDataUpdate::kClose);
    QVERIFY(v.startEnabled && v.closeEnabled && !v.connectStatusVisible);
    QCOMPARE(v.progressMaximum, 3);

    m_server->hold();
    m_update->cmdStart_Click();
    QVERIFY(m_update->busy());
    QVERIFY(!m_update->mayClose());
    QCOMPARE(v.startCaption, EngineDataUpdate::kStop);
    QVERIFY(v.startEnabled);
    QVERIFY(!v.closeEnabled);
    QCOMPARE(v.closeCaption, EngineDataUpdate::kClose);
    QCOMPARE(v.message, EngineDataUpdate::kWaitMessage);
    QVERIFY(!v.messageRed);
    QCOMPARE(v.connectStatus, EngineDataUpdate::kConnectStatus);
    QVERIFY(v.connectStatusVisible);
    QCOMPARE(v.progress, 1);
    m_server->release();
    QTRY_VERIFY(!m_update->busy());
}

// The written file is the served bytes plus a trailing CRLF. There is one beep, no message box and
// one request. The progress bar ends full at 3.
void tst_engine_data_update::goodFileIsWrittenAsServed()
{
    QSignalSpy beeps(m_update, &EngineDataUpdate::beep);
    download();
    const QByteArray written = readFileBytes(enginePath());
    QCOMPARE(written, m_server->goodBytes() + "\r\n");
    QVERIFY(written.contains('\xA3') && written.contains('\x80')); // the pound and euro signs, one byte each
    compareEnd(*m_update, {false, EngineDataUpdate::kSuccessMessage, false});
    QCOMPARE(m_update->view().progress, 3);
    QCOMPARE(beeps.size(), 1);
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    QCOMPARE(m_server->requestCount(), 1);

    // Start stays disabled after a success.
    m_update->cmdStart_Click();
    QVERIFY(!m_update->busy());
    QCOMPARE(m_server->requestCount(), 1);
}

// The three-engine file is cut just before Gamma's section. missingSection names the first listed
// engine that has no section, and acceptedByUpdate both refuses the body and writes the logged
// error checked below.
void tst_engine_data_update::fileCutShortNamesTheMissingSection()
{
    EngineDataFile file;
    file.setEngines({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    QByteArray bytes = file.bytes();
    // The server closed the connection before Gamma's section, and said nothing of the length.
    bytes.truncate(bytes.indexOf("[Gamma]"));
    QVERIFY(bytes.contains("[Beta]"));
    QCOMPARE(enginedata::missingSection(QString::fromLatin1(bytes)), QStringLiteral("Gamma"));
    QVERIFY(!enginedata::acceptedByUpdate(200, QString::fromLatin1(bytes)));
    QVERIFY(m_env->errorLog().contains(
        QStringLiteral("frmUpdateEngines_ProcessData error: the engine data file has no section [Gamma]")));

    // The same cut is then served for real. The old file must survive, and the window shows the
    // red error with Start enabled again.
    m_server->setMode(Mode::CutMidFile);
    download();
    QCOMPARE(readFileBytes(enginePath()), kOldFile);
    compareEnd(*m_update, {true, EngineDataUpdate::kErrorMessage, true});
}

// A count of 1 means the reply was refused without a retry. Empty and dropped bodies are retried
// up to four requests in all, and -1 skips the count check.
void tst_engine_data_update::refusedReplyKeepsTheFile_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("requests");
    QTest::addRow("lower-case marker") << Mode::LowerCaseMarker << 1;
    QTest::addRow("404 with a valid file") << Mode::Good404 << 1;
    QTest::addRow("500 with a valid file") << Mode::Good500 << 1;
    QTest::addRow("captive portal page") << Mode::CaptivePortal << 1;
    QTest::addRow("empty body") << Mode::Empty << 4;
    QTest::addRow("dropped after the marker") << Mode::DropAfterMarker << 4;
    // The close may also arrive as a transport error, which is retried: the count is not the point.
    QTest::addRow("cut mid-file without a length") << Mode::CutMidFile << -1;
}

// Every refusal keeps the old file, ends in the red error state with Start enabled, and beeps
// exactly once.
void tst_engine_data_update::refusedReplyKeepsTheFile()
{
    QFETCH(Mode, mode);
    QFETCH(int, requests);
    m_server->setMode(mode);
    QSignalSpy beeps(m_update, &EngineDataUpdate::beep);
    download();
    QCOMPARE(readFileBytes(enginePath()), kOldFile);
    compareEnd(*m_update, {true, EngineDataUpdate::kErrorMessage, true});
    if (requests >= 0)
        QCOMPARE(m_server->requestCount(), requests);
    QCOMPARE(beeps.size(), 1);
}

// Each setting here is rejected by downloadUrl's rules, so no connection is ever opened.
void tst_engine_data_update::badServerSettingFailsWithoutARequest_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addRow("no scheme") << "127.0.0.1:9";
    QTest::addRow("file scheme") << "file:///etc";
    QTest::addRow("a path") << "http://127.0.0.1:9/x";
}

// The failure is reported like a refused reply, yet the server sees no request at all.
void tst_engine_data_update::badServerSettingFailsWithoutARequest()
{
    QFETCH(QString, setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, enginedata::kServerSetting, REG_SZ, setting);
    download();
    compareEnd(*m_update, {true, EngineDataUpdate::kErrorMessage, true});
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(readFileBytes(enginePath()), kOldFile);
}

void tst_engine_data_update::stopKeepsTheWaitingMessage_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addRow("during a hanging transfer") << Mode::Hang;
    QTest::addRow("during a slow reply") << Mode::Slow;
    QTest::addRow("between retries") << Mode::Empty;
}

// The 60000 ms delays make sure the transfer, or the wait before a retry, is still running when
// Stop is pressed. The test first waits for the first request, and in Empty mode for a pending
// retry. Stop then sets the hourglass and clears it once the transfer has stopped, which is at
// least two pointer changes. The result is a disconnected worker, a normal pointer, the waiting
// message kept in black, Start enabled, one beep and no further request.
void tst_engine_data_update::stopKeepsTheWaitingMessage()
{
    QFETCH(Mode, mode);
    m_server->setMode(mode);
    m_server->setSlowDelayMs(60000);
    if (mode == Mode::Empty)
        m_update->setWorkerIntervals(-1, 60000);
    QSignalSpy beeps(m_update, &EngineDataUpdate::beep);
    m_update->cmdStart_Click();
    QTRY_COMPARE(m_server->requestCount(), 1);
    if (mode == Mode::Empty)
        QTRY_VERIFY(m_update->worker()->retryPending());
    const int pointerChanges = m_ui->busy.changes;
    m_update->cmdStart_Click(); // "Stop": the hourglass until the transfer has stopped
    QTRY_VERIFY(!m_update->busy());
    QVERIFY(m_ui->busy.changes >= pointerChanges + 2);
    QVERIFY(m_update->Disconnected());
    QVERIFY(!m_ui->busy.busy);
    compareEnd(*m_update, {true, EngineDataUpdate::kWaitMessage, false});
    QCOMPARE(beeps.size(), 1);
    QCOMPARE(readFileBytes(enginePath()), kOldFile);
    QCOMPARE(m_server->requestCount(), 1);
}

// A failed run and then a good one: the second download must use a new worker. The first worker is
// destroyed later, which is why its QPointer is polled until it turns null.
void tst_engine_data_update::failedDownloadCanStartAgain()
{
    m_server->setMode(Mode::CaptivePortal);
    download();
    QPointer<frmHTTP> first = m_update->worker();
    m_server->setMode(Mode::Good);
    download();
    QVERIFY(m_update->worker() != first);
    QTRY_VERIFY(!first); // the previous worker was released
    compareEnd(*m_update, {false, EngineDataUpdate::kSuccessMessage, false});
    QCOMPARE(readFileBytes(enginePath()), m_server->goodBytes() + "\r\n");
}

// A folder stands where the file should be written. Saving fails with the red error, the folder is
// left as it was, and exactly one save error is logged.
void tst_engine_data_update::folderInPlaceOfTheFile()
{
    QVERIFY(QFile::remove(enginePath()));
    QVERIFY(QDir().mkpath(enginePath()));
    download();
    compareEnd(*m_update, {true, EngineDataUpdate::kErrorMessage, true});
    QVERIFY(QFileInfo(enginePath()).isDir());
    QCOMPARE(m_env->errorLog().count(QStringLiteral("frmUpdateEngines_SaveEngineDataFile error: ")), 1);
}

// Covers an accepted reply, a refused one, and one that fails after retries.
void tst_engine_data_update::automaticRunIsSilentAndUnloads_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("written");
    QTest::addRow("accepted") << Mode::Good << true;
    QTest::addRow("refused") << Mode::CaptivePortal << false;
    QTest::addRow("failed") << Mode::Empty << false;
}

// AutoUpdate reports automatic until the run ends with one unloaded signal. After that the update
// is idle, no longer automatic and has released its worker. No run beeps or shows a message box.
// The file is replaced only when the reply was accepted.
void tst_engine_data_update::automaticRunIsSilentAndUnloads()
{
    QFETCH(Mode, mode);
    QFETCH(bool, written);
    m_server->setMode(mode);
    QSignalSpy beeps(m_update, &EngineDataUpdate::beep);
    QSignalSpy unloaded(m_update, &EngineDataUpdate::unloaded);
    m_update->AutoUpdate();
    QVERIFY(m_update->automatic());
    QTRY_COMPARE_WITH_TIMEOUT(unloaded.size(), 1, 5000);
    QVERIFY(m_update->isUnloaded());
    QVERIFY(!m_update->busy() && !m_update->automatic());
    QTRY_VERIFY(!m_update->worker());
    QCOMPARE(beeps.size(), 0);
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    QCOMPARE(readFileBytes(enginePath()), written ? m_server->goodBytes() + "\r\n" : kOldFile);
}

// The tests run without a GUI, and the moc output is included because the Q_OBJECT class lives in
// this .cpp file.
QTEST_GUILESS_MAIN(tst_engine_data_update)
#include "tst_engine_data_update.moc"
