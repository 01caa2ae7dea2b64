// The real program against the simulated engines, as processes over real sockets: corvane-sim
// serves the engines, Corvane starts on a fresh home whose files give it one account with a
// scheduled run due at start, and the test looks at what a user would: the bids the site took,
// the report mail, the keyword files, the search results and the error log.
#include "DemoAccounts.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"

#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

// The scheduler's first pass comes a minute after the start; the run itself takes seconds, but
// the machines are shared and a sanitizer build is slow.
constexpr int kRunTimeoutMs = 300000;
constexpr int kStartTimeoutMs = 60000;
constexpr int kExitTimeoutMs = 60000;
const QString kAccount = QStringLiteral("demo");
const QByteArray kCrLf = "\r\n";

// The i-th keyword's upper limit: every sixth keyword's lies below the listing next to its own,
// so that the optimiser must stop at it.
int upperLimitCents(int i)
{
    return i % 6 == 5 ? demo::competitors(i).at(3).cents + 5 : 200;
}

// The bid the optimiser posts: it keeps the listing in its position for a cent above the next
// listing below; when that is above the upper limit, it bids a cent above the best listing below
// the limit, never more than the limit.
int expectedCents(int i)
{
    const QList<demo::Competitor> others = demo::competitors(i);
    const int max = upperLimitCents(i);
    const int stay = others.at(2).cents + 1;
    if (stay <= max)
        return stay;
    for (const demo::Competitor &c : others) {
        if (c.cents < max)
            return qMin(c.cents + 1, max);
    }
    return max;
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toLatin1() + kCrLf;
    return out;
}

// The i-th keyword's line of the settings file: Auto Bid on every weekday at any hour, the upper
// limit above, and the target position when one is given.
QString settingsLine(int i, const QString &target = {})
{
    return QStringList{demo::keywords().at(i),
                       demo::centsText(upperLimitCents(i)),
                       QStringLiteral("0.05"),
                       QStringLiteral("True"),
                       QString(),
                       QString(),
                       QString(),
                       QStringLiteral("0"),
                       target,
                       QString(),
                       QStringLiteral("-1"),
                       QStringLiteral("3"),
                       demo::OwnUrl,
                       QStringLiteral("Fixed"),
                       QStringLiteral("0.01"),
                       QString(),
                       demo::centsText(demo::startingCents(i)),
                       QStringLiteral("1234567"),
                       QString()}
        .join(QLatin1Char(';'));
}

// The settings file's lines of every demo keyword, with the target positions given by keyword.
QStringList settingsLines(const QHash<QString, QString> &targets = {})
{
    QStringList out;
    const QStringList keywords = demo::keywords();
    for (int i = 0; i < int(keywords.size()); ++i)
        out << settingsLine(i, targets.value(keywords.at(i)));
    return out;
}

// The lines of a text file, without their line ends and without empty lines.
QStringList fileLines(const QString &path)
{
    QStringList out;
    for (const QByteArray &line : readFileBytes(path).split('\n')) {
        if (!line.trimmed().isEmpty())
            out << QString::fromLatin1(line.trimmed());
    }
    return out;
}

// The program's home with one account of the engine, written in the program's own formats.
struct Home
{
    explicit Home(QString engineName) : engine(std::move(engineName))
    {
        dataRoot = dir.path() + QStringLiteral("/data");
        configRoot = dir.path() + QStringLiteral("/config");
        programFolder = dataRoot + QStringLiteral("/Quennet/Corvane/");
        accountFolder = programFolder + QStringLiteral("Accounts/") + engine + QLatin1Char('/') + kAccount;
    }

    QString settingsPath() const { return accountFolder + QStringLiteral("/KeywordsSetting.dat"); }
    QString lookupPath() const { return accountFolder + QStringLiteral("/Keywords.dat"); }
    QString accountPath() const { return accountFolder + QLatin1Char('/') + kAccount + QStringLiteral(".dat"); }
    QString errorLogPath() const { return programFolder + QStringLiteral("Error.log"); }
    QString resultPath(const QString &keyword) const
    {
        return programFolder + QStringLiteral("Results/") + engine + QLatin1Char('/') + keyword +
               QStringLiteral(".dat");
    }

