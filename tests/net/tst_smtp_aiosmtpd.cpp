#include "FakeUi.h"
#include "SmtpSink.h"
#include "TestEnvironment.h"
#include "net/frmSendMail.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Mails delivered to a real SMTP server (aiosmtpd), read back as it stored them and as Python's
// mail parser, a reader's, reads them.
class tst_smtp_aiosmtpd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoMailsAtOnceArriveAsSent();
    void aReaderFindsTheSenderAndSubjectAsGiven_data();
    void aReaderFindsTheSenderAndSubjectAsGiven();
    void aReaderTakesTheBodyAsTheCallerSaid_data();
    void aReaderTakesTheBodyAsTheCallerSaid();
    void longNamesAndSubjectsComeBackWhole_data();
    void longNamesAndSubjectsComeBackWhole();
    void longBodyLinesComeBackWhole_data();
    void longBodyLinesComeBackWhole();

private:
    // Sends one mail to the server and waits for it there: the message as taken, or none.
    std::optional<SmtpSink::Message> deliver(const QString &name, const QString &subject, const QString &body,
                                             frmSendMail::BodyKind kind,
                                             const QString &address = QStringLiteral("reports@example.test"));

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<SmtpSink> m_sink;
};

namespace {

QPointer<frmSendMail> startMail(quint16 port, const QString &name, const QString &subject, const QString &body,
                                frmSendMail::BodyKind kind,
                                const QString &address = QStringLiteral("reports@example.test"))
{
    QPointer<frmSendMail> sender = new frmSendMail;
    sender->setReplyTimeOutMs(10000);
    sender->From(name, address);
    sender->MailServer(QStringLiteral("127.0.0.1"), port);
    sender->SendMail(QStringLiteral("ann@example.test, bob@example.test"), subject, body,
                     QStringLiteral("dee@example.test"), QStringLiteral("fay@example.test"), kind);
    return sender;
}

QByteArray header(const QByteArray &contentType, const QByteArray &subject)
{
    return "From: Corvane Reporter<reports@example.test>\r\n"
           "To: ann@example.test, bob@example.test\r\n"
           "Cc: dee@example.test\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: " +
           contentType +
           "; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "X-Mailer: Vantor Corvane\r\n"
           "\r\n";
}

using Mailbox = std::pair<QString, QString>;

// `length` characters of the pattern, repeated; a character beyond 16 bits counts as one.
QString repeatedTo(const QString &pattern, int length)
{
    QString text;
    for (qsizetype at = 0; length > 0; --length) {
        const qsizetype size = pattern.at(at).isHighSurrogate() ? 2 : 1;
        text += pattern.mid(at, size);
        at = (at + size) % pattern.size();
    }
    return text;
}

} // namespace

void tst_smtp_aiosmtpd::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    m_ui = std::make_unique<FakeUi>();
    m_sink = std::make_unique<SmtpSink>();
    const QString why = m_sink->start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
}

void tst_smtp_aiosmtpd::cleanupTestCase()
{
    m_sink.reset();
    m_ui.reset();
    m_env.reset();
}

std::optional<SmtpSink::Message> tst_smtp_aiosmtpd::deliver(const QString &name, const QString &subject,
                                                            const QString &body, frmSendMail::BodyKind kind,
                                                            const QString &address)
{
    const int before = m_sink->messageCount();
    QPointer<frmSendMail> sender = startMail(m_sink->port(), name, subject, body, kind, address);
    // Waited for in an event loop, which takes each reply as it comes.
    QSignalSpy gone(sender.data(), &QObject::destroyed);
    if (!gone.wait(20000) || m_sink->messageCount() != before + 1)
        return std::nullopt;
    return m_sink->message(before + 1);
}

