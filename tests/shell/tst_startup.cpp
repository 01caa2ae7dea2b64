/*
 * Tests the program's start-up routine and its take-over of an older installation against a fake
 * environment. Each test builds a TestEnvironment, a FakeUi whose message box records what is
 * shown and answers from a script, a MockClock and usually an engine data file. It then calls
 * modStartUp::Main, CheckInstalledVersion or UpGradeVersion and checks the registry values, the
 * copied files, the error log and the order of window events. FakeStartUpWindows hands Main a
 * preset home claim and signal failure, records each call, and lets a test run code or throw
 * inside Display. Tests whose run loads the engine clear clsEngine's splash closer at their end,
 * so the next test starts without one.
 */
#include "EngineDataFile.h"
#include "FakeShellDialogs.h"
#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "platform/RuntimeError.h"
#include "shell/modStartUp.h"

#include <QTest>

namespace {

// Compared whole against the box shown when a take-over is declined, fails or finds nothing
// usable, so the program's text and this one must match character for character.
const QString kWarning =
    QStringLiteral("Error occured when convert your keyword settings. Please run this process again by clicking the "
                   "'File/Import Keyword Settins' menu item.");
// Expected as the first box whenever CheckInstalledVersion finds an older installation it may
// copy.
const QString kQuestion = QStringLiteral(
    "An older version of Corvane was detected on your PC. Do you want to convert your account details and "
    "keyword settings to the new version?");

// Counts on show and close so a test can see that the wait box went up and came down around a
// copy, and stayed untouched when nothing was copied.
class RecordingWaitBox final : public WaitBox
{
public:
    void show() override { events << "show"; }
    void close() override { events << "close"; }
    QStringList events;
};

// The windows of start-up, recording what Main asks of them.
class FakeStartUpWindows final : public StartUpWindows
{
public:
    // Recorded like the other calls, so a refused start, which must leave events empty, may not
    // even ask for the dialogs.
    ShellDialogs &dialogs() override
    {
        events << "dialogs";
        return shellDialogs;
    }
    // Ignores the paths and hands back whatever the test preset; every test that leaves the
    // default claim expects the start to go on.
    HomeClaim takeHome(const AppPaths &) override { return claim; }
    // Empty unless a test sets it; whatCouldNotBeSetUpIsLogged sets it to get the signal line into
    // the log.
    QString terminationSetUpFailure() const override { return signalFailure; }
    WaitBox &convertSettingBox() override { return box; }
    void showSplash() override { events << "showSplash"; }
    void closeSplash() override { events << "closeSplash"; }
    // Keeps the state Main passes so tests can read its flags afterwards, runs the test's hook
    // (which may throw to stand for an error before the main window exists), and returns
    // displayResult, which mainFails sets to false to make Main fail.
    bool Display(const StartUpState &s) override
    {
        events << "Display";
        state = s;
        if (onDisplay)
            onDisplay();
        return displayResult;
    }

    FakeShellDialogs shellDialogs;
    RecordingWaitBox box;
    QStringList events;
    StartUpState state;
    bool displayResult = true;
    HomeClaim claim;
    QString signalFailure;
    std::function<void()> onDisplay;
};

QString registry(const QString &key, const QString &name)
{
    return GetRegistryValue(HKEY_CURRENT_USER, key, name, REG_SZ, QStringLiteral("<none>"));
}

// The program folder ends with a separator, since tests append file names to it directly, while
// the stored Location has none: "/r/program/" becomes "/r/program".
QString programFolder(const TestEnvironment &env)
{
    QString folder = env.paths().programFolder();
    folder.chop(1);
    return folder;
}

// An older installation's folder with every item it can hold.
QString makeOldInstallation(const TestEnvironment &env, bool withKeywordBuilder)
{
    // The files use CRLF line ends as the program writes them; the account list names one account
    // with its data file, one result and one report, and the KeywordBuilder folder is optional so
    // takeOver can check that it is copied only when present.
    const QString old = env.root() + "/old";
    writeFileBytes(old + "/Account.vtx", "[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n\r\n");
    writeFileBytes(old + "/Accounts/FindWhat/Shop/Shop.dat", "[Login Detail]\r\n");
    writeFileBytes(old + "/Results/FindWhat/shoes.dat", "x;#y;#$0.10\r\n");
    writeFileBytes(old + "/Reports/FindWhat/Shop.html", "<html/>");
    if (withKeywordBuilder)
        writeFileBytes(old + "/KeywordBuilder/shoes.txt", "red shoes\r\n");
    return old;
}

// A start that the claim of its home refuses: it shows one box and goes no further (no window, no
// log, nothing in the settings store). The box's text, "" when the start went on.
QString refusedStart(const TestEnvironment &env, const HomeClaim &claim)
{
    // Every condition must hold: Main returns false, exactly one box with that title and icon, no
    // window event, no error log and no registry file. If any condition fails, an empty string
    // comes back and the caller's comparison with the expected text fails.
    FakeUi ui;
    MockClock clock;
    EngineDataFile().write();
    FakeStartUpWindows windows;
    windows.claim = claim;
    const bool refused = !modStartUp::Main(windows, clock) && ui.messageBox.shown.size() == 1 &&
                         ui.messageBox.shown.first().title == QStringLiteral("Corvane") &&
                         ui.messageBox.shown.first().icon == MsgIcon::Exclamation && windows.events.isEmpty() &&
                         !QFileInfo::exists(env.paths().errorLogPath()) &&
                         !QFileInfo::exists(env.paths().registryPath());
    return refused ? ui.messageBox.texts().first() : QString();
}

// The key is created before the value is set; Location under this key is where the start-up looks
// for an older installation.
void setOldLocation(const QString &folder)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, "Location", REG_SZ, folder);
}

} // namespace

