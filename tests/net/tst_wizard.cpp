#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeHttpProxy.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "WireReplies.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "net/ProxySettingsCheck.h"
#include "net/ui/frmWizard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using Mode = FakeEngineDataServer::Mode;
// Registers the mode type with Qt's meta-type system, which QTest::addColumn<Mode> and
// QFETCH(Mode, ...) in refusedReply need.
Q_DECLARE_METATYPE(FakeEngineDataServer::Mode)

namespace {
// The text step 3 shows whenever it is entered, both on first arrival and after coming back from
// step 4.
const QString kStep3Message =
    QStringLiteral("This will update the new Engine Data file from our web server. Please make sure you have "
                   "connected to the Internet and then press the 'Start' button. This will take a few minutes "
                   "depending on Internet connection.");
// The failure text the wizard puts both in lblMsg and in its Critical message box; the trailing
// newlines belong to it, so exact QCOMPAREs need them.
const QString kDownloadError =
    QStringLiteral("Error occur when updating the Engine Data. If you are connected to the internet through a proxy "
                   "server, please click the 'Back' button. Then enter your correct 'Proxy Server' address and try "
                   "again. \n\n");

QString preference(const QString &name)
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, QStringLiteral("<none>"));
}

// Creates the Preference key before writing, so the write works in a fresh environment where the
// key does not yet exist.
void setPreference(const QString &name, const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, value);
}

// Points the wizard's download at another server; the proxy test gives a host name reached through
// the proxy, the closed-port test a local port with nothing listening.
void setServer(const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, QStringLiteral("EngineDataServer"), REG_SZ, value);
}

// Looks a widget up by its object name; findChild returns null when no child has that name, and
// callers dereference the result at once.
template <typename T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// Turns each item into "text:on" or "text:off" so a whole list compares in one QCOMPARE; three
// engines with only the last unchecked give "FindWhat:on", "Kanoodle:on", "Sprinks:off". Any state
// other than Checked reads as off.
QStringList checkStates(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? ":on" : ":off"));
    return out;
}

// Back, Next and Finish as the step's row of the navigation table gives them.
struct NavState
{
    // compareNav checks these three against the buttons' enabled state, together with the step
    // number and window title.
    bool back;
    bool next;
    bool finish;
};
} // namespace

// The first-start wizard, driven by its buttons against the simulated engine data server.
class tst_wizard : public QObject
{
    Q_OBJECT
private slots:
    // A server that fails to start fails the test here, before its body runs.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_server = std::make_unique<FakeEngineDataServer>();
        QVERIFY(m_server->start());
    }
    // The wizard goes first, while the server and environment it downloads from and writes into
    // still exist; the rest are released in the reverse of init's order.
    void cleanup()
    {
        m_wizard.reset();
        m_server.reset();
        m_ui.reset();
        m_env.reset();
    }

    void navigationTable();
    void emptyEngineListBackFromTheEnd();
    void proxySettings_data();
    void proxySettings();
    void directKeepsStoredProxy();
    void storedProxyFillsTheBoxes();
    void downloadThroughProxyUsesStep2_data();
    void downloadThroughProxyUsesStep2();
    void refusedReply_data();
    void refusedReply();
    void onlyAWholeReplyIsWritten_data();
    void onlyAWholeReplyIsWritten();
    void engineChoiceIsWritten();
    void stopThenDownloadAgain();
    void cancel_data();
    void cancel();
    void closedPortErrorComesQuickly();
    void closingMidDownloadWritesNothing();
    void folderInPlaceOfTheFile();
    void runShowsTheWizardModally();

