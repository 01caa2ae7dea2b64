#pragma once

#include "HtmlScanner.h"
#include "Reading.h"

#include <QStringView>

#include <optional>

// Where the engine data file's markers stand in a page as a browser reads it (the page scanner's
// tokenizer, HtmlScanner.h), and where the sections they begin end.
namespace htmlscan {

// Where a marker stands in a text, and where the text after it begins; begin is -1 when it stands
// nowhere.
struct Match
{
    qsizetype begin = -1;
    qsizetype end = -1;
    explicit operator bool() const { return begin >= 0; }
};

// Marker searches over a part of a read page (PageCut), as the toolkit's markers are found. A marker
// that is markup is compared as markup, as a browser reads the page:
// - the beginning of a start tag ("<tr", "<form name=\"mb\"") stands where a start tag of that name
//   begins whose attributes include the marker's, with the same values once read as HTML reads them
//   (references decoded, in any quoting, order or spacing); the text after it begins just after the
//   tag's name, so the whole of the tag's attributes follows it;
// - a whole start tag ("<td class=\"term\">", "<b>") is found the same way, but only at a tag that
//   ends; the text after it begins past the tag's ">";
// - an end tag ("</td>") stands at any end tag of that name, blanks before its ">" and all.
// Tag and attribute names are compared without case; values, and every other marker, with the
// search's case rule. Any other marker is compared as text: one that begins with "<" only where a
// tag, an end tag, a comment or text begins (never inside a tag, nor in the text of <title>,
// <textarea> or another raw-text element); one that begins with ">" never inside an attribute
// value, so it ends a tag where a browser ends it; any other wherever it stands. Nothing is found
// inside a comment or the contents of a script or style, except a marker found where a comment
// begins (engine data files name comments as markers: "<!--/kwrow-->"). Nothing is found that runs
// past the part's end.
class Search
{
public:
    Search(const PageCut &part, qsizetype from, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // Where the marker stands first at or after `from`; -1 when nowhere. An empty marker stands
    // where the search begins. A later call never searches before an earlier call's `from`.
    qsizetype next(QStringView marker, qsizetype from) { return match(marker, from).begin; }
    // The same, with where the text after the marker begins.
    Match match(QStringView marker, qsizetype from);
    // Where the section that `start` begins ends at the end marker, and where the text after it
    // begins. An end marker that is an end tag ends the section where the page's reading closes the
    // element of that name that the start marker opens (also where the marker is only the beginning
    // of its start tag, "<td"), or else the innermost one open where the start marker stands: at its
    // own end tag (the text after the section then begins past it), at the tag that ended it
    // without one, or at the page's end (nothing follows the section there). A form's section runs
    // on to the end of the row of the last control the form owns, where that lies later: a "</form>"
    // that only drops the form element pointer (inside a table) ends none of the form's rows. Where
    // that element closes past the end of the part, the section ends with the part. Where no element
    // of the name is open there, and for the document's own elements (html, head, body) and void
    // ones, the end tag is found as any other marker is: any other end marker ends the section where
    // it is next found. Where `nextStart` is given, the next place it stands at ends the section
    // too, before it.
    Match sectionEnd(QStringView marker, const Match &start, QStringView nextStart = {});

private:
    qsizetype nextText(QStringView marker, qsizetype from);
    bool standsAt(QStringView marker, qsizetype at);
    bool reachToken(qsizetype at);
    std::optional<Match> elementEnd(QStringView name, const Match &start);

    PageCut m_part;
    const PageReading &m_reading;
    QStringView m_text; // the page up to the part's end
    Qt::CaseSensitivity m_cs;
    qsizetype m_tokenIndex = -1;
    Token m_token;
};

// The first place at or after `from` where the marker stands in the part, as Search finds it.
qsizetype find(const PageCut &part, QStringView marker, qsizetype from, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace htmlscan
