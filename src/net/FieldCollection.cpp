#include "FieldCollection.h"

FieldPtr FieldCollection::at(qsizetype index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).record : FieldPtr();
}

QString FieldCollection::keyAt(qsizetype index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).key : QString();
}

void FieldCollection::add(const FieldPtr &record)
{
    if (record)
        m_entries.append(Entry{QString(), record});
}

bool FieldCollection::addAs(const FieldPtr &record, const QString &key)
{
    if (!key.isEmpty())
        return add(record, key);
    add(record);
    return record != nullptr;
}

bool FieldCollection::add(const FieldPtr &record, const QString &key)
{
    if (!record)
        return false;
    const QString folded = key.toCaseFolded();
    if (m_byKey.contains(folded))
        return false;
    m_byKey.insert(folded, record);
    m_entries.append(Entry{key, record});
    return true;
}
