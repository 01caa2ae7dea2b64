/*
 * Runs HttpControl against a local TLS server to check two things: a certificate the client does
 * not trust stops the request before any request bytes reach the server, and once that certificate
 * is trusted, replies are judged whole or cut short just as over plain http. TlsServer loads the
 * fixture certificate and key, accepts connections, and answers each complete request header block
 * with one fixed reply built by WireReplies. trustLoopback changes the process-wide default TLS
 * configuration, and cleanup restores the copy saved when the test object was built, so no test's
 * trust leaks into the next.
 */
#include "TestEnvironment.h"
#include "WireReplies.h"
#include "net/HttpControl.h"

#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <memory>

namespace {

// Reads a file from the tls fixtures directory. A file that cannot be opened gives an empty array,
// which then yields an empty certificate or key.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(CORVANE_FIXTURES_DIR "/tls/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An https server on 127.0.0.1 whose certificate names that address. It answers every request
// with the same reply, byte for byte, and keeps the connection open unless told to close it.
class TlsServer final : public QObject
{
public:
    TlsServer(const QByteArray &reply, bool closeAfterReply) : m_reply(reply), m_close(closeAfterReply)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("loopback.crt"))));
        config.setPrivateKey(QSslKey(fixture(QStringLiteral("loopback.key")), QSsl::Rsa));
        m_server.setSslConfiguration(config);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Drains every connection queued since the signal. Counting each one lets a test tell
            // whether requests shared a connection or each needed its own handshake.
            while (auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection())) {
                ++connections;
                connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()) + path;
    }

    int connections = 0;
    int requests = 0;

private:
    // Bytes arrive in arbitrary pieces, so each socket keeps its own buffer in m_pending. Every
    // header block ended by a blank line counts as one request and gets one copy of the reply. The
    // tests only send GETs, so the end of the headers is the end of the request. Two requests
    // arriving in one read give two replies in one call.
    void answer(QSslSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            // Drops the headers and the four-byte terminator: with end = 40, 44 bytes go, and any
            // following request moves to the front of the buffer.
            pending.remove(0, end + 4);
            ++requests;
            socket->write(m_reply);
            // With m_close set, each reply ends the connection, so the next request needs a new
            // connection and a new handshake.
            if (m_close)
                socket->disconnectFromHost();
        }
    }

    QSslServer m_server;
    QByteArray m_reply;
    bool m_close;
    QHash<QSslSocket *, QByteArray> m_pending;
};

// About 30 KB, so the page spans more than one read and more than one TLS record.
const QByteArray kPage = "<html><body>" + QByteArray(30000, 's') + "</body></html>";

} // namespace

// https through the control: the server's certificate is checked, and a trusted server's replies
// are told whole or cut short as plain ones are.
class tst_http_tls : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Puts back the stock configuration, undoing any trustLoopback call, so a later test still
        // meets an untrusted certificate.
        QSslConfiguration::setDefaultConfiguration(m_defaultTls);
        m_env.reset();
    }

    void untrustedCertificateIsRefused();
    void trustedServerIsRead_data();
    void trustedServerIsRead();

private:
    // Trusts the loopback certificate as if a certificate authority had signed it.
    void trustLoopback()
    {
        // Starts from the saved stock configuration, not the current default, so repeated calls do
        // not pile up certificates.
        QSslConfiguration config = m_defaultTls;
        config.addCaCertificate(QSslCertificate(fixture(QStringLiteral("loopback.crt"))));
        QSslConfiguration::setDefaultConfiguration(config);
    }

    std::unique_ptr<TestEnvironment> m_env;
    // Captured when the test object is built, before any test has changed the default.
    const QSslConfiguration m_defaultTls = QSslConfiguration::defaultConfiguration();
};

void tst_http_tls::untrustedCertificateIsRefused()
{
    TlsServer server(wirereplies::wire(QStringLiteral("plain with a length"), kPage), false);
    QVERIFY(server.listen());
    HttpControl http;
    http.setTimeOut(10000);
    http.setUrl(server.url(QStringLiteral("/page")));
    // The loopback certificate is not in the CA list here, so the handshake fails. requests stays
    // 0 because no HTTP bytes are sent before the handshake completes.
    QVERIFY(!http.get());
    QCOMPARE(http.error(), QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(http.body(), QString());
    QCOMPARE(server.requests, 0);
}

void tst_http_tls::trustedServerIsRead_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("whole");
    QTest::addRow("a length, kept open") << "plain with a length" << false << true;
    QTest::addRow("chunks, kept open") << "chunked" << false << true;
    // This reply has no length and ends at the close, so the close completes it rather than
    // cutting it.
    QTest::addRow("gzip ended by the close") << "gzip ended by the close" << true << true;
    QTest::addRow("chunks cut") << "chunked without the last chunk" << true << false;
    QTest::addRow("gzip cut") << "gzip with a length, cut" << true << false;
}

void tst_http_tls::trustedServerIsRead()
{
    QFETCH(QString, reply);
    QFETCH(bool, closes);
    QFETCH(bool, whole);
    trustLoopback();
    TlsServer server(wirereplies::wire(reply, kPage), closes);
    QVERIFY(server.listen());
    HttpControl http;
    http.setTimeOut(10000);
    http.setUrl(server.url(QStringLiteral("/page")));
    // Five requests through one control. With a kept-open connection they should all ride on a
    // single handshake.
    constexpr int requests = 5;
    for (int i = 0; i < requests; ++i) {
        // Each attempt either yields the full page or fails with an empty body; a cut reply never
        // leaves partial text.
        QCOMPARE(http.get() && http.succeeded(), whole);
        QCOMPARE(http.body(), whole ? QString::fromLatin1(kPage) : QString());
    }
    QCOMPARE(server.requests, requests);
    // One handshake serves every request while the server keeps the connection.
    QCOMPARE(server.connections, closes ? requests : 1);
}

QTEST_GUILESS_MAIN(tst_http_tls)
#include "tst_http_tls.moc"
