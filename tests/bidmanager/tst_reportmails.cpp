// The report mails of unattended runs: the AutoBid report's HTML and text bodies against golden
// files, which keywords they list and how, the records' working values, the keyword report, and
// how each mail is handed to a sender of its own (a recording one, then the real one talking to
// a fake SMTP server).
#include "FakeSmtpServer.h"
#include "ReportFixture.h"
#include "bidmanager/KeywordReportMailer.h"
#include "bidmanager/ReportMailBodies.h"
#include "bidmanager/ReportMailer.h"
#include "data/clsKeywords.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The name holds a character outside ASCII and the company name and URL hold '&', which the golden
// bodies must show escaped or as is. Fields appended later override these: smtpPort expects the
// appended SMTPPort, not 2525.
const QString kPreferences = QStringLiteral("ReporterName=Anna Wei\u00df;CompanyName=Shop & Co;"
                                            "WebSite=http://www.shop.example/?a=1&b=2;Email=anna@shop.example;"
                                            "SMTPServer=smtp.shop.example;SMTPPort=2525");

// What the recording senders were asked, one line per call, each with the number of its sender.
struct SenderLog
{
    // `made` counts the senders the factory built, so 0 means no sender was ever asked for.
    QStringList calls;
    int made = 0;
};

// Stands in for a real sender and records each call as a line instead of sending.
class RecordingSender final : public ReportMailSender
{
public:
    RecordingSender(SenderLog &log, int number) : m_log(log), m_number(number) {}
    void From(const QString &name, const QString &address) override
    {
        record(QString("From(%1, %2)").arg(name, address));
    }
    void MailServer(const QString &server, quint16 port) override
    {
        record(QString("MailServer(%1, %2)").arg(server).arg(port));
    }
    void SendMail(const QString &to, const QString &subject, const QString &body, const QString &cc, const QString &bcc,
                  frmSendMail::BodyKind kind) override
    {
        // Empty arguments show as nothing between commas, e.g. "first body, , , html" for no cc
        // and bcc.
        record(QString("SendMail(%1, %2, %3, %4, %5, %6)")
                   .arg(to, subject, body, cc, bcc, kind == frmSendMail::BodyKind::Html ? "html" : "text"));
    }

private:
    // The sender's number leads each line, so calls of two senders can be told apart.
    void record(const QString &call) { m_log.calls.append(QString::number(m_number) + ' ' + call); }
    // A reference: the SenderLog must outlive every sender built from it.
    SenderLog &m_log;
    int m_number;
};

ReportMailSenderFactory recording(SenderLog &log)
{
    // Captures the log by reference; each call builds a fresh sender numbered by the incremented
    // count, so the first is 1, the second 2.
    return [&log] { return std::make_unique<RecordingSender>(log, ++log.made); };
}

// Raised, lowered, not on AutoBid, outbid without a change, positions that are no numbers, a
// keyword longer than the text table's column, markup and a character outside ASCII, and one
// whose empty NewBid becomes its current bid (so it is not listed). Each has an upper limit above
// its new bid, so the update posts what the mail lists.
void addMixedKeywords(ReportFixture &f)
{
    f.add("raised bid", "AutoBid=True;CurBid=0.20;NewBid=0.25;CurPos=3;NewPos=2;MaxBid=5");
    f.add("lowered bid", "AutoBid=True;CurBid=0.25;NewBid=0.20;CurPos=2;NewPos=4;MaxBid=5");
    f.add("autobid off", "AutoBid=False;CurBid=0.20;NewBid=0.50;CurPos=3;NewPos=1;BidTo=1;MaxBid=5");
    f.add("outbid keyword", "AutoBid=True;CurBid=0.30;NewBid=0.30;CurPos=5;NewPos=5;BidTo=2;MaxBid=5");
    f.add("unknown position", "AutoBid=true;CurBid=$0.10;NewBid=0.15;CurPos=;NewPos=;MaxBid=5");
    f.add("keyword of exactly forty-five characters, xyz",
          "AutoBid=True;CurBid=$1.00;NewBid=1.10;CurPos=1;NewPos=1;MaxBid=5");
    f.add("caf\u00e9 <b> & \"q\"", "AutoBid=-1;CurBid=0.40;NewBid=0.45;CurPos=1;NewPos=;MaxBid=5");
    f.add("empty new bid", "AutoBid=True;CurBid=0.33;NewBid=;CurPos=6;NewPos=6;MaxBid=5");
}

