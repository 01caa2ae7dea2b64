/*
 * Writes the pieces of a simulated site's keyword listing as a Spelling varies them: row start
 * tags, keyword and other cells, selected options, row end marks, pager labels and the page's body
 * start and form surroundings. Each piece takes the keyword row's index. The per-row spellings in
 * Spelling::rows repeat over the rows by that index, so a short list of them covers a page of any
 * length. Nesting wraps contents in a div or a one-cell table of a given class, which a browser
 * closes before the surrounding cell or pager ends.
 */
#include "ListingSpelling.h"

namespace fakesite {
namespace {

// The spelling of the keyword row `index` of a page; none for a row the page hides or without one.
const RowSpelling *rowSpelling(int index, const Spelling &spelling)
{
    if (index < 0 || spelling.rows.isEmpty())
        return nullptr;
    // Row spellings cycle: with three of them, row 4 takes spelling 1 (4 % 3).
    return &spelling.rows.at(index % spelling.rows.size());
}

// The contents inside an element of their own that a browser ends before the cell or pager does.
QByteArray nested(const QByteArray &contents, Nesting how, const QByteArray &classValue)
{
    // None, and any value outside the enum, falls to the final return and leaves the contents
    // bare.
    switch (how) {
    case Nesting::None:
        break;
    case Nesting::Div:
        return "<div class=\"" + classValue + "\">" + contents + "</div>";
    case Nesting::Table:
        return "<table class=\"" + classValue + "\"><tr><td>" + contents + "</td></tr></table>";
    case Nesting::DivInTable:
        return "<table class=\"" + classValue + "\"><tr><td><div>" + contents + "</div></td></tr></table>";
    }
    return contents;
}

} // namespace

QByteArray rowStartTag(const QByteArray &classValue, int index, const Spelling &spelling)
{
    QByteArray value = classValue;
    // A hidden row (-1) keeps its class value as written; only shown rows vary it.
    if (index >= 0) {
        switch (spelling.rowClass) {
        case RowClass::AsWritten:
            break;
        case RowClass::ExtraToken:
            value += " odd";
            break;
        case RowClass::TrailingBlank:
            value += ' ';
            break;
        // Every second row is marked: rows 1, 3 and 5 get " odd", while rows 0, 2 and 4 keep the
        // value.
        case RowClass::Striped:
            if (index % 2 == 1)
                value += " odd";
            break;
        }
    }
    // The row's own spelling wraps the result last, so its classBefore and classAfter surround any
    // token the site-wide choice added.
    if (const RowSpelling *row = rowSpelling(index, spelling))
        value = row->classBefore + value + row->classAfter;
    return "<tr class=\"" + value + "\">";
}

QByteArray keywordCell(const QByteArray &attributes, const QByteArray &keyword, int index, const Spelling &spelling,
                       const QByteArray &after)
{
    const RowSpelling *row = rowSpelling(index, spelling);
    Nesting nesting = row ? row->keyword : Nesting::None;
    // Site-wide, only the page's second row (index 1) nests a table in its keyword cell,
    // overriding its row spelling.
    if (index == 1 && spelling.nestedTableInKeywordCell)
        nesting = Nesting::Table;
    // Only the keyword is nested; `after` (the hidden inputs) follows the nesting element, still
    // inside the cell.
    const QByteArray contents = nested(keyword, nesting, "kwt") + after;
    if ((index == 0 && spelling.keywordCellAsTh) || (row && row->keywordTh))
        return "<th scope=\"row\"" + attributes + ">" + contents + "</th>";
    return "<td" + attributes + ">" + contents + "</td>";
}

QByteArray cellContents(Cell cell, const QByteArray &contents, int index, const Spelling &spelling)
{
    const RowSpelling *row = rowSpelling(index, spelling);
    if (!row)
        return contents;
    switch (cell) {
    case Cell::Bid:
        return nested(contents, row->bid, "bidbox");
    case Cell::Position:
        return nested(contents, row->position, "place");
    case Cell::Status:
        return nested(contents, row->status, "note");
    }
    return contents;
}

bool markedSelected(int option, int chosen, const Spelling &spelling, int index)
{
    // The chosen option is always marked. With repeatedSelected, option 1 is also marked whenever
    // a later option is chosen, so the list shows two selected options.
    if (option == chosen || (spelling.repeatedSelected && option == 1 && chosen > 1))
        return true;
    const RowSpelling *row = rowSpelling(index, spelling);
    // selectedBefore marks options just before the chosen one: with chosen 5 and selectedBefore 2,
    // options 3 and 4 are marked too.
    return row && option < chosen && option >= chosen - row->selectedBefore;
}

QByteArray rowEndMark(const QByteArray &mark, int index, const Spelling &spelling)
{
    const RowSpelling *row = rowSpelling(index, spelling);
    return (index == 0 && spelling.rowEndMarkMissing) || (row && row->endMarkMissing) ? QByteArray() : mark;
}

QByteArray pagerLabel(const QByteArray &label, const Spelling &spelling)
{
    // A nested pager label takes precedence over nestedPagerDiv; in every case a blank follows the
    // label.
    if (spelling.pagerLabel != Nesting::None)
        return nested(label, spelling.pagerLabel, "label") + ' ';
    if (spelling.nestedPagerDiv)
        return "<div class=\"label\">" + label + "</div> ";
    return label + ' ';
}

QByteArray nestedPagerLabel(const QByteArray &label, const Spelling &spelling)
{
    return spelling.pagerLabel == Nesting::None ? QByteArray() : nested(label, spelling.pagerLabel, "label") + ' ';
}

QByteArray afterHeadingRow(const Spelling &spelling)
{
    switch (spelling.strayFormEnd) {
    case Spelling::StrayFormEnd::None:
        break;
    case Spelling::StrayFormEnd::AfterHeadingRow:
        return "</form>";
    case Spelling::StrayFormEnd::InRowCell:
        return "<tr><td></form></td></tr>\r\n";
    case Spelling::StrayFormEnd::InNestedTable:
        return "<tr><td><table><tr><td></form></td></tr></table></td></tr>\r\n";
    }
    return {};
}

QByteArray firstTopBid(const QByteArray &text, int index, const Spelling &spelling)
{
    QByteArray contents = nested(text, spelling.firstTopBid, "topbid");
    // The svg title opened after row 0's top bid is closed only in row 1's top bid, so everything
    // written between them sits inside the title.
    if (spelling.unmodelled == Spelling::Unmodelled::SvgTitle && index == 0)
        contents += "<svg width=\"8\" height=\"8\"><title>";
    else if (spelling.unmodelled == Spelling::Unmodelled::SvgTitle && index == 1)
        contents.prepend("</title></svg>");
    else if (spelling.unmodelled == Spelling::Unmodelled::Math && index == 0)
        contents += "<math><mspace width=\"1em\"/></math>";
    return contents;
}

QByteArray bodyStart(const Spelling &spelling)
{
    if (spelling.unmodelled == Spelling::Unmodelled::Frameset)
        return "<frameset rows=\"*\"><frame src=\"/nav\"></frameset><body>";
    return "<body>";
}

QByteArray beforeBidForm(const Spelling &spelling)
{
    if (!spelling.formOpenBeforeBidForm)
        return {};
    // The search form is written without its end tag, so the bid form that follows begins while it
    // is still open.
    return "<form name=\"find\" method=\"get\" action=\"/find\"><input type=\"text\" name=\"q\" value=\"\">\r\n";
}

} // namespace fakesite
