#pragma once

#include <QString>

namespace bidwindowlog {

// The source the bid window's parts name in the error log, as the window always has.
inline const QString kSource = QStringLiteral("frmAutoBid");

} // namespace bidwindowlog