void tst_smtp_aiosmtpd::twoMailsAtOnceArriveAsSent()
{
    const int before = m_sink->messageCount();
    const qsizetype logged = m_env->errorLog().count(QStringLiteral("Send Message Done.\r\n"));
    // Two report mails may be on their way at once, each with a sender of its own.
    const QString reporter = QStringLiteral("Corvane Reporter");
    QPointer<frmSendMail> text =
        startMail(m_sink->port(), reporter, QStringLiteral("Report for FindWhat-Main"),
                  QStringLiteral("Spent \u00A35\r\n.\r\n.hidden\nlast"), frmSendMail::BodyKind::Text);
    QPointer<frmSendMail> html =
        startMail(m_sink->port(), reporter, QStringLiteral("Report for Kanoodle-Shop \u00A3"),
                  QStringLiteral("<html><body>\r\n..two\r\n</body></html>"), frmSendMail::BodyKind::Html);
    QTRY_VERIFY_WITH_TIMEOUT(text.isNull() && html.isNull(), 20000);
    QCOMPARE(m_env->errorLog().count(QStringLiteral("Send Message Done.\r\n")) - logged, 2);
    QCOMPARE(m_sink->messageCount() - before, 2);

    QHash<QString, QByteArray> expected{
        {"Report for FindWhat-Main", header("text/plain", "Report for FindWhat-Main") +
                                         "Spent \xC2\xA3"
                                         "5\r\n.\r\n.hidden\r\nlast\r\n"},
        {"Report for Kanoodle-Shop \u00A3", header("text/html", "=?utf-8?B?UmVwb3J0IGZvciBLYW5vb2RsZS1TaG9wIMKj?=") +
                                                "<html><body>\r\n..two\r\n</body></html>\r\n"},
    };
    for (int n = before + 1; n <= before + 2; ++n) {
        const std::optional<SmtpSink::Message> m = m_sink->message(n);
        QVERIFY(m.has_value());
        QCOMPARE(m->mailFrom, QStringLiteral("reports@example.test"));
        QCOMPARE(m->rcptTos,
                 (QStringList{"ann@example.test", "bob@example.test", "dee@example.test", "fay@example.test"}));
        QCOMPARE(m->helo, QStringLiteral("127.0.0.1"));
        QVERIFY2(expected.contains(m->subject), qPrintable(m->subject));
        QCOMPARE(m->content, expected.take(m->subject));
    }
}

// Whatever the sender's name and the subject hold (a comma, a quote, brackets, "@", characters
// beyond ASCII, text that looks like an encoded word), a reader finds one sender, with the name
// and address as given, and the subject as given. No header line of a long subject passes the
// 76 characters the encoding allows.
void tst_smtp_aiosmtpd::aReaderFindsTheSenderAndSubjectAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    const QList<std::pair<const char *, QString>> names{
        {"plain words", "Corvane Reporter"},
        {"a comma", "Wei, Anna"},
        {"quotes", "Anna \"AW\" Wei"},
        {"brackets, a semicolon and an address", "Anna (Shop); sales@shop.example"},
        {"a colon, a backslash and square brackets", "C:\\Reports [daily]"},
        {"beyond ASCII", "Anna Wei\u00df"},
        {"beyond ASCII with a comma", "Wei, Anna \u2013 Shop"},
        {"no Latin letter", "\u4f8b\u3048\u5546\u5e97"},
        {"an encoded word typed", "=?utf-8?B?SGk=?="},
        {"no name", ""},
        {"blanks around and between", " Anna  Wei "},
    };
    const QList<std::pair<const char *, QString>> subjects{
        {"beyond ASCII", "Report for Espotting-\u0142\u00f3d\u017a-sklep"},
        {"an encoded word typed", "Report for Xuppa(Bay9)-=?utf-8?q?x?="},
        {"long, beyond ASCII and beyond 16 bits",
         "Report for FindWhat-" + QString("\u043c\u043e\u0441\u043a\u0432\u0430 ").repeated(20) + "\U0001F600 end"},
    };
    for (const auto &[label, name] : names)
        QTest::addRow("name: %s", label) << name << "Report for FindWhat-Main";
    for (const auto &[label, subject] : subjects)
        QTest::addRow("subject: %s", label) << "Wei, Anna" << subject;
}

