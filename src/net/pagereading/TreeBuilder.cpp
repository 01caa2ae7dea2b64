/*
 * Builds a flat list of ReadElement records from a page's tokens, by the HTML tree-construction
 * modes. The caller hands each token to read() in order, with its index, and then calls finish()
 * with the token count. Each token is stored in m_current, and dispatch() runs the current mode's
 * rule on it. A rule that returns true has changed the mode and wants the token read again.
 * Elements are appended to the caller's list while their indices live on m_stack, and push() and
 * closeElement() keep the per-tag open counts in step with that stack so scope searches can give
 * up early. Constructs the builder does not follow, such as frameset or foreign content, only
 * record where they first appear.
 */
#include "TreeBuilder.h"

#include "net/HtmlReferences.h"

#include <utility>

// The rules below are those of the HTML standard's tree builder (WHATWG HTML, "Tree construction"),
// with a browser's scripting on. The table modes and "in select" are in TreeBuilderTables.cpp; the
// list of active formatting elements, the adoption agency and form owners in
// TreeBuilderFormatting.cpp.
namespace htmlscan {

namespace {

using Tag = HtmlTag;

// Used by a heading's end tag, where any heading's end closes the nearest open heading of any
// level.
const std::initializer_list<Tag> kHeadings = {Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6};

// The tags whose elements "generate implied end tags" closes.
bool hasImpliedEnd(Tag tag, bool thoroughly)
{
    // With thoroughly set, the table's sections, rows, cells, caption and colgroup close as well;
    // templateEnd asks for this.
    return hasTrait(tag, TagTrait::ImpliedEnd) ||
           (thoroughly &&
            isOneOf(tag, {Tag::Caption, Tag::Colgroup, Tag::Tbody, Tag::Td, Tag::Tfoot, Tag::Th, Tag::Thead, Tag::Tr}));
}

} // namespace

// Tells which open tags stop a scope search. Select scope is the inverse of the others: every tag
// but optgroup and option ends it. The list-item and button scopes add ol/ul and button to the
// ScopeEnd tags of the default scope.
bool TreeBuilder::endsScope(Tag tag, Scope scope)
{
    switch (scope) {
    case Scope::Table:
        return isOneOf(tag, {Tag::Html, Tag::Table, Tag::Template});
    case Scope::Select:
        return tag != Tag::Optgroup && tag != Tag::Option;
    case Scope::ListItem:
        return hasTrait(tag, TagTrait::ScopeEnd) || tag == Tag::Ol || tag == Tag::Ul;
    case Scope::Button:
        return hasTrait(tag, TagTrait::ScopeEnd) || tag == Tag::Button;
    case Scope::Default:
        break;
    }
    return hasTrait(tag, TagTrait::ScopeEnd);
}

namespace {

// Whether a text holds nothing but blanks, and whether it holds anything the tree builder reads (a
// NUL is dropped by every mode that reads text as the builder's).
enum class TextKind
{
    Nothing,
    Blanks,
    Other,
};
// Character references are decoded first, and only when a '&' is present, so text written as
// references is judged by the characters it stands for. NULs are skipped: text of only NULs is
// Nothing, NULs mixed with blanks is Blanks, and the first other character returns Other at once.
TextKind kindOf(QStringView text)
{
    QString decoded;
    if (text.contains(u'&')) {
        decoded = htmlreferences::decode(text, htmlreferences::Context::Text);
        text = decoded;
    }
    TextKind kind = TextKind::Nothing;
    for (const QChar c : text) {
        if (c == QChar(0))
            continue;
        if (!htmlattributes::isBlank(c))
            return TextKind::Other;
        kind = TextKind::Blanks;
    }
    return kind;
}

} // namespace

// Names and slices are views into text, so the text must outlive the builder. New elements are
// appended to the caller's list through the stored pointer.
TreeBuilder::TreeBuilder(QStringView text, QList<ReadElement> &elements) : m_text(text), m_elements(&elements) {}

// ---- Tokens -------------------------------------------------------------------------------------

qint32 TreeBuilder::read(qint32 index, const Token &token)
{
    // m_token stamps the opened and closed fields of elements. m_raw is reset so that only a token
    // that opens a raw-text element returns that element's index.
    m_token = index;
    m_raw = kNoElement;
    // A line break right after <pre> or <listing> is dropped, as an authoring convenience.
    const bool dropLineBreak = std::exchange(m_dropLineBreak, false);
    switch (token.kind) {
    case Token::Text: {
        QStringView text = m_text.sliced(token.begin, token.end - token.begin);
        if (dropLineBreak && text.startsWith(u"\r\n"))
            text = text.sliced(2);
        else if (dropLineBreak && (text.startsWith(u'\n') || text.startsWith(u'\r')))
            text = text.sliced(1);
        const TextKind kind = kindOf(text);
        // Text with nothing left, such as only NULs or only the dropped break, never reaches a
        // mode, so it cannot, for instance, end the Initial mode.
        if (kind == TextKind::Nothing)
            break;
        m_current = {};
        m_current.kind = Current::Text;
        m_current.blanksOnly = kind == TextKind::Blanks;
        dispatch();
        break;
    }
    case Token::Doctype:
        // Only a doctype before anything else counts; a later one is ignored.
        if (m_mode == Mode::Initial) {
            m_quirks = quirksFor(m_text.sliced(token.begin, token.end - token.begin));
            m_mode = Mode::BeforeHtml;
        }
        break;
    case Token::StartTag:
    case Token::EndTag:
        // A tag the page never closes is read by no browser.
        if (!token.closed)
            break;
        m_current = {};
        m_current.kind = token.kind == Token::StartTag ? Current::Start : Current::End;
        // Known tags compare by enum. The raw name is kept for Other tags, which compare by name.
        m_current.tag = tagOf(token.name);
        m_current.name = token.name;
        m_current.begin = token.begin;
        m_current.end = token.end;
        dispatch();
        break;
    default:
        break; // comments, the contents of raw text, "</>"
    }
    return m_raw;
}

void TreeBuilder::finish(qint32 tokenCount)
{
    // Stamping with the token count makes everything still open get closed == tokenCount.
    m_token = tokenCount;
    m_current = {};
    m_current.kind = Current::EndOfPage;
    dispatch();
    // What is still open closes with the page, the document's own elements too.
    while (!m_stack.isEmpty())
        pop();
    // Named form owners are resolved last, once every element and its closing token is known.
    resolveNamedOwners();
}

void TreeBuilder::dispatch()
{
    // Each round that hands the token on changes the mode or closes an element; a page cannot make
    // more rounds than it has elements open, and never near this many.
    for (int round = 0; round < 64; ++round) {
        // A rule returning false has consumed the token; returning true reads it again in the mode
        // it just set.
        if (!rulesOf(m_mode))
            return;
    }
}

// Rules also call this directly to read a token by another mode's rules without changing m_mode,
// as beforeHead does when it hands <html> to the body rules.
bool TreeBuilder::rulesOf(Mode mode)
{
    switch (mode) {
    case Mode::Initial:
        return initial();
    case Mode::BeforeHtml:
        return beforeHtml();
    case Mode::BeforeHead:
        return beforeHead();
    case Mode::InHead:
        return inHead();
    case Mode::AfterHead:
        return afterHead();
    case Mode::InBody:
        return inBody();
    case Mode::Text:
        return textMode();
    case Mode::InTable:
        return inTable();
    case Mode::InCaption:
        return inCaption();
    case Mode::InColumnGroup:
        return inColumnGroup();
    case Mode::InTableBody:
        return inTableBody();
    case Mode::InRow:
        return inRow();
    case Mode::InCell:
        return inCell();
    case Mode::InSelect:
        return inSelect();
    case Mode::InSelectInTable:
        return inSelectInTable();
    case Mode::InTemplate:
        return inTemplate();
    case Mode::AfterBody:
        return afterBody();
    case Mode::AfterAfterBody:
        return afterAfterBody();
    }
    return false;
}

// ---- The stack of open elements -----------------------------------------------------------------

QStringView TreeBuilder::nameOf(qint32 element) const
{
    // Known tags, and elements inserted with no start token, have no name; insert() records
    // nameBegin/nameLength as offsets into m_text.
    const ReadElement &e = at(element);
    if (e.tag != Tag::Other || e.startToken == kNotFound)
        return {};
    // A start tag's name follows its "<".
    const qsizetype begin = e.nameBegin;
    return m_text.sliced(begin, e.nameLength);
}

// Elements of a known tag match on the tag alone; Other elements must also pass isName against the
// token's name.
bool TreeBuilder::sameName(qint32 element, Tag tag, QStringView name) const
{
    const ReadElement &e = at(element);
    if (e.tag != tag)
        return false;
    return tag != Tag::Other || isName(nameOf(element), name);
}

// Lowercases ASCII A–Z only, by adding 32 ('Q', 0x51, becomes 'q', 0x71), so "MyTag" and "mytag"
// share one entry in m_openNamed. Other characters are left as they are.
std::u16string TreeBuilder::keyOf(QStringView name)
{
    std::u16string key(size_t(name.size()), u'\0');
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        key[size_t(i)] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return key;
}

qint32 TreeBuilder::insert(Tag tag, bool fromToken)
{
    ReadElement e;
    e.tag = tag;
    e.opened = m_token;
    e.closed = kStillOpen;
    e.parent = insertionParent(top());
    e.below = top();
    if (fromToken) {
        e.startToken = m_token;
        e.nameBegin = qint32(m_current.name.data() - m_text.data());
        e.nameLength = qint32(m_current.name.size());
    }
    const qint32 index = qint32(m_elements->size());
    m_elements->append(e);
    push(index);
    if (fromToken && isOneOf(tag, {Tag::Input, Tag::Select, Tag::Textarea, Tag::Button}))
        assignOwner(index);
    return index;
}

// The element opens and closes on the same token. Its ownEnd is false because the current token is
// a start tag.
void TreeBuilder::insertVoid()
{
    insert(m_current.tag, true);
    pop();
}

void TreeBuilder::push(qint32 element)
{
    m_stack.append(element);
    const ReadElement &e = at(element);
    // One count per tag, plus one per lowercased name for Other tags, kept in step with m_stack.
    // inScope and anyOtherEndInBody read these counts.
    ++m_open[size_t(e.tag)];
    if (e.tag == Tag::Other)
        ++m_openNamed[keyOf(nameOf(element))];
}

void TreeBuilder::closeElement(qint32 element)
{
    ReadElement &e = at(element);
    // ownEnd is true only when the closing token is an end tag naming this element. An element
    // closed by another tag's end, or by the page's end, gets false.
    e.closed = m_token;
    e.ownEnd = m_current.kind == Current::End && sameName(element, m_current.tag, m_current.name);
    --m_open[size_t(e.tag)];
    if (e.tag == Tag::Other) {
        const auto named = m_openNamed.find(keyOf(nameOf(element)));
        // The entry is erased at zero, so finding a key in m_openNamed means at least one element
        // of that name is open.
        if (named != m_openNamed.end() && --named->second == 0)
            m_openNamed.erase(named);
    }
}

void TreeBuilder::pop()
{
    closeElement(m_stack.last());
    m_stack.removeLast();
}

// Closes an element from the middle of the stack and leaves those above it open; the form end and
// a nested <a> use this.
void TreeBuilder::removeFromStack(qsizetype index)
{
    closeElement(m_stack.at(index));
    m_stack.remove(index);
}

// Pops down through the element itself. Callers pass an element they found on the stack.
void TreeBuilder::popUntil(qint32 element)
{
    while (!m_stack.isEmpty()) {
        const qint32 last = m_stack.last();
        pop();
        if (last == element)
            return;
    }
}

// Pops down through the first element, from the top, whose tag is in the list.
void TreeBuilder::popUntilTag(std::initializer_list<Tag> tags)
{
    while (!m_stack.isEmpty()) {
        const Tag last = currentTag();
        pop();
        if (isOneOf(last, tags))
            return;
    }
}

qsizetype TreeBuilder::stackIndexOf(qint32 element) const
{
    // Searches from the top, so it returns the highest position of the element, or kNotFound.
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        if (m_stack.at(i) == element)
            return i;
    }
    return kNotFound;
}

