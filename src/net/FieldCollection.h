#pragma once

#include "net/clsField.h"

#include <QHash>
#include <QList>
#include <QString>

// An ordered collection of form field records. Items may carry a key; keys are unique and
// compared without regard to letter case. Records are shared: a connector edits the record it
// finds by key and the collection sees the change. Positions count from 0.
class FieldCollection final
{
public:
    struct Entry
    {
        QString key; // "" for an item added without key
        FieldPtr record;
    };
    using const_iterator = QList<Entry>::const_iterator;

    FieldCollection() = default;

    qsizetype count() const { return m_entries.size(); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool contains(const QString &key) const { return m_byKey.contains(key.toCaseFolded()); }
    // The record under the key, or null.
    FieldPtr item(const QString &key) const { return m_byKey.value(key.toCaseFolded()); }
    FieldPtr at(qsizetype index) const;
    QString keyAt(qsizetype index) const;

    // Appends without key.
    void add(const FieldPtr &record);
    // Appends under the key; false (and nothing added) when the key is taken or the record null.
    bool add(const FieldPtr &record, const QString &key);
    // Appends as an entry of another collection stands: under its key, or without one when it is "".
    bool addAs(const FieldPtr &record, const QString &key);

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    QList<Entry> m_entries;
    QHash<QString, FieldPtr> m_byKey; // folded key -> record
};

using FieldCollectionPtr = QSharedPointer<FieldCollection>;