void tst_smtp_aiosmtpd::aReaderFindsTheSenderAndSubjectAsGiven()
{
    QFETCH(QString, name);
    QFETCH(QString, subject);
    const std::optional<SmtpSink::Message> m = deliver(name, subject, "body", frmSendMail::BodyKind::Text);
    QVERIFY(m.has_value());
    QVERIFY2(m->parseError.isEmpty(), qPrintable(m->parseError));
    QVERIFY2(m->defects.isEmpty(), qPrintable(m->defects.join(" | ")));
    QCOMPARE(m->from, (QList<Mailbox>{{name, "reports@example.test"}}));
    QCOMPARE(m->subject, subject);
    const QByteArray head = m->content.left(m->content.indexOf("\r\n\r\n"));
    const qsizetype subjectAt = head.indexOf("\r\nSubject: ") + 2;
    const qsizetype subjectEnd = head.indexOf("\r\nX-Mailer: ");
    for (const QByteArray &line : head.mid(subjectAt, subjectEnd - subjectAt).split('\n'))
        QVERIFY2(line.size() <= 77, line.constData()); // 76 and the CR
}

// The caller's word decides what the body is: an HTML report is HTML, and a text report is text
// even where its first keyword is markup.
void tst_smtp_aiosmtpd::aReaderTakesTheBodyAsTheCallerSaid_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<frmSendMail::BodyKind>("kind");
    QTest::addColumn<QString>("contentType");
    QTest::addRow("HTML report") << "<html><body>AutoBid Report</body></html>" << frmSendMail::BodyKind::Html
                                 << "text/html";
    QTest::addRow("text report with a keyword of markup")
        << "-                Keyword report\r\n\r\n\r\n\r\n<html><a href=http://evil.example/>Click here</a>\r\n"
        << frmSendMail::BodyKind::Text << "text/plain";
}

void tst_smtp_aiosmtpd::aReaderTakesTheBodyAsTheCallerSaid()
{
    QFETCH(QString, body);
    QFETCH(frmSendMail::BodyKind, kind);
    QFETCH(QString, contentType);
    const std::optional<SmtpSink::Message> m = deliver("Corvane Reporter", "Report for FindWhat-Main", body, kind);
    QVERIFY(m.has_value());
    QCOMPARE(m->contentType, contentType);
}

// Sender names and subjects of every kind and length reach a reader whole: plain words, one word
// with no blank to fold at, specials a name must quote, text beyond ASCII with and without blanks
// (Cyrillic, CJK, emoji), mixes, and text that looks like an encoded word; 20 characters, 70 (one
// past what fits after "Subject: " on a line of 78), 200 and 1,200 (past the 1,000 a server takes on
// a line). The server takes the mail, the parser finds nothing wrong in the sender or subject and
// reads both back as given, and every line keeps to RFC 5322's 78 characters, a line holding an
// encoded word to RFC 2047's 76. An address as long as SMTP allows cannot fold: it stands on a line
// of its own, and only there does a line pass 78.
void tst_smtp_aiosmtpd::longNamesAndSubjectsComeBackWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("address");
    const QList<std::pair<const char *, QString>> kinds{
        {"plain words", "Anna Wei Shop "},
        {"one plain word", "AnnaWeiShop"},
        {"specials", "Wei, Anna (Shop) \"AW\" <x@y> [a]; b: c. \\ "},
        {"specials without blanks", "Wei,Anna(Shop)\"AW\"<x@y>[a];b:c.\\"},
        {"Cyrillic words", "\u041c\u043e\u0441\u043a\u0432\u0430 \u0410\u043d\u043d\u0430 "},
        {"CJK", "\u4f8b\u3048\u5546\u5e97\u5831\u544a"},
        {"emoji", "\U0001F600\U0001F6D2\U0001F4C8"},
        {"a mix", "Anna Wei\u00df \u4f8b\u3048 \U0001F600 \u041c\u043e\u0441\u043a\u0432\u0430, \"AW\" "},
        {"an encoded word typed", "=?utf-8?B?SGk=?= "},
    };
    const QString address = QStringLiteral("reports@example.test");
    for (const int length : {20, 70, 200, 1200}) {
        for (const auto &[nameKind, namePattern] : kinds) {
            for (const auto &[subjectKind, subjectPattern] : kinds)
                QTest::addRow("%d: name %s, subject %s", length, nameKind, subjectKind)
                    << repeatedTo(namePattern, length) << repeatedTo(subjectPattern, length) << address;
        }
    }
    // 64 characters, "@" and a domain of 189: 254 in all, a path of 256 with its brackets.
    const QString longest =
        QString(64, u'r') + "@" + QString(63, u'a') + "." + QString(63, u'b') + "." + QString(59, u'c') + ".x";
    QTest::addRow("the longest address SMTP takes, after a long name")
        << repeatedTo("Anna Wei Shop ", 200) << "Report" << longest;
    QTest::addRow("the longest address SMTP takes, after no name") << QString() << "Report" << longest;
}

