#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// Where a browser's tokenizer puts the tags, the text and the comments of a page, for the flat
// marker searches that cut engine pages apart (pages are never built into a tree). The one place
// that decides where a tag ends (at the first ">" outside a quoted attribute value), what a comment
// is, and that the contents of <script> and <style> (and of <title>, <textarea> and the other
// raw-text elements) are never taken for tags. The contents of a <template>, which a browser
// neither shows nor submits, are hidden like a script's, and so are those of a <noscript>, which a
// browser with scripts on reads as raw text and never shows. Foreign content (<svg>, <math>) is not
// modelled.
namespace htmlscan {

struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One attribute of a tag: its name and its value as written (without quotes; empty when the
// attribute has no value). Positions are in the scanned text.
struct AttributeSpan
{
    Range name;
    Range value;
};
// A tag's attributes; most tags have few, which need no allocation.
using AttributeSpans = QVarLengthArray<AttributeSpan, 8>;

struct Token
{
    enum Kind
    {
        Text,       // text a browser shows, character references read
        RcDataText, // the text of <title> and <textarea>: references read, never tags
        RawText,    // the text of <xmp>, <iframe>, <noembed>, <noframes>, <plaintext>: never tags
        HiddenText, // the contents of <script>, <style>, <template> and <noscript>: never shown, never tags
        StartTag,
        EndTag,
        Comment, // a comment, or what HTML reads as one ("<!x>", "<?x>", "</ x>")
        Doctype,
        Nothing, // "</>", which HTML reads as nothing at all
    };
    Kind kind = Text;
    qsizetype begin = 0;
    qsizetype end = 0; // past the token: past a tag's or comment's ">"
    // False for a tag, comment, script or raw text that runs to the end of the text unclosed.
    bool closed = true;
    QStringView name; // a tag's name as written
};

// Reads a text token by token, from `from` on, taking that position as text outside any tag.
class Tokenizer
{
public:
    explicit Tokenizer(QStringView text, qsizetype from = 0);
    // The next token; false at the end of the text.
    bool next(Token &token);

private:
    enum class Mode
    {
        Data,
        RcData,
        RawText,
        Hidden,
        Script,
        PlainText,
        Template
    };
    void readMarkup(Token &token);
    void readRawText(Token &token, Token::Kind kind);
    void readScript(Token &token);
    void readTemplate(Token &token);
    void switchMode(const Token &tag);

    QStringView m_text;
    qsizetype m_pos = 0;
    Mode m_mode = Mode::Data;
    QStringView m_rawElement; // the element whose end tag ends the raw text
    // A template's contents are read as one hidden token; the reader that finds their end counts
    // the templates inside them instead.
    bool m_hidesTemplates = true;
};

// Reads a tag's attributes from `at` (just after its name) to its ">". Returns the position past
// that ">", or -1 when the text ends first; the attribute being read then runs to the end.
qsizetype readAttributes(QStringView text, qsizetype at, AttributeSpans *attributes);
// The first attribute of that name (compared as HTML compares names) read from `at` on, as
// readAttributes reads them; nothing when the tag has none. Reads no further than that attribute.
std::optional<AttributeSpan> firstAttribute(QStringView text, qsizetype at, QStringView name);

// Whether a tag name is this name, compared as HTML compares names (ASCII letters without case).
bool isName(QStringView name, QStringView wanted);

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Where the markup that begins with the "<" at `lt` ends, as the tokenizer ends it: past a comment's
// "-->", past the ">" of a bogus comment or a doctype, past a tag's ">" outside its quoted values.
// A "<" that begins no markup in a page is read as a tag's here, for pieces cut out of a page that
// may begin inside a tag. -1 when the markup runs to the end of the text unclosed.
qsizetype markupEnd(QStringView text, qsizetype lt);

// Where a marker stands in a text, and where the text after it begins; begin is -1 when it stands
// nowhere.
struct Match
{
    qsizetype begin = -1;
    qsizetype end = -1;
    explicit operator bool() const { return begin >= 0; }
};

// Marker searches over a page, as the toolkit's markers are found. A marker that is markup is
// compared as markup, as a browser reads the page:
// - the beginning of a start tag ("<tr", "<form name=\"mb\"") stands where a start tag of that name
//   begins whose attributes include the marker's, with the same values once read as HTML reads them
//   (references decoded, in any quoting, order or spacing); the text after it begins just after the
//   tag's name, so the whole of the tag's attributes follows it;
// - a whole start tag ("<td class=\"term\">", "<b>") is found the same way, but only at a tag that
//   ends; the text after it begins past the tag's ">";
// - an end tag ("</td>") stands at any end tag of that name, blanks before its ">" and all.
// Tag and attribute names are compared without case; values, and every other marker, with the
// search's case rule. Any other marker is compared as text: one that begins with "<" only where a
// tag, an end tag, a comment or text begins (never inside a tag, nor in the text of <title>,
// <textarea> or another raw-text element); one that begins with ">" never inside an attribute
// value, so it ends a tag where a browser ends it; any other wherever it stands. Nothing is found
// inside a comment or the contents of a script or style, except a marker found where a comment
// begins (engine data files name comments as markers: "<!--/kwrow-->").
class Search
{
public:
    Search(QStringView text, qsizetype from, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // Where the marker stands first at or after `from`; -1 when nowhere. An empty marker stands
    // where the search begins. A later call never searches before an earlier call's `from`.
    qsizetype next(QStringView marker, qsizetype from) { return match(marker, from).begin; }
    // The same, with where the text after the marker begins.
    Match match(QStringView marker, qsizetype from);
    // Where a section that began before `from` ends at the end marker, and where the text after it
    // begins. An end marker that is the end tag of a table cell, a row or an option ends the section
    // also where a browser ends that element when the page leaves its end tag out: at the next cell,
    // row or option, at the end of its table, select or form, or at the end of the text (nothing
    // follows the section there). Tables nested inside the section are passed over whole.
    Match sectionEnd(QStringView marker, qsizetype from);

private:
    qsizetype nextText(QStringView marker, qsizetype from);
    bool standsAt(QStringView marker, qsizetype at);
    bool reachToken(qsizetype at);

    QStringView m_text;
    Qt::CaseSensitivity m_cs;
    Tokenizer m_tokenizer;
    Token m_token;
    bool m_haveToken = false;
};

// The first place at or after `from` where the marker stands, as Search finds it.
qsizetype find(QStringView text, QStringView marker, qsizetype from = 0, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The page with its comments and the contents of its scripts, styles, templates and noscripts
// overwritten by blanks of the same length, so that no marker search finds what a browser never shows while every
// position keeps its meaning. A comment that begins with one of `keptComments` (markers the engine data file names)
// stays. `whole` is false when a tag, a comment, a script or another element whose contents are no tags runs unclosed
// to the end: what follows its start cannot be read. A page with nothing to blank comes back shared, not copied.
QString blankHidden(const QString &page, const QStringList &keptComments = {}, bool *whole = nullptr);

} // namespace htmlscan
