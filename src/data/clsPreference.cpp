#include "clsPreference.h"

#include <QDate>

void clsPreference::setUpdateEngineData(const QVariant &value)
{
    m_iUpdateEngineData = qint16(value.toInt());
}
void clsPreference::setLastUpdate(const QVariant &value)
{
    m_sLastUpdate = value.toString();
}
QDate clsPreference::lastUpdateDate() const
{
    return {};
}
bool clsPreference::GetSettings()
{
    return false;
}
bool clsPreference::SaveSettings()
{
    return false;
}
QString clsPreference::versionText()
{
    return {};
}
