/*
 * Appends lines encoded in Windows-1252 with CR LF to the error log, opening the file on the first
 * write and keeping it open until close(). startRun closes any open file and deletes a log over
 * 32000 bytes before writing a blank line and the version and time header. Its paths argument only
 * decides that check, since writeLine always opens the path of AppPaths::current().
 */
#include "ErrorLog.h"

#include "AppPaths.h"
#include "Clock.h"
#include "Cp1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {
constexpr qint64 kTrimSize = 32000;

std::unique_ptr<QFile> &logFile()
{
    static std::unique_ptr<QFile> file;
    return file;
}
} // namespace

namespace errorlog {

void writeLine(const QString &text)
{
    auto &file = logFile();
    if (!file) {
        auto opened = std::make_unique<QFile>(AppPaths::current().errorLogPath());
        if (!opened->open(QIODevice::WriteOnly | QIODevice::Append))
            return; // the line is lost; the next line tries again
        file = std::move(opened);
    }
    file->write(cp1252::encode(text) + "\r\n");
    file->flush();
}

void close()
{
    logFile().reset();
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(CORVANE_VERSION_MAJOR)
        .arg(CORVANE_VERSION_MINOR)
        .arg(CORVANE_VERSION_PATCH, 2, 10, QLatin1Char('0'));
}

void startRun(const AppPaths &paths, const Clock &clock)
{
    close();
    const QFileInfo info(paths.errorLogPath());
    if (info.exists() && info.size() > kTrimSize)
        QFile::remove(paths.errorLogPath());
    writeLine(QString());
    writeLine(QStringLiteral("Corvane - Version: ") + versionText());
    writeLine(QStringLiteral(" Time: ") + clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    writeLine(QString(36, QLatin1Char('-')));
}

} // namespace errorlog