// ---- Scopes -------------------------------------------------------------------------------------

qsizetype TreeBuilder::inScope(std::initializer_list<Tag> tags, Scope scope) const
{
    // Most searches end at once: none of the tags is open.
    qsizetype open = 0;
    for (const Tag tag : tags)
        open += openCount(tag);
    if (open == 0)
        return kNotFound;
    // Walks down from the current node. The first listed tag found wins, unless a tag that ends
    // the scope comes first.
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        const Tag tag = tagAt(i);
        if (isOneOf(tag, tags))
            return i;
        if (endsScope(tag, scope))
            return kNotFound;
    }
    return kNotFound;
}

// Matches by element identity rather than tag, as the form pointer needs.
bool TreeBuilder::elementInScope(qint32 element, Scope scope) const
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        if (m_stack.at(i) == element)
            return true;
        if (endsScope(tagAt(i), scope))
            return false;
    }
    return false;
}

void TreeBuilder::generateImpliedEnds(Tag except, bool thoroughly)
{
    // Passing Tag::Other means no exception. With P as the exception, an open p on top stops the
    // popping, so the caller can close that p itself.
    while (!m_stack.isEmpty() && hasImpliedEnd(currentTag(), thoroughly) &&
           (except == Tag::Other || currentTag() != except))
        pop();
}

