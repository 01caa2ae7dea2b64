#pragma once

#include <QList>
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

// What a browser (gumbo) reads from a page, and what of it the flat reading is held to. The flat
// reading is not meant to follow a browser on a few constructs; each is set aside where it stands,
// and the rest of the page is compared:
// - foreign content (<svg>, <math>), a frameset and <isindex>, which a browser reads in modes of
//   their own, a tag inside a <select> that the tree builder drops, the end of a heading that closes
//   none (the flat reading follows no tree), and a tag whose name only begins with "input" (which
//   the marker "<input" finds): the tag's name is respelled as one no reader knows;
// - a link a browser closes elsewhere than at its "</a>", the next link or the page's end (at the
//   end of its table cell, say), or whose "</a>" it ignores (inside a table the link encloses, or
//   past more misnested tags than it mends): that link's text, its address still compared.
// A browser also reads CR LF and CR as LF, and values are compared so; a link's address is compared
// as a browser requests it (blanks and control characters at its ends, tabs and line breaks inside
// it dropped).
struct Comparison
{
    QString page;                    // the page both read: the page given, its set-aside constructs respelled
    Reading browser;                 // what gumbo reads from it
    QList<qsizetype> linkTextsAside; // the links whose texts are not compared
    QStringList linkAddresses;       // each link's address as compared, with its "|"
    QStringList setAside;            // what was set aside and why, one line each

    // Whether the program's reading of `page` is the browser's, but for the link texts set aside.
    bool agrees(const Reading &program) const;
};
Comparison compare(const QString &page);

// An element of gumbo's tree that a start tag of the page opened, in the tree's order: where that
// start tag stands, and where the tree builder closed the element (at its end tag, at the tag that
// ended it, or at the page's end), in positions of the page. A misnested formatting element that
// the tree builder copies ends where its last copy ends.
struct Element
{
    QString name;      // lower case
    QString className; // its class attribute
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype parent = -1; // the element it stands in, by its place in the list; -1 for none
    QString text;          // the text it shows, each run of blanks one blank
};
// The elements gumbo reads from a page (read as it stands: a noscript's contents as markup).
QList<Element> elements(const QString &page);

// Where gumbo's tree builder closed each element a start tag of the page opened, in positions of the
// page: the position of the token whose reading took it off the stack of open elements (its end tag,
// the tag that ended it, the page's end). The copies the tree builder makes of misnested formatting
// elements are left out: gumbo gives a copy the close its original had when it was copied. Gumbo
// records no close for an element it takes off the middle of its stack (a form whose end tag leaves
// what the form holds open, a formatting element the adoption agency moves): `end` is then -1.
// Elements inside a template's contents are marked, and so are foreign ones (of svg or of math).
struct ElementClose
{
    QString name; // lower case
    qsizetype start = 0;
    qsizetype end = -1;
    bool inTemplate = false;
    bool foreign = false;
};
QList<ElementClose> closes(const QString &page);

} // namespace browserreading
