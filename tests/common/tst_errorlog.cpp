/*
 * Tests for the error log: lines are appended with CRLF and stored one byte per character, each
 * line reaches the file at once, logs survive a close, and a run header follows an old log of up
 * to 32000 bytes.
 */
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/modCommon.h"
#include "platform/ErrorLog.h"

#include <QTest>

class tst_errorlog : public QObject
{
    Q_OBJECT

private slots:
    void appendsAcrossRuns()
    {
        TestEnvironment env;
        WriteLog(QStringLiteral("first"));
        WriteLog(QStringLiteral("second \u00a3"));
        // The pound sign is stored as the single byte 0xA3, so lines are written in Latin-1.
        QCOMPARE(readFileBytes(env.paths().errorLogPath()), QByteArray("first\r\nsecond \xa3\r\n"));
        // Closing makes the next WriteLog reopen the file and append to it, not truncate it.
        errorlog::close(); // a new run
        WriteLog(QStringLiteral("third"));
        QCOMPARE(readFileBytes(env.paths().errorLogPath()), QByteArray("first\r\nsecond \xa3\r\nthird\r\n"));
    }

    void eachLineReachesTheFileAtOnce()
    {
        TestEnvironment env;
        WriteLog(QStringLiteral("line"));
        // Read while the log is still open: nothing waits in a buffer.
        QCOMPARE(readFileBytes(env.paths().errorLogPath()), QByteArray("line\r\n"));
    }

    void startRun_data()
    {
        QTest::addColumn<int>("existingSize");
        QTest::addColumn<bool>("kept");
        QTest::addRow("no log") << 0 << false;
        QTest::addRow("small log kept") << 100 << true;
        // The limit is inclusive: 32000 bytes are kept and 32001 bytes are deleted before the
        // header.
        QTest::addRow("exactly 32000 kept") << 32000 << true;
        QTest::addRow("over 32000 deleted") << 32001 << false;
    }
    void startRun()
    {
        QFETCH(int, existingSize);
        QFETCH(bool, kept);
        TestEnvironment env;
        const QByteArray old(existingSize, 'o');
        if (existingSize > 0)
            QVERIFY(writeFileBytes(env.paths().errorLogPath(), old));
        const MockClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)));
        errorlog::startRun(env.paths(), clock);
        WriteLog(QStringLiteral("after"));
        // The header is a blank line, the version line, the clock's time and 36 dashes, each
        // ending in CRLF.
        const QByteArray header = "\r\nCorvane - Version: " + errorlog::versionText().toLatin1() +
                                  "\r\n Time: 2026-12-14 08:05:09\r\n" + QByteArray(36, '-') + "\r\nafter\r\n";
        QCOMPARE(readFileBytes(env.paths().errorLogPath()), (kept ? old : QByteArray()) + header);
    }

    void versionHasTwoDigitRevision()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d\\d$")).match(errorlog::versionText()).hasMatch());
    }

    void unwritableLogLosesLineQuietly()
    {
        TestEnvironment env;
        // A folder at the log path makes opening the file fail; WriteLog must return without
        // throwing and must leave the folder in place.
        QVERIFY(QDir().mkpath(env.paths().errorLogPath())); // a folder where the log should be
        WriteLog(QStringLiteral("lost"));
        QVERIFY(QFileInfo(env.paths().errorLogPath()).isDir());
    }
};

QTEST_GUILESS_MAIN(tst_errorlog)
#include "tst_errorlog.moc"
