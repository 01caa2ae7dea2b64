/*
 * Builds the tree for tokens that arrive while a table or a select is open, with one handler per
 * insertion mode. Each handler reads m_current and works on the shared element stack, the
 * formatting list and m_mode. A handler returns true when it has switched m_mode and the same
 * token must be read again, and false when the token is consumed or dropped. A token can therefore
 * pass through several handlers: a td start in a bare table goes through inTable, inTableBody and
 * inRow. Tokens a mode has no rule for go to the body or head rules through rulesOf.
 */
#include "TreeBuilder.h"

// The table modes ("in table", "in caption", "in column group", "in table body", "in row", "in
// cell") and "in select" of the HTML tree builder.
namespace htmlscan {

namespace {

using Tag = HtmlTag;

// kRowGroups is used both as a set of end tags to match and as the context that clearToContext
// clears back to before a row is inserted or a row group is closed.
const std::initializer_list<Tag> kRowGroups = {Tag::Tbody, Tag::Thead, Tag::Tfoot};
const std::initializer_list<Tag> kCells = {Tag::Td, Tag::Th};
// The start tags that end a cell or a caption: a table's next part.
const std::initializer_list<Tag> kNextParts = {Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Td,
                                               Tag::Tfoot,   Tag::Th,  Tag::Thead,    Tag::Tr};
// The tags of a table that a select inside a table ends at.
const std::initializer_list<Tag> kSelectEnders = {Tag::Caption, Tag::Table, Tag::Tbody, Tag::Tfoot,
                                                  Tag::Thead,   Tag::Tr,    Tag::Td,    Tag::Th};

} // namespace

// Closes tag through popUntilTag and then lets resetMode pick the mode from the stack that is
// left. Resetting first would still see the element being closed.
void TreeBuilder::closeElementAndReset(Tag tag)
{
    popUntilTag({tag});
    resetMode();
}

// Called only after a row group was found in table scope. The stack is cleared back to that
// group's context before the single pop, and the mode goes back to InTable.
void TreeBuilder::closeRowGroup()
{
    clearToContext(kRowGroups);
    pop();
    m_mode = Mode::InTable;
}

// The same pattern one level down. It is called only once a tr is in table scope, and it returns
// to the row-group mode, where a token read again may then close the group too.
void TreeBuilder::closeRow()
{
    clearToContext({Tag::Tr});
    pop();
    m_mode = Mode::InTableBody;
}

bool TreeBuilder::inTable()
{
    switch (m_current.kind) {
    case Current::Text:
        // Text in a table's own place is read as the body reads it, before the table; blanks stay.
        if (isOneOf(currentTag(), {Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr})) {
            if (m_current.blanksOnly)
                return false;
        }
        return inTableAnythingElse();
    case Current::EndOfPage:
        return rulesOf(Mode::InBody);
    case Current::Start:
        switch (m_current.tag) {
        case Tag::Caption:
            // The marker goes in before the caption, so that clearFormattingToMarker in inCaption
            // removes only the formatting opened inside the caption.
            clearToContext({Tag::Table});
            pushMarker();
            insert(Tag::Caption, true);
            m_mode = Mode::InCaption;
            return false;
        case Tag::Colgroup:
            clearToContext({Tag::Table});
            insert(Tag::Colgroup, true);
            m_mode = Mode::InColumnGroup;
            return false;
        // A col with no colgroup gets an implied one. Returning true reads the col again in
        // InColumnGroup, which inserts it, so <table><col> gives table > colgroup > col.
        case Tag::Col:
            clearToContext({Tag::Table});
            insert(Tag::Colgroup, false);
            m_mode = Mode::InColumnGroup;
            return true;
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead:
            clearToContext({Tag::Table});
            insert(m_current.tag, true);
            m_mode = Mode::InTableBody;
            return false;
        // A cell or row with no group gets an implied tbody and is read again. For <table><td>,
        // inTableBody then adds an implied tr, and inRow inserts the td, giving table > tbody > tr
        // > td.
        case Tag::Td:
        case Tag::Th:
        case Tag::Tr:
            clearToContext({Tag::Table});
            insert(Tag::Tbody, false);
            m_mode = Mode::InTableBody;
            return true;
        case Tag::Table:
            // A table right inside a table, not in a cell, ends the outer one.
            if (inScope({Tag::Table}, Scope::Table) == kNotFound)
                return false;
            // Returning true hands the inner table start back, to be read again under whatever
            // mode resetMode picks once the outer table is gone.
            closeElementAndReset(Tag::Table);
            return true;
        case Tag::Style:
        case Tag::Script:
        case Tag::Template:
            return rulesOf(Mode::InHead);
        // Only a hidden input is inserted where it stands; any other input goes to the body rules
        // with foster parenting on.
        case Tag::Input:
            if (!hiddenInput())
                return inTableAnythingElse();
            insertVoid();
            return false;
        case Tag::Form:
            // Inserted and closed at once; it stays the form element pointer's, so the controls after
            // it are its own.
            if (templateOnStack() || m_form != kNoElement)
                return false;
            m_form = insert(Tag::Form, true);
            pop();
            return false;
        default:
            return inTableAnythingElse();
        }
    case Current::End:
        switch (m_current.tag) {
        case Tag::Table:
            if (inScope({Tag::Table}, Scope::Table) == kNotFound)
                return false;
            closeElementAndReset(Tag::Table);
            // The end tag is consumed, whereas a table start in the same place, above, is read
            // again.
            return false;
        // End tags of the table's parts, of body and of html mean nothing at this level and are
        // dropped.
        case Tag::Body:
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Html:
        case Tag::Tbody:
        case Tag::Td:
        case Tag::Tfoot:
        case Tag::Th:
        case Tag::Thead:
        case Tag::Tr:
            return false;
        case Tag::Template:
            return rulesOf(Mode::InHead);
        default:
            return inTableAnythingElse();
        }
    }
    return false;
}

bool TreeBuilder::inTableAnythingElse()
{
    // Read as the body reads it, with what it inserts put before the table.
    m_fosterParenting = true;
    const bool again = rulesOf(Mode::InBody);
    // Cleared right after the one call, so only what this token inserts goes before the table.
    m_fosterParenting = false;
    return again;
}

bool TreeBuilder::inCaption()
{
    // A caption end, the start of a table's next part and a table end all close the caption, but
    // only when a caption is in table scope.
    if (isEnd(Tag::Caption) || isStartOf(kNextParts) || isEnd(Tag::Table)) {
        if (inScope({Tag::Caption}, Scope::Table) == kNotFound)
            return false;
        generateImpliedEnds();
        popUntilTag({Tag::Caption});
        clearFormattingToMarker();
        m_mode = Mode::InTable;
        // The caption end is consumed, while the other tokens are read again in InTable. For
        // <caption>x<tr>, the caption closes and the tr then gets an implied tbody.
        return !isEnd(Tag::Caption);
    }
    if (isEndOf({Tag::Body, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td, Tag::Tfoot, Tag::Th, Tag::Thead,
                 Tag::Tr}))
        return false;
    return rulesOf(Mode::InBody);
}

bool TreeBuilder::inColumnGroup()
{
    if (isBlankText())
        return false;
    if (isStart(Tag::Html))
        return rulesOf(Mode::InBody);
    if (isStart(Tag::Col)) {
        insertVoid();
        return false;
    }
    // A </colgroup> closes only a colgroup that is the current node; otherwise the end tag is
    // dropped.
    if (isEnd(Tag::Colgroup)) {
        if (currentTag() != Tag::Colgroup)
            return false;
        pop();
        m_mode = Mode::InTable;
        return false;
    }
    if (isEnd(Tag::Col))
        return false;
    if (isStart(Tag::Template) || isEnd(Tag::Template))
        return rulesOf(Mode::InHead);
    if (m_current.kind == Current::EndOfPage)
        return rulesOf(Mode::InBody);
    // Anything else ends the column group, which holds nothing else.
    if (currentTag() != Tag::Colgroup)
        return false;
    // Closing the group and returning true reads the token again in InTable, so <colgroup><tr>
    // ends the group before the tr gets its tbody.
    pop();
    m_mode = Mode::InTable;
    return true;
}

bool TreeBuilder::inTableBody()
{
    if (isStart(Tag::Tr)) {
        clearToContext(kRowGroups);
        insert(Tag::Tr, true);
        m_mode = Mode::InRow;
        return false;
    }
    // A cell placed straight in a row group gets an implied tr and is read again in InRow.
    if (isStartOf(kCells)) {
        clearToContext(kRowGroups);
        insert(Tag::Tr, false);
        m_mode = Mode::InRow;
        return true;
    }
    // A group closes only if the very tag named is in table scope, so a </tfoot> in a table that
    // holds only a tbody is dropped.
    if (isEndOf(kRowGroups)) {
        if (inScope({m_current.tag}, Scope::Table) == kNotFound)
            return false;
        closeRowGroup();
        return false;
    }
    // Whichever row group is open gets closed and the token is read again in InTable, so
    // <tbody><thead> ends the tbody before the thead opens.
    if (isStartOf({Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Tfoot, Tag::Thead}) || isEnd(Tag::Table)) {
        if (inScope(kRowGroups, Scope::Table) == kNotFound)
            return false;
        closeRowGroup();
        return true;
    }
    if (isEndOf({Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th, Tag::Tr}))
        return false;
    // Everything else, text included, goes to the table rules and may be foster-parented there.
    return inTable();
}

bool TreeBuilder::inRow()
{
    // The cell's marker goes in after the cell itself; inCell's clearFormattingToMarker stops at
    // it when the cell ends.
    if (isStartOf(kCells)) {
        clearToContext({Tag::Tr});
        insert(m_current.tag, true);
        m_mode = Mode::InCell;
        pushMarker();
        return false;
    }
    if (isEnd(Tag::Tr)) {
        if (inScope({Tag::Tr}, Scope::Table) == kNotFound)
            return false;
        closeRow();
        return false;
    }
    // These close the row and are read again in InTableBody, so <tr><tr> closes the first row
    // before the second opens.
    if (isStartOf({Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr}) ||
        isEnd(Tag::Table)) {
        if (inScope({Tag::Tr}, Scope::Table) == kNotFound)
            return false;
        closeRow();
        return true;
    }
    // A row-group end needs both that group and a tr in table scope. The row closes first, and the
    // end tag, read again in InTableBody, then closes the group.
    if (isEndOf(kRowGroups)) {
        if (inScope({m_current.tag}, Scope::Table) == kNotFound || inScope({Tag::Tr}, Scope::Table) == kNotFound)
            return false;
        closeRow();
        return true;
    }
    if (isEndOf({Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th}))
        return false;
    return inTable();
}

bool TreeBuilder::inCell()
{
    // Closes the cell whose tag the end names, clears the formatting opened since the cell's
    // marker, and returns to the row mode.
    if (isEndOf(kCells)) {
        if (inScope({m_current.tag}, Scope::Table) == kNotFound)
            return false;
        generateImpliedEnds();
        popUntilTag({m_current.tag});
        clearFormattingToMarker();
        m_mode = Mode::InRow;
        return false;
    }
    // Another cell, row, caption or group start closes the open cell through closeCell and is read
    // again in InRow, so <td>a<td>b gives two sibling cells.
    if (isStartOf(kNextParts)) {
        if (inScope(kCells, Scope::Table) == kNotFound)
            return false;
        closeCell();
        return true;
    }
    if (isEndOf({Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html}))
        return false;
    // The named table part must be in table scope. The cell closes and the end is read again, so a
    // </tr> inside a cell closes the cell and then the row.
    if (isEndOf({Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr})) {
        if (inScope({m_current.tag}, Scope::Table) == kNotFound)
            return false;
        closeCell();
        return true;
    }
    return rulesOf(Mode::InBody);
}

bool TreeBuilder::inSelect()
{
    switch (m_current.kind) {
    case Current::Text:
        return false;
    case Current::EndOfPage:
        return rulesOf(Mode::InBody);
    case Current::Start:
        switch (m_current.tag) {
        case Tag::Html:
            return rulesOf(Mode::InBody);
        // Options do not nest: an option start first closes an option that is the current node.
        case Tag::Option:
            if (currentTag() == Tag::Option)
                pop();
            insert(Tag::Option, true);
            return false;
        // An open option closes first and then an open group, so groups never nest either.
        case Tag::Optgroup:
            if (currentTag() == Tag::Option)
                pop();
            if (currentTag() == Tag::Optgroup)
                pop();
            insert(Tag::Optgroup, true);
            return false;
        case Tag::Hr:
            if (currentTag() == Tag::Option)
                pop();
            if (currentTag() == Tag::Optgroup)
                pop();
            insertVoid();
            return false;
        // A select start inside a select closes the open one and is consumed, not reopened.
        case Tag::Select:
            if (inScope({Tag::Select}, Scope::Select) == kNotFound)
                return false;
            closeElementAndReset(Tag::Select);
            return false;
        // These close the select and are read again under the reset mode, so they land outside it.
        case Tag::Input:
        case Tag::Keygen:
        case Tag::Textarea:
            if (inScope({Tag::Select}, Scope::Select) == kNotFound)
                return false;
            closeElementAndReset(Tag::Select);
            return true;
        case Tag::Script:
        case Tag::Template:
            return rulesOf(Mode::InHead);
        default:
            return false; // no other tag is read inside a select
        }
    case Current::End:
        switch (m_current.tag) {
        case Tag::Optgroup:
            // An option right inside its group ends with it.
            if (currentTag() == Tag::Option && m_stack.size() > 1 && tagAt(m_stack.size() - 2) == Tag::Optgroup)
                pop();
            if (currentTag() == Tag::Optgroup)
                pop();
            return false;
        case Tag::Option:
            if (currentTag() == Tag::Option)
                pop();
            return false;
        case Tag::Select:
            if (inScope({Tag::Select}, Scope::Select) == kNotFound)
                return false;
            closeElementAndReset(Tag::Select);
            return false;
        case Tag::Template:
            return rulesOf(Mode::InHead);
        default:
            return false;
        }
    }
    return false;
}

bool TreeBuilder::inSelectInTable()
{
    // A table part's start closes the select without a scope check and is read again under the
    // mode resetMode picks.
    if (isStartOf(kSelectEnders)) {
        closeElementAndReset(Tag::Select);
        return true;
    }
    // An end closes the select only when that table part is in table scope; otherwise the end is
    // dropped here.
    if (isEndOf(kSelectEnders)) {
        if (inScope({m_current.tag}, Scope::Table) == kNotFound)
            return false;
        closeElementAndReset(Tag::Select);
        return true;
    }
    return inSelect();
}

} // namespace htmlscan
