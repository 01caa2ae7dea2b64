#include "SettingKeys.h"

#include "RegistryAPI.h"

#include <iterator>

namespace {

QList<SettingKey> rowsOf(const SettingKey *first, const SettingKey *last)
{
    return QList<SettingKey>(first, last);
}

} // namespace

namespace preferencekeys {

namespace {
using enum SettingType;
const SettingKey kTable[] = {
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
static_assert(std::size(kTable) == KeyCount, "one row per key");
} // namespace

const SettingKey &key(Key k)
{
    return kTable[k];
}

QList<SettingKey> table()
{
    return rowsOf(std::begin(kTable), std::end(kTable));
}

QString read(Key k)
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, key(k).name, REG_SZ, key(k).defaultValue);
}

void write(Key k, const QString &value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, key(k).name, REG_SZ, value);
}

} // namespace preferencekeys

namespace versionkeys {

namespace {
const SettingKey kTable[] = {
    {QStringLiteral("Version"), QString(), SettingType::Text},
    {QStringLiteral("Location"), QString(), SettingType::Text},
};
static_assert(std::size(kTable) == KeyCount, "one row per key");
} // namespace

const SettingKey &key(Key k)
{
    return kTable[k];
}

QList<SettingKey> table()
{
    return rowsOf(std::begin(kTable), std::end(kTable));
}

QString read(Key k)
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Version, key(k).name, REG_SZ, key(k).defaultValue);
}

} // namespace versionkeys
