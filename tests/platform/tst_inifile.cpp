#include "TestEnvironment.h"
#include "platform/IniFile.h"

#include <QTest>

class tst_inifile : public QObject
{
    Q_OBJECT

    QString m_path;
    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_path = m_env->root() + QStringLiteral("/t.ini");
    }
    void cleanup() { m_env.reset(); }

    void readRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        const QByteArray base = "[Login Detail]\r\nUserName=alice\r\n";
        QTest::addRow("plain") << base << "Login Detail"
                               << "UserName"
                               << "alice" << true;
        QTest::addRow("section case") << base << "login detail"
                                      << "UserName"
                                      << "alice" << true;
        QTest::addRow("key case") << base << "Login Detail"
                                  << "USERNAME"
                                  << "alice" << true;
        QTest::addRow("missing key") << base << "Login Detail"
                                     << "Other"
                                     << "" << false;
        QTest::addRow("missing section") << base << "ROL"
                                         << "UserName"
                                         << "" << false;
        QTest::addRow("blanks trimmed") << QByteArray("[s]\r\n  k  =   v w  \r\n") << "s"
                                        << "k"
                                        << "v w" << true;
        QTest::addRow("double quotes removed") << QByteArray("[s]\r\nk=\" v \"\r\n") << "s"
                                               << "k"
                                               << " v " << true;
        QTest::addRow("single quotes removed") << QByteArray("[s]\r\nk='x'\r\n") << "s"
                                               << "k"
                                               << "x" << true;
        QTest::addRow("one quote kept") << QByteArray("[s]\r\nk=\"x\r\n") << "s"
                                        << "k"
                                        << "\"x" << true;
        QTest::addRow("data characters") << QByteArray("[s]\r\nk=a;b=c,d<e>\r\n") << "s"
                                         << "k"
                                         << "a;b=c,d<e>" << true;
        QTest::addRow("first duplicate wins") << QByteArray("[s]\r\nk=1\r\nk=2\r\n") << "s"
                                              << "k"
                                              << "1" << true;
        QTest::addRow("repeated section is not read") << QByteArray("[s]\r\na=1\r\n[t]\r\n[s]\r\nb=2\r\n") << "s"
                                                      << "b"
                                                      << "" << false;
        QTest::addRow("first section of a name is read") << QByteArray("[s]\r\na=1\r\n[t]\r\n[S]\r\na=2\r\n") << "s"
                                                         << "a"
                                                         << "1" << true;
        QTest::addRow("lf only") << QByteArray("[s]\nk=v\n") << "s"
                                 << "k"
                                 << "v" << true;
        QTest::addRow("no final line end") << QByteArray("[s]\r\nk=v") << "s"
                                           << "k"
                                           << "v" << true;
        QTest::addRow("empty value") << QByteArray("[s]\r\nk=\r\n") << "s"
                                     << "k"
                                     << "" << true;
        QTest::addRow("windows-1252") << QByteArray("[s]\r\nk=\xa3"
                                                    "5 \x80\r\n")
                                      << "s"
                                      << "k" << QStringLiteral("\u00a35 \u20ac") << true;
        QTest::addRow("key outside section") << QByteArray("k=v\r\n[s]\r\n") << "s"
                                             << "k"
                                             << "" << false;
        QTest::addRow("section name blanks") << QByteArray(" [ s ] \r\nk=v\r\n") << "s"
                                             << "k"
                                             << "v" << true;
        QTest::addRow("unclosed bracket is no section") << QByteArray("[s]\r\n[broken\r\nk=v\r\n") << "s"
                                                        << "k"
                                                        << "v" << true;
        QTest::addRow("unclosed bracket line as key") << QByteArray("[s]\r\n[a=1\r\n") << "s"
                                                      << "[a"
                                                      << "1" << true;
    }
    void readRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, found);
        QVERIFY(writeFileBytes(m_path, file));
        bool wasFound = false;
        QCOMPARE(ini::read(m_path, section, key, &wasFound), value);
        QCOMPARE(wasFound, found);
    }

    void readCapsAt559()
    {
        QVERIFY(writeFileBytes(m_path, "[s]\r\nk=" + QByteArray(600, 'x') + "\r\n"));
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QString(559, QLatin1Char('x')));
    }

    void readMissingFile() { QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QString()); }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::addRow("new file") << QByteArray() << "s"
                                  << "k"
                                  << "v" << QByteArray("[s]\r\nk=v\r\n");
        QTest::addRow("replace in place")
            << QByteArray("; note\r\n[s]\r\na=1\r\nK = old\r\nb=2\r\n[t]\r\nk=x\r\n") << "S"
            << "k"
            << "new" << QByteArray("; note\r\n[s]\r\na=1\r\nk=new\r\nb=2\r\n[t]\r\nk=x\r\n");
        QTest::addRow("new key after last key of section")
            << QByteArray("[s]\r\na=1\r\n\r\n[t]\r\nx=y\r\n") << "s"
            << "k"
            << "v" << QByteArray("[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nx=y\r\n");
        QTest::addRow("new key in empty section") << QByteArray("[s]\r\n[t]\r\n") << "s"
                                                  << "k"
                                                  << "v" << QByteArray("[s]\r\nk=v\r\n[t]\r\n");
        QTest::addRow("new section appended") << QByteArray("[s]\r\na=1\r\n") << "t"
                                              << "k"
                                              << "v" << QByteArray("[s]\r\na=1\r\n[t]\r\nk=v\r\n");
        QTest::addRow("appended after unterminated line") << QByteArray("[s]\r\na=1") << "t"
                                                          << "k"
                                                          << "v" << QByteArray("[s]\r\na=1\r\n[t]\r\nk=v\r\n");
        QTest::addRow("lf file keeps its other lines") << QByteArray("[s]\na=1\nk=2\n") << "s"
                                                       << "k"
                                                       << "3" << QByteArray("[s]\na=1\nk=3\n");
        QTest::addRow("line breaks in value become blanks")
            << QByteArray("[s]\r\n") << "s"
            << "k"
            << "a\r\n[evil]\nx=1" << QByteArray("[s]\r\nk=a  [evil] x=1\r\n");
        QTest::addRow("windows-1252 value")
            << QByteArray() << "s"
            << "k" << QStringLiteral("\u00a3\u20ac\u00e9") << QByteArray("[s]\r\nk=\xa3\x80\xe9\r\n");
        QTest::addRow("unclosed bracket stays in its section") << QByteArray("[s]\r\n[broken\r\nk=1\r\n") << "s"
                                                               << "k"
                                                               << "2" << QByteArray("[s]\r\n[broken\r\nk=2\r\n");
        QTest::addRow("first of duplicate keys replaced") << QByteArray("[s]\r\nk=1\r\nk=2\r\n") << "s"
                                                          << "k"
                                                          << "3" << QByteArray("[s]\r\nk=3\r\nk=2\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (!before.isEmpty())
            QVERIFY(writeFileBytes(m_path, before));
        QVERIFY(ini::write(m_path, section, key, value));
        QCOMPARE(readFileBytes(m_path), after);
    }

    // What the writer writes, the reader gives back: a value the reader's rules would change is
    // written so that they give it back; and valueFit says which values cannot come back at all.
    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line"); // the line written
        QTest::addColumn<bool>("whole");      // read() gives back the value
        QTest::addColumn<QString>("character");
        // clang-format off
        QTest::addRow("plain") << "Summer" << QByteArray("k=Summer") << true << "";
        QTest::addRow("single quotes around") << "'Summer'" << QByteArray("k=\"'Summer'\"") << true << "";
        QTest::addRow("double quotes around") << "\"Summer\"" << QByteArray("k=\"\"Summer\"\"") << true << "";
        QTest::addRow("two quotes alone") << "''" << QByteArray("k=\"''\"") << true << "";
        QTest::addRow("quotes and blanks inside") << "' a '" << QByteArray("k=\"' a '\"") << true << "";
        QTest::addRow("one quote") << "'Summer" << QByteArray("k='Summer") << true << "";
        QTest::addRow("unlike quotes") << "'Summer\"" << QByteArray("k='Summer\"") << true << "";
        QTest::addRow("quotes inside") << "O'Brien's" << QByteArray("k=O'Brien's") << true << "";
        QTest::addRow("lone quote") << "'" << QByteArray("k='") << true << "";
        QTest::addRow("blanks around") << "  x  " << QByteArray("k=\"  x  \"") << true << "";
        QTest::addRow("tab in front") << "\tx" << QByteArray("k=\"\tx\"") << true << "";
        QTest::addRow("windows-1252") << QStringLiteral("caf\u00e9 \u20ac5") << QByteArray("k=caf\xe9 \x80" "5")
                                      << true << "";
        QTest::addRow("559 characters") << QString(559, 'x') << "k=" + QByteArray(559, 'x') << true << "";
        QTest::addRow("560 characters") << QString(560, 'x') << "k=" + QByteArray(560, 'x') << false << "";
        QTest::addRow("cyrillic") << QStringLiteral("\u0438\u0432\u0430\u043d") << QByteArray("k=????") << false
                                  << QStringLiteral("\u0438");
        QTest::addRow("emoji") << QStringLiteral("a\U0001F600") << QByteArray("k=a?") << false
                               << QStringLiteral("\U0001F600");
        QTest::addRow("line break") << "a\nb" << QByteArray("k=a b") << false << "\n";
        // clang-format on
    }
    void writtenValuesReadBack()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QFETCH(bool, whole);
        QFETCH(QString, character);
        QVERIFY(ini::write(m_path, QStringLiteral("s"), QStringLiteral("k"), value));
        QCOMPARE(readFileBytes(m_path), "[s]\r\n" + line + "\r\n");
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")) == value, whole);
        const TextFit fit = ini::valueFit(value);
        QCOMPARE(fit.whole(), whole);
        QCOMPARE(fit.kind == TextFit::TooLong, !whole && character.isEmpty());
        QCOMPARE(fit.character, character);
    }

    void cacheSeesOwnWrites()
    {
        QVERIFY(ini::write(m_path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1")));
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1"));
        // Same size, same second: only the invalidation on write makes the new value visible.
        QVERIFY(ini::write(m_path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("2"));
    }

    void cacheSeesOutsideChanges()
    {
        QVERIFY(writeFileBytes(m_path, "[s]\r\nk=1\r\n"));
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1"));
        QVERIFY(writeFileBytes(m_path, "[s]\r\nk=22\r\n"));
        QCOMPARE(ini::read(m_path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("22"));
    }

    void writeFailsWhenFolderMissing()
    {
        QVERIFY(!ini::write(m_env->root() + QStringLiteral("/no/such/dir/x.ini"), QStringLiteral("s"),
                            QStringLiteral("k"), QStringLiteral("v")));
    }
};

QTEST_GUILESS_MAIN(tst_inifile)
#include "tst_inifile.moc"
