/*
 * Holds the rows of the Preference and Version stores and the two functions that every store's
 * header templates reduce to. Each settingTable returns its registry key and row array, checked at
 * compile time to have one row per enum key. The templates index those rows by enum value and pass
 * a row's name and default to GetRegistryValue, or to SetRegistryValue after creating the key.
 */
#include "SettingKeys.h"

#include "RegistryAPI.h"

namespace {

// A store's table, held to one row per key of its enum.
template <typename Key, std::size_t N> SettingTable tableOf(const QString &registryKey, const SettingKey (&rows)[N])
{
    // Only the count is checked: rows are indexed by enum value, so their order must follow the
    // enum by hand.
    static_assert(N == std::size_t(Key::KeyCount), "one row per key");
    return {registryKey, rows};
}

} // namespace

namespace settingkeys {

QString readValue(const QString &registryKey, const SettingKey &key)
{
    return GetRegistryValue(HKEY_CURRENT_USER, registryKey, key.name, REG_SZ, key.defaultValue);
}

void writeValue(const QString &registryKey, const SettingKey &key, const QString &value)
{
    // SetRegistryValue does nothing when the key is missing, so the key is made first.
    CreateRegistryKey(HKEY_CURRENT_USER, registryKey);
    SetRegistryValue(HKEY_CURRENT_USER, registryKey, key.name, REG_SZ, value);
}

} // namespace settingkeys

namespace preferencekeys {

namespace {
using enum SettingType;
// Row i belongs to Key value i; for example, row 17, "SchedlerEnable", defaults to "True".
const SettingKey kRows[] = {
    {QStringLiteral("AccessType"), QStringLiteral("1"), Integer},
    {QStringLiteral("Proxy"), QString(), Text},
    {QStringLiteral("Port"), QStringLiteral("8080"), Text},
    {QStringLiteral("TimeOut"), QStringLiteral("30"), Text},
    {QStringLiteral("SMTPServer"), QString(), Text},
    {QStringLiteral("SMTPPort"), QStringLiteral("25"), Text},
    {QStringLiteral("ConfirmConnection"), QStringLiteral("1"), Text},
    {QStringLiteral("MaxListing"), QStringLiteral("100"), Text},
    {QStringLiteral("Authentication"), QStringLiteral("0"), Integer},
    {QStringLiteral("Auth_Username"), QString(), Text},
    {QStringLiteral("Auth_Password"), QString(), Secret},
    {QStringLiteral("ReporterName"), QString(), Text},
    {QStringLiteral("CompanyName"), QString(), Text},
    {QStringLiteral("Email"), QString(), Text},
    {QStringLiteral("WebSite"), QString(), Text},
    {QStringLiteral("LogoURL"), QString(), Text},
    {QStringLiteral("LogoPosition"), QStringLiteral("Top"), Text},
    {QStringLiteral("SchedlerEnable"), QStringLiteral("True"), Boolean},
    {QStringLiteral("UpdateEngineData"), QStringLiteral("0"), Integer},
    {QStringLiteral("LastUpdate"), QString(), Date},
    {QStringLiteral("ColumOrder"), QString(), Text},
    {QStringLiteral("MainFormPos"), QString(), Text},
    {QStringLiteral("URLBoxStatus"), QStringLiteral("False"), Boolean},
};
} // namespace

// The argument is unused: its type alone selects this store's table for the templates.
SettingTable settingTable(Key)
{
    return tableOf<Key>(regkeys::Preference, kRows);
}

} // namespace preferencekeys

namespace versionkeys {

namespace {
const SettingKey kRows[] = {
    {QStringLiteral("Version"), QString(), SettingType::Text},
    {QStringLiteral("Location"), QString(), SettingType::Text},
};
} // namespace

SettingTable settingTable(Key)
{
    return tableOf<Key>(regkeys::Version, kRows);
}

} // namespace versionkeys
