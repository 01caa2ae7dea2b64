#include "HelpFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace mainwindow {

QString locateHelpFile(const QString &programFolder, const QString &installFolder)
{
    for (const QString &folder : {programFolder, installFolder}) {
        if (!folder.isEmpty() && QFileInfo(folder + HelpFileName).isFile())
            return folder + HelpFileName;
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("Quennet/Corvane/") + HelpFileName);
}

} // namespace mainwindow
