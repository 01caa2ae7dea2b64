#pragma once

#include "net/pagereading/PageReading.h"

#include <QList>

// The bid boxes of one listing page that stand in no row the read took. A listing is read whole only
// when every bid box a browser shows in it stands in a row that was read: rows the row marker
// misses, rows the reader could not take and bid boxes between rows all leave boxes over. The boxes
// (connectortext::isBidBox) are the input elements of the page's reading that stand in the section,
// so nothing in a comment, script, template or noscript counts. A box that the bid form does not own
// (a browser would not submit it with the form: no form owns it, or another one does) stands in no
// bid row: where the section is a bid form, each such box counts as unread.
class ListingTally final
{
public:
    // The bid form of a section that is none: the section holds the rows, or its start marker stands
    // at no form's start tag. Every box counts by its row.
    static constexpr qsizetype kNoForm = -1;
    // The bid form's start tag is one a browser ignores (a form still open before it owns the boxes
    // after it): no box is the bid form's.
    static constexpr qsizetype kIgnoredForm = -2;
    enum class Where
    {
        Anywhere, // every bid box of the section: the section holds the rows
        InTables, // only those read inside a table: the section is a form around the table of the rows
    };
    // The bid form a section's start marker, standing at `at` in the page, opens (the start tag the
    // marker stands in): its element; kIgnoredForm where that tag is a form's that a browser ignores
    // (another form still open owns what follows); kNoForm where it is no form's.
    static qsizetype formOpenedAt(const htmlscan::PageReading &reading, qsizetype at);

    // `form`: the bid form's element in the page's reading, kNoForm or kIgnoredForm (formOpenedAt).
    explicit ListingTally(const htmlscan::PageCut &section, Where where = Where::Anywhere, qsizetype form = kNoForm);

    // A row the read took: the boxes in it, up to where a browser ends the row its marker opens, are
    // its own.
    void rowRead(const htmlscan::PageCut &row);
    // The text from `from` (a place in the page) on holds no bid box of the listing (a part of the
    // form for another purpose).
    void leaveOut(qsizetype from);

    // The bid boxes that stand in no row read.
    qsizetype unread() const;

private:
    struct Row
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype element = -1; // the element the row's marker opens (its row), or -1
    };
    htmlscan::PageCut m_section;
    Where m_where;
    qsizetype m_form;
    qsizetype m_limit;
    QList<Row> m_rows; // the rows read
};
