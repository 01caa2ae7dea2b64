#pragma once

#include "FakeHttpServer.h"

#include <QObject>

#include <memory>

struct FakeHttpProxyCounters;

// An HTTP proxy for tests, on 127.0.0.1 and a free port. It answers 407 unless the request
// carries the expected basic proxy credentials, and it serves only one host name that does not
// resolve (engine.test by default): a request for that host succeeds only when it really went
// through the proxy. The served host's pages are routes of `server()`, by method and path.
class FakeHttpProxy final : public QObject
{
    Q_OBJECT
public:
    explicit FakeHttpProxy(const QByteArray &user = "proxyuser", const QByteArray &password = "proxy pass",
                           const QByteArray &servedHost = "engine.test", QObject *parent = nullptr);
    ~FakeHttpProxy() override;
    Q_DISABLE_COPY_MOVE(FakeHttpProxy)

    bool start(bool ownThread = false);
    quint16 port() const { return m_server.port(); }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // "http://engine.test" followed by the path.
    QString servedUrl(const QString &pathAndQuery) const;

    FakeHttpServer &server() { return m_server; }
    // Requests answered with 407, and requests that passed the credentials check.
    int deniedCount() const;
    int passedCount() const;

private:
    FakeHttpServer m_server;
    QByteArray m_servedHost;
    std::shared_ptr<FakeHttpProxyCounters> m_counters; // shared with the gate, which runs in the server's thread
};
