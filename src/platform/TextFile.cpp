#include "TextFile.h"

#include "Cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

TextReadResult readTextFile(const QString &path)
{
    TextReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.ok = true;
        return result;
    }
    result.exists = true;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = info.isFile() ? file.errorString() : QStringLiteral("Not a file");
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.text = cp1252::decode(bytes);
    result.ok = true;
    return result;
}

namespace {
// QSaveFile's temporary file is the target's name plus seven characters; past this length that
// name would not fit in a file name (keywords' escaped names can be up to 250 bytes).
constexpr qsizetype kLongestSaveFileName = 240;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// ".corvane." and the base-36 text of a random 64-bit number, and ".xlsx" for the spreadsheet
// report; a name of another kind (a lock file) is never taken for one.
bool isOwnTemporaryName(QStringView name)
{
    const QLatin1StringView prefix(".corvane.");
    if (!name.startsWith(prefix))
        return false;
    QStringView random = name.mid(prefix.size());
    if (random.endsWith(QLatin1StringView(".xlsx")))
        random.chop(5);
    if (random.size() < 8 || random.size() > 13)
        return false;
    return std::all_of(random.begin(), random.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

// The same replace with a short temporary name of its own beside the target.
bool replaceThroughShortTemporary(const QString &path, const QByteArray &bytes, QString *error, bool privateFile,
                                  WriteSync sync)
{
    const QString folder = QFileInfo(path).absolutePath();
    QFile temp;
    for (int attempt = 0; attempt < 16 && !temp.isOpen(); ++attempt) {
        temp.setFileName(folder + QStringLiteral("/.corvane.") +
                         QString::number(QRandomGenerator::global()->generate64(), 36));
        temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    if (!temp.isOpen()) {
        setError(error, temp.errorString());
        return false;
    }
    if (privateFile)
        temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = temp.write(bytes) == bytes.size() && (sync == WriteSync::None || ::fsync(temp.handle()) == 0);
    const QString writeError = temp.errorString();
    temp.close();
    if (!written ||
        std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, written ? QString::fromLocal8Bit(std::strerror(errno)) : writeError);
        QFile::remove(temp.fileName());
        return false;
    }
    return true;
}
} // namespace

void removeStaleTemporaries(const QString &folder)
{
    constexpr qint64 kMinuteMs = 60 * 1000;
    static QMutex mutex;
    static QHash<QString, qint64> lastSweep;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        const QMutexLocker lock(&mutex);
        const auto last = lastSweep.constFind(folder);
        if (last != lastSweep.constEnd() && now - *last < kMinuteMs)
            return;
        lastSweep.insert(folder, now);
    }
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(now - kMinuteMs);
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral(".corvane.*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        if (isOwnTemporaryName(info.fileName()) && info.lastModified() < before)
            QFile::remove(info.absoluteFilePath());
    }
}

bool writeBytesAtomic(const QString &path, const QByteArray &bytes, QString *error, bool privateFile, WriteSync sync)
{
    removeStaleTemporaries(QFileInfo(path).absolutePath());
    // QSaveFile always syncs; the own temporary also serves names too long for its temporary name.
    if (sync == WriteSync::None || QFileInfo(path).fileName().toUtf8().size() > kLongestSaveFileName)
        return replaceThroughShortTemporary(path, bytes, error, privateFile, sync);
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, file size limit) is seen here: a buffered
    // QSaveFile can commit a truncated file and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (privateFile)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.error() == QFileDevice::NoError ? QStringLiteral("The file could not be written whole")
                                                          : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeTextFileAtomic(const QString &path, const QString &text, QString *error)
{
    return writeBytesAtomic(path, cp1252::encode(text), error);
}

QStringList splitNonEmptyLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&](QStringView line, qsizetype) {
        if (!line.isEmpty())
            lines.append(line.toString());
    });
    return lines;
}