    // The settings store (not a first start, the scheduler on, the simulator's hosts, its SMTP
    // server and the report address), the engine data file the simulator hands out, the account
    // with its scheduled run due at once and reports mailed, and the keyword settings.
    bool write(const SimulatorProcess &sim, const QStringList &settings) const
    {
        const QString base = QStringLiteral("Software\\Quennet\\Vantor Corvane\\");
        QStringList registry = {QLatin1Char('[') + base + QStringLiteral("Version]"), QStringLiteral("Version=1.0.0"),
                                QLatin1Char('[') + base + QStringLiteral("Setting]")};
        for (const char *name : {"EngineDataServer", "EspottingXMLHost", "EspottingPartnerId", "XuppaAdvertiserHost"})
            registry << QString::fromLatin1(name) + QLatin1Char('=') +
                            sim.value(QStringLiteral("setting"),
                                      QStringLiteral("Setting\\") + QString::fromLatin1(name));
        registry << QLatin1Char('[') + base + QStringLiteral("Preference]") << QStringLiteral("SchedlerEnable=True")
                 << QStringLiteral("UpdateEngineData=0") << QStringLiteral("SMTPServer=127.0.0.1")
                 << QStringLiteral("SMTPPort=") +
                        sim.value(QStringLiteral("setting"), QStringLiteral("Preference\\SMTPPort"))
                 << QStringLiteral("ReporterName=Corvane Demo") << QStringLiteral("Email=") + demo::ReportAddress;
        QByteArray registryBytes;
        for (const QString &line : registry)
            registryBytes += line.toLatin1() + '\n';
        return writeFileBytes(registryPath(), registryBytes) &&
               QFile::setPermissions(registryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               writeEngineData(sim) && writeAccount(settings);
    }

    QString registryPath() const { return configRoot + QStringLiteral("/Quennet/Corvane/registry.ini"); }

    // The engine data file the simulator hands out, as the wizard fetches it.
    bool writeEngineData(const SimulatorProcess &sim) const
    {
        const QByteArray engineData =
            downloadBytes(sim.value(QStringLiteral("serving"), QStringLiteral("enginedata")), kStartTimeoutMs);
        return engineData.contains("[Engines]") &&
               writeFileBytes(dataRoot + QStringLiteral("/Quennet/Common/qrveng.dat"), engineData);
    }

    // The account with its scheduled run due at once and reports mailed, and its keyword settings.
    bool writeAccount(const QStringList &settings) const
    {
        return writeFileBytes(programFolder + QStringLiteral("Account.vtx"),
                              crlfLines({QLatin1Char('[') + engine + QLatin1Char(']'), QStringLiteral("1=") + kAccount,
                                         QStringLiteral("Last=1"), QString()})) &&
               writeFileBytes(
                   accountPath(),
                   crlfLines({QStringLiteral("[Login Detail]"), QStringLiteral("UserName=") + demo::userName(engine),
                              QStringLiteral("PassWord=") + demo::Password, QStringLiteral("AccountID="),
                              QStringLiteral("MaxBid=2"), QStringLiteral("MinBid=0.05"),
                              QStringLiteral("SchedlerEnable=True"), QStringLiteral("Hours=1"),
                              QStringLiteral("LastLookup=2026-01-01 00:00:00"), QStringLiteral("SentReport=True"),
                              QStringLiteral("URL=") + demo::OwnUrl, QStringLiteral("[ROL]"),
                              QStringLiteral("Balance="), QStringLiteral("[Report Format]"),
                              QStringLiteral("Reportformat=1")})) &&
               writeFileBytes(settingsPath(), crlfLines(settings));
    }

    // The account's scheduled run due again at the next start, as after a long pause.
    bool makeRunDue() const
    {
        QString text = QString::fromLatin1(readFileBytes(accountPath()));
        if (!text.contains(QStringLiteral("LastLookup=")))
            return false;
        text.replace(QRegularExpression(QStringLiteral("LastLookup=[^\r\n]*")),
                     QStringLiteral("LastLookup=2026-01-01 00:00:00"));
        return writeFileBytes(accountPath(), text.toLatin1());
    }

    QTemporaryDir dir;
    QString engine;
    QString dataRoot;
    QString configRoot;
    QString programFolder;
    QString accountFolder;
};

// The real program as a process on the home, shown offscreen; killed when it goes, so that a
// failed check leaves no program running.
class Program final : public QProcess
{
public:
    explicit Program(const Home &home)
    {
        setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.dataRoot);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configRoot);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        setProcessEnvironment(env);
    }
    ~Program() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(kExitTimeoutMs);
        }
    }
    Q_DISABLE_COPY_MOVE(Program)
};

} // namespace