private:
    // Assigning a new wizard destroys any earlier one, so a test that opens the wizard again, as
    // the repeated download test does, always starts from step 1.
    frmWizard &openWizard()
    {
        m_wizard = std::make_unique<frmWizard>();
        // Tests that need other intervals call setWorkerIntervals again after opening, as the
        // closed-port and whole-reply tests do.
        m_wizard->setWorkerIntervals(-1, 10);
        m_wizard->show();
        return *m_wizard;
    }
    QPushButton *nav(frmWizard::NavButton which) const { return m_wizard->navButton(which); }
    // A disabled button ignores click(), so a press that silently did nothing would make later
    // checks fail far from the cause; failing here reports the button's text instead.
    void press(frmWizard::NavButton which)
    {
        QVERIFY2(nav(which)->isEnabled(), qPrintable(nav(which)->text()));
        nav(which)->click();
    }
    // Beyond the buttons, imgFinish must show only on step 5 and imgWizard on every other step.
    void compareNav(int step, const NavState &state)
    {
        QCOMPARE(m_wizard->currentStep(), step);
        QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Engine Data Update Wizard - Step %1").arg(step));
        QCOMPARE(nav(frmWizard::Back)->isEnabled(), state.back);
        QCOMPARE(nav(frmWizard::Next)->isEnabled(), state.next);
        QCOMPARE(nav(frmWizard::Finish)->isEnabled(), state.finish);
        QCOMPARE(child<QLabel>(m_wizard.get(), "imgFinish")->isVisible(), step == 5);
        QCOMPARE(child<QLabel>(m_wizard.get(), "imgWizard")->isVisible(), step != 5);
    }
    // The same button reads "&Download" when idle and "&Stop" while a download runs; clicking it
    // stops the download in the second state.
    QPushButton *startButton() const { return child<QPushButton>(m_wizard.get(), "cmdStart"); }
    // Step 1 to step 3 with the connection as loaded.
    void toDownloadStep()
    {
        // Moves on with whatever connection choice step 2 loaded; the step check below catches a
        // step 2 that refused to move on.
        press(frmWizard::Next);
        press(frmWizard::Next);
        QCOMPARE(m_wizard->currentStep(), 3);
    }
    void download()
    {
        // Start must be enabled before it is clicked; the wait ends on success or failure alike,
        // so callers check downloaded() themselves.
        QVERIFY(startButton()->isEnabled());
        startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_wizard->busy(), 5000);
    }
    QString enginePath() const { return AppPaths::current().engineDataPath(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeEngineDataServer> m_server;
    // Null until openWizard; the nav, press and compareNav helpers dereference it without a check.
    std::unique_ptr<frmWizard> m_wizard;
};

void tst_wizard::navigationTable()
{
    openWizard();
    compareNav(1, {false, true, false});
    QVERIFY(nav(frmWizard::Cancel)->isEnabled());

    press(frmWizard::Next);
    compareNav(2, {true, true, false});
    // With nothing stored, step 2 opens with the direct connection chosen.
    QVERIFY(child<QRadioButton>(m_wizard.get(), "optProxy1")->isChecked());

    press(frmWizard::Next);
    compareNav(3, {true, false, false});
    auto *progress = child<QProgressBar>(m_wizard.get(), "pbrEngineData");
    auto *message = child<QLabel>(m_wizard.get(), "lblMsg");
    auto *status = child<QLabel>(m_wizard.get(), "lblConnectStatus");
    QCOMPARE(message->text(), kStep3Message);
    // The progress bar counts three stages: 0 before Start, 1 once a download begins, 3 when it
    // has succeeded.
    QCOMPARE(progress->maximum(), 3);
    QCOMPARE(progress->value(), 0);
    QCOMPARE(startButton()->text(), QStringLiteral("&Download"));
    QVERIFY(!status->isVisible());

    // Between hold and release the server keeps the request unanswered, so the checks below see
    // the wizard mid-download with every navigation button and Cancel disabled.
    m_server->hold();
    startButton()->click();
    QCOMPARE(startButton()->text(), QStringLiteral("&Stop"));
    QVERIFY(!nav(frmWizard::Cancel)->isEnabled());
    QVERIFY(!nav(frmWizard::Back)->isEnabled());
    QVERIFY(!nav(frmWizard::Next)->isEnabled());
    QVERIFY(status->isVisible());
    QCOMPARE(progress->value(), 1);
    m_server->release();
    QTRY_VERIFY(!m_wizard->busy());
    QVERIFY(m_wizard->downloaded());
    compareNav(3, {true, true, false});
    QVERIFY(nav(frmWizard::Cancel)->isEnabled());
    // After a success Start stays disabled; only showing step 3 afresh makes it offer a new
    // download.
    QVERIFY(!startButton()->isEnabled());
    QCOMPARE(startButton()->text(), QStringLiteral("&Download"));
    QVERIFY(!status->isVisible());
    QCOMPARE(progress->value(), 3);
    QCOMPARE(message->text(),
             QStringLiteral("Engine Data file has been updated successfully. Please click the 'Next' button to "
                            "continue ..."));
    // The file the wizard writes is the served bytes followed by a CRLF.
    QCOMPARE(readFileBytes(enginePath()), m_server->goodBytes() + "\r\n");

    press(frmWizard::Next);
    compareNav(4, {true, true, false});
    // Step 4 lists one item for each engine named in the downloaded file.
    QCOMPARE(child<QListWidget>(m_wizard.get(), "lvwEngine")->count(), EngineDataFile().engineNames().size());

    press(frmWizard::Next);
    compareNav(5, {true, false, true});
    QCOMPARE(child<QLabel>(m_wizard.get(), "lblFinish")->text(),
             QStringLiteral("The Engine Data file has been updated successfully. To start the program, please click "
                            "the 'Finish' button."));

    press(frmWizard::Back);
    compareNav(4, {true, true, false});
    press(frmWizard::Back);
    // Coming back to step 3 resets it: message, progress 0, Start enabled and Next disabled,
    // although a download had succeeded.
    compareNav(3, {true, false, false}); // shown afresh
    QCOMPARE(message->text(), kStep3Message);
    QCOMPARE(progress->value(), 0);
    QVERIFY(startButton()->isEnabled());
    press(frmWizard::Back);
    compareNav(2, {true, true, false});
    press(frmWizard::Back);
    compareNav(1, {false, true, false});

    // Through to the end again; Finish ends the wizard.
    toDownloadStep();
    download();
    press(frmWizard::Next);
    press(frmWizard::Next);
    press(frmWizard::Finish);
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->result(), int(QDialog::Accepted));
    // A full run from step 1 to Finish raises no message box at all.
    QVERIFY(m_ui->messageBox.shown.isEmpty());
}

