/*
 * Keeps an in-memory image of the store file and writes the whole image back on every change. The
 * image is a list of keys, each with its ordered name/value pairs, plus a hash from folded key
 * path to list position. Reads use the image only. Each change goes through writeChange, which
 * takes the lock file, reads the file again when its stat stamp differs from the one kept, copies
 * the image, applies the change and saves, restoring the copy on any failure. The file holds
 * "[path]" headers, each followed by "name=value" lines, with the characters that would break that
 * layout percent-encoded.
 */
#include "RegistryStore.h"

#include "AppPaths.h"
#include "ErrorLog.h"
#include "RuntimeError.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace {
// Our own file, so names and values may hold any character: the few that carry meaning in the
// file's lines are percent-encoded.
const QByteArray kInclude = "=[]\r\n";

QByteArray escape(const QString &s)
{
    // Percent-encodes the UTF-8 of s. Letters, digits and the listed punctuation stay as they are.
    // Everything else becomes %XX, including "%" itself, the forced "=", "[", "]" and line breaks.
    // So "a=b" is written "a%3Db", and unescape gives "a=b" back.
    return QUrl::toPercentEncoding(s, " !\"#$&'()*+,-./:;<>?@\\^_`{|}~", kInclude);
}

QString unescape(QByteArrayView s)
{
    return QUrl::fromPercentEncoding(s.toByteArray());
}

// Another copy of the program holds the lock only for one read and one write of a small file.
constexpr int kLockWaitMs = 10000;

std::unique_ptr<RegistryStore> &currentStore()
{
    static std::unique_ptr<RegistryStore> store;
    return store;
}

// Turns "/Software/Foo/" into "Software\Foo": slashes become backslashes, and leading and trailing
// ones go. A doubled backslash inside stays, so "A\\B" names a different key from "A\B".
QString normalisedPath(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}
} // namespace

RegistryStore::RegistryStore(QString filePath) : m_filePath(std::move(filePath))
{
    load();
}

RegistryStore &RegistryStore::current()
{
    auto &store = currentStore();
    if (!store)
        store = std::make_unique<RegistryStore>(AppPaths::current().registryPath());
    return *store;
}

void RegistryStore::resetCurrent()
{
    currentStore().reset();
}

QString RegistryStore::fold(const QString &s)
{
    // "software/foo" and "SOFTWARE\Foo\" both fold to the same string, which is the m_index key.
    return normalisedPath(s).toCaseFolded();
}

RegistryStore::Key *RegistryStore::findKey(const QString &keyPath)
{
    const auto it = m_index.constFind(fold(keyPath));
    // The pointer is into m_keys and holds only until the next appendKey, which may grow the list.
    return it == m_index.constEnd() ? nullptr : &m_keys[*it];
}

RegistryStore::Key &RegistryStore::appendKey(const QString &keyPath)
{
    // There is no duplicate check, so callers look the path up first. The stored path keeps the
    // caller's spelling, while the index holds its folded form.
    m_index.insert(fold(keyPath), m_keys.size());
    m_keys.append({keyPath, {}});
    return m_keys.last();
}

const RegistryStore::Key *RegistryStore::findKey(const QString &keyPath) const
{
    return const_cast<RegistryStore *>(this)->findKey(keyPath);
}

bool RegistryStore::keyExists(const QString &keyPath) const
{
    return findKey(keyPath) != nullptr;
}

bool RegistryStore::createKey(const QString &keyPath)
{
    const QString path = normalisedPath(keyPath);
    if (path.isEmpty())
        return false;
    const QStringList parts = path.split(QLatin1Char('\\'));
    // Checks the image as it stands, without the lock, so a path that is fully present costs no
    // file write. For "A\B\C" it checks "A", "A\B" and "A\B\C".
    auto missing = [&] {
        QString prefix;
        for (const QString &part : parts) {
            prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
            if (!findKey(prefix))
                return true;
        }
        return false;
    };
    if (!missing())
        return true;
    // Runs the same walk again under the lock, because the file may have been read again and
    // another copy may already have made some of the keys.
    return writeChange([&] {
        QString prefix;
        for (const QString &part : parts) {
            prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
            if (!findKey(prefix))
                appendKey(prefix);
        }
        return true;
    });
}

