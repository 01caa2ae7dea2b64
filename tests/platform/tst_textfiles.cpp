#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "platform/Cp1252.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

#include <QTest>

class tst_textfiles : public QObject
{
    Q_OBJECT

private slots:
    void codecRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("ascii") << QStringLiteral("abc;#1.25") << QByteArray("abc;#1.25");
        QTest::addRow("pound") << QStringLiteral("\u00a30.05")
                               << QByteArray("\xa3"
                                             "0.05");
        QTest::addRow("euro") << QStringLiteral("\u20ac1")
                              << QByteArray("\x80"
                                            "1");
        QTest::addRow("latin1 accents") << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
        QTest::addRow("curly quotes and dash") << QStringLiteral("\u201cx\u201d\u2013") << QByteArray("\x93x\x94\x96");
    }
    void codecRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1252::encode(text), bytes);
        QCOMPARE(cp1252::decode(bytes), text);
    }

    void unmappableBecomesQuestionMark()
    {
        QCOMPARE(cp1252::encode(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
        // A character outside the basic plane is one "?", not two.
        QCOMPARE(cp1252::encode(QString::fromUtf8("x\xf0\x9f\x98\x80y")), QByteArray("x?y"));
    }

    void undefinedBytesSurviveRoundTrip()
    {
        const QByteArray bytes("\x81\x8d\x8f\x90\x9d", 5);
        QCOMPARE(cp1252::encode(cp1252::decode(bytes)), bytes);
    }

    void readAcceptsCrLfAndLf()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/mixed.txt");
        QVERIFY(writeFileBytes(path, "a\r\nb\n\r\nc\xa3"));
        const TextReadResult read = readTextFile(path);
        QVERIFY(read.ok);
        QVERIFY(read.exists);
        QCOMPARE(splitNonEmptyLines(read.text), (QStringList{"a", "b", QStringLiteral("c\u00a3")}));
    }

    void readMissingAndUnreadable()
    {
        TestEnvironment env;
        const TextReadResult missing = readTextFile(env.root() + QStringLiteral("/none.txt"));
        QVERIFY(missing.ok);
        QVERIFY(!missing.exists);
        QVERIFY(missing.text.isEmpty());

        const QString folder = env.root() + QStringLiteral("/folder.txt");
        QVERIFY(QDir().mkpath(folder));
        const TextReadResult unreadable = readTextFile(folder);
        QVERIFY(unreadable.exists);
        QVERIFY(!unreadable.ok);
    }

    void atomicWriteReplacesWhole()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/f.dat");
        QVERIFY(writeFileBytes(path, "old contents that are longer"));
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("new\u20ac\r\n")));
        QCOMPARE(readFileBytes(path), QByteArray("new\x80\r\n"));
    }

    void failedWriteLeavesOldFile()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/f.dat");
        const QByteArray old("old\r\nfile\r\n");
        QVERIFY(writeFileBytes(path, old));
        {
            FileSizeLimit limit(16);
            QVERIFY(!writeTextFileAtomic(path, QString(4096, QLatin1Char('x'))));
        }
        QCOMPARE(readFileBytes(path), old);
        // No temporary file is left behind.
        QCOMPARE(QDir(env.root()).entryList(QDir::Files), QStringList{"f.dat"});
    }

    void longFileNames_data()
    {
        QTest::addColumn<int>("nameBytes");
        QTest::addRow("short") << 20;
        QTest::addRow("longest for the usual temporary") << 240;
        QTest::addRow("escaped keyword length") << 254;
    }
    void longFileNames()
    {
        QFETCH(int, nameBytes);
        TestEnvironment env;
        const QString path = env.root() + QLatin1Char('/') + QString(nameBytes - 4, QLatin1Char('k')) + ".dat";
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("one")));
        QVERIFY(writeTextFileAtomic(path, QStringLiteral("two")));
        QCOMPARE(readFileBytes(path), QByteArray("two"));
        {
            FileSizeLimit limit(16);
            QVERIFY(!writeTextFileAtomic(path, QString(4096, QLatin1Char('x'))));
        }
        QCOMPARE(readFileBytes(path), QByteArray("two"));
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A save killed mid-write leaves its temporary behind; the next save beside it removes those of
    // its own naming that are older than a minute, and nothing else.
    void leftoverTemporariesGo_data()
    {
        QTest::addColumn<int>("sync"); // WriteSync
        QTest::addColumn<int>("nameBytes");
        QTest::addRow("result file, no sync") << int(WriteSync::None) << 20;
        QTest::addRow("long name") << int(WriteSync::ToDisk) << 250;
        QTest::addRow("usual save") << int(WriteSync::ToDisk) << 20;
    }
    void leftoverTemporariesGo()
    {
        QFETCH(int, sync);
        QFETCH(int, nameBytes);
        TestEnvironment env;
        const QString folder = env.root() + QStringLiteral("/results");
        QVERIFY(QDir().mkpath(folder));
        const auto make = [&](const QString &name, int ageSeconds) {
            const QString path = folder + QLatin1Char('/') + name;
            QVERIFY(writeFileBytes(path, QByteArray(1024, 'x')));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral(".corvane.3k9f2mz8q1xa"), 120);        // killed two minutes ago
        make(QStringLiteral(".corvane.0a1b2c3d4e5f6.xlsx"), 3600); // a spreadsheet report's
        make(QStringLiteral(".corvane.7hw2k1mzp0qd"), 0);          // another process saving now
        make(QStringLiteral(".corvane.lock"), 3600);               // a lock file of its own name
        make(QStringLiteral(".corvane.Not-Ours"), 3600);
        make(QStringLiteral("keep.dat"), 3600);
        const QString path = folder + QLatin1Char('/') + QString(nameBytes - 4, QLatin1Char('k')) + ".dat";
        QVERIFY(writeBytesAtomic(path, "new", nullptr, false, WriteSync(sync)));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QFileInfo(path).fileName());
        left.sort();
        QCOMPARE(left, (QStringList{".corvane.7hw2k1mzp0qd", ".corvane.Not-Ours", ".corvane.lock", "keep.dat"}));
        QCOMPARE(readFileBytes(path), QByteArray("new"));
    }

    void writeIntoFolderFails()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/taken");
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        QVERIFY(!writeTextFileAtomic(path, QStringLiteral("x")));
        QVERIFY(QFileInfo(path + QStringLiteral("/inner")).isDir());
    }

    void safeFileComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addRow("plain") << QStringLiteral("FindWhat") << true;
        QTest::addRow("parentheses") << QStringLiteral("Xuppa(Bay9)") << true;
        QTest::addRow("blank inside") << QStringLiteral("my account") << true;
        QTest::addRow("percent") << QStringLiteral("100%") << true;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("dot") << QStringLiteral(".") << false;
        QTest::addRow("dotdot") << QStringLiteral("..") << false;
        QTest::addRow("dots only") << QStringLiteral("....") << false;
        QTest::addRow("slash") << QStringLiteral("a/b") << false;
        QTest::addRow("traversal") << QStringLiteral("../x") << false;
        QTest::addRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::addRow("colon") << QStringLiteral("c:x") << false;
        QTest::addRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::addRow("control") << QStringLiteral("a\tb") << false;
        QTest::addRow("newline") << QStringLiteral("a\nb") << false;
        for (const char *c : {"<", ">", "\"", "|", "?", "*"})
            QTest::addRow("char %s", c) << QStringLiteral("a") + QLatin1String(c) << false;
        QTest::addRow("200 bytes") << QString(200, QLatin1Char('k')) << true;
        QTest::addRow("201 bytes") << QString(201, QLatin1Char('k')) << false;
        QTest::addRow("100 two-byte chars") << QString(100, QChar(0xe9)) << true;
        QTest::addRow("101 two-byte chars") << QString(101, QChar(0xe9)) << false;
    }
    void safeFileComponent()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(::safeFileComponent(name), safe);
    }

    void keywordFileComponent_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("file");
        QTest::addRow("plain") << QStringLiteral("cheap flights") << QStringLiteral("cheap flights");
        QTest::addRow("question") << QStringLiteral("what is ppc?") << QStringLiteral("what is ppc%3F");
        QTest::addRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::addRow("traversal") << QStringLiteral("../../x") << QStringLiteral("..%2F..%2Fx");
        QTest::addRow("colon and star") << QStringLiteral("c:*") << QStringLiteral("c%3A%2A");
        QTest::addRow("all reserved") << QStringLiteral("\\\"<>|") << QStringLiteral("%5C%22%3C%3E%7C");
        QTest::addRow("percent escaped") << QStringLiteral("100% off") << QStringLiteral("100%25 off");
        QTest::addRow("an escape typed") << QStringLiteral("a%2Fb") << QStringLiteral("a%252Fb");
        QTest::addRow("dot") << QStringLiteral(".") << QStringLiteral("%2E");
        QTest::addRow("dots") << QStringLiteral("..") << QStringLiteral("%2E%2E");
        QTest::addRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a%09b");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("200 bytes") << QString(200, QLatin1Char('k')) << QString(200, QLatin1Char('k'));
        QTest::addRow("201 bytes") << QString(201, QLatin1Char('k')) << QString();
        QTest::addRow("escapes past 200") << QString(199, QLatin1Char('k')) + QLatin1Char('?')
                                          << QString(199, QLatin1Char('k')) + QStringLiteral("%3F");
    }
    void keywordFileComponent()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, file);
        QCOMPARE(::keywordFileComponent(keyword), file);
        if (!file.isEmpty())
            QVERIFY(::safeFileComponent(file) || file.toUtf8().size() > 200);
    }

    // Two keywords never share a result or cache file.
    void keywordFilesAreOneToOne_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
        QTest::addRow("question") << QStringLiteral("why?") << QStringLiteral("why%3F");
        QTest::addRow("dots") << QStringLiteral("..") << QStringLiteral("%2E%2E");
        QTest::addRow("percent") << QStringLiteral("50%") << QStringLiteral("50%25");
    }
    void keywordFilesAreOneToOne()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(!::keywordFileComponent(first).isEmpty());
        QVERIFY(::keywordFileComponent(first) != ::keywordFileComponent(second));
    }
};

QTEST_GUILESS_MAIN(tst_textfiles)
#include "tst_textfiles.moc"
