/*
 * Listens on a free loopback port and hands accepted sockets to a subclass, either in the caller's
 * thread or in a thread of its own. LoopbackServer starts the core once and stops it once; in the
 * threaded case it blocks until shutdown has run in the core's thread and that thread has ended.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

bool LoopbackServerCore::listen()
{
    m_server = new QTcpServer(this);
    QObject::connect(m_server, &QTcpServer::newConnection, this, &LoopbackServerCore::acceptPending);
    // Port 0 lets the system choose a free port, which is read back afterwards.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void LoopbackServerCore::shutdown()
{
    if (m_server)
        m_server->close();
    // Each accepted socket was made a child of the core, so this finds every connection still
    // held.
    const auto sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *s : sockets)
        s->abort();
}

void LoopbackServerCore::acceptPending()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connectionAccepted(socket);
    }
}

LoopbackServer::LoopbackServer(LoopbackServerCore *core, QObject *parent) : QObject(parent), m_core(core) {}

LoopbackServer::~LoopbackServer()
{
    stop();
    // A core in a thread of its own is deleted when the thread finishes.
    if (m_thread)
        delete m_thread;
    else
        delete m_core;
}

quint16 LoopbackServer::port() const
{
    return m_core->port();
}

void LoopbackServer::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_thread) {
        // The core lives in the server thread, so shutdown runs there, and this call waits for it
        // before the thread is asked to quit.
        QMetaObject::invokeMethod(
            m_core, [core = m_core] { core->shutdown(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    } else {
        m_core->shutdown();
    }
}

bool LoopbackServer::startListening(bool ownThread, const QString &threadName)
{
    if (m_started)
        return false;
    m_started = true;
    if (!ownThread)
        return m_core->listen();
    m_thread = new QThread;
    m_thread->setObjectName(threadName);
    m_core->moveToThread(m_thread);
    // As the thread ends, deleteLater is processed in the core's own thread.
    QObject::connect(m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
    bool ok = false;
    // listen must create the QTcpServer in the new thread; the blocking call returns only after
    // `ok` has been set.
    QMetaObject::invokeMethod(
        m_core, [this, &ok] { ok = m_core->listen(); }, Qt::BlockingQueuedConnection);
    return ok;
}