void tst_wizard::emptyEngineListBackFromTheEnd()
{
    m_server->setFile(EngineDataFile().setEngines({}));
    // The file keeps an empty [Engines] section, so step 4 gets a valid file that names no
    // engines.
    QVERIFY(m_server->goodBytes().contains("[Engines]"));
    openWizard();
    toDownloadStep();
    download();
    press(frmWizard::Next);
    press(frmWizard::Next);
    compareNav(5, {true, false, true});
    // Back from step 5 lands on step 4 with an empty list; the empty list does not make the wizard
    // skip it.
    press(frmWizard::Back);
    compareNav(4, {true, true, false});
    QCOMPARE(child<QListWidget>(m_wizard.get(), "lvwEngine")->count(), 0);
}

void tst_wizard::proxySettings_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("storedProxy"); // "" when refused
    QTest::addColumn<QString>("storedPort");
    QTest::addColumn<QString>("message");
    QTest::addRow("http:// dropped") << "http://10.1.1.1"
                                     << "8080"
                                     << "10.1.1.1"
                                     << "8080"
                                     << "";
    QTest::addRow("HTTP:// dropped") << "HTTP://Proxy.Example"
                                     << " 3128 "
                                     << "Proxy.Example"
                                     << "3128"
                                     << "";
    QTest::addRow("host as typed") << "proxy.example"
                                   << "80"
                                   << "proxy.example"
                                   << "80"
                                   << "";
    QTest::addRow("empty proxy") << ""
                                 << "8080"
                                 << ""
                                 << "" << proxycheck::kInvalidAddress;
    QTest::addRow("http:// alone") << "http://"
                                   << "8080"
                                   << ""
                                   << "" << proxycheck::kInvalidAddress;
    QTest::addRow("port -1") << "proxy.example"
                             << "-1"
                             << ""
                             << "" << proxycheck::kInvalidPort;
    QTest::addRow("port 1.5") << "proxy.example"
                              << "1.5"
                              << ""
                              << "" << proxycheck::kInvalidPort;
    QTest::addRow("port 1e3") << "proxy.example"
                              << "1e3"
                              << ""
                              << "" << proxycheck::kInvalidPort;
    QTest::addRow("port 70000") << "proxy.example"
                                << "70000"
                                << ""
                                << "" << proxycheck::kInvalidPort;
    QTest::addRow("port empty") << "proxy.example"
                                << ""
                                << ""
                                << "" << proxycheck::kInvalidPort;
}

