#include "FuzzSupport.h"

#include "platform/AppPaths.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QTemporaryDir>

namespace fuzz {

namespace {
// In memory where the system offers it: the program syncs every file it saves, and a sync per
// input would leave the fuzzer a few hundred inputs a second.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    return dir;
}
} // namespace

void setUpEnvironment()
{
    static const bool done = [] {
        const QString root = scratch().path();
        const AppPaths paths = AppPaths::underRoots(root + QStringLiteral("/data"), root + QStringLiteral("/config"));
        AppPaths::setCurrent(paths);
        paths.ensureFolders();
        return true;
    }();
    (void)done;
}

QString scratchPath(const QString &name)
{
    return scratch().path() + QLatin1Char('/') + name;
}

QString text(const QByteArray &bytes)
{
    return cp1252::decode(bytes);
}

} // namespace fuzz