// One keyword with an unchanged bid and one with AutoBid off, so neither is listed.
void addNothingToList(ReportFixture &f)
{
    f.add("unchanged", "AutoBid=True;CurBid=0.20;NewBid=0.20;CurPos=3;NewPos=3;BidTo=3");
    f.add("autobid off", "AutoBid=False;CurBid=0.20;NewBid=0.90;CurPos=3;NewPos=9;BidTo=1");
}

// Format 0 is HTML, 1 text; the tests expect any other value (2) to give an empty body.
void setReportFormat(ReportFixture &f, qint32 format)
{
    f.session.Account()->setReportFormat(format);
}

} // namespace

class tst_ReportMails : public QObject
{
    Q_OBJECT

private slots:
    void bodies_data();
    void bodies();
    void rowColoursFollowTheCollection();
    void rowsShowWhatIsPosted_data();
    void rowsShowWhatIsPosted();
    void aBidReadThatIsNoAmountIsShownAsRead_data();
    void aBidReadThatIsNoAmountIsShownAsRead();
    void recordsKeepTheirWorkingValues_data();
    void recordsKeepTheirWorkingValues();
    void otherReportFormatSendsEmptyBody();
    void bodyFailureLogsAndSendsEmpty_data();
    void bodyFailureLogsAndSendsEmpty();
    void sentEmail();
    void smtpPort_data();
    void smtpPort();
    void mailReport_data();
    void mailReport();
    void mailReportWithoutKeywords();
    void realSender();
    void theReportSaysWhatTheMailIs_data();
    void theReportSaysWhatTheMailIs();
};

void tst_ReportMails::bodies_data()
{
    QTest::addColumn<qint32>("format");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("golden");

    // Each body is compared byte for byte, as UTF-8, with its golden file.
    QTest::addRow("html") << 0 << true << "mail_autobid.html";
    QTest::addRow("text") << 1 << true << "mail_autobid.txt";
    QTest::addRow("html, nothing listed") << 0 << false << "mail_nothing_listed.html";
    QTest::addRow("text, nothing listed") << 1 << false << "mail_nothing_listed.txt";
}

void tst_ReportMails::bodies()
{
    QFETCH(qint32, format);
    QFETCH(bool, listed);
    QFETCH(QString, golden);

    ReportFixture f;
    if (listed) {
        addMixedKeywords(f);
        // The mail has no logo at the top.
        ReportFixture::setPreferences(kPreferences + ";LogoURL=http://www.shop.example/logo.png;LogoPosition=Top");
    } else {
        addNothingToList(f);
        // The lower-case "bottom" position is part of the nothing-listed golden files.
        ReportFixture::setPreferences(kPreferences + ";LogoURL=http://www.shop.example/logo.png;LogoPosition=bottom");
    }
    setReportFormat(f, format);
    // No sender factory: building the body sends nothing.
    KeywordReportMailer mailer(f.session, nullptr);

    const QString body = mailer.GetReportBody();

    QVERIFY(ReportFixture::sameAsGolden(body.toUtf8(), golden));
}

// "first" (unchanged) and "third" (AutoBid off) are not listed, leaving "second" and "fourth".
// Both sit at odd positions in the collection and both get the white row, none the grey one, so
// the colour follows the position in the collection, not the listed count.
void tst_ReportMails::rowColoursFollowTheCollection()
{
    ReportFixture f;
    f.add("first", "AutoBid=True;CurBid=0.20;NewBid=0.20");
    f.add("second", "AutoBid=True;CurBid=0.20;NewBid=0.30");
    f.add("third", "AutoBid=False;CurBid=0.20;NewBid=0.30");
    f.add("fourth", "AutoBid=;CurBid=0.20;NewBid=0.10"); // an empty AutoBid counts as on
    setReportFormat(f, 0);

    const QString body = KeywordReportMailer(f.session, nullptr).GetReportBody();

    QCOMPARE(body.count("<tr bgcolor=#FFFFFF valign=top><td><font face=arial size=2>"), 2);
    QCOMPARE(body.count("<tr bgcolor=#E8E8E8 valign=top>"), 0);
    // Listed rows keep the collection's order.
    QVERIFY(body.indexOf(">second<") < body.indexOf(">fourth<"));
}

