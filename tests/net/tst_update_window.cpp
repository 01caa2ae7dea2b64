/*
 * Widget tests for frmUpdateEngines, which drives an EngineDataUpdate against a local
 * FakeEngineDataServer. Before each test, init builds a fresh TestEnvironment, a FakeUi and the
 * server, and seeds the engine-data file with kOldFile. After each test, cleanup unloads any
 * update still held by frmUpdateEngines::sharedUpdate and flushes deferred deletes before tearing
 * the fixtures down. The tests read the window's state through its child widgets, looked up by
 * object name. Because showModal blocks, the modal cases run their checks from a zero-delay timer
 * that fires inside its event loop.
 */
#include "FakeEngineDataServer.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "net/EngineDataUpdate.h"
#include "net/ui/frmUpdateEngines.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// This is the file content the tests expect to remain whenever a download fails or is stopped.
const QByteArray kOldFile = "[Engines]\r\n1=FindWhat\r\n";

// Returns null when no visible update window exists, which is how the automatic-run tests check
// that nothing was opened.
frmUpdateEngines *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<frmUpdateEngines *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// findChild returns null for an unknown name, so these names must match the form's object names.
QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

QLabel *label(QWidget *window, const char *name)
{
    return window->findChild<QLabel *>(QString::fromLatin1(name));
}

// The tests expect black after success and red (255, 0, 0) after an error.
QColor messageColour(QWidget *window)
{
    return label(window, "lblMsg")->palette().color(QPalette::WindowText);
}
} // namespace

// The "Update Engine Data" window and the two ways the program starts an update.
class tst_update_window : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_server = std::make_unique<FakeEngineDataServer>();
        QVERIFY(m_server->start());
        QVERIFY(writeFileBytes(AppPaths::current().engineDataPath(), kOldFile));
    }
    void cleanup()
    {
        // An automatic or stopped update can outlive its window; unloading it here ensures the
        // next test does not start with a shared update already set.
        if (EngineDataUpdate *left = frmUpdateEngines::sharedUpdate())
            left->Unload();
        // This forces objects queued with deleteLater to be destroyed now, while the environment
        // they may use still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_server.reset();
        m_ui.reset();
        m_env.reset();
    }

    void windowFollowsTheDownload();
    void refusedReplyShowsRedText();
    void closeBoxRefusedWhileBusy();
    void automaticRunShowsNothing();
    void menuWindowDuringAutomaticRun();
    void menuWindowAfterAutomaticRunIsIdle();

private:
    // After a successful download the file is expected to equal the server's good bytes plus a
    // trailing CR LF.
    QByteArray engineFile() const { return readFileBytes(AppPaths::current().engineDataPath()); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeEngineDataServer> m_server;
};

void tst_update_window::windowFollowsTheDownload()
{
    frmUpdateEngines window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Update Engine Data"));
    QCOMPARE(label(&window, "lblMsg")->text(), EngineDataUpdate::kIntroMessage);
    QCOMPARE(button(&window, "cmdStart")->text(), QStringLiteral("Start"));
    QCOMPARE(button(&window, "cmdClose")->text(), QStringLiteral("Close"));
    QVERIFY(!label(&window, "lblConnectStatus")->isVisible());
    auto *progress = window.findChild<QProgressBar *>(QStringLiteral("pbrEngineData"));
    // The tests expect 1 while the request is pending and 3 when it succeeds.
    QCOMPARE(progress->maximum(), 3);

    // Holding the reply keeps the update busy, so the Stop caption and the disabled Close button
    // can be checked before release.
    m_server->hold();
    button(&window, "cmdStart")->click();
    QCOMPARE(button(&window, "cmdStart")->text(), QStringLiteral("Stop"));
    QVERIFY(!button(&window, "cmdClose")->isEnabled());
    QVERIFY(label(&window, "lblConnectStatus")->isVisible());
    QCOMPARE(label(&window, "lblConnectStatus")->text(), EngineDataUpdate::kConnectStatus);
    QCOMPARE(label(&window, "lblMsg")->text(), EngineDataUpdate::kWaitMessage);
    QCOMPARE(progress->value(), 1);
    m_server->release();

    QTRY_VERIFY(button(&window, "cmdClose")->isEnabled());
    QCOMPARE(button(&window, "cmdClose")->text(), QStringLiteral("Finish"));
    QCOMPARE(button(&window, "cmdStart")->text(), QStringLiteral("Start"));
    QVERIFY(!button(&window, "cmdStart")->isEnabled());
    QVERIFY(!label(&window, "lblConnectStatus")->isVisible());
    QCOMPARE(label(&window, "lblMsg")->text(), EngineDataUpdate::kSuccessMessage);
    QCOMPARE(messageColour(&window), QColor(0, 0, 0));
    QCOMPARE(progress->value(), 3);
    QCOMPARE(engineFile(), m_server->goodBytes() + "\r\n");

    // The QPointer clears when the update object is deleted, which happens after the window
    // closes, so the check has to wait with QTRY.
    QPointer<EngineDataUpdate> update = window.update();
    button(&window, "cmdClose")->click();
    QVERIFY(!window.isVisible());
    QVERIFY(!frmUpdateEngines::sharedUpdate());
    QTRY_VERIFY(!update);
}

