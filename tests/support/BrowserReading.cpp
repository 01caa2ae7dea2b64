#include "BrowserReading.h"

#include "connectors/PageText.h"
#include "data/clsPreference.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

#include <gumbo.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace browserreading {
namespace {

// The byte offset in the UTF-8 form of the text of every position of it, and of its end: gumbo
// gives positions in bytes. Each half of a surrogate pair counts two bytes, the pair four.
// The elements that never hold anything.
bool isVoid(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

QList<unsigned> utf8Offsets(const QString &text)
{
    QList<unsigned> byteAt(text.size() + 1);
    unsigned at = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        byteAt[i] = at;
        const char16_t u = text.at(i).unicode();
        at += QChar::isSurrogate(u) ? 2 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    byteAt[text.size()] = at;
    return byteAt;
}

// A browser reads CR LF and CR in the page as LF.
QString newLines(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value;
}

// Gumbo reads the control characters and noncharacters of a page as U+FFFD (a browser keeps them):
// the program reads the page so.
QString asGumboReads(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x01 && u <= 0x08) || u == 0x0B || (u >= 0x0E && u <= 0x1F) || (u >= 0x7F && u <= 0x9F) ||
            (u >= 0xFDD0 && u <= 0xFDEF) || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return text;
}

QString input(const QString &name, const QString &type, const QString &value)
{
    return newLines(name) + QLatin1Char('|') + newLines(type) + QLatin1Char('|') + newLines(value);
}

// The address a browser requests for an href: its URL parser drops the blanks and control
// characters at either end, and every tab and line break inside.
QString requested(QString address)
{
    address.remove(QLatin1Char('\t'));
    address.remove(QLatin1Char('\n'));
    address.remove(QLatin1Char('\r'));
    qsizetype begin = 0;
    qsizetype end = address.size();
    while (begin < end && address.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && address.at(end - 1).unicode() <= 0x20)
        --end;
    return address.mid(begin, end - begin);
}

QString link(bool hasAddress, const QString &address, const QString &text)
{
    return (hasAddress ? requested(address) : QStringLiteral("-")) + QLatin1Char('|') + text;
}

// Gumbo's UTF-8 as text, a U+FEFF at its start kept (QString::fromUtf8 drops it as a byte-order mark).
QString utf8(const char *data, qsizetype size = -1)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size < 0 ? qsizetype(qstrlen(data)) : size));
}

QString fromPiece(const GumboStringPiece &piece)
{
    return piece.data ? utf8(piece.data, qsizetype(piece.length)) : QString();
}

QString attribute(const GumboElement &element, const char *name, bool *present = nullptr)
{
    const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
    if (present)
        *present = found != nullptr;
    return found ? utf8(found->value) : QString();
}

// Whether an end tag's text ("</h2 >") ends a heading of the levels whose ends part words.
bool isHeadingEnd(const QString &endTag)
{
    const qsizetype end = htmlscan::tagNameEnd(endTag, 2);
    const QString name = endTag.mid(2, end - 2).toLower();
    return name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1) >= QLatin1Char('1') &&
           name.at(1) <= QLatin1Char('5');
}

// What the tree holds, by byte offset into the UTF-8 page.
struct Piece
{
    unsigned offset = 0;
    QString text; // a text node's text, or " " where a tag parts words
};

struct LinkElement
{
    unsigned start = 0;  // its start tag
    unsigned textAt = 0; // past its start tag
    unsigned end = 0;    // where the tree builder closed it (the latest of its clones)
    bool hasAddress = false;
    QString address;
};

struct Tree
{
    QList<Piece> pieces;
    QList<std::pair<unsigned, QString>> inputs;
    QList<LinkElement> links;
    QSet<unsigned> startTags; // offsets of the start tags the tree holds elements for
    QSet<unsigned> endTags;   // offsets of the end tags that closed an element
    QList<std::pair<unsigned, unsigned>> selects;
    QList<std::pair<unsigned, unsigned>> templates;
    QSet<unsigned> noscripts; // start tags (byte offsets) of the noscripts gumbo was given as noframes
    // Start tags (byte offsets) a browser reads in a mode of its own, with the reason.
    QList<std::pair<unsigned, QString>> respelled;

