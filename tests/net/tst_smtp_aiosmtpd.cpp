#include "FakeUi.h"
#include "SmtpSink.h"
#include "TestEnvironment.h"
#include "net/frmSendMail.h"

#include <QPointer>
#include <QTest>

// Mails delivered to a real SMTP server (aiosmtpd), read back as it stored them.
class tst_smtp_aiosmtpd : public QObject
{
    Q_OBJECT
private slots:
    void twoMailsAtOnceArriveAsSent();
};

namespace {

QPointer<frmSendMail> startMail(quint16 port, const QString &subject, const QString &body)
{
    QPointer<frmSendMail> sender = new frmSendMail;
    sender->setReplyTimeOutMs(10000);
    sender->From(QStringLiteral("Corvane Reporter"), QStringLiteral("reports@example.test"));
    sender->MailServer(QStringLiteral("127.0.0.1"), port);
    sender->SendMail(QStringLiteral("ann@example.test, bob@example.test"), subject, body,
                     QStringLiteral("dee@example.test"), QStringLiteral("fay@example.test"));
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

} // namespace

void tst_smtp_aiosmtpd::twoMailsAtOnceArriveAsSent()
{
    TestEnvironment env;
    FakeUi ui;
    SmtpSink sink;
    const QString why = sink.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));

    // Two report mails may be on their way at once, each with a sender of its own.
    QPointer<frmSendMail> text = startMail(sink.port(), QStringLiteral("Report for FindWhat-Main"),
                                           QStringLiteral("Spent \u00A35\r\n.\r\n.hidden\nlast"));
    QPointer<frmSendMail> html = startMail(sink.port(), QStringLiteral("Report for Kanoodle-Shop \u00A3"),
                                           QStringLiteral("<html><body>\r\n..two\r\n</body></html>"));
    QTRY_VERIFY_WITH_TIMEOUT(text.isNull() && html.isNull(), 20000);
    QCOMPARE(env.errorLog().count(QStringLiteral("Send Message Done.\r\n")), 2);
    QCOMPARE(sink.messageCount(), 2);

    QHash<QByteArray, QByteArray> expected{
        {"Report for FindWhat-Main", header("text/plain", "Report for FindWhat-Main") +
                                         "Spent \xC2\xA3"
                                         "5\r\n.\r\n.hidden\r\nlast\r\n"},
        {"Report for Kanoodle-Shop \xC2\xA3",
         header("text/html", "Report for Kanoodle-Shop \xC2\xA3") + "<html><body>\r\n..two\r\n</body></html>\r\n"},
    };
    for (int n = 1; n <= 2; ++n) {
        const std::optional<SmtpSink::Message> m = sink.message(n);
        QVERIFY(m.has_value());
        QCOMPARE(m->mailFrom, QStringLiteral("reports@example.test"));
        QCOMPARE(m->rcptTos,
                 (QStringList{"ann@example.test", "bob@example.test", "dee@example.test", "fay@example.test"}));
        QCOMPARE(m->helo, QStringLiteral("127.0.0.1"));
        const qsizetype at = m->content.indexOf("Subject: ") + 9;
        const QByteArray subject = m->content.mid(at, m->content.indexOf("\r\n", at) - at);
        QVERIFY2(expected.contains(subject), subject.constData());
        QCOMPARE(m->content, expected.take(subject));
    }
}

QTEST_GUILESS_MAIN(tst_smtp_aiosmtpd)
#include "tst_smtp_aiosmtpd.moc"