void tst_update_window::refusedReplyShowsRedText()
{
    // A refused reply leaves Start enabled for a retry, keeps the old file, and reports the error
    // only in the label, never in a message box.
    m_server->setMode(FakeEngineDataServer::Mode::CaptivePortal);
    frmUpdateEngines window;
    window.show();
    button(&window, "cmdStart")->click();
    QTRY_VERIFY(button(&window, "cmdClose")->isEnabled());
    QCOMPARE(label(&window, "lblMsg")->text(), EngineDataUpdate::kErrorMessage);
    QCOMPARE(messageColour(&window), QColor(255, 0, 0));
    QVERIFY(button(&window, "cmdStart")->isEnabled());
    QCOMPARE(button(&window, "cmdClose")->text(), QStringLiteral("Finish"));
    QCOMPARE(engineFile(), kOldFile);
    QVERIFY(m_ui->messageBox.shown.isEmpty());
}

void tst_update_window::closeBoxRefusedWhileBusy()
{
    // In Hang mode the request is never answered, so only the Stop button can end the busy state.
    m_server->setMode(FakeEngineDataServer::Mode::Hang);
    frmUpdateEngines window;
    window.show();
    button(&window, "cmdStart")->click();
    // Waiting for the request to reach the server ensures the close attempts happen while the
    // update is in flight.
    QTRY_COMPARE(m_server->requestCount(), 1);
    QVERIFY(!window.close());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(window.update() && window.update()->busy());

    // Stopping puts the wait message back in the label instead of an error, and re-enables
    // closing.
    button(&window, "cmdStart")->click(); // "Stop"
    QTRY_VERIFY(button(&window, "cmdClose")->isEnabled());
    QCOMPARE(label(&window, "lblMsg")->text(), EngineDataUpdate::kWaitMessage);
    QCOMPARE(button(&window, "cmdStart")->text(), QStringLiteral("Start"));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(!frmUpdateEngines::sharedUpdate());
    QCOMPARE(engineFile(), kOldFile);
}

void tst_update_window::automaticRunShowsNothing()
{
    m_server->hold();
    frmUpdateEngines::startAutomatic();
    QPointer<EngineDataUpdate> running = frmUpdateEngines::sharedUpdate();
    QVERIFY(running && running->busy() && running->automatic());
    QTRY_COMPARE(m_server->requestCount(), 1);
    // A second call while a run is in progress makes no new request; requestCount is still 1 at
    // the end.
    frmUpdateEngines::startAutomatic(); // a download runs already: nothing more
    QVERIFY(!openWindow());
    m_server->release();

    // The automatic update deletes itself when done and clears the shared pointer.
    QTRY_VERIFY(!running);
    QVERIFY(!frmUpdateEngines::sharedUpdate());
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(engineFile(), m_server->goodBytes() + "\r\n");
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    QVERIFY(!openWindow());
}

void tst_update_window::menuWindowDuringAutomaticRun()
{
    m_server->hold();
    frmUpdateEngines::startAutomatic();
    QPointer<EngineDataUpdate> running = frmUpdateEngines::sharedUpdate();
    QTRY_COMPARE(m_server->requestCount(), 1);

    // These start opposite to their expected values, so the checks fail if the timer never finds
    // the window.
    QString startCaption;
    bool closeEnabled = true;
    bool closed = true;
    bool sameUpdate = false;
    QTimer::singleShot(0, this, [&] {
        if (frmUpdateEngines *window = openWindow()) {
            startCaption = button(window, "cmdStart")->text();
            closeEnabled = button(window, "cmdClose")->isEnabled();
            closed = window->close();
            // The menu window attaches to the automatic update already running instead of starting
            // its own.
            sameUpdate = window->update() == running;
        }
        m_server->release();
    });
    frmUpdateEngines::showModal(nullptr); // returns when the automatic run has ended

    QCOMPARE(startCaption, QStringLiteral("Stop"));
    QVERIFY(!closeEnabled);
    QVERIFY(!closed);
    QVERIFY(sameUpdate);
    QTRY_VERIFY(!running);
    QCOMPARE(engineFile(), m_server->goodBytes() + "\r\n");
    QVERIFY(m_ui->messageBox.shown.isEmpty());
}

void tst_update_window::menuWindowAfterAutomaticRunIsIdle()
{
    // Without hold, the automatic run completes on its own; the shared update clears before the
    // menu window opens.
    frmUpdateEngines::startAutomatic();
    QTRY_VERIFY(!frmUpdateEngines::sharedUpdate());

    QString startCaption;
    QString closeCaption;
    QString message;
    QTimer::singleShot(0, this, [&] {
        if (frmUpdateEngines *window = openWindow()) {
            startCaption = button(window, "cmdStart")->text();
            closeCaption = button(window, "cmdClose")->text();
            message = label(window, "lblMsg")->text();
            // Clicking Close is what lets showModal return.
            button(window, "cmdClose")->click();
        }
    });
    frmUpdateEngines::showModal(nullptr);
    QCOMPARE(startCaption, QStringLiteral("Start"));
    QCOMPARE(closeCaption, QStringLiteral("Close"));
    QCOMPARE(message, EngineDataUpdate::kIntroMessage);
    QVERIFY(!frmUpdateEngines::sharedUpdate());
}

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(tst_update_window)
#include "tst_update_window.moc"
