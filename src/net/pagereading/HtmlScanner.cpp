#include "HtmlScanner.h"

// The states below are those of the HTML tokenizer (WHATWG HTML, "Tokenization"), kept to what
// decides where tags, comments and raw text begin and end.
namespace htmlscan {
namespace {

// "</name" followed by a blank, "/" or ">" at `at`: the end tag that closes raw text.
bool endTagOf(QStringView text, qsizetype at, QStringView element)
{
    const qsizetype nameAt = at + 2;
    const qsizetype after = nameAt + element.size();
    if (after >= text.size() || text.at(at) != u'<' || text.at(at + 1) != u'/')
        return false;
    const QChar c = text.at(after);
    return (htmlattributes::isBlank(c) || c == u'/' || c == u'>') &&
           isName(text.sliced(nameAt, element.size()), element);
}

// The end of a comment whose text begins at `at` (after "<!--"): past its ">", or -1 at the end.
qsizetype commentEnd(QStringView text, qsizetype at)
{
    enum
    {
        Start,
        StartDash,
        Body,
        EndDash,
        End,
        EndBang
    } state = Start;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case Start:
            state = c == u'-' ? StartDash : Body;
            if (c == u'>')
                return i + 1; // "<!-->"
            break;
        case StartDash:
            state = c == u'-' ? End : Body;
            if (c == u'>')
                return i + 1; // "<!--->"
            break;
        case Body:
            if (c == u'-')
                state = EndDash;
            break;
        case EndDash:
            state = c == u'-' ? End : Body;
            break;
        case End:
            if (c == u'>')
                return i + 1;
            state = c == u'!' ? EndBang : c == u'-' ? End : Body;
            break;
        case EndBang:
            if (c == u'>')
                return i + 1;
            state = c == u'-' ? EndDash : Body;
            break;
        }
    }
    return -1;
}

// Past the next ">" from `at` (a bogus comment or a doctype), or -1 at the end.
qsizetype pastNextGreaterThan(QStringView text, qsizetype at)
{
    const qsizetype gt = text.indexOf(u'>', at);
    return gt < 0 ? -1 : gt + 1;
}

// Whether "<" at `at` begins markup in text: a tag, an end tag, a comment or a declaration.
bool beginsMarkup(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar c = text.at(at + 1);
    // "</" at the very end is text.
    return isAsciiLetter(c) || c == u'!' || c == u'?' || (c == u'/' && at + 2 < text.size());
}

// The end of a script's contents from `at`: where its "</script" end tag stands, or the text's
// end. "<!--" inside a script starts an escape in which "<script" opens a nested one that only
// "</script" closes: that end tag then ends no script.
qsizetype scriptEnd(QStringView text, qsizetype at)
{
    static constexpr QStringView script = u"script";
    enum
    {
        Data,
        Escaped,
        EscapedDash,
        EscapedDashDash,
        Double,
        DoubleDash,
        DoubleDashDash
    } state = Data;
    // Letters after "<" or "</" that spell "script" and end with a blank, "/" or ">".
    const auto spellsScript = [&](qsizetype from, qsizetype &past) {
        qsizetype i = from;
        while (i < text.size() && isAsciiLetter(text.at(i)))
            ++i;
        past = i;
        return i < text.size() && (htmlattributes::isBlank(text.at(i)) || text.at(i) == u'/' || text.at(i) == u'>') &&
               isName(text.sliced(from, i - from), script);
    };
    qsizetype i = at;
    while (i < text.size()) {
        const QChar c = text.at(i);
        switch (state) {
        case Data:
            if (c == u'<') {
                if (endTagOf(text, i, script))
                    return i;
                if (text.sliced(i).startsWith(u"<!--")) {
                    state = EscapedDashDash;
                    i += 4;
                    continue;
                }
            }
            break;
        case Escaped:
        case EscapedDash:
        case EscapedDashDash:
            if (c == u'-') {
                state = state == Escaped ? EscapedDash : EscapedDashDash;
            } else if (c == u'>' && state == EscapedDashDash) {
                state = Data;
            } else if (c == u'<') {
                if (endTagOf(text, i, script))
                    return i;
                state = Escaped;
                qsizetype past = 0;
                if (i + 1 < text.size() && isAsciiLetter(text.at(i + 1))) {
                    if (spellsScript(i + 1, past))
                        state = Double;
                    i = past;
                    continue;
                }
            } else {
                state = Escaped;
            }
            break;
        case Double:
        case DoubleDash:
        case DoubleDashDash:
            if (c == u'-') {
                state = state == Double ? DoubleDash : DoubleDashDash;
            } else if (c == u'>' && state == DoubleDashDash) {
                state = Data;
            } else if (c == u'<') {
                state = Double;
                qsizetype past = 0;
                if (i + 1 < text.size() && text.at(i + 1) == u'/') {
                    if (spellsScript(i + 2, past))
                        state = Escaped;
                    i = past;
                    continue;
                }
            } else {
                state = Double;
            }
            break;
        }
        ++i;
    }
    return text.size();
}

} // namespace

