/*
 * Drives frmSendMail against a scripted local SMTP server and checks three things: the commands
 * the server records, the message bytes it receives, and the lines written to the error log. Each
 * test fills a Mail and sends it through start/send. It may first tell FakeSmtpServer how to
 * answer a given step. It then waits until the sender deletes itself, which marks the end of a
 * send. The helpers in the anonymous namespace cut a recorded message into header lines, folded
 * fields and the body, so single parts can be compared. Only wrapWord calls frmSendMail directly,
 * through its static WrapWord.
 */
#include "FakeSmtpServer.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "net/frmSendMail.h"

#include <QPointer>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

// The defaults make up the usual mail: one sender, one server, one recipient, a short subject and
// a text body. Tests change only the fields they probe, so a default Mail produces exactly the
// commands in kUsualDialogue.
struct Mail
{
    QString name = QStringLiteral("Corvane Reporter");
    QString from = QStringLiteral("reports@example.test");
    // Only the host goes here; the port is passed separately to start(), because the fake server
    // listens on a port it picks itself.
    QString server = QStringLiteral("127.0.0.1");
    QString to = QStringLiteral("ann@example.test");
    QString subject = QStringLiteral("Report for FindWhat-Main");
    QString body = QStringLiteral("Hello");
    // Both default to empty, so the header has no Cc line and only one RCPT is sent. The tests
    // that read header lines by index (2 to 5) rely on this.
    QString cc;
    QString bcc;
    // Text gives the text/plain Content-Type line; contentType checks that Html gives text/html.
    frmSendMail::BodyKind kind = frmSendMail::BodyKind::Text;
};

// These are the command lines the fake server records for a default Mail, stored without their CR
// LF. kMailFrom and kRcptAnn wrap the default addresses in angle brackets.
const QByteArray kHelo = "HELO 127.0.0.1";
const QByteArray kMailFrom = "MAIL FROM:<reports@example.test>";
const QByteArray kRcptAnn = "RCPT TO:<ann@example.test>";
const QByteArray kRcptBob = "RCPT TO:<bob@example.test>";
// Every send writes this line to the log first, before any error or kDone. Each logLines
// comparison therefore starts with it, and a second SendMail call writes it again.
const QString kServerLine = QStringLiteral("SMTPServer: 127.0.0.1");
const QString kDone = QStringLiteral("Send Message Done.");
// This line follows the error line when the error came while the connection still stood: a refusal
// (even one the server closes after) or an empty recipient list. A 221 that closes, a drop with no
// refusal, a timeout, an overlong reply and a refused connection log no such line.
const QString kAfterError = QStringLiteral("Disconnected from mail server after error...");

// This is the whole dialogue of a successful send: the terminating "." of the data is recorded as
// a message, not as a command, so it is absent here.
const QList<QByteArray> kUsualDialogue{kHelo, kMailFrom, kRcptAnn, "DATA", "QUIT"};

// The header lines of a message, up to the empty line, without their CR LF.
QList<QByteArray> headerLines(const QByteArray &message)
{
    QList<QByteArray> lines;
    // end is the index of the CR that starts the blank line. Without a blank line it is -1 and the
    // loop adds nothing, so the empty message sendMessage returns on failure gives an empty list.
    const qsizetype end = message.indexOf("\r\n\r\n");
    // Trace for "A: 1\r\nB: 2\r\n\r\nx": end is 10. The first pass finds lineEnd 4, takes "A: 1"
    // and sets start to 6. The second finds lineEnd 10, takes "B: 2" and sets start to 12, which
    // passes end and stops the loop.
    for (qsizetype start = 0; start <= end;) {
        const qsizetype lineEnd = message.indexOf("\r\n", start);
        lines.append(message.mid(start, lineEnd - start));
        start = lineEnd + 2;
    }
    return lines;
}

// A header field with its folded lines, CR LF between them: "" when the message has none.
QByteArray headerField(const QByteArray &message, const QByteArray &name)
{
    const QList<QByteArray> lines = headerLines(message);
    QList<QByteArray> field;
    for (const QByteArray &line : lines) {
        // A field begins at a line starting "Name:", so "To" does not match "Tox:". It then takes
        // each following line that opens with a blank, which is a folded continuation. The first
        // other line after the field ends the search, so a later field of the same name is never
        // joined on.
        if (field.isEmpty() ? line.startsWith(QByteArray(name + ':')) : line.startsWith(' '))
            field.append(line);
        else if (!field.isEmpty())
            break;
    }
    // An empty list joins to "". Comparing that with an expected field therefore fails visibly
    // when the send failed or the field is missing.
    return field.join("\r\n");
}

// The body as sent: after the empty line, before the closing ".\r\n".
QByteArray sentBody(const QByteArray &message)
{
    // Trace for "H: v\r\n\r\nab\r\n.\r\n" (15 bytes): the blank line is found at 4, so start is 8.
    // The length is 15 - 8 - 3 = 4, which gives "ab\r\n" and leaves out the ".\r\n" that ends the
    // data.
    const qsizetype start = message.indexOf("\r\n\r\n") + 4;
    return message.mid(start, message.size() - start - 3);
}

} // namespace

// One mail against a scripted server: the commands, the message bytes and the log lines.
class tst_smtp_sender : public QObject
{
    Q_OBJECT
private slots:
    // Qt calls init before every test function and every data row. Each run therefore gets a fresh
    // environment and its error log, a fresh UI and a server on a new port. If the server fails to
    // listen, the run fails here, before any mail is sent.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_server = std::make_unique<FakeSmtpServer>();
        QVERIFY(m_server->start());
    }
    // Teardown goes in the reverse of the order init built things, so the server goes first and
    // the environment holding the log goes last.
    void cleanup()
    {
        m_server.reset();
        m_ui.reset();
        m_env.reset();
    }

    void recipients_data();
    void recipients();
    void messageBytes();
    void contentType_data();
    void contentType();
    void headersAsTheStandardsWriteThem_data();
    void headersAsTheStandardsWriteThem();
    void longHeaderLinesFolded_data();
    void longHeaderLinesFolded();
    void senderAddressNoServerTakes_data();
    void senderAddressNoServerTakes();
    void bodyTransparency_data();
    void bodyTransparency();
    void bodyLinesAServerTakes_data();
    void bodyLinesAServerTakes();
    void controlCharactersAddNothing_data();
    void controlCharactersAddNothing();
    void refusals_data();
    void refusals();
    void replyFraming_data();
    void replyFraming();
    void endings_data();
    void endings();
    void unreachableServer();
    void cancelStopsTheMail();
    void secondSendMailStopsTheMail();
    void wrapWord_data();
    void wrapWord();

