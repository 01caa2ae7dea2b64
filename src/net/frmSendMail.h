#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;
class QTimer;

// Sends one mail through an SMTP server in the background, without authentication or
// encryption (the servers it is pointed at take neither).
//
// Use: create one per mail with `new`, call From, MailServer (or SMTPPort) and SendMail, and
// forget it. It reports nothing to its caller: the outcome goes to the error log ("Send Message
// Done." once the server has taken the mail; "Error sending mail: " and the reason otherwise),
// and it deletes itself (deleteLater) once its mail has ended. Anyone who keeps a pointer to it
// holds a QPointer. One object sends one mail.
//
// The message is UTF-8 and says so, text/html or text/plain as the caller says the body is: the
// body is never searched for markup, so the keywords of a text report stay text. The headers are
// written as the mail standards write them (MailHeaderFields.h): the sender's name quoted where it
// holds a special character ("Wei, Anna"), it and the subject encoded (RFC 2047) where they are not
// ASCII or cannot be folded, every line folded, so that every reader finds one sender with the name
// as it was given and no server refuses a line as too long. Control characters are removed from
// every text that enters a header or a command, so no text can add one; the body's line ends
// become CR LF before its "." lines are doubled, so no body line ends the data early; a body with
// a line longer than a server takes (998 octets) goes quoted-printable, any other as it stands. A
// sender address that is not one address a server takes (mailaddress::canSendFrom) ends the mail
// before it connects, with a log line that says so. Every wait for the server (the connect, each
// reply) ends after the reply time-out.
class frmSendMail final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kReplyTimeOutMs = 60000;
    static constexpr quint16 kDefaultPort = 25;
    // Kept from the socket control the program used first: a SendMail while a connection is
    // still open logs this number.
    static constexpr int kAlreadyConnectedError = 21056;

    enum class BodyKind
    {
        Text,
        Html,
    };

    explicit frmSendMail(QObject *parent = nullptr);
    ~frmSendMail() override;
    Q_DISABLE_COPY_MOVE(frmSendMail)

    // Announces the next recipient of the list ("RCPT TO").
    void sendCCAddress();
    // Adds the comma-separated addresses (trimmed, empty ones skipped) to the recipient list.
    void setAddressList(const QString &addresses);
    // Starts the mail: to, cc and bcc are comma-separated address lists ("" for none). The
    // blind copies get a RCPT and stand in no header. Returns at once.
    void SendMail(const QString &to, const QString &subject, const QString &body, const QString &cc, const QString &bcc,
                  BodyKind kind);
    // Drops the connection and the mail, logging nothing; once a mail was started the object
    // then goes.
    void SendCancel();
    // Writes the text to the connection as it stands.
    void SendData(const QString &text);
    // The text wrapped at 77 columns: a longer line breaks after the last blank within its
    // first 77 characters, or after the 77th when there is none; existing line breaks stay.
    static QString WrapWord(const QString &text);

    // The server port; 0 stands for 25 and becomes 25 when the mail starts.
    quint16 SMTPPort() const { return m_port; }
    void setSMTPPort(quint16 port) { m_port = port; }
    void From(const QString &name, const QString &address);
    // The server is also the name the program gives in its greeting (HELO).
    void MailServer(const QString &server, quint16 port);
    void MailLog(const QString &text);

    const QStringList &lstAddressList() const { return m_addresses; }
    // Tests shorten the time-out; a wait already running then ends this long from now.
    void setReplyTimeOutMs(int ms);

private:
    enum class DialogueState
    {
        Idle,
        Greeted,
        SenderSent,
        RecipientsBeingSent,
        DataRequested,
        MessageSent,
        QuitSent,
        Failed,
    };
    enum class Close
    {
        Graceful,
        Abort,
    };

    void onReadyRead();
    void onSocketError();
    void onDisconnected();
    void onTimeOut();
    void readReplies();
    void handleReply(int code, const QString &text);
    void sendMessage();
    void writeCommand(const QString &command);
    void failLikeErrorReply(const QString &reason);
    void endWithClose(const QString &reason, Close how = Close::Graceful);
    void finish(const QString &logLine, Close how);
    QString peer() const;

    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    int m_replyTimeOutMs = kReplyTimeOutMs;

    QString m_senderName;
    QString m_senderAddress;
    QString m_server;
    quint16 m_port = 0;

    QString m_to;
    QString m_subject;
    QString m_body;
    BodyKind m_bodyKind = BodyKind::Text;
    QString m_cc;
    QString m_bcc;

    QStringList m_addresses;
    qsizetype m_nextAddress = 0;
    bool m_allAnnounced = false;

    DialogueState m_state = DialogueState::Idle;
    bool m_started = false;
    bool m_ended = false;
    QByteArray m_input;        // received bytes not yet cut into lines
    QList<QByteArray> m_reply; // the lines so far of a reply that goes on
    qsizetype m_replyBytes = 0;
};