void TreeBuilder::closeParagraph()
{
    // A p counts as open here only within button scope.
    if (inScope({Tag::P}, Scope::Button) == kNotFound)
        return;
    generateImpliedEnds(Tag::P);
    popUntilTag({Tag::P});
}

void TreeBuilder::clearToContext(std::initializer_list<Tag> context)
{
    // html and template always stop the clearing, whatever the context.
    while (!m_stack.isEmpty() && !isOneOf(currentTag(), context) && currentTag() != Tag::Template &&
           currentTag() != Tag::Html)
        pop();
}

// Walks down from the current node to choose a mode. Index 0, the bottom, is the spec's "last"
// node. With no fragment context, a td, th or head at the bottom falls through to the next
// element.
void TreeBuilder::resetMode()
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        const bool last = i == 0;
        switch (tagAt(i)) {
        case Tag::Select:
            if (!last) {
                // Looks below the select for a table, stopping at a template. j > 0 leaves out the
                // bottom element.
                for (qsizetype j = i - 1; j > 0; --j) {
                    if (tagAt(j) == Tag::Template)
                        break;
                    if (tagAt(j) == Tag::Table) {
                        m_mode = Mode::InSelectInTable;
                        return;
                    }
                }
            }
            m_mode = Mode::InSelect;
            return;
        case Tag::Td:
        case Tag::Th:
            if (!last) {
                m_mode = Mode::InCell;
                return;
            }
            break;
        case Tag::Tr:
            m_mode = Mode::InRow;
            return;
        case Tag::Tbody:
        case Tag::Thead:
        case Tag::Tfoot:
            m_mode = Mode::InTableBody;
            return;
        case Tag::Caption:
            m_mode = Mode::InCaption;
            return;
        case Tag::Colgroup:
            m_mode = Mode::InColumnGroup;
            return;
        case Tag::Table:
            m_mode = Mode::InTable;
            return;
        case Tag::Template:
            m_mode = m_templateModes.isEmpty() ? Mode::InTemplate : m_templateModes.last();
            return;
        case Tag::Head:
            if (!last) {
                m_mode = Mode::InHead;
                return;
            }
            break;
        case Tag::Body:
            m_mode = Mode::InBody;
            return;
        case Tag::Html:
            // Whether a head was ever inserted decides between before-head and after-head.
            m_mode = m_head == kNoElement ? Mode::BeforeHead : Mode::AfterHead;
            return;
        default:
            break;
        }
    }
    m_mode = Mode::InBody;
}

