#pragma once

#include <QList>
#include <QStringView>

// The bid boxes of one listing page that stand in no row the read took. A listing is read whole only
// when every bid box a browser shows in it stands in a row that was read: rows the row marker
// misses, rows the reader could not take and bid boxes between rows all leave boxes over. The boxes
// (connectortext::isBidBox) are counted in the token stream the row search walks (htmlscan::Tokenizer
// over the page as the reads see it, its hidden parts blanked), so nothing in a comment, script,
// template or noscript counts. Only what lies outside the rows read is read again.
class ListingTally final
{
public:
    enum class Where
    {
        Anywhere, // every bid box of the text: the text is the section that holds the rows
        InTables, // only those inside a table: the text is a form around the table of the rows
    };
    // The tally reads the text when asked for what is unread: the text outlives it.
    explicit ListingTally(QStringView text, Where where = Where::Anywhere);

    // How far a row's cut runs.
    enum class Cut
    {
        // To where a browser ends the row: its own "</tr>", the next row of its table, its table's
        // end (a row end marker that is the row's end tag, found as the section search finds it).
        RowEnd,
        // Anywhere (a row end marker of another kind): the row ends where a browser ends it at the
        // latest, and a cut that runs on into the next row takes none of its boxes.
        MayRunOn,
    };
    // How far the rows cut up to this row end marker run: to the row's end for the end tag of a row
    // ("</tr>" in any case, blanks before its ">"), else they may run on.
    static Cut cutBy(QStringView rowEndMarker);
    // A row the read took, from its start (`begin`, where the row marker stands) to `end` in the text.
    void rowRead(qsizetype begin, qsizetype end, Cut cut = Cut::MayRunOn);
    // The text from `from` on holds no bid box of the listing (a part of the form for another purpose).
    void leaveOut(qsizetype from);

    // The bid boxes that stand in no row read.
    qsizetype unread() const;

private:
    struct Row
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        Cut cut = Cut::MayRunOn;
    };
    QStringView m_text;
    Where m_where;
    qsizetype m_limit;
    QList<Row> m_rows; // the rows read
};