Tokenizer::Tokenizer(QStringView text, qsizetype from, Switching switching)
    : m_text(text), m_pos(qBound<qsizetype>(0, from, text.size())), m_switching(switching)
{}

bool Tokenizer::next(Token &token)
{
    m_templateStartTag = {};
    if (m_pos >= m_text.size())
        return false;
    token.begin = m_pos;
    token.closed = true;
    token.name = QStringView();
    switch (m_mode) {
    case Mode::Data:
        if (m_text.at(m_pos) == u'<' && beginsMarkup(m_text, m_pos)) {
            readMarkup(token);
        } else {
            qsizetype i = m_pos + 1;
            for (;;) {
                i = m_text.indexOf(u'<', i);
                if (i < 0 || beginsMarkup(m_text, i))
                    break;
                ++i;
            }
            token.kind = Token::Text;
            token.end = i < 0 ? m_text.size() : i;
        }
        break;
    case Mode::RcData:
        readRawText(token, Token::RcDataText);
        break;
    case Mode::RawText:
        readRawText(token, Token::RawText);
        break;
    case Mode::Hidden:
        readRawText(token, Token::HiddenText);
        break;
    case Mode::Script:
        readScript(token);
        break;
    case Mode::PlainText:
        token.kind = Token::RawText;
        token.end = m_text.size();
        token.closed = false;
        break;
    case Mode::Template:
        readTemplate(token);
        break;
    }
    m_pos = token.end;
    return true;
}

void Tokenizer::readMarkup(Token &token)
{
    const qsizetype at = m_pos;
    const QChar c = m_text.at(at + 1);
    const auto runsTo = [&](qsizetype end) {
        token.closed = end >= 0;
        token.end = end < 0 ? m_text.size() : end;
    };
    if (isAsciiLetter(c) || (c == u'/' && isAsciiLetter(m_text.at(at + 2)))) {
        token.kind = c == u'/' ? Token::EndTag : Token::StartTag;
        const qsizetype nameAt = c == u'/' ? at + 2 : at + 1;
        const qsizetype i = tagNameEnd(m_text, nameAt);
        token.name = m_text.sliced(nameAt, i - nameAt);
        runsTo(readAttributes(m_text, i, nullptr));
        if (token.kind == Token::StartTag && token.closed && m_switching == Switching::AtEveryTag)
            switchMode(token);
        return;
    }
    token.kind = Token::Comment;
    if (c == u'/' && m_text.at(at + 2) == u'>') {
        token.kind = Token::Nothing;
        token.end = at + 3;
    } else if (c == u'!' && m_text.sliced(at).startsWith(u"<!--")) {
        runsTo(commentEnd(m_text, at + 4));
    } else if (c == u'!' && at + 9 <= m_text.size() && isName(m_text.sliced(at + 2, 7), u"doctype")) {
        token.kind = Token::Doctype;
        runsTo(pastNextGreaterThan(m_text, at + 9));
    } else {
        // "<!x", "<?x" and "</" with no letter after it: a comment up to the next ">".
        runsTo(pastNextGreaterThan(m_text, at + 2));
    }
}

