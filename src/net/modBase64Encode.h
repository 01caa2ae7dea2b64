#pragma once

#include <QByteArray>
#include <QString>

// Base64 (RFC 4648: standard alphabet, "=" padding, no line breaks) of a text taken as its
// Windows-1252 bytes; "" for "". Used for a "user:password" credential text.
QString Base64Encode(const QString &text);

// The 64 characters of the alphabet followed by the pad character.
QString InitBase64Table();
// One slice of bytes; a slice whose length is a multiple of 3 needs no padding.
QString EncodeBase64Chunk(QByteArrayView chunk, const QString &table);
