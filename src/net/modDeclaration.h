#pragma once

#include <QString>

// Text work the network code needs: HTML to plain text, the folder of a web address, query
// encoding. Pure functions; texts of any length are processed.

// The plain text of a piece of HTML: tags and comments removed, each ending where a browser ends
// it (net/pagereading/HtmlScanner.h), paragraph and heading ends as a blank line, BR as a line break, HR as a
// line of 50 "-". Entities stay as they are. Line breaks become CR LF with the blanks that begin
// each following line removed.
QString StripHTML(const QString &html);

// The characters a browser shows for a text whose tags StripHTML removed: its character references
// read, once (nothing after this reads one again), and the NULs a browser drops from a page's text
// dropped.
QString ShownCharacters(const QString &stripped);

// The n-th field (from 1) of the text split at the one-character delimiter, compared without
// regard to case; "" when the text has fewer fields. n of 1 or less gives the first field.
QString ParseString(const QString &text, const QString &delimiter, int n);

// Host and folder path of a web address, without scheme, query, file name and trailing "/".
QString GetURLFolder(const QString &url);

// Percent-encodes the characters that mean something in a query string; a blank becomes "+".
// Other characters, non-ASCII ones included, are copied unchanged.
QString URLEncode(const QString &text);
