/*
 * Loads the reseller's contact details from an ini file's [Dealer] section into one shared
 * instance, and falls back to the maker's built-in values. The getters return empty values until
 * GetSettings has run.
 */
#include "DealerSettings.h"

#include "modCommon.h"

#include <QFileInfo>

QString DealerSettings::resellerFilePath()
{
    return GetWindowsDirectoryPath() + QStringLiteral("nivra.ini");
}

DealerSettings &DealerSettings::global()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static DealerSettings settings;
    return settings;
}

void DealerSettings::GetSettings()
{
    const QString path = resellerFilePath();
    const QString section = QStringLiteral("Dealer");
    QString webSite;
    // Clearing first means a repeated call after the file is gone does not keep old values.
    m_sDealername.clear();
    m_sDealerEmail.clear();
    m_sDealerURL.clear();
    m_sSupportURL.clear();
    if (QFileInfo::exists(path)) {
        m_sDealername = GetIniValue(path, section, QStringLiteral("Name"));
        m_sDealerEmail = GetIniValue(path, section, QStringLiteral("Email"));
        // WebSite only decides whether the entry counts. It is not stored; Home is the address
        // kept.
        webSite = GetIniValue(path, section, QStringLiteral("WebSite"));
        m_sDealerURL = GetIniValue(path, section, QStringLiteral("Home"));
        m_sSupportURL = GetIniValue(path, section, QStringLiteral("SupportURL"));
    }
    // A reseller entry counts only with both its name and its web site.
    if (m_sDealername.isEmpty() || webSite.isEmpty()) {
        m_sDealername = makerCompany();
        m_sDealerEmail = makerSalesEmail();
        m_sDealerURL = makerHomePage();
        m_sSupportURL = makerSupportPage();
    }
    // A reseller entry that counts may still lack Home or SupportURL. Each empty one is filled on
    // its own, and a missing Home gets the order page.
    if (m_sDealerURL.isEmpty())
        m_sDealerURL = makerOrderPage();
    if (m_sSupportURL.isEmpty())
        m_sSupportURL = makerSupportPage();
}
