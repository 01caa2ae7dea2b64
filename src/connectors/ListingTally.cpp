#include "ListingTally.h"

#include "FormInputs.h"

#include <algorithm>

qsizetype ListingTally::formOpenedAt(const htmlscan::PageReading &reading, qsizetype at)
{
    const qsizetype token = reading.tokenAt(at);
    const qsizetype opened = reading.elementOf(token);
    if (opened >= 0 && reading.element(opened).tag == htmlscan::HtmlTag::Form)
        return opened;
    // A form's start tag that made no element: a browser ignores it, as another form is open.
    if (opened < 0 && token < reading.tokenCount()) {
        const htmlscan::Token tag = reading.token(token);
        if (tag.kind == htmlscan::Token::StartTag && htmlscan::tagOf(tag.name) == htmlscan::HtmlTag::Form)
            return kIgnoredForm;
    }
    return kNoForm;
}

ListingTally::ListingTally(const htmlscan::PageCut &section, Where where, qsizetype form)
    : m_section(section), m_where(where), m_form(form), m_limit(section.end())
{}

void ListingTally::rowRead(const htmlscan::PageCut &row)
{
    m_rows.append({row.begin(), row.end(), row.reading().elementStartingAt(row.begin())});
}

void ListingTally::leaveOut(qsizetype from)
{
    m_limit = qBound(m_section.begin(), from, m_limit);
}

qsizetype ListingTally::unread() const
{
    if (m_section.isNull())
        return 0;
    const htmlscan::PageReading &reading = m_section.reading();
    const QStringView text = reading.text();
    QList<Row> rows = m_rows;
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.begin < b.begin; });
    // Whether a box read at the token stands in a row read: in its cut, and inside the element its
    // marker opened while that is open (a cut that runs on into the next row takes none of its boxes).
    const auto inRowRead = [&](qsizetype at, qsizetype token) {
        // Rows are cut one after another: the last one to begin before the box is the only one that may
        // hold it.
        auto row =
            std::upper_bound(rows.begin(), rows.end(), at, [](qsizetype p, const Row &r) { return p < r.begin; });
        if (row == rows.begin())
            return false;
        --row;
        if (at >= row->end)
            return false;
        if (row->element < 0)
            return true;
        const htmlscan::ReadElement &element = reading.element(row->element);
        return element.opened < token && token < element.closed;
    };
    qsizetype count = 0;
    for (qsizetype e = reading.firstElementFrom(reading.tokenAt(m_section.begin())); e < reading.elementCount(); ++e) {
        const htmlscan::ReadElement &element = reading.element(e);
        if (element.tag != htmlscan::HtmlTag::Input || element.copy || element.startToken < 0)
            continue;
        const htmlscan::Token tag = reading.token(element.startToken);
        if (tag.begin < m_section.begin())
            continue;
        if (tag.end > m_limit)
            break;
        if (!connectortext::isBidBox(text.sliced(tag.begin, tag.end - tag.begin)))
            continue;
        if (m_where == Where::InTables && reading.openAfter(element.startToken, u"table") < 0)
            continue;
        // A box the bid form does not own stands in no bid row: a browser would not post it with the form.
        if ((m_form != kNoForm && element.owner != m_form) || !inRowRead(tag.begin, element.startToken))
            ++count;
    }
    return count;
}
