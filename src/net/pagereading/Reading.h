#pragma once

#include "HtmlScanner.h"
#include "HtmlTags.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

namespace htmlscan {

// No element: none made, none open, none owning a control.
constexpr qint32 kNoElement = -1;
// Not found: no place on the stack or in a list, no token.
constexpr qsizetype kNotFound = -1;

// An element of a page as a browser's tree builder makes it (WHATWG HTML, "Tree construction"): which
// token made it, and which token closed it.
struct ReadElement
{
    HtmlTag tag = HtmlTag::Other;
    // Closed by an end tag of its own name, which the section that ends at it then takes.
    bool ownEnd = false;
    // Made by the tree builder as a copy of a misnested formatting element (its start tag is the
    // one of the element it copies).
    bool copy = false;
    // The start tag that made it; kNotFound for an element the page leaves out (html, head, body,
    // tbody, a row or column group a cell or column implies, a paragraph an end tag implies).
    qint32 startToken = qint32(kNotFound);
    qint32 opened = 0;          // the token read when it was put on the stack of open elements
    qint32 closed = 0;          // the token read when it left that stack; the token count at the page's end
    qint32 parent = kNoElement; // the element it was inserted in (a table's parent for foster-parented ones)
    qint32 below = kNoElement;  // what lay under it on the stack when it was opened (kept current for lookups)
    qint32 owner = kNoElement;  // a control's form owner
    // The name as the page writes it, for an element without a rule of its own (its place in the text).
    qint32 nameBegin = 0;
    qint32 nameLength = 0;
};

// A page and how a browser reads it, made once from its first character to its last: its tokens,
// every element with the token that opened it and the one that closed it (an end tag, an implied
// end, or the page's end), what is hidden (the contents of scripts, styles, templates, noscripts,
// and comments), each control's form owner, and where the head ends. Every cut of the page is
// answered from this one reading, so nothing is guessed about what is open where a cut begins.
//
// Read as a browser with scripts on reads it (a <noscript>'s contents are hidden text). Not modelled,
// and so never read whole: foreign content (an <svg> or a <math> is read as an HTML element), a
// frameset a browser obeys (the <frameset> is dropped), and the markup inside a <template>, which is
// one hidden token.
class PageReading final
{
public:
    // Reads the page now.
    explicit PageReading(QString page);
    // The reading of a page, made once: a text read lately (the same text, not a changed copy of it)
    // is not read again.
    static std::shared_ptr<const PageReading> of(const QString &page);

    const QString &text() const { return m_text; }

    // False when a tag, a comment, a script or another element whose contents are no tags runs
    // unclosed to the page's end (what follows its start cannot be read), or when the page holds
    // what the reading does not model.
    bool whole() const { return m_whole && m_unmodelled.at == kNotFound; }
    // What the reading does not model, where the page first holds it: an <svg> or a <math> (a browser
    // reads what follows it as foreign content), a <frameset> a browser shows in the body's place, or a
    // start tag among a template's contents (a browser builds them as a tree of their own).
    struct Unmodelled
    {
        qsizetype at = kNotFound; // the start tag's place in the text; kNotFound where the page holds none
        QString tag;              // its name, in lower case
        bool inTemplate = false;  // a start tag inside a <template>
    };
    const Unmodelled &unmodelled() const { return m_unmodelled; }
    // Why the page is not read whole, for a log line ("" when it is): what the reading does not model,
    // named by its tag, or a page that ends inside a tag, a comment or a script.
    QString notWholeBecause() const;

    qsizetype tokenCount() const { return m_tokens.size(); }
    Token token(qsizetype index) const;
    // The token a position stands in; tokenCount() at the end of the text.
    qsizetype tokenAt(qsizetype position) const;

    qsizetype elementCount() const { return m_elements.size(); }
    const ReadElement &element(qsizetype index) const { return m_elements.at(index); }
    // Whether the element is one of the tag, and for a tag without a rule of its own, of the name.
    bool isNamed(qsizetype element, HtmlTag tag, QStringView name) const;
    // The first element made while the token or a later one was read; elementCount() when none.
    qsizetype firstElementFrom(qsizetype token) const;
    // The element the start tag at the token made; kNoElement when the tree builder made none of it.
    qsizetype elementOf(qsizetype startToken) const;
    // The element made by the start tag that begins exactly at the position; kNoElement when no start
    // tag begins there, or the tree builder made none of it.
    qsizetype elementStartingAt(qsizetype position) const;
    // The innermost element of the name open once the token is read; kNoElement when none is.
    qsizetype openAfter(qsizetype token, QStringView name) const;
    // Where the element closes in the text: at the token that closed it (past it for its own end
    // tag), or at the text's end.
    struct Close
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool atPageEnd = false;
    };
    Close closeOf(qsizetype element) const;
    // Whether the element stands inside another of the tag (its ancestors as inserted).
    bool inside(qsizetype element, HtmlTag tag) const;
    // The last control a form owns; kNoElement when it owns none.
    qsizetype lastOwnedBy(qsizetype form) const;

    // The encoding a <meta> in the head names, as pageencoding::declaredBy reads it; "" for none.
    QByteArray declaredEncoding() const { return m_declaredEncoding; }

private:
    struct StoredToken
    {
        qint32 begin = 0;
        qint32 end = 0;
        qint32 firstElement = 0; // the first element made while this token or a later one was read
        quint16 nameLength = 0;
        quint8 kind = 0;
        bool closed = true;
    };
    // The text is cut into blocks of this many characters; each block knows the token its first
    // character stands in, so that finding a position's token reads a few tokens at most.
    static constexpr qsizetype kBlock = 64;

    QString m_text;
    QList<StoredToken> m_tokens;
    QList<qint32> m_tokenOfBlock;
    QList<ReadElement> m_elements;
    // The element on top of the stack of open elements once each token is read.
    QList<qint32> m_topAfter;
    QByteArray m_declaredEncoding;
    bool m_whole = true;
    Unmodelled m_unmodelled;
};

// A part of a read page: its place in the page and the page's reading, handed on from cut to cut (a
// form, then a row, then a cell) so that every search in it asks the one reading.
class PageCut final
{
public:
    PageCut() = default;
    // The whole page.
    explicit PageCut(std::shared_ptr<const PageReading> reading);
    // The whole of a text, read as a page of its own.
    static PageCut of(const QString &page);
    PageCut(std::shared_ptr<const PageReading> reading, qsizetype begin, qsizetype end);

    bool isNull() const { return !m_reading; }
    bool isEmpty() const { return m_begin >= m_end; }
    qsizetype begin() const { return m_begin; }
    qsizetype end() const { return m_end; }
    qsizetype size() const { return m_end - m_begin; }
    const PageReading &reading() const { return *m_reading; }
    const std::shared_ptr<const PageReading> &shared() const { return m_reading; }
    // The markup as the page writes it.
    QStringView view() const;
    QString toString() const { return view().toString(); }
    // Another part of the same page.
    PageCut part(qsizetype begin, qsizetype end) const;
    // Without the blanks (spaces) at either end.
    PageCut trimmed() const;
    // The markup without what a browser hides: comments, and the contents of scripts, styles,
    // templates and noscripts.
    QString shownMarkup() const;

private:
    std::shared_ptr<const PageReading> m_reading;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
};

} // namespace htmlscan