class tst_endtoend : public QObject
{
    Q_OBJECT

private slots:
    void scheduledRun_data();
    void scheduledRun();
    void positionsAfterATargetChange_data();
    void positionsAfterATargetChange();
    void aSaveOverTheFileSizeLimitFails();
    void aFreshDemoHomeMailsTheReport();

private:
    // Starts the simulator and writes the home of the engine's account with these keyword settings.
    void prepare(const Home &home, SimulatorProcess &sim, const QStringList &settings);
    // Starts the program on the home, waits until `done` holds (or the program ends), then ends it
    // as the desktop's session end would, which it survives with exit code 0.
    void runProgram(const Home &home, const SimulatorProcess &sim, const std::function<bool()> &done, const char *what);
    // No line of the error log in any of the program's failure forms.
    void errorLogHasNoFailure(const Home &home);
};

void tst_endtoend::prepare(const Home &home, SimulatorProcess &sim, const QStringList &settings)
{
    QVERIFY(home.dir.isValid());
    QVERIFY2(sim.start(QStringLiteral(CORVANE_SIM_BINARY), kStartTimeoutMs),
             sim.process.readAllStandardError().constData());
    QVERIFY(home.write(sim, settings));
}

void tst_endtoend::runProgram(const Home &home, const SimulatorProcess &sim, const std::function<bool()> &done,
                              const char *what)
{
    Program corvane(home);
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY2(corvane.waitForStarted(kStartTimeoutMs), qPrintable(corvane.errorString()));

    // A plain wait: QTRY_* would wait twice as long again after a failure.
    (void)QTest::qWaitFor([&] { return done() || corvane.state() == QProcess::NotRunning; }, kRunTimeoutMs);
    if (!done()) {
        qWarning().noquote() << "simulator:\n" << sim.lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "program:\n" << QString::fromLocal8Bit(corvane.readAll());
        qWarning().noquote() << "error log:\n"
                             << QString::fromLatin1(readFileBytes(home.errorLogPath())).remove(QLatin1Char('\r'));
        QFAIL(what);
    }

    // The desktop's session ends: the program saves and leaves without a question.
    corvane.terminate();
    QVERIFY2(corvane.waitForFinished(kExitTimeoutMs), "the program did not end on SIGTERM");
    QCOMPARE(corvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(corvane.exitCode(), 0);
}

void tst_endtoend::errorLogHasNoFailure(const Home &home)
{
    const QString log = QString::fromLatin1(readFileBytes(home.errorLogPath()));
    for (const QString &line : log.split(QStringLiteral("\r\n"))) {
        for (const char *form : {"error:", "_Error", "Error: "})
            QVERIFY2(!line.contains(QLatin1String(form)), qPrintable(line));
    }
}

void tst_endtoend::scheduledRun_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addRow("FindWhat") << engines::FindWhat;
    QTest::addRow("Espotting") << engines::Espotting;
}

