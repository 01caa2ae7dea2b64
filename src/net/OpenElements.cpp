#include "OpenElements.h"

// The rules below are those of the HTML tree builder (WHATWG HTML, "Tree construction"), kept to
// what opens and closes elements: text, attributes, foster parenting and the reconstruction of
// formatting elements change no element that is open. The table modes and "in select" are in
// OpenElementsTables.cpp.
namespace htmlscan {

namespace {

using Tag = HtmlTag;

bool isSpecial(Tag t)
{
    return hasTrait(t, TagTrait::Special);
}

bool hasImpliedEnd(Tag t)
{
    return hasTrait(t, TagTrait::ImpliedEnd);
}

bool isTablePart(Tag t)
{
    return hasTrait(t, TagTrait::TablePart);
}

bool isFormattingMarker(Tag t)
{
    return hasTrait(t, TagTrait::FormattingMarker);
}

const std::initializer_list<Tag> kHeadings = {Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6};

bool endsScope(Tag t, int scope)
{
    // Scope: 0 default, 1 list item, 2 button, 3 table, 4 select.
    switch (scope) {
    case 3:
        return isOneOf(t, {Tag::Html, Tag::Table, Tag::Template});
    case 4:
        return t != Tag::Optgroup && t != Tag::Option;
    default:
        return hasTrait(t, TagTrait::ScopeEnd) || (scope == 1 && (t == Tag::Ol || t == Tag::Ul)) ||
               (scope == 2 && t == Tag::Button);
    }
}

} // namespace

OpenElements::OpenElements(QStringView element)
{
    const Tag tag = tagOf(element);
    m_stack.append({tag, element, modeFor(tag, 0)});
    if (tag == Tag::Form)
        m_form = 0;
}

bool OpenElements::closable() const
{
    const Tag own = m_stack.first().tag;
    return !hasTrait(own, TagTrait::Void) && own != Tag::Html && own != Tag::Head && own != Tag::Body;
}

bool OpenElements::endsWithText() const
{
    const Tag own = m_stack.first().tag;
    return hasImpliedEnd(own) || isTablePart(own);
}

bool OpenElements::closes(const Token &token)
{
    if (m_closed)
        return true;
    const bool startTag = token.kind == Token::StartTag;
    if ((!startTag && token.kind != Token::EndTag) || (startTag && !token.closed))
        return false;
    const Tag tag = tagOf(token.name);
    // A tag is read again after its mode changed; each round closes an element, so few are needed.
    for (int round = 0; round < 8 && !m_closed; ++round) {
        const Step step = startTag ? start(tag, token.name) : end(tag, token.name);
        if (step == Step::Beyond && !startTag && heldBy(tag))
            m_closed = true;
        if (step != Step::Reprocess)
            break;
    }
    return m_closed;
}

// Whether the end tag of an element that may hold the section's element, met with nothing inside
// the section to take it, closes the section's element: only for an element whose end tag a page
// may leave out, which the end of what holds it ends.
bool OpenElements::heldBy(Tag tag) const
{
    switch (m_stack.first().tag) {
    case Tag::Td:
    case Tag::Th:
        return isOneOf(tag, {Tag::Tr, Tag::Tbody, Tag::Thead, Tag::Tfoot, Tag::Table});
    case Tag::Tr:
        return isOneOf(tag, {Tag::Tbody, Tag::Thead, Tag::Tfoot, Tag::Table});
    case Tag::Tbody:
    case Tag::Thead:
    case Tag::Tfoot:
    case Tag::Caption:
    case Tag::Colgroup:
        return tag == Tag::Table;
    case Tag::Option:
    case Tag::Optgroup:
        // A select ends at the end of its form here too: what follows a form is never one of its
        // options.
        return isOneOf(tag, {Tag::Select, Tag::Datalist, Tag::Optgroup, Tag::Form, Tag::Table}) || isTablePart(tag);
    case Tag::P:
    case Tag::Li:
    case Tag::Dd:
    case Tag::Dt:
    case Tag::Rb:
    case Tag::Rp:
    case Tag::Rt:
    case Tag::Rtc:
        // The end tags that close what their element holds open above it, and those of tables.
        return hasTrait(tag, TagTrait::BlockEnd) || hasTrait(tag, TagTrait::Heading) || isTablePart(tag) ||
               isOneOf(tag, {Tag::Form, Tag::Li, Tag::Dd, Tag::Dt, Tag::Applet, Tag::Marquee, Tag::Object,
                             Tag::Template, Tag::Table, Tag::Ruby});
    default:
        return false;
    }
}

// The insertion mode with an element of the tag at `at` as the current node, the ones below it
// open: as the tree builder resets it from the stack.
OpenElements::Mode OpenElements::modeFor(Tag tag, qsizetype at) const
{
    switch (tag) {
    case Tag::Select:
        for (qsizetype below = at - 1; below >= 0; --below) {
            if (is(below, Tag::Table) || (below == 0 && isTablePart(m_stack.first().tag)))
                return Mode::SelectInTable;
            if (is(below, Tag::Template))
                return Mode::Select;
        }
        return at == 0 ? Mode::SelectInTable : Mode::Select;
    case Tag::Option:
    case Tag::Optgroup:
        // The section's own option is taken to stand in a select, as options do, and that one in
        // a table, as engine pages put them.
        return at == 0 ? Mode::SelectInTable : m_stack.at(at - 1).mode;
    case Tag::Td:
    case Tag::Th:
        return Mode::Cell;
    case Tag::Tr:
        return Mode::Row;
    case Tag::Tbody:
    case Tag::Thead:
    case Tag::Tfoot:
        return Mode::TableBody;
    case Tag::Caption:
        return Mode::Caption;
    case Tag::Colgroup:
        return Mode::ColumnGroup;
    case Tag::Table:
        return Mode::Table;
    default:
        return at == 0 ? Mode::Body : m_stack.at(at - 1).mode;
    }
}

qsizetype OpenElements::openInside(std::initializer_list<Tag> tags) const
{
    qsizetype open = 0;
    for (const Tag tag : tags)
        open += m_open[size_t(tag)];
    return open;
}

bool OpenElements::boundaryInside(Scope scope) const
{
    switch (scope) {
    case Scope::Table:
        return openInside({Tag::Html, Tag::Table, Tag::Template}) > 0;
    case Scope::Select:
        return topAt() > openInside({Tag::Option, Tag::Optgroup});
    default:
        return openInside({Tag::Applet, Tag::Caption, Tag::Html, Tag::Table, Tag::Td, Tag::Th, Tag::Marquee,
                           Tag::Object, Tag::Template}) > 0 ||
               (scope == Scope::ListItem && openInside({Tag::Ol, Tag::Ul}) > 0) ||
               (scope == Scope::Button && openInside({Tag::Button}) > 0);
    }
}

qsizetype OpenElements::inScope(std::initializer_list<Tag> tags, Scope scope) const
{
    if (openInside(tags) == 0) {
        if (boundaryInside(scope))
            return kBlocked;
        if (isOneOf(m_stack.first().tag, tags))
            return 0;
        return endsScope(m_stack.first().tag, int(scope)) ? kBlocked : kBeyond;
    }
    for (qsizetype i = topAt(); i >= 0; --i) {
        if (isOneOf(m_stack.at(i).tag, tags))
            return i;
        if (endsScope(m_stack.at(i).tag, int(scope)))
            return kBlocked;
    }
    return kBeyond;
}

qsizetype OpenElements::inScope(qsizetype at, Scope scope) const
{
    if (at == 0)
        return boundaryInside(scope) ? kBlocked : 0;
    for (qsizetype i = topAt(); i > at; --i) {
        if (endsScope(m_stack.at(i).tag, int(scope)))
            return kBlocked;
    }
    return at;
}

void OpenElements::push(Tag tag, QStringView name)
{
    if (hasTrait(tag, TagTrait::Void))
        return;
    m_stack.append({tag, name, modeFor(tag, m_stack.size())});
    ++m_open[size_t(tag)];
    m_specialInside += isSpecial(tag) ? 1 : 0;
}

void OpenElements::pop()
{
    --m_open[size_t(top())];
    m_specialInside -= isSpecial(top()) ? 1 : 0;
    m_stack.removeLast();
}

void OpenElements::popTo(qsizetype at)
{
    if (at <= 0) {
        m_closed = true;
        return;
    }
    while (topAt() >= at)
        pop();
    // A form closed by another element's end stays the form element pointer's.
    if (m_form >= at)
        m_form = -2;
}

void OpenElements::removeAt(qsizetype at)
{
    if (at <= 0) {
        m_closed = true;
        return;
    }
    m_stack.remove(at);
    recount();
    if (m_form == at)
        m_form = -2;
    else if (m_form > at)
        --m_form;
}

// The counts and modes of the elements open inside, after a change below the current node.
void OpenElements::recount()
{
    m_open.fill(0);
    m_specialInside = 0;
    for (qsizetype i = 1; i <= topAt(); ++i) {
        m_stack[i].mode = modeFor(m_stack.at(i).tag, i);
        ++m_open[size_t(m_stack.at(i).tag)];
        m_specialInside += isSpecial(m_stack.at(i).tag) ? 1 : 0;
    }
}

void OpenElements::generateImpliedEnds(Tag except)
{
    // Never the section's own element: a rule closes that one where it names it.
    while (topAt() > 0 && hasImpliedEnd(top()) && top() != except)
        pop();
}

void OpenElements::closeParagraph()
{
    const qsizetype p = inScope({Tag::P}, Scope::Button);
    if (p < 0)
        return;
    generateImpliedEnds(Tag::P);
    popTo(p);
}

OpenElements::Step OpenElements::start(Tag tag, QStringView name)
{
    switch (const Mode now = mode()) {
    case Mode::Body:
        return startInBody(tag, name);
    case Mode::Select:
    case Mode::SelectInTable:
        return startInSelect(tag, now == Mode::SelectInTable);
    default:
        return startInTableModes(tag, name, now);
    }
}

OpenElements::Step OpenElements::end(Tag tag, QStringView name)
{
    switch (const Mode now = mode()) {
    case Mode::Body:
        return endInBody(tag, name);
    case Mode::Select:
    case Mode::SelectInTable:
        return endInSelect(tag, now == Mode::SelectInTable);
    default:
        return endInTableModes(tag, name, now);
    }
}

OpenElements::Step OpenElements::startInBody(Tag tag, QStringView name)
{
    if (hasTrait(tag, TagTrait::ClosesParagraph)) {
        closeParagraph();
        // A heading right inside a heading ends it.
        if (!m_closed && hasTrait(tag, TagTrait::Heading) && hasTrait(top(), TagTrait::Heading))
            popTo(topAt());
        if (!m_closed)
            push(tag, name);
        return Step::Done;
    }
    switch (tag) {
    case Tag::Html:
    case Tag::Body:
    case Tag::Head:
    case Tag::Frameset:
    case Tag::Frame:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Caption:
    case Tag::Tbody:
    case Tag::Thead:
    case Tag::Tfoot:
    case Tag::Tr:
    case Tag::Td:
    case Tag::Th:
        return Step::Done; // read into elements already open, or dropped outside a table
    case Tag::Form:
        if (m_form != -1)
            return Step::Done; // a form inside a form is dropped
        closeParagraph();
        if (!m_closed) {
            push(tag, name);
            m_form = topAt();
        }
        return Step::Done;
    case Tag::Li:
        return listItem(tag, {Tag::Li});
    case Tag::Dd:
    case Tag::Dt:
        return listItem(tag, {Tag::Dd, Tag::Dt});
    case Tag::Button:
        if (const qsizetype button = inScope({Tag::Button}, Scope::Default); button >= 0) {
            generateImpliedEnds(Tag::Other);
            popTo(button);
        }
        break;
    case Tag::A:
        // A link inside a link closes the outer one.
        if (latestFormatting(Tag::A) >= 0)
            closeFormatting(Tag::A, name);
        break;
    case Tag::Nobr:
        if (inScope({Tag::Nobr}, Scope::Default) >= 0)
            closeFormatting(Tag::Nobr, name);
        break;
    case Tag::Optgroup:
    case Tag::Option:
        if (top() == Tag::Option)
            popTo(topAt());
        break;
    case Tag::Rb:
    case Tag::Rtc:
    case Tag::Rp:
    case Tag::Rt:
        if (inScope({Tag::Ruby}, Scope::Default) >= 0)
            generateImpliedEnds(tag == Tag::Rp || tag == Tag::Rt ? Tag::Rtc : Tag::Other);
        break;
    default:
        break;
    }
    if (!m_closed)
        push(tag, name);
    return Step::Done;
}

// A list item, or a definition's term or description, ends the open one it follows in the same
// list, unless an element that is neither a division nor a paragraph stands between them.
OpenElements::Step OpenElements::listItem(Tag tag, std::initializer_list<Tag> names)
{
    // Only where one is open, inside or as the section's own.
    const bool stops = m_specialInside > openInside({Tag::Address, Tag::Div, Tag::P});
    qsizetype i = openInside(names) > 0 ? topAt() : (!stops && isOneOf(m_stack.first().tag, names) ? 0 : -1);
    for (; i >= 0; --i) {
        const Tag open = m_stack.at(i).tag;
        if (isOneOf(open, names)) {
            generateImpliedEnds(open);
            popTo(i);
            break;
        }
        if (isSpecial(open) && !isOneOf(open, {Tag::Address, Tag::Div, Tag::P}))
            break;
    }
    if (!m_closed)
        closeParagraph();
    if (!m_closed)
        push(tag, {});
    return Step::Done;
}

OpenElements::Step OpenElements::endInBody(Tag tag, QStringView name)
{
    if (hasTrait(tag, TagTrait::BlockEnd) || isOneOf(tag, {Tag::Applet, Tag::Marquee, Tag::Object}))
        return scoped(tag, Scope::Default, Tag::Other);
    if (hasTrait(tag, TagTrait::Formatting))
        return closeFormatting(tag, name);
    if (hasTrait(tag, TagTrait::Heading)) {
        // Any heading's end ends the open heading.
        const qsizetype heading = inScope(kHeadings, Scope::Default);
        if (heading < 0)
            return missing(heading);
        generateImpliedEnds(Tag::Other);
        popTo(heading);
        return Step::Done;
    }
    switch (tag) {
    case Tag::Body:
    case Tag::Html:
    case Tag::Br:
        return Step::Done; // no element ends there: what follows still goes into the body
    case Tag::Template: {
        qsizetype at = openInside({Tag::Template}) > 0 ? topAt() : 0;
        while (at > 0 && !is(at, Tag::Template))
            --at;
        if (is(at, Tag::Template))
            popTo(at);
        return Step::Done;
    }
    case Tag::Form: {
        if (m_form == -1)
            return Step::Beyond;
        const qsizetype form = m_form;
        m_form = -1;
        // The section's own form ends here whatever is open inside it: a browser drops the form
        // element pointer, and no control after it belongs to that form, even where the element
        // stays open (its end inside a table's cell).
        if (form == 0) {
            m_closed = true;
            return Step::Done;
        }
        if (form < 0 || inScope(form, Scope::Default) != form)
            return Step::Done;
        generateImpliedEnds(Tag::Other);
        // The form alone: what is open inside it stays open.
        removeAt(form);
        return Step::Done;
    }
    case Tag::P:
        return scoped(Tag::P, Scope::Button, Tag::P);
    case Tag::Li:
        return scoped(Tag::Li, Scope::ListItem, Tag::Li);
    case Tag::Dd:
    case Tag::Dt:
        return scoped(tag, Scope::Default, tag);
    default:
        return anyOtherEnd(tag, name);
    }
}

// An end tag that closes its element when no scope ends before it, with the elements above it.
OpenElements::Step OpenElements::scoped(Tag tag, Scope scope, Tag except)
{
    const qsizetype at = inScope({tag}, scope);
    if (at < 0)
        return missing(at);
    generateImpliedEnds(except);
    popTo(at);
    return Step::Done;
}

// Any other end tag closes the latest element of its name, unless a special element stands above
// that one.
OpenElements::Step OpenElements::anyOtherEnd(Tag tag, QStringView name)
{
    const auto named = [&](qsizetype i) {
        return tag != Tag::Other ? is(i, tag) : is(i, Tag::Other) && isName(m_stack.at(i).name, name);
    };
    if (openInside({tag}) == 0 && m_specialInside > 0)
        return Step::Done;
    for (qsizetype i = openInside({tag}) > 0 ? topAt() : 0; i > 0; --i) {
        if (named(i)) {
            generateImpliedEnds(tag);
            popTo(i);
            return Step::Done;
        }
        if (isSpecial(m_stack.at(i).tag))
            return Step::Done;
    }
    if (!named(0))
        return Step::Beyond;
    popTo(0);
    return Step::Done;
}

// The latest formatting element of the tag open after the last cell, caption or object (the list
// of active formatting elements, as far as it holds open elements); -1 when none.
qsizetype OpenElements::latestFormatting(Tag tag) const
{
    const qsizetype markers =
        openInside({Tag::Applet, Tag::Caption, Tag::Marquee, Tag::Object, Tag::Td, Tag::Template, Tag::Th});
    if (openInside({tag}) == 0)
        return is(0, tag) && markers == 0 ? 0 : -1;
    for (qsizetype i = topAt(); i >= 0; --i) {
        if (is(i, tag))
            return i;
        if (isFormattingMarker(m_stack.at(i).tag))
            return -1;
    }
    return -1;
}

// The end of a formatting element (the adoption agency): it closes the latest one open after the
// last cell, caption or object. The elements above it close with it, unless a special element
// stands above it: that one stays open with what it holds, the formatting elements between are
// copied, the others closed, and a copy of the element goes on above it for the next round.
OpenElements::Step OpenElements::closeFormatting(Tag tag, QStringView name)
{
    for (int round = 0; round < 8; ++round) {
        const qsizetype element = latestFormatting(tag);
        if (element < 0)
            return round == 0 ? anyOtherEnd(tag, name) : Step::Done;
        if (inScope(element, Scope::Default) != element)
            return Step::Done;
        if (element == 0) {
            m_closed = true;
            return Step::Done;
        }
        qsizetype block = element + 1;
        while (block <= topAt() && !isSpecial(m_stack.at(block).tag))
            ++block;
        if (block > topAt()) {
            popTo(element);
            return Step::Done;
        }
        QVarLengthArray<Entry, 16> kept;
        for (qsizetype i = 0; i < element; ++i)
            kept.append(m_stack.at(i));
        for (qsizetype i = element + 1; i < block; ++i) {
            if (hasTrait(m_stack.at(i).tag, TagTrait::Formatting))
                kept.append(m_stack.at(i));
        }
        kept.append(m_stack.at(block));
        kept.append(m_stack.at(element));
        for (qsizetype i = block + 1; i <= topAt(); ++i)
            kept.append(m_stack.at(i));
        // A form is special: it is the block or stands above it, and moves with it.
        if (m_form >= block)
            m_form += (kept.size() - 1 - topAt()) - (m_form == block ? 1 : 0);
        m_stack = kept;
        recount();
    }
    return Step::Done;
}

} // namespace htmlscan
