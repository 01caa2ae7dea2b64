#include "ListingTally.h"

#include "FormInputs.h"
#include "net/HtmlScanner.h"

#include <QVarLengthArray>

#include <algorithm>

ListingTally::ListingTally(QStringView text, Where where)
{
    using htmlscan::isName;
    using htmlscan::Token;
    // The row open at each table depth (an index into m_rows, -1 for none); depth 0 lies outside
    // every table of the text.
    QVarLengthArray<qsizetype, 8> openRow{-1};
    const auto closeRow = [&](qsizetype at) {
        qsizetype &open = openRow.last();
        if (open >= 0)
            m_rows[open].end = at;
        open = -1;
    };
    htmlscan::Tokenizer tokenizer(text);
    Token token;
    while (tokenizer.next(token)) {
        // A tag left open at the end of the text is no element to a browser.
        if (!token.closed)
            break;
        if (token.kind == Token::StartTag) {
            if (isName(token.name, u"input")) {
                if ((where == Where::Anywhere || openRow.size() > 1) &&
                    connectortext::isBidBox(text.sliced(token.begin, token.end - token.begin)))
                    m_boxes.append(token.begin);
            } else if (isName(token.name, u"tr")) {
                closeRow(token.begin);
                openRow.last() = m_rows.size();
                m_rows.append({token.begin, text.size()});
            } else if (isName(token.name, u"table")) {
                openRow.append(-1);
            }
        } else if (token.kind == Token::EndTag) {
            if (isName(token.name, u"tr")) {
                closeRow(token.end);
            } else if (isName(token.name, u"table") && openRow.size() > 1) {
                closeRow(token.begin);
                openRow.removeLast();
            }
        }
    }
    m_boxRead.fill(false, m_boxes.size());
}

void ListingTally::rowRead(qsizetype begin, qsizetype end)
{
    const auto row = std::lower_bound(m_rows.cbegin(), m_rows.cend(), begin,
                                      [](const Row &r, qsizetype at) { return r.begin < at; });
    if (row != m_rows.cend() && row->begin == begin)
        end = qMin(end, row->end);
    for (auto box = std::lower_bound(m_boxes.cbegin(), m_boxes.cend(), begin); box != m_boxes.cend() && *box < end;
         ++box) {
        bool &read = m_boxRead[box - m_boxes.cbegin()];
        if (!read) {
            read = true;
            ++m_read;
        }
    }
}

void ListingTally::leaveOut(qsizetype from)
{
    const qsizetype kept = std::lower_bound(m_boxes.cbegin(), m_boxes.cend(), from) - m_boxes.cbegin();
    for (qsizetype i = kept; i < m_boxes.size(); ++i)
        m_read -= m_boxRead.at(i) ? 1 : 0;
    m_boxes.resize(kept);
    m_boxRead.resize(kept);
}
