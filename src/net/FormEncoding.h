#pragma once

#include <QString>

// Percent-encoding of the values the program sends, from their Windows-1252 bytes. Letters,
// digits and "-", ".", "_", "~" stay; every other byte becomes "%" and two hex digits.
namespace formencoding {
// For a form post: a blank becomes "%20".
QString formEncode(QStringView text);
// For a query string: a blank becomes "+".
QString queryEncode(QStringView text);
} // namespace formencoding