void TreeBuilder::closeCell()
{
    // Pops down through the nearest cell and clears the formatting list back to its last marker.
    // Callers check beforehand that a cell is open.
    generateImpliedEnds();
    popUntilTag({Tag::Td, Tag::Th});
    clearFormattingToMarker();
    m_mode = Mode::InRow;
}

// Fostering applies only while m_fosterParenting is set and the target is a table, tbody, tfoot,
// thead or tr. For example, with the stack html, body, table, tr, a fostered element gets the
// table's parent, body. A template above the table takes it instead, and with no table on the
// stack the bottom element does.
qint32 TreeBuilder::insertionParent(qint32 target) const
{
    if (target == kNoElement || !m_fosterParenting ||
        !isOneOf(at(target).tag, {Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr}))
        return target;
    // Before the last table on the stack, in what holds it; inside a template opened after it.
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        const Tag tag = tagAt(i);
        if (tag == Tag::Template)
            return m_stack.at(i);
        if (tag == Tag::Table) {
            const qint32 parent = at(m_stack.at(i)).parent;
            // A table with no recorded parent falls back to the element just below it on the
            // stack.
            return parent != kNoElement ? parent : (i > 0 ? m_stack.at(i - 1) : kNoElement);
        }
    }
    return m_stack.isEmpty() ? kNoElement : m_stack.first();
}

// ---- Shared rules -------------------------------------------------------------------------------

void TreeBuilder::rawTextElement()
{
    // m_raw is returned by read(), telling the caller which element this token opened.
    // m_originalMode lets textMode return to the mode that opened the element.
    m_raw = insert(m_current.tag, true);
    m_originalMode = m_mode;
    m_mode = Mode::Text;
}

// The marker keeps formatting elements opened outside the template from being reconstructed inside
// it.
void TreeBuilder::templateStart()
{
    m_raw = insert(Tag::Template, true);
    pushMarker();
    m_framesetOk = false;
    m_templateModes.append(Mode::InTemplate);
    m_mode = Mode::InTemplate;
}

bool TreeBuilder::templateEnd()
{
    if (!templateOnStack())
        return false;
    // Thorough implied ends also close table parts left open inside the template.
    generateImpliedEnds(Tag::Other, true);
    popUntilTag({Tag::Template});
    clearFormattingToMarker();
    if (!m_templateModes.isEmpty())
        m_templateModes.removeLast();
    resetMode();
    // The template's end is consumed either way.
    return false;
}

// ---- Before the body ----------------------------------------------------------------------------

bool TreeBuilder::initial()
{
    if (isBlankText())
        return false;
    // A page without a doctype is read in quirks mode.
    m_quirks = true;
    // The token is read again in BeforeHtml.
    m_mode = Mode::BeforeHtml;
    return true;
}

bool TreeBuilder::beforeHtml()
{
    if (isBlankText())
        return false;
    if (isStart(Tag::Html)) {
        insert(Tag::Html, true);
        m_mode = Mode::BeforeHead;
        return false;
    }
    // Other end tags are dropped. Any other token gets an html element with no start tag and is
    // read again.
    if (m_current.kind == Current::End && !isOneOf(m_current.tag, {Tag::Head, Tag::Body, Tag::Html, Tag::Br}))
        return false;
    insert(Tag::Html, false);
    m_mode = Mode::BeforeHead;
    return true;
}