void tst_endtoend::scheduledRun()
{
    QFETCH(QString, engine);
    Home home(engine);
    SimulatorProcess sim;
    const QStringList settings = settingsLines();
    prepare(home, sim, settings);
    if (QTest::currentTestFailed())
        return;
    const QStringList keywords = demo::keywords();

    // Every keyword's new bid at the site, the report mail and the scheduler's step after the run
    // (it logs "tmrNext_Timer start...").
    const QSet<QString> all(keywords.cbegin(), keywords.cend());
    runProgram(
        home, sim,
        [&] {
            return sim.keywordsBidOn(engine) == all && !sim.mails().isEmpty() &&
                   readFileBytes(home.errorLogPath()).contains("tmrNext_Timer start...");
        },
        "the program did not post a bid for every keyword, mail the report and end its run");
    if (QTest::currentTestFailed())
        return;

    // The bids the site took are the optimiser's, none above its keyword's upper limit.
    for (const auto &[keyword, amount] : sim.bids(engine)) {
        const int i = int(keywords.indexOf(keyword));
        QVERIFY2(i >= 0, qPrintable(keyword));
        QVERIFY2(demo::cents(amount) <= upperLimitCents(i), qPrintable(keyword + QStringLiteral(" ") + amount));
        QVERIFY2(demo::cents(amount) == expectedCents(i),
                 qPrintable(keyword + QStringLiteral(" ") + amount + QStringLiteral(", expected ") +
                            demo::centsText(expectedCents(i))));
    }

    // The report mail names the account, and went to the report address.
    const QStringList mail = sim.mails().constFirst();
    QVERIFY2(mail.contains(QStringLiteral("Subject: Report for ") + engine + QLatin1Char('-') + kAccount),
             qPrintable(mail.join(QLatin1Char('\n'))));
    QVERIFY(mail.filter(QStringLiteral("To: ")).join(QString()).contains(demo::ReportAddress));

    // Every keyword keeps its settings.
    const QStringList kept = fileLines(home.settingsPath());
    QCOMPARE(kept.size(), keywords.size());
    for (int i = 0; i < int(keywords.size()); ++i) {
        const QStringList before = settings.at(i).split(QLatin1Char(';'));
        const QStringList after =
            kept.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(keywords.at(i)) +
                                           QLatin1Char(';')))
                .value(0)
                .split(QLatin1Char(';'));
        QCOMPARE(after.size(), before.size());
        // The limits, Auto Bid, its days and hours, the strategy, the address and the increment.
        for (int field : {0, 1, 2, 3, 4, 5, 8, 9, 10, 12, 13, 14, 17})
            QCOMPARE(after.at(field), before.at(field));
    }

    errorLogHasNoFailure(home);
}

void tst_endtoend::positionsAfterATargetChange_data()
{
    QTest::addColumn<QString>("engine");
    // Both read the account pages back after posting, every keyword's row with its position and
    // the bids of positions 1 to 5.
    QTest::addRow("FindWhat") << engines::FindWhat;
    QTest::addRow("Kanoodle") << engines::Kanoodle;
}

