#pragma once

#include <QString>

// Stored passwords are kept as "CVP1:" + base64(nonce | secretbox ciphertext) under a per-user
// key of 32 random bytes (secret.key in the config folder, mode 0600, made on first use).
namespace secrets {
inline constexpr QStringView kPrefix = u"CVP1:";

// The protected form of a secret; "" for "", and "" when no key can be had.
QString protectSecret(const QString &plain);

// The secret behind a stored value. A value without the prefix is a legacy plain password and is
// returned as it is; a protected value that does not decrypt gives "" (and one log line naming
// no value).
QString unprotectSecret(const QString &stored);

bool isProtected(const QString &stored);
} // namespace secrets
