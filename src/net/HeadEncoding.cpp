#include "HeadEncoding.h"

#include "HtmlAttributes.h"
#include "HtmlScanner.h"
#include "PageEncoding.h"

#include <algorithm>

namespace pageencoding {
namespace {

using htmlscan::isName;
using htmlscan::Token;

// The start tags the tree builder reads into the head ("in head" and "after head"); any other
// begins the body.
bool belongsToHead(QStringView name)
{
    static constexpr QStringView names[] = {u"html",     u"head",  u"base",    u"basefont", u"bgsound",
                                            u"link",     u"meta",  u"script",  u"style",    u"template",
                                            u"noframes", u"title", u"noscript"};
    return std::any_of(std::begin(names), std::end(names), [&](QStringView n) { return isName(name, n); });
}

// Whether a text of the head holds only blanks, which the head keeps; any other character begins
// the body.
bool blanksOnly(QStringView text)
{
    const QString shown = text.contains(u'&') ? htmlattributes::decodeEntities(text) : text.toString();
    return std::all_of(shown.begin(), shown.end(), [](QChar c) { return htmlattributes::isBlank(c); });
}

// The encoding a <meta> declares: by its charset attribute, else by an http-equiv of Content-Type
// with a content naming a charset; "" when it declares none.
QByteArray declaredBy(QStringView tag)
{
    if (const std::optional<QString> charset = htmlattributes::value(tag, u"charset")) {
        const QByteArray encoding = forLabel(charset->toUtf8());
        if (!encoding.isEmpty())
            return forMeta(encoding);
    }
    const std::optional<QString> pragma = htmlattributes::value(tag, u"http-equiv");
    const std::optional<QString> content = htmlattributes::value(tag, u"content");
    if (!pragma || !content || !isName(*pragma, u"content-type"))
        return {};
    const QByteArray encoding = ofMetaContent(content->toUtf8());
    return encoding.isEmpty() ? QByteArray() : forMeta(encoding);
}

} // namespace

QByteArray declaredInHead(QStringView page)
{
    htmlscan::Tokenizer tokenizer(page);
    Token token;
    while (tokenizer.next(token)) {
        switch (token.kind) {
        case Token::Text:
            if (!blanksOnly(page.sliced(token.begin, token.end - token.begin)))
                return {};
            break;
        case Token::StartTag:
            if (!token.closed || !belongsToHead(token.name))
                return {};
            if (isName(token.name, u"meta")) {
                const QByteArray encoding = declaredBy(page.sliced(token.begin, token.end - token.begin));
                if (!encoding.isEmpty())
                    return encoding;
            }
            break;
        case Token::EndTag:
            // "</head>" leaves the head elements to come in it; other end tags are dropped there.
            if (isName(token.name, u"body") || isName(token.name, u"html") || isName(token.name, u"br"))
                return {};
            break;
        default:
            break; // comments, a doctype and the contents of what the head holds
        }
    }
    return {};
}

} // namespace pageencoding