// A user sets Target 2 on "cheap flights" and lets a scheduled run place it; later Target 2 on
// "hotel deals", and the next run changes only that bid. Afterwards the keyword file holds, for
// every keyword, the position and the bids that the look-up found on the search results, also
// for the keywords whose bids that run left alone.
void tst_endtoend::positionsAfterATargetChange()
{
    QFETCH(QString, engine);
    Home home(engine);
    SimulatorProcess sim;
    prepare(home, sim, settingsLines({{QStringLiteral("cheap flights"), QStringLiteral("2")}}));
    if (QTest::currentTestFailed())
        return;
    const QStringList keywords = demo::keywords();
    const int cheapFlights = int(keywords.indexOf(QStringLiteral("cheap flights")));
    const int hotelDeals = int(keywords.indexOf(QStringLiteral("hotel deals")));

    const QSet<QString> all(keywords.cbegin(), keywords.cend());
    runProgram(
        home, sim,
        [&] {
            return sim.keywordsBidOn(engine) == all && sim.mails().size() == 1 &&
                   readFileBytes(home.errorLogPath()).contains("tmrNext_Timer start...");
        },
        "the first run did not post a bid for every keyword, mail the report and end");
    if (QTest::currentTestFailed())
        return;
    // The last bid the site took for a keyword.
    const auto heldBid = [&](const QString &keyword) {
        QString held;
        for (const auto &[k, amount] : sim.bids(engine)) {
            if (k == keyword)
                held = amount;
        }
        return demo::cents(held);
    };
    // Its competitors bid 0.95 and 0.60 above it: a cent more than the second takes position 2.
    QCOMPARE(heldBid(keywords.at(cheapFlights)), 61);

    // Target 2 on "hotel deals" too, as the strategy dialog stores it, and the next run due.
    QStringList lines = fileLines(home.settingsPath());
    for (QString &line : lines) {
        QStringList fields = line.split(QLatin1Char(';'));
        if (fields.value(0) == keywords.at(hotelDeals)) {
            fields[8] = QStringLiteral("2");
            line = fields.join(QLatin1Char(';'));
        }
    }
    QVERIFY(writeFileBytes(home.settingsPath(), crlfLines(lines)));
    QVERIFY(home.makeRunDue());
    QVERIFY(QFile::remove(home.errorLogPath()));
    const qsizetype bidsBefore = sim.bids(engine).size();

    runProgram(
        home, sim,
        [&] {
            return sim.bids(engine).size() > bidsBefore && sim.mails().size() == 2 &&
                   readFileBytes(home.errorLogPath()).contains("tmrNext_Timer start...");
        },
        "the second run did not post the changed bid, mail the report and end");
    if (QTest::currentTestFailed())
        return;
    // Its competitors bid 1.00 and 0.65 above it; "cheap flights" keeps its place and its bid.
    QCOMPARE(heldBid(keywords.at(hotelDeals)), 66);
    QCOMPARE(heldBid(keywords.at(cheapFlights)), 61);

    // Each keyword's position and bids of positions 1 to 5 in the keyword file, against the
    // listings of its search result file: the own listing's place and the first five prices.
    QStringList disagreements;
    const QStringList lookedUp = fileLines(home.lookupPath());
    for (const QString &keyword : keywords) {
        const QStringList stored =
            lookedUp
                .filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(keyword) + QLatin1Char(';')))
                .value(0)
                .split(QLatin1Char(';'));
        QVERIFY2(stored.size() == 11, qPrintable(keyword + QStringLiteral(": ") + stored.join(QLatin1Char(';'))));
        QString position;
        QList<int> prices;
        const QStringList listings = fileLines(home.resultPath(keyword));
        for (int p = 0; p < int(listings.size()); ++p) {
            const QStringList f = listings.at(p).split(QStringLiteral(";#"));
            if (f.value(0).contains(demo::OwnAddress))
                position = QString::number(p + 1);
            if (p < 5)
                prices << demo::cents(f.value(2));
        }
        QList<int> storedBids;
        for (int b = 4; b <= 8; ++b)
            storedBids << demo::cents(stored.at(b));
        if (stored.at(9) != position || storedBids != prices) {
            QStringList shown;
            for (int cents : std::as_const(prices))
                shown << demo::centsText(cents);
            disagreements << keyword + QStringLiteral(": the keyword file has position ") + stored.at(9) +
                                 QStringLiteral(" and bids ") + stored.mid(4, 5).join(QLatin1Char(' ')) +
                                 QStringLiteral(", the search results position ") + position +
                                 QStringLiteral(" and bids ") + shown.join(QLatin1Char(' '));
        }
        if (keyword == keywords.at(cheapFlights) || keyword == keywords.at(hotelDeals))
            QVERIFY2(position == QLatin1String("2"), qPrintable(keyword + QStringLiteral(" at ") + position));
    }
    QVERIFY2(disagreements.isEmpty(), qPrintable(QStringLiteral("\n") + disagreements.join(QLatin1Char('\n'))));

    errorLogHasNoFailure(home);
}