    void walk(const GumboNode *node)
    {
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            for (unsigned i = 0; i < node->v.document.children.length; ++i)
                walk(static_cast<const GumboNode *>(node->v.document.children.data[i]));
            return;
        case GUMBO_NODE_TEMPLATE:
            // Its contents are neither shown nor submitted.
            templates.append({node->v.element.start_pos.offset, node->v.element.end_pos.offset});
            return;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const GumboNode *parent = node->parent;
            const bool hidden = parent && parent->type == GUMBO_NODE_ELEMENT &&
                                (parent->v.element.tag == GUMBO_TAG_SCRIPT || parent->v.element.tag == GUMBO_TAG_STYLE);
            if (!hidden)
                pieces.append({node->v.text.start_pos.offset, utf8(node->v.text.text)});
            return;
        }
        case GUMBO_NODE_COMMENT:
            return;
        case GUMBO_NODE_ELEMENT:
            break;
        }
        const GumboElement &e = node->v.element;
        // Gumbo counts an ignored "</>" into the tag after it.
        QString tag = fromPiece(e.original_tag);
        unsigned start = e.start_pos.offset;
        while (tag.startsWith(QLatin1String("</>"))) {
            tag.remove(0, 3);
            start += 3;
        }
        const bool fromStartTag = tag.size() > 1 && tag.at(0) == QLatin1Char('<') && tag.at(1) != QLatin1Char('/');
        const bool copy = node->parse_flags &
                          (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED);
        if (fromStartTag) {
            startTags.insert(start);
            const bool foreignRoot = e.tag_namespace != GUMBO_NAMESPACE_HTML &&
                                     !(node->parent && node->parent->type == GUMBO_NODE_ELEMENT &&
                                       node->parent->v.element.tag_namespace != GUMBO_NAMESPACE_HTML);
            if (foreignRoot)
                respelled.append({start, QStringLiteral("foreign content (svg, math), which a browser tokenizes in a "
                                                        "mode of its own")});
            if (e.tag == GUMBO_TAG_FRAMESET)
                respelled.append({start, QStringLiteral("a frameset, whose text a browser drops")});
            if (!copy &&
                (e.tag == GUMBO_TAG_P || e.tag == GUMBO_TAG_BR || e.tag == GUMBO_TAG_HR || e.tag == GUMBO_TAG_DL))
                pieces.append({start, QStringLiteral(" ")});
        }
        QString endTag = fromPiece(e.original_end_tag);
        unsigned end = e.end_pos.offset;
        while (endTag.startsWith(QLatin1String("</>"))) {
            endTag.remove(0, 3);
            end += 3;
        }
        if (!endTag.isEmpty()) {
            endTags.insert(end);
            if (isHeadingEnd(endTag) && !copy)
                pieces.append({end, QStringLiteral(" ")});
        }
        if (e.tag == GUMBO_TAG_SELECT)
            selects.append({start, e.end_pos.offset});
        if (fromStartTag && !copy && e.tag == GUMBO_TAG_INPUT) {
            inputs.append({start, input(attribute(e, "name"), attribute(e, "type"), attribute(e, "value"))});
        }
        if (fromStartTag && e.tag == GUMBO_TAG_A) {
            auto same =
                std::find_if(links.begin(), links.end(), [&](const LinkElement &l) { return l.start == start; });
            if (same == links.end()) {
                LinkElement l;
                l.start = start;
                l.textAt = e.start_pos.offset + unsigned(e.original_tag.length);
                l.address = attribute(e, "href", &l.hasAddress);
                links.append(l);
                same = links.end() - 1;
            }
            same->end = std::max(same->end, end);
        }
        // A browser with scripts on shows nothing of a noscript's contents.
        if (e.tag == GUMBO_TAG_NOFRAMES && noscripts.contains(start))
            return;
        for (unsigned i = 0; i < e.children.length; ++i)
            walk(static_cast<const GumboNode *>(e.children.data[i]));
    }

    // Gumbo carries a link left open inside a template out of it, as a copy after the template's
    // end; a browser clears it with the template, and the flat reading never sees it either. How
    // many were dropped.
    qsizetype dropLinksCarriedOutOfTemplates()
    {
        return links.removeIf([&](const LinkElement &l) {
            const bool carried = std::any_of(templates.begin(), templates.end(),
                                             [&](const auto &t) { return l.start > t.first && l.start < t.second; });
            // The "</a>" that closes such a copy closes the link the flat reading has open.
            if (carried)
                endTags.remove(l.end);
            return carried;
        });
    }

    // The visible text of the pieces from `from` up to `to` (byte offsets).
    QString text(unsigned from, unsigned to) const
    {
        QString out;
        for (const Piece &piece : pieces) {
            if (piece.offset >= from && piece.offset < to)
                out += piece.text;
        }
        return connectortext::collapsedBlanks(out);
    }
};

