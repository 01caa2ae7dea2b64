#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class HttpConnection;
namespace htmlscan {
class PageReading;
}
class QEventLoop;
class QNetworkCookieJar;
class QTimer;
namespace httpwire {
class ResponseReader;
}

// The HTTP client every network part of the program uses: one request at a time, with its own
// connection and cookies, so cookies stay with the instance and no other instance's requests
// queue in front of its own.
//
// With a time-out of 0, get() and post() start the transfer and return; the end is reported as
// a change to state 0. With a time-out above 0 they wait in a nested event loop until the reply
// is complete or the deadline has passed; events keep being delivered, so abort() from a
// handler (a user's Disconnect) ends the wait at once.
//
// Only http and https addresses are fetched. Redirects are followed (never from https to http)
// and url() then gives the final address. A reply counts only when it came whole: by its length,
// by its last chunk, by the end of its compressed stream, or, having neither length nor chunks,
// by the close. Every request asks for no compression; a server that compresses anyway is read
// as gzip or deflate to the stream's own end, or refused. After a transport error, a reply cut
// short, a time-out or an abort the body is "", never part of a page. Bodies are capped at 16 MiB,
// compressed or not.
class HttpControl final : public QObject
{
    Q_OBJECT
public:
    enum State
    {
        Idle = 0,
        Requesting = 1,
        HeadersReceived = 5,
        Complete = 13,
    };
    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;

    explicit HttpControl(QObject *parent = nullptr);
    ~HttpControl() override;
    Q_DISABLE_COPY_MOVE(HttpControl)

    // Kept for callers that switch it on before every request; the control needs no such flag.
    void setRequestFlag(bool on) { m_requestFlag = on; }
    bool requestFlag() const { return m_requestFlag; }
    // The address of the next request; after a request, the address of the page received.
    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    // Off: every page is fetched anew, past any cache on the way.
    void setCache(bool on) { m_cache = on; }
    bool cache() const { return m_cache; }
    // Kept for callers that pass it; certificate checks always stay on.
    void setSecurity(int mode) { m_security = mode; }
    int security() const { return m_security; }
    // Milliseconds; 0 makes requests asynchronous, above 0 blocking with this total deadline.
    void setTimeOut(int ms) { m_timeOutMs = ms; }
    int timeOut() const { return m_timeOutMs; }

    // "host:port" of an HTTP proxy; "" for a direct connection.
    void setProxy(const QString &hostAndPort) { m_proxy = hostAndPort; }
    QString proxy() const { return m_proxy; }
    void setProxyUser(const QString &user) { m_proxyUser = user; }
    void setProxyPassword(const QString &password) { m_proxyPassword = password; }
    // Direct connection: forgets the proxy and its login.
    void setNoProxy();

    // Blocking: true when a reply came (whatever its HTTP status), false after a transport error,
    // a time-out, an abort or a refused address. Asynchronous: true when the transfer started.
    bool get();
    // POSTs the form post string as application/x-www-form-urlencoded.
    bool post(const QString &postString);
    // Stops the running transfer; the control takes a new request at once.
    void abort();

    bool busy() const { return m_busy; }
    int state() const { return m_state; }
    // The reply body of the last transfer, decoded as a browser decodes it: by its byte-order mark,
    // else by the charset the reply names, else by the charset the first <meta> of its head that
    // declares one declares, else as Windows-1252.
    QString body() const { return m_body; }
    // The encoding body() was read in, by the Encoding standard's name ("UTF-8", "windows-1252"):
    // a form of that page goes back in it (formencoding).
    QByteArray pageEncoding() const { return m_pageEncoding; }
    // The HTTP status of the last reply; 0 when none came.
    int httpStatus() const { return m_httpStatus; }
    // The transport outcome of the last transfer: NoError when a reply came, whatever its status.
    QNetworkReply::NetworkError error() const { return m_error; }
    // A description of the last error, naming host and path only.
    QString errorText() const { return m_errorText; }
    bool timedOut() const { return m_timedOut; }
    // The last reply was over MaxBodyBytes: a failure of its own, which asking again would repeat.
    bool tooLarge() const { return m_tooLarge; }
    bool aborted() const { return m_aborted; }
    // A reply came without a transport error and with a status below 400.
    bool succeeded() const { return m_error == QNetworkReply::NoError && m_httpStatus > 0 && m_httpStatus < 400; }

    // An address as log lines name it: host and path, never the query, which can carry what
    // the user searched for.
    static QString hostAndPath(const QString &url);

signals:
    // Every state change, also the change to Idle after an abort or an error.
    void stateChanged(int state);
    // A transport failure: number and a description that names host and path only.
    void errorOccurred(int number, const QString &description);

private:
    bool start(const QByteArray &verb, const QByteArray &payload);
    bool refuse(QNetworkReply::NetworkError error, const QString &description);
    void sendStep();
    QByteArray request(const HttpConnection &connection);
    bool leadsOn(const httpwire::ResponseReader &reader) const;
    void onHeadersRead();
    void onEnded(QAbstractSocket::SocketError socketError);
    void nextStep(const httpwire::ResponseReader &reader);
    void takeReply(const httpwire::ResponseReader &reader);
    void keepCookies(const httpwire::ResponseReader &reader);
    void stop();
    void dropConnection();
    void failTransfer(QNetworkReply::NetworkError error, const QString &description);
    void finish(bool replied);
    void setState(int state);
    void fail(QNetworkReply::NetworkError error, const QString &description);
    QString decodeBody();
    QString where() const;

    QNetworkCookieJar *m_cookies = nullptr;
    QPointer<HttpConnection> m_connection;
    QTimer *m_deadline = nullptr;
    QEventLoop *m_loop = nullptr; // the wait of a blocking call
    quint64 m_serial = 0;         // counts the transfers started, to tell a handler's new one apart

    bool m_requestFlag = false;
    QString m_url;
    bool m_cache = false;
    int m_security = 0;
    int m_timeOutMs = 30000;
    QString m_proxy;
    QString m_proxyUser;
    QString m_proxyPassword;

    // The transfer under way: its step (the address and method after the redirects so far).
    bool m_busy = false;
    QUrl m_stepUrl;
    QByteArray m_method;
    QByteArray m_payload;
    QNetworkProxy m_transferProxy;
    int m_redirects = 0;
    bool m_resent = false;          // the step was sent again after an idle connection closed
    bool m_proxyLoginSent = false;  // the step carried the proxy's login
    bool m_proxyWantsLogin = false; // the proxy asked for its login once: every request carries it

    int m_state = Idle;
    QString m_body;
    std::shared_ptr<const htmlscan::PageReading> m_bodyReading; // the body's reading, where it was made
    QByteArray m_raw;
    QByteArray m_contentType;
    QByteArray m_pageEncoding = QByteArrayLiteral("windows-1252");
    int m_httpStatus = 0;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorText;
    QString m_requestHostPath;
    bool m_timedOut = false;
    bool m_aborted = false;
    bool m_tooLarge = false;
    bool m_headersSeen = false;
};
