#pragma once

#include "HtmlAttributes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Where a browser's tokenizer puts the tags, the text and the comments of a page, for the flat
// marker searches that cut engine pages apart (pages are never built into a tree). The one place
// that decides where a tag ends (at the first ">" outside a quoted attribute value), what a comment
// is, and that the contents of <script> and <style> (and of <title>, <textarea> and the other
// raw-text elements) are never taken for tags. The contents of a <template>, which a browser
// neither shows nor submits, are hidden like a script's, and so are those of a <noscript>, which a
// browser with scripts on reads as raw text and never shows. Foreign content (<svg>, <math>) is not
// modelled.
namespace htmlscan {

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

// What the contents of an element are to the tokenizer, when they are not markup.
enum class Contents
{
    Markup,
    RcData,    // <title>, <textarea>: text with references, never tags
    RawText,   // <xmp>, <iframe>, <noembed>, <noframes>: text, never tags
    Hidden,    // <style>, <noscript>: never shown, never tags
    Script,    // <script>, with its escapes
    PlainText, // <plaintext>: everything after it
    Template,  // <template>: its contents read as one hidden token
};
// The contents of an element of that name, as a browser with scripts on reads them.
Contents contentsOf(QStringView elementName);

// Reads a text token by token, from `from` on, taking that position as text outside any tag.
class Tokenizer
{
public:
    // Who decides that an element's contents are no markup: the tokenizer itself, at each start tag
    // of such an element, or the reader that builds the page's tree, where that builder inserts the
    // element (a browser's tree builder drops some such tags: a <title> inside a <select>).
    enum class Switching
    {
        AtEveryTag,
        ByReader,
    };
    explicit Tokenizer(QStringView text, qsizetype from = 0, Switching switching = Switching::AtEveryTag);
    // The next token; false at the end of the text.
    bool next(Token &token);
    // The contents of the element whose start tag was just read, for a reader that switches.
    void enter(Contents contents, QStringView elementName);
    // The name of the first start tag among the contents of a template the last token read as one
    // hidden token; empty when they hold none (or the last token was none of them).
    QStringView templateStartTag() const { return m_templateStartTag; }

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
    QStringView m_templateStartTag;
    Switching m_switching = Switching::AtEveryTag;
};

// Where the markup that begins with the "<" at `lt` ends, as the tokenizer ends it: past a comment's
// "-->", past the ">" of a bogus comment or a doctype, past a tag's ">" outside its quoted values.
// A "<" that begins no markup in a page is read as a tag's here, for pieces cut out of a page that
// may begin inside a tag. -1 when the markup runs to the end of the text unclosed.
qsizetype markupEnd(QStringView text, qsizetype lt);

} // namespace htmlscan