// Gumbo adds up a numeric reference's digits in an int, and a number of 2^31 or more overflows it
// (where a browser reads any number past Unicode as U+FFFD): each such number's digits respelled as
// 0x110000 (or 1114112) with leading zeros, the same length and the same character for a browser.
// Returns how many.
int respellNumbersGumboOverflows(QString &page)
{
    int count = 0;
    for (qsizetype at = page.indexOf(QLatin1String("&#")); at >= 0; at = page.indexOf(QLatin1String("&#"), at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < page.size() && (page.at(i) == QLatin1Char('x') || page.at(i) == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digits = i;
        quint64 value = 0;
        for (; i < page.size(); ++i) {
            const char16_t c = page.at(i).unicode();
            const char16_t lower = c | 0x20;
            const int digit = c >= '0' && c <= '9'                  ? c - '0'
                              : hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                                    : -1;
            if (digit < 0)
                break;
            value = std::min<quint64>(value * (hex ? 16 : 10) + quint64(digit), quint64(1) << 32);
        }
        if (value < (quint64(1) << 31))
            continue;
        const QString past = hex ? QStringLiteral("110000") : QStringLiteral("1114112");
        page.replace(digits, i - digits, QString(i - digits - past.size(), QLatin1Char('0')) + past);
        ++count;
    }
    return count;
}

// The name of the tag whose "<" (or "</") name begins at `at`, respelled with the letter: the same
// length, a name no reader knows.
void respellName(QString &page, qsizetype at, QChar letter)
{
    const qsizetype end = htmlscan::tagNameEnd(page, at);
    for (qsizetype i = at; i < end; ++i)
        page[i] = letter;
}

// Whether "<a" (or "</a") followed by a blank, "/" or ">" stands at the offset.
bool startsTagA(const QByteArray &page, unsigned at, bool end)
{
    const QByteArray open = end ? QByteArray("</a") : QByteArray("<a");
    if (page.mid(at, open.size()).toLower() != open || at + unsigned(open.size()) >= unsigned(page.size()))
        return false;
    const char next = page.at(at + open.size());
    return next == ' ' || next == '\t' || next == '\n' || next == '\f' || next == '\r' || next == '/' || next == '>';
}

} // namespace

QString Reading::describe() const
{
    return QStringLiteral("inputs: ") + inputs.join(QStringLiteral(" ; ")) + QStringLiteral("\nlinks: ") +
           links.join(QStringLiteral(" ; ")) + QStringLiteral("\ntext: ") + text;
}

Reading programReading(const QString &served)
{
    const QString page = asGumboReads(served);
    clsConnect toolkit{clsPreference()};
    toolkit.setFieldStart(QStringLiteral("<input"));
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(QStringLiteral("name="));
    toolkit.setValueStart(QStringLiteral("value="));
    Reading out;
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    qsizetype offset = 0;
    for (htmlscan::PageCut tag;
         !(tag = toolkit.FindSection(whole, offset, toolkit.FieldStart(), toolkit.FieldEnd())).isEmpty();) {
        out.inputs.append(input(toolkit.FindName(tag.view()),
                                htmlattributes::value(tag.view(), u"type").value_or(QString()),
                                toolkit.FindValue(tag.view())));
    }
    for (const connectortext::Link &l : connectortext::links(page))
        out.links.append(link(l.hasAddress, l.address, l.text));
    out.text = connectortext::visibleText(page);
    return out;
}

namespace {

// A tag name to respell: where its name begins in the page, the letter, and why.
struct Respelling
{
    qsizetype nameAt = 0;
    QChar letter;
    QString reason;
    bool oneCharacter = false; // only the character at nameAt, not the whole name
};

// What gumbo reads from a page, with the constructs still to set aside.
struct Parse
{
    Reading reading;
    QList<qsizetype> linkTextsAside;
    QStringList linkAddresses; // each link's address as compared, with its "|"
    QList<Respelling> respellings;
    QStringList notes; // what the reading leaves out, and why
};

Parse gumboParse(const QString &page)
{
    Parse out;
    // Gumbo reads a noscript as a browser with scripts off does, as markup. A browser with scripts
    // on reads its contents as raw text up to its end tag and shows none of them: gumbo is given each
    // noscript the flat reading finds, and its end tag, spelled as a noframes (the same length),
    // which it reads as raw text, with the contents, which no one shows, as blanks (so they hold no
    // end of a noframes either).
    QString gumboPage = page;
    QList<qsizetype> noscriptStarts;
    // A template's contents are read as one hidden token: the noscripts in them are read with the
    // tokens of those contents.
    const std::function<void(qsizetype, qsizetype)> respellNoscripts = [&](qsizetype from, qsizetype to) {
        htmlscan::Tokenizer tokenizer(QStringView(page).first(to), from);
        htmlscan::Token token;
        bool inNoscript = false;
        bool inTemplate = false;
        while (tokenizer.next(token)) {
            if (inNoscript && token.kind == htmlscan::Token::HiddenText)
                gumboPage.replace(token.begin, token.end - token.begin, QString(token.end - token.begin, u' '));
            else if (inTemplate && token.kind == htmlscan::Token::HiddenText)
                respellNoscripts(token.begin, token.end);
            const bool tag = token.kind == htmlscan::Token::StartTag || token.kind == htmlscan::Token::EndTag;
            const bool start = token.kind == htmlscan::Token::StartTag && token.closed;
            inNoscript = start && htmlscan::isName(token.name, u"noscript");
            inTemplate = start && htmlscan::isName(token.name, u"template");
            if (tag && htmlscan::isName(token.name, u"noscript")) {
                gumboPage.replace(token.name.data() - page.constData(), token.name.size(), QStringLiteral("noframes"));
                if (token.kind == htmlscan::Token::StartTag)
                    noscriptStarts.append(token.begin);
            }
        }
    };
    respellNoscripts(0, page.size());
    const QByteArray utf8 = gumboPage.toUtf8();

    // The byte offset of every position of the page (the same in the page gumbo is given).
    const QList<unsigned> byteAt = utf8Offsets(gumboPage);
    const auto positionOf = [&](unsigned offset) {
        return qsizetype(std::lower_bound(byteAt.begin(), byteAt.end(), offset) - byteAt.begin());
    };

    const std::unique_ptr<GumboOutput, void (*)(GumboOutput *)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
        [](GumboOutput *o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    Tree tree;
    for (const qsizetype at : std::as_const(noscriptStarts))
        tree.noscripts.insert(byteAt[at]);
    tree.walk(output->document);
    for (const auto &[offset, reason] : std::as_const(tree.respelled))
        out.respellings.append({positionOf(offset) + 1, QLatin1Char('x'), reason});

    std::sort(tree.pieces.begin(), tree.pieces.end(),
              [](const Piece &a, const Piece &b) { return a.offset < b.offset; });
    std::sort(tree.inputs.begin(), tree.inputs.end());
    if (const qsizetype carried = tree.dropLinksCarriedOutOfTemplates())
        out.notes.append(QString::number(carried) + QStringLiteral(" links gumbo carries out of a template"));
    std::sort(tree.links.begin(), tree.links.end(),
              [](const LinkElement &a, const LinkElement &b) { return a.start < b.start; });
    const auto linkIndex = [&](unsigned start) {
        for (qsizetype i = 0; i < tree.links.size(); ++i) {
            if (tree.links.at(i).start == start)
                return i;
        }
        return qsizetype(-1);
    };
    const auto asideText = [&](qsizetype index) {
        if (index >= 0 && !out.linkTextsAside.contains(index))
            out.linkTextsAside.append(index);
    };

    // Tags of the flat reading that the tree builder dropped.
    const auto inSelect = [&](unsigned offset) {
        return std::any_of(tree.selects.begin(), tree.selects.end(),
                           [&](const auto &s) { return offset > s.first && offset < s.second; });
    };
    static constexpr QStringView watched[] = {u"a",   u"input",   u"p",        u"br",       u"hr",        u"dl",
                                              u"pre", u"listing", u"textarea", u"title",    u"style",     u"script",
                                              u"xmp", u"iframe",  u"noembed",  u"noframes", u"plaintext", u"noscript"};
    std::optional<unsigned> openLink;
    htmlscan::Tokenizer tokenizer(page);
    htmlscan::Token token;
    while (tokenizer.next(token)) {
        if (!token.closed)
            continue;
        const unsigned at = byteAt[token.begin];
        const bool startTag = token.kind == htmlscan::Token::StartTag;
        const bool endTag = token.kind == htmlscan::Token::EndTag;
        // An end of a link that the tree builder ignores (inside a table the link encloses, past more
        // misnested tags than it mends, in a scope a template or a cell limits): the link's text
        // runs elsewhere in a browser.
        if (htmlscan::isName(token.name, u"a") && endTag && openLink && !tree.endTags.contains(at))
            asideText(linkIndex(*openLink));
        if (htmlscan::isName(token.name, u"a") && (startTag || endTag))
            openLink = startTag ? std::optional<unsigned>(at) : std::nullopt;
        if (startTag && inSelect(at) && !tree.startTags.contains(at)) {
            for (QStringView name : watched) {
                if (htmlscan::isName(token.name, name))
                    out.respellings.append({token.begin + 1, QLatin1Char('x'),
                                            QStringLiteral("a tag inside a select that a browser drops")});
            }
        }
        if (startTag || endTag) {
            // Gumbo drops a NUL where an attribute's name would begin; a browser begins the name
            // with U+FFFD, and so does the flat reading.
            htmlscan::AttributeSpans spans;
            const qsizetype nameEnd = token.begin + (endTag ? 2 : 1) + token.name.size();
            htmlscan::readAttributes(page, nameEnd, &spans);
            for (const htmlscan::AttributeSpan &span : std::as_const(spans)) {
                if (span.name.begin < token.end && page.at(span.name.begin) == QChar(0))
                    out.respellings.append({span.name.begin, QLatin1Char(' '),
                                            QStringLiteral("a NUL where an attribute's name begins, which gumbo "
                                                           "drops"),
                                            true});
            }
        }
        if (startTag && htmlscan::isName(token.name, u"isindex"))
            out.respellings.append(
                {token.begin + 1, QLatin1Char('x'), QStringLiteral("isindex, for which a browser writes a form")});
        if (startTag && token.name.size() > 5 && token.name.startsWith(u"input", Qt::CaseInsensitive))
            out.respellings.append({token.begin + 1, QLatin1Char('x'),
                                    QStringLiteral("a tag whose name only begins with \"input\": the marker "
                                                   "\"<input\" finds it too")});
        if (endTag && !tree.endTags.contains(at)) {
            for (QStringView heading : {u"h1", u"h2", u"h3", u"h4", u"h5"}) {
                if (htmlscan::isName(token.name, QStringView(heading)))
                    out.respellings.append(
                        {token.begin + 2, QLatin1Char('z'), QStringLiteral("the end of a heading that closes none")});
            }
        }
    }

    for (const auto &i : std::as_const(tree.inputs))
        out.reading.inputs.append(i.second);
    for (qsizetype i = 0; i < tree.links.size(); ++i) {
        const LinkElement &l = tree.links.at(i);
        // Where the flat reading ends a link: its "</a>", the next link, or the page's end. A link
        // that a browser keeps open past the next one (begun in a table cell inside it) is none.
        // A link the adoption of misnested tags takes out of the tree has no end at all.
        const bool endsAsRead =
            l.end >= l.textAt &&
            (l.end >= unsigned(utf8.size()) || startsTagA(utf8, l.end, true) || startsTagA(utf8, l.end, false)) &&
            (i + 1 == tree.links.size() || tree.links.at(i + 1).start >= l.end);
        if (!endsAsRead)
            asideText(i);
        out.reading.links.append(link(l.hasAddress, l.address, tree.text(l.textAt, l.end)));
        out.linkAddresses.append(link(l.hasAddress, l.address, QString()));
    }
    out.reading.text = tree.text(0, unsigned(utf8.size()) + 1);
    return out;
}

// The reading with the texts of the links set aside written as "*": each such link that begins
// with the browser's address ("address|") loses its text; one that reads otherwise stays as read.
Reading withTextsAside(Reading reading, const QStringList &addresses, const QList<qsizetype> &aside)
{
    for (const qsizetype i : aside) {
        if (i < reading.links.size() && i < addresses.size() && reading.links.at(i).startsWith(addresses.at(i)))
            reading.links[i] = addresses.at(i) + QLatin1Char('*');
    }
    return reading;
}

} // namespace

bool Comparison::agrees(const Reading &program) const
{
    return withTextsAside(program, linkAddresses, linkTextsAside) ==
           withTextsAside(browser, linkAddresses, linkTextsAside);
}

Comparison compare(const QString &given)
{
    Comparison out;
    out.page = given;
    if (const int numbers = respellNumbersGumboOverflows(out.page))
        out.setAside.append(QString::number(numbers) +
                            QStringLiteral(" numeric references of 2^31 or more, which overflow gumbo's reading, "
                                           "respelled as the first number past Unicode"));
    // Each round respells what the last reading found; a respelled tag may show others (the contents
    // of foreign content read as HTML), so the rounds go on until none is left.
    Parse parse = gumboParse(out.page);
    for (int round = 0; !parse.respellings.isEmpty() && round < 64; ++round) {
        for (const Respelling &r : std::as_const(parse.respellings)) {
            if (r.oneCharacter)
                out.page[r.nameAt] = r.letter;
            else
                respellName(out.page, r.nameAt, r.letter);
            out.setAside.append(r.reason + QStringLiteral(" at ") + QString::number(r.nameAt));
        }
        parse = gumboParse(out.page);
    }
    if (!parse.respellings.isEmpty())
        out.setAside.append(QStringLiteral("tags still to respell after 64 rounds"));
    out.setAside += parse.notes;
    out.browser = parse.reading;
    out.linkTextsAside = parse.linkTextsAside;
    out.linkAddresses = parse.linkAddresses;
    for (const qsizetype i : std::as_const(out.linkTextsAside))
        out.setAside.append(QStringLiteral("the text of link ") + QString::number(i + 1) +
                            QStringLiteral(", which a browser closes elsewhere than at its end, the next link or "
                                           "the page's end"));
    return out;
}

namespace {

// The elements of a tree from its start tags, each with its parent among them.
struct ElementWalk
{
    const QList<unsigned> &byteAt;
    QList<Element> out;

    qsizetype positionOf(unsigned offset) const
    {
        return qsizetype(std::lower_bound(byteAt.begin(), byteAt.end(), offset) - byteAt.begin());
    }

    static QString shownText(const GumboNode *node)
    {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA)
            return utf8(node->v.text.text);
        if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag == GUMBO_TAG_SCRIPT ||
            node->v.element.tag == GUMBO_TAG_STYLE)
            return {};
        QString text;
        for (unsigned i = 0; i < node->v.element.children.length; ++i)
            text += shownText(static_cast<const GumboNode *>(node->v.element.children.data[i]));
        return text;
    }

    void walk(const GumboNode *node, qsizetype parent)
    {
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            return;
        const GumboVector &children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        qsizetype self = parent;
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboElement &e = node->v.element;
            const QString tag = fromPiece(e.original_tag);
            const bool fromStartTag = tag.size() > 1 && tag.at(0) == QLatin1Char('<') && tag.at(1) != QLatin1Char('/');
            if (fromStartTag) {
                const qsizetype start = positionOf(e.start_pos.offset);
                const qsizetype end = positionOf(e.end_pos.offset);
                const auto same =
                    std::find_if(out.begin(), out.end(), [&](const Element &o) { return o.start == start; });
                if (same != out.end()) {
                    // A copy the tree builder made of a misnested formatting element.
                    same->end = std::max(same->end, end);
                } else {
                    Element element;
                    element.name = QString::fromUtf8(gumbo_normalized_tagname(e.tag));
                    if (e.tag == GUMBO_TAG_UNKNOWN) {
                        GumboStringPiece name = e.original_tag;
                        gumbo_tag_from_original_text(&name);
                        element.name = fromPiece(name).toLower();
                    }
                    element.className = attribute(e, "class");
                    element.start = start;
                    element.end = end;
                    element.parent = parent;
                    element.text = connectortext::collapsedBlanks(shownText(node));
                    out.append(element);
                    self = out.size() - 1;
                }
            }
        }
        for (unsigned i = 0; i < children.length; ++i)
            walk(static_cast<const GumboNode *>(children.data[i]), self);
    }
};

} // namespace

