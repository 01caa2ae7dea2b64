#include "PageText.h"

#include "net/pagereading/PageReading.h"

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

    // A token of the page, as far as it stands in the part [begin, end): a tag the part cuts is none
    // of the part's, a text it cuts is shown as far as it reaches.
    void take(const Token &token, qsizetype begin, qsizetype end)
    {
        if (token.begin >= begin && token.end <= end) {
            take(token);
            return;
        }
        if (token.kind != Token::Text && token.kind != Token::RcDataText && token.kind != Token::RawText)
            return;
        Token clipped = token;
        clipped.begin = qMax(token.begin, begin);
        clipped.end = qMin(token.end, end);
        if (clipped.begin < clipped.end)
            take(clipped);
    }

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

namespace {

// Each token of the page that stands in the part, in order, with the part's bounds.
template <typename Take> void forEachToken(const htmlscan::PageCut &part, Take take)
{
    if (part.isNull())
        return;
    const htmlscan::PageReading &reading = part.reading();
    for (qsizetype t = reading.tokenAt(part.begin()); t < reading.tokenCount(); ++t) {
        const Token token = reading.token(t);
        if (token.begin >= part.end())
            break;
        take(token);
    }
}

} // namespace

QString visibleText(const htmlscan::PageCut &markup)
{
    if (markup.isNull())
        return {};
    ShownText shown(markup.reading().text());
    forEachToken(markup, [&](const Token &token) { shown.take(token, markup.begin(), markup.end()); });
    return shown.result();
}

QString visibleText(const QString &markup)
{
    return visibleText(htmlscan::PageCut::of(markup));
}

bool shows(const QString &page, QStringView text)
{
    return visibleText(page).contains(text, Qt::CaseInsensitive);
}

QList<Link> links(const htmlscan::PageCut &markup)
{
    QList<Link> out;
    if (markup.isNull())
        return out;
    const QStringView page = markup.reading().text();
    std::optional<ShownText> text;
    const auto close = [&] {
        if (text)
            out.last().text = text->result();
        text.reset();
    };
    forEachToken(markup, [&](const Token &token) {
        const bool inside = token.begin >= markup.begin() && token.end <= markup.end();
        if (inside && token.closed && isName(token.name, u"a") &&
            (token.kind == Token::StartTag || token.kind == Token::EndTag)) {
            // A browser ends a link where the next one begins.
            close();
            if (token.kind == Token::EndTag)
                return;
            const std::optional<QString> href =
                htmlattributes::value(page.sliced(token.begin, token.end - token.begin), u"href");
            out.append(Link{href ? htmlattributes::address(*href) : QString(), href.has_value(), QString()});
            text.emplace(page);
            return;
        }
        if (text)
            text->take(token, markup.begin(), markup.end());
    });
    close();
    return out;
}

QList<Link> links(const QString &markup)
{
    return links(htmlscan::PageCut::of(markup));
}

} // namespace connectortext