void tst_wizard::proxySettings()
{
    QFETCH(QString, proxy);
    QFETCH(QString, port);
    QFETCH(QString, storedProxy);
    QFETCH(QString, storedPort);
    QFETCH(QString, message);
    openWizard();
    QApplication::setActiveWindow(m_wizard.get());
    press(frmWizard::Next);
    auto *txtProxy = child<QLineEdit>(m_wizard.get(), "txtProxy");
    auto *txtPort = child<QLineEdit>(m_wizard.get(), "txtPort");
    // Both boxes stay disabled until the proxy option is chosen.
    QVERIFY(!txtProxy->isEnabled() && !txtPort->isEnabled());
    child<QRadioButton>(m_wizard.get(), "optProxy2")->click();
    QVERIFY(txtProxy->isEnabled() && txtPort->isEnabled());
    txtProxy->setText(proxy);
    txtPort->setText(port);
    press(frmWizard::Next);
    if (message.isEmpty()) {
        QCOMPARE(m_wizard->currentStep(), 3);
        QVERIFY(m_ui->messageBox.shown.isEmpty());
        // Choosing a proxy stores AccessType "2"; directKeepsStoredProxy shows the direct choice
        // keeping "1".
        QCOMPARE(preference(QStringLiteral("AccessType")), QStringLiteral("2"));
        QCOMPARE(preference(QStringLiteral("Proxy")), storedProxy);
        QCOMPARE(preference(QStringLiteral("Port")), storedPort);
    } else {
        QCOMPARE(m_wizard->currentStep(), 2);
        QCOMPARE(m_ui->messageBox.shown.size(), 1);
        QCOMPARE(m_ui->messageBox.shown[0].text, message);
        QCOMPARE(m_ui->messageBox.shown[0].title, QStringLiteral("Engine Data Update Wizard"));
        QCOMPARE(m_ui->messageBox.shown[0].icon, MsgIcon::Critical);
        // The box holding the bad value gets focus: the proxy box for a bad address, the port box
        // for a bad port.
        QCOMPARE(m_wizard->focusWidget(), message == proxycheck::kInvalidAddress ? txtProxy : txtPort);
        // A refused step 2 stores nothing, not even the access type.
        QCOMPARE(preference(QStringLiteral("AccessType")), QStringLiteral("<none>")); // nothing saved
    }
}