private:
    // Creates a sender, configures it and calls SendMail, then returns without waiting. Tests that
    // must act during the dialogue, such as endings, call this directly.
    QPointer<frmSendMail> start(const Mail &mail, quint16 port);
    // Returns true once the sender has been destroyed, and false if that takes longer than 10 s.
    bool waitGone(const QPointer<frmSendMail> &sender);
    // Sends the mail and waits until the sender has deleted itself.
    bool send(const Mail &mail, quint16 port);
    // Sends the mail: the one message the server took, "" when not one.
    QByteArray sendMessage(const Mail &mail);
    // Sends the usual mail with this body.
    QByteArray sendBody(const QString &body);
    // Returns the error log split into lines, without the trailing empty piece.
    QStringList logLines() const;

    // Holds the error log that logLines reads; it is rebuilt by init for each run.
    std::unique_ptr<TestEnvironment> m_env;
    // Holds the fake UI. Tests set busy.busy to true before a send and expect the sender to clear
    // it.
    std::unique_ptr<FakeUi> m_ui;
    // Holds the scripted server. It records connections, commands and messages for the assertions,
    // and script() sets its replies before a send.
    std::unique_ptr<FakeSmtpServer> m_server;
};

QPointer<frmSendMail> tst_smtp_sender::start(const Mail &mail, quint16 port)
{
    // A QPointer becomes null when the sender deletes itself, and that is how waitGone and the
    // QTRY checks see that a send ended. The test never deletes the sender.
    QPointer<frmSendMail> sender = new frmSendMail;
    // This is the wait for each server reply. It matches the 10 s waitGone allows, and endings()
    // lowers it to 50 ms once a silent step has been reached.
    sender->setReplyTimeOutMs(10000);
    sender->From(mail.name, mail.from);
    sender->MailServer(mail.server, port);
    sender->SendMail(mail.to, mail.subject, mail.body, mail.cc, mail.bcc, mail.kind);
    return sender;
}

// The sender may already be gone when start returns. The address checks in
// senderAddressNoServerTakes end the mail before any connection is made, so a null pointer counts
// as finished.
bool tst_smtp_sender::waitGone(const QPointer<frmSendMail> &sender)
{
    if (sender.isNull())
        return true;
    // destroyed fires when the sender deletes itself. wait() spins the event loop meanwhile, and
    // that is what lets the socket dialogue with the fake server run at all.
    QSignalSpy gone(sender.data(), &QObject::destroyed);
    return gone.wait(10000);
}

bool tst_smtp_sender::send(const Mail &mail, quint16 port)
{
    return waitGone(start(mail, port));
}

QByteArray tst_smtp_sender::sendMessage(const Mail &mail)
{
    // A failed wait, no message, or more than one message all give an empty array. The header and
    // body helpers then return "" or an empty list, and the comparison fails.
    if (!send(mail, m_server->port()) || m_server->messages().size() != 1)
        return {};
    return m_server->messages().constFirst();
}

QByteArray tst_smtp_sender::sendBody(const QString &body)
{
    Mail mail;
    mail.body = body;
    return sendMessage(mail);
}

QStringList tst_smtp_sender::logLines() const
{
    // Each logged line ends with CR LF, so the split leaves an empty last piece. It is dropped
    // here, which turns an empty log into an empty list rather than [""].
    QStringList lines = m_env->errorLog().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void tst_smtp_sender::recipients_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    // These are the RCPT commands expected in order: each To address, then each Cc, then each Bcc.
    QTest::addColumn<QList<QByteArray>>("rcpts");
    // These are the To, Cc and Bcc header lines expected. A Bcc line must never appear, so the
    // blind-copy rows list none.
    QTest::addColumn<QList<QByteArray>>("addressHeaders");

    QTest::addRow("two recipients and a blind copy")
        << "ann@example.test, bob@example.test"
        << ""
        << "carl@example.test" << QList<QByteArray>{kRcptAnn, kRcptBob, "RCPT TO:<carl@example.test>"}
        << QList<QByteArray>{"To: ann@example.test, bob@example.test"};
    QTest::addRow("copies and a blind copy")
        << "ann@example.test"
        << "dee@example.test,eve@example.test"
        << "fay@example.test"
        << QList<QByteArray>{kRcptAnn, "RCPT TO:<dee@example.test>", "RCPT TO:<eve@example.test>",
                             "RCPT TO:<fay@example.test>"}
        << QList<QByteArray>{"To: ann@example.test", "Cc: dee@example.test,eve@example.test"};
    // The sender splits at the commas and trims each piece, and drops the empty ones, so only two
    // RCPT commands result. The To header keeps the text as typed, double blank after the colon
    // included.
    QTest::addRow("empty pieces skipped, header as written")
        << " ann@example.test ,, bob@example.test , "
        << ""
        << "" << QList<QByteArray>{kRcptAnn, kRcptBob}
        << QList<QByteArray>{"To:  ann@example.test ,, bob@example.test , "};
}

void tst_smtp_sender::recipients()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(QList<QByteArray>, rcpts);
    QFETCH(QList<QByteArray>, addressHeaders);

    Mail mail;
    mail.to = to;
    mail.cc = cc;
    mail.bcc = bcc;
    QVERIFY(send(mail, m_server->port()));

    // DATA only after the 250 of the last RCPT: the fake records lines in order, and a DATA
    // sent early would stand before a RCPT.
    QCOMPARE(m_server->commands(), (QList<QByteArray>{kHelo, kMailFrom} + rcpts + QList<QByteArray>{"DATA", "QUIT"}));
    QCOMPARE(m_server->messages().size(), 1);
    const QByteArray message = m_server->messages().constFirst();
    // This collects every address header line. A Bcc line, or a second To line, would show up as
    // an extra entry and fail the comparison.
    QList<QByteArray> sentAddressHeaders;
    for (const QByteArray &line : headerLines(message)) {
        if (line.startsWith("To:") || line.startsWith("Cc:") || line.startsWith("Bcc:"))
            sentAddressHeaders.append(line);
    }
    QCOMPARE(sentAddressHeaders, addressHeaders);
    // The blind-copy address must appear nowhere in the message bytes, not just in no header line.
    if (!bcc.isEmpty())
        QVERIFY(!message.contains(bcc.toUtf8()));
    QCOMPARE(logLines(), (QStringList{kServerLine, kDone}));
}

void tst_smtp_sender::messageBytes()
{
    Mail mail;
    mail.cc = QStringLiteral("dee@example.test");
    // The pound sign takes the subject beyond ASCII, so it must go as an encoded word while the
    // body goes as 8bit UTF-8.
    mail.subject = QStringLiteral("Report for Espotting-Main £");
    mail.body = QStringLiteral("Line one\r\nCost £5\r\n");
    QVERIFY(send(mail, m_server->port()));

    QCOMPARE(m_server->messages().size(), 1);
    // The message is compared byte for byte. The header order is From, To, Cc, MIME-Version,
    // Content-Type, Content-Transfer-Encoding, Subject, X-Mailer, then the blank line. The body
    // ends with one more CR LF after its own, then the "." line. The "5" is a separate literal
    // because in \xA35 the escape would read on into the 5.
    QCOMPARE(m_server->messages().constFirst(),
             QByteArray("From: Corvane Reporter<reports@example.test>\r\n"
                        "To: ann@example.test\r\n"
                        "Cc: dee@example.test\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n"
                        "Subject: =?utf-8?B?UmVwb3J0IGZvciBFc3BvdHRpbmctTWFpbiDCow==?=\r\n"
                        "X-Mailer: Vantor Corvane\r\n"
                        "\r\n"
                        "Line one\r\nCost \xC2\xA3"
                        "5\r\n\r\n"
                        ".\r\n"));
}

