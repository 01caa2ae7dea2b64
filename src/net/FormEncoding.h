#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of the values the program sends, from their bytes in the encoding of the page
// they answer (Windows-1252 unless a page was read in another, HttpControl::pageEncoding). Letters,
// digits and "-", ".", "_", "~" stay; every other byte becomes "%" and two hex digits. A character
// the encoding cannot hold goes as a browser sends it: "&#" its decimal code point ";", encoded.
namespace formencoding {
// For a form post: a blank becomes "%20".
QString formEncode(QStringView text, const QByteArray &encoding = QByteArrayLiteral("windows-1252"));
// For a query string: a blank becomes "+".
QString queryEncode(QStringView text, const QByteArray &encoding = QByteArrayLiteral("windows-1252"));
} // namespace formencoding
