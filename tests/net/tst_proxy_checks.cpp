#include "net/ProxySettingsCheck.h"

#include <QTest>

// The checks of a typed proxy server and port before they are stored.
class tst_proxy_checks : public QObject
{
    Q_OBJECT
private slots:
    void proxyAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused
        QTest::addRow("plain host") << "proxy.example"
                                    << "proxy.example";
        QTest::addRow("leading http://") << "http://proxy.example"
                                         << "proxy.example";
        QTest::addRow("scheme in capitals") << "HTTP://Proxy.Example"
                                            << "Proxy.Example";
        QTest::addRow("blanks around") << "  http://10.0.0.1  "
                                       << "10.0.0.1";
        QTest::addRow("http:// later in the text") << "proxyhttp://x"
                                                   << "proxyhttp://x";
        // Dropping the scheme may leave nothing; then the address is refused rather than stored
        // empty.
        QTest::addRow("http:// alone") << "http://"
                                       << "";
        QTest::addRow("http:// and blanks") << "http://   "
                                            << "";
        QTest::addRow("empty") << ""
                               << "";
        QTest::addRow("blanks only") << "   "
                                     << "";
    }
    void proxyAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const std::optional<QString> result = proxycheck::proxyAddress(typed);
        // Acceptance is checked first, so a wrongly refused or wrongly accepted input fails here
        // before any text is compared.
        QCOMPARE(result.has_value(), !stored.isEmpty());
        if (result)
            QCOMPARE(*result, stored);
    }

    void proxyPort_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused
        QTest::addRow("8080") << "8080"
                              << "8080";
        QTest::addRow("lowest") << "1"
                                << "1";
        QTest::addRow("highest") << "65535"
                                 << "65535";
        QTest::addRow("blanks around") << " 3128 "
                                       << "3128";
        // Leading zeros are dropped, so the stored port is the plain number: "0080" becomes "80".
        QTest::addRow("leading zeros") << "0080"
                                       << "80";
        QTest::addRow("zero") << "0"
                              << "";
        QTest::addRow("negative") << "-1"
                                  << "";
        QTest::addRow("fraction") << "1.5"
                                  << "";
        QTest::addRow("exponent") << "1e3"
                                  << "";
        QTest::addRow("too large") << "70000"
                                   << "";
        // Twenty digits overflow even a 64-bit integer, and the input must still be refused rather
        // than wrapped into range.
        QTest::addRow("far too large") << "99999999999999999999"
                                       << "";
        // An explicit sign is refused even though 80 alone is in range.
        QTest::addRow("plus sign") << "+80"
                                   << "";
        QTest::addRow("blank inside") << "80 80"
                                      << "";
        QTest::addRow("letters") << "abc"
                                 << "";
        QTest::addRow("empty") << ""
                               << "";
    }
    void proxyPort()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const std::optional<QString> result = proxycheck::proxyPort(typed);
        QCOMPARE(result.has_value(), !stored.isEmpty());
        if (result)
            QCOMPARE(*result, stored);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_proxy_checks)
#include "tst_proxy_checks.moc"