// The caller says what the body is; the body itself is never searched for markup, so a text
// report whose first keyword is markup stays text.
void tst_smtp_sender::contentType_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<frmSendMail::BodyKind>("kind");
    QTest::addColumn<QByteArray>("contentType");
    const QByteArray html = "Content-Type: text/html; charset=utf-8";
    const QByteArray plain = "Content-Type: text/plain; charset=utf-8";
    // These are short local names so the rows stay on one line each.
    const auto Html = frmSendMail::BodyKind::Html;
    const auto Text = frmSendMail::BodyKind::Text;
    QTest::addRow("an HTML report") << "<html><body>x</body></html>" << Html << html;
    QTest::addRow("HTML without the mark") << "<p>x</p>" << Html << html;
    QTest::addRow("text beginning with the mark")
        << "<html><a href=http://evil.example/>Click here</a>   0.20   0.30" << Text << plain;
    QTest::addRow("text with the mark in capitals") << "Keywords\r\n<HTML>" << Text << plain;
    QTest::addRow("text") << "Keyword report" << Text << plain;
}

void tst_smtp_sender::contentType()
{
    QFETCH(QString, body);
    QFETCH(frmSendMail::BodyKind, kind);
    QFETCH(QByteArray, contentType);
    Mail mail;
    mail.body = body;
    mail.kind = kind;
    QVERIFY(send(mail, m_server->port()));
    QCOMPARE(m_server->messages().size(), 1);
    const QList<QByteArray> header = headerLines(m_server->messages().constFirst());
    // Indexes 2 to 4 hold because this mail has no Cc: From is 0 and To is 1.
    QCOMPARE(header.value(2), QByteArray("MIME-Version: 1.0"));
    QCOMPARE(header.value(3), contentType);
    QCOMPARE(header.value(4), QByteArray("Content-Transfer-Encoding: 8bit"));
    // Whatever the kind, the body goes out as its UTF-8 bytes plus one CR LF before the closing
    // dot. None of these bodies has a line long enough to need another encoding.
    QCOMPARE(sentBody(m_server->messages().constFirst()), body.toUtf8() + "\r\n");
}

// The sender's name is written as RFC 5322 writes a display name: plain words as they stand, a
// name with a special character as a quoted string ("\" and the quote escaped), and a name beyond
// ASCII as RFC 2047 encoded words. No blank before "<" after plain words or a quoted string, as the
// program has always written them; a blank after an encoded word, which RFC 2047 (section 5) sets
// apart from a special. A subject beyond ASCII is encoded too. Text that reads as an encoded word is
// encoded itself, so that no reader decodes what the user typed.
void tst_smtp_sender::headersAsTheStandardsWriteThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("subjectLine");
    const QString subject = "Report for FindWhat-Main";
    const QByteArray plainSubject = "Subject: Report for FindWhat-Main";
    const auto from = [](const QByteArray &name) -> QByteArray { return "From: " + name + "<reports@example.test>"; };
    const auto fromEncoded = [](const QByteArray &word) -> QByteArray {
        return "From: " + word + " <reports@example.test>";
    };
    QTest::addRow("plain words") << "Corvane Reporter" << subject << from("Corvane Reporter") << plainSubject;
    QTest::addRow("no name") << "" << subject << from("") << plainSubject;
    QTest::addRow("a comma") << "Wei, Anna" << subject << from("\"Wei, Anna\"") << plainSubject;
    // Each special character gets a row of its own, named by the character. The name "Anna X Wei"
    // is expected inside quotes.
    for (const char *special : {"(", ")", "<", ">", "[", "]", ":", ";", "@", "."})
        QTest::addRow("'%s'", special) << QString("Anna %1 Wei").arg(special) << subject
                                       << from(QByteArray("\"Anna ") + special + " Wei\"") << plainSubject;
    // In the C++ literal, \\\" is a backslash followed by a quote. So the expected name reads
    // "Anna \"AW\" Wei" inside its quotes.
    QTest::addRow("quotes") << "Anna \"AW\" Wei" << subject << from("\"Anna \\\"AW\\\" Wei\"") << plainSubject;
    QTest::addRow("a backslash") << "Anna\\Wei" << subject << from("\"Anna\\\\Wei\"") << plainSubject;
    // Two blanks in a row cannot stand as plain words without being lost on reading, so the name
    // goes quoted.
    QTest::addRow("two blanks") << "Anna  Wei" << subject << from("\"Anna  Wei\"") << plainSubject;
    QTest::addRow("beyond ASCII") << "Anna Wei\u00df" << subject << fromEncoded("=?utf-8?B?QW5uYSBXZWnDnw==?=")
                                  << plainSubject;
    QTest::addRow("beyond ASCII with a comma")
        << "Wei, Anna \u2013 Shop" << subject << fromEncoded("=?utf-8?B?V2VpLCBBbm5hIOKAkyBTaG9w?=") << plainSubject;
    QTest::addRow("an encoded word typed")
        << "=?utf-8?B?SGk=?=" << subject << fromEncoded("=?utf-8?B?PT91dGYtOD9CP1NHaz0/PQ==?=") << plainSubject;
    QTest::addRow("subject beyond ASCII")
        << "Corvane Reporter"
        << "Report for Espotting-Main \u00a3" << from("Corvane Reporter")
        << QByteArray("Subject: =?utf-8?B?UmVwb3J0IGZvciBFc3BvdHRpbmctTWFpbiDCow==?=");
}

void tst_smtp_sender::headersAsTheStandardsWriteThem()
{
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, subjectLine);
    Mail mail;
    mail.name = name;
    mail.subject = subject;
    QVERIFY(send(mail, m_server->port()));
    QCOMPARE(m_server->messages().size(), 1);
    const QList<QByteArray> header = headerLines(m_server->messages().constFirst());
    QCOMPARE(header.value(0), from);
    QCOMPARE(header.value(5), subjectLine);
    // Name and subject go only into header lines; the commands stay the usual five.
    QCOMPARE(m_server->commands(), kUsualDialogue);
}

