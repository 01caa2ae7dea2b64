#include "modStartUp.h"

#include "ShellDialogs.h"
#include "data/DealerSettings.h"
#include "data/RegistryAPI.h"
#include "data/SettingKeys.h"
#include "data/clsEngine.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ErrorLog.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"
#include "platform/UiSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifndef CORVANE_SUPPORT_EMAIL
#define CORVANE_SUPPORT_EMAIL "support@quennet.example"
#endif

namespace {

const QString kLocation = QStringLiteral("Location");

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool samePlace(const QString &a, const QString &b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The items taken over, each under the name it has here; the older installation's item is found
// without regard to case ("Reports" and "reports" are two folders on this system).
const QStringList &takeOverItems()
{
    static const QStringList items{QStringLiteral("Account.vtx"), QStringLiteral("Accounts"), QStringLiteral("Results"),
                                   QStringLiteral("reports"), QStringLiteral("KeywordBuilder")};
    return items;
}

// The entry of `folder` named `name` without regard to case (the exact spelling first), or "".
QString findEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).exists() && !QFileInfo(dir.filePath(name)).isSymLink())
        return dir.filePath(name);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

[[noreturn]] void copyFailed(const QString &what)
{
    throw RuntimeError(75, QStringLiteral("modStartUp.UpGradeVersion"),
                       QStringLiteral("Path/File access error: ") + what);
}

void copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        copyFailed(source);
    QString error;
    if (!writeBytesAtomic(target, in.readAll(), &error))
        copyFailed(target + QStringLiteral(": ") + error);
}

// Copies a file, or a folder with all its files and subfolders, over what the target holds.
// Links are not followed, so a link in the older folder cannot pull in files from elsewhere.
void copyItem(const QString &source, const QString &target)
{
    const QFileInfo info(source);
    if (!info.isDir()) {
        copyFile(source, target);
        return;
    }
    if (!QDir().mkpath(target))
        copyFailed(target);
    const QDir dir(source);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries)
        copyItem(entry.filePath(), target + QLatin1Char('/') + entry.fileName());
}

// True when `inner` is `outer` or lies inside it.
bool isInside(const QString &inner, const QString &outer)
{
    const QString i = QDir::cleanPath(inner) + QLatin1Char('/');
    const QString o = QDir::cleanPath(outer) + QLatin1Char('/');
    return i.startsWith(o);
}

void takeOver(const QString &oldFolder)
{
    const QString programFolder = withoutTrailingSlash(AppPaths::current().programFolder());
    for (const QString &item : takeOverItems()) {
        const QString source = findEntry(oldFolder, item);
        if (source.isEmpty())
            continue; // the older installation never had it: nothing to copy
        const QString target = programFolder + QLatin1Char('/') + item;
        if (isInside(target, source))
            copyFailed(source); // copying a folder into itself would never end
        copyItem(source, target);
    }
}

} // namespace

namespace modStartUp {

QString supportEmail()
{
    return QStringLiteral(CORVANE_SUPPORT_EMAIL);
}

QString convertWarning()
{
    return QStringLiteral("Error occured when convert your keyword settings. Please run this process again by "
                          "clicking the 'File/Import Keyword Settins' menu item.");
}

bool UpGradeVersion(WaitBox &box)
{
    BusyPointer *busy = UiServices::current().busy;
    busy->setBusy(true);
    bool result = false;
    bool boxShown = false;
    try {
        const QString oldFolder = GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, kLocation, REG_SZ, QString());
        if (oldFolder.isEmpty()) {
            result = true;
        } else if (QFileInfo(oldFolder).isDir() && !samePlace(oldFolder, AppPaths::current().programFolder())) {
            const MsgAnswer answer =
                showMessage(AppTitle,
                            QStringLiteral("An older version of Corvane was detected on your PC. ") +
                                QStringLiteral("Do you want to convert your account details and keyword settings "
                                               "to the new version?"),
                            MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
            if (answer == MsgAnswer::Yes) {
                box.show();
                boxShown = true;
                takeOver(oldFolder);
                result = true;
                boxShown = false;
                box.close();
            }
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("modStartUp _UpGradeVersion error: ") + errorDescription(e));
        result = false;
    }
    if (boxShown)
        box.close();
    busy->setBusy(false);
    return result;
}

bool CheckInstalledVersion(StartUpState &state, WaitBox &box)
{
    bool result = true;
    try {
        if (!versionkeys::read(versionkeys::Version).isEmpty())
            return true;
        state.gbNewVersion = true;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Version);
        clsPreference::keepVersionCurrent();
        if (!UpGradeVersion(box)) {
            showMessage(AppTitle, convertWarning(), MsgIcon::Exclamation, MsgButtons::Ok);
            result = false;
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("modStartUp _UpGradeVersion error: ") + errorDescription(e));
    }
    UiServices::current().busy->setBusy(false);
    return result;
}

QString alreadyRunningText(const QString &lockFile, const QString &holder)
{
    return QStringLiteral("Corvane is already running for this user: its lock file ") + lockFile +
           (holder.isEmpty() ? QStringLiteral(" is in use") : QStringLiteral(" is held by ") + holder) +
           QStringLiteral(".\n\nPlease use the program that is open; it may be in the notification area.");
}

QString lockFileIsALinkText(const QString &lockFile)
{
    return QStringLiteral("Corvane cannot start: its lock file ") + lockFile +
           QStringLiteral(" is a link. Corvane never writes through a link, so that the file it names stays as "
                          "it is.\n\nRemove the link and start Corvane again.");
}

bool Main(StartUpWindows &windows, const Clock &clock)
{
    try {
        const AppPaths &paths = AppPaths::current();
        // Before anything of the home is changed: two programs on one home would each save over
        // what the other saved.
        const HomeClaim claim = windows.takeHome(paths);
        if (!claim.taken) {
            const QString text =
                claim.link ? lockFileIsALinkText(claim.lockFile) : alreadyRunningText(claim.lockFile, claim.holder);
            // Also where a start from a terminal or an autostart leaves its words.
            std::fputs(qPrintable(QStringLiteral("corvane: ") + text + QLatin1Char('\n')), stderr);
            showMessage(AppTitle, text, MsgIcon::Exclamation, MsgButtons::Ok);
            return false;
        }
        // The folders exist before the first log line.
        paths.ensureFolders();
        errorlog::startRun(paths, clock);
        for (const HomeLock::Unguarded &lock : claim.notPossible)
            WriteLog(QStringLiteral("modStartUp_Main: ") + lock.text() +
                     (claim.unlocked ? QStringLiteral("; a second program on this home would not be stopped")
                                     : QStringLiteral("; a second program that shares only the folder ") +
                                           lock.folder() + QStringLiteral(" with this one is not stopped")));
        if (const QString failure = windows.terminationSetUpFailure(); !failure.isEmpty())
            WriteLog(QStringLiteral("modStartUp_Main: ") + failure +
                     QStringLiteral("; such a signal ends the program without saving"));

        StartUpState state;
        state.gbSettingsConverted = CheckInstalledVersion(state, windows.convertSettingBox());

        if (!QFileInfo::exists(clsEngine::engineDataFilePath()))
            windows.dialogs().showWizard();

        DealerSettings::global().GetSettings();

        // The engine table closes the splash before it reports a missing engine data file.
        clsEngine::setSplashCloser([&windows] { windows.closeSplash(); });
        windows.showSplash();
        UiServices::current().busy->setBusy(true);

        return windows.Display(state);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("modStartUp_Main error:  ") + errorDescription(e));
    }
    windows.closeSplash();
    UiServices::current().busy->setBusy(false);
    return false;
}

} // namespace modStartUp
