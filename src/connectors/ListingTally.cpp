#include "ListingTally.h"

#include "FormInputs.h"
#include "net/HtmlScanner.h"

#include <algorithm>

ListingTally::ListingTally(QStringView text, Where where) : m_text(text), m_where(where), m_limit(text.size()) {}

ListingTally::Cut ListingTally::cutBy(QStringView rowEndMarker)
{
    if (rowEndMarker.size() < 5 || !rowEndMarker.startsWith(u"</") || !rowEndMarker.endsWith(u'>') ||
        !htmlscan::isName(rowEndMarker.sliced(2, 2), u"tr"))
        return Cut::MayRunOn;
    for (const QChar c : rowEndMarker.sliced(4).chopped(1)) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f')
            return Cut::MayRunOn;
    }
    return Cut::RowEnd;
}

void ListingTally::rowRead(qsizetype begin, qsizetype end, Cut cut)
{
    m_rows.append({begin, end, cut});
}

void ListingTally::leaveOut(qsizetype from)
{
    m_limit = qBound<qsizetype>(0, from, m_limit);
}

qsizetype ListingTally::unread() const
{
    using htmlscan::isName;
    using htmlscan::Token;
    QList<Row> rows = m_rows;
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.begin < b.begin; });
    const QStringView text = m_text.first(m_limit);
    qsizetype count = 0;
    qsizetype tables = 0; // the tables open where the tokenizer stands
    qsizetype next = 0;   // the next row read
    // Inside a row read whose cut may run on, until a browser ends the row: the tables open at its
    // start; -1 elsewhere. And where the cut ends.
    qsizetype rowTables = -1;
    qsizetype cutEnd = -1;
    htmlscan::Tokenizer tokenizer(text);
    Token token;
    while (tokenizer.next(token)) {
        // A tag left open at the end of the text is no element to a browser.
        if (!token.closed)
            break;
        if (cutEnd >= 0 && token.begin >= cutEnd)
            rowTables = cutEnd = -1;
        if (next < rows.size() && token.end > rows.at(next).begin) {
            const Row row = rows.at(next);
            while (next < rows.size() && rows.at(next).begin < row.end)
                ++next;
            const bool rowTag = token.begin == row.begin && token.kind == Token::StartTag && isName(token.name, u"tr");
            if (row.cut == Cut::MayRunOn && rowTag) {
                // Read on through the row, to see where a browser ends it.
                rowTables = tables;
                cutEnd = row.end;
            } else if (row.end > token.end) {
                // Every box of the cut is the row's own: the tokenizer goes on past it. The tables
                // the row opens it closes.
                tokenizer = htmlscan::Tokenizer(text, qMin(row.end, text.size()));
            }
            continue;
        }
        const bool rowEnds = rowTables >= 0 && tables == rowTables;
        if (token.kind == Token::StartTag) {
            if (isName(token.name, u"input")) {
                if (rowTables < 0 && (m_where == Where::Anywhere || tables > 0) &&
                    connectortext::isBidBox(text.sliced(token.begin, token.end - token.begin)))
                    ++count;
            } else if (isName(token.name, u"tr")) {
                // The next row of the row's table: the row has ended.
                if (rowEnds)
                    rowTables = -1;
            } else if (isName(token.name, u"table")) {
                ++tables;
            }
        } else if (token.kind == Token::EndTag) {
            if (isName(token.name, u"tr")) {
                if (rowEnds)
                    rowTables = -1;
            } else if (isName(token.name, u"table") && tables > 0) {
                if (rowEnds)
                    rowTables = -1;
                --tables;
            }
        }
    }
    return count;
}