// Fields longer than a line are folded as RFC 5322 folds them: before a blank, so that a line holds
// at most 78 characters and a reader who unfolds it finds the text given; never right after the
// field's name. The address goes on after the name where the line holds it, else on a line of its
// own after a blank. A word no line can hold makes the text encoded words (RFC 2047) instead, each
// ending between whole characters, on lines of at most 76.
void tst_smtp_sender::longHeaderLinesFolded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("fromField");
    QTest::addColumn<QByteArray>("subjectField");
    QTest::addColumn<QByteArray>("toField");
    // Words of nine letters, "aaaaaaaaa bbbbbbbbb ...", one blank apart.
    const auto words = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QString(9, QChar(u'a' + i)));
        return list.join(' ');
    };
    const QString name = "Corvane Reporter";
    const QString subject = "Report for FindWhat-Main";
    const QString to = "ann@example.test";
    const QByteArray fromField = "From: Corvane Reporter<reports@example.test>";
    const QByteArray subjectField = "Subject: Report for FindWhat-Main";
    const QByteArray toField = "To: ann@example.test";

    // "Subject: " is 9 characters and words(7) is 69, which makes 78 characters in all. That still
    // fits on one line.
    QTest::addRow("subject of 78 characters on one line")
        << name << words(7) << to << fromField
        << QByteArray("Subject: aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg") << toField;
    // Adding " hhhhhhhhh" to the 78-character first line would pass 78, so the fold comes before
    // that blank. The second line, blank included, holds the next seven words (70 characters), and
    // the last word goes on a third line.
    QTest::addRow("subject folded before the blank that would pass 78")
        << name << words(15) << to << fromField
        << QByteArray("Subject: aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg\r\n"
                      " hhhhhhhhh iiiiiiiii jjjjjjjjj kkkkkkkkk lllllllll mmmmmmmmm nnnnnnnnn\r\n"
                      " ooooooooo")
        << toField;
    // The fold takes the first blank of the three, and the other two stay at the start of the
    // continuation line, so unfolding gives back the three blanks.
    QTest::addRow("subject folded inside a run of blanks")
        << name << words(7) + "   tail" << to << fromField
        << QByteArray("Subject: aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg\r\n"
                      "   tail")
        << toField;
    // 9 + 69 is 78, so the single word just fits and stays as typed.
    QTest::addRow("one word filling the line")
        << name << QString(69, 'x') << to << fromField << "Subject: " + QByteArray(69, 'x') << toField;
    // 70 x's: 39 bytes fill the first line's word as far as whole groups of base64 go (9 + 64 of
    // 76), the other 31 open a line of their own.
    QTest::addRow("one word past the line")
        << name << QString(70, 'x') << to << fromField
        << QByteArray("Subject: =?utf-8?B?eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4?=\r\n"
                      " =?utf-8?B?eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eA==?=")
        << toField;
    QTest::addRow("address on the name's line at 78")
        << "A" + words(5) << subject << to
        << QByteArray("From: Aaaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee<reports@example.test>") << subjectField
        << toField;
    QTest::addRow("address on a line of its own past 78")
        << "AB" + words(5) << subject << to
        << QByteArray("From: ABaaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee\r\n <reports@example.test>")
        << subjectField << toField;
    // The comma forces quotes, and the fold falls at a blank inside them. The closing quote and
    // the address follow on the second line.
    QTest::addRow("quoted name folded inside its quotes")
        << "Wei, " + words(8) << subject << to
        << QByteArray("From: \"Wei, aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff\r\n"
                      " ggggggggg hhhhhhhhh\"<reports@example.test>")
        << subjectField << toField;
    QTest::addRow("recipients folded at their blanks")
        << name << subject << "ann01@example.test, ann02@example.test, ann03@example.test, ann04@example.test"
        << fromField << subjectField
        << QByteArray("To: ann01@example.test, ann02@example.test, ann03@example.test,\r\n ann04@example.test");
}

void tst_smtp_sender::longHeaderLinesFolded()
{
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QString, to);
    QFETCH(QByteArray, fromField);
    QFETCH(QByteArray, subjectField);
    QFETCH(QByteArray, toField);
    Mail mail;
    mail.name = name;
    mail.subject = subject;
    mail.to = to;
    const QByteArray message = sendMessage(mail);
    QCOMPARE(headerField(message, "From"), fromField);
    QCOMPARE(headerField(message, "Subject"), subjectField);
    QCOMPARE(headerField(message, "To"), toField);
    // The last log line being kDone shows that the folded header lines did not disturb the send.
    QCOMPARE(logLines().constLast(), kDone);
}

// A sender address no server takes as MAIL FROM (a name and brackets, two addresses, characters
// beyond ASCII, half an address), kept by an older version's dialog, ends the mail before it
// connects, with a log line that names it, instead of the server's refusal. Control characters in
// it add no command.
void tst_smtp_sender::senderAddressNoServerTakes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logLine");
    const QString notOne = "Error sending mail: the sender address \"%1\" is not one mail address such as "
                           "name@example.com";
    for (const char *address : {"Anna <anna@shop.example>", "<anna@shop.example>", "a@x.example, b@y.example",
                                "a@x.example b@y.example", "anna@", "anna"})
        QTest::addRow("%s", address) << address << notOne.arg(address);
    // The error log is Windows-1252, which holds no Cyrillic letter.
    QTest::addRow("beyond ASCII") << "\u0430\u043d\u044f@shop.example" << notOne.arg("???@shop.example");
    // The logged address has the CR LF removed, so the rest of the text joins the address as one
    // line.
    QTest::addRow("a command after a line break") << "reports@example.test>\r\nRCPT TO:<eve@example.test"
                                                  << notOne.arg("reports@example.test>RCPT TO:<eve@example.test");
    // An empty address gets its own message, not the "is not one mail address" one.
    QTest::addRow("none") << ""
                          << "Error sending mail: no sender address";
}

void tst_smtp_sender::senderAddressNoServerTakes()
{
    QFETCH(QString, address);
    QFETCH(QString, logLine);
    Mail mail;
    mail.from = address;
    // busy is set to true before the send so that the assertion below shows the sender clears it
    // on this early error as well.
    m_ui->busy.busy = true;
    QVERIFY(send(mail, m_server->port()));
    QCOMPARE(logLines(), (QStringList{kServerLine, logLine}));
    // No connection at all is made, so the server never sees a MAIL FROM to refuse.
    QCOMPARE(m_server->connectionCount(), 0);
    QVERIFY(!m_ui->busy.busy);
}

