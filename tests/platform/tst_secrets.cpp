/*
 * Exercises secrets::protectSecret, unprotectSecret and isProtected. A protected value is "CVP1:"
 * followed by base64, differs on each call, and round-trips under the key kept at the
 * TestEnvironment's secretKeyPath. A key from another environment, a damaged or altered value, or
 * a key that cannot be read makes the result an empty string; failures are logged without the
 * secret or the stored text, and a value without the prefix passes through unchanged.
 */
#include "TestEnvironment.h"
#include "platform/SecretProtection.h"

#include <QTest>

class tst_secrets : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addRow("ascii") << QStringLiteral("p&ss+w%rd=");
        QTest::addRow("non-ascii") << QStringLiteral("\u00e9\u00a3\u20ac x");
        QTest::addRow("long") << QString(2000, QLatin1Char('z'));
    }
    void roundTrip()
    {
        QFETCH(QString, secret);
        TestEnvironment env;
        const QString stored = secrets::protectSecret(secret);
        QVERIFY(stored.startsWith(QStringLiteral("CVP1:")));
        // The plain secret must not appear anywhere in the stored text.
        QVERIFY(!stored.contains(secret));
        QCOMPARE(secrets::unprotectSecret(stored), secret);
        // A fresh nonce each time.
        QVERIFY(secrets::protectSecret(secret) != stored);
    }

    void keyFileIsPrivateAndKept()
    {
        TestEnvironment env;
        const QString stored = secrets::protectSecret(QStringLiteral("x"));
        const QFileInfo info(env.paths().secretKeyPath());
        // The first protectSecret call creates a 32-byte key file that group and others cannot
        // read, and the value can still be read back with that key.
        QCOMPARE(info.size(), 32);
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(secrets::unprotectSecret(stored), QStringLiteral("x"));
    }

    void legacyPlainValue()
    {
        TestEnvironment env;
        // A value without the prefix counts as a plain legacy value and is returned as is.
        QCOMPARE(secrets::unprotectSecret(QStringLiteral("plainpass")), QStringLiteral("plainpass"));
        QVERIFY(!secrets::isProtected(QStringLiteral("plainpass")));
        // An empty secret is stored as an empty string, with no prefix.
        QCOMPARE(secrets::protectSecret(QString()), QString());
    }

    void wrongKeyReadsEmptyAndLogsNoValue()
    {
        QString stored;
        {
            TestEnvironment env;
            stored = secrets::protectSecret(QStringLiteral("hunter2"));
        }
        TestEnvironment other; // another user's key
        QCOMPARE(secrets::unprotectSecret(stored), QString());
        const QString log = other.errorLog();
        QVERIFY(log.contains(QStringLiteral("secrets_unprotectSecret error")));
        QVERIFY(!log.contains(stored));
        QVERIFY(!log.contains(QStringLiteral("hunter2")));
    }

    void damagedValueReadsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        // Covers base64 that will not decode, a value too short to hold what protectSecret writes,
        // and a prefix with nothing after it.
        QTest::addRow("not base64") << QStringLiteral("CVP1:***");
        QTest::addRow("too short") << QStringLiteral("CVP1:AAAA");
        QTest::addRow("prefix only") << QStringLiteral("CVP1:");
    }
    void damagedValueReadsEmpty()
    {
        QFETCH(QString, stored);
        TestEnvironment env;
        QCOMPARE(secrets::unprotectSecret(stored), QString());
    }

    // The link points into a folder where no key file exists. protectSecret must fail and return
    // empty, without creating a new key through the link or replacing the link itself.
    void keyThatCannotBeReadIsNeverReplaced()
    {
        TestEnvironment env;
        // The key lives behind a link whose target cannot be read just now (a volume not mounted).
        const QString target = env.root() + QStringLiteral("/volume/secret.key");
        QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/volume")));
        QVERIFY(QFile::link(target, env.paths().secretKeyPath()));
        QCOMPARE(secrets::protectSecret(QStringLiteral("x")), QString());
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(env.paths().secretKeyPath()).isSymLink());
        QVERIFY(env.errorLog().contains(QStringLiteral("secrets_userKey error")));
    }

    void tamperedCiphertextReadsEmpty()
    {
        TestEnvironment env;
        QString stored = secrets::protectSecret(QStringLiteral("secret"));
        // mid(5) drops the five characters of "CVP1:". Flipping the lowest bit of the last byte
        // must make the whole value unreadable, so unprotectSecret returns empty rather than
        // altered text.
        QByteArray box = QByteArray::fromBase64(stored.mid(5).toLatin1());
        box[box.size() - 1] = char(box[box.size() - 1] ^ 1);
        stored = QStringLiteral("CVP1:") + QString::fromLatin1(box.toBase64());
        QCOMPARE(secrets::unprotectSecret(stored), QString());
    }
};

QTEST_GUILESS_MAIN(tst_secrets)
#include "tst_secrets.moc"
