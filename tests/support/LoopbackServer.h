#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QTcpServer;
class QTcpSocket;
class QThread;

// The listening half of a fake server: a QTcpServer on 127.0.0.1 and a free port, living in the
// thread the server serves from. Accepted sockets become its children, so that shutdown finds
// every one of them.
class LoopbackServerCore : public QObject
{
public:
    LoopbackServerCore() = default;
    Q_DISABLE_COPY_MOVE(LoopbackServerCore)

    bool listen();
    // Stops listening and drops every connection at once.
    void shutdown();
    quint16 port() const { return m_port; }

protected:
    // A new connection; the socket is a child of this object already.
    virtual void connectionAccepted(QTcpSocket *socket) = 0;

private:
    void acceptPending();

    QTcpServer *m_server = nullptr;
    std::atomic<quint16> m_port = 0;
};

// The owning half: starts the core listening, in the caller's thread or in a thread of its own,
// and stops it so that no handler runs after stop() returns.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    ~LoopbackServer() override;
    Q_DISABLE_COPY_MOVE(LoopbackServer)

    quint16 port() const;
    // Closes every connection and ends the server's thread. A server whose handlers reach into
    // their owner is stopped first in the owner's destructor.
    void stop();

protected:
    // Takes the core over.
    LoopbackServer(LoopbackServerCore *core, QObject *parent);
    // False when listening fails or the server was started already. With `ownThread` the core
    // moves to a new thread named `threadName` and its handlers run there.
    bool startListening(bool ownThread, const QString &threadName);
    LoopbackServerCore *core() const { return m_core; }

private:
    LoopbackServerCore *m_core = nullptr;
    QThread *m_thread = nullptr;
    bool m_started = false;
    bool m_stopped = false;
};