bool TreeBuilder::beforeHead()
{
    if (isBlankText())
        return false;
    if (isStart(Tag::Html))
        return rulesOf(Mode::InBody);
    if (isStart(Tag::Head)) {
        // m_head is kept so afterHead can put the head back on the stack.
        m_head = insert(Tag::Head, true);
        m_mode = Mode::InHead;
        return false;
    }
    if (m_current.kind == Current::End && !isOneOf(m_current.tag, {Tag::Head, Tag::Body, Tag::Html, Tag::Br}))
        return false;
    m_head = insert(Tag::Head, false);
    m_mode = Mode::InHead;
    return true;
}

bool TreeBuilder::inHead()
{
    if (isBlankText())
        return false;
    if (m_current.kind == Current::Start) {
        switch (m_current.tag) {
        case Tag::Html:
            return rulesOf(Mode::InBody);
        case Tag::Base:
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta:
            insertVoid();
            return false;
        case Tag::Title:
        case Tag::Noscript:
        case Tag::Noframes:
        case Tag::Style:
        case Tag::Script:
            rawTextElement();
            return false;
        case Tag::Template:
            templateStart();
            return false;
        case Tag::Head:
            return false;
        default:
            break;
        }
    } else if (m_current.kind == Current::End) {
        if (m_current.tag == Tag::Head) {
            // </head> closes the current node, which in this mode is the head.
            pop();
            m_mode = Mode::AfterHead;
            return false;
        }
        if (m_current.tag == Tag::Template)
            return templateEnd();
        if (!isOneOf(m_current.tag, {Tag::Body, Tag::Html, Tag::Br}))
            return false;
    }
    // Any other token closes the head by implication and is read again after it.
    pop(); // the head
    m_mode = Mode::AfterHead;
    return true;
}

bool TreeBuilder::afterHead()
{
    if (isBlankText())
        return false;
    if (m_current.kind == Current::Start) {
        switch (m_current.tag) {
        case Tag::Html:
            return rulesOf(Mode::InBody);
        case Tag::Body:
            insert(Tag::Body, true);
            m_framesetOk = false;
            m_mode = Mode::InBody;
            return false;
        case Tag::Base:
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta:
        case Tag::Noframes:
        case Tag::Script:
        case Tag::Style:
        case Tag::Template:
        case Tag::Title: {
            // Read into the head once more; the head is not opened again, only put back for the while.
            if (m_head == kNoElement)
                return false;
            // The head is appended straight to m_stack, not through push(), so the open counts
            // stay unchanged while inHead inserts children under it. It is then removed by
            // position, so elements inHead opened above it, such as a title or template, stay
            // open.
            m_stack.append(m_head);
            const bool again = rulesOf(Mode::InHead);
            const qsizetype head = stackIndexOf(m_head);
            if (head != kNotFound)
                m_stack.remove(head);
            return again;
        }
        case Tag::Head:
            return false;
        case Tag::Frameset:
            // A browser obeys it here, whatever came before: its frames take the body's place.
            unmodelled();
            break;
        default:
            break;
        }
    } else if (m_current.kind == Current::End) {
        if (m_current.tag == Tag::Template)
            return rulesOf(Mode::InHead);
        if (!isOneOf(m_current.tag, {Tag::Body, Tag::Html, Tag::Br}))
            return false;
    }
    // A body with no start tag is inserted, and the token is read again in InBody.
    insert(Tag::Body, false);
    m_mode = Mode::InBody;
    return true;
}

bool TreeBuilder::textMode()
{
    // Text belongs to the raw element. Any other token, its end tag or the page's end, closes it.
    if (m_current.kind == Current::Text)
        return false;
    // The raw text's end tag, or the page's end.
    pop();
    m_mode = m_originalMode;
    // At the page's end the original mode must see the token too, so it is read again.
    return m_current.kind == Current::EndOfPage;
}

bool TreeBuilder::inTemplate()
{
    // The contents are one hidden token: only the template's end, or the page's end, is read here.
    if (isEnd(Tag::Template))
        return templateEnd();
    // Other tokens are dropped here. With no template open at the page's end, reading stops.
    if (m_current.kind == Current::EndOfPage) {
        if (!templateOnStack())
            return false;
        popUntilTag({Tag::Template});
        clearFormattingToMarker();
        if (!m_templateModes.isEmpty())
            m_templateModes.removeLast();
        resetMode();
        return true;
    }
    return false;
}

// ---- In body ------------------------------------------------------------------------------------