// A row's NewBid and Change are what the update sends for the keyword: the cap of a bid above its
// limit, a bid finer than a cent as it goes out, and no new bid and no change for a keyword whose
// bid the update does not send.
void tst_ReportMails::rowsShowWhatIsPosted_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("newBid");
    QTest::addColumn<QString>("change");
    QTest::addRow("raised within the limit") << "CurBid=0.20;NewBid=0.25;MaxBid=5"
                                             << "$0.25"
                                             << "0.05";
    // A MaxBid of 0.555 is cut to the cent below, 0.55, and the change is 0.55 − 0.60 = −0.05.
    QTest::addRow("capped between cents") << "CurBid=0.60;NewBid=0.90;MaxBid=0.555"
                                          << "$0.55"
                                          << "-0.05";
    // 12345.678 is cut to 12345.67, and 12345.67 − 20000 = −7654.33.
    QTest::addRow("capped, many digits") << "CurBid=20000;NewBid=20000.5;MaxBid=12345.678"
                                         << "$12345.67"
                                         << "-7654.33";
    // Under its limit the bid goes out with its third decimal, 0.555 − 0.60 = −0.045.
    QTest::addRow("typed finer than a cent") << "CurBid=0.60;NewBid=0.555;MaxBid=1"
                                             << "$0.555"
                                             << "-0.045";
    // With no readable current bid the new bid is not sent, so both cells stay empty.
    QTest::addRow("kept back, bid read no amount") << "CurBid=n/a;NewBid=0.50;MaxBid=1"
                                                   << ""
                                                   << "";
    // A limit that is the bid already read leaves nothing to send.
    QTest::addRow("limit is the bid read") << "CurBid=0.30;NewBid=0.31;MaxBid=0.2999999999"
                                           << ""
                                           << "";
    // The limit is under a cent, so nothing is sent in spite of a NewBid of 9.
    QTest::addRow("limit below one cent") << "CurBid=0.40;NewBid=9;MaxBid=0.005"
                                          << ""
                                          << "";
}

// A bid read that is no amount is shown as it was read, and no change is counted from it: not as
// the zero it counts as ("$0.00 -> $0.00").
void tst_ReportMails::aBidReadThatIsNoAmountIsShownAsRead_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("curBid");
    QTest::addColumn<QString>("newBid");
    QTest::addRow("out of its target, no new bid") << "CurBid=n/a;NewBid=n/a;BidTo=1"
                                                   << "n/a"
                                                   << "n/a";
    QTest::addRow("a new bid kept back") << "CurBid=n/a;NewBid=0.50"
                                         << "n/a"
                                         << "";
    // An empty bid read is shown empty, yet the new bid is still sent, unlike "n/a" above.
    QTest::addRow("none read, a new bid sent") << "CurBid=;NewBid=0.50"
                                               << ""
                                               << "$0.50";
}

void tst_ReportMails::aBidReadThatIsNoAmountIsShownAsRead()
{
    QFETCH(QString, fields);
    ReportFixture f;
    // Position and limit are fixed, so only the bid fields of each data row vary.
    f.add("the keyword", "AutoBid=True;CurPos=3;NewPos=3;MaxBid=1;" + fields);
    QList<reportmail::ListedKeyword> rows;
    // forEachListed calls back once per listed keyword, so collecting them also checks that
    // exactly one is listed.
    reportmail::forEachListed(*f.keywords, [&rows](const reportmail::ListedKeyword &row) { rows.append(row); });
    QCOMPARE(rows.size(), 1);
    QTEST(rows.first().curBid, "curBid");
    QTEST(rows.first().newBid, "newBid");
    QCOMPARE(rows.first().changeText, QString());
    // Exactly zero: no change is computed from the unreadable bid.
    QCOMPARE(rows.first().change, 0.0f);
}

void tst_ReportMails::rowsShowWhatIsPosted()
{
    QFETCH(QString, fields);
    QFETCH(QString, newBid);
    QFETCH(QString, change);
    ReportFixture f;
    // MaxBid comes from each data row, since the cap is what is under test.
    f.add("the keyword", "AutoBid=True;CurPos=3;NewPos=3;" + fields);
    QList<reportmail::ListedKeyword> rows;
    reportmail::forEachListed(*f.keywords, [&rows](const reportmail::ListedKeyword &row) { rows.append(row); });
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().newBid, newBid);
    QCOMPARE(rows.first().changeText, change);
}

void tst_ReportMails::recordsKeepTheirWorkingValues_data()
{
    QTest::addColumn<qint32>("format");
    QTest::addRow("html") << 0;
    QTest::addRow("text") << 1;
}

