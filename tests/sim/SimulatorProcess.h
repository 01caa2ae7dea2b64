#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>

// corvane-sim as a process of a test, and what it reported so far (its lines are listed in
// Simulator.h).
struct SimulatorProcess
{
    static constexpr int kExitTimeoutMs = 60000;

    SimulatorProcess()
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
    ~SimulatorProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kExitTimeoutMs))
                process.kill();
        }
    }
    Q_DISABLE_COPY_MOVE(SimulatorProcess)

    // Starts the program with the arguments and waits until it reports "ready"; false when it
    // ended or did not get ready in time.
    bool start(const QString &binary, int timeoutMs, const QStringList &arguments = {})
    {
        process.start(binary, arguments);
        if (!process.waitForStarted(timeoutMs))
            return false;
        (void)QTest::qWaitFor([this] { return ready() || process.state() == QProcess::NotRunning; }, timeoutMs);
        return ready();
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

// The body of a GET of the address; empty when it failed.
inline QByteArray downloadBytes(const QString &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !done.wait(timeoutMs))
        return {};
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}
