#pragma once

#include "HtmlScanner.h"
#include "HtmlTags.h"
#include "Reading.h"

#include <QHash>
#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace htmlscan {

// The HTML tree builder (WHATWG HTML, "Tree construction") as far as it decides which elements there
// are, where each is opened and closed, where each is inserted, and which form owns each control:
// the insertion modes, the stack of open elements with its scopes, the list of active formatting
// elements with the adoption agency, foster parenting, the form and head element pointers. Text
// changes only what it implies (the head's end, the body's start, copies of formatting elements).
// It reads the tokens of a page in order from its first one; the page's reading keeps what it built.
class TreeBuilder final
{
public:
    TreeBuilder(QStringView text, QList<ReadElement> &elements);

    // Reads the token at `index`. Returns the element a start tag inserted whose contents are no
    // markup (a script, a title, a template), which the tokenizer then reads as such; kNoElement
    // otherwise.
    qint32 read(qint32 index, const Token &token);
    // The page's end, after `tokenCount` tokens: every element still open closes there.
    void finish(qint32 tokenCount);

    // The current node: the element on top of the stack of open elements; kNoElement when none is open.
    qint32 top() const { return m_stack.isEmpty() ? kNoElement : m_stack.last(); }
    qint32 head() const { return m_head; }
    // The first start tag read where a browser goes on by rules not modelled here: an <svg> or a
    // <math> that the body's rules take (a browser reads what follows it as foreign content), or a
    // <frameset> a browser obeys (its frames take the body's place). Its place in the text, and its
    // name; kNotFound where the page holds none.
    qsizetype unmodelledAt() const { return m_unmodelledAt; }
    QStringView unmodelledName() const { return m_unmodelledName; }

private:
    using Tag = HtmlTag;
    enum class Mode
    {
        Initial,
        BeforeHtml,
        BeforeHead,
        InHead,
        AfterHead,
        InBody,
        Text,
        InTable,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        InSelect,
        InSelectInTable,
        InTemplate,
        AfterBody,
        AfterAfterBody,
    };
    enum class Scope
    {
        Default,
        ListItem,
        Button,
        Table,
        Select,
    };
    // The token being read, as the rules see it.
    struct Current
    {
        enum Kind
        {
            Text,
            Start,
            End,
            EndOfPage,
        };
        Kind kind = Text;
        bool blanksOnly = false; // a text of blanks alone
        Tag tag = Tag::Other;
        QStringView name;
        qsizetype begin = 0; // the tag's place in the text, for its attributes
        qsizetype end = 0;
    };

    // Reads the current token in the mode set, and again while a rule hands it on to another mode.
    void dispatch();
    // The rules of a mode; true when the token is to be read again in the mode now set.
    bool rulesOf(Mode mode);
    bool isStart(Tag tag) const { return m_current.kind == Current::Start && m_current.tag == tag; }
    bool isEnd(Tag tag) const { return m_current.kind == Current::End && m_current.tag == tag; }
    bool isStartOf(std::initializer_list<Tag> tags) const
    {
        return m_current.kind == Current::Start && isOneOf(m_current.tag, tags);
    }
    bool isEndOf(std::initializer_list<Tag> tags) const
    {
        return m_current.kind == Current::End && isOneOf(m_current.tag, tags);
    }
    bool isBlankText() const { return m_current.kind == Current::Text && m_current.blanksOnly; }

    bool initial();
    bool beforeHtml();
    bool beforeHead();
    bool inHead();
    bool afterHead();
    bool inBody();
    bool inBodyStart();
    bool inBodyEnd();
    bool textMode();
    bool inTable();
    bool inTableAnythingElse();
    bool inCaption();
    bool inColumnGroup();
    bool inTableBody();
    bool inRow();
    bool inCell();
    bool inSelect();
    bool inSelectInTable();
    bool inTemplate();
    bool afterBody();
    bool afterAfterBody();

    // The stack of open elements.
    qint32 insert(Tag tag, bool fromToken);
    void insertVoid();
    void push(qint32 element);
    void pop();
    void popUntil(qint32 element);
    void popUntilTag(std::initializer_list<Tag> tags);
    void removeFromStack(qsizetype at);
    void closeElement(qint32 element);
    qsizetype stackIndexOf(qint32 element) const;
    const ReadElement &at(qint32 element) const { return m_elements->at(element); }
    ReadElement &at(qint32 element) { return (*m_elements)[element]; }
    Tag tagAt(qsizetype stackIndex) const { return at(m_stack.at(stackIndex)).tag; }
    Tag currentTag() const { return m_stack.isEmpty() ? Tag::Html : tagAt(m_stack.size() - 1); }
    QStringView nameOf(qint32 element) const;
    bool sameName(qint32 element, Tag tag, QStringView name) const;
    qsizetype openCount(Tag tag) const { return m_open[size_t(tag)]; }
    static std::u16string keyOf(QStringView name);
    bool templateOnStack() const { return openCount(Tag::Template) > 0; }