// Under a file-size limit (`ulimit -f`) a save that would grow a file past it fails like any failed
// write: the program says so in its error log and goes on, and the old file stays. The settings
// store is written at the first start of a version, before the main window shows.
void tst_endtoend::aSaveOverTheFileSizeLimitFails()
{
    constexpr rlim_t kLimit = 16 * 1024;
    const Home home(engines::FindWhat);
    QVERIFY(home.dir.isValid());
    const QString registryPath = home.registryPath();
    // A store larger than the limit, with no version yet.
    QByteArray registry = "[Software\\Quennet\\Vantor Corvane\\Setting]\n";
    for (int i = 0; registry.size() < qsizetype(2 * kLimit); ++i)
        registry += "Note" + QByteArray::number(i) + '=' + QByteArray(100, 'n') + '\n';
    QVERIFY(writeFileBytes(registryPath, registry));

    Program corvane(home);
    corvane.setChildProcessModifier([] {
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Whatever this test was started with, the program gets the kernel's default.
        ::signal(SIGXFSZ, SIG_DFL);
    });
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY2(corvane.waitForStarted(kStartTimeoutMs), qPrintable(corvane.errorString()));

    const QByteArray failure =
        "RegistryStore_save error: the settings store cannot be written: " + QByteArray(std::strerror(EFBIG));
    (void)QTest::qWaitFor(
        [&] { return readFileBytes(home.errorLogPath()).contains(failure) || corvane.state() == QProcess::NotRunning; },
        kStartTimeoutMs);
    QVERIFY2(corvane.state() == QProcess::Running,
             qPrintable(QStringLiteral("the program ended: status %1, code %2\n%3")
                            .arg(int(corvane.exitStatus()))
                            .arg(corvane.exitCode())
                            .arg(QString::fromLocal8Bit(corvane.readAll()))));
    QVERIFY2(readFileBytes(home.errorLogPath()).contains(failure), readFileBytes(home.errorLogPath()).constData());
    QCOMPARE(readFileBytes(registryPath), registry);
}

// make demo: the simulator points a fresh demo home at itself before the program's first start.
// After that start (the wizard's engine data file, the version it stamps) the user makes an account
// whose scheduled run mails its report, and types no address: the mail reaches the simulator.
void tst_endtoend::aFreshDemoHomeMailsTheReport()
{
    const Home home(engines::FindWhat);
    SimulatorProcess sim;
    QVERIFY(home.dir.isValid());
    QVERIFY2(
        sim.start(QStringLiteral(CORVANE_SIM_BINARY), kStartTimeoutMs, {QStringLiteral("--home"), home.dir.path()}),
        sim.process.readAllStandardError().constData());
    RegistryStore store(home.registryPath());
    QVERIFY(store.createKey(regkeys::Version) &&
            store.setValue(regkeys::Version, QStringLiteral("Version"), QStringLiteral("1.0.0")));
    QVERIFY(home.writeEngineData(sim));
    QVERIFY(home.writeAccount(settingsLines()));

    // The run ends with its mail sent or its failure logged.
    runProgram(
        home, sim,
        [&] {
            const QByteArray log = readFileBytes(home.errorLogPath());
            return (!sim.mails().isEmpty() || log.contains("Error sending mail")) &&
                   log.contains("tmrNext_Timer start...");
        },
        "the scheduled run did not end");
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!sim.mails().isEmpty(), readFileBytes(home.errorLogPath()).constData());
    const QStringList mail = sim.mails().constFirst();
    QVERIFY2(mail.filter(QStringLiteral("To: ")).join(QString()).contains(demo::ReportAddress),
             qPrintable(mail.join(QLatin1Char('\n'))));
    errorLogHasNoFailure(home);
}

QTEST_GUILESS_MAIN(tst_endtoend)
#include "tst_endtoend.moc"