// Building the body fills an empty NewBid and NewPos from the current values (0.33 and 6) and
// leaves set ones as they are, in both formats.
void tst_ReportMails::recordsKeepTheirWorkingValues()
{
    QFETCH(qint32, format);
    ReportFixture f;
    const KeywordPtr empty = f.add("empty working values", "AutoBid=False;CurBid=0.33;NewBid=;CurPos=6;NewPos=");
    const KeywordPtr set = f.add("set working values", "AutoBid=True;CurBid=0.33;NewBid=0.40;CurPos=6;NewPos=2");
    setReportFormat(f, format);

    KeywordReportMailer(f.session, nullptr).GetReportBody();

    QCOMPARE(empty->NewBid(), QString("0.33"));
    QCOMPARE(empty->NewPos(), QString("6"));
    QCOMPARE(set->NewBid(), QString("0.40"));
    QCOMPARE(set->NewPos(), QString("2"));
}

// An unknown format gives an empty body, which is still mailed, as text.
void tst_ReportMails::otherReportFormatSendsEmptyBody()
{
    ReportFixture f;
    addMixedKeywords(f);
    ReportFixture::setPreferences(kPreferences);
    setReportFormat(f, 2);
    SenderLog log;
    KeywordReportMailer mailer(f.session, recording(log));

    const QString body = mailer.GetReportBody();
    QVERIFY(body.isEmpty());
    mailer.SentEmail(body);

    // The body between subject and kind is empty.
    QCOMPARE(log.calls.last(), QString("1 SendMail(anna@shop.example, Report for FindWhat-Shop & Co, , , , text)"));
}

void tst_ReportMails::bodyFailureLogsAndSendsEmpty_data()
{
    QTest::addColumn<qint32>("format");
    QTest::addColumn<QString>("logLine");
    // Each format logs under its own prefix.
    QTest::addRow("html") << 0 << "frmAutoBid_EmailHTMLReport error: ";
    QTest::addRow("text") << 1 << "frmAutoBid_GenerateReport error: ";
}

void tst_ReportMails::bodyFailureLogsAndSendsEmpty()
{
    QFETCH(qint32, format);
    QFETCH(QString, logLine);

    ReportFixture f;
    f.add("fine", "AutoBid=True;CurBid=0.20;NewBid=0.30");
    // A value that is no Boolean makes the whole body empty, not only its row, and its text
    // appears in the log.
    f.add("no Boolean", "AutoBid=sometimes;CurBid=0.20;NewBid=0.30");
    setReportFormat(f, format);
    // Only log text written after this point is checked.
    const qsizetype logged = f.env.errorLog().size();

    const QString body = KeywordReportMailer(f.session, nullptr).GetReportBody();

    QVERIFY(body.isEmpty());
    const QString log = f.env.errorLog().mid(logged);
    QVERIFY2(log.startsWith(logLine) && log.contains("sometimes"), qPrintable(log));
}

// Each SentEmail call builds its own sender and logs one line.
void tst_ReportMails::sentEmail()
{
    ReportFixture f;
    ReportFixture::setPreferences(kPreferences);
    SenderLog log;
    KeywordReportMailer mailer(f.session, recording(log));
    const qsizetype logged = f.env.errorLog().size();

    mailer.SentEmail("first body");
    mailer.SentEmail("second body");

    // A sender of its own per mail, called in this order; the mail goes from the reporter at the
    // user's address to that address.
    QCOMPARE(log.made, 2);
    QCOMPARE(log.calls, (QStringList{
                            "1 From(Anna Wei\u00df, anna@shop.example)",
                            "1 MailServer(smtp.shop.example, 2525)",
                            "1 SendMail(anna@shop.example, Report for FindWhat-Shop & Co, first body, , , html)",
                            "2 From(Anna Wei\u00df, anna@shop.example)",
                            "2 MailServer(smtp.shop.example, 2525)",
                            "2 SendMail(anna@shop.example, Report for FindWhat-Shop & Co, second body, , , html)",
                        }));
    QCOMPARE(f.env.errorLog().mid(logged), QString("SentMail to: anna@shop.example host: smtp.shop.example\r\n"
                                                   "SentMail to: anna@shop.example host: smtp.shop.example\r\n"));
}

