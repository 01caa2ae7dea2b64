/*
 * Each record is held twice: once in an ordered list of entries and once in a hash under its
 * case-folded key. A second list and hash pair does the same for records set aside. Every change
 * updates both members of a pair, so look-up by key and look-up by position always agree. Entries
 * keep the key as given, while the hashes use foldKey. takeOver re-files a record under a new key
 * and can move one set aside back into the held collection.
 */
#include "KeywordCollection.h"

bool KeywordCollection::contains(const QString &key) const
{
    return m_byKey.contains(foldKey(key));
}

KeywordPtr KeywordCollection::item(const QString &key) const
{
    return m_byKey.value(foldKey(key));
}

KeywordPtr KeywordCollection::at(qsizetype index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    return m_entries.at(index).record;
}

QString KeywordCollection::keyAt(qsizetype index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    return m_entries.at(index).key;
}

qsizetype KeywordCollection::indexOf(const QString &key) const
{
    // The record is found through the hash, and its position is then found by pointer identity in
    // an O(n) scan.
    const KeywordPtr record = item(key);
    if (!record)
        return -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).record == record)
            return i;
    }
    return -1;
}

bool KeywordCollection::add(const KeywordPtr &record, const QString &key)
{
    if (!record)
        return false;
    // One probe of the hash: a new key gets an empty slot, a present one keeps its record.
    const qsizetype before = m_byKey.size();
    KeywordPtr &slot = m_byKey[foldKey(key)];
    // A missing key makes operator[] insert a null slot, so the size grows. An unchanged size
    // means the key was present, and its record is untouched.
    if (m_byKey.size() == before)
        return false;
    slot = record;
    m_entries.append({key, record});
    return true;
}

bool KeywordCollection::add(const KeywordPtr &record)
{
    // The record is filed under its Keyword as it is now. A later setKeyword does not re-file it;
    // takeOver does that.
    return record && add(record, record->Keyword());
}

bool KeywordCollection::remove(const QString &key)
{
    const qsizetype index = indexOf(key);
    return index >= 0 && removeAt(index);
}

bool KeywordCollection::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    // The hash key comes from the entry's stored key, so removal works whatever letter case the
    // caller used.
    m_byKey.remove(foldKey(m_entries.at(index).key));
    m_entries.removeAt(index);
    return true;
}

qsizetype KeywordCollection::removeIf(const std::function<bool(const clsKeyword &)> &predicate)
{
    qsizetype kept = 0;
    const qsizetype n = m_entries.size();
    // `kept` is the write position. With five entries where entries 1 and 3 are accepted, entries
    // 0, 2 and 4 move to positions 0 to 2, and 2 is returned. Records are dereferenced without a
    // check, which relies on add refusing null records.
    for (qsizetype i = 0; i < n; ++i) {
        if (predicate(*m_entries.at(i).record)) {
            m_byKey.remove(foldKey(m_entries.at(i).key));
            continue;
        }
        if (kept != i)
            m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.resize(kept);
    return n - kept;
}

void KeywordCollection::clear()
{
    m_entries.clear();
    m_byKey.clear();
}

QList<KeywordPtr> KeywordCollection::records() const
{
    QList<KeywordPtr> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.append(e.record);
    return out;
}

void KeywordCollection::reserve(qsizetype n)
{
    m_entries.reserve(n);
    m_byKey.reserve(n);
}

void KeywordCollection::setAside(const KeywordPtr &record)
{
    if (!record)
        return;
    KeywordPtr &slot = m_asideByKey[foldKey(record->Keyword())];
    // A record already set aside under the same folded key is dropped from the order, so the new
    // one goes at the end.
    if (slot)
        m_aside.removeOne(slot);
    slot = record;
    m_aside.append(record);
}

KeywordPtr KeywordCollection::asideItem(const QString &key) const
{
    return m_asideByKey.value(foldKey(key));
}

KeywordPtr KeywordCollection::takeAside(const QString &key)
{
    const KeywordPtr record = m_asideByKey.take(foldKey(key));
    if (record)
        m_aside.removeOne(record);
    return record;
}

void KeywordCollection::clearAside()
{
    m_aside.clear();
    m_asideByKey.clear();
}

bool KeywordCollection::takeOver(const QString &from, const QString &to)
{
    const QString fromKey = foldKey(from);
    const QString toKey = foldKey(to);
    if (const KeywordPtr held = m_byKey.value(fromKey)) {
        // A change of letter case alone is allowed. Any other target key must be free both among
        // held records and among records set aside.
        if (toKey != fromKey && (m_byKey.contains(toKey) || m_asideByKey.contains(toKey)))
            return false;
        // The pointer scan updates the stored key so that keyAt reports the new one; the position
        // is unchanged.
        for (Entry &entry : m_entries) {
            if (entry.record == held) {
                entry.key = to;
                break;
            }
        }
        // Removing before inserting matters when both keys fold alike, because the insert then
        // puts the record back.
        m_byKey.remove(fromKey);
        m_byKey.insert(toKey, held);
        held->setKeyword(to);
        return true;
    }
    const KeywordPtr kept = m_asideByKey.value(fromKey);
    // The record is itself set aside under fromKey, so a conflict among records set aside counts
    // only for a different key.
    if (!kept || m_byKey.contains(toKey) || (toKey != fromKey && m_asideByKey.contains(toKey)))
        return false;
    // The record leaves the aside set before add appends it, so it is never in both sets. add
    // cannot fail here because toKey was checked as free.
    takeAside(from);
    kept->setKeyword(to);
    return add(kept, to);
}