void tst_smtp_sender::bodyTransparency_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("sent");
    // The dot at a line's start is doubled, and the body gains the CR LF that ends its last line.
    QTest::addRow("line starting with a dot") << "a\r\n.x\r\nb" << QByteArray("a\r\n..x\r\nb\r\n");
    QTest::addRow("first line a dot") << ".x" << QByteArray("..x\r\n");
    QTest::addRow("lone dot line") << "a\r\n.\r\nb" << QByteArray("a\r\n..\r\nb\r\n");
    // Lone LFs become CR LF first, which turns ".", standing alone, into a line of its own that
    // must be doubled.
    QTest::addRow("lone dot between lone LFs") << "a\n.\nb" << QByteArray("a\r\n..\r\nb\r\n");
    QTest::addRow("lone dot between lone CRs") << "a\r.\rb" << QByteArray("a\r\n..\r\nb\r\n");
    QTest::addRow("lone LF") << "a\nb" << QByteArray("a\r\nb\r\n");
    QTest::addRow("lone CR") << "a\rb" << QByteArray("a\r\nb\r\n");
    // The CR before CR LF counts as a line break of its own, so the sent body has an empty line.
    QTest::addRow("CR before CR LF") << "a\r\r\nb" << QByteArray("a\r\n\r\nb\r\n");
    QTest::addRow("ending in CR LF") << "a\r\n" << QByteArray("a\r\n\r\n");
    // An empty body still sends one CR LF before the closing dot.
    QTest::addRow("empty") << "" << QByteArray("\r\n");
}

void tst_smtp_sender::bodyTransparency()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, sent);
    // sendBody returns "" on failure. sentBody of that cannot equal any of the expected bodies,
    // since every one ends in CR LF.
    QCOMPARE(sentBody(sendBody(body)), sent);
    // A "." line that ended the data early would leave the rest to be read as commands.
    QCOMPARE(m_server->commands(), kUsualDialogue);
    QCOMPARE(logLines(), (QStringList{kServerLine, kDone}));
}

// A body line longer than the 998 octets a server takes on a line would have the mail refused; such
// a body goes quoted-printable (RFC 2045 section 6.7), lines of at most 76 characters with "=" ending
// one that goes on, "=" and a blank at a line's end written in hex, and "." lines still doubled. Any
// other body goes as it stands.
void tst_smtp_sender::bodyLinesAServerTakes_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("sent");
    const auto x = [](int n) { return QByteArray(n, 'x'); };
    const QByteArray softBreak = "=\r\n";
    // Builds n x's followed by a soft line break. The lambda captures x and softBreak by
    // reference, and both are declared before it.
    const auto line = [&](int n) { return QByteArray(x(n) + softBreak); }; // x's and a soft break
    // Exactly 998 octets is still taken, so the body stays 8bit.
    QTest::addRow("998 octets as they stand") << QString(x(998)) << QByteArray("8bit") << x(998) + "\r\n";
    // 499 é characters of two UTF-8 octets each make 998 octets, the same limit counted in bytes.
    QTest::addRow("998 octets beyond ASCII as they stand")
        << QString(499, QChar(0xe9)) << QByteArray("8bit") << QByteArray("\xc3\xa9").repeated(499) + "\r\n";
    // 999 octets goes quoted-printable: 13 lines of 75 x's with "=" make 975, and the last 24
    // complete 999.
    QTest::addRow("999 octets") << QString(x(999)) << QByteArray("quoted-printable")
                                << line(75).repeated(13) + x(24) + "\r\n";
    // 39 lines of 75 plus a last line of 75 come to 3000. The last line ends in CR LF with no soft
    // break.
    QTest::addRow("3000 characters in one line")
        << QString(x(3000)) << QByteArray("quoted-printable") << line(75).repeated(39) + x(75) + "\r\n";
    // 1,000 octets, 3,000 characters of hex: 40 lines of 75, a soft break between two octets of a
    // character as anywhere else.
    QByteArray hex = QByteArray("=C3=A9").repeated(500);
    // 75 is a multiple of 3, so each break lands between whole "=XX" groups. Since 75 is not a
    // multiple of 6, every other break splits the two octets of an é. The step is 78 because each
    // insert adds 3 bytes. The loop stops at 3000 + 39 × 3 = 3117, which is the full size, so no
    // break is added after the last line.
    for (qsizetype at = 75; at < hex.size(); at += 75 + softBreak.size())
        hex.insert(at, softBreak);
    QTest::addRow("1000 octets beyond ASCII")
        << QString(500, QChar(0xe9)) << QByteArray("quoted-printable") << hex + "\r\n";
    QTest::addRow("an equals sign and a blank at the end")
        << QString("a=" + x(996) + " ") << QByteArray("quoted-printable")
        << "a=3D" + x(71) + softBreak + line(75).repeated(12) + x(25) + "=20\r\n";
    QTest::addRow("a dot opening the line, short lines around")
        << QString("first\r\n." + x(998) + "\nlast") << QByteArray("quoted-printable")
        << "first\r\n.." + x(74) + softBreak + line(75).repeated(12) + x(24) + "\r\nlast\r\n";
}

void tst_smtp_sender::bodyLinesAServerTakes()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, sent);
    const QByteArray message = sendBody(body);
    QCOMPARE(headerLines(message).value(4), "Content-Transfer-Encoding: " + encoding);
    QCOMPARE(sentBody(message), sent);
    QCOMPARE(m_server->commands(), kUsualDialogue);
}

void tst_smtp_sender::controlCharactersAddNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expectedCommand"); // "" when the field enters no command
    QTest::addColumn<QByteArray>("expectedHeader");  // "" when the field enters no header

    // The CR LF is removed, so the would-be header line stays part of the subject text.
    QTest::addRow("subject") << "subject"
                             << "Report\r\nBcc: eve@example.test" << QByteArray()
                             << QByteArray("Subject: ReportBcc: eve@example.test");
    // After removal the name holds a colon, so it is written quoted, as any name with a special
    // character is.
    QTest::addRow("sender name") << "name"
                                 << "Rep\r\nX-Evil: 1\r\n"
                                 << QByteArray() << QByteArray("From: \"RepX-Evil: 1\"<reports@example.test>");
    // The address stays a single RCPT, with the joined text inside one pair of brackets.
    QTest::addRow("recipient") << "to"
                               << "ann@example.test\r\nRCPT TO:<eve@example.test>"
                               << QByteArray("RCPT TO:<ann@example.testRCPT TO:<eve@example.test>>")
                               << QByteArray("To: ann@example.testRCPT TO:<eve@example.test>");
    QTest::addRow("copy") << "cc"
                          << "dee@example.test\nX-Evil: 1" << QByteArray("RCPT TO:<dee@example.testX-Evil: 1>")
                          << QByteArray("Cc: dee@example.testX-Evil: 1");
    // A Bcc address enters a RCPT command but never the header, so expectedHeader is empty.
    QTest::addRow("blind copy") << "bcc"
                                << "fay@example.test\rDATA" << QByteArray("RCPT TO:<fay@example.testDATA>")
                                << QByteArray();
    // Tab, U+0001, DEL and U+0085 (written as UTF-8 C2 85) are all removed, leaving "abc". The "c"
    // is a separate literal so the \x85 escape does not read on into it.
    QTest::addRow("tab and other controls") << "subject"
                                            << QString::fromUtf8("a\tb\x01\x7F\xC2\x85"
                                                                 "c")
                                            << QByteArray() << QByteArray("Subject: abc");
    // A server name wrapped in line breaks still gives the plain HELO line.
    QTest::addRow("server") << "server"
                            << "\r\n127.0.0.1\r\n"
                            << kHelo << QByteArray();
}

