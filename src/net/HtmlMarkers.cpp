#include "HtmlMarkers.h"

#include "OpenElements.h"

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

bool isStartTag(const MarkerForm &form)
{
    return form.kind == MarkerForm::TagBeginning || form.kind == MarkerForm::WholeTag;
}

} // namespace

Search::Search(QStringView text, qsizetype from, Qt::CaseSensitivity cs)
    : m_text(text), m_cs(cs), m_tokenizer(text, from)
{}

Match Search::match(QStringView marker, qsizetype from)
{
    if (from > m_text.size() || from < 0)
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
            if (m_token.kind == Token::EndTag)
                return {at, m_token.end};
            continue;
        }
        if (!standsAtTag(form, m_text, m_token, m_cs))
            continue;
        return {at, form.kind == MarkerForm::WholeTag ? m_token.end : at + 1 + m_token.name.size()};
    }
    return {};
}

Match Search::sectionEnd(QStringView marker, qsizetype from, QStringView nextStart)
{
    const MarkerForm form = markerForm(marker);
    const MarkerForm next = nextStart.isEmpty() ? MarkerForm() : markerForm(nextStart);
    std::optional<OpenElements> open;
    if (form.kind == MarkerForm::EndTag && (nextStart.isEmpty() || isStartTag(next)))
        open.emplace(form.name);
    if (!open || !open->closable()) {
        // A marker read as text: the next start is sought apart, as this search goes on past it.
        const qsizetype nextAt = nextStart.isEmpty() ? -1 : Search(m_text, from, m_cs).next(nextStart, from);
        const Match end = match(marker, from);
        return nextAt >= 0 && (!end || nextAt < end.begin) ? Match{nextAt, nextAt} : end;
    }
    if (from < 0 || from > m_text.size())
        return {};
    while (reachToken(from)) {
        const Token token = m_token;
        // The start tag the section begins with is passed over: it opened the section's element.
        if (token.begin >= from) {
            if (!nextStart.isEmpty() && standsAtTag(next, m_text, token, m_cs))
                return {token.begin, token.begin};
            if (open->closes(token)) {
                // Past the element's own end tag; at whatever else closed it.
                const bool own = token.kind == Token::EndTag && isName(token.name, form.name);
                return {token.begin, own ? token.end : token.begin};
            }
        }
        from = token.end;
    }
    if (open->endsWithText())
        return {m_text.size(), m_text.size()};
    return {};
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
    while (!m_haveToken || m_token.end <= at) {
        if (!m_tokenizer.next(m_token))
            return false;
        m_haveToken = true;
    }
    return true;
}

bool Search::standsAt(QStringView marker, qsizetype at)
{
    if (!reachToken(at))
        return false;
    if (at < m_token.begin)
        return false; // before where the search began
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

qsizetype find(QStringView text, QStringView marker, qsizetype from, Qt::CaseSensitivity cs)
{
    Search search(text, from, cs);
    return search.next(marker, from);
}

} // namespace htmlscan
