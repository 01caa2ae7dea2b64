#include "FakeSmtpServer.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeSmtpReply FakeSmtpReply::line(const QByteArray &text)
{
    return raw(text + "\r\n");
}

FakeSmtpReply FakeSmtpReply::raw(const QByteArray &bytes)
{
    FakeSmtpReply r;
    r.writes.append(bytes);
    return r;
}

FakeSmtpReply FakeSmtpReply::split(const QByteArray &first, const QByteArray &second, int pauseMs)
{
    FakeSmtpReply r;
    r.writes = {first, second};
    r.pauseMs = pauseMs;
    return r;
}

FakeSmtpReply FakeSmtpReply::silence()
{
    return {};
}

FakeSmtpReply FakeSmtpReply::drop()
{
    FakeSmtpReply r;
    r.close = true;
    return r;
}

FakeSmtpReply &FakeSmtpReply::thenClose()
{
    close = true;
    return *this;
}

namespace {

struct Script
{
    QByteArray step;
    int occurrence = 0;
    FakeSmtpReply reply;
};

struct Session
{
    QByteArray buffer;
    bool inData = false;
    QByteArray data;
    QHash<QByteArray, int> counts; // how often each step came so far
};

FakeSmtpReply usualReply(const QByteArray &step)
{
    if (step == "GREETING")
        return FakeSmtpReply::line("220 fake.smtp.test ESMTP ready");
    if (step == "HELO" || step == "EHLO")
        return FakeSmtpReply::line("250 fake.smtp.test");
    if (step == "MAIL" || step == "RCPT" || step == "RSET" || step == "NOOP")
        return FakeSmtpReply::line("250 OK");
    if (step == "DATA")
        return FakeSmtpReply::line("354 End data with <CR><LF>.<CR><LF>");
    if (step == ".")
        return FakeSmtpReply::line("250 OK queued");
    if (step == "QUIT")
        return FakeSmtpReply::line("221 Bye").thenClose();
    return FakeSmtpReply::line("500 Command not recognised");
}

QByteArray stepOf(const QByteArray &commandLine)
{
    qsizetype end = 0;
    while (end < commandLine.size() && commandLine[end] != ' ' && commandLine[end] != ':')
        ++end;
    return commandLine.left(end).toUpper();
}

} // namespace

class FakeSmtpServerCore final : public LoopbackServerCore
{
public:
    mutable QMutex mutex;
    QList<Script> scripts;
    QList<QByteArray> commands;
    QList<QByteArray> messages;
    int connections = 0;

protected:
    void connectionAccepted(QTcpSocket *socket) override
    {
        {
            QMutexLocker lock(&mutex);
            ++connections;
        }
        m_sessions.insert(socket, Session{});
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_sessions.remove(socket);
            socket->deleteLater();
        });
        answer(socket, "GREETING");
    }

private:
    void readFrom(QTcpSocket *socket)
    {
        auto it = m_sessions.find(socket);
        if (it == m_sessions.end())
            return;
        it->buffer.append(socket->readAll());
        for (;;) {
            it = m_sessions.find(socket);
            if (it == m_sessions.end())
                return;
            Session &session = *it;
            if (session.inData) {
                session.data.append(session.buffer);
                session.buffer.clear();
                qsizetype end = -1;
                if (session.data.startsWith(".\r\n"))
                    end = 3;
                else if (const qsizetype at = session.data.indexOf("\r\n.\r\n"); at >= 0)
                    end = at + 5;
                if (end < 0)
                    return;
                session.buffer = session.data.mid(end);
                {
                    QMutexLocker lock(&mutex);
                    messages.append(session.data.left(end));
                }
                session.data.clear();
                session.inData = false;
                answer(socket, ".");
                continue;
            }
            const qsizetype lineEnd = session.buffer.indexOf('\n');
            if (lineEnd < 0)
                return;
            QByteArray line = session.buffer.left(lineEnd);
            session.buffer.remove(0, lineEnd + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            {
                QMutexLocker lock(&mutex);
                commands.append(line);
            }
            const QByteArray step = stepOf(line);
            const QByteArray first = answer(socket, step);
            if (step == "DATA" && first.startsWith("354")) {
                it = m_sessions.find(socket);
                if (it != m_sessions.end())
                    it->inData = true;
            }
        }
    }

    // Sends the reply for the step and returns its first bytes.
    QByteArray answer(QTcpSocket *socket, const QByteArray &step)
    {
        auto it = m_sessions.find(socket);
        if (it == m_sessions.end())
            return {};
        const int count = ++it->counts[step];
        FakeSmtpReply reply = usualReply(step);
        {
            QMutexLocker lock(&mutex);
            for (const Script &s : std::as_const(scripts)) {
                if (s.step == step && (s.occurrence == 0 || s.occurrence == count))
                    reply = s.reply;
            }
        }
        deliver(socket, reply, 0);
        return reply.writes.value(0);
    }

    void deliver(QTcpSocket *socket, const FakeSmtpReply &reply, qsizetype from)
    {
        for (qsizetype i = from; i < reply.writes.size(); ++i) {
            if (i > from && reply.pauseMs > 0) {
                QPointer<QTcpSocket> guard(socket);
                QTimer::singleShot(reply.pauseMs, this, [this, guard, reply, i] {
                    if (guard)
                        deliver(guard, reply, i);
                });
                return;
            }
            socket->write(reply.writes.at(i));
            socket->flush();
        }
        if (reply.close)
            socket->disconnectFromHost();
    }

    QHash<QTcpSocket *, Session> m_sessions;
};

FakeSmtpServer::FakeSmtpServer(QObject *parent)
    : LoopbackServer(new FakeSmtpServerCore, parent), m_core(static_cast<FakeSmtpServerCore *>(core()))
{}

FakeSmtpServer::~FakeSmtpServer() = default;

bool FakeSmtpServer::start()
{
    return startListening(true, QStringLiteral("FakeSmtpServer"));
}

void FakeSmtpServer::script(const QByteArray &step, const FakeSmtpReply &reply, int occurrence)
{
    QMutexLocker lock(&m_core->mutex);
    m_core->scripts.append(Script{step.toUpper(), occurrence, reply});
}

QList<QByteArray> FakeSmtpServer::commands() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->commands;
}

QList<QByteArray> FakeSmtpServer::messages() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->messages;
}

int FakeSmtpServer::connectionCount() const
{
    QMutexLocker lock(&m_core->mutex);
    return m_core->connections;
}
