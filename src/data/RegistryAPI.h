#pragma once

#include "platform/TextFit.h"

#include <QString>

// String values under key paths of the per-user store, with the rules the whole program relies
// on: a missing key or value, an empty value, or one of 1024 characters or more reads as the
// caller's default; a write into a key that does not exist does nothing.
enum RegistryRoot
{
    HKEY_CURRENT_USER = 1
};
enum RegistryValueType
{
    REG_SZ = 1,
    REG_DWORD = 4
};

namespace regkeys {
inline const QString Base = QStringLiteral("Software\\Quennet\\Vantor Corvane\\");
inline const QString Preference = Base + QStringLiteral("Preference");
inline const QString Setting = Base + QStringLiteral("Setting");
inline const QString Version = Base + QStringLiteral("Version");
inline const QString Engine = Base + QStringLiteral("Engine");
} // namespace regkeys

// A value is read through a buffer of 1024 characters, terminating NUL included.
inline constexpr int kMaxRegistryValueLength = 1023;
// Whether a value written with SetRegistryValue reads back as it stands (an empty one reads as the
// caller's default all the same): the store keeps any character, and gives back at most 1023.
TextFit registryValueFit(QStringView value);

void CreateRegistryKey(RegistryRoot root, const QString &keyPath);
QString GetRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName, RegistryValueType type,
                         const QString &defaultValue);
void SetRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName, RegistryValueType type,
                      const QString &value);