// Start-up: the log header, the first-start check, the take-over of an older installation and
// the order of the start-up's windows.
class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    // The two rows sit on either side of the size limit: at 32000 bytes the old log is kept, one
    // byte more and it is started afresh.
    void errorLogTrimmed_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        QTest::addRow("32000 bytes kept") << 32000 << true;
        QTest::addRow("32001 bytes restarted") << 32001 << false;
    }
    void errorLogTrimmed()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        EngineDataFile().write();
        QVERIFY(writeFileBytes(env.paths().errorLogPath(), QByteArray(size, 'x')));
        FakeStartUpWindows windows;
        QVERIFY(modStartUp::Main(windows, clock));
        const QByteArray log = readFileBytes(env.paths().errorLogPath());
        // The run's header: a blank line, the program name and version, the time Main reads from
        // the mock clock, and a line of 36 dashes.
        const QByteArray header =
            "\r\nCorvane - Version: 1.0.00\r\n Time: 2026-12-14 09:00:00\r\n" + QByteArray(36, '-') + "\r\n";
        QCOMPARE(log.startsWith(QByteArray(size, 'x')), kept);
        // With size 32000 the header follows the kept x's at offset 32000; with 32001 the x's are
        // gone and the header starts the log at offset 0.
        QCOMPARE(log.mid(kept ? size : 0, header.size()), header);
    }

    // With no Version key, Main writes Version and Location and marks the run as a new version.
    void firstStart()
    {
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        EngineDataFile().write();
        FakeStartUpWindows windows;
        QVERIFY(modStartUp::Main(windows, clock));
        QCOMPARE(registry(regkeys::Version, "Version"), QStringLiteral("1.0.0"));
        QCOMPARE(registry(regkeys::Version, "Location"), programFolder(env));
        QVERIFY(windows.state.gbNewVersion);
        QVERIFY(windows.state.gbSettingsConverted); // nothing to take over
        QVERIFY(ui.messageBox.shown.isEmpty());
        // The busy pointer may be left on only once the splash has been shown.
        QVERIFY(!ui.busy.busy || windows.events.contains("showSplash"));
    }

    // A home that another program holds: the box says so and names the lock file held and, when
    // the file names one, its holder; the start goes no further: no log, nothing written to the
    // settings store, no window.
    void aHomeHeldByAnotherProgramEndsTheStart_data()
    {
        // An empty holder makes the box say the lock file is in use instead of naming who holds
        // it.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("held"); // how the box says it
        QTest::addRow("holder named") << "process 4242 on vm"
                                      << " is held by process 4242 on vm.";
        QTest::addRow("no holder named") << ""
                                         << " is in use.";
    }
    void aHomeHeldByAnotherProgramEndsTheStart()
    {
        QFETCH(QString, holder);
        QFETCH(QString, held);
        TestEnvironment env;
        const QString lockFile = env.paths().programFolder() + "corvane.lock";
        // The whole box text is compared, so the lock file path and the holder's wording must
        // appear exactly as the row gives them.
        QCOMPARE(refusedStart(env, HomeClaim{false, lockFile, holder, {}, true}),
                 "Corvane is already running for this user: its lock file " + lockFile + held +
                     "\n\nPlease use the program that is open; it may be in the notification area.");
    }

    // A lock file that is a link ends the start as a held home does: the box names the lock file
    // as a link, and the start writes nothing: no log, nothing in the settings store, no window.
    void aLockFileThatIsALinkEndsTheStart()
    {
        TestEnvironment env;
        const QString lockFile = env.paths().configFolder() + "corvane.lock";
        // The same refused claim as a held home with one more member set, which the box reports as
        // a link and not as a program already running.
        const QString text = refusedStart(env, HomeClaim{false, lockFile, {}, {}, true, true});
        QVERIFY2(text.contains("its lock file " + lockFile + " is a link"), qPrintable(text));
        QVERIFY2(!text.contains("already running"), qPrintable(text));
    }

    // What could not be set up stops nobody: the program starts, and its log says, once and after
    // the run's header, which lock file could not be made and whether a second program is still
    // stopped, and which termination signal is not handled.
    void whatCouldNotBeSetUpIsLogged_data()
    {
        QTest::addColumn<QList<HomeLock::Unguarded>>("notPossible");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QString>("signalFailure");
        QTest::addColumn<QStringList>("logged");
        // Each pair gives a lock file and why it could not be guarded; the log line joins "the
        // lock file", the path and that reason.
        const HomeLock::Unguarded config{"/c/corvane.lock", "cannot be made: Read-only file system"};
        const HomeLock::Unguarded data{"/d/corvane.lock", "cannot be locked: No locks available"};
        const QString configText = "the lock file /c/corvane.lock cannot be made: Read-only file system";
        const QString dataText = "the lock file /d/corvane.lock cannot be locked: No locks available";
        const QString signal = "the handler of SIGHUP cannot be set up: Invalid argument";
        // With both files unguarded and the home unlocked, each line says that a second program
        // would not be stopped at all.
        QTest::addRow("neither lock file")
            << QList<HomeLock::Unguarded>{config, data} << true << ""
            << QStringList{"modStartUp_Main: " + configText + "; a second program on this home would not be stopped",
                           "modStartUp_Main: " + dataText + "; a second program on this home would not be stopped"};
        // Only the folder whose lock could not be made is unguarded: a second program that shares
        // the other folder is stopped, one that shares only this one is not.
        QTest::addRow("the data folder's lock file")
            << QList<HomeLock::Unguarded>{data} << false << ""
            << QStringList{"modStartUp_Main: " + dataText +
                           "; a second program that shares only the folder /d/ with this one is not stopped"};
        QTest::addRow("the config folder's lock file")
            << QList<HomeLock::Unguarded>{config} << false << ""
            << QStringList{"modStartUp_Main: " + configText +
                           "; a second program that shares only the folder /c/ with this one is not stopped"};
        // No lock file fails here, so the only line is the one about the signal handler.
        QTest::addRow("a signal") << QList<HomeLock::Unguarded>{} << false << signal
                                  << QStringList{"modStartUp_Main: " + signal +
                                                 "; such a signal ends the program without saving"};
    }
    void whatCouldNotBeSetUpIsLogged()
    {
        QFETCH(QList<HomeLock::Unguarded>, notPossible);
        QFETCH(bool, unlocked);
        QFETCH(QString, signalFailure);
        QFETCH(QStringList, logged);
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        EngineDataFile().write();
        FakeStartUpWindows windows;
        windows.claim.notPossible = notPossible;
        windows.claim.unlocked = unlocked;
        windows.signalFailure = signalFailure;
        QVERIFY(modStartUp::Main(windows, clock));
        QVERIFY(windows.events.contains("Display"));
        // Only lines carrying the prefix are collected, in log order, so the comparison requires
        // each expected line exactly once and in this order.
        const QStringList lines = env.errorLog().split("\r\n");
        QStringList found;
        for (const QString &line : lines) {
            if (line.startsWith("modStartUp_Main: "))
                found << line;
        }
        QCOMPARE(found, logged);
        // The first expected line comes after the header's dash line, so the messages belong to
        // this run and are written after its header.
        QVERIFY(lines.indexOf(logged.first()) > lines.indexOf(QString(36, '-')));
    }

    // A Version key already present means a later start: its values stay as they were, and the
    // older installation named by Location is neither asked about nor copied.
    void laterStart()
    {
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        EngineDataFile().write();
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, "Version", REG_SZ, "0.9.1");
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, "Location", REG_SZ, "/elsewhere");
        setOldLocation(makeOldInstallation(env, true));
        FakeStartUpWindows windows;
        QVERIFY(modStartUp::Main(windows, clock));
        QCOMPARE(registry(regkeys::Version, "Version"), QStringLiteral("0.9.1"));
        QCOMPARE(registry(regkeys::Version, "Location"), QStringLiteral("/elsewhere"));
        QVERIFY(!windows.state.gbNewVersion);
        QVERIFY(windows.state.gbSettingsConverted);
        QVERIFY(ui.messageBox.shown.isEmpty());
        QVERIFY(!QFileInfo::exists(env.paths().programFolder() + "Account.vtx"));
    }

    // One row per kind of Location. A program folder in other capitals and a vanished folder are
    // not asked about but end unconverted, so only the warning appears; no Location at all counts
    // as converted without any box.
    void takeOver_data()
    {
        // clang-format off
        QTest::addColumn<QString>("location"); // "none", "program", "missing", "old", "oldWithoutBuilder"
        QTest::addColumn<int>("answer");       // the answer to the question, when asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("converted");
        QTest::addRow("no Location") << "none" << int(MsgAnswer::Yes) << false << true;
        QTest::addRow("the program folder in other capitals") << "program" << int(MsgAnswer::Yes) << false << false;
        QTest::addRow("a folder that is gone") << "missing" << int(MsgAnswer::Yes) << false << false;
        QTest::addRow("an older installation, Yes") << "old" << int(MsgAnswer::Yes) << true << true;
        QTest::addRow("one without KeywordBuilder, Yes") << "oldWithoutBuilder" << int(MsgAnswer::Yes) << true << true;
        QTest::addRow("an older installation, No") << "old" << int(MsgAnswer::No) << true << false;
        // clang-format on
    }
    // Calls CheckInstalledVersion directly, without Main, so only the take-over is exercised.
    void takeOver()
    {
        QFETCH(QString, location);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, converted);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        if (location == "program")
            setOldLocation(programFolder(env).toUpper());
        else if (location == "missing")
            setOldLocation(env.root() + "/gone");
        else if (location != "none")
            setOldLocation(makeOldInstallation(env, location == "old"));
        // A single scripted answer serves the question; the warning needs none.
        ui.messageBox.script = {MsgAnswer(answer)};
        RecordingWaitBox box;
        StartUpState state;

        QCOMPARE(modStartUp::CheckInstalledVersion(state, box), converted);

        QStringList texts;
        for (const auto &shown : ui.messageBox.shown)
            texts << shown.text;
        // The boxes expected in order: the question when asked, then the warning when not
        // converted, so the "No" row expects both.
        QStringList expected;
        if (asked)
            expected << kQuestion;
        if (!converted)
            expected << kWarning;
        QCOMPARE(texts, expected);
        if (asked) {
            QCOMPARE(ui.messageBox.shown.first().title, QStringLiteral("Corvane"));
            QCOMPARE(ui.messageBox.shown.first().icon, MsgIcon::Question);
            QCOMPARE(ui.messageBox.shown.first().buttons, MsgButtons::YesNo);
        }
        if (!converted)
            QCOMPARE(ui.messageBox.shown.last().icon, MsgIcon::Exclamation);
        QVERIFY(!ui.busy.busy);

        const QString program = env.paths().programFolder();
        // Files are copied only when the user was asked and agreed; only then does the wait box
        // show and close.
        const bool copied = asked && converted;
        QCOMPARE(box.events, copied ? (QStringList{"show", "close"}) : QStringList());
        QCOMPARE(QFileInfo::exists(program + "Account.vtx"), copied);
        QCOMPARE(QFileInfo::exists(program + "Accounts/FindWhat/Shop/Shop.dat"), copied);
        QCOMPARE(QFileInfo::exists(program + "Results/FindWhat/shoes.dat"), copied);
        QCOMPARE(QFileInfo::exists(program + "reports/FindWhat/Shop.html"), copied); // "Reports" lands under reports/
        // Only the lower-case reports folder may exist after the copy.
        QVERIFY(!QFileInfo::exists(program + "Reports"));
        // The KeywordBuilder file exists only in the row whose old installation has that folder.
        QCOMPARE(QFileInfo::exists(program + "KeywordBuilder/shoes.txt"), copied && location == "old");
        if (copied)
            QCOMPARE(readFileBytes(program + "Account.vtx"), QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n\r\n"));
    }

    // UpGradeVersion replaces Account.vtx with the old one but leaves the other files in the
    // account folders, so the copy merges into the program folder rather than clearing it.
    void takeOverOverwrites()
    {
        TestEnvironment env;
        FakeUi ui;
        setOldLocation(makeOldInstallation(env, true));
        const QString program = env.paths().programFolder();
        writeFileBytes(program + "Account.vtx", "[Espotting]\r\n1=Mine\r\nLast=1\r\n");
        writeFileBytes(program + "Accounts/Espotting/Mine/Mine.dat", "kept");
        RecordingWaitBox box;
        QVERIFY(modStartUp::UpGradeVersion(box));
        QCOMPARE(readFileBytes(program + "Account.vtx"), QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n\r\n"));
        QCOMPARE(readFileBytes(program + "Accounts/Espotting/Mine/Mine.dat"), QByteArray("kept"));
    }

    // The account folders are copied before the results and the reports after them, so a file
    // named Results lets the accounts through, stops the copy, and leaves the reports uncopied.
    void takeOverFails()
    {
        TestEnvironment env;
        FakeUi ui;
        setOldLocation(makeOldInstallation(env, true));
        const QString program = env.paths().programFolder();
        // A file where the folder of results must go: the copy cannot be made.
        writeFileBytes(program + "Results", "a file");
        RecordingWaitBox box;
        // Even on failure the wait box is closed, the error is logged and the busy pointer is
        // reset.
        QVERIFY(!modStartUp::UpGradeVersion(box));
        QCOMPARE(box.events, (QStringList{"show", "close"}));
        QVERIFY(QFileInfo::exists(program + "Accounts/FindWhat/Shop/Shop.dat")); // copied before the failure
        QVERIFY(!QFileInfo::exists(program + "reports/FindWhat/Shop.html"));     // not reached
        QVERIFY(env.errorLog().contains("modStartUp _UpGradeVersion error: "));
        QVERIFY(!ui.busy.busy);
    }

    // Without the engine data file Main calls the wizard; with it, no dialog at all. Either way
    // the splash comes up before Display.
    void wizardWhenEngineFileMissing_data()
    {
        QTest::addColumn<bool>("engineFile");
        QTest::addRow("missing") << false;
        QTest::addRow("present") << true;
    }
    void wizardWhenEngineFileMissing()
    {
        QFETCH(bool, engineFile);
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        if (engineFile)
            EngineDataFile().write();
        FakeStartUpWindows windows;
        QVERIFY(modStartUp::Main(windows, clock));
        QCOMPARE(windows.shellDialogs.calls, engineFile ? QStringList{} : QStringList{"wizard"});
        QCOMPARE(windows.events.filter(QRegularExpression("Splash|Display")), (QStringList{"showSplash", "Display"}));
        QVERIFY(ui.busy.busy); // the main window's load puts the pointer back
    }

    // No engine file is written and the engine is loaded inside Display: that load shows one box
    // titled Error, and the splash is closed through clsEngine's splash closer.
    void splashClosedByTheEngineTable()
    {
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        FakeStartUpWindows windows;
        windows.onDisplay = [] {
            clsEngine engine;
            bool ok = true;
            engine.loadEngineData(ok);
        };
        QVERIFY(modStartUp::Main(windows, clock));
        QCOMPARE(windows.events.filter(QRegularExpression("Splash")), (QStringList{"showSplash", "closeSplash"}));
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown.first().title, QStringLiteral("Error"));
        // Clears the closer the run installed, so a later test does not close a splash that is not
        // there.
        clsEngine::setSplashCloser({});
    }

    // When Display only returns false, nothing is logged and the splash is not closed last; when
    // it throws, Main logs the error's text and closes the splash.
    void mainFails_data()
    {
        QTest::addColumn<bool>("raises");
        QTest::addRow("the main window failed to load") << false;
        QTest::addRow("an error before the main window exists") << true;
    }
    void mainFails()
    {
        QFETCH(bool, raises);
        TestEnvironment env;
        FakeUi ui;
        MockClock clock;
        EngineDataFile().write();
        FakeStartUpWindows windows;
        windows.displayResult = false;
        if (raises)
            windows.onDisplay = [] { throw RuntimeError(5, "clsMain", "Invalid procedure call"); };
        QVERIFY(!modStartUp::Main(windows, clock));
        QCOMPARE(env.errorLog().contains("modStartUp_Main error:  Invalid procedure call\r\n"), raises);
        QCOMPARE(windows.events.endsWith("closeSplash"), raises);
        clsEngine::setSplashCloser({});
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_startup)
#include "tst_startup.moc"