// Choosing a direct connection leaves a stored proxy and port as they were, although the boxes
// show empty; the login typed on step 2 is still saved.
void tst_wizard::directKeepsStoredProxy()
{
    setPreference(QStringLiteral("AccessType"), QStringLiteral("1"));
    setPreference(QStringLiteral("Proxy"), QStringLiteral("stored.proxy"));
    setPreference(QStringLiteral("Port"), QStringLiteral("3128"));
    openWizard();
    press(frmWizard::Next);
    QVERIFY(child<QRadioButton>(m_wizard.get(), "optProxy1")->isChecked());
    QCOMPARE(child<QLineEdit>(m_wizard.get(), "txtProxy")->text(), QString());
    QCOMPARE(child<QLineEdit>(m_wizard.get(), "txtPort")->text(), QString());
    child<QLineEdit>(m_wizard.get(), "txtHTTPUsername")->setText(QStringLiteral("bob"));
    child<QLineEdit>(m_wizard.get(), "txtHTTPPassword")->setText(QStringLiteral("b0b's pw"));
    press(frmWizard::Next);
    QCOMPARE(m_wizard->currentStep(), 3);
    QCOMPARE(preference(QStringLiteral("AccessType")), QStringLiteral("1"));
    QCOMPARE(preference(QStringLiteral("Proxy")), QStringLiteral("stored.proxy"));
    QCOMPARE(preference(QStringLiteral("Port")), QStringLiteral("3128"));
    QCOMPARE(preference(QStringLiteral("Auth_Username")), QStringLiteral("bob"));
    // The password is stored with the "CVP1:" prefix, not as typed.
    QVERIFY(preference(QStringLiteral("Auth_Password")).startsWith(QStringLiteral("CVP1:")));
}