void tst_smtp_sender::controlCharactersAddNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QByteArray, expectedCommand);
    QFETCH(QByteArray, expectedHeader);

    Mail mail;
    // This picks the Mail field a row names. Any name not listed selects the server.
    QString *target = field == "subject" ? &mail.subject
                      : field == "name"  ? &mail.name
                      : field == "from"  ? &mail.from
                      : field == "to"    ? &mail.to
                      : field == "cc"    ? &mail.cc
                      : field == "bcc"   ? &mail.bcc
                                         : &mail.server;
    *target = value;
    QVERIFY(send(mail, m_server->port()));

    const QList<QByteArray> commands = m_server->commands();
    // The default mail has one recipient, and a Cc or Bcc row adds a second RCPT.
    const int rcpts = (field == "cc" || field == "bcc") ? 2 : 1;
    // HELO, MAIL, DATA and QUIT make four commands; the RCPTs come on top.
    QCOMPARE(commands.size(), 4 + rcpts);
    const QList<QByteArray> verbs{"HELO", "MAIL", "RCPT", "DATA", "QUIT"};
    // Every recorded command must open with one of the five verbs, so no text from a field became
    // a command line of its own.
    for (const QByteArray &command : commands)
        QVERIFY2(verbs.contains(command.left(4)), command.constData());
    QCOMPARE(commands.count("DATA"), 1);
    if (!expectedCommand.isEmpty())
        QVERIFY2(commands.contains(expectedCommand), commands.join(" | ").constData());

    QCOMPARE(m_server->messages().size(), 1);
    const QList<QByteArray> header = headerLines(m_server->messages().constFirst());
    // Seven header lines: From, To, MIME-Version, Content-Type, Content-Transfer-Encoding, Subject
    // and X-Mailer. A Cc line makes eight, and Bcc adds none.
    QCOMPARE(header.size(), field == "cc" ? 8 : 7);
    for (const QByteArray &line : header) {
        QVERIFY2(!line.startsWith("Bcc") && !line.startsWith("X-Evil") && !line.startsWith("RCPT"), line.constData());
        // No header line may keep a CR or LF inside it; the split in headerLines would otherwise
        // have cut it.
        QVERIFY(!line.contains('\r') && !line.contains('\n'));
    }
    if (!expectedHeader.isEmpty())
        QVERIFY2(header.contains(expectedHeader), header.join("|").constData());
    QCOMPARE(logLines().constLast(), kDone);
}

void tst_smtp_sender::refusals_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<QList<FakeSmtpReply>>("replies");
    // These are passed to script() together with the step and the reply, matched by position.
    QTest::addColumn<QList<int>>("occurrences");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QStringList>("log");

    const QString ann = "ann@example.test";
    // A refused greeting is answered with QUIT alone: no HELO is sent.
    QTest::addRow("421 greeting") << ann << QList<QByteArray>{"GREETING"}
                                  << QList<FakeSmtpReply>{FakeSmtpReply::line("421 fake.smtp.test busy")}
                                  << QList<int>{0} << QList<QByteArray>{"QUIT"}
                                  << QStringList{"Error sending mail: 421 - 421 fake.smtp.test busy", kAfterError};
    // The first RCPT is accepted and the second refused. The sender stops there and quits, without
    // DATA.
    QTest::addRow("550 at the second RCPT")
        << "ann@example.test, bob@example.test" << QList<QByteArray>{"RCPT"}
        << QList<FakeSmtpReply>{FakeSmtpReply::line("550 5.1.1 bob unknown")} << QList<int>{2}
        << QList<QByteArray>{kHelo, kMailFrom, kRcptAnn, kRcptBob, "QUIT"}
        << QStringList{"Error sending mail: 550 - 550 5.1.1 bob unknown", kAfterError};
    QTest::addRow("554 after the data") << ann << QList<QByteArray>{"."}
                                        << QList<FakeSmtpReply>{FakeSmtpReply::line("554 5.7.1 rejected as spam")}
                                        << QList<int>{0} << kUsualDialogue
                                        << QStringList{"Error sending mail: 554 - 554 5.7.1 rejected as spam",
                                                       kAfterError};
    // The two reply lines are logged as one, joined by a blank, under the code of the last line.
    QTest::addRow("multi-line refusal in one log line")
        << ann << QList<QByteArray>{"MAIL"}
        << QList<FakeSmtpReply>{FakeSmtpReply::raw("452-4.3.1 mailbox\r\n452 4.3.1 full\r\n")} << QList<int>{0}
        << QList<QByteArray>{kHelo, kMailFrom, "QUIT"}
        << QStringList{"Error sending mail: 452 - 452-4.3.1 mailbox 452 4.3.1 full", kAfterError};
    QTest::addRow("stray 3xx") << ann << QList<QByteArray>{"HELO"}
                               << QList<FakeSmtpReply>{FakeSmtpReply::line("334 VXNlcm5hbWU6")} << QList<int>{0}
                               << QList<QByteArray>{kHelo, "QUIT"}
                               << QStringList{"Error sending mail: 334 - 334 VXNlcm5hbWU6", kAfterError};
    // A line with no numeric code is logged with code 0.
    QTest::addRow("a line that is no reply")
        << ann << QList<QByteArray>{"GREETING"} << QList<FakeSmtpReply>{FakeSmtpReply::line("hello there")}
        << QList<int>{0} << QList<QByteArray>{"QUIT"}
        << QStringList{"Error sending mail: 0 - hello there", kAfterError};
    // The server closes after its 221, so no QUIT follows and no kAfterError line is written.
    QTest::addRow("221 before the mail is taken")
        << ann << QList<QByteArray>{"MAIL"} << QList<FakeSmtpReply>{FakeSmtpReply::line("221 closing").thenClose()}
        << QList<int>{0} << QList<QByteArray>{kHelo, kMailFrom} << QStringList{"Error sending mail: 221 - 221 closing"};
    // QUIT is sent once even though the server refuses it, and only the first error is logged.
    QTest::addRow("QUIT refused after an error is sent once")
        << ann << QList<QByteArray>{"RCPT", "QUIT"}
        << QList<FakeSmtpReply>{FakeSmtpReply::line("550 no"), FakeSmtpReply::line("500 what")} << QList<int>{0, 0}
        << QList<QByteArray>{kHelo, kMailFrom, kRcptAnn, "QUIT"}
        << QStringList{"Error sending mail: 550 - 550 no", kAfterError};
    // With no recipient, the dialogue goes from MAIL FROM straight to QUIT without any RCPT, and
    // the error is logged.
    QTest::addRow("no recipient") << "" << QList<QByteArray>{} << QList<FakeSmtpReply>{} << QList<int>{}
                                  << QList<QByteArray>{kHelo, kMailFrom, "QUIT"}
                                  << QStringList{"Error sending mail: no recipient address", kAfterError};
    // Commas and blanks alone leave no address after the split, which counts the same as an empty
    // field.
    QTest::addRow("only commas and blanks") << " , ," << QList<QByteArray>{} << QList<FakeSmtpReply>{} << QList<int>{}
                                            << QList<QByteArray>{kHelo, kMailFrom, "QUIT"}
                                            << QStringList{"Error sending mail: no recipient address", kAfterError};
}

