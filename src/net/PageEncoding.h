#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The encodings pages come in, as browsers read and answer them: the labels of the Encoding
// standard, the prescan of a page's first bytes for the charset its <meta> names, a page's bytes
// decoded, and a form's text in its page's encoding. Encodings go by the standard's names.
// Which encoding a reply is read in is decided by the HTTP control (HttpControl::decodeBody).
namespace pageencoding {

inline const QByteArray kUtf8 = QByteArrayLiteral("UTF-8");
inline const QByteArray kWindows1252 = QByteArrayLiteral("windows-1252");

// The encoding a label names, blanks around it and case ignored ("get an encoding"); "" when the
// label names none. "iso-8859-1", "latin1" and "us-ascii" name windows-1252, as in browsers.
QByteArray forLabel(QByteArrayView label);
// The encoding the charset parameter of a Content-Type value names; "" when it has none or the
// label is unknown.
QByteArray ofContentType(QByteArrayView contentType);
// The encoding a <meta> among the first 1,024 bytes of a page declares, by its charset attribute
// or by http-equiv="Content-Type" with a content naming a charset, found as the HTML standard's
// prescan finds it (comments and other tags stepped over, a tag cut off by the end read as none).
// A UTF-16 label there means UTF-8, x-user-defined means windows-1252. "" when none is declared.
QByteArray prescan(QByteArrayView bytes);
// "The algorithm for extracting a character encoding from a meta element" over the value of a
// <meta>'s content attribute: the encoding its "charset=" names; "" when it names none.
QByteArray ofMetaContent(QByteArrayView content);
// The encoding a page is read in when a <meta> declares this one: UTF-8 for a UTF-16 encoding (the
// page's bytes were read as ASCII to find the declaration), windows-1252 for x-user-defined.
QByteArray forMeta(const QByteArray &encoding);
// Whether decode reads the encoding as itself, not as windows-1252.
bool decodable(const QByteArray &encoding);
// The bytes read in the encoding; an encoding this build cannot decode reads as windows-1252.
QString decode(QByteArrayView bytes, const QByteArray &encoding);
// The text as a browser submits it in a form of a page in the encoding: a character the encoding
// cannot hold goes as "&#" its decimal code point ";". UTF-16 and replacement pages submit UTF-8.
QByteArray encodeForForm(QStringView text, const QByteArray &encoding);

} // namespace pageencoding
