#include "frmSendMail.h"

#include "MailAddress.h"
#include "MailHeaderFields.h"
#include "data/DataText.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr qsizetype kWrapColumn = 77;
constexpr qsizetype kMaxLineOctets = 998;
constexpr qsizetype kQuotedPrintableLine = 76;
// A reply is a few lines; a server that sends more without ending it is not speaking SMTP.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

using datatext::kCrLf;

// CR and LF in a name, an address or a subject would start a header or a command of their own.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "250-..." lines continue a reply; its last line is "250", "250 ..." or anything else.
bool continuesReply(const QByteArray &line)
{
    return line.size() >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]) && line[3] == '-';
}

// The first three digits; 0 when the line does not start with three digits.
int replyCode(const QByteArray &line)
{
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
        return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// The codes the dialogue knows; any other fails at once instead of waiting for the time-out.
bool isKnownCode(int code)
{
    return code == 220 || code == 221 || (code >= 250 && code <= 252) || code == 354 || (code >= 400 && code <= 599);
}

// The body's lines: CR LF, lone CR and lone LF each end one.
QStringList bodyLines(const QString &body)
{
    QString lines = body;
    lines.replace(kCrLf, QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

// Whether every line fits what a server takes on a line: 998 octets and the CR LF (RFC 5321 section
// 4.5.3.1.6, RFC 5322 section 2.1.1).
bool fitsServerLines(const QStringList &lines)
{
    return std::all_of(lines.cbegin(), lines.cend(),
                       [](const QString &line) { return line.toUtf8().size() <= kMaxLineOctets; });
}

// The lines as quoted-printable (RFC 2045 section 6.7): every octet that is not printable ASCII, "="
// and a blank ending a line written as "=" and two hex digits, a line longer than 76 characters
// broken by "=" at its end. A reader decodes them to the lines given.
QStringList quotedPrintable(const QStringList &lines)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QStringList encoded;
    for (const QString &line : lines) {
        const QByteArray octets = line.toUtf8();
        QByteArray out;
        for (qsizetype i = 0; i < octets.size(); ++i) {
            const auto c = uchar(octets.at(i));
            const bool blank = c == ' ' || c == '\t';
            const bool literal = (c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < octets.size());
            // The soft break's "=" is the line's 76th character at most.
            if (out.size() + (literal ? 1 : 3) > kQuotedPrintableLine - 1) {
                encoded.append(QString::fromLatin1(out + '='));
                out.clear();
            }
            if (literal) {
                out += char(c);
            } else {
                out += '=';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        encoded.append(QString::fromLatin1(out));
    }
    return encoded;
}

// Every line that begins with "." gets one more in front, so only the closing "." line ends the
// data; the lines are joined by CR LF.
QString transparentBody(QStringList lines)
{
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    }
    return lines.join(kCrLf);
}

} // namespace

frmSendMail::frmSendMail(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_socket, &QTcpSocket::readyRead, this, &frmSendMail::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &frmSendMail::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &frmSendMail::onDisconnected);
    connect(m_timer, &QTimer::timeout, this, &frmSendMail::onTimeOut);
}

frmSendMail::~frmSendMail() = default;

void frmSendMail::From(const QString &name, const QString &address)
{
    m_senderName = withoutControls(name);
    // Kept as given: the mail starts only from an address the server can take.
    m_senderAddress = address;
}

void frmSendMail::MailServer(const QString &server, quint16 port)
{
    m_server = withoutControls(server);
    m_port = port;
}

void frmSendMail::setReplyTimeOutMs(int ms)
{
    m_replyTimeOutMs = ms;
    if (m_timer->isActive())
        m_timer->start(ms);
}

void frmSendMail::MailLog(const QString &text)
{
    WriteLog(text);
}

void frmSendMail::setAddressList(const QString &addresses)
{
    try {
        const QString cleaned = withoutControls(addresses);
        if (cleaned.trimmed().isEmpty())
            return;
        for (const QString &part : cleaned.split(QLatin1Char(','))) {
            const QString address = part.trimmed();
            if (!address.isEmpty())
                m_addresses.append(address);
        }
    } catch (const std::exception &e) {
        MailLog(QStringLiteral("frmSendMail_SetAddressList error:  ") + errorDescription(e));
    }
}

void frmSendMail::sendCCAddress()
{
    if (m_nextAddress < m_addresses.size()) {
        writeCommand(QStringLiteral("RCPT TO:<") + m_addresses.at(m_nextAddress) + QLatin1Char('>'));
        ++m_nextAddress;
    }
    if (m_nextAddress >= m_addresses.size())
        m_allAnnounced = true;
}

void frmSendMail::SendMail(const QString &to, const QString &subject, const QString &body, const QString &cc,
                           const QString &bcc, BodyKind kind)
{
    if (m_ended)
        return;
    m_started = true;
    m_allAnnounced = false;
    m_nextAddress = 0;
    m_to = withoutControls(to);
    m_subject = withoutControls(subject);
    m_body = body;
    m_bodyKind = kind;
    m_cc = withoutControls(cc);
    m_bcc = withoutControls(bcc);

    m_addresses.clear();
    setAddressList(m_to);
    if (!m_cc.isEmpty())
        setAddressList(m_cc);
    if (!m_bcc.isEmpty())
        setAddressList(m_bcc);

    MailLog(QStringLiteral("SMTPServer: ") + m_server);
    if (m_port == 0)
        m_port = kDefaultPort;

    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        finish(QStringLiteral("Error: ") + QString::number(kAlreadyConnectedError) +
                   QStringLiteral(" - A mail is already being sent on this connection"),
               Close::Abort);
        return;
    }
    // An address a server refuses (two addresses, a name and brackets, characters beyond ASCII)
    // would stop the mail at MAIL FROM with nothing but the server's word; say what is wrong instead.
    if (!mailaddress::canSendFrom(m_senderAddress)) {
        finish(m_senderAddress.isEmpty()
                   ? QStringLiteral("Error sending mail: no sender address")
                   : QStringLiteral("Error sending mail: the sender address \"") + withoutControls(m_senderAddress) +
                         QStringLiteral("\" is not one mail address such as name@example.com"),
               Close::Abort);
        return;
    }
    m_timer->start(m_replyTimeOutMs);
    m_socket->connectToHost(m_server, m_port);
}

