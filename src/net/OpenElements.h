#pragma once

#include "HtmlScanner.h"
#include "HtmlTags.h"

#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>

namespace htmlscan {

// Where a browser closes an element that is open where a section of a page begins, told from the
// tags that follow. The elements opened inside the section are kept as the HTML tree builder keeps
// its stack of open elements ("in body", the table modes and "in select"): their implied ends, the
// scopes that tables, cells, buttons and lists set, the special elements that stop a misplaced end
// tag, misnested formatting elements, the form element pointer. The section's own element (the
// innermost one of its name) lies under them; what lies further out is not known. An element
// further out is taken to be open only where the section's element is one whose end tag a page may
// leave out, and the end tag of an element that holds it (a list's for a list item, a row's or a
// table's for a cell, a select's for an option) meets nothing inside the section that takes it.
// A form's section ends where its form stops taking controls: at the end tag that drops the form
// element pointer, even inside a table's cell, where the element itself stays open.
//
// Pages are read as pages without a doctype are (quirks mode: a table does not end a paragraph);
// foreign content (<svg>, <math>) is read as HTML, and text changes nothing.
class OpenElements final
{
public:
    // `element`: the name of the section's element.
    explicit OpenElements(QStringView element);

    // Whether end tags close this element: not so for the document's own elements (html, head,
    // body), which a browser closes only at the end of the text, nor for a void element.
    bool closable() const;
    // Reads the next tag of the section; true once a tag has closed the section's element. A start
    // tag that never ends is read by no browser, and passed over.
    bool closes(const Token &tag);
    // Whether the end of the text closes the element where no tag did: true for an element whose
    // end tag a page may leave out. Any other is left unclosed by a page that ends first.
    bool endsWithText() const;

private:
    using Tag = HtmlTag;
    enum class Mode
    {
        Body,
        Table,
        TableBody,
        Row,
        Cell,
        Caption,
        ColumnGroup,
        Select,
        SelectInTable,
    };
    enum class Scope
    {
        Default,
        ListItem,
        Button,
        Table,
        Select,
    };
    // What a rule did with a tag.
    enum class Step
    {
        Done,
        Reprocess, // the mode changed, and the tag is read again in the new one
        Beyond,    // the tag looked for an element past the section's own: further out, if anywhere
    };
    struct Entry
    {
        Tag tag;
        QStringView name;       // for a tag without a rule of its own, compared by name
        Mode mode = Mode::Body; // the insertion mode while this element is the current node
    };
    static constexpr qsizetype kBlocked = -1; // a scope ends before the element
    static constexpr qsizetype kBeyond = -2;  // not open inside the section, nor the section's element

    Mode mode() const { return m_stack.last().mode; }
    Mode modeFor(Tag tag, qsizetype at) const;
    // How many elements of the tags are open inside the section: most searches of the stack end
    // at once by that, so deep pages read in linear time.
    qsizetype openInside(std::initializer_list<Tag> tags) const;
    qsizetype latestFormatting(Tag tag) const;
    bool boundaryInside(Scope scope) const;
    bool is(qsizetype at, Tag tag) const { return m_stack.at(at).tag == tag; }
    Tag top() const { return m_stack.last().tag; }
    qsizetype topAt() const { return m_stack.size() - 1; }
    // Where an element of the tags is open in the scope: its place, kBlocked or kBeyond.
    qsizetype inScope(std::initializer_list<Tag> tags, Scope scope) const;
    qsizetype inScope(qsizetype at, Scope scope) const;
    static Step missing(qsizetype at) { return at == kBeyond ? Step::Beyond : Step::Done; }
    bool heldBy(Tag tag) const;

    void push(Tag tag, QStringView name);
    void pop();
    void popTo(qsizetype at);
    void recount();
    void removeAt(qsizetype at);
    void generateImpliedEnds(Tag except);
    void closeParagraph();

    Step start(Tag tag, QStringView name);
    Step end(Tag tag, QStringView name);
    Step startInBody(Tag tag, QStringView name);
    Step endInBody(Tag tag, QStringView name);
    Step listItem(Tag tag, std::initializer_list<Tag> names);
    Step closeFormatting(Tag tag, QStringView name);
    Step anyOtherEnd(Tag tag, QStringView name);
    Step scoped(Tag tag, Scope scope, Tag except);

    // The table modes and "in select" (OpenElementsTables.cpp).
    Step startInTableModes(Tag tag, QStringView name, Mode mode);
    Step endInTableModes(Tag tag, QStringView name, Mode mode);
    Step startInTable(Tag tag, QStringView name);
    Step endInTable(Tag tag, QStringView name);
    Step startInSelect(Tag tag, bool inTable);
    Step endInSelect(Tag tag, bool inTable);
    void closeCell();
    void clearTo(std::initializer_list<Tag> context);
    void popSelect();

    QVarLengthArray<Entry, 16> m_stack;                  // [0] is the section's element
    std::array<qint32, size_t(HtmlTag::Count)> m_open{}; // the elements open inside, by tag
    qsizetype m_specialInside = 0;                       // the special ones among them
    qsizetype m_form = -1; // the form element pointer: an entry, -1 none, -2 one no longer open
    bool m_closed = false;
};

} // namespace htmlscan
