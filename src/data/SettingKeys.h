#pragma once

#include <QList>
#include <QString>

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

const SettingKey &key(Key k);
// Every row of the table, in the order of Key.
QList<SettingKey> table();

// The stored text, or the key's default.
QString read(Key k);
// Stores one value, making the registry key first.
void write(Key k, const QString &value);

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

const SettingKey &key(Key k);
QList<SettingKey> table();

QString read(Key k);

} // namespace versionkeys