void frmSendMail::SendCancel()
{
    if (m_started) {
        finish(QString(), Close::Abort);
        return;
    }
    m_socket->abort();
    restoreBusyPointer();
}

void frmSendMail::SendData(const QString &text)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        MailLog(QStringLiteral("SendData Error: not connected to ") + peer());
        return;
    }
    if (m_socket->write(text.toUtf8()) < 0)
        MailLog(QStringLiteral("SendData Error: ") + m_socket->errorString());
}

QString frmSendMail::WrapWord(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / kWrapColumn * 2);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype lineEnd = pos;
        while (lineEnd < text.size() && text.at(lineEnd) != QLatin1Char('\r') && text.at(lineEnd) != QLatin1Char('\n'))
            ++lineEnd;
        qsizetype start = pos;
        while (lineEnd - start > kWrapColumn) {
            const qsizetype blank = QStringView(text).mid(start, kWrapColumn).lastIndexOf(QLatin1Char(' '));
            const qsizetype cut = blank < 0 ? kWrapColumn : blank + 1;
            out.append(QStringView(text).mid(start, cut));
            out.append(kCrLf);
            start += cut;
        }
        out.append(QStringView(text).mid(start, lineEnd - start));
        // The line's own break stays as it was: CR LF, a lone CR or a lone LF.
        pos = lineEnd;
        if (pos < text.size() && text.at(pos) == QLatin1Char('\r'))
            out.append(text.at(pos++));
        if (pos < text.size() && text.at(pos) == QLatin1Char('\n'))
            out.append(text.at(pos++));
    }
    return out;
}

void frmSendMail::onReadyRead()
{
    if (m_ended)
        return;
    try {
        readReplies();
    } catch (const std::exception &e) {
        MailLog(QStringLiteral("frmSendMail_dsSocket_Receive error:  ") + errorDescription(e));
    }
}

