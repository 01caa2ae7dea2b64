#pragma once

#include "net/HttpWire.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

// One connection of an HTTP control, to a server or to the HTTP proxy that reaches it. It carries
// one request at a time and stays open between requests while the server allows. Through a proxy,
// https goes as a tunnel (CONNECT, with the proxy's login) and http asks the proxy for the whole
// address. The reply is read by httpwire::ResponseReader, which alone decides when it is whole.
class HttpConnection final : public QObject
{
    Q_OBJECT
public:
    struct Endpoint
    {
        bool secure = false;
        QString host; // of the server, in ASCII form
        quint16 port = 0;
        QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy);

        bool operator==(const Endpoint &other) const;
        // http through an HTTP proxy: the request goes to the proxy, naming the whole address.
        bool asksProxy() const { return !secure && proxy.type() == QNetworkProxy::HttpProxy; }
    };

    HttpConnection(const Endpoint &endpoint, qint64 maxBody, QObject *parent);
    ~HttpConnection() override;
    Q_DISABLE_COPY_MOVE(HttpConnection)

    const Endpoint &endpoint() const { return m_endpoint; }
    // Open, idle, and left fit for another request by the last reply.
    bool reusable() const;
    // The connection carried a request before the current one: it may have been ended by the
    // server as idle just as the current one went out.
    bool carriedBefore() const { return m_carried > 1; }

    // Sends one request, head and body. Returns at once; the end, a failure to connect included,
    // is reported from the event loop.
    void send(const QByteArray &request);
    // Ends the exchange and the connection for good, at once; no signal follows.
    void close();
    const httpwire::ResponseReader &reader() const { return m_reader; }

signals:
    // Both come from the event loop, never from inside a socket handler.
    // The header section of the reply has been read.
    void headersRead();
    // The exchange ended. reader().result() says how the reply ended, unless it is still More:
    // then the connection failed with `error`.
    void ended(QAbstractSocket::SocketError error);

private:
    void begin();
    void onReady();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void onClosed();
    void take(const QByteArray &bytes);
    void finish(QAbstractSocket::SocketError error);
    void deliver(std::function<void()> signal);

    Endpoint m_endpoint;
    qint64 m_maxBody;
    QTcpSocket *m_socket = nullptr;
    httpwire::ResponseReader m_reader;
    QByteArray m_request; // waits for the connection to be ready
    bool m_busy = false;  // an exchange runs
    bool m_unfit = false; // bytes came between replies
    bool m_closed = false;
    quint64 m_carried = 0; // requests sent on this connection
};
