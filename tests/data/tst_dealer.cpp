/*
 * Checks how DealerSettings picks the dealer name, e-mail, dealer URL and support URL, either from
 * a reseller INI file or from the maker's built-in values. Each data row may write reseller bytes
 * at DealerSettings::resellerFilePath() before a fresh DealerSettings runs GetSettings(). The four
 * getters are then compared as one list. The test also checks that the reseller path lies in the
 * environment's Windows folder and that reading the settings leaves the file unchanged.
 */
#include "TestEnvironment.h"
#include "data/DealerSettings.h"

#include <QTest>

class tst_dealer : public QObject
{
    Q_OBJECT

private slots:
    void resellerFile_data()
    {
        QTest::addColumn<QByteArray>("file");     // empty: no reseller file
        QTest::addColumn<QStringList>("members"); // Dealername, DealerEmail, DealerURL, SupportURL

        const QStringList maker{"Quennet", "sales@quennet.example", "https://www.quennet.example/",
                                "https://www.quennet.example/support"};
        QTest::addRow("no file") << QByteArray() << maker;
        QTest::addRow("complete entry")
            << QByteArray("[Dealer]\r\nName=Resell Ltd\r\nEmail=info@resell.example\r\nWebSite=www.resell.example\r\n"
                          "Home=http://resell.example/\r\nSupportURL=http://resell.example/help\r\n"
                          "UpdateURL=http://resell.example/update\r\n")
            << QStringList{"Resell Ltd", "info@resell.example", "http://resell.example/", "http://resell.example/help"};
        // With a name and web site but no Home key, the dealer URL switches to the maker's order
        // page, while the name and e-mail still come from the file.
        QTest::addRow("name and web site, no home page")
            << QByteArray("[Dealer]\r\nName=Resell Ltd\r\nEmail=info@resell.example\r\nWebSite=www.resell.example\r\n")
            << QStringList{"Resell Ltd", "info@resell.example", "https://www.quennet.example/order",
                           "https://www.quennet.example/support"};
        // Without a WebSite key, every value falls back to the maker's, even though Name, Email,
        // Home and SupportURL are present.
        QTest::addRow("no web site: the maker's values")
            << QByteArray("[Dealer]\r\nName=Resell Ltd\r\nEmail=info@resell.example\r\nHome=http://resell.example/\r\n"
                          "SupportURL=http://resell.example/help\r\n")
            << maker;
        QTest::addRow("no name: the maker's values")
            << QByteArray("[Dealer]\r\nWebSite=www.resell.example\r\nHome=http://resell.example/\r\n") << maker;
        // The section and key names here are all lower case, and they are still read, so matching
        // is not case-sensitive. A missing Email gives an empty string, not the maker's address.
        QTest::addRow("no e-mail stays empty")
            << QByteArray(
                   "[dealer]\r\nname=Resell Ltd\r\nwebsite=www.resell.example\r\nhome=http://resell.example/\r\n")
            << QStringList{"Resell Ltd", "", "http://resell.example/", "https://www.quennet.example/support"};
        // "\r\n" is not empty, so this row really writes a file. It then behaves like the row with
        // no file.
        QTest::addRow("empty file") << QByteArray("\r\n") << maker;
    }
    void resellerFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, members);
        TestEnvironment env;
        // Only non-empty rows write a file, so the "no file" row leaves the path absent.
        if (!file.isEmpty())
            QVERIFY(writeFileBytes(DealerSettings::resellerFilePath(), file));
        DealerSettings dealer;
        dealer.GetSettings();
        QCOMPARE(QStringList({dealer.Dealername().toString(), dealer.DealerEmail().toString(),
                              dealer.DealerURL().toString(), dealer.SupportURL().toString()}),
                 members);
        QCOMPARE(DealerSettings::resellerFilePath(), env.paths().windowsFolder() + QStringLiteral("nivra.ini"));
        // For the "no file" row this expects the read of an absent file to give empty bytes, which
        // means GetSettings did not create the file.
        QCOMPARE(readFileBytes(DealerSettings::resellerFilePath()), file); // never written
    }
};

QTEST_GUILESS_MAIN(tst_dealer)
#include "tst_dealer.moc"
