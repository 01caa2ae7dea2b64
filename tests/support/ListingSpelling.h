#pragma once

#include "FakeAdvertiserSite.h"

#include <QByteArray>

// The rows, cells and pagers of the simulated sites' keyword listings in a spelling
// (fakesite::Spelling), each one a browser reads as the site's own.
namespace fakesite {

// A keyword row's start tag with the site's class value. `index` counts the keyword rows of the page
// from 0; -1 for a row the page hides (in a comment, a script, a template), written as the site does.
QByteArray rowStartTag(const QByteArray &classValue, int index, const Spelling &spelling);
// A keyword cell: its start tag's attributes (" class=\"kwtext\"", or ""), the keyword as the page
// shows it and what follows it in the cell (hidden inputs).
QByteArray keywordCell(const QByteArray &attributes, const QByteArray &keyword, int index, const Spelling &spelling,
                       const QByteArray &after = {});
// The other cells of a keyword row whose contents a row's spelling may nest (Spelling::rows).
enum class Cell
{
    Bid,      // the bid's inputs
    Position, // the position, as text or as a list
    Status,   // a text no connector reads (a status, the last top bid)
};
// A cell's contents as the row's spelling writes them, inside the cell's tags.
QByteArray cellContents(Cell cell, const QByteArray &contents, int index, const Spelling &spelling);
// Whether a position option is marked selected: the chosen one, and with the spelling some before it.
bool markedSelected(int option, int chosen, const Spelling &spelling, int index = -1);
// The end mark after a keyword row ("<!--/kwrow-->"), left out after a page's first row, or after a
// row whose own spelling says so.
QByteArray rowEndMark(const QByteArray &mark, int index, const Spelling &spelling);
// The words that begin a pager ("Pages:"), in an element of their own when the spelling nests one.
QByteArray pagerLabel(const QByteArray &label, const Spelling &spelling);
// A label put before a pager's count line, in an element of its own, when the spelling nests pager
// labels; "" otherwise.
QByteArray nestedPagerLabel(const QByteArray &label, const Spelling &spelling);

// What the page writes after the bid form's heading row: a stray "</form>" where the spelling has one.
QByteArray afterHeadingRow(const Spelling &spelling);
// The first top bid's text inside its cell, as the spelling nests it; in the page's rows 0 and 1
// (`index`), with what the spelling puts there that the program's reading does not model.
QByteArray firstTopBid(const QByteArray &text, int index, const Spelling &spelling);
// The bid listing page's body start tag, after its head: frames before it where the spelling has them.
QByteArray bodyStart(const Spelling &spelling);
// What the bid listing page writes right before its bid form: a form left open where the spelling has one.
QByteArray beforeBidForm(const Spelling &spelling);

} // namespace fakesite
