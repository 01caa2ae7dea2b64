#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "platform/RegistryStore.h"

#include <QtTest>

class tst_registry : public QObject
{
    Q_OBJECT

private slots:
    void missingKeyReadsDefault()
    {
        TestEnvironment env;
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("8080")),
                 QStringLiteral("8080"));
    }

    void writeIntoMissingKeyDoesNothing()
    {
        TestEnvironment env;
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Preference));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("1"));
    }

    void values_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << "Proxy"
                               << "proxy.local"
                               << "proxy.local";
        QTest::addRow("empty reads default") << "Port"
                                             << ""
                                             << "DEFAULT";
        QTest::addRow("1023 characters") << "Long" << QString(1023, QLatin1Char('a'))
                                         << QString(1023, QLatin1Char('a'));
        QTest::addRow("1024 characters") << "Long" << QString(1024, QLatin1Char('a')) << "DEFAULT";
        QTest::addRow("name with parenthesis") << "Xuppa(Bay9)"
                                               << "0"
                                               << "0";
        QTest::addRow("name with slash") << "a/b"
                                         << "1"
                                         << "1";
        QTest::addRow("name with equals") << "a=b"
                                          << "x=y"
                                          << "x=y";
        QTest::addRow("name with bracket") << "a]b["
                                           << "[v]"
                                           << "[v]";
        QTest::addRow("value with line breaks") << "Multi"
                                                << "a\r\nb\nc"
                                                << "a\r\nb\nc";
        QTest::addRow("value with percent") << "Pct"
                                            << "100%25"
                                            << "100%25";
        QTest::addRow("unicode") << QStringLiteral("n\u00e9") << QStringLiteral("\u00a3\u20ac")
                                 << QStringLiteral("\u00a3\u20ac");
    }
    void values()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, value);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, QStringLiteral("DEFAULT")),
                 expected);
        // A new instance reads the same from the file.
        RegistryStore::resetCurrent();
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, name, REG_SZ, QStringLiteral("DEFAULT")),
                 expected);
    }

    void namesIgnoreCase()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("TimeOut"), REG_SZ,
                         QStringLiteral("30"));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference.toUpper(), QStringLiteral("TIMEOUT"), REG_SZ,
                         QStringLiteral("45"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference.toLower(), QStringLiteral("timeout"), REG_SZ,
                                  QString()),
                 QStringLiteral("45"));
    }

    void createKeyKeepsValuesAndParents()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ,
                         QStringLiteral("1.0.0"));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, QStringLiteral("Version"), REG_SZ, QString()),
                 QStringLiteral("1.0.0"));
        QVERIFY(RegistryStore::current().keyExists(QStringLiteral("Software\\Quennet")));
    }

    void storeFileIsPrivate()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        const QFileInfo info(env.paths().registryPath());
        QVERIFY(info.exists());
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void unsupportedTypeLogsWithoutValue()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                         QStringLiteral("hunter2"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_DWORD,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_DWORD,
                         QStringLiteral("secret2"));
        const QString log = env.errorLog();
        QVERIFY(log.contains(QStringLiteral("RegistryAPI_GetRegistryValue: Unsupported value type")));
        QVERIFY(log.contains(QStringLiteral("GetRegistryValue End")));
        QVERIFY(log.contains(QStringLiteral("RegistryAPI_SetRegistryValue:  Unsupported value type")));
        QVERIFY(log.contains(QStringLiteral("end fo procedure")));
        QVERIFY(!log.contains(QStringLiteral("hunter2")));
        QVERIFY(!log.contains(QStringLiteral("secret2")));
    }

    void failedKeyCreationLeavesNoKey()
    {
        TestEnvironment env;
        // A folder where the store's file should be makes every write fail.
        QVERIFY(QDir().mkpath(env.paths().registryPath() + QStringLiteral("/x")));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        QVERIFY(!RegistryStore::current().keyExists(regkeys::Preference));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryAPI_CreateRegistryKey:  ")));
        // Once the store can be written again, a write into the key that was never made does nothing.
        QVERIFY(QDir(env.paths().registryPath()).removeRecursively());
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ, QStringLiteral("1"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(!QFileInfo::exists(env.paths().registryPath()));
    }

    void unreadableStoreIsNeverReplaced()
    {
        TestEnvironment env;
        // The store is loaded while its file cannot be read (a folder stands in for an unreadable file).
        QVERIFY(QDir().mkpath(env.paths().registryPath()));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Port"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryStore_load error")));
        // Whatever the file holds by now, a store that never read it must not write over it.
        QVERIFY(QDir(env.paths().registryPath()).removeRecursively());
        QVERIFY(writeFileBytes(env.paths().registryPath(), "[Software\\Quennet]\nKept=1\n"));
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        QCOMPARE(readFileBytes(env.paths().registryPath()), QByteArray("[Software\\Quennet]\nKept=1\n"));
    }

    void failedStoreWriteIsLoggedWithoutValue()
    {
        TestEnvironment env;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        // A folder where the store's file should be makes every write fail.
        QFile::remove(env.paths().registryPath());
        QVERIFY(QDir().mkpath(env.paths().registryPath() + QStringLiteral("/x")));
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                         QStringLiteral("hunter2"));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, QStringLiteral("Auth_Password"), REG_SZ,
                                  QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(env.errorLog().contains(QStringLiteral("RegistryAPI_SetRegistryValue:  ")));
        QVERIFY(!env.errorLog().contains(QStringLiteral("hunter2")));
    }
};

QTEST_GUILESS_MAIN(tst_registry)
#include "tst_registry.moc"