std::optional<QString> RegistryStore::value(const QString &keyPath, const QString &name) const
{
    const Key *key = findKey(keyPath);
    if (!key)
        return std::nullopt;
    // The first name that matches without regard to case wins, so later duplicates read from an
    // edited file are never reached.
    for (const auto &[n, v] : key->values) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

bool RegistryStore::setValue(const QString &keyPath, const QString &name, const QString &value)
{
    return setValues(keyPath, {{name, value}});
}

bool RegistryStore::setValues(const QString &keyPath, const QList<std::pair<QString, QString>> &values)
{
    // A key missing from the image fails at once, with no lock taken and lastError left empty.
    if (!findKey(keyPath))
        return false;
    return writeChange([&] {
        // Another writer may have removed the key meanwhile: a write into a missing key does nothing.
        Key *key = findKey(keyPath);
        if (!key)
            return false;
        for (const auto &[name, value] : values) {
            bool replaced = false;
            for (auto &[n, v] : key->values) {
                // The first matching name keeps its spelling and position. A name given twice in
                // values ends with its last value.
                if (n.compare(name, Qt::CaseInsensitive) == 0) {
                    v = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                key->values.append({name, value});
        }
        return true;
    });
}

bool RegistryStore::failed(const QString &why)
{
    m_lastError = why;
    errorlog::writeLine(QStringLiteral("RegistryStore_save error: ") + why);
    return false;
}

bool RegistryStore::writeChange(const std::function<bool()> &change)
{
    m_lastError.clear();
    // Only load() clears this flag. Once the file could not be read, every write is refused until
    // the store is made anew, for instance through resetCurrent().
    if (m_unreadable) {
        m_lastError = QStringLiteral("the settings store cannot be read and is kept as it is");
        return false;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    // A lock file that cannot be made (a full disk) fails at once and says why in errno only.
    errno = 0;
    if (!lock.tryLock(kLockWaitMs)) {
        const int failure = errno;
        if (lock.error() == QLockFile::LockFailedError)
            return failed(QStringLiteral("the settings store is locked by another program"));
        return failed(QStringLiteral("the lock file of the settings store cannot be made: ") +
                      (failure != 0 ? systemErrorText(failure) : QStringLiteral("the system gave no reason")));
    }
    // Compared with the stamp of the last read or write. An equal stamp means the image already
    // matches the file; a changed one means reading the file over the image, so the change applies
    // to the other writer's values.
    const Stamp now = stampOf(m_filePath);
    // A file that vanished holds nothing to keep: the image is written whole again.
    if (now.exists && now != m_stamp && !read(true)) {
        // read(true) has already logged, and the image is untouched, since a failed read leaves it
        // as it was.
        m_lastError = QStringLiteral("the settings store cannot be read");
        return false;
    }
    // Copies taken after any fresh read, so a failed change or save rolls back to the file's
    // content rather than to the older image.
    const QList<Key> keys = m_keys;
    const QHash<QString, qsizetype> index = m_index;
    QString error;
    // A change that returns false, such as a key another writer removed, writes nothing and leaves
    // lastError empty.
    if (change()) {
        if (save(&error)) {
            // Stamped after the save, so that this store's own write does not look like another
            // writer's at the next change.
            m_stamp = stampOf(m_filePath);
            return true;
        }
        m_lastError = error;
        errorlog::writeLine(QStringLiteral("RegistryStore_save error: the settings store cannot be written: ") + error);
    }
    m_keys = keys;
    m_index = index;
    return false;
}

RegistryStore::Stamp RegistryStore::stampOf(const QString &path)
{
    struct stat info = {};
    // Any stat failure, a missing file included, gives a Stamp with exists false and every field
    // zero.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Times become nanoseconds: 2 s and 5 ns give 2000000005.
    return {true, quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

void RegistryStore::load()
{
    m_keys.clear();
    m_index.clear();
    m_unreadable = false;
    m_stamp = stampOf(m_filePath);
    // A missing file is an empty store that a later write creates.
    if (!m_stamp.exists)
        return;
    m_unreadable = !read(true);
}

bool RegistryStore::read(bool logFailure)
{
    auto failed = [&] {
        if (logFailure)
            errorlog::writeLine(QStringLiteral("RegistryStore_load error: the settings store cannot be read"));
        return false;
    };
    // Taken before the read: a change while reading shows at the next write.
    const Stamp stamp = stampOf(m_filePath);
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return failed();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed();
    // The image is cleared only after the whole file was read, which keeps it unchanged when the
    // read fails.
    m_keys.clear();
    m_index.clear();
    Key *current = nullptr;
    for (const QByteArray &raw : bytes.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString path = unescape(QByteArrayView(line).sliced(1, line.size() - 2));
            // A section header repeated in the file adds its values to the key of the first such
            // header.
            current = findKey(path);
            if (!current)
                current = &appendKey(path);
            continue;
        }
        // The first "=" splits name from value, since escape() never leaves a raw "=" in a name.
        // Lines before any header, or without "=", are skipped.
        const qsizetype eq = line.indexOf('=');
        if (!current || eq < 0)
            continue;
        current->values.append(
            {unescape(QByteArrayView(line).first(eq)), unescape(QByteArrayView(line).sliced(eq + 1))});
    }
    m_stamp = stamp;
    return true;
}

bool RegistryStore::save(QString *error) const
{
    QByteArray out;
    for (const Key &key : m_keys) {
        // Every key gets its header even with no values, so keys made by createKey survive a
        // reload.
        out += '[' + escape(key.path) + "]\n";
        for (const auto &[n, v] : key.values)
            out += escape(n) + '=' + escape(v) + '\n';
    }
    return writeBytesAtomic(m_filePath, out, error, true);
}