Contents contentsOf(QStringView name)
{
    // Most tags are none of these: their names are too short or too long.
    if (name.size() < 3 || name.size() > 9)
        return Contents::Markup;
    struct Kind
    {
        QStringView name;
        Contents contents;
    };
    static constexpr Kind kinds[] = {
        {u"title", Contents::RcData},
        {u"textarea", Contents::RcData},
        {u"xmp", Contents::RawText},
        {u"iframe", Contents::RawText},
        {u"noembed", Contents::RawText},
        {u"noframes", Contents::RawText},
        {u"template", Contents::Template},
        {u"style", Contents::Hidden},
        // A browser with scripts on reads its contents as raw text and shows none of them.
        {u"noscript", Contents::Hidden},
        {u"script", Contents::Script},
        {u"plaintext", Contents::PlainText},
    };
    for (const Kind &kind : kinds) {
        if (isName(name, kind.name))
            return kind.contents;
    }
    return Contents::Markup;
}

void Tokenizer::switchMode(const Token &tag)
{
    const Contents contents = contentsOf(tag.name);
    if (contents == Contents::Template && !m_hidesTemplates)
        return;
    enter(contents, tag.name);
}

void Tokenizer::enter(Contents contents, QStringView elementName)
{
    // The end tag that ends raw text is compared with the element's name as the page writes it.
    m_rawElement = elementName;
    switch (contents) {
    case Contents::Markup:
        break;
    case Contents::RcData:
        m_mode = Mode::RcData;
        break;
    case Contents::RawText:
        m_mode = Mode::RawText;
        break;
    case Contents::Hidden:
        m_mode = Mode::Hidden;
        break;
    case Contents::Script:
        m_mode = Mode::Script;
        break;
    case Contents::PlainText:
        m_mode = Mode::PlainText;
        break;
    case Contents::Template:
        m_mode = Mode::Template;
        break;
    }
}

void Tokenizer::readRawText(Token &token, Token::Kind kind)
{
    qsizetype i = m_pos;
    for (;;) {
        i = m_text.indexOf(u"</", i);
        if (i < 0 || endTagOf(m_text, i, m_rawElement))
            break;
        i += 2;
    }
    if (i == m_pos) {
        // The end tag itself: read as markup, and what follows it as text again.
        m_mode = Mode::Data;
        readMarkup(token);
        return;
    }
    token.kind = kind;
    token.closed = i >= 0;
    token.end = i < 0 ? m_text.size() : i;
}

void Tokenizer::readScript(Token &token)
{
    const qsizetype end = scriptEnd(m_text, m_pos);
    if (end == m_pos) {
        m_mode = Mode::Data;
        readMarkup(token);
        return;
    }
    token.kind = Token::HiddenText;
    token.closed = end < m_text.size();
    token.end = end;
}

void Tokenizer::readTemplate(Token &token)
{
    // The contents run to the end tag that closes this template: each "</template>" closes the
    // innermost one open, as a browser closes them.
    Tokenizer contents(m_text, m_pos);
    contents.m_hidesTemplates = false;
    Token inner;
    qsizetype depth = 1;
    qsizetype end = -1;
    QStringView firstStartTag;
    while (contents.next(inner)) {
        if (inner.kind == Token::StartTag && inner.closed && firstStartTag.isEmpty())
            firstStartTag = inner.name;
        if (!isName(inner.name, u"template"))
            continue;
        if (inner.kind == Token::StartTag && inner.closed) {
            ++depth;
        } else if (inner.kind == Token::EndTag && --depth == 0) {
            end = inner.begin;
            break;
        }
    }
    m_mode = Mode::Data;
    if (end == m_pos) {
        readMarkup(token);
        return;
    }
    m_templateStartTag = firstStartTag;
    token.kind = Token::HiddenText;
    token.closed = end >= 0;
    token.end = end < 0 ? m_text.size() : end;
}

qsizetype markupEnd(QStringView text, qsizetype lt)
{
    const qsizetype at = lt + 1;
    if (at >= text.size())
        return -1;
    const QChar c = text.at(at);
    if (text.sliced(lt).startsWith(u"<!--"))
        return commentEnd(text, lt + 4);
    // "<!x", "<?x" and "</" with no letter after it: a comment up to the next ">".
    if (c == u'!' || c == u'?' || (c == u'/' && (at + 1 >= text.size() || !isAsciiLetter(text.at(at + 1)))))
        return pastNextGreaterThan(text, at);
    return readAttributes(text, tagNameEnd(text, c == u'/' ? at + 1 : at), nullptr);
}

} // namespace htmlscan