// Replies may arrive in pieces or several at once: the input is cut into lines, and the dialogue
// acts once per complete reply, on its last line.
void frmSendMail::readReplies()
{
    m_input.append(m_socket->readAll());
    while (!m_ended) {
        const qsizetype lineEnd = m_input.indexOf('\n');
        if (lineEnd < 0)
            break;
        QByteArray line = m_input.left(lineEnd);
        m_input.remove(0, lineEnd + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        m_reply.append(line);
        m_replyBytes += line.size();
        if (m_replyBytes > kMaxReplyBytes)
            break;
        if (continuesReply(line))
            continue;
        const QList<QByteArray> reply = std::exchange(m_reply, {});
        m_replyBytes = 0;
        QStringList text;
        for (const QByteArray &l : reply)
            text.append(QString::fromUtf8(l));
        // One log line per event: the lines of a longer reply are joined by blanks.
        handleReply(replyCode(reply.constLast()), text.join(QLatin1Char(' ')));
    }
    if (!m_ended && m_input.size() + m_replyBytes > kMaxReplyBytes)
        endWithClose(QStringLiteral("Error sending mail: the reply of ") + peer() + QStringLiteral(" is too long"));
}

void frmSendMail::handleReply(int code, const QString &text)
{
    // Once QUIT is out, whatever comes next ends the mail: the server has had its say.
    if (m_state == DialogueState::QuitSent || m_state == DialogueState::Failed) {
        endWithClose(QString());
        return;
    }
    if (code == 251 || code == 252)
        code = 250;
    if (!isKnownCode(code) || code >= 400) {
        failLikeErrorReply(QString::number(code) + QStringLiteral(" - ") + text);
        return;
    }
    switch (code) {
    case 220:
        writeCommand(QStringLiteral("HELO ") + m_server);
        m_state = DialogueState::Greeted;
        break;
    case 250:
        switch (m_state) {
        case DialogueState::Greeted:
            writeCommand(QStringLiteral("MAIL FROM:<") + m_senderAddress + QLatin1Char('>'));
            m_state = DialogueState::SenderSent;
            break;
        case DialogueState::SenderSent:
            if (m_addresses.isEmpty()) {
                failLikeErrorReply(QStringLiteral("no recipient address"));
                break;
            }
            sendCCAddress();
            m_state = DialogueState::RecipientsBeingSent;
            break;
        case DialogueState::RecipientsBeingSent:
            if (m_allAnnounced) {
                writeCommand(QStringLiteral("DATA"));
                m_state = DialogueState::DataRequested;
            } else {
                sendCCAddress();
            }
            break;
        case DialogueState::MessageSent:
            writeCommand(QStringLiteral("QUIT"));
            m_state = DialogueState::QuitSent;
            break;
        default:
            break;
        }
        break;
    case 354:
        m_state = DialogueState::MessageSent;
        sendMessage();
        break;
    case 221:
        // The server closes before it has taken the mail.
        endWithClose(QStringLiteral("Error sending mail: 221 - ") + text);
        break;
    default:
        break;
    }
}

void frmSendMail::sendMessage()
{
    QByteArray header =
        mailheaders::fromField(m_senderName, m_senderAddress) + mailheaders::addressListField("To", m_to);
    if (!m_cc.isEmpty())
        header += mailheaders::addressListField("Cc", m_cc);
    header += "MIME-Version: 1.0\r\n";
    header += m_bodyKind == BodyKind::Html ? "Content-Type: text/html; charset=utf-8\r\n"
                                           : "Content-Type: text/plain; charset=utf-8\r\n";
    // A line longer than a server takes would stop the mail: such a body goes quoted-printable.
    QStringList lines = bodyLines(m_body);
    const bool encoded = !fitsServerLines(lines);
    if (encoded)
        lines = quotedPrintable(lines);
    header += encoded ? "Content-Transfer-Encoding: quoted-printable\r\n" : "Content-Transfer-Encoding: 8bit\r\n";
    header += mailheaders::subjectField(m_subject);
    header += "X-Mailer: Vantor Corvane\r\n\r\n";
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(header);
    SendData(transparentBody(lines) + kCrLf);
    SendData(QStringLiteral(".\r\n"));
    m_timer->start(m_replyTimeOutMs);
}

void frmSendMail::writeCommand(const QString &command)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write((command + kCrLf).toUtf8());
    m_timer->start(m_replyTimeOutMs);
}

// A refusal: QUIT, the log line, and the server's goodbye (or its silence) ends the mail.
void frmSendMail::failLikeErrorReply(const QString &reason)
{
    writeCommand(QStringLiteral("QUIT"));
    MailLog(QStringLiteral("Error sending mail: ") + reason);
    m_state = DialogueState::Failed;
}

// The connection ends now. After QUIT that is the normal end, logged by the state reached;
// before it, `reason` says what went wrong.
void frmSendMail::endWithClose(const QString &reason, Close how)
{
    QString line = reason;
    if (m_state == DialogueState::QuitSent)
        line = QStringLiteral("Send Message Done.");
    else if (m_state == DialogueState::Failed)
        line = QStringLiteral("Disconnected from mail server after error...");
    finish(line, how);
}

void frmSendMail::onSocketError()
{
    if (m_ended)
        return;
    try {
        if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
            onDisconnected();
            return;
        }
        endWithClose(QStringLiteral("Error sending mail: connection to ") + peer() + QStringLiteral(" failed (") +
                     m_socket->errorString() + QLatin1Char(')'));
    } catch (const std::exception &e) {
        MailLog(QStringLiteral("frmSendMail_dsSocket_Error error:  ") + errorDescription(e));
    }
}

void frmSendMail::onDisconnected()
{
    if (m_ended)
        return;
    try {
        // The last reply may have come with the close.
        readReplies();
        if (!m_ended)
            endWithClose(QStringLiteral("Error sending mail: ") + peer() + QStringLiteral(" closed the connection"));
    } catch (const std::exception &e) {
        MailLog(QStringLiteral("frmSendMail_dsSocket_Close error:  ") + errorDescription(e));
    }
}

void frmSendMail::onTimeOut()
{
    if (m_ended)
        return;
    try {
        endWithClose(QStringLiteral("Error sending mail: no reply from ") + peer() + QStringLiteral(" in time"),
                     Close::Abort);
    } catch (const std::exception &e) {
        MailLog(QStringLiteral("frmSendMail_TimeOut error:  ") + errorDescription(e));
    }
}

void frmSendMail::finish(const QString &logLine, Close how)
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    // Closing emits the socket's signals again; this mail has nothing more to hear from it.
    m_socket->disconnect(this);
    if (how == Close::Abort)
        m_socket->abort();
    else
        m_socket->disconnectFromHost();
    m_state = DialogueState::Idle;
    if (!logLine.isEmpty())
        MailLog(logLine);
    restoreBusyPointer();
    deleteLater();
}

QString frmSendMail::peer() const
{
    return m_server + QLatin1Char(':') + QString::number(m_port);
}
