/*
 * Writes only the values whose stored text differs, all of one key in a single store write, and
 * logs the changed names when that write fails.
 */
#include "RegistryWrite.h"

#include "modCommon.h"
#include "platform/RegistryStore.h"

#include <QStringList>

bool writeRegistryValueIfChanged(const QString &keyPath, const QString &valueName, const QString &value)
{
    return writeRegistryValuesIfChanged(keyPath, {{valueName, value}});
}

bool writeRegistryValuesIfChanged(const QString &keyPath, const QList<std::pair<QString, QString>> &values)
{
    RegistryStore &store = RegistryStore::current();
    if (!store.keyExists(keyPath))
        return false;
    // A missing value and an empty one read the same, so neither is rewritten as empty.
    QList<std::pair<QString, QString>> changed;
    QStringList names;
    for (const auto &[name, value] : values) {
        // value_or makes a missing value compare as an empty text, so asking for "" where nothing
        // is stored writes nothing, while "x" over a stored "y" is written.
        if (store.value(keyPath, name).value_or(QString()) != value) {
            changed.append({name, value});
            names.append(name);
        }
    }
    // When nothing changed, this counts as success without touching the store.
    if (changed.isEmpty() || store.setValues(keyPath, changed))
        return true;
    WriteLog(QStringLiteral("RegistryAPI_SetRegistryValue:  The settings store cannot be written") +
             settingsStoreFailureReason() + QStringLiteral("\r\nKeyName= ") + keyPath +
             QStringLiteral("  ValueName=  ") + names.join(QStringLiteral(", ")));
    return false;
}

QString settingsStoreFailureReason()
{
    const QString &why = RegistryStore::current().lastError();
    // With no reason the result adds nothing to the description it follows.
    return why.isEmpty() ? QString() : QStringLiteral(": ") + why;
}
