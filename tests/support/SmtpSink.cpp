#include "SmtpSink.h"

#include "DebianPython.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SmtpSink::SmtpSink() = default;

SmtpSink::~SmtpSink()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString SmtpSink::start(int waitMs)
{
    if (!m_folder.isValid())
        return QStringLiteral("cannot make a temporary folder for the mail server");
    const QString python = debianPython();
    if (python.isEmpty())
        return QStringLiteral("python3 is not installed: run scripts/install-deps");
    m_process = std::make_unique<QProcess>();
    m_process->start(python, {QStringLiteral(CORVANE_SMTP_SINK_SCRIPT), m_folder.path()});
    if (!m_process->waitForStarted(waitMs))
        return QStringLiteral("cannot start ") + python + QStringLiteral(": ") + m_process->errorString();

    QByteArray out;
    const QDeadlineTimer deadline(waitMs);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning)
            break;
        m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        out += m_process->readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        m_process->waitForFinished(1000);
        const QString why = QString::fromUtf8(m_process->readAllStandardError()).trimmed();
        return QStringLiteral("the aiosmtpd mail server did not start (python3-aiosmtpd is installed by "
                              "scripts/install-deps): ") +
               (why.isEmpty() ? QStringLiteral("no port printed in time") : why);
    }
    bool ok = false;
    const uint port = out.left(out.indexOf('\n')).trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return QStringLiteral("the mail server printed no port: ") + QString::fromUtf8(out);
    m_port = quint16(port);
    return {};
}

int SmtpSink::messageCount() const
{
    return int(QDir(m_folder.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

std::optional<SmtpSink::Message> SmtpSink::message(int n) const
{
    const QString base = m_folder.path() + QLatin1Char('/') + QString::number(n);
    if (!QFileInfo::exists(base + QStringLiteral(".json")))
        return std::nullopt;
    const QJsonObject facts = QJsonDocument::fromJson(readAll(base + QStringLiteral(".json"))).object();
    Message m;
    m.mailFrom = facts.value(QStringLiteral("mail_from")).toString();
    for (const QJsonValue &v : facts.value(QStringLiteral("rcpt_tos")).toArray())
        m.rcptTos.append(v.toString());
    m.helo = facts.value(QStringLiteral("helo")).toString();
    for (const QJsonValue &v : facts.value(QStringLiteral("from")).toArray())
        m.from.append({v.toObject().value(QStringLiteral("name")).toString(),
                       v.toObject().value(QStringLiteral("address")).toString()});
    m.subject = facts.value(QStringLiteral("subject")).toString();
    m.contentType = facts.value(QStringLiteral("content_type")).toString();
    m.body = facts.value(QStringLiteral("body")).toString();
    for (const QJsonValue &v : facts.value(QStringLiteral("defects")).toArray())
        m.defects.append(v.toString());
    m.parseError = facts.value(QStringLiteral("parse_error")).toString();
    m.content = readAll(base + QStringLiteral(".eml"));
    return m;
}
