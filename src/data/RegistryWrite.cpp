#include "RegistryWrite.h"

#include "RegistryAPI.h"
#include "platform/RegistryStore.h"

bool writeRegistryValueIfChanged(const QString &keyPath, const QString &valueName, const QString &value)
{
    RegistryStore &store = RegistryStore::current();
    // A missing value and an empty one read the same, so neither is rewritten as empty.
    if (store.value(keyPath, valueName).value_or(QString()) == value && store.keyExists(keyPath))
        return true;
    SetRegistryValue(HKEY_CURRENT_USER, keyPath, valueName, REG_SZ, value);
    return store.value(keyPath, valueName).value_or(QString()) == value && store.keyExists(keyPath);
}