    // Scopes and implied ends.
    static bool endsScope(Tag tag, Scope scope);
    qsizetype inScope(std::initializer_list<Tag> tags, Scope scope) const; // the stack index, or kNotFound
    bool elementInScope(qint32 element, Scope scope) const;
    void generateImpliedEnds(Tag except = Tag::Other, bool thoroughly = false);
    void closeParagraph();
    void clearToContext(std::initializer_list<Tag> context);
    void resetMode();
    void closeCell();
    // The innermost element of the tag closed with what it holds, and the mode reset from the stack
    // (a table, a select).
    void closeElementAndReset(Tag tag);
    // The current row group closed, what it holds with it: back in the table.
    void closeRowGroup();
    // The current row closed, what it holds with it: back in its row group.
    void closeRow();

    // Where a new element goes: under the target, or before the table it would stand in.
    qint32 insertionParent(qint32 target) const;

    // The list of active formatting elements (TreeBuilderFormatting.cpp).
    void pushFormatting(qint32 element);
    void pushMarker();
    void clearFormattingToMarker();
    void removeFormatting(qsizetype at);
    // A copy takes the place of the entry at `at`, or is put in at `at` in the place of the entry
    // `from` (taken out), alike the element it copies.
    void replaceFormatting(qsizetype at, qint32 copy);
    void moveFormatting(qsizetype from, qsizetype at, qint32 copy);
    qsizetype formattingIndexOf(qint32 element) const;
    void reconstructFormatting();
    // The adoption agency; false when the end tag is to be read as any other end tag.
    bool adoptionAgency(Tag tag, QStringView name);
    qint32 copyOf(qint32 element, qint32 parent);
    void replaceOnStack(qsizetype stackIndex, qint32 element);
    // What a formatting element is alike in (its tag and its attributes, whatever their order and the
    // case of their names), read once from its start tag: elements alike share the number.
    qint32 likenessOf(qint32 element);

    // Rules shared by the modes.
    void rawTextElement();
    void templateStart();
    bool templateEnd();
    void anyOtherEndInBody();
    void listItem(std::initializer_list<Tag> names);
    void assignOwner(qint32 element);
    void resolveNamedOwners();
    bool hiddenInput() const;
    // The current start tag is one the rules here do not model (unmodelledAt).
    void unmodelled();

    QStringView m_text;
    QList<ReadElement> *m_elements;
    qint32 m_token = 0;
    Current m_current;
    Mode m_mode = Mode::Initial;
    Mode m_originalMode = Mode::InBody;
    QVarLengthArray<qint32, 64> m_stack;
    std::array<qint32, size_t(HtmlTag::Count)> m_open{};
    std::unordered_map<std::u16string, qint32> m_openNamed; // open elements without a rule of their own
    static constexpr qint32 kMarkerEntry = -1;              // a marker in the list of active formatting elements
    static constexpr qint32 kStillOpen = -1;                // the close of an element still open
    QList<qint32> m_formatting;
    std::array<qint32, size_t(HtmlTag::Count)> m_formattingCount{};
    // Of each entry of the list, beside it: its likeness (none for a marker), and the part of the list
    // it stands in (the number of markers before it).
    struct Entry
    {
        qint32 likeness = -1;
        qint32 part = 0;
    };
    QList<Entry> m_formattingEntries;
    qint32 m_markers = 0;
    // Of each likeness, the entries alike it with the part each stands in, in list order: those of the
    // part after the last marker come last, never more than three of them. So a push finds those alike
    // it without walking the list.
    struct Alike
    {
        qint32 element = kNoElement;
        qint32 part = 0;
    };
    QList<QVarLengthArray<Alike, 3>> m_alike;
    // The likenesses of tags with attributes, by the text of the tag and its attributes as read (names
    // in lower case, sorted, the first of a repeated name).
    QHash<QString, qint32> m_likenesses;
    QList<Mode> m_templateModes;
    qint32 m_head = kNoElement;
    qint32 m_form = kNoElement; // the form element pointer
    qint32 m_raw = kNoElement;
    bool m_quirks = true;
    bool m_fosterParenting = false;
    bool m_dropLineBreak = false; // the next token's first line break, after a <pre> or a <listing>
    // The standard's "frameset-ok" flag: a <frameset> in the body is obeyed only while the page has
    // shown nothing that the frames would drop (text, a table, a control, ...).
    bool m_framesetOk = true;
    qsizetype m_unmodelledAt = kNotFound;
    QStringView m_unmodelledName;
    QList<qint32> m_namedOwners; // controls with a form attribute: owned by the form of that id
};

// Whether a doctype puts the page in quirks mode, in which a table does not end an open paragraph.
bool quirksFor(QStringView doctype);

} // namespace htmlscan
