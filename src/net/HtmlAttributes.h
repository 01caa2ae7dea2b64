#pragma once

#include "HtmlReferences.h"

#include <QList>
#include <QString>
#include <QStringView>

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