// With AccessType "2" stored, step 2 opens with the proxy option chosen and every box filled from
// the stored values; a stored password without the prefix is shown as stored, masked.
void tst_wizard::storedProxyFillsTheBoxes()
{
    setPreference(QStringLiteral("AccessType"), QStringLiteral("2"));
    setPreference(QStringLiteral("Proxy"), QStringLiteral("stored.proxy"));
    setPreference(QStringLiteral("Port"), QStringLiteral("3128"));
    setPreference(QStringLiteral("Auth_Username"), QStringLiteral("bob"));
    setPreference(QStringLiteral("Auth_Password"), QStringLiteral("legacy pw"));
    openWizard();
    QVERIFY(child<QRadioButton>(m_wizard.get(), "optProxy2")->isChecked());
    auto *txtProxy = child<QLineEdit>(m_wizard.get(), "txtProxy");
    QCOMPARE(txtProxy->text(), QStringLiteral("stored.proxy"));
    QVERIFY(txtProxy->isEnabled());
    QCOMPARE(child<QLineEdit>(m_wizard.get(), "txtPort")->text(), QStringLiteral("3128"));
    QCOMPARE(child<QLineEdit>(m_wizard.get(), "txtHTTPUsername")->text(), QStringLiteral("bob"));
    auto *password = child<QLineEdit>(m_wizard.get(), "txtHTTPPassword");
    QCOMPARE(password->text(), QStringLiteral("legacy pw"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void tst_wizard::downloadThroughProxyUsesStep2_data()
{
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("right login") << "typed pr0xy pass" << true;
    QTest::addRow("wrong password") << "wr0ng typed pass" << false;
}

// The proxy only passes requests that carry proxyuser and its password, and the engine data path
// is answered behind it by the simulated server's handler, so the download succeeds only when step
// 2's login is right.
void tst_wizard::downloadThroughProxyUsesStep2()
{
    QFETCH(QString, typedPassword);
    QFETCH(bool, accepted);
    FakeHttpProxy proxy("proxyuser", "typed pr0xy pass");
    QVERIFY(proxy.start(true));
    proxy.server().route("GET", "/enginedata/qrveng.dat", m_server->handler());
    setServer(QStringLiteral("http://engine.test"));

    openWizard();
    press(frmWizard::Next);
    child<QRadioButton>(m_wizard.get(), "optProxy2")->click();
    child<QLineEdit>(m_wizard.get(), "txtProxy")->setText(QStringLiteral("http://127.0.0.1"));
    child<QLineEdit>(m_wizard.get(), "txtPort")->setText(QString::number(proxy.port()));
    child<QLineEdit>(m_wizard.get(), "txtHTTPUsername")->setText(QStringLiteral("proxyuser"));
    child<QLineEdit>(m_wizard.get(), "txtHTTPPassword")->setText(typedPassword);
    press(frmWizard::Next);
    download();

    QCOMPARE(m_wizard->downloaded(), accepted);
    QCOMPARE(nav(frmWizard::Next)->isEnabled(), accepted);
    // A wrong password gets no request past the proxy, one error box, and no engine data file.
    QCOMPARE(proxy.passedCount(), accepted ? 1 : 0);
    QCOMPARE(m_ui->messageBox.shown.size(), accepted ? 0 : 1);
    QCOMPARE(QFileInfo::exists(enginePath()), accepted);
    // The typed password appears neither in the error log nor, as typed, in the stored preference.
    QVERIFY(!m_env->errorLog().contains(typedPassword));
    QVERIFY(!preference(QStringLiteral("Auth_Password")).contains(typedPassword));
}

void tst_wizard::refusedReply_data()
{
    // Replies the server can give that must each be refused as engine data, whatever their status
    // or length.
    QTest::addColumn<Mode>("mode");
    QTest::addRow("lower-case marker") << Mode::LowerCaseMarker;
    QTest::addRow("404 with a valid file") << Mode::Good404;
    QTest::addRow("captive portal page") << Mode::CaptivePortal;
    QTest::addRow("empty body") << Mode::Empty;
    QTest::addRow("cut mid-file without a length") << Mode::CutMidFile;
}

void tst_wizard::refusedReply()
{
    QFETCH(Mode, mode);
    m_server->setMode(mode);
    openWizard();
    toDownloadStep();
    download();
    // A refused reply leaves step 3 with Back and Cancel enabled and Next disabled, Start ready to
    // try again, the error in the label and in one Critical box, and no file created.
    QVERIFY(!m_wizard->downloaded());
    compareNav(3, {true, false, false});
    QVERIFY(nav(frmWizard::Cancel)->isEnabled());
    QVERIFY(startButton()->isEnabled());
    QCOMPARE(startButton()->text(), QStringLiteral("&Download"));
    QCOMPARE(child<QLabel>(m_wizard.get(), "lblMsg")->text(), kDownloadError);
    QCOMPARE(m_ui->messageBox.shown.size(), 1);
    QCOMPARE(m_ui->messageBox.shown[0].text, kDownloadError);
    QCOMPARE(m_ui->messageBox.shown[0].title, QStringLiteral("Engine Data Update Wizard"));
    QCOMPARE(m_ui->messageBox.shown[0].icon, MsgIcon::Critical);
    QVERIFY(!QFileInfo::exists(enginePath()));
}

void tst_wizard::onlyAWholeReplyIsWritten_data()
{
    // One row for each wire reply built around the long engine file, each marked as whole or not.
    wirereplies::addRows(wirereplies::cases(wirereplies::longEngineFile()));
}

// A reply cut short, however it came, never replaces the engine data file the wizard finds; a
// whole one always does. Asked often, since Qt's timing once let cut replies through now and then.
void tst_wizard::onlyAWholeReplyIsWritten()
{
    QFETCH(QByteArray, wire);
    QFETCH(wirereplies::Expect, expect);
    // Fifty passes, so a reply that timing lets through only now and then still shows.
    constexpr int repeats = 50;
    const QByteArray good = EngineDataFile().bytes();
    const QByteArray served = wirereplies::longEngineFile();
    m_server->server().route("GET", "/enginedata/qrveng.dat", FakeHttpResponse::raw(wire));
    int right = 0;   // written as served, or kept with the error shown
    int changed = 0; // the good file replaced
    for (int i = 0; i < repeats; ++i) {
        // The good file is written again before each pass, so one pass's write cannot hide
        // another's.
        QVERIFY(writeFileBytes(enginePath(), good));
        m_ui->messageBox.shown.clear();
        openWizard();
        // Overrides openWizard's interval of 10 with 1, keeping fifty passes short.
        m_wizard->setWorkerIntervals(-1, 1);
        toDownloadStep();
        startButton()->click();
        // A bounded wait of 20 s; a pass that does not finish in time fails the test at once.
        QVERIFY(wirereplies::waitUntil([this] { return !m_wizard->busy(); }, 20000));
        const QByteArray now = readFileBytes(enginePath());
        if (now != good)
            ++changed;
        // A whole reply must be downloaded, written as served plus CRLF, with no box; any other
        // must leave the good file untouched, not downloaded, and exactly one box with the
        // download error.
        if (expect == wirereplies::Expect::Whole
                ? m_wizard->downloaded() && now == served + "\r\n" && m_ui->messageBox.shown.isEmpty()
                : !m_wizard->downloaded() && now == good && m_ui->messageBox.shown.size() == 1 &&
                      m_ui->messageBox.shown[0].text == kDownloadError)
            ++right;
    }
    // The count of replaced files is reported beside the count of right passes, to tell a wrongly
    // written file from a wrong message.
    QVERIFY2(right == repeats,
             qPrintable(QStringLiteral("%1 of %2 downloads ended right; the file was replaced %3 times")
                            .arg(right)
                            .arg(repeats)
                            .arg(changed)));
}

void tst_wizard::engineChoiceIsWritten()
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
    // A stored "0" for an engine shows it unchecked on step 4; engines with no stored switch show
    // checked.
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engines::Sprinks, REG_SZ, QStringLiteral("0"));
    m_server->setFile(EngineDataFile().setEngines({engines::FindWhat, engines::Kanoodle, engines::Sprinks}));
    openWizard();
    toDownloadStep();
    download();
    press(frmWizard::Next);
    auto *list = child<QListWidget>(m_wizard.get(), "lvwEngine");
    QCOMPARE(checkStates(list), QStringList({"FindWhat:on", "Kanoodle:on", "Sprinks:off"}));
    list->item(0)->setCheckState(Qt::Unchecked);
    // Leaving step 4 writes a switch for every listed engine: "0" for each unchecked item, "1" for
    // each checked one.
    press(frmWizard::Next);
    auto engineSwitch = [](const QString &name) {
        return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, QStringLiteral("<none>"));
    };
    QCOMPARE(engineSwitch(engines::FindWhat), QStringLiteral("0"));
    QCOMPARE(engineSwitch(engines::Kanoodle), QStringLiteral("1"));
    QCOMPARE(engineSwitch(engines::Sprinks), QStringLiteral("0"));
}

