/*
 * Reads, writes and creates string values in the per-user settings store through
 * RegistryStore::current(), ignoring the root argument. Each call builds a trace of the steps it
 * has passed. A RuntimeError thrown inside it is caught and written to the error log with that
 * trace instead of escaping. A failed read yields the caller's default, while a failed write or
 * key creation is only logged. A missing key is no error: a read returns the default and a write
 * returns without touching the store.
 */
#include "RegistryAPI.h"

#include "RegistryWrite.h"
#include "platform/ErrorLog.h"
#include "platform/RegistryStore.h"
#include "platform/RuntimeError.h"

namespace {
const QString kEnd = QStringLiteral("\r\n");

// The store has no handles; a stable number per key stands in for one in the traces.
QString handleOf(const QString &keyPath)
{
    // Case-folded so that paths differing only in letter case trace the same number; the mask
    // keeps it within 0 to 65535.
    return QString::number(qHash(keyPath.toCaseFolded()) & 0xFFFF);
}
} // namespace

TextFit registryValueFit(QStringView value)
{
    // Only the length is checked: a longer value is stored, but GetRegistryValue then returns the
    // caller's default for it.
    if (value.size() > kMaxRegistryValueLength)
        return {TextFit::TooLong, {}};
    return {};
}

void CreateRegistryKey(RegistryRoot, const QString &keyPath)
{
    QString trace;
    try {
        if (!RegistryStore::current().createKey(keyPath))
            throw RuntimeError(75, QStringLiteral("RegistryAPI"),
                               QStringLiteral("The settings store cannot be written") + settingsStoreFailureReason());
        // Appended only once the key exists, so a logged failure of createKey carries an empty
        // trace.
        trace += QStringLiteral("log2");
    } catch (const RuntimeError &e) {
        errorlog::writeLine(QStringLiteral("RegistryAPI_CreateRegistryKey:  ") + e.description + kEnd + trace + kEnd +
                            QStringLiteral("CreateRegistryKey End"));
    }
}

QString GetRegistryValue(RegistryRoot, const QString &keyPath, const QString &valueName, RegistryValueType type,
                         const QString &defaultValue)
{
    QString result = defaultValue;
    QString trace;
    try {
        RegistryStore &store = RegistryStore::current();
        if (!store.keyExists(keyPath))
            return defaultValue;
        const QString handle = handleOf(keyPath);
        trace += QStringLiteral("log1  handle=: ") + handle + QStringLiteral("  KeyName=: ") + keyPath + kEnd;
        if (type != REG_SZ)
            throw RuntimeError(5, QStringLiteral("RegistryAPI"), QStringLiteral("Unsupported value type"));
        trace += QStringLiteral("log2  handle: ") + handle + QStringLiteral("  ValueName: ") + valueName + kEnd;
        const std::optional<QString> value = store.value(keyPath, valueName);
        // A missing, empty or over-long value leaves result at the default, so each reads like a
        // missing key; the traced length counts the buffer's terminating NUL, so a stored "abc"
        // traces Length = 4.
        if (value && !value->isEmpty() && value->size() <= kMaxRegistryValueLength) {
            // The trace gives the length only: a value may be a stored password.
            trace += QStringLiteral("log3  handle=: ") + handle + QStringLiteral(" ValueName=: ") + valueName + kEnd +
                     QStringLiteral("  Length = ") + QString::number(value->size() + 1) + kEnd;
            result = *value;
        }
        trace += QStringLiteral("log4") + kEnd + QStringLiteral("log5");
    } catch (const RuntimeError &e) {
        errorlog::writeLine(QStringLiteral("RegistryAPI_GetRegistryValue: ") + e.description + kEnd + trace + kEnd +
                            QStringLiteral("GetRegistryValue End"));
        // An unsupported type or a store error also ends at the default, after the log line.
        return defaultValue;
    }
    return result;
}

void SetRegistryValue(RegistryRoot, const QString &keyPath, const QString &valueName, RegistryValueType type,
                      const QString &value)
{
    QString trace;
    try {
        RegistryStore &store = RegistryStore::current();
        if (!store.keyExists(keyPath))
            return;
        const QString handle = handleOf(keyPath);
        trace += QStringLiteral("log1  handle=: ") + handle + QStringLiteral("  KeyName=: ") + keyPath + kEnd;
        if (type != REG_SZ)
            throw RuntimeError(5, QStringLiteral("RegistryAPI"), QStringLiteral("Unsupported value type"));
        trace += QStringLiteral("log2  handle: ") + handle + QStringLiteral("  ValueName: ") + valueName + kEnd;
        // No length check here: registryValueFit tells whether the value reads back as written.
        if (!store.setValue(keyPath, valueName, value))
            throw RuntimeError(75, QStringLiteral("RegistryAPI"),
                               QStringLiteral("The settings store cannot be written") + settingsStoreFailureReason());
        trace += QStringLiteral("log3  handle: ") + handle + QStringLiteral("  ValueName: ") + valueName + kEnd;
    } catch (const RuntimeError &e) {
        // The line names the key and the value name but never the value itself.
        errorlog::writeLine(QStringLiteral("RegistryAPI_SetRegistryValue:  ") + e.description + kEnd +
                            QStringLiteral("KeyName= ") + keyPath + QStringLiteral("  ValueName=  ") + valueName +
                            kEnd + trace + QStringLiteral("end fo procedure"));
    }
}
