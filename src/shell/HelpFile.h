#pragma once

#include <QString>

namespace mainwindow {

// The user guide Help opens, one HTML file shipped beside the program.
inline const QString HelpFileName = QStringLiteral("corvane-help.html");
// Where Help finds the guide: a copy in the program folder, the one beside the program (the
// install folder), then one installed in the data folders ("Quennet/Corvane/..."); "" when none.
QString locateHelpFile(const QString &programFolder, const QString &installFolder);

} // namespace mainwindow
