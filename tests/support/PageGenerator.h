#pragma once

#include <QString>
#include <QStringList>

// Random pages from a seed, for the test that holds the program's reading of a page to a browser's
// (gumbo's): nesting of tables, divisions, lists, forms, selects and formatting elements; end tags
// left out, stray and misnested (of form, table, tbody, tr, td, p, li, div, select, option and the
// formatting elements); text and inputs where a table foster-parents them; hidden parts (comments,
// scripts, styles, templates, noscripts, titles, textareas) holding markup and markers; what the
// program's reading does not model (foreign content, framesets, a template's markup); self-closed
// tags such as <div/>, tag and attribute names in any case, CR LF line ends, and a doctype or none.
namespace pagegenerator {

struct Page
{
    QString page;         // as the program reads it
    QString forBrowser;   // the same for gumbo: each noscript spelled as a noframes, which gumbo reads as
                          // a browser with scripts on reads a noscript (its contents raw text), and
                          // gumbo has no scripting switch; positions are the same
    QStringList features; // what the page holds, for a failure's report
};

Page generate(quint64 seed);

} // namespace pagegenerator
