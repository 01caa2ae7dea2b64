// The real program against the simulated engines, as processes over real sockets: corvane-sim
// serves the engines, Corvane starts on a fresh home whose files give it one account with a
// scheduled run due at start, and the test looks at what a user would: the bids the site took,
// the report mail, the keyword settings file and the error log.
#include "DemoAccounts.h"

#include "data/EngineNames.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The scheduler's first pass comes a minute after the start; the run itself takes seconds, but
// the machines are shared and a sanitizer build is slow.
constexpr int kRunTimeoutMs = 300000;
constexpr int kStartTimeoutMs = 60000;
constexpr int kExitTimeoutMs = 60000;
const QString kAccount = QStringLiteral("demo");
const QString kMailAddress = QStringLiteral("reports@corvane-demo.example");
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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toLatin1() + kCrLf;
    return out;
}

// The simulator as a process, and what it reported so far.
struct Simulator
{
    Simulator()
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            buffer += process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = buffer.indexOf('\n')) >= 0) {
                lines.append(QString::fromUtf8(buffer.left(end)));
                buffer.remove(0, end + 1);
            }
        });
    }
    ~Simulator()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kExitTimeoutMs))
                process.kill();
        }
    }

    bool ready() const { return lines.contains(QStringLiteral("ready")); }
    // The value of the first line "<word> <name> <value>".
    QString value(const QString &word, const QString &name) const
    {
        const QString head = word + QLatin1Char(' ') + name + QLatin1Char(' ');
        for (const QString &line : lines) {
            if (line.startsWith(head))
                return line.mid(head.size());
        }
        return {};
    }
    // The bids the engine's site took, in order, keyword and amount.
    QList<std::pair<QString, QString>> bids(const QString &engine) const
    {
        QList<std::pair<QString, QString>> out;
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() == 4 && f.at(0) == QLatin1String("bid") && f.at(1) == engine)
                out.append({f.at(2), f.at(3)});
        }
        return out;
    }
    QSet<QString> keywordsBidOn(const QString &engine) const
    {
        QSet<QString> out;
        for (const auto &[keyword, amount] : bids(engine))
            out.insert(keyword);
        return out;
    }
    // The mails received, each as its lines.
    QList<QStringList> mails() const
    {
        QList<QStringList> out;
        bool inside = false;
        for (const QString &line : lines) {
            if (line == QLatin1String("mail begin")) {
                inside = true;
                out.append(QStringList());
            } else if (line == QLatin1String("mail end")) {
                inside = false;
            } else if (inside) {
                out.last().append(line);
            }
        }
        return out;
    }

    QProcess process;
    QByteArray buffer;
    QStringList lines;
};

} // namespace

class tst_endtoend : public QObject
{
    Q_OBJECT

private slots:
    void scheduledRun_data();
    void scheduledRun();

private:
    QByteArray download(const QString &url);
};

