#pragma once

#include "data/KeywordCollection.h"
#include "net/clsField.h"

#include <QList>
#include <QString>
#include <QStringList>

// The keyword rows of one listing as a read takes them, page after page, and what each row is
// filed under once the whole listing is read: the record of the account it takes, and its key.
//
// A row takes the records given to its own spelling, the text as the row shows it (case and
// blanks as read), never another's. The keys of the account's records say which spelling each was
// given to: a key that is exactly a listed spelling belongs to it; any other counted key, a text
// with "(n)" after it, was given to that text, or to that text with a smaller number, whichever the
// listing holds. A spelling's records go, by number (its own text first), to its rows in listing
// order. A spelling that has no record of its own takes the records of a spelling the listing no
// longer holds, when exactly one such spelling folds to it (letter case aside); any other row gets
// a new key that no record of the account has, in any case: its spelling itself, or its spelling
// with a number above every number its spelling's records carry. So a spelling added, removed or
// moved in the listing changes no other spelling's records, and the same listing read twice files
// every row alike.
class ListingRows final
{
public:
    struct Row
    {
        // The keyword as the row lists it; "" for a row that names none, which gets no key.
        QString text;
        FieldPtr field;
        // What the row shows of its keyword (bids, position), under no key yet.
        KeywordPtr values;
    };

    // Where a row is filed.
    struct Filed
    {
        // Its key; "" for a row that names no keyword.
        QString key;
        // The key of the account's record the row takes: `key` for its spelling's own record, the key
        // of a record of a spelling no longer listed that the row takes over (filed under `key` from
        // now on), or "" for a new record.
        QString takes;
    };

    ListingRows() = default;
    // `stored`: the keys of the records of the account, those it holds and those it keeps for
    // keywords the engine did not list. `addedHere`: the keys of keywords the user added that the
    // engine has not listed yet; such a record is the row's that lists exactly its text, and no
    // other's. Each key once in both, without regard to case.
    explicit ListingRows(QStringList stored, QStringList addedHere = {})
        : m_stored(std::move(stored)), m_addedHere(std::move(addedHere))
    {}

    // The next row of the listing.
    void add(Row row) { m_rows.append(std::move(row)); }
    const QList<Row> &rows() const { return m_rows; }
    qsizetype count() const { return m_rows.size(); }

    // Where each row is filed, in listing order: decided from the keys of the records and the listing
    // alone. A keyword on thousands of rows costs no more per row than on two.
    QList<Filed> keys() const;

private:
    QStringList m_stored;
    QStringList m_addedHere;
    QList<Row> m_rows;
};
