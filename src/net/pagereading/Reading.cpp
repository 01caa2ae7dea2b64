/*
 * Reads a page once and answers every later question from what that reading stored. The tokenizer,
 * with its content switches made by TreeBuilder, feeds each token to the builder. The reading
 * keeps a compact copy of every token, an index giving the token that holds each 64-character
 * block's first character, the top of the open-element stack after each token, and the elements
 * the builder makes. Queries such as the token at a position, the element of a start tag, what is
 * open after a token and where an element closes read those lists without rereading the text.
 * PageReading::of shares readings of the same text through a small per-thread cache. PageCut pairs
 * a reading with a clamped range, so that cuts of cuts keep asking the same reading.
 */
#include "Reading.h"

#include "HeadEncoding.h"
#include "TreeBuilder.h"

#include <algorithm>
#include <array>
#include <limits>

namespace htmlscan {

PageReading::PageReading(QString page) : m_text(std::move(page))
{
    // Positions are kept in 32 bits: a page is far smaller (replies are capped at 16 MiB).
    if (m_text.size() >= std::numeric_limits<qint32>::max()) {
        // A page too large for 32-bit positions gets no tokens or elements and is reported as not
        // whole, so every query answers as for an empty reading.
        m_whole = false;
        return;
    }
    // ByReader leaves raw-text switching to the builder, which switches only where it actually
    // inserts the element.
    Tokenizer tokenizer(m_text, 0, Tokenizer::Switching::ByReader);
    TreeBuilder builder(m_text, m_elements);
    Token token;
    QStringView templateTag; // the first start tag among a template's contents
    // The lists grow with what the page holds; only the blocks are known in advance.
    m_tokenOfBlock.reserve(m_text.size() / kBlock + 1);
    while (tokenizer.next(token)) {
        // Keeps the first template start tag found anywhere in the page; later templates never
        // replace it.
        if (templateTag.isEmpty())
            templateTag = tokenizer.templateStartTag();
        const qint32 index = qint32(m_tokens.size());
        m_whole = m_whole && token.closed;
        // firstElement is the element count before the builder reads this token, so every element
        // that this token or a later one makes has an index at or above it. Name lengths are
        // clamped to 65535 to fit nameLength.
        m_tokens.append({qint32(token.begin), qint32(token.end), qint32(m_elements.size()),
                         quint16(qMin<qsizetype>(token.name.size(), 0xFFFF)), quint8(token.kind), token.closed});
        // Gives this token's index, once, to each block whose first character lies before the
        // token's end. With kBlock 64, a first token ending at 100 fills blocks 0 and 1, and a
        // second token ending at 130 fills block 2, whose first character is 128.
        while (m_tokenOfBlock.size() * kBlock < token.end)
            m_tokenOfBlock.append(index);
        const qint32 raw = builder.read(index, token);
        // A non-negative result from the builder makes the tokenizer read what follows as the
        // contents that contentsOf gives for this start tag's name.
        if (raw >= 0)
            tokenizer.enter(contentsOf(token.name), token.name);
        m_topAfter.append(builder.top());
    }
    // Closes what is still open at the page's end, using the token count as the closing token,
    // which closeOf reads as the text's end.
    builder.finish(qint32(m_tokens.size()));

    // What the reading does not model, where the page first holds it.
    const qsizetype inTemplate = templateTag.isEmpty() ? kNotFound : templateTag.data() - 1 - m_text.constData();
    // When both the builder's tag and a template's tag exist, the one earlier in the text is kept.
    const bool tagFirst =
        builder.unmodelledAt() != kNotFound && (inTemplate == kNotFound || builder.unmodelledAt() < inTemplate);
    if (tagFirst || inTemplate != kNotFound) {
        const QStringView name = tagFirst ? builder.unmodelledName() : templateTag;
        m_unmodelled = {tagFirst ? builder.unmodelledAt() : inTemplate, name.toString().toLower(), !tagFirst};
    }

    // The encoding the head's first <meta> that names one declares, a <meta> read into the head
    // after its end tag included.
    const qint32 head = builder.head();
    // Elements stand in the order they were made, so the head's first <meta> child is tried first,
    // and one that declares nothing lets the next be tried. A <meta> without a start token is
    // skipped, and the whole loop is skipped when head is negative.
    for (qsizetype e = 0; head >= 0 && e < m_elements.size(); ++e) {
        const ReadElement &element = m_elements.at(e);
        if (element.tag != HtmlTag::Meta || element.parent != head || element.startToken < 0)
            continue;
        const StoredToken &tag = m_tokens.at(element.startToken);
        m_declaredEncoding = pageencoding::declaredBy(QStringView(m_text).sliced(tag.begin, tag.end - tag.begin));
        if (!m_declaredEncoding.isEmpty())
            break;
    }
}

std::shared_ptr<const PageReading> PageReading::of(const QString &page)
{
    // The last pages read, kept while anyone holds them (the HTTP control holds the reading of the
    // page it read last); the same text object finds its reading again. A text that is changed is
    // a copy of its own, with other characters, and is read anew.
    struct Kept
    {
        const QChar *data = nullptr;
        qsizetype size = kNotFound;
        std::weak_ptr<const PageReading> reading;
    };
    // Eight recent readings per thread, replaced round-robin. They are held by weak pointers, so
    // the cache never keeps a reading alive by itself.
    thread_local std::array<Kept, 8> kept;
    thread_local size_t next = 0;
    thread_local std::shared_ptr<const PageReading> last; // the latest one stays even unheld
    for (const Kept &k : kept) {
        // A match on pointer and size is only a candidate; its weak pointer must still lock.
        if (k.data != page.constData() || k.size != page.size())
            continue;
        if (std::shared_ptr<const PageReading> reading = k.reading.lock()) {
            // Alive, so its text still holds those characters: no other text can stand there.
            if (reading->text().constData() == page.constData())
                return reading;
        }
    }
    // A miss reads the page anew and overwrites the oldest entry. last keeps this newest reading
    // alive even after the caller drops it, so a repeated call with the same text finds it.
    auto reading = std::make_shared<const PageReading>(page);
    kept[next++ % kept.size()] = {page.constData(), page.size(), reading};
    last = reading;
    return reading;
}

QString PageReading::notWholeBecause() const
{
    // Something the reading does not model is reported ahead of a page that ends unclosed when
    // both apply.
    if (m_unmodelled.at != kNotFound) {
        const QString tag = QLatin1Char('<') + m_unmodelled.tag + QLatin1Char('>');
        if (m_unmodelled.inTemplate)
            return QStringLiteral("holds ") + tag +
                   QStringLiteral(" inside <template>: a browser builds a template's contents as a tree of their own, "
                                  "which the reading does not model");
        if (m_unmodelled.tag == QLatin1String("frameset"))
            return QStringLiteral(
                "holds <frameset>: a browser shows its frames in place of the body, which the reading "
                "does not model");
        return QStringLiteral("holds ") + tag +
               QStringLiteral(": a browser reads what follows it as foreign content, which the reading does not model");
    }
    if (!m_whole)
        return QStringLiteral("ends inside a tag, a comment or a script; what follows its start is not read");
    return {};
}

Token PageReading::token(qsizetype index) const
{
    const StoredToken &stored = m_tokens.at(index);
    Token token;
    token.kind = Token::Kind(stored.kind);
    token.begin = stored.begin;
    token.end = stored.end;
    token.closed = stored.closed;
    // A start tag's name begins right after "<" and an end tag's right after "</"; other kinds
    // carry no name.
    if (token.kind == Token::StartTag)
        token.name = QStringView(m_text).sliced(stored.begin + 1, stored.nameLength);
    else if (token.kind == Token::EndTag)
        token.name = QStringView(m_text).sliced(stored.begin + 2, stored.nameLength);
    return token;
}

qsizetype PageReading::tokenAt(qsizetype position) const
{
    // Past the text, or with no tokens, the answer is the token count, as for the end.
    if (position >= m_text.size() || m_tokens.isEmpty())
        return m_tokens.size();
    // A negative position uses block 0. The block's token holds the block's first character, so
    // stepping over tokens that end at or before the position reaches the position's token. The
    // walk stops at the last token.
    qsizetype t = m_tokenOfBlock.value(qMax<qsizetype>(0, position) / kBlock);
    while (t + 1 < m_tokens.size() && m_tokens.at(t).end <= position)
        ++t;
    return t;
}

bool PageReading::isNamed(qsizetype element, HtmlTag tag, QStringView name) const
{
    const ReadElement &e = m_elements.at(element);
    if (e.tag != tag)
        return false;
    // A tag with a rule of its own matches by tag alone; Other compares the name as written, taken
    // from its place in the text, using isName.
    return tag != HtmlTag::Other || isName(QStringView(m_text).sliced(e.nameBegin, e.nameLength), name);
}

qsizetype PageReading::firstElementFrom(qsizetype token) const
{
    return token < m_tokens.size() ? qsizetype(m_tokens.at(token).firstElement) : m_elements.size();
}

qsizetype PageReading::elementOf(qsizetype startToken) const
{
    // The elements a start tag made come after every element of earlier tokens, and the scan stops
    // at the first element opened by another token. Copies of formatting elements name the same
    // start tag, so they are skipped, leaving the element the tag itself made.
    const auto first = m_elements.begin() + firstElementFrom(startToken);
    for (auto it = first; it != m_elements.end() && it->opened == startToken; ++it) {
        if (it->startToken == startToken && !it->copy)
            return it - m_elements.begin();
    }
    return kNoElement;
}

qsizetype PageReading::elementStartingAt(qsizetype position) const
{
    const qsizetype t = tokenAt(position);
    if (t >= m_tokens.size())
        return kNoElement;
    const StoredToken &stored = m_tokens.at(t);
    // The position must be the start tag's own "<", not a place inside it.
    if (stored.begin != position || Token::Kind(stored.kind) != Token::StartTag)
        return kNoElement;
    return elementOf(t);
}

qsizetype PageReading::openAfter(qsizetype token, QStringView name) const
{
    // Only tokens that were read have a recorded stack top.
    if (token < 0 || token >= m_topAfter.size())
        return kNoElement;
    const HtmlTag tag = tagOf(name);
    // Down the stack as it stood once the token was read; an element taken off it meanwhile leads on to
    // what lay under it.
    for (qint32 e = m_topAfter.at(token); e >= 0; e = m_elements.at(e).below) {
        const ReadElement &element = m_elements.at(e);
        // The below links may lead to an element opened later or already closed. Only one whose
        // span from opened up to closed holds the token counts.
        if (element.opened <= token && element.closed > token && isNamed(e, tag, name))
            return e;
    }
    return kNoElement;
}

PageReading::Close PageReading::closeOf(qsizetype element) const
{
    const ReadElement &e = m_elements.at(element);
    // An element closed at the page's end (the token count from finish), or one with a negative
    // closing token, closes at the text's end, with an empty span.
    if (e.closed < 0 || e.closed >= m_tokens.size())
        return {m_text.size(), m_text.size(), true};
    const StoredToken &closer = m_tokens.at(e.closed);
    // An implied end closes at the start of the token that caused it, leaving that token to what
    // follows. An element's own end tag is taken into its section.
    return {closer.begin, e.ownEnd ? closer.end : closer.begin, false};
}

bool PageReading::inside(qsizetype element, HtmlTag tag) const
{
    // Follows parents as inserted, not the stack, so a foster-parented element's ancestors are
    // those of the table's parent.
    for (qint32 p = m_elements.at(element).parent; p >= 0; p = m_elements.at(p).parent) {
        if (m_elements.at(p).tag == tag)
            return true;
    }
    return false;
}

qsizetype PageReading::lastOwnedBy(qsizetype form) const
{
    // Controls are made after the form that owns them, so the search runs backward from the last
    // element and stops just above the form.
    for (qsizetype e = m_elements.size() - 1; e > form; --e) {
        if (m_elements.at(e).owner == form)
            return e;
    }
    return kNoElement;
}

// ---- PageCut ------------------------------------------------------------------------------------

PageCut::PageCut(std::shared_ptr<const PageReading> reading)
    : m_reading(std::move(reading)), m_begin(0), m_end(m_reading ? m_reading->text().size() : 0)
{}

PageCut::PageCut(std::shared_ptr<const PageReading> reading, qsizetype begin, qsizetype end)
    : m_reading(std::move(reading))
{
    // Clamps begin into the text and end between begin and the text's end, so a cut is never
    // inverted. A null reading gives an empty cut at 0.
    const qsizetype size = m_reading ? m_reading->text().size() : 0;
    m_begin = qBound<qsizetype>(0, begin, size);
    m_end = qBound<qsizetype>(m_begin, end, size);
}

PageCut PageCut::of(const QString &page)
{
    return PageCut(PageReading::of(page));
}

QStringView PageCut::view() const
{
    if (!m_reading)
        return {};
    return QStringView(m_reading->text()).sliced(m_begin, m_end - m_begin);
}

PageCut PageCut::part(qsizetype begin, qsizetype end) const
{
    // Intersects the range with this cut's range, so a part never reaches outside it; a range
    // wholly outside gives an empty cut.
    return PageCut(m_reading, qMax(begin, m_begin), qMin(end, m_end));
}

PageCut PageCut::trimmed() const
{
    if (!m_reading)
        return {};
    const QString &text = m_reading->text();
    qsizetype b = m_begin;
    qsizetype e = m_end;
    // Only spaces are trimmed; tabs and line breaks stay.
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return PageCut(m_reading, b, e);
}

QString PageCut::shownMarkup() const
{
    if (!m_reading || isEmpty())
        return {};
    const PageReading &reading = *m_reading;
    const QStringView text = reading.text();
    QString out;
    qsizetype taken = m_begin; // the cut before this is in `out` or left out
    bool any = false;
    // Starts from the token holding the cut's first character, which may begin before the cut.
    // Each comment or hidden token is clipped to the cut, and the text between those tokens is
    // copied.
    for (qsizetype t = reading.tokenAt(m_begin); t < reading.tokenCount(); ++t) {
        const Token token = reading.token(t);
        if (token.begin >= m_end)
            break;
        if (token.kind != Token::HiddenText && token.kind != Token::Comment)
            continue;
        const qsizetype begin = qMax(token.begin, m_begin);
        const qsizetype end = qMin(token.end, m_end);
        // Reserves only once a hidden piece is found; a cut with none returns its text unchanged.
        if (!any)
            out.reserve(size());
        any = true;
        out += text.sliced(taken, begin - taken);
        taken = end;
    }
    if (!any)
        return toString();
    out += text.sliced(taken, m_end - taken);
    return out;
}

} // namespace htmlscan
