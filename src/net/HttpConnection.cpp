#include "HttpConnection.h"

#include <QSslSocket>
#include <QTcpSocket>

bool HttpConnection::Endpoint::operator==(const Endpoint &other) const
{
    return secure == other.secure && host.compare(other.host, Qt::CaseInsensitive) == 0 && port == other.port &&
           proxy == other.proxy;
}

HttpConnection::HttpConnection(const Endpoint &endpoint, qint64 maxBody, QObject *parent)
    : QObject(parent), m_endpoint(endpoint), m_maxBody(maxBody), m_reader(maxBody)
{
    if (endpoint.secure) {
        auto *ssl = new QSslSocket(this);
        connect(ssl, &QSslSocket::encrypted, this, &HttpConnection::onReady);
        m_socket = ssl;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpConnection::onReady);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpConnection::onError);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::onDisconnected);
}

HttpConnection::~HttpConnection()
{
    close();
}

bool HttpConnection::reusable() const
{
    return !m_busy && !m_unfit && m_reader.connectionReusable() &&
           m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0;
}

void HttpConnection::send(const QByteArray &request)
{
    ++m_carried;
    m_reader = httpwire::ResponseReader(m_maxBody);
    m_request = request;
    m_busy = true;
    // From the event loop, so that even a connection refused at once is reported after send()
    // has returned.
    QMetaObject::invokeMethod(this, &HttpConnection::begin, Qt::QueuedConnection);
}

void HttpConnection::close()
{
    m_closed = true;
    m_busy = false;
    m_request.clear();
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

void HttpConnection::begin()
{
    if (!m_busy)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        onReady();
        return;
    }
    if (m_endpoint.secure) {
        // Through a proxy the socket asks it for a tunnel first; certificates are checked as ever.
        m_socket->setProxy(m_endpoint.proxy);
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(m_endpoint.host, m_endpoint.port);
        return;
    }
    // Explicitly without a proxy, so that no system or environment proxy is picked up.
    m_socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    if (m_endpoint.asksProxy())
        m_socket->connectToHost(m_endpoint.proxy.hostName(), m_endpoint.proxy.port());
    else
        m_socket->connectToHost(m_endpoint.host, m_endpoint.port);
}

void HttpConnection::onReady()
{
    if (!m_busy || m_request.isEmpty())
        return;
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_socket->write(std::exchange(m_request, {}));
}

void HttpConnection::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (!m_busy) {
        // Nothing was asked: the connection is out of step with its requests.
        m_unfit = m_unfit || !bytes.isEmpty();
        return;
    }
    take(bytes);
}

void HttpConnection::take(const QByteArray &bytes)
{
    const bool hadHeaders = m_reader.headersRead();
    const httpwire::ResponseReader::Result result = m_reader.take(bytes);
    if (!hadHeaders && m_reader.headersRead())
        deliver([this] { emit headersRead(); });
    if (result != httpwire::ResponseReader::Result::More)
        finish(QAbstractSocket::UnknownSocketError);
}

void HttpConnection::onError(QAbstractSocket::SocketError error)
{
    if (!m_busy)
        return; // an idle connection closed by the server: it is simply not reused
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    finish(error);
}

void HttpConnection::onDisconnected()
{
    if (m_busy)
        onClosed();
}

void HttpConnection::onClosed()
{
    // Bytes that came with the close are part of the reply.
    take(m_socket->readAll());
    if (!m_busy)
        return;
    m_reader.closed();
    finish(QAbstractSocket::RemoteHostClosedError);
}

void HttpConnection::finish(QAbstractSocket::SocketError error)
{
    m_busy = false;
    m_request.clear();
    if (error != QAbstractSocket::UnknownSocketError || !m_reader.connectionReusable())
        m_socket->abort();
    deliver([this, error] { emit ended(error); });
}

void HttpConnection::deliver(std::function<void()> signal)
{
    // From the event loop, never from inside the socket's handlers: the socket reports no new
    // bytes while its readyRead handler runs, so a handler that made its next request on this
    // connection and waited for the reply would wait in vain.
    const quint64 exchange = m_carried;
    QMetaObject::invokeMethod(
        this,
        [this, exchange, signal = std::move(signal)] {
            if (exchange == m_carried && !m_closed)
                signal();
        },
        Qt::QueuedConnection);
}
