#pragma once

#include <QList>
#include <QStringView>

// The bid boxes of one listing page, and which of them stand in a row the read took. A listing is
// read whole only when every bid box a browser shows in it stands in a row that was read: rows the
// row marker misses, rows the reader could not take and bid boxes between rows all leave boxes over.
// The boxes (connectortext::isBidBox) are counted in the token stream the row search walks
// (htmlscan::Tokenizer over the page as the reads see it, its hidden parts blanked), so nothing in a
// comment, script, template or noscript counts.
class ListingTally final
{
public:
    enum class Where
    {
        Anywhere, // every bid box of the text: the text is the section that holds the rows
        InTables, // only those inside a table: the text is a form around the table of the rows
    };
    explicit ListingTally(QStringView text, Where where = Where::Anywhere);

    // A row the read took, from its start (`begin`, where the row marker stands) to `end` in the text.
    // A row ends where a browser ends it at the latest: at its own "</tr>", at the next row of its
    // table or at its table's end, so a cut that runs on into the next row takes none of its boxes.
    void rowRead(qsizetype begin, qsizetype end);
    // The boxes from `from` on are no bid boxes of the listing (a part of a form for another purpose).
    void leaveOut(qsizetype from);

    qsizetype bidBoxes() const { return m_boxes.size(); }
    // The bid boxes that stand in no row read.
    qsizetype unread() const { return m_boxes.size() - m_read; }

private:
    struct Row
    {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    QList<qsizetype> m_boxes; // where each bid box begins, in page order
    QList<bool> m_boxRead;    // per box: it stands in a row read
    QList<Row> m_rows;        // every "<tr" start tag, in page order, with where a browser ends it
    qsizetype m_read = 0;
};