bool TreeBuilder::inBody()
{
    switch (m_current.kind) {
    case Current::Text:
        // Formatting elements closed too early are reopened, so the text lands inside them. Only
        // non-blank text clears frameset-ok.
        reconstructFormatting();
        if (!m_current.blanksOnly)
            m_framesetOk = false;
        return false;
    case Current::Start:
        return inBodyStart();
    case Current::End:
        return inBodyEnd();
    case Current::EndOfPage:
        if (!m_templateModes.isEmpty())
            return rulesOf(Mode::InTemplate);
        return false;
    }
    return false;
}

// Walks down for an open item of the same kind and stops at any special element but address, div
// or p. With the stack body, ul, li, p, the walk passes p and closes the li: implied ends except
// li, then pops through li. Only after that are the paragraph closed and the new item inserted.
void TreeBuilder::listItem(std::initializer_list<Tag> names)
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        const Tag tag = tagAt(i);
        if (isOneOf(tag, names)) {
            generateImpliedEnds(tag);
            popUntilTag({tag});
            break;
        }
        if (hasTrait(tag, TagTrait::Special) && !isOneOf(tag, {Tag::Address, Tag::Div, Tag::P}))
            break;
    }
    closeParagraph();
    insert(m_current.tag, true);
}

bool TreeBuilder::hiddenInput() const
{
    // The type attribute is read from the start tag's own source text.
    const std::optional<QString> type =
        htmlattributes::value(m_text.sliced(m_current.begin, m_current.end - m_current.begin), u"type");
    return type && isName(*type, u"hidden");
}

void TreeBuilder::unmodelled()
{
    // Only the first construct the builder does not follow is recorded.
    if (m_unmodelledAt != kNotFound)
        return;
    m_unmodelledAt = m_current.begin;
    m_unmodelledName = m_current.name;
}

