/*
 * Keeps the tree builder's list of active formatting elements and runs the adoption agency over it
 * and the stack of open elements, assigns form owners, and reads a doctype to decide quirks mode.
 * The list lives in m_formatting with a parallel m_formattingEntries, plus per-tag counts
 * (m_formattingCount), per-likeness entry lists (m_alike) and the marker count (m_markers).
 * pushFormatting, pushMarker, removeFormatting, replaceFormatting and moveFormatting keep all of
 * these in step, so the list is changed only through them. Copies made by copyOf are appended to
 * the shared elements list, and each new index becomes the copy's id. assignOwner sets aside
 * controls that have a form attribute; resolveNamedOwners then matches them against the ids of the
 * elements read by the time it is called.
 */
#include "TreeBuilder.h"

#include <QHash>

#include <algorithm>
#include <optional>

// The list of active formatting elements with the adoption agency, form owners, and the doctype's
// quirks mode, as the HTML tree builder has them.
namespace htmlscan {

namespace {

using Tag = HtmlTag;

} // namespace

// ---- The list of active formatting elements -----------------------------------------------------

void TreeBuilder::pushFormatting(qint32 element)
{
    const qint32 likeness = likenessOf(element);
    // m_alike is indexed by likeness, and a new likeness can be one past its end.
    if (likeness >= m_alike.size())
        m_alike.resize(likeness + 1);
    // No more than three alike (the same tag and attributes) after the last marker: the earliest goes.
    const QVarLengthArray<Alike, 3> &alike = m_alike.at(likeness);
    // This counts the entries of this likeness in the current part, looking from the end, because
    // that part's entries come last. Example: parts [0,1,1,1] with m_markers 1 gives inPart 3, so
    // the entry at size-3, the earliest of the three, is removed before the new one goes in.
    qsizetype inPart = 0;
    while (inPart < 3 && inPart < alike.size() && alike.at(alike.size() - 1 - inPart).part == m_markers)
        ++inPart;
    if (inPart == 3)
        removeFormatting(formattingIndexOf(alike.at(alike.size() - 3).element));
    m_formatting.append(element);
    // The entry records its likeness and the part it falls in (the markers before it), which later
    // pushes compare against m_markers.
    m_formattingEntries.append({likeness, m_markers});
    // The per-tag count lets formattingIndexOf and adoptionAgency return early when no entry of a
    // tag is listed.
    ++m_formattingCount[size_t(at(element).tag)];
    m_alike[likeness].append({element, m_markers});
}

void TreeBuilder::pushMarker()
{
    m_formatting.append(kMarkerEntry);
    // A default Entry has likeness -1, so a marker appears in no list of m_alike.
    m_formattingEntries.append(Entry());
    // Pushes after this marker fall into a new part, so entries alike them before the marker no
    // longer count toward the three.
    ++m_markers;
}

void TreeBuilder::removeFormatting(qsizetype index)
{
    const qint32 entry = m_formatting.at(index);
    if (entry == kMarkerEntry) {
        --m_markers;
    } else {
        --m_formattingCount[size_t(at(entry).tag)];
        // The entry's likeness, looked up before the entry is removed, tells which alike list
        // holds the element.
        QVarLengthArray<Alike, 3> &alike = m_alike[m_formattingEntries.at(index).likeness];
        for (qsizetype i = alike.size() - 1; i >= 0; --i) {
            if (alike.at(i).element == entry) {
                alike.remove(i);
                break;
            }
        }
    }
    m_formatting.remove(index);
    m_formattingEntries.remove(index);
}

void TreeBuilder::replaceFormatting(qsizetype index, qint32 copy)
{
    const qint32 entry = m_formatting.at(index);
    // The copy inherits the entry's likeness and part. The tag count is unchanged because copyOf
    // keeps the tag.
    for (Alike &alike : m_alike[m_formattingEntries.at(index).likeness]) {
        if (alike.element == entry)
            alike.element = copy;
    }
    m_formatting[index] = copy;
}

void TreeBuilder::moveFormatting(qsizetype from, qsizetype index, qint32 copy)
{
    // The copy of the last entry of its name after the marker: it stays the last of those alike it.
    const Entry moved = m_formattingEntries.at(from);
    removeFormatting(from);
    // The index may equal or pass the size after the removal (a bookmark at the list's end), so it
    // is clamped to a valid insertion point.
    index = qBound<qsizetype>(0, index, m_formatting.size());
    m_formatting.insert(index, copy);
    m_formattingEntries.insert(index, moved);
    // This restores the count that removeFormatting decremented, since the copy has the same tag.
    ++m_formattingCount[size_t(at(copy).tag)];
    m_alike[moved.likeness].append({copy, moved.part});
}

void TreeBuilder::clearFormattingToMarker()
{
    // Entries are popped through the last marker inclusive. Without a marker, the whole list
    // empties.
    while (!m_formatting.isEmpty()) {
        const qint32 entry = m_formatting.last();
        removeFormatting(m_formatting.size() - 1);
        if (entry == kMarkerEntry)
            return;
    }
}

qsizetype TreeBuilder::formattingIndexOf(qint32 element) const
{
    // A tag with no listed entry cannot be in the list, so the scan is skipped. kNoElement is
    // checked first because it cannot be passed to at().
    if (element == kNoElement || m_formattingCount[size_t(at(element).tag)] == 0)
        return kNotFound;
    for (qsizetype i = m_formatting.size() - 1; i >= 0; --i) {
        if (m_formatting.at(i) == element)
            return i;
    }
    return kNotFound;
}

qint32 TreeBuilder::likenessOf(qint32 element)
{
    const ReadElement &e = at(element);
    // A tag without attributes is alike those of its name without any: no need to read them.
    const qsizetype nameEnd = e.nameBegin + e.nameLength;
    // A '>' right after the name means the tag has no attributes, so its likeness is its tag
    // number. "<b >" instead reaches the parse, finds no attributes and gets the same number.
    if (nameEnd < m_text.size() && m_text.at(nameEnd) == u'>')
        return qint32(e.tag);
    QList<htmlattributes::Attribute> attributes = htmlattributes::parse(m_text.sliced(e.nameBegin - 1));
    if (attributes.isEmpty())
        return qint32(e.tag);
    // Names as the tokenizer reads them (ASCII letters in lower case), in an order of their own; of a
    // repeated attribute the first is kept.
    qsizetype size = 1;
    for (htmlattributes::Attribute &attribute : attributes) {
        for (QChar &c : attribute.name) {
            // Only ASCII letters are lowered. Other characters in names are compared as written.
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
        // The reserve size is one character for the tag plus, for each attribute, two length
        // characters each for its name and value, and their text.
        size += 4 + attribute.name.size() + attribute.value.size();
    }
    // The stable sort keeps equal names in source order, so skipping a name equal to the one
    // before keeps the first that was written.
    std::stable_sort(
        attributes.begin(), attributes.end(),
        [](const htmlattributes::Attribute &a, const htmlattributes::Attribute &b) { return a.name < b.name; });
    // Each name and value after its length: no text of them can stand for another.
    QString text;
    text.reserve(size);
    text += QChar(char16_t(e.tag));
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (i > 0 && attributes.at(i).name == attributes.at(i - 1).name)
            continue;
        for (const QString *part : {&attributes.at(i).name, &attributes.at(i).value}) {
            // Each length is stored as two 16-bit halves. Example: name "a" with value "bc" gives
            // 1,0,"a",2,0,"bc", while "ab" with "c" gives 2,0,"ab",1,0,"c", so the two keys never
            // coincide.
            text += QChar(char16_t(part->size() & 0xFFFF));
            text += QChar(char16_t(part->size() >> 16));
            text += *part;
        }
    }
    // The numbers below HtmlTag::Count are those of the tags without attributes.
    const auto known = m_likenesses.constFind(text);
    if (known != m_likenesses.cend())
        return *known;
    // New likenesses are numbered upward from HtmlTag::Count in order of first sight: the first
    // gets Count, the next Count+1.
    const qint32 likeness = qint32(HtmlTag::Count) + qint32(m_likenesses.size());
    m_likenesses.insert(text, likeness);
    return likeness;
}

qint32 TreeBuilder::copyOf(qint32 element, qint32 parent)
{
    // The copy keeps every field of the original, including its tag and name place, except those
    // reset below. It is opened at the current token and stays open.
    ReadElement e = at(element);
    e.copy = true;
    e.ownEnd = false;
    e.opened = m_token;
    e.closed = kStillOpen;
    e.parent = parent;
    e.below = kNoElement;
    e.owner = kNoElement;
    // The new element's id is its index in the shared list, taken before the append.
    const qint32 index = qint32(m_elements->size());
    m_elements->append(e);
    return index;
}

void TreeBuilder::reconstructFormatting()
{
    if (m_formatting.isEmpty())
        return;
    const auto openOrMarker = [&](qint32 entry) { return entry == kMarkerEntry || at(entry).closed == kStillOpen; };
    // When the last entry is a marker or still open, every entry after the last marker is open, so
    // there is nothing to reopen.
    if (openOrMarker(m_formatting.last()))
        return;
    qsizetype i = m_formatting.size() - 1;
    // This walks back to the earliest closed entry after the last marker or open element. Example:
    // [marker, b closed, i closed] stops at the b, so b and then i are copied, and i's copy nests
    // in b's copy.
    while (i > 0 && !openOrMarker(m_formatting.at(i - 1)))
        --i;
    for (; i < m_formatting.size(); ++i) {
        const qint32 copy = copyOf(m_formatting.at(i), insertionParent(top()));
        // Each copy records the element it sits on before it is pushed above it.
        at(copy).below = top();
        push(copy);
        replaceFormatting(i, copy);
    }
}

void TreeBuilder::replaceOnStack(qsizetype stackIndex, qint32 element)
{
    const qint32 old = m_stack.at(stackIndex);
    // The element above the replaced one is relinked to the copy, so the chain of below links
    // stays unbroken.
    at(element).below = old; // a lookup before the copy was made goes on to the element it replaced
    if (stackIndex + 1 < m_stack.size())
        at(m_stack.at(stackIndex + 1)).below = element;
    closeElement(old);
    m_stack[stackIndex] = element;
    ++m_open[size_t(at(element).tag)];
}

bool TreeBuilder::adoptionAgency(Tag tag, QStringView name)
{
    // An end tag matching the current node, when that node is not a listed formatting element,
    // just pops it.
    if (!m_stack.isEmpty() && sameName(top(), tag, name) && formattingIndexOf(top()) == kNotFound) {
        pop();
        return true;
    }
    // The outer loop runs at most eight rounds, and the function returns true after the last one.
    for (int outer = 0; outer < 8; ++outer) {
        // With no listed entry of this tag, the caller reads the token as any other end tag.
        if (m_formattingCount[size_t(tag)] == 0)
            return false;
        qsizetype listed = kNotFound;
        // The search for a listed element of this name stops at the last marker.
        for (qsizetype i = m_formatting.size() - 1; i >= 0 && m_formatting.at(i) != kMarkerEntry; --i) {
            if (sameName(m_formatting.at(i), tag, name)) {
                listed = i;
                break;
            }
        }
        if (listed == kNotFound)
            return false;
        const qint32 formatting = m_formatting.at(listed);
        const qsizetype formattingAt = stackIndexOf(formatting);
        // A listed formatting element that is no longer open is dropped from the list, and the
        // token is done.
        if (formattingAt == kNotFound) {
            removeFormatting(listed);
            return true;
        }
        // When the formatting element is open but not in scope, the token is consumed with nothing
        // changed.
        if (!elementInScope(formatting, Scope::Default))
            return true;
        qsizetype blockAt = kNotFound;
        // The furthest block is the lowest special element above the formatting element on the
        // stack.
        for (qsizetype s = formattingAt + 1; s < m_stack.size(); ++s) {
            if (hasTrait(tagAt(s), TagTrait::Special)) {
                blockAt = s;
                break;
            }
        }
        // Without a furthest block, the stack is popped through the formatting element, which then
        // leaves the list.
        if (blockAt == kNotFound) {
            popUntil(formatting);
            removeFormatting(formattingIndexOf(formatting));
            return true;
        }
        // Example: for <b>1<p>2</b> the stack is html body b p and the list is [b]. The furthest
        // block is p and the common ancestor is body. p goes under body, a copy b' goes under p
        // and takes b's list entry, b leaves the stack, and b' is pushed above p.
        const qint32 block = m_stack.at(blockAt);
        const qint32 commonAncestor = m_stack.at(formattingAt - 1);
        qsizetype bookmark = listed;
        qint32 lastNode = block;
        qsizetype nodeAt = blockAt;
        // The inner loop walks down from the block toward the formatting element. Removing a node
        // shifts those above it, so decrementing nodeAt still reaches the next one below.
        for (int inner = 1;; ++inner) {
            --nodeAt;
            const qint32 node = m_stack.at(nodeAt);
            if (node == formatting)
                break;
            qsizetype nodeListed = formattingIndexOf(node);
            // From the fourth step on, a listed node leaves the list. The bookmark moves down when
            // that entry stood before it.
            if (inner > 3 && nodeListed != kNotFound) {
                removeFormatting(nodeListed);
                if (nodeListed < bookmark)
                    --bookmark;
                nodeListed = kNotFound;
            }
            if (nodeListed == kNotFound) {
                removeFromStack(nodeAt);
                continue;
            }
            // A listed node is replaced by a copy, under the common ancestor for now, in both the
            // list and the stack.
            const qint32 copy = copyOf(node, commonAncestor);
            replaceFormatting(nodeListed, copy);
            replaceOnStack(nodeAt, copy);
            // The bookmark follows the entry of the node nearest the block.
            if (lastNode == block)
                bookmark = nodeListed + 1;
            at(lastNode).parent = copy;
            lastNode = copy;
        }
        // The last node goes under the common ancestor, or before a table when foster parenting
        // applies.
        at(lastNode).parent = insertionParent(commonAncestor);
        const qint32 copy = copyOf(formatting, block);
        // Removing the original's entry shifts any bookmark after it down by one.
        const qsizetype formattingListed = formattingIndexOf(formatting);
        if (formattingListed < bookmark)
            --bookmark;
        moveFormatting(formattingListed, bookmark, copy);
        removeFromStack(stackIndexOf(formatting));
        // The copy goes on the stack right above the furthest block.
        const qsizetype above = stackIndexOf(block) + 1;
        at(copy).below = block;
        if (above < m_stack.size())
            at(m_stack.at(above)).below = copy;
        m_stack.insert(above, copy);
        ++m_open[size_t(at(copy).tag)];
    }
    return true;
}

// ---- Form owners --------------------------------------------------------------------------------

void TreeBuilder::assignOwner(qint32 element)
{
    // The control's start tag must be the current token, because its attributes are read from the
    // token's place in the text.
    const QStringView tag = m_text.sliced(m_current.begin, m_current.end - m_current.begin);
    // Any form attribute, even an empty one, defers the owner to resolveNamedOwners.
    if (htmlattributes::value(tag, u"form")) {
        m_namedOwners.append(element);
        return;
    }
    // The form the parser's form element pointer names; else the nearest form the control stands in.
    if (m_form != kNoElement && !templateOnStack()) {
        at(element).owner = m_form;
        return;
    }
    // Without a usable form pointer, the nearest form among the control's parents owns it. Without
    // one, the owner is not set here.
    for (qint32 p = at(element).parent; p != kNoElement; p = at(p).parent) {
        if (at(p).tag == Tag::Form) {
            at(element).owner = p;
            return;
        }
    }
}

void TreeBuilder::resolveNamedOwners()
{
    if (m_namedOwners.isEmpty())
        return;
    // The first element of each id, in the page's order.
    QHash<QString, qint32> byId;
    // Only elements read from a start tag count, not copies. For a repeated id the earliest wins,
    // and empty ids are skipped.
    for (qint32 e = 0; e < m_elements->size(); ++e) {
        const ReadElement &element = at(e);
        if (element.startToken == kNotFound || element.copy)
            continue;
        const std::optional<QString> id = htmlattributes::value(m_text.sliced(element.nameBegin - 1), u"id");
        if (id && !id->isEmpty() && !byId.contains(*id))
            byId.insert(*id, e);
    }
    for (const qint32 control : std::as_const(m_namedOwners)) {
        const std::optional<QString> name = htmlattributes::value(m_text.sliced(at(control).nameBegin - 1), u"form");
        // A missing attribute or an unknown id gives no owner. An id naming an element that is not
        // a form leaves the control without an owner from this step.
        const qint32 form = name ? byId.value(*name, kNoElement) : kNoElement;
        if (form != kNoElement && at(form).tag == Tag::Form)
            at(control).owner = form;
    }
}

// ---- Quirks mode --------------------------------------------------------------------------------

namespace {

// A doctype's name, public and system identifiers, as the HTML tokenizer reads them.
struct Doctype
{
    QString name;
    std::optional<QString> publicId;
    std::optional<QString> systemId;
    bool forceQuirks = false;
};

Doctype readDoctype(QStringView text)
{
    Doctype out;
    // The text is taken to begin with the nine characters of the doctype keyword, in any case.
    qsizetype i = 9; // past "<!doctype"
    const auto skipBlanks = [&] {
        while (i < text.size() && htmlattributes::isBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    const qsizetype nameAt = i;
    while (i < text.size() && !htmlattributes::isBlank(text.at(i)) && text.at(i) != u'>')
        ++i;
    // The name runs to the first blank or '>' and is lowered. An empty name forces quirks.
    out.name = text.sliced(nameAt, i - nameAt).toString().toLower();
    if (out.name.isEmpty()) {
        out.forceQuirks = true;
        return out;
    }
    const auto quoted = [&](std::optional<QString> &into) {
        skipBlanks();
        // An identifier must open with a quote. Anything else forces quirks.
        if (i >= text.size() || (text.at(i) != u'"' && text.at(i) != u'\'')) {
            out.forceQuirks = true;
            return false;
        }
        const QChar quote = text.at(i++);
        const qsizetype from = i;
        // A '>' before the closing quote ends the identifier. The part read is kept, but quirks
        // are forced.
        while (i < text.size() && text.at(i) != quote && text.at(i) != u'>')
            ++i;
        into = text.sliced(from, i - from).toString();
        if (i >= text.size() || text.at(i) != quote) {
            out.forceQuirks = true;
            return false;
        }
        ++i;
        return true;
    };
    skipBlanks();
    // The keyword is at most six characters, fewer near the text's end.
    const QStringView keyword = text.sliced(i).first(qMin<qsizetype>(6, text.size() - i));
    if (isName(keyword, u"public")) {
        i += 6;
        if (quoted(out.publicId)) {
            skipBlanks();
            // After a public identifier, a system identifier is read only if a quote follows.
            // Otherwise what follows is ignored.
            if (i < text.size() && (text.at(i) == u'"' || text.at(i) == u'\''))
                quoted(out.systemId);
        }
    } else if (isName(keyword, u"system")) {
        i += 6;
        quoted(out.systemId);
    } else if (i < text.size() && text.at(i) != u'>') {
        out.forceQuirks = true;
    }
    return out;
}

} // namespace

bool quirksFor(QStringView text)
{
    const Doctype doctype = readDoctype(text);
    // A forced quirk or any name other than "html" means quirks.
    if (doctype.forceQuirks || doctype.name != QLatin1String("html"))
        return true;
    // This one system identifier means quirks whatever the public identifier.
    if (doctype.systemId &&
        doctype.systemId->compare(QLatin1String("http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd"),
                                  Qt::CaseInsensitive) == 0)
        return true;
    // Without a public identifier, and past the checks above, the page is not in quirks mode.
    if (!doctype.publicId)
        return false;
    // Public identifiers are matched in lower case against the lists below.
    const QString id = doctype.publicId->toLower();
    static const QStringList whole = {QStringLiteral("-//w3o//dtd w3 html strict 3.0//en//"),
                                      QStringLiteral("-/w3c/dtd html 4.0 transitional/en"), QStringLiteral("html")};
    if (whole.contains(id))
        return true;
    // The public identifiers of the legacy doctypes, by their beginnings.
    static const QStringList prefixes = {
        QStringLiteral("+//silmaril//dtd html pro v0r11 19970101//"),
        QStringLiteral("-//as//dtd html 3.0 aswedit + extensions//"),
        QStringLiteral("-//advasoft ltd//dtd html 3.0 aswedit + extensions//"),
        QStringLiteral("-//ietf//dtd html 2.0 level 1//"),
        QStringLiteral("-//ietf//dtd html 2.0 level 2//"),
        QStringLiteral("-//ietf//dtd html 2.0 strict level 1//"),
        QStringLiteral("-//ietf//dtd html 2.0 strict level 2//"),
        QStringLiteral("-//ietf//dtd html 2.0 strict//"),
        QStringLiteral("-//ietf//dtd html 2.0//"),
        QStringLiteral("-//ietf//dtd html 2.1e//"),
        QStringLiteral("-//ietf//dtd html 3.0//"),
        QStringLiteral("-//ietf//dtd html 3.2 final//"),
        QStringLiteral("-//ietf//dtd html 3.2//"),
        QStringLiteral("-//ietf//dtd html 3//"),
        QStringLiteral("-//ietf//dtd html level 0//"),
        QStringLiteral("-//ietf//dtd html level 1//"),
        QStringLiteral("-//ietf//dtd html level 2//"),
        QStringLiteral("-//ietf//dtd html level 3//"),
        QStringLiteral("-//ietf//dtd html strict level 0//"),
        QStringLiteral("-//ietf//dtd html strict level 1//"),
        QStringLiteral("-//ietf//dtd html strict level 2//"),
        QStringLiteral("-//ietf//dtd html strict level 3//"),
        QStringLiteral("-//ietf//dtd html strict//"),
        QStringLiteral("-//ietf//dtd html//"),
        QStringLiteral("-//metrius//dtd metrius presentational//"),
        QStringLiteral("-//microsoft//dtd internet explorer 2.0 html strict//"),
        QStringLiteral("-//microsoft//dtd internet explorer 2.0 html//"),
        QStringLiteral("-//microsoft//dtd internet explorer 2.0 tables//"),
        QStringLiteral("-//microsoft//dtd internet explorer 3.0 html strict//"),
        QStringLiteral("-//microsoft//dtd internet explorer 3.0 html//"),
        QStringLiteral("-//microsoft//dtd internet explorer 3.0 tables//"),
        QStringLiteral("-//netscape comm. corp.//dtd html//"),
        QStringLiteral("-//netscape comm. corp.//dtd strict html//"),
        QStringLiteral("-//o'reilly and associates//dtd html 2.0//"),
        QStringLiteral("-//o'reilly and associates//dtd html extended 1.0//"),
        QStringLiteral("-//o'reilly and associates//dtd html extended relaxed 1.0//"),
        QStringLiteral("-//sq//dtd html 2.0 hotmetal + extensions//"),
        QStringLiteral("-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//"),
        QStringLiteral("-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//"),
        QStringLiteral("-//spyglass//dtd html 2.0 extended//"),
        QStringLiteral("-//sun microsystems corp.//dtd hotjava html//"),
        QStringLiteral("-//sun microsystems corp.//dtd hotjava strict html//"),
        QStringLiteral("-//w3c//dtd html 3 1995-03-24//"),
        QStringLiteral("-//w3c//dtd html 3.2 draft//"),
        QStringLiteral("-//w3c//dtd html 3.2 final//"),
        QStringLiteral("-//w3c//dtd html 3.2//"),
        QStringLiteral("-//w3c//dtd html 3.2s draft//"),
        QStringLiteral("-//w3c//dtd html 4.0 frameset//"),
        QStringLiteral("-//w3c//dtd html 4.0 transitional//"),
        QStringLiteral("-//w3c//dtd html experimental 19960712//"),
        QStringLiteral("-//w3c//dtd html experimental 970421//"),
        QStringLiteral("-//w3c//dtd w3 html//"),
        QStringLiteral("-//w3o//dtd w3 html 3.0//"),
        QStringLiteral("-//webtechs//dtd mozilla html 2.0//"),
        QStringLiteral("-//webtechs//dtd mozilla html//"),
    };
    for (const QString &prefix : prefixes) {
        if (id.startsWith(prefix))
            return true;
    }
    // These two prefixes mean quirks only when no system identifier was given.
    return !doctype.systemId && (id.startsWith(QLatin1String("-//w3c//dtd html 4.01 frameset//")) ||
                                 id.startsWith(QLatin1String("-//w3c//dtd html 4.01 transitional//")));
}

} // namespace htmlscan