void tst_ReportMails::smtpPort_data()
{
    QTest::addColumn<QString>("port");
    // -1 marks a refused port, for which no sender is built.
    QTest::addColumn<int>("expected"); // -1: refused

    QTest::addRow("25") << "25" << 25;
    // "0" is accepted and passed on as 0.
    QTest::addRow("0, the sender's 25") << "0" << 0;
    QTest::addRow("blanks around") << " 2525 " << 2525;
    // As the configuration dialog's check reads it.
    QTest::addRow("2525.0") << "2525.0" << 2525;
    // Blanks are trimmed and zero decimals are accepted, whereas "2.5" is refused for its fraction
    // and 65536 lies above the port range.
    QTest::addRow("2525.00 with blanks around") << " 2525.00 " << 2525;
    QTest::addRow("65535") << "65535" << 65535;
    QTest::addRow("65536") << "65536" << -1;
    QTest::addRow("abc") << "abc" << -1;
    QTest::addRow("-1") << "-1" << -1;
    QTest::addRow("2.5") << "2.5" << -1;
    QTest::addRow("25x") << "25x" << -1;
}

void tst_ReportMails::smtpPort()
{
    QFETCH(QString, port);
    QFETCH(int, expected);

    ReportFixture f;
    ReportFixture::setPreferences(kPreferences + ";SMTPPort=" + port);
    SenderLog log;
    const qsizetype logged = f.env.errorLog().size();

    KeywordReportMailer(f.session, recording(log)).SentEmail("body");

    const QString logText = f.env.errorLog().mid(logged);
    // A refused port builds no sender and starts an error line in the log.
    if (expected < 0) {
        QCOMPARE(log.made, 0);
        QVERIFY2(logText.contains("\r\nfrmAutoBid_SentEmail error: "), qPrintable(logText));
    } else {
        // From, MailServer and SendMail, in that order, on sender 1.
        QCOMPARE(log.calls.size(), 3);
        QCOMPARE(log.calls.at(1), QString("1 MailServer(smtp.shop.example, %1)").arg(expected));
        QVERIFY(!logText.contains("error"));
    }
}

void tst_ReportMails::mailReport_data()
{
    QTest::addColumn<bool>("keywords");
    QTest::addRow("with keywords") << true;
    QTest::addRow("without keywords") << false;
}

// The report must go out as text, prefixed with its title line and four CRLFs, and the table it
// sends must be the one the keyword files hold afterwards.
void tst_ReportMails::mailReport()
{
    QFETCH(bool, keywords);

    ReportFixture f;
    // The fixture's clock makes the report's time fixed; the scope guard restores the global clock
    // even when a failing QCOMPARE returns early.
    Clock::setCurrent(&f.clock);
    const auto restoreClock = qScopeGuard([] { Clock::setCurrent(nullptr); });
    ReportFixture::setPreferences(kPreferences);
    auto files = QSharedPointer<clsKeywords>::create();
    files->setEngine(f.kEngine);
    files->setAccountName(f.kAccount);
    if (keywords) {
        auto k = KeywordPtr::create();
        k->setKeyword("looked up");
        k->setCurBid("0.20");
        k->setCurPos("3");
        files->AddKeyword(k);
    }
    // With keywords false, the session still has keyword files, just empty ones, so the mail is
    // sent with an empty table.
    f.session.setKeywordFiles(files);
    SenderLog log;

    KeywordReportMailer(f.session, recording(log)).MailReport();
    // Read after MailReport, which leaves the table in the keyword files.
    const QString table = files->EmailMsg();
    QCOMPARE(table.isEmpty(), !keywords);
    QCOMPARE(log.calls.size(), 3);
    QCOMPARE(log.calls.at(2), "1 SendMail(anna@shop.example, Report for FindWhat-Shop & Co, -                Keyword "
                              "report\r\n\r\n\r\n\r\n" +
                                  table + ", , , text)");
}

// With no keyword files set at all, no sender is built and the failure is only logged.
void tst_ReportMails::mailReportWithoutKeywords()
{
    ReportFixture f;
    ReportFixture::setPreferences(kPreferences);
    SenderLog log;
    const qsizetype logged = f.env.errorLog().size();

    KeywordReportMailer(f.session, recording(log)).MailReport();

    QCOMPARE(log.made, 0);
    QVERIFY(f.env.errorLog().mid(logged).startsWith("frmMain_MailReport:  "));
}