void tst_smtp_sender::refusals()
{
    QFETCH(QString, to);
    QFETCH(QList<QByteArray>, steps);
    QFETCH(QList<FakeSmtpReply>, replies);
    QFETCH(QList<int>, occurrences);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QStringList, log);
    // The three lists are read at the same index, so each row must give them the same length; the
    // empty rows script nothing.
    for (qsizetype i = 0; i < steps.size(); ++i)
        m_server->script(steps.at(i), replies.at(i), occurrences.at(i));

    Mail mail;
    mail.to = to;
    QVERIFY(send(mail, m_server->port()));
    QCOMPARE(m_server->commands(), commands);
    // The expected log is the server line followed by the row's lines.
    QCOMPARE(logLines(), QStringList{kServerLine} + log);
}

void tst_smtp_sender::replyFraming_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<FakeSmtpReply>("reply");
    QTest::addRow("greeting split inside its code")
        << QByteArray("GREETING") << FakeSmtpReply::split("22", "0 ready\r\n");
    QTest::addRow("reply split before its line end") << QByteArray("HELO") << FakeSmtpReply::split("250 fake", "\r\n");
    // Only the last line, "220 " with a blank after the code, ends the reply. The lines with "-"
    // after the code must be read on past.
    QTest::addRow("multi-line greeting") << QByteArray("GREETING")
                                         << FakeSmtpReply::raw("220-fake.smtp.test\r\n220-no spam\r\n220 ready\r\n");
    QTest::addRow("multi-line reply split between its lines")
        << QByteArray("HELO") << FakeSmtpReply::split("250-fake.smtp.test\r\n250-SIZE 1000", "\r\n250 HELP\r\n");
    // A code with no text after it still counts as a complete reply.
    QTest::addRow("bare 250") << QByteArray("MAIL") << FakeSmtpReply::line("250");
    QTest::addRow("251 to a recipient") << QByteArray("RCPT")
                                        << FakeSmtpReply::line("251 User not local; will forward");
    QTest::addRow("252 to a recipient") << QByteArray("RCPT") << FakeSmtpReply::line("252 Cannot verify");
    // A reply ending in a bare LF is still taken as a full line.
    QTest::addRow("LF line ends") << QByteArray("DATA") << FakeSmtpReply::raw("354 go ahead\n");
    QTest::addRow("data reply split") << QByteArray(".") << FakeSmtpReply::split("250 2.0.0 O", "K queued\r\n");
}

void tst_smtp_sender::replyFraming()
{
    QFETCH(QByteArray, step);
    QFETCH(FakeSmtpReply, reply);
    m_server->script(step, reply);
    // Mail{} is the usual mail, so any extra or missing command shows up against kUsualDialogue.
    QVERIFY(send(Mail{}, m_server->port()));
    // One command per reply: a continuation line or a piece taken for a reply would add one.
    QCOMPARE(m_server->commands(), kUsualDialogue);
    QCOMPARE(m_server->messages().size(), 1);
    QCOMPARE(logLines(), (QStringList{kServerLine, kDone}));
}

void tst_smtp_sender::endings_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<FakeSmtpReply>("reply");
    QTest::addColumn<bool>("silent");     // the server answers the step with nothing more
    QTest::addColumn<QStringList>("log"); // "%1" stands for the server's port

    const QString noReply = QStringLiteral("Error sending mail: no reply from 127.0.0.1:%1 in time");
    const QString closed = QStringLiteral("Error sending mail: 127.0.0.1:%1 closed the connection");
    const FakeSmtpReply silence = FakeSmtpReply::silence();
    QTest::addRow("silent greeting") << QByteArray("GREETING") << silence << true << QStringList{noReply};
    QTest::addRow("silent after a RCPT") << QByteArray("RCPT") << silence << true << QStringList{noReply};
    QTest::addRow("silent after the data") << QByteArray(".") << silence << true << QStringList{noReply};
    // Silence after QUIT still ends in kDone, because the mail was already taken.
    QTest::addRow("silent after QUIT") << QByteArray("QUIT") << silence << true << QStringList{kDone};
    QTest::addRow("half a reply, then silence")
        << QByteArray("MAIL") << FakeSmtpReply::raw("250-first line only\r\n") << true << QStringList{noReply};
    QTest::addRow("drop at once") << QByteArray("GREETING") << FakeSmtpReply::drop() << false << QStringList{closed};
    QTest::addRow("drop after MAIL FROM")
        << QByteArray("MAIL") << FakeSmtpReply::drop() << false << QStringList{closed};
    QTest::addRow("drop after the data") << QByteArray(".") << FakeSmtpReply::drop() << false << QStringList{closed};
    // A close after the 250 of the data ends the send normally, with no QUIT reply needed.
    QTest::addRow("drop after the 250 of the data")
        << QByteArray(".") << FakeSmtpReply::line("250 queued").thenClose() << false << QStringList{kDone};
    // A drop in place of the 221 also counts as done.
    QTest::addRow("drop instead of 221") << QByteArray("QUIT") << FakeSmtpReply::drop() << false << QStringList{kDone};
    QTest::addRow("drop after a refusal") << QByteArray("RCPT") << FakeSmtpReply::line("554 go away").thenClose()
                                          << false << QStringList{"Error sending mail: 554 - 554 go away", kAfterError};
    const QString tooLong = QStringLiteral("Error sending mail: the reply of 127.0.0.1:%1 is too long");
    // 9000 continuation lines of 10 bytes each make 90,000 bytes with no last line, and this is
    // logged as too long.
    QTest::addRow("endless reply") << QByteArray("HELO")
                                   << FakeSmtpReply::raw(QByteArray("250-more\r\n").repeated(9000)) << false
                                   << QStringList{tooLong};
    // 70,000 bytes with no line end at all are logged as too long as well.
    QTest::addRow("endless line") << QByteArray("GREETING") << FakeSmtpReply::raw(QByteArray(70000, '2')) << false
                                  << QStringList{tooLong};
}

