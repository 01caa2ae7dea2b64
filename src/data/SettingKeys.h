#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <span>

// How a stored text is read.
enum class SettingType
{
    Text,
    Integer,  // a whole number, 16 bits
    Number,   // a decimal number, "." as the point
    Boolean,  // "True", "False" or a number (datatext::booleanValue)
    Secret,   // protected with the per-user key (secrets::protectSecret)
    Date,     // "yyyy-MM-dd" (datatext::readDate)
    DateTime, // "yyyy-MM-dd HH:mm:ss" (datatext::readDateTime)
};

// One key of a store: its name as the stored files spell it, the text a missing or empty value
// reads as, and how its text is read. The Windows rules make the letter case of a name irrelevant
// when reading, so a name keeps the spelling older files were written with ("SchedlerEnable").
struct SettingKey
{
    QString name;
    QString defaultValue;
    SettingType type = SettingType::Text;
};

// One store of string values: the registry key they live under and one row per key, in the
// order of the store's enum.
struct SettingTable
{
    const QString &registryKey;
    std::span<const SettingKey> rows;
};

// Every store is read and written the same way. A store declares its enum Key and, beside it in
// its namespace, `SettingTable settingTable(Key)`, which these find by the type of their argument
// (the argument only names the store); it then takes the operations it offers with using
// declarations.
namespace settingkeys {

QString readValue(const QString &registryKey, const SettingKey &key);
void writeValue(const QString &registryKey, const SettingKey &key, const QString &value);

template <typename Key> const SettingKey &key(Key k)
{
    return settingTable(k).rows[std::size_t(k)];
}

// Every row of the table, in the order of Key.
template <typename Key> QList<SettingKey> table()
{
    const std::span<const SettingKey> rows = settingTable(Key()).rows;
    return QList<SettingKey>(rows.begin(), rows.end());
}

// The stored text, or the key's default.
template <typename Key> QString read(Key k)
{
    return readValue(settingTable(k).registryKey, key(k));
}

// Stores one value, making the registry key first.
template <typename Key> void write(Key k, const QString &value)
{
    writeValue(settingTable(k).registryKey, key(k), value);
}

} // namespace settingkeys

// The string values under the registry key Preference.
namespace preferencekeys {

enum Key
{
    AccessType,
    Proxy,
    Port,
    TimeOut,
    SMTPServer,
    SMTPPort,
    ConfirmConnection,
    MaxListing,
    Authentication,
    Auth_Username,
    Auth_Password,
    ReporterName,
    CompanyName,
    Email,
    WebSite,
    LogoURL,
    LogoPosition,
    SchedlerEnable,
    UpdateEngineData,
    LastUpdate,
    ColumOrder,   // the bid window's column order
    MainFormPos,  // the main window's placement
    URLBoxStatus, // whether the main window's URL box is collapsed
    KeyCount
};

SettingTable settingTable(Key);
inline QList<SettingKey> table()
{
    return settingkeys::table<Key>();
}
using settingkeys::key;
using settingkeys::read;
using settingkeys::write;

} // namespace preferencekeys

// The string values under the registry key Version: the installation a later one takes data over
// from.
namespace versionkeys {

enum Key
{
    Version,  // "major.minor.revision" of the installation that last started
    Location, // its program folder, without a trailing "/"
    KeyCount
};

SettingTable settingTable(Key);
inline QList<SettingKey> table()
{
    return settingkeys::table<Key>();
}
using settingkeys::key;
using settingkeys::read;

} // namespace versionkeys