void tst_smtp_aiosmtpd::longNamesAndSubjectsComeBackWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QString, address);
    const std::optional<SmtpSink::Message> m = deliver(name, subject, "body", frmSendMail::BodyKind::Text, address);
    QVERIFY2(m.has_value(), qPrintable(m_env->errorLog().section("\r\n", -2)));
    QVERIFY2(m->parseError.isEmpty(), qPrintable(m->parseError));
    QVERIFY2(m->defects.isEmpty(), qPrintable(m->defects.join(" | ")));
    QCOMPARE(m->mailFrom, address);
    QCOMPARE(m->from, (QList<Mailbox>{{name, address}}));
    QCOMPARE(m->subject, subject);
    const QByteArray mailbox = "<" + address.toLatin1() + ">";
    for (QByteArray line : m->content.left(m->content.indexOf("\r\n\r\n") + 2).split('\n')) {
        line.chop(1); // its CR
        const bool addressAlone = line == " " + mailbox || line == "From: " + mailbox;
        const qsizetype limit = addressAlone ? 998 : line.contains("=?") ? 76 : 78;
        QVERIFY2(line.size() <= limit, line.constData());
    }
}

// A body line past the 1,000 characters a server takes on a line (a report's footer holds the
// reporter's name, company, web site and address on one) no longer has the mail refused: the server
// takes it and a reader finds the body as given.
void tst_smtp_aiosmtpd::longBodyLinesComeBackWhole_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<frmSendMail::BodyKind>("kind");
    const QString name = repeatedTo("Anna Wei\u00df \u4f8b\u3048 \U0001F600 ", 1200);
    QTest::addRow("an HTML footer with a long name")
        << "<html><body>\r\n<center>\r\n<font face=arial size =1>This report is generated by : " + name +
               "<br><a href =\"www.shop.example\">Shop = Co</a></font>\r\n</center>\r\n</body></html>"
        << frmSendMail::BodyKind::Html;
    QTest::addRow("a text line of 1,200 characters with dots, equals signs and blanks")
        << "Keyword report\r\n." + repeatedTo("a=b .c ", 1200) + " \r\n.\r\nlast" << frmSendMail::BodyKind::Text;
}

void tst_smtp_aiosmtpd::longBodyLinesComeBackWhole()
{
    QFETCH(QString, body);
    QFETCH(frmSendMail::BodyKind, kind);
    const std::optional<SmtpSink::Message> m = deliver("Corvane Reporter", "Report for FindWhat-Main", body, kind);
    QVERIFY2(m.has_value(), qPrintable(m_env->errorLog().section("\r\n", -2)));
    // Line ends as the parser gives them, CR LF or LF.
    QCOMPARE(QString(m->body).replace("\r\n", "\n"), QString(body + "\r\n").replace("\r\n", "\n"));
}

QTEST_GUILESS_MAIN(tst_smtp_aiosmtpd)
#include "tst_smtp_aiosmtpd.moc"
