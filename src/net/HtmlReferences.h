#pragma once

#include <QString>
#include <QStringView>

// Character references read as a browser's tokenizer reads them: every named reference of HTML,
// the legacy names without ";", numbers of any length with or without ";", the numbers 128 to 159
// as their Windows-1252 characters, and 0, surrogates and numbers past Unicode as U+FFFD. The one
// reader of references for every page reader.
namespace htmlreferences {

enum class Context
{
    Text,           // the text of a page (and of <title> and <textarea>)
    AttributeValue, // a whole attribute value, as written between its quotes
};

// The text with its references read. In an attribute value a legacy name without ";" that is
// followed by "=" or an ASCII letter or digit stays as written ("?a=1&copy=2"), as HTML keeps it
// for the addresses written before ";" was required. A "&" that begins no reference stays.
QString decode(QStringView text, Context context);

} // namespace htmlreferences
