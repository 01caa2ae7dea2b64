#include "EngineUpdateDue.h"

#include "data/DataText.h"

namespace mainwindow {

bool engineUpdateDue(int updateEngineData, const QString &lastUpdate, const QDate &today, bool firstStart)
{
    if (firstStart)
        return true;
    if (updateEngineData <= 0)
        return false;
    const QDate last = datatext::readDate(lastUpdate);
    return !last.isValid() || last.daysTo(today) != 0;
}

} // namespace mainwindow
