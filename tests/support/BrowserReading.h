#pragma once

#include <QString>
#include <QStringList>

// A page as the program reads it and as a browser reads it, for the tests and the fuzz target that
// hold the flat scanner to a real HTML5 parser (gumbo). Both readings are taken in page order:
// each input as "name|type|value", each link as "address|text" ("-|text" without an address), and
// the visible text with every run of blanks one blank, as connectortext::visibleText gives it.
namespace browserreading {

struct Reading
{
    QStringList inputs;
    QStringList links;
    QString text;

    bool operator==(const Reading &other) const = default;
    // The three parts, one per line, for a failure message.
    QString describe() const;
};

// What the connectors read from the page: its inputs through the marker toolkit ("<input" to ">",
// FindName, FindValue and the type attribute), its links and its visible text. Control characters
// and noncharacters are read as U+FFFD first, as gumbo reads them (a browser keeps them).
Reading programReading(const QString &page);

// What gumbo reads from the same page. The flat reading is not meant to follow a browser on a few
// constructs; when the page holds one, `unlike` receives the reason (it is empty otherwise):
// - a NUL character, which a browser drops or replaces;
// - a character reference the program keeps as written (no ";", a name outside its table, a
//   number in the range a browser maps to Windows-1252): entities are read as before;
// - foreign content (<svg>, <math>), a frameset or a template, whose contents a browser reads in
//   modes of their own, and <isindex>, for which a browser writes a form of its own;
// - a tag inside a <select> that the tree builder drops (the flat reading knows no select);
// - the end of a heading that closes none (the flat reading takes every heading's end as a break);
// - a link that a browser closes elsewhere than at its "</a>", the next link or the page's end
//   (at the end of its table cell, say), or whose "</a>" a browser ignores (inside a table the
//   link encloses, or past more misnested tags than it mends): the flat reading runs a link to
//   the first of those;
// - a tag whose name only begins with "input" (<inputx>): markers are text, and "<input" finds it.
// With `blanked`, each comment reads as a blank, as the program reads a page whose hidden parts are
// blanked (net/HtmlScanner.h): there a comment parts the words on either side, where a browser joins
// them.
Reading gumboReading(const QString &page, QString *unlike, bool blanked = false);

} // namespace browserreading
