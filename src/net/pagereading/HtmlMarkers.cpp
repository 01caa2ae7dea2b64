#include "HtmlMarkers.h"

#include "HtmlTags.h"

#include <algorithm>
#include <array>
#include <optional>

namespace htmlscan {
namespace {

// What a marker is, read once per search.
struct MarkerForm
{
    enum Kind
    {
        Text,         // compared as text: comments, pieces of tags, anything else
        TagBeginning, // "<tr", "<form name=\"mb\"": a start tag's name and some of its attributes
        WholeTag,     // "<b>", "<td class=\"term\">": a start tag up to its ">"
        EndTag,       // "</td>", "</td"
    };
    struct Attribute
    {
        QString name;
        QString value;
        bool hasValue = false; // "selected" asks only that the tag holds the attribute
    };
    Kind kind = Text;
    QStringView name;
    qsizetype prefixLength = 0; // "<name" or "</name": the text every tag it stands at begins with
    QList<Attribute> attributes;
};

MarkerForm readMarker(QStringView marker)
{
    MarkerForm form;
    if (marker.size() < 2 || marker.at(0) != u'<')
        return form;
    const bool end = marker.at(1) == u'/';
    const qsizetype nameAt = end ? 2 : 1;
    if (nameAt >= marker.size() || !isAsciiLetter(marker.at(nameAt)))
        return form;
    qsizetype i = tagNameEnd(marker, nameAt);
    const MarkerForm tag{MarkerForm::Text, marker.sliced(nameAt, i - nameAt), i, {}};
    if (end) {
        while (i < marker.size() && htmlattributes::isBlank(marker.at(i)))
            ++i;
        if (i < marker.size() && marker.at(i) == u'>')
            ++i;
        // An end tag with attributes, or with text after it, is compared as text.
        if (i == marker.size()) {
            form = tag;
            form.kind = MarkerForm::EndTag;
        }
        return form;
    }
    AttributeSpans spans;
    const qsizetype past = readAttributes(marker, i, &spans);
    // A value whose quote the marker leaves open is a piece of a value, a marker that ends in "="
    // asks for the value written after it, and a marker that goes on after its tag's ">" is more
    // than one tag: all are compared as text.
    const bool openQuote =
        !spans.isEmpty() && spans.last().value.end == marker.size() &&
        spans.last().value.begin > spans.last().name.end &&
        (marker.at(spans.last().value.begin - 1) == u'"' || marker.at(spans.last().value.begin - 1) == u'\'');
    if (past >= 0 && past < marker.size())
        return form;
    if (past < 0 && (openQuote || marker.trimmed().endsWith(u'=')))
        return form;
    form = tag;
    form.kind = past < 0 ? MarkerForm::TagBeginning : MarkerForm::WholeTag;
    if (spans.isEmpty())
        return form; // most markers ("<td", "<b>") name no attribute: nothing to read
    const QList<htmlattributes::Attribute> read = htmlattributes::parse(marker);
    for (qsizetype a = 0; a < read.size() && a < spans.size(); ++a) {
        // A name written alone or with "=" and nothing after it has no value to compare.
        const bool hasValue = spans.at(a).value.begin > spans.at(a).name.end;
        form.attributes.append({read.at(a).name, read.at(a).value, hasValue});
    }
    return form;
}

// The marker's form as readMarker reads it. The engine data file's markers are few and each is read
// again for every row and listing: the forms of the last ones read are kept, per thread.
MarkerForm markerForm(QStringView marker)
{
    struct Kept
    {
        QString marker;
        MarkerForm form;
        qsizetype nameAt = 0;
    };
    thread_local std::array<Kept, 8> kept;
    thread_local size_t next = 0;
    const auto forThis = [&](const Kept &k) {
        MarkerForm form = k.form;
        form.name = marker.sliced(k.nameAt, k.form.name.size());
        return form;
    };
    for (const Kept &k : kept) {
        if (!k.marker.isNull() && k.marker.size() == marker.size() && k.marker == marker)
            return forThis(k);
    }
    Kept &k = kept[next++ % kept.size()];
    k.marker = marker.toString();
    k.form = readMarker(k.marker);
    k.nameAt = k.form.name.isNull() ? 0 : k.form.name.data() - k.marker.constData();
    return forThis(k);
}

// Whether a start tag of the text is one the marker (a start tag or its beginning) stands at.
bool standsAtTag(const MarkerForm &form, QStringView text, const Token &token, Qt::CaseSensitivity cs)
{
    if (token.kind != Token::StartTag || (form.kind == MarkerForm::WholeTag && !token.closed) ||
        !isName(token.name, form.name))
        return false;
    const QStringView tag = text.sliced(token.begin, token.end - token.begin);
    return std::all_of(form.attributes.begin(), form.attributes.end(), [&](const MarkerForm::Attribute &wanted) {
        const std::optional<QString> value = htmlattributes::value(tag, wanted.name);
        return value && (!wanted.hasValue || value->compare(wanted.value, cs) == 0);
    });
}

} // namespace

Search::Search(const PageCut &part, qsizetype from, Qt::CaseSensitivity cs)
    : m_part(part), m_reading(part.reading()), m_text(QStringView(part.reading().text()).first(part.end())), m_cs(cs)
{
    m_tokenIndex = m_reading.tokenAt(qBound(part.begin(), from, part.end())) - 1;
}

Match Search::match(QStringView marker, qsizetype from)
{
    if (from > m_text.size() || from < m_part.begin())
        return {};
    if (marker.isEmpty())
        return {from, from};
    const MarkerForm form = markerForm(marker);
    if (form.kind == MarkerForm::Text) {
        const qsizetype at = nextText(marker, from);
        return at < 0 ? Match{} : Match{at, at + marker.size()};
    }
    // Every tag the marker may stand at begins with its "<" and name, in any case: only those
    // places are read as tags.
    const QStringView prefix = marker.first(form.prefixLength);
    for (qsizetype at = m_text.indexOf(prefix, from, Qt::CaseInsensitive); at >= 0;
         at = m_text.indexOf(prefix, at + 1, Qt::CaseInsensitive)) {
        if (!reachToken(at))
            return {};
        if (m_token.begin != at || !isName(m_token.name, form.name))
            continue;
        if (form.kind == MarkerForm::EndTag) {
            if (m_token.kind == Token::EndTag && m_token.end <= m_text.size())
                return {at, m_token.end};
            continue;
        }
        if (!standsAtTag(form, m_reading.text(), m_token, m_cs))
            continue;
        if (form.kind == MarkerForm::WholeTag) {
            if (m_token.end > m_text.size())
                continue; // the tag runs past the part
            return {at, m_token.end};
        }
        return {at, at + 1 + m_token.name.size()};
    }
    return {};
}

std::optional<Match> Search::elementEnd(QStringView name, const Match &start)
{
    const HtmlTag tag = tagOf(name);
    if (hasTrait(tag, TagTrait::Void) || isOneOf(tag, {HtmlTag::Html, HtmlTag::Head, HtmlTag::Body}))
        return std::nullopt;
    // The element the start marker opens; else the innermost one of the name open where it stands.
    qsizetype element = m_reading.elementStartingAt(start.begin);
    if (element >= 0 && !m_reading.isNamed(element, tag, name))
        element = -1;
    if (element < 0)
        element = m_reading.openAfter(m_reading.tokenAt(qMax(start.begin, start.end - 1)), name);
    if (element < 0)
        return std::nullopt;
    PageReading::Close close = m_reading.closeOf(element);
    if (tag == HtmlTag::Form) {
        // On to the end of the row of the last control the form owns.
        const qsizetype control = m_reading.lastOwnedBy(element);
        if (control >= 0) {
            const qsizetype controlToken = m_reading.element(control).opened;
            const qsizetype row = m_reading.openAfter(controlToken, u"tr");
            PageReading::Close last{};
            if (row >= 0) {
                last = m_reading.closeOf(row);
            } else {
                const qsizetype past = m_reading.token(controlToken).end;
                last = {past, past, false};
            }
            if (last.begin > close.begin)
                close = last;
        }
    }
    if (close.begin > m_text.size() || close.atPageEnd)
        return Match{m_text.size(), m_text.size()};
    return Match{close.begin, close.end};
}

Match Search::sectionEnd(QStringView marker, const Match &start, QStringView nextStart)
{
    if (!start || start.end > m_text.size())
        return {};
    const MarkerForm form = markerForm(marker);
    std::optional<Match> end;
    if (form.kind == MarkerForm::EndTag)
        end = elementEnd(form.name, start);
    if (!end) {
        end = match(marker, start.end);
        if (!*end && nextStart.isEmpty())
            return {};
    }
    if (!nextStart.isEmpty()) {
        // The next start is sought apart, as this search may have gone on past it.
        const qsizetype nextAt = Search(m_part, start.end, m_cs).next(nextStart, start.end);
        if (nextAt >= 0 && (!*end || nextAt < end->begin))
            return {nextAt, nextAt};
    }
    return *end;
}

qsizetype Search::nextText(QStringView marker, qsizetype from)
{
    for (qsizetype at = m_text.indexOf(marker, from, m_cs); at >= 0; at = m_text.indexOf(marker, at + 1, m_cs)) {
        if (standsAt(marker, at))
            return at;
    }
    return -1;
}

bool Search::reachToken(qsizetype at)
{
    if (at >= m_text.size())
        return false;
    if (m_tokenIndex >= 0 && m_token.begin <= at && at < m_token.end)
        return true;
    // Forward a token at a time while near; a jump is found by its place.
    qsizetype index = m_tokenIndex + 1;
    if (m_tokenIndex < 0 || index >= m_reading.tokenCount() || m_reading.token(index).end <= at)
        index = m_reading.tokenAt(at);
    if (index >= m_reading.tokenCount())
        return false;
    m_tokenIndex = index;
    m_token = m_reading.token(index);
    return true;
}

bool Search::standsAt(QStringView marker, qsizetype at)
{
    if (!reachToken(at))
        return false;
    const QChar first = marker.at(0);
    switch (m_token.kind) {
    case Token::Text:
        return true;
    case Token::RcDataText:
    case Token::RawText:
        return first != u'<';
    case Token::HiddenText:
        return false;
    case Token::Comment:
    case Token::Doctype:
    case Token::Nothing:
        return at == m_token.begin;
    case Token::StartTag:
    case Token::EndTag:
        break;
    }
    if (at == m_token.begin)
        return true;
    if (first == u'<')
        return false;
    if (first != u'>')
        return true;
    // A tag ends at its first ">" outside a quoted value: every other ">" in it stands in a value.
    return m_token.closed && at == m_token.end - 1;
}

qsizetype find(const PageCut &part, QStringView marker, qsizetype from, Qt::CaseSensitivity cs)
{
    Search search(part, from, cs);
    return search.next(marker, from);
}

} // namespace htmlscan