bool TreeBuilder::inBodyStart()
{
    const Tag tag = m_current.tag;
    // hr, plaintext and xmp have their own cases below, which also close the paragraph.
    if (hasTrait(tag, TagTrait::ClosesParagraph) && !isOneOf(tag, {Tag::Hr, Tag::Plaintext, Tag::Xmp})) {
        closeParagraph();
        // A heading right inside a heading ends it.
        if (hasTrait(tag, TagTrait::Heading) && hasTrait(currentTag(), TagTrait::Heading))
            pop();
        insert(tag, true);
        // Set after the insert; read() applies it to the next token only.
        m_dropLineBreak = tag == Tag::Pre || tag == Tag::Listing;
        if (m_dropLineBreak)
            m_framesetOk = false;
        return false;
    }
    switch (tag) {
    case Tag::Html:
        return false; // its attributes go to the element open
    case Tag::Body:
        // Its attributes go to the body open.
        if (m_stack.size() > 1 && tagAt(1) == Tag::Body && !templateOnStack())
            m_framesetOk = false;
        return false;
    case Tag::Frameset:
        // Dropped, unless nothing a browser shows came before it: a browser then drops the body instead
        // and shows the frames.
        if (m_framesetOk && m_stack.size() > 1 && tagAt(1) == Tag::Body)
            unmodelled();
        return false;
    case Tag::Base:
    case Tag::Basefont:
    case Tag::Bgsound:
    case Tag::Link:
    case Tag::Meta:
    case Tag::Noframes:
    case Tag::Script:
    case Tag::Style:
    case Tag::Template:
    case Tag::Title:
        return rulesOf(Mode::InHead);
    case Tag::Form:
        // m_form stays unset inside a template, so forms there are never dropped as nested.
        if (m_form != kNoElement && !templateOnStack())
            return false; // a form inside a form is dropped
        closeParagraph();
        {
            const qint32 form = insert(Tag::Form, true);
            if (!templateOnStack())
                m_form = form;
        }
        return false;
    case Tag::Li:
        m_framesetOk = false;
        listItem({Tag::Li});
        return false;
    case Tag::Dd:
    case Tag::Dt:
        m_framesetOk = false;
        listItem({Tag::Dd, Tag::Dt});
        return false;
    case Tag::Plaintext:
        closeParagraph();
        m_raw = insert(tag, true);
        return false;
    case Tag::Button:
        if (inScope({Tag::Button}, Scope::Default) != kNotFound) {
            generateImpliedEnds();
            popUntilTag({Tag::Button});
        }
        reconstructFormatting();
        insert(tag, true);
        m_framesetOk = false;
        return false;
    case Tag::A:
        // Walks the formatting entries after the last marker. An open <a> is closed by the
        // adoption agency. If it still sits in either list afterward, it is removed from there
        // directly.
        for (qsizetype i = m_formatting.size() - 1; i >= 0 && m_formatting.at(i) != kMarkerEntry; --i) {
            const qint32 link = m_formatting.at(i);
            if (at(link).tag != Tag::A)
                continue;
            // A link inside a link closes the outer one.
            adoptionAgency(Tag::A, m_current.name);
            if (const qsizetype f = formattingIndexOf(link); f != kNotFound)
                removeFormatting(f);
            if (const qsizetype s = stackIndexOf(link); s != kNotFound)
                removeFromStack(s);
            break;
        }
        reconstructFormatting();
        pushFormatting(insert(tag, true));
        return false;
    case Tag::B:
    case Tag::Big:
    case Tag::Code:
    case Tag::Em:
    case Tag::Font:
    case Tag::I:
    case Tag::S:
    case Tag::Small:
    case Tag::Strike:
    case Tag::Strong:
    case Tag::Tt:
    case Tag::U:
        reconstructFormatting();
        pushFormatting(insert(tag, true));
        return false;
    case Tag::Nobr:
        reconstructFormatting();
        // A second nobr in scope is closed first, and formatting is reconstructed again before the
        // new one is inserted.
        if (inScope({Tag::Nobr}, Scope::Default) != kNotFound) {
            adoptionAgency(Tag::Nobr, m_current.name);
            reconstructFormatting();
        }
        pushFormatting(insert(tag, true));
        return false;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        reconstructFormatting();
        insert(tag, true);
        pushMarker();
        m_framesetOk = false;
        return false;
    case Tag::Table:
        // In quirks mode a table opens inside an open paragraph.
        if (!m_quirks)
            closeParagraph();
        insert(tag, true);
        m_framesetOk = false;
        m_mode = Mode::InTable;
        return false;
    case Tag::Area:
    case Tag::Br:
    case Tag::Embed:
    case Tag::Img:
    case Tag::Keygen:
    case Tag::Wbr:
    case Tag::Input:
        reconstructFormatting();
        // Only an input whose type is hidden keeps frameset-ok.
        if (tag != Tag::Input || !hiddenInput())
            m_framesetOk = false;
        insertVoid();
        return false;
    case Tag::Param:
    case Tag::Source:
    case Tag::Track:
        insertVoid();
        return false;
    case Tag::Hr:
        closeParagraph();
        insertVoid();
        m_framesetOk = false;
        return false;
    case Tag::Image:
        // Read as an img.
        m_current.tag = Tag::Img;
        return true;
    case Tag::Textarea:
        rawTextElement();
        m_framesetOk = false;
        return false;
    case Tag::Xmp:
        closeParagraph();
        reconstructFormatting();
        rawTextElement();
        m_framesetOk = false;
        return false;
    case Tag::Iframe:
    case Tag::Noembed:
    case Tag::Noscript:
        if (tag == Tag::Iframe)
            m_framesetOk = false;
        rawTextElement();
        return false;
    case Tag::Select:
        reconstructFormatting();
        insert(tag, true);
        m_framesetOk = false;
        // The mode at the moment of the select decides whether it is read as a select inside a
        // table.
        m_mode = m_mode == Mode::InTable || m_mode == Mode::InCaption || m_mode == Mode::InTableBody ||
                         m_mode == Mode::InRow || m_mode == Mode::InCell
                     ? Mode::InSelectInTable
                     : Mode::InSelect;
        return false;
    case Tag::Optgroup:
    case Tag::Option:
        // An open option is closed by the next option or optgroup.
        if (currentTag() == Tag::Option)
            pop();
        reconstructFormatting();
        insert(tag, true);
        return false;
    case Tag::Rb:
    case Tag::Rtc:
        // Implied ends are generated only while a ruby is in scope; rp and rt keep an open rtc.
        if (inScope({Tag::Ruby}, Scope::Default) != kNotFound)
            generateImpliedEnds();
        insert(tag, true);
        return false;
    case Tag::Rp:
    case Tag::Rt:
        if (inScope({Tag::Ruby}, Scope::Default) != kNotFound)
            generateImpliedEnds(Tag::Rtc);
        insert(tag, true);
        return false;
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Frame:
    case Tag::Head:
    case Tag::Tbody:
    case Tag::Td:
    case Tag::Tfoot:
    case Tag::Th:
    case Tag::Thead:
    case Tag::Tr:
        return false; // dropped outside a table
    default:
        // A browser reads what follows an <svg> or a <math> as foreign content, by rules of its own.
        if (isName(m_current.name, u"svg") || isName(m_current.name, u"math"))
            unmodelled();
        reconstructFormatting();
        insert(tag, true);
        return false;
    }
}

