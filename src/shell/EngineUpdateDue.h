#pragma once

#include <QDate>
#include <QString>

namespace mainwindow {

// Whether the start-up runs the engine data update: always on a first start; otherwise when the
// preference asks for it and the last update was not today (no date counts as not today).
bool engineUpdateDue(int updateEngineData, const QString &lastUpdate, const QDate &today, bool firstStart);

} // namespace mainwindow
