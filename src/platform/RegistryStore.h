#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A per-user store of string values under key paths, in place of the Windows registry. Key
// paths and value names are compared without regard to case. Every change is written through
// at once, atomically, to a file of mode 0600. The file is shared: the user may edit it and other
// running copies of the program write it too, so every write takes a lock file beside it, reads
// the file again when it changed since this store last read or wrote it, and applies only its own
// values to what it read.
class RegistryStore final
{
public:
    explicit RegistryStore(QString filePath);

    // The process-wide store at AppPaths::current().registryPath(), loaded on first use.
    static RegistryStore &current();
    // Drops the process-wide store so the next use reloads it (tests that move the folders).
    static void resetCurrent();

    bool keyExists(const QString &keyPath) const;
    // Creates the key and every missing key above it. False when the store cannot be written.
    bool createKey(const QString &keyPath);
    // The stored text, or nothing when the key or value does not exist.
    std::optional<QString> value(const QString &keyPath, const QString &name) const;
    // Stores the value; false, storing nothing, when the key does not exist or the write fails.
    bool setValue(const QString &keyPath, const QString &name, const QString &value);
    // Stores several values of one key in one write of the file: all of them, or (when the key
    // does not exist or the write fails) none.
    bool setValues(const QString &keyPath, const QList<std::pair<QString, QString>> &values);

    const QString &filePath() const { return m_filePath; }
    // Why the last write of the file failed ("the settings store is locked by another program",
    // "No space left on device"); "" when it was written or the change did nothing.
    const QString &lastError() const { return m_lastError; }

private:
    struct Key
    {
        QString path;
        QList<std::pair<QString, QString>> values; // in order of first write
    };

    // What tells a changed file: another writer replaces it (a new inode) or edits it in place.
    struct Stamp
    {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    static QString fold(const QString &s);
    static Stamp stampOf(const QString &path);
    Key *findKey(const QString &keyPath);
    const Key *findKey(const QString &keyPath) const;
    Key &appendKey(const QString &keyPath);
    void load();
    // Reads the file into the image; false, leaving the image as it was, when it cannot be read.
    bool read(bool logFailure);
    // Applies a change to the image and writes it, under the lock and over a fresh read of a file
    // another writer changed. The image is as before when the change or the write fails.
    bool writeChange(const std::function<bool()> &change);
    bool save(QString *error) const;
    // Logs why a write failed and keeps it for lastError(); false.
    bool failed(const QString &why);

    QString m_filePath;
    QList<Key> m_keys;
    QHash<QString, qsizetype> m_index; // folded key path -> position in m_keys
    // The file exists but could not be read: writing it would replace every stored value.
    bool m_unreadable = false;
    Stamp m_stamp; // of the file as this store last read or wrote it
    QString m_lastError;
};
