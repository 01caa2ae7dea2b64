// Two measurements of the start-up, each against a baseline with the same chrome built plainly
// (PlainChrome.h: the seven menus, the toolbar's buttons with style icons, the five status panels,
// the splitter with tree and MDI area). Target for both ratios: at most 1.5 (Release build).
//
// 1. In the process: the main window with seven engines and 2,000 accounts, from the tree
//    controller's Display (which ends with the window shown) to the window painted, against the
//    plain window whose tree gets the same texts in one call. Also with one account per engine.
// 2. What a user waits for: from the process start to the first paint of the main window, the
//    program started as main.cpp starts it with 2,000 accounts, against the plain program started
//    the same way (bench_startup_child).
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "PlainChrome.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "data/clsPreference.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// The fastest of many rounds: the machines are shared, and only the fastest shows the cost itself.
constexpr int kRounds = 15;

struct Tree
{
    QStringList engines;
    QList<QStringList> accounts;
    qsizetype count = 0;
};

Tree makeTree(const QStringList &engines, int count)
{
    Tree t{engines, {}, count};
    for (qsizetype e = 0; e < engines.size(); ++e)
        t.accounts.append(QStringList());
    for (int i = 0; i < count; ++i)
        t.accounts[i % engines.size()].append(QStringLiteral("account %1").arg(i, 5, 10, QLatin1Char('0')));
    return t;
}

QByteArray accountList(const Tree &t)
{
    QByteArray text;
    for (qsizetype e = 0; e < t.engines.size(); ++e) {
        text += '[' + t.engines[e].toLatin1() + "]\r\n";
        for (qsizetype i = 0; i < t.accounts[e].size(); ++i)
            text += QByteArray::number(i + 1) + '=' + t.accounts[e][i].toLatin1() + "\r\n";
        text += "Last=" + QByteArray::number(t.accounts[e].size()) + "\r\n\r\n";
    }
    return text + "\r\n";
}

// The window made before Display, as the start-up makes it; the time runs from Display.
double mainWindow(const TestEnvironment &env, FakeUi &ui, const Tree &tree)
{
    writeFileBytes(env.paths().programFolder() + QStringLiteral("Account.vtx"), accountList(tree));
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        frmMain window;
        UiServices::current().mainWindow = &window;
        clsMain main(&window);
        QElapsedTimer timer;
        timer.start();
        const bool shown = main.Display();
        QCoreApplication::processEvents();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
        if (!shown || window.accountTree()->nodeCount() != tree.count + 1 + tree.engines.size())
            std::fprintf(stderr, "the main window did not load\n");
        UiServices::current().mainWindow = &ui.mainWindow;
    }
    return fastest;
}

double bareWindow(const Tree &tree, QSize size)
{
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QMainWindow> window(plainMainWindow({tree.engines, tree.accounts}, size));
        window->show();
        QCoreApplication::processEvents();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// From the start of the process to its "painted" line, the fastest of the rounds.
double processStart(const TestEnvironment &env, const QStringList &arguments)
{
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_child");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), env.root() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env.root() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        // The child ends with _Exit once it has painted; the system lets go of its lock as it does
        // for a crash, so the next round finds the home free.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(child, arguments);
        while (!process.canReadLine() && process.waitForReadyRead(60000)) {
        }
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (process.readLine().trimmed() != "painted") {
            std::fprintf(stderr, "%s %s did not paint\n", qPrintable(child),
                         qPrintable(arguments.join(QLatin1Char(' '))));
            return -1;
        }
        process.waitForFinished(60000);
        fastest = std::min(fastest, elapsed);
    }
    return fastest;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env;
    FakeUi ui;
    EngineDataFile engines;
    engines.write();
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ, QStringLiteral("1.0.0"));

    const Tree small = makeTree(engines.engineNames(), int(engines.engineNames().size()));
    const Tree large = makeTree(engines.engineNames(), 2000);
    const double programSmall = mainWindow(env, ui, small);
    const QSize firstSize = frmMain().size();
    const double bareSmall = bareWindow(small, firstSize);
    const double program = mainWindow(env, ui, large);
    const double bare = bareWindow(large, firstSize);

    // The program's own start: its engine data and accounts there, no first-start questions, no
    // engine data update.
    clsPreference preference;
    preference.GetSettings();
    preference.setUpdateEngineData(0);
    preference.setLastUpdate(QDate::currentDate());
    preference.setSchedulerEnable(false);
    preference.SaveSettings();
    writeFileBytes(env.paths().programFolder() + QStringLiteral("Account.vtx"), accountList(large));
    const double programStart = processStart(env, {QStringLiteral("program")});
    const double bareStart =
        processStart(env, QStringList{QStringLiteral("bare"), QString::number(large.count),
                                      QString::number(firstSize.width()), QString::number(firstSize.height())} +
                              large.engines);

    std::printf("main window, %lld accounts: %.1f ms; plain window, same chrome and tree: %.1f ms\n",
                static_cast<long long>(small.count), programSmall, bareSmall);
    std::printf("main window, %lld accounts: %.1f ms; plain window, same chrome and tree: %.1f ms\n",
                static_cast<long long>(large.count), program, bare);
    std::printf("the accounts alone: %.1f ms against %.1f ms\n", program - programSmall, bare - bareSmall);
    std::printf("window ratio: %.2f (target at most 1.5)\n", program / bare);
    std::printf("process start to first paint, %lld accounts: program %.1f ms, plain program %.1f ms\n",
                static_cast<long long>(large.count), programStart, bareStart);
    std::printf("start ratio: %.2f (target at most 1.5)\n", programStart / bareStart);
    return 0;
}
