#include "AddressSetting.h"

#include "data/RegistryAPI.h"

namespace connectortext {

QString baseAddressSetting(const QString &valueName, const QString &defaultAddress)
{
    QString address =
        GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, valueName, REG_SZ, defaultAddress).trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace connectortext
