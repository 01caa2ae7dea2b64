#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of every data and log file. Characters it cannot map become "?".
namespace cp1252 {
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);
// The byte of one character, or '?' when it has none.
char toByte(QChar c);
// Whether every character of the text has a byte of its own, so that the text reads back as it
// stands (a "?" typed is one).
bool holds(QStringView text);
QChar fromByte(unsigned char b);
} // namespace cp1252