QByteArray tst_endtoend::download(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !done.wait(kStartTimeoutMs))
        return {};
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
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
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString dataRoot = home.path() + QStringLiteral("/data");
    const QString configRoot = home.path() + QStringLiteral("/config");
    const QString programFolder = dataRoot + QStringLiteral("/Quennet/Corvane/");
    const QString accountFolder = programFolder + QStringLiteral("Accounts/") + engine + QLatin1Char('/') + kAccount;

    Simulator sim;
    sim.process.start(QStringLiteral(CORVANE_SIM_BINARY), {});
    QVERIFY2(sim.process.waitForStarted(kStartTimeoutMs), qPrintable(sim.process.errorString()));
    (void)QTest::qWaitFor([&] { return sim.ready() || sim.process.state() == QProcess::NotRunning; }, kStartTimeoutMs);
    QVERIFY2(sim.ready(), sim.process.readAllStandardError().constData());

    // The engine data file the simulator's engine data server hands out.
    const QByteArray engineData = download(sim.value(QStringLiteral("serving"), QStringLiteral("enginedata")));
    QVERIFY(engineData.contains("[Engines]"));
    QVERIFY(writeFile(dataRoot + QStringLiteral("/Quennet/Common/qrveng.dat"), engineData));

    // The settings store: not a first start (no help note, no forced update), the scheduler on,
    // the simulator's hosts, its SMTP server and the report address.
    const QString base = QStringLiteral("Software\\Quennet\\Vantor Corvane\\");
    QStringList registry = {QLatin1Char('[') + base + QStringLiteral("Version]"), QStringLiteral("Version=1.0.0"),
                            QLatin1Char('[') + base + QStringLiteral("Setting]")};
    for (const char *name : {"EngineDataServer", "EspottingXMLHost", "EspottingPartnerId", "XuppaAdvertiserHost"})
        registry << QString::fromLatin1(name) + QLatin1Char('=') +
                        sim.value(QStringLiteral("setting"), QStringLiteral("Setting\\") + QString::fromLatin1(name));
    registry << QLatin1Char('[') + base + QStringLiteral("Preference]") << QStringLiteral("SchedlerEnable=True")
             << QStringLiteral("UpdateEngineData=0") << QStringLiteral("SMTPServer=127.0.0.1")
             << QStringLiteral("SMTPPort=") +
                    sim.value(QStringLiteral("setting"), QStringLiteral("Preference\\SMTPPort"))
             << QStringLiteral("ReporterName=Corvane Demo") << QStringLiteral("Email=") + kMailAddress;
    QByteArray registryBytes;
    for (const QString &line : registry)
        registryBytes += line.toLatin1() + '\n';
    const QString registryPath = configRoot + QStringLiteral("/Quennet/Corvane/registry.ini");
    QVERIFY(writeFile(registryPath, registryBytes));
    QVERIFY(QFile::setPermissions(registryPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // The account list, and the account: its scheduled run due at once, reports mailed.
    QVERIFY(writeFile(programFolder + QStringLiteral("Account.vtx"),
                      crlfLines({QLatin1Char('[') + engine + QLatin1Char(']'), QStringLiteral("1=") + kAccount,
                                 QStringLiteral("Last=1"), QString()})));
    QVERIFY(writeFile(
        accountFolder + QLatin1Char('/') + kAccount + QStringLiteral(".dat"),
        crlfLines({QStringLiteral("[Login Detail]"), QStringLiteral("UserName=") + demo::userName(engine),
                   QStringLiteral("PassWord=") + demo::Password, QStringLiteral("AccountID="),
                   QStringLiteral("MaxBid=2"), QStringLiteral("MinBid=0.05"), QStringLiteral("SchedlerEnable=True"),
                   QStringLiteral("Hours=1"), QStringLiteral("LastLookup=2026-01-01 00:00:00"),
                   QStringLiteral("SentReport=True"), QStringLiteral("URL=") + demo::OwnUrl, QStringLiteral("[ROL]"),
                   QStringLiteral("Balance="), QStringLiteral("[Report Format]"), QStringLiteral("Reportformat=1")})));
    // The keyword settings: Auto Bid on every weekday at any hour, the upper limits above.
    const QStringList keywords = demo::keywords();
    QStringList settings;
    for (int i = 0; i < int(keywords.size()); ++i) {
        settings << QStringList{keywords.at(i),
                                demo::centsText(upperLimitCents(i)),
                                QStringLiteral("0.05"),
                                QStringLiteral("True"),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("0"),
                                QString(),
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
    const QString settingsPath = accountFolder + QStringLiteral("/KeywordsSetting.dat");
    QVERIFY(writeFile(settingsPath, crlfLines(settings)));

    QProcess corvane;
    // A failed check leaves no program running.
    const auto stop = qScopeGuard([&] {
        if (corvane.state() != QProcess::NotRunning) {
            corvane.kill();
            corvane.waitForFinished(kExitTimeoutMs);
        }
    });
    corvane.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataRoot);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configRoot);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    corvane.setProcessEnvironment(env);
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY2(corvane.waitForStarted(kStartTimeoutMs), qPrintable(corvane.errorString()));
    auto output = [&] { return QString::fromLocal8Bit(corvane.readAll()); };
    const QString errorLogPath = programFolder + QStringLiteral("Error.log");

    // Every keyword's new bid at the site, the report mail and the scheduler's step after the run
    // (it logs "tmrNext_Timer start..."): or the program ended first.
    const QSet<QString> all(keywords.cbegin(), keywords.cend());
    auto runDone = [&] {
        return sim.keywordsBidOn(engine) == all && !sim.mails().isEmpty() &&
               readFile(errorLogPath).contains("tmrNext_Timer start...");
    };
    // A plain wait: QTRY_* would wait twice as long again after a failure.
    (void)QTest::qWaitFor([&] { return runDone() || corvane.state() == QProcess::NotRunning; }, kRunTimeoutMs);
    if (!runDone()) {
        qWarning().noquote() << "simulator:\n" << sim.lines.join(QLatin1Char('\n'));
        qWarning().noquote() << "program:\n" << output();
        qWarning().noquote() << "error log:\n" << QString::fromLatin1(readFile(errorLogPath)).remove(QLatin1Char('\r'));
        QFAIL("the program did not post a bid for every keyword, mail the report and end its run");
    }

    // The desktop's session ends: the program saves and leaves without a question.
    corvane.terminate();
    QVERIFY2(corvane.waitForFinished(kExitTimeoutMs), "the program did not end on SIGTERM");
    QCOMPARE(corvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(corvane.exitCode(), 0);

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
    QVERIFY(mail.filter(QStringLiteral("To: ")).join(QString()).contains(kMailAddress));

    // Every keyword keeps its settings.
    QStringList kept;
    for (const QByteArray &line : readFile(settingsPath).split('\n')) {
        if (!line.trimmed().isEmpty())
            kept << QString::fromLatin1(line.trimmed());
    }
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

    // No line of the error log in any of the program's failure forms.
    const QString log = QString::fromLatin1(readFile(errorLogPath));
    for (const QString &line : log.split(QStringLiteral("\r\n"))) {
        for (const char *form : {"error:", "_Error", "Error: "})
            QVERIFY2(!line.contains(QLatin1String(form)), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(tst_endtoend)
#include "tst_endtoend.moc"