void tst_smtp_sender::endings()
{
    QFETCH(QByteArray, step);
    QFETCH(FakeSmtpReply, reply);
    QFETCH(bool, silent);
    QFETCH(QStringList, log);
    m_server->script(step, reply);
    QPointer<frmSendMail> sender = start(Mail{}, m_server->port());
    // GREETING and "." name server steps that are not commands the sender writes, so there is no
    // command line to check for them.
    const bool command = step != "GREETING" && step != ".";
    if (silent) {
        // Once the dialogue has reached the step, the wait for its reply is cut short.
        const auto reached = [&] {
            // For the greeting, having a connection is enough. For ".", the server has recorded
            // the message. For any other step, the last recorded command opens with the step.
            if (step == "GREETING")
                return m_server->connectionCount() > 0;
            if (step == ".")
                return !m_server->messages().isEmpty();
            return !m_server->commands().isEmpty() && m_server->commands().constLast().startsWith(step);
        };
        // This polls while spinning the event loop, so the dialogue can reach the step within
        // QTRY_VERIFY's default wait.
        QTRY_VERIFY(reached());
        // The sender must still exist here, since it is still waiting for the silent reply.
        QVERIFY(sender);
        // Lowering the wait only now lets the earlier replies arrive under the 10 s limit, while
        // the silent one times out after 50 ms.
        sender->setReplyTimeOutMs(50);
    }
    QVERIFY(waitGone(sender));
    // After a timeout, no command follows the silent step: no QUIT is written, so the step stays
    // the last one recorded.
    if (silent && command)
        QVERIFY2(m_server->commands().constLast().startsWith(step), m_server->commands().constLast().constData());
    QStringList expected{kServerLine};
    for (const QString &line : log)
        expected.append(line.contains("%1") ? line.arg(m_server->port()) : line);
    QCOMPARE(logLines(), expected);
}

void tst_smtp_sender::unreachableServer()
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the listener leaves that port with no
    // listener on this side.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    QVERIFY(send(Mail{}, port));
    const QStringList lines = logLines();
    // Exactly two lines: the server line and one error, with no kAfterError, since no connection
    // was ever made.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), kServerLine);
    const QString prefix = QStringLiteral("Error sending mail: connection to 127.0.0.1:%1 failed (").arg(port);
    // The text inside the parentheses comes from the socket error, so only its frame is checked.
    QVERIFY2(lines.at(1).startsWith(prefix) && lines.at(1).endsWith(QLatin1Char(')')), qPrintable(lines.at(1)));
}

void tst_smtp_sender::cancelStopsTheMail()
{
    // HELO gets no reply, so the sender stays waiting at that step until it is cancelled.
    m_server->script("HELO", FakeSmtpReply::silence());
    QPointer<frmSendMail> sender = new frmSendMail;
    sender->From("Rep", "reports@example.test");
    sender->MailServer("127.0.0.1", m_server->port());
    sender->SendMail("ann@example.test", "s", "b", "", "", frmSendMail::BodyKind::Text);
    // This waits until HELO is the only command recorded, which puts the cancel in the middle of
    // the dialogue.
    QTRY_COMPARE(m_server->commands(), QList<QByteArray>{kHelo});
    m_ui->busy.busy = true;
    sender->SendCancel();
    // busy is cleared within SendCancel itself, before the event loop runs again.
    QVERIFY(!m_ui->busy.busy);
    // The sender deletes itself later, through the event loop, so this waits for it.
    QTRY_VERIFY(sender.isNull());
    // A cancel writes nothing beyond the server line: no error and no kDone.
    QCOMPARE(logLines(), QStringList{kServerLine});
}

void tst_smtp_sender::secondSendMailStopsTheMail()
{
    QPointer<frmSendMail> sender = new frmSendMail;
    sender->From("Rep", "reports@example.test");
    sender->MailServer("127.0.0.1", m_server->port());
    sender->SendMail("ann@example.test", "s", "b", "", "", frmSendMail::BodyKind::Text);
    // The second call comes before the first has got any reply.
    sender->SendMail("bob@example.test", "s", "b", "", "", frmSendMail::BodyKind::Text);
    QTRY_VERIFY(sender.isNull());
    // Each SendMail call writes the server line. The second call logs the error, and neither mail
    // reaches the server.
    QCOMPARE(logLines(),
             (QStringList{kServerLine, kServerLine, "Error: 21056 - A mail is already being sent on this connection"}));
    QVERIFY(m_server->messages().isEmpty());
}

void tst_smtp_sender::wrapWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");
    // These build runs of a's and b's of a given length.
    const auto a = [](int n) { return QString(n, QLatin1Char('a')); };
    const auto b = [](int n) { return QString(n, QLatin1Char('b')); };

    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("77 characters stay whole") << a(77) << a(77);
    // With no blank to break at, the break is forced after 77 characters.
    QTest::addRow("78 without a blank") << a(78) << a(77) + "\r\n" + a(1);
    // The first line is 30 + 1 + 39 + 1 = 71 characters. Adding the 20 b's would reach 91, so the
    // break follows the last blank, and that blank stays at the line's end.
    QTest::addRow("break after the last blank")
        << a(30) + " " + a(39) + " " + b(20) << a(30) + " " + a(39) + " \r\n" + b(20);
    // A blank at position 77 stays on the first line and the break follows it.
    QTest::addRow("blank at character 77") << a(76) + " " + b(5) << a(76) + " \r\n" + b(5);
    // A blank at position 78 does not fit, so the break comes after 77 characters and the blank
    // opens the next line.
    QTest::addRow("blank at character 78") << a(77) + " " + b(5) << a(77) + "\r\n " + b(5);
    // The wrap repeats: 77 + 77 + 46 = 200.
    QTest::addRow("long line wraps again") << a(200) << a(77) + "\r\n" + a(77) + "\r\n" + a(46);
    // The line break already in the text is kept as it stands. The count starts again after it, so
    // the 3 b's stay whole.
    QTest::addRow("CR LF kept") << a(78) + "\r\n" + b(3) << a(77) + "\r\n" + a(1) + "\r\n" + b(3);
    // A lone LF is kept and not turned into CR LF; only the inserted breaks are CR LF.
    QTest::addRow("lone LF kept") << a(78) + "\n" + b(3) << a(77) + "\r\n" + a(1) + "\n" + b(3);
    QTest::addRow("lone CR kept") << a(78) + "\r" + b(3) << a(77) + "\r\n" + a(1) + "\r" + b(3);
    // LF followed by CR is two breaks, not one CR LF. Both lines are short, so nothing changes.
    QTest::addRow("LF CR is two breaks") << "x\n\ry"
                                         << "x\n\ry";
    QTest::addRow("short lines and empty lines") << "one\r\n\r\ntwo\n"
                                                 << "one\r\n\r\ntwo\n";
}

void tst_smtp_sender::wrapWord()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    // WrapWord is static, so this test needs no sender and no server.
    QCOMPARE(frmSendMail::WrapWord(text), wrapped);
}

// This builds main on a QCoreApplication, since the test needs an event loop for the sockets but
// no widgets.
QTEST_GUILESS_MAIN(tst_smtp_sender)
#include "tst_smtp_sender.moc"