void tst_wizard::stopThenDownloadAgain()
{
    // In Hang mode the server takes the request and never answers, so only Stop can end it.
    m_server->setMode(Mode::Hang);
    openWizard();
    toDownloadStep();
    startButton()->click();
    // Waiting until the request has reached the server makes Stop cancel a request in progress
    // rather than one not yet sent.
    QTRY_COMPARE(m_server->requestCount(), 1);
    QCOMPARE(startButton()->text(), QStringLiteral("&Stop"));
    startButton()->click();
    QTRY_VERIFY(!m_wizard->busy());
    // Stopping shows no error box, clears the busy indicator, and leaves Next disabled with Back
    // and Cancel enabled.
    QVERIFY(m_wizard->Disconnected());
    QCOMPARE(startButton()->text(), QStringLiteral("&Download"));
    QVERIFY(nav(frmWizard::Cancel)->isEnabled());
    QVERIFY(nav(frmWizard::Back)->isEnabled());
    QVERIFY(!nav(frmWizard::Next)->isEnabled());
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    QVERIFY(!m_ui->busy.busy);

    m_server->setMode(Mode::Good);
    download();
    QVERIFY(m_wizard->downloaded());
    QVERIFY(nav(frmWizard::Next)->isEnabled());
    // Two requests in all: the stopped one was not asked again, and the new download made one
    // more.
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(readFileBytes(enginePath()), m_server->goodBytes() + "\r\n");
}

void tst_wizard::cancel_data()
{
    // Whether a download succeeds first, the answer scripted for the box, whether a box is
    // expected, and whether the wizard closes.
    QTest::addColumn<bool>("afterDownload");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addRow("before a download, No") << false << MsgAnswer::No << true << false;
    QTest::addRow("before a download, Yes") << false << MsgAnswer::Yes << true << true;
    QTest::addRow("after an accepted download") << true << MsgAnswer::No << false << true;
}