QList<Element> elements(const QString &page)
{
    const QByteArray bytes = page.toUtf8();
    const QList<unsigned> byteAt = utf8Offsets(page);
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput *)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size())),
        [](GumboOutput *o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    ElementWalk walk{byteAt, {}};
    walk.walk(output->document, -1);
    return walk.out;
}

QList<ElementClose> closes(const QString &page)
{
    const QByteArray bytes = page.toUtf8();
    const QList<unsigned> byteAt = utf8Offsets(page);
    const auto positionOf = [&](unsigned offset) {
        return qsizetype(std::lower_bound(byteAt.begin(), byteAt.end(), offset) - byteAt.begin());
    };
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput *)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size())),
        [](GumboOutput *o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    QList<ElementClose> out;
    // Deep pages are walked without recursion.
    QList<std::pair<const GumboNode *, bool>> pending{{output->document, false}};
    while (!pending.isEmpty()) {
        const auto [node, inTemplate] = pending.takeLast();
        const GumboVector *children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement &e = node->v.element;
            children = &e.children;
            const QString tag = fromPiece(e.original_tag);
            const bool fromStartTag = tag.size() > 1 && tag.at(0) == QLatin1Char('<') && tag.at(1) != QLatin1Char('/');
            // A copy carries its original's close as it stood when copied: only originals are read.
            const bool copy = node->parse_flags & (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                                   GUMBO_INSERTION_ADOPTION_AGENCY_CLONED);
            if (fromStartTag && !copy) {
                ElementClose close;
                close.name = QString::fromUtf8(gumbo_normalized_tagname(e.tag));
                if (e.tag == GUMBO_TAG_UNKNOWN) {
                    GumboStringPiece name = e.original_tag;
                    gumbo_tag_from_original_text(&name);
                    close.name = fromPiece(name).toLower();
                }
                close.start = positionOf(e.start_pos.offset);
                // Gumbo records a close where it pops the element; 0 where it never did.
                const bool recorded = !fromPiece(e.original_end_tag).isEmpty() || e.end_pos.offset != 0 ||
                                      (e.start_pos.offset == 0 && isVoid(e.tag));
                close.end = recorded ? positionOf(e.end_pos.offset) : -1;
                close.inTemplate = inTemplate;
                close.foreign = e.tag_namespace != GUMBO_NAMESPACE_HTML;
                out.append(close);
            }
        }
        if (!children)
            continue;
        const bool childrenInTemplate = inTemplate || node->type == GUMBO_NODE_TEMPLATE;
        for (unsigned i = children->length; i > 0; --i)
            pending.append({static_cast<const GumboNode *>(children->data[i - 1]), childrenInTemplate});
    }
    std::sort(out.begin(), out.end(), [](const ElementClose &a, const ElementClose &b) { return a.start < b.start; });
    return out;
}

} // namespace browserreading
