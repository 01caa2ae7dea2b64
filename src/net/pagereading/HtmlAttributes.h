#pragma once

#include "net/HtmlReferences.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// Reads the attributes of a tag the way a browser does, for the connectors that cut inputs and
// links out of engine pages: names without regard to case, blanks (spaces, tabs, line breaks)
// allowed around "=", values double-quoted, single-quoted or unquoted, an unquoted value ending
// at a blank or at ">". Character references in values are decoded, a NUL read as U+FFFD.
namespace htmlattributes {

struct Attribute
{
    QString name; // as written
    QString value;
};

// The attributes of a tag's text: "<input type=text name='a'", with or without its closing ">"
// and its "<" and name. A text that does not begin with "<" is read as attributes from its start.
QList<Attribute> parse(QStringView tag);

// The value of the first attribute of that name; nothing when the tag has none.
std::optional<QString> value(QStringView tag, QStringView name);

// An address attribute's value (href, action) as a browser takes it: blanks and control
// characters at either end dropped, and every tab and line break inside it.
QString address(QString value);

// A page's text with its character references read as a browser reads them in text
// (htmlreferences::decode); attribute values are read by parse and value above.
inline QString decodeEntities(QStringView text)
{
    return htmlreferences::decode(text, htmlreferences::Context::Text);
}

// Whether a character is one of HTML's blanks: space, tab, line feed, form feed, carriage return.
inline bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f') ||
           c == QLatin1Char('\r');
}

} // namespace htmlattributes

// The names and attributes of tags as the HTML tokenizer reads them, for the page scanner
// (HtmlScanner.h) and the attribute reading above.
namespace htmlscan {

struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One attribute of a tag: its name and its value as written (without quotes; empty when the
// attribute has no value). Positions are in the scanned text.
struct AttributeSpan
{
    Range name;
    Range value;
};
// A tag's attributes; most tags have few, which need no allocation.
using AttributeSpans = QVarLengthArray<AttributeSpan, 8>;

// Reads a tag's attributes from `at` (just after its name) to its ">". Returns the position past
// that ">", or -1 when the text ends first; the attribute being read then runs to the end.
qsizetype readAttributes(QStringView text, qsizetype at, AttributeSpans *attributes);
// The first attribute of that name (compared as HTML compares names) read from `at` on, as
// readAttributes reads them; nothing when the tag has none. Reads no further than that attribute.
std::optional<AttributeSpan> firstAttribute(QStringView text, qsizetype at, QStringView name);

// Where the name of a tag that begins at `at` (after its "<" or "</") ends: at the first blank,
// "/" or ">", or at the end of the text.
inline qsizetype tagNameEnd(QStringView text, qsizetype at)
{
    qsizetype i = at;
    while (i < text.size() && !htmlattributes::isBlank(text.at(i)) && text.at(i) != u'/' && text.at(i) != u'>')
        ++i;
    return i;
}

// Whether a tag name is this name, compared as HTML compares names (ASCII letters without case).
bool isName(QStringView name, QStringView wanted);

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

} // namespace htmlscan
