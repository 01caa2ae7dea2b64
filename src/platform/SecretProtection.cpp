/*
 * Encrypts and decrypts stored passwords with libsodium's secretbox, under a per-user key. userKey
 * reads that key from the key file, or makes and writes it once when no file is there.
 * protectSecret puts a fresh random nonce in front of the MAC and ciphertext and base64-encodes
 * the lot after the prefix. unprotectSecret splits that layout again and returns "" on any
 * failure.
 */
#include "SecretProtection.h"

#include "AppPaths.h"
#include "ErrorLog.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init runs once, and its result is kept for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The per-user key, made when missing. Empty when it can be neither read nor made.
QByteArray userKey()
{
    if (!sodiumReady())
        return {};
    const QString path = AppPaths::current().secretKeyPath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Asks for one byte more than a key, so a longer file shows as a wrong size instead of
        // being cut to the key's length.
        const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        errorlog::writeLine(QStringLiteral("secrets_userKey error: the key file has a wrong size"));
        return {};
    }
    // A key file that exists but cannot be read is never replaced: every stored password needs it.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        errorlog::writeLine(QStringLiteral("secrets_userKey error: the key file cannot be read"));
        return {};
    }
    // Reached only when nothing, neither file nor link, is at the path. The key is read from the
    // file again on every call, not kept in memory.
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!writeBytesAtomic(path, key, &error, true)) {
        errorlog::writeLine(QStringLiteral("secrets_userKey error: the key file cannot be written: ") + error);
        return {};
    }
    return key;
}

} // namespace

namespace secrets {

bool isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString protectSecret(const QString &plain)
{
    if (plain.isEmpty())
        return {};
    const QByteArray key = userKey();
    if (key.isEmpty())
        return {};
    const QByteArray message = plain.toUtf8();
    // Layout: the nonce, then the MAC and ciphertext that crypto_secretbox_easy writes. A 3-byte
    // password gives 24 + 16 + 3 = 43 bytes, which is 60 base64 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kPrefix.toString() + QString::fromLatin1(box.toBase64());
}

QString unprotectSecret(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const QByteArray key = userKey();
    // Anything shorter than nonce plus MAC cannot hold a message, and would make the message size
    // below negative.
    if (key.isEmpty() || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        errorlog::writeLine(QStringLiteral("secrets_unprotectSecret error: a stored password cannot be read"));
        return {};
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The MAC and ciphertext that follow the nonce. The message is this size less the MAC.
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, size_t(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0) {
        errorlog::writeLine(QStringLiteral("secrets_unprotectSecret error: a stored password cannot be read"));
        return {};
    }
    return QString::fromUtf8(message);
}

} // namespace secrets
