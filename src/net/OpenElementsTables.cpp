/*
 * Rules for start and end tags read while the current node's mode is a table mode or a select
 * mode. startInTableModes and endInTableModes switch on the mode. Tags they have no rule for fall
 * to startInTable or endInTable, and from there to the "in body" rules. Each rule returns a Step.
 * Reprocess means the rule has pushed or popped, so the caller reads the tag again in the mode of
 * the new current node. missing turns a search that passed the section's element (kBeyond) into
 * Beyond, and a blocked scope into Done. The push, pop and scope helpers keep the stack, the
 * per-tag counts and the form pointer in step.
 */
#include "OpenElements.h"

// The table modes ("in table", "in table body", "in row", "in cell", "in caption", "in column
// group") and "in select" of the HTML tree builder, as OpenElements keeps them.
namespace htmlscan {

namespace {

using Tag = HtmlTag;

// The context that clearTo stops at in "in table body", and the groups that a </table> there looks
// for.
const std::initializer_list<Tag> kRowGroups = {Tag::Tbody, Tag::Thead, Tag::Tfoot};
const std::initializer_list<Tag> kCells = {Tag::Td, Tag::Th};
// The start tags that end a cell or a caption: a table's next part.
const std::initializer_list<Tag> kNextParts = {Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Td,
                                               Tag::Tfoot,   Tag::Th,  Tag::Thead,    Tag::Tr};
// The tags of a table that a select inside a table ends at.
const std::initializer_list<Tag> kSelectEnders = {Tag::Caption, Tag::Table, Tag::Tbody, Tag::Tfoot,
                                                  Tag::Thead,   Tag::Tr,    Tag::Td,    Tag::Th};

} // namespace

// The callers first check that a cell is in table scope. The search stops at [0], the section's
// element, so a section that is itself a cell is popped to its own entry.
void OpenElements::closeCell()
{
    generateImpliedEnds(Tag::Other);
    qsizetype cell = topAt();
    while (cell > 0 && !isOneOf(m_stack.at(cell).tag, kCells))
        --cell;
    popTo(cell);
}

// Never pops [0]. For example, with table, tbody, tr on top and context {Table}, it pops tr and
// tbody and stops at table.
void OpenElements::clearTo(std::initializer_list<Tag> context)
{
    while (topAt() > 0 && !isOneOf(top(), context) && top() != Tag::Template && top() != Tag::Html)
        pop();
}

// Finds the innermost select at or above [0], and stops at [0] when none is found before it.
void OpenElements::popSelect()
{
    qsizetype select = topAt();
    while (select > 0 && !is(select, Tag::Select))
        --select;
    // Without a select inside the section, the section's own option or select is in the one that ends.
    popTo(select);
}

OpenElements::Step OpenElements::startInTableModes(Tag tag, QStringView name, Mode mode)
{
    switch (mode) {
    case Mode::TableBody:
        // A cell with no row gets an implied tr. For example, <td> in "in table body" pushes tr,
        // and is then reread in "in row", where the td itself is pushed.
        if (tag == Tag::Tr || isOneOf(tag, kCells)) {
            clearTo(kRowGroups);
            if (tag != Tag::Tr) {
                push(Tag::Tr, {});
                return Step::Reprocess;
            }
            push(tag, name);
            return Step::Done;
        }
        if (isOneOf(tag, {Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Tfoot, Tag::Thead})) {
            // Both kBlocked and kBeyond drop the tag here: a start tag never reaches past the
            // section.
            if (inScope(kRowGroups, Scope::Table) < 0)
                return Step::Done;
            clearTo(kRowGroups);
            // After clearTo, the current node is the row group. Popping it leaves "in table",
            // where the tag is read again.
            popTo(topAt());
            return Step::Reprocess;
        }
        return startInTable(tag, name);
    case Mode::Row:
        if (isOneOf(tag, kCells)) {
            clearTo({Tag::Tr});
            push(tag, name);
            return Step::Done;
        }
        if (isOneOf(tag, {Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr})) {
            // The same shape one level in: the open row ends, and the tag is reread in "in table
            // body".
            if (inScope({Tag::Tr}, Scope::Table) < 0)
                return Step::Done;
            clearTo({Tag::Tr});
            popTo(topAt());
            return Step::Reprocess;
        }
        return startInTable(tag, name);
    case Mode::Cell:
        // A table's next part ends the cell only if a td or th is in table scope; otherwise the
        // tag is ignored.
        if (isOneOf(tag, kNextParts)) {
            if (inScope(kCells, Scope::Table) < 0)
                return Step::Done;
            closeCell();
            return Step::Reprocess;
        }
        return startInBody(tag, name);
    case Mode::Caption:
        if (isOneOf(tag, kNextParts)) {
            // The caption is popped together with anything opened inside it, after their implied
            // ends.
            const qsizetype caption = inScope({Tag::Caption}, Scope::Table);
            if (caption < 0)
                return Step::Done;
            generateImpliedEnds(Tag::Other);
            popTo(caption);
            return Step::Reprocess;
        }
        return startInBody(tag, name);
    case Mode::ColumnGroup:
        // col is void and html is ignored, so nothing is pushed and the column group stays
        // current.
        if (tag == Tag::Col || tag == Tag::Html)
            return Step::Done;
        if (tag == Tag::Template) {
            push(tag, name);
            return Step::Done;
        }
        // Anything else ends the column group, which holds nothing else.
        if (top() != Tag::Colgroup)
            return Step::Done;
        popTo(topAt());
        return Step::Reprocess;
    default:
        return startInTable(tag, name);
    }
}

// Start tags in "in table", also reached from the other table modes for tags they have no rule
// for.
OpenElements::Step OpenElements::startInTable(Tag tag, QStringView name)
{
    switch (tag) {
    case Tag::Caption:
    case Tag::Colgroup:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
        clearTo({Tag::Table});
        push(tag, name);
        return Step::Done;
    case Tag::Col:
        clearTo({Tag::Table});
        // An implied colgroup. The col is reread in "in column group", where, being void, it is
        // dropped.
        push(Tag::Colgroup, {});
        return Step::Reprocess;
    case Tag::Td:
    case Tag::Th:
    case Tag::Tr:
        clearTo({Tag::Table});
        // An implied tbody. The row or cell is reread in "in table body", which may add a tr in
        // turn.
        push(Tag::Tbody, {});
        return Step::Reprocess;
    case Tag::Table: {
        // A table right inside a table, not in a cell, ends the outer one.
        const qsizetype table = inScope({Tag::Table}, Scope::Table);
        if (table < 0)
            return Step::Done;
        // The new table is read again in the mode of what held the outer one.
        popTo(table);
        return Step::Reprocess;
    }
    case Tag::Style:
    case Tag::Script:
    case Tag::Template:
        push(tag, name);
        return Step::Done;
    // A void element, so nothing stays open.
    case Tag::Input:
        return Step::Done;
    case Tag::Form:
        // Inserted and closed at once; it stays the form element pointer's.
        if (m_form == -1)
            m_form = -2;
        return Step::Done;
    default:
        return startInBody(tag, name); // placed before the table, and open all the same
    }
}

// End tags in the table modes. Unlike the start tags, an element sought past the section's own
// reports Beyond through missing.
OpenElements::Step OpenElements::endInTableModes(Tag tag, QStringView name, Mode mode)
{
    switch (mode) {
    case Mode::TableBody:
        if (isOneOf(tag, kRowGroups) || tag == Tag::Table) {
            // </table> in "in table body" looks for any row group. It pops that group and rereads
            // the tag, so "in table" then closes the table.
            const qsizetype group =
                inScope(tag == Tag::Table ? kRowGroups : std::initializer_list<Tag>{tag}, Scope::Table);
            if (group < 0)
                return missing(group);
            clearTo(kRowGroups);
            popTo(topAt());
            return tag == Tag::Table ? Step::Reprocess : Step::Done;
        }
        if (isOneOf(tag, {Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th, Tag::Tr}))
            return Step::Done;
        return endInTable(tag, name);
    case Mode::Row:
        if (tag == Tag::Tr || tag == Tag::Table || isOneOf(tag, kRowGroups)) {
            // A </tbody>, </thead> or </tfoot> counts only if that group is in table scope. After
            // that, the row must be in scope too.
            if (isOneOf(tag, kRowGroups)) {
                if (const qsizetype group = inScope({tag}, Scope::Table); group < 0)
                    return missing(group);
            }
            const qsizetype row = inScope({Tag::Tr}, Scope::Table);
            if (row < 0)
                return missing(row);
            clearTo({Tag::Tr});
            popTo(topAt());
            // </tr> is done once the row is popped. </table> or a group's end is reread in "in
            // table body", where it ends the group.
            return tag == Tag::Tr ? Step::Done : Step::Reprocess;
        }
        if (isOneOf(tag, {Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th}))
            return Step::Done;
        return endInTable(tag, name);
    case Mode::Cell:
        if (isOneOf(tag, kCells)) {
            const qsizetype cell = inScope({tag}, Scope::Table);
            if (cell < 0)
                return missing(cell);
            generateImpliedEnds(Tag::Other);
            popTo(cell);
            return Step::Done;
        }
        if (isOneOf(tag, {Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html}))
            return Step::Done;
        if (isOneOf(tag, {Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr})) {
            // The end of a table part closes the cell only when that very element is in table
            // scope. The tag is then reread in "in row".
            if (const qsizetype at = inScope({tag}, Scope::Table); at < 0)
                return missing(at);
            closeCell();
            return Step::Reprocess;
        }
        return endInBody(tag, name);
    case Mode::Caption:
        if (tag == Tag::Caption || tag == Tag::Table) {
            const qsizetype caption = inScope({Tag::Caption}, Scope::Table);
            if (caption < 0)
                return missing(caption);
            generateImpliedEnds(Tag::Other);
            popTo(caption);
            // </table> closes the caption first, then is reread in "in table" to close the table.
            return tag == Tag::Caption ? Step::Done : Step::Reprocess;
        }
        if (isOneOf(tag, {Tag::Body, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td, Tag::Tfoot, Tag::Th,
                          Tag::Thead, Tag::Tr}))
            return Step::Done;
        return endInBody(tag, name);
    case Mode::ColumnGroup:
        if (tag == Tag::Col)
            return Step::Done;
        if (tag == Tag::Template)
            return endInBody(tag, name);
        // Any other tag ends the column group, but only when colgroup is the current node, not a
        // template inside it.
        if (top() != Tag::Colgroup)
            return Step::Done;
        popTo(topAt());
        return tag == Tag::Colgroup ? Step::Done : Step::Reprocess;
    default:
        return endInTable(tag, name);
    }
}

// Only </table> is handled here. Other table part ends are ignored, and everything else goes to
// the "in body" rules.
OpenElements::Step OpenElements::endInTable(Tag tag, QStringView name)
{
    if (tag == Tag::Table) {
        const qsizetype table = inScope({Tag::Table}, Scope::Table);
        if (table < 0)
            return missing(table);
        popTo(table);
        return Step::Done;
    }
    if (isOneOf(tag, {Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td, Tag::Tfoot,
                      Tag::Th, Tag::Thead, Tag::Tr}))
        return Step::Done;
    return endInBody(tag, name);
}

// inTable selects "in select in table", where a table's tags end the select before being read
// again.
OpenElements::Step OpenElements::startInSelect(Tag tag, bool inTable)
{
    if (inTable && isOneOf(tag, kSelectEnders)) {
        popSelect();
        return Step::Reprocess;
    }
    switch (tag) {
    case Tag::Option:
        // A new option ends the open one.
        if (top() == Tag::Option)
            popTo(topAt());
        break;
    case Tag::Optgroup:
        if (top() == Tag::Option)
            popTo(topAt());
        // Once the pop above has closed the section's element, nothing further is popped or
        // pushed.
        if (!m_closed && top() == Tag::Optgroup)
            popTo(topAt());
        break;
    // A <select> inside a select acts as its end tag and is not itself opened.
    case Tag::Select:
        popSelect();
        return Step::Done;
    // These close the select, and the tag is reread in the mode of what held it.
    case Tag::Input:
    case Tag::Keygen:
    case Tag::Textarea:
        popSelect();
        return Step::Reprocess;
    case Tag::Script:
    case Tag::Template:
        break;
    default:
        return Step::Done; // no other tag is read inside a select
    }
    if (!m_closed)
        push(tag, {});
    return Step::Done;
}

OpenElements::Step OpenElements::endInSelect(Tag tag, bool inTable)
{
    if (inTable && isOneOf(tag, kSelectEnders)) {
        // The table element named must be in table scope, or the tag is ignored or is Beyond, as
        // missing decides.
        if (const qsizetype at = inScope({tag}, Scope::Table); at < 0)
            return missing(at);
        popSelect();
        return Step::Reprocess;
    }
    switch (tag) {
    case Tag::Optgroup:
        if (top() == Tag::Option) {
            // An option right inside its group ends with it.
            if (topAt() == 0)
                return Step::Beyond;
            if (is(topAt() - 1, Tag::Optgroup))
                popTo(topAt());
        }
        if (top() == Tag::Optgroup)
            popTo(topAt());
        return Step::Done;
    case Tag::Option:
        if (top() == Tag::Option)
            popTo(topAt());
        return Step::Done;
    case Tag::Select: {
        // The select scope passes over only optgroup and option, so </select> reaches a select
        // with nothing else above it.
        const qsizetype select = inScope({Tag::Select}, Scope::Select);
        if (select < 0)
            return missing(select);
        popTo(select);
        return Step::Done;
    }
    case Tag::Template:
        // A template's end is handled as "in body" handles it.
        return endInBody(tag, {});
    default:
        return Step::Beyond; // read by no rule of a select: only the end of what holds it counts
    }
}

} // namespace htmlscan