void tst_wizard::cancel()
{
    QFETCH(bool, afterDownload);
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    openWizard();
    if (afterDownload) {
        toDownloadStep();
        download();
        QVERIFY(m_wizard->downloaded());
    }
    // The scripted answer is used only if a box appears; after a successful download Cancel closes
    // without asking.
    m_ui->messageBox.script = {answer};
    press(frmWizard::Cancel);
    QCOMPARE(m_ui->messageBox.shown.size(), asked ? 1 : 0);
    if (asked) {
        const FakeMessageBox::Shown &box = m_ui->messageBox.shown[0];
        QCOMPARE(box.text,
                 QStringLiteral("The Engine Data has not been updated yet. Do you still want to exit the wizard? "));
        QCOMPARE(box.title, QStringLiteral("Engine Data Update Wizard"));
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
    }
    QCOMPARE(m_wizard->isVisible(), !closes);
}

void tst_wizard::closedPortErrorComesQuickly()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    setServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    openWizard();
    m_wizard->setWorkerIntervals(-1, frmHTTP::kRetryIntervalMs); // the real retry interval
    toDownloadStep();
    QElapsedTimer clock;
    clock.start();
    startButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->messageBox.shown.size(), 1, 5000);
    // Even with the real retry interval, the error box must come within 3 s of Start.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_ui->messageBox.shown[0].text, kDownloadError);

    m_ui->messageBox.script = {MsgAnswer::Yes};
    press(frmWizard::Cancel);
    QVERIFY(!m_wizard->isVisible());
    QVERIFY(!QFileInfo::exists(enginePath()));
}

void tst_wizard::closingMidDownloadWritesNothing()
{
    m_server->setMode(Mode::Hang);
    openWizard();
    toDownloadStep();
    startButton()->click();
    QTRY_COMPARE(m_server->requestCount(), 1);
    // The QPointer turns null when the worker is destroyed, which the wait below depends on.
    QPointer<frmHTTP> worker = m_wizard->worker();
    QVERIFY(m_wizard->close());
    QVERIFY(!m_wizard->isVisible());
    QTRY_VERIFY(!worker);
    // No request stays open on the server once the wizard has closed.
    QTRY_COMPARE(m_server->server().inFlight(), 0);
    // Delivers pending events, so any late error box or file write would show before the checks
    // below.
    QCoreApplication::processEvents();
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(enginePath()));
    QVERIFY(!m_ui->busy.busy);
}

void tst_wizard::folderInPlaceOfTheFile()
{
    // A directory at the engine data path makes saving fail after the download itself succeeded.
    QVERIFY(QDir().mkpath(enginePath()));
    openWizard();
    toDownloadStep();
    download();
    QVERIFY(!m_wizard->downloaded());
    QVERIFY(!nav(frmWizard::Next)->isEnabled());
    QCOMPARE(m_ui->messageBox.shown.size(), 1);
    // Exactly one save error is logged, one box is shown, and the directory is left in place.
    QCOMPARE(m_env->errorLog().count(QStringLiteral("frmWizard_SaveEngineDataFile error: ")), 1);
    QVERIFY(QFileInfo(enginePath()).isDir());
}

void tst_wizard::runShowsTheWizardModally()
{
    bool shown = false;
    // The zero-delay timer fires from the event loop run starts, finds the visible wizard, records
    // whether it is modal on step 1, and closes it so run can return.
    QTimer::singleShot(0, this, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *wizard = qobject_cast<frmWizard *>(w); wizard && wizard->isVisible()) {
                shown = wizard->isModal() && wizard->currentStep() == 1;
                wizard->close();
            }
        }
    });
    // Closing the wizard without finishing makes run return false.
    QVERIFY(!frmWizard::run(nullptr));
    QVERIFY(shown);
}

QTEST_MAIN(tst_wizard)
#include "tst_wizard.moc"