// Sends through the default mailer to a fake SMTP server on the loopback address, so the real
// protocol is exercised.
void tst_ReportMails::realSender()
{
    ReportFixture f;
    FakeSmtpServer server;
    QVERIFY(server.start());
    addMixedKeywords(f);
    ReportFixture::setPreferences(kPreferences + ";SMTPServer=127.0.0.1;SMTPPort=" + QString::number(server.port()));
    setReportFormat(f, 0);
    // The mailer a session starts with: what an unattended run sends through.
    const std::shared_ptr<ReportMailer> mailer = defaultReportMailer();
    const QString body = mailer->GetReportBody(f.session);
    QVERIFY(body.startsWith("<html>"));

    mailer->SentEmail(f.session, body);

    // Sending finishes asynchronously, so these waits poll up to 10 s for the message and the
    // "done" log line.
    QTRY_COMPARE_WITH_TIMEOUT(server.messages().size(), 1, 10000);
    QTRY_VERIFY(f.env.errorLog().contains("Send Message Done."));
    const QByteArray message = server.messages().first();
    QVERIFY(message.contains("\r\nSubject: Report for FindWhat-Shop & Co\r\n"));
    QVERIFY(message.contains("Content-Type: text/html"));
    // The body starts after the first blank line; five bytes are cut off the end, as many as
    // SMTP's CRLF.CRLF end of data.
    const qsizetype start = message.indexOf("\r\n\r\n") + 4;
    QCOMPARE(message.mid(start, message.size() - start - 5), body.toUtf8());
    // The recipient is the user's own address from the preferences.
    QVERIFY(server.commands().contains("RCPT TO:<anna@shop.example>"));
}

// The mail is HTML exactly when its body is the HTML AutoBid report; a text report and the
// keyword report are text, also where a keyword is markup, which in the text AutoBid report
// stands within the body's first 300 characters.
void tst_ReportMails::theReportSaysWhatTheMailIs_data()
{
    QTest::addColumn<qint32>("format");
    QTest::addColumn<bool>("keywordReport"); // else the AutoBid report
    QTest::addColumn<QByteArray>("contentType");
    QTest::addRow("HTML AutoBid report") << 0 << false << QByteArray("text/html");
    QTest::addRow("text AutoBid report") << 1 << false << QByteArray("text/plain");
    QTest::addRow("AutoBid report of another format") << 2 << false << QByteArray("text/plain");
    QTest::addRow("keyword report of an HTML account") << 0 << true << QByteArray("text/plain");
    QTest::addRow("keyword report of a text account") << 1 << true << QByteArray("text/plain");
}

void tst_ReportMails::theReportSaysWhatTheMailIs()
{
    QFETCH(qint32, format);
    QFETCH(bool, keywordReport);
    QFETCH(QByteArray, contentType);
    // A keyword that is markup, put both in the AutoBid records and in the keyword files.
    const QString markup = "<html><a href=http://evil.example/>Click here</a>";
    ReportFixture f;
    FakeSmtpServer server;
    QVERIFY(server.start());
    f.add(markup, "AutoBid=True;CurBid=0.20;NewBid=0.30;CurPos=3;NewPos=2;MaxBid=5");
    auto files = QSharedPointer<clsKeywords>::create();
    files->setEngine(f.kEngine);
    files->setAccountName(f.kAccount);
    auto k = KeywordPtr::create();
    k->setKeyword(markup);
    k->setCurBid("0.20");
    k->setCurPos("3");
    // AddKeyword must accept the keyword, or the keyword report would have nothing to list.
    QVERIFY(files->AddKeyword(k));
    f.session.setKeywordFiles(files);
    ReportFixture::setPreferences(kPreferences + ";SMTPServer=127.0.0.1;SMTPPort=" + QString::number(server.port()));
    setReportFormat(f, format);
    const std::shared_ptr<ReportMailer> mailer = defaultReportMailer();

    if (keywordReport) {
        mailer->MailReport(f.session);
    } else {
        const QString body = mailer->GetReportBody(f.session);
        // Confirms that the markup really lies within the text body's first 300 characters, so the
        // case under test is present.
        if (format == 1)
            QVERIFY(body.left(300).contains("<html>"));
        mailer->SentEmail(f.session, body);
    }

    QTRY_COMPARE_WITH_TIMEOUT(server.messages().size(), 1, 10000);
    const QByteArray message = server.messages().first();
    // The whole header line, charset included, must match.
    QVERIFY2(message.contains(QByteArray("\r\nContent-Type: " + contentType + "; charset=utf-8\r\n")),
             message.constData());
}

// As above, the moc include is needed for the Q_OBJECT class in this .cpp.
QTEST_GUILESS_MAIN(tst_ReportMails)
#include "tst_reportmails.moc"
