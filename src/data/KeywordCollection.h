#pragma once

#include "clsKeyword.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The keyed collection of an account's keyword records: insertion order kept, keys compared
// without regard to letter case, each key present once, O(1) look-up by key. It has reference
// semantics: clsKeywords hands out the collection itself (KeywordCollectionPtr), so the bid window,
// the look-up and the connectors all work on the same records.
//
// Positions count from 0: at(0) is the first record added.
class KeywordCollection final
{
public:
    struct Entry
    {
        QString key; // as given when added
        KeywordPtr record;
    };
    using const_iterator = QList<Entry>::const_iterator;

    KeywordCollection() = default;
    Q_DISABLE_COPY_MOVE(KeywordCollection)

    qsizetype count() const { return m_entries.size(); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool contains(const QString &key) const;
    // The record under the key, or null.
    KeywordPtr item(const QString &key) const;
    // The record at a position (0-based); null when out of range.
    KeywordPtr at(qsizetype index) const;
    QString keyAt(qsizetype index) const;
    // 0-based position of the key, -1 when missing. A scan: for the rare caller that needs it.
    qsizetype indexOf(const QString &key) const;

    // Adds the record at the end under the key; false (and nothing added) when the key is taken
    // or the record is null.
    bool add(const KeywordPtr &record, const QString &key);
    // Adds under the record's Keyword.
    bool add(const KeywordPtr &record);

    bool remove(const QString &key);
    bool removeAt(qsizetype index);
    // Drops every record the predicate accepts, compacting the order once. Returns how many.
    qsizetype removeIf(const std::function<bool(const clsKeyword &)> &predicate);
    void clear();

    // Iterates the entries in order: `for (const auto &e : coll) e.record->Keyword()`.
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }
    // The records in order (a copy of the pointers, the records themselves are shared).
    QList<KeywordPtr> records() const;

    static QString foldKey(const QString &key) { return key.toCaseFolded(); }

    // Records set aside: the account keeps them for keywords the engine's last read did not list,
    // out of the collection (not iterated, counted or found by item), each under its Keyword. Their
    // keys stay the account's: a read files no new row under any of them.
    void setAside(const KeywordPtr &record);
    // The record set aside under the key (any case), or null.
    KeywordPtr asideItem(const QString &key) const;
    KeywordPtr takeAside(const QString &key);
    // In the order they were set aside.
    const QList<KeywordPtr> &asideRecords() const { return m_aside; }
    void clearAside();
    // Files the record under `from`, held or set aside, under `to` from now on: a held record keeps
    // its place, one set aside joins at the end; its Keyword becomes `to`. False, with nothing
    // changed, when no record has `from` or another record has `to`.
    bool takeOver(const QString &from, const QString &to);

    void reserve(qsizetype n);

private:
    QList<Entry> m_entries;
    QHash<QString, KeywordPtr> m_byKey; // folded key -> record
    QList<KeywordPtr> m_aside;
    QHash<QString, KeywordPtr> m_asideByKey; // folded key -> record
};

using KeywordCollectionPtr = QSharedPointer<KeywordCollection>;