bool TreeBuilder::inBodyEnd()
{
    const Tag tag = m_current.tag;
    // Block ends with no matching element in scope are dropped; otherwise implied ends run and the
    // stack is popped down through it.
    if (hasTrait(tag, TagTrait::BlockEnd)) {
        if (inScope({tag}, Scope::Default) == kNotFound)
            return false;
        generateImpliedEnds();
        popUntilTag({tag});
        return false;
    }
    if (hasTrait(tag, TagTrait::Formatting)) {
        // When the adoption agency declines the end tag, it is read as any other end tag.
        if (!adoptionAgency(tag, m_current.name))
            anyOtherEndInBody();
        return false;
    }
    if (hasTrait(tag, TagTrait::Heading)) {
        // Any heading's end ends the open heading.
        if (inScope(kHeadings, Scope::Default) == kNotFound)
            return false;
        generateImpliedEnds();
        popUntilTag(kHeadings);
        return false;
    }
    switch (tag) {
    case Tag::Template:
        return rulesOf(Mode::InHead);
    case Tag::Body:
        // The body and what is in it stay open: only the mode changes, and they close at the
        // page's end.
        if (inScope({Tag::Body}, Scope::Default) != kNotFound)
            m_mode = Mode::AfterBody;
        return false;
    case Tag::Html:
        // </html> moves on to AfterBody, then is read again there.
        if (inScope({Tag::Body}, Scope::Default) == kNotFound)
            return false;
        m_mode = Mode::AfterBody;
        return true;
    case Tag::Form: {
        if (templateOnStack()) {
            if (inScope({Tag::Form}, Scope::Default) == kNotFound)
                return false;
            generateImpliedEnds();
            popUntilTag({Tag::Form});
            return false;
        }
        const qint32 form = m_form;
        // Where the form is out of scope (its end inside a table's cell), the form element stays open
        // with what it holds: only the pointer is dropped, and a control inserted after it takes the
        // form it stands in as its owner.
        m_form = kNoElement;
        // The pointer is cleared before the scope test, so even an end tag that closes nothing
        // drops it.
        if (form == kNoElement || !elementInScope(form, Scope::Default))
            return false;
        generateImpliedEnds();
        // The form alone: what is open inside it stays open.
        removeFromStack(stackIndexOf(form));
        return false;
    }
    case Tag::P:
        // A stray </p> with no p in button scope inserts an empty p and closes it at once. Since
        // the current token is </p>, that p gets ownEnd true.
        if (inScope({Tag::P}, Scope::Button) == kNotFound)
            insert(Tag::P, false);
        generateImpliedEnds(Tag::P);
        popUntilTag({Tag::P});
        return false;
    case Tag::Li:
        if (inScope({Tag::Li}, Scope::ListItem) == kNotFound)
            return false;
        generateImpliedEnds(Tag::Li);
        popUntilTag({Tag::Li});
        return false;
    case Tag::Dd:
    case Tag::Dt:
        if (inScope({tag}, Scope::Default) == kNotFound)
            return false;
        generateImpliedEnds(tag);
        popUntilTag({tag});
        return false;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        if (inScope({tag}, Scope::Default) == kNotFound)
            return false;
        generateImpliedEnds();
        popUntilTag({tag});
        clearFormattingToMarker();
        return false;
    case Tag::Br:
        // Read as a <br>: an element no start tag made.
        m_current.kind = Current::Start;
        reconstructFormatting();
        insert(Tag::Br, false);
        pop();
        m_framesetOk = false;
        return false;
    default:
        anyOtherEndInBody();
        return false;
    }
}

void TreeBuilder::anyOtherEndInBody()
{
    const Tag tag = m_current.tag;
    // Without an element of the name open, the search meets a special element or the stack's end.
    if (tag == Tag::Other ? m_openNamed.find(keyOf(m_current.name)) == m_openNamed.end() : openCount(tag) == 0)
        return;
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        const qint32 node = m_stack.at(i);
        // The first element of the same name from the top is closed: implied ends except its own
        // tag, then pops through it. A special element met first drops the end tag.
        if (sameName(node, tag, m_current.name)) {
            generateImpliedEnds(tag);
            popUntil(node);
            return;
        }
        if (hasTrait(at(node).tag, TagTrait::Special))
            return;
    }
}

// ---- After the body -----------------------------------------------------------------------------

bool TreeBuilder::afterBody()
{
    // Blank text and <html> follow the body rules. </html> moves on, and the page's end stops
    // reading. Anything else returns to InBody and is read again there.
    if (isBlankText() || isStart(Tag::Html))
        return rulesOf(Mode::InBody);
    if (isEnd(Tag::Html)) {
        m_mode = Mode::AfterAfterBody;
        return false;
    }
    if (m_current.kind == Current::EndOfPage)
        return false;
    m_mode = Mode::InBody;
    return true;
}

bool TreeBuilder::afterAfterBody()
{
    // Like afterBody, except that </html> is not singled out, so it also returns to InBody.
    if (isBlankText() || isStart(Tag::Html))
        return rulesOf(Mode::InBody);
    if (m_current.kind == Current::EndOfPage)
        return false;
    m_mode = Mode::InBody;
    return true;
}

} // namespace htmlscan
