#pragma once

#include "data/KeywordCollection.h"
#include "net/clsField.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The keyword rows of one listing as a read takes them, page after page, and the key each row is
// filed under once the whole listing is read. A row's key is the keyword as the row lists it; a
// repeated spelling (the same text again, in any case) gets a counted key, its text with "(n)".
//
// The keys come from the listing alone, in one pass in listing order: a repeat takes the first
// number free after its own text (a text that ends in "(n)" counts on from n); a later row that is
// literally an earlier repeat's counted key takes its text back, and that repeat counts on to the
// next free number. A counted key never takes a text `reserved` names: a keyword the user added
// and the engine does not list yet. So every read of one listing, by any connector, files every row
// under the same key, and the settings files written by the reads before keep their meaning.
class ListingRows final
{
public:
    // Whether a counted key must not take the text.
    using Reserved = std::function<bool(const QString &)>;

    struct Row
    {
        // The keyword as the row lists it; "" for a row that names none, which gets no key.
        QString text;
        FieldPtr field;
        // What the row shows of its keyword (bids, position), under no key yet.
        KeywordPtr values;
    };

    ListingRows() = default;
    explicit ListingRows(Reserved reserved) : m_reserved(std::move(reserved)) {}

    // The next row of the listing.
    void add(Row row) { m_rows.append(std::move(row)); }
    const QList<Row> &rows() const { return m_rows; }
    qsizetype count() const { return m_rows.size(); }

    // The key of each row, in listing order. A keyword on thousands of rows costs no more per row
    // than on two: each search for a free number goes on where the last one of its sequence ended.
    QStringList keys() const;

private:
    Reserved m_reserved;
    QList<Row> m_rows;
};
