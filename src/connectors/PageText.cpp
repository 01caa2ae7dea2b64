#include "PageText.h"

#include "net/HtmlAttributes.h"
#include "net/HtmlScanner.h"

#include <optional>

namespace connectortext {
namespace {

using htmlscan::isName;
using htmlscan::Token;

// Builds the visible text from the tokens of a piece of markup.
class ShownText
{
public:
    explicit ShownText(QStringView markup) : m_markup(markup) {}

    void take(const Token &token)
    {
        QStringView text = m_markup.sliced(token.begin, token.end - token.begin);
        const bool newLineDropped = m_dropNewLineAt == token.begin;
        m_dropNewLineAt = -1;
        switch (token.kind) {
        case Token::Text:
        case Token::RcDataText:
        case Token::RawText:
            // A browser drops the line break that directly follows <pre>, <listing> or <textarea>.
            if (newLineDropped && text.startsWith(u"\r\n"))
                text = text.sliced(2);
            else if (newLineDropped && (text.startsWith(u'\n') || text.startsWith(u'\r')))
                text = text.sliced(1);
            append(text, token.kind);
            break;
        case Token::StartTag:
            if (!token.closed)
                break; // a tag the page never closes is shown by no browser, nor what follows it
            if (isName(token.name, u"p") || isName(token.name, u"br") || isName(token.name, u"hr") ||
                isName(token.name, u"dl"))
                m_text += QLatin1Char(' ');
            if (isName(token.name, u"pre") || isName(token.name, u"listing") || isName(token.name, u"textarea"))
                m_dropNewLineAt = token.end;
            break;
        case Token::EndTag: {
            static constexpr QStringView headings[] = {u"h1", u"h2", u"h3", u"h4", u"h5"};
            for (QStringView heading : headings) {
                if (isName(token.name, heading))
                    m_text += QLatin1Char(' ');
            }
            break;
        }
        case Token::HiddenText:
        case Token::Comment:
        case Token::Doctype:
        case Token::Nothing:
            break;
        }
    }

    QString result() const { return collapsedBlanks(m_text); }

private:
    void append(QStringView text, Token::Kind kind)
    {
        if (!text.contains(QChar(0))) {
            if (kind == Token::RawText || !text.contains(u'&'))
                m_text += text;
            else
                m_text += htmlattributes::decodeEntities(text);
            return;
        }
        // A NUL parts no reference ("&am<NUL>p;" is none); a browser then drops it from the text it
        // shows, and shows one in raw text as U+FFFD.
        QString shown = kind == Token::RawText ? text.toString() : htmlattributes::decodeEntities(text);
        if (kind == Token::Text)
            shown.remove(QChar(0));
        else
            shown.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        m_text += shown;
    }

    QStringView m_markup;
    QString m_text;
    qsizetype m_dropNewLineAt = -1;
};

} // namespace

QString collapsedBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (htmlattributes::isBlank(c) || c == QChar(0xA0)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

QString visibleText(const QString &markup)
{
    ShownText shown(markup);
    htmlscan::Tokenizer tokenizer(markup);
    Token token;
    while (tokenizer.next(token))
        shown.take(token);
    return shown.result();
}

bool shows(const QString &page, QStringView text)
{
    return visibleText(page).contains(text, Qt::CaseInsensitive);
}

QList<Link> links(QStringView markup)
{
    QList<Link> out;
    std::optional<ShownText> text;
    const auto close = [&] {
        if (text)
            out.last().text = text->result();
        text.reset();
    };
    htmlscan::Tokenizer tokenizer(markup);
    Token token;
    while (tokenizer.next(token)) {
        if (token.closed && isName(token.name, u"a") &&
            (token.kind == Token::StartTag || token.kind == Token::EndTag)) {
            // A browser ends a link where the next one begins.
            close();
            if (token.kind == Token::EndTag)
                continue;
            const std::optional<QString> href =
                htmlattributes::value(markup.sliced(token.begin, token.end - token.begin), u"href");
            out.append(Link{href ? htmlattributes::address(*href) : QString(), href.has_value(), QString()});
            text.emplace(markup);
            continue;
        }
        if (text)
            text->take(token);
    }
    close();
    return out;
}

} // namespace connectortext
