#pragma once

#include <QString>
#include <QVariant>

// The reseller's name, e-mail address, home page and support page from nivra.ini in the
// machine-wide folder, section [Dealer]; the maker's own values when no reseller entry counts.
class DealerSettings final
{
public:
    // The maker's built-in values.
    static QString makerCompany() { return QStringLiteral("Quennet"); }
    static QString makerSalesEmail() { return QStringLiteral("sales@quennet.example"); }
    static QString makerHomePage() { return QStringLiteral("https://www.quennet.example/"); }
    static QString makerOrderPage() { return QStringLiteral("https://www.quennet.example/order"); }
    static QString makerSupportPage() { return QStringLiteral("https://www.quennet.example/support"); }

    void GetSettings();

    QVariant Dealername() const { return m_sDealername; }
    QVariant DealerEmail() const { return m_sDealerEmail; }
    QVariant DealerURL() const { return m_sDealerURL; }
    QVariant SupportURL() const { return m_sSupportURL; }

    // The one instance loaded at start-up and read by the about box and the Help menu.
    static DealerSettings &global();

    static QString resellerFilePath();

private:
    QString m_sDealername;
    QString m_sDealerEmail;
    QString m_sDealerURL;
    QString m_sSupportURL;
};
