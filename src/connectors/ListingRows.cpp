#include "ListingRows.h"

#include <QHash>

#include <limits>

namespace {

// A key with a counter: stem "(" number ")".
struct CountedKey
{
    QString stem;
    qlonglong number = 1;
    QString name() const { return stem + QLatin1Char('(') + QString::number(number) + QLatin1Char(')'); }
};

// The key after this one: the number of a "(n)" ending raised, or "(1)" appended to any other key.
CountedKey nextKey(const QString &key)
{
    if (key.endsWith(QLatin1Char(')'))) {
        const qsizetype open = key.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && open < key.size() - 2) {
            bool ok = false;
            const QStringView digits = QStringView(key).sliced(open + 1, key.size() - open - 2);
            const qlonglong n = digits.toLongLong(&ok);
            // A page may carry any number there; one that cannot count on is no counter.
            if (ok && n >= 0 && n < std::numeric_limits<qlonglong>::max() && digits.at(0).isDigit())
                return {key.left(open), n + 1};
        }
    }
    return {key, 1};
}

// The pass over one listing: which row holds each key so far, and which keys were counted.
class Keying
{
public:
    Keying(const ListingRows::Reserved &reserved, qsizetype rows) : m_reserved(reserved)
    {
        m_keys.reserve(rows);
        m_counted.reserve(rows);
        m_holder.reserve(rows);
    }

    void add(const QString &text)
    {
        const qsizetype row = m_keys.size();
        if (text.isEmpty()) {
            m_keys.append(QString());
            m_counted.append(false);
            return;
        }
        const QString folded = text.toCaseFolded();
        const auto held = m_holder.constFind(folded);
        if (held == m_holder.cend()) {
            take(folded, row, text, false);
            return;
        }
        const qsizetype earlier = *held;
        if (m_counted.at(earlier)) {
            // The row is literally the text an earlier repeat was counted to: it keeps its own
            // text, and the repeat counts on from its key as spelled.
            const QString moved = freeCountedKey(m_keys.at(earlier));
            m_holder.insert(moved.toCaseFolded(), earlier);
            m_keys[earlier] = moved;
            take(folded, row, text, false);
            return;
        }
        const QString key = freeCountedKey(text);
        take(key.toCaseFolded(), row, key, true);
    }

    QStringList keys() && { return std::move(m_keys); }

private:
    void take(const QString &folded, qsizetype row, const QString &key, bool counted)
    {
        m_holder.insert(folded, row);
        m_keys.append(key);
        m_counted.append(counted);
    }

    bool taken(const QString &candidate) const
    {
        return m_holder.contains(candidate.toCaseFolded()) || (m_reserved && m_reserved(candidate));
    }

    // The first free counted key after `key`. The search goes on where the last one of the same
    // sequence ended: keys are never given up, so every number below that is still taken.
    QString freeCountedKey(const QString &key)
    {
        CountedKey candidate = nextKey(key);
        const QString sequence = candidate.name().toCaseFolded();
        candidate.number = qMax(candidate.number, m_counterHints.value(sequence));
        while (taken(candidate.name())) {
            if (candidate.number == std::numeric_limits<qlonglong>::max()) {
                // The counter cannot go on: the next key counts from "(1)" after it.
                candidate = nextKey(candidate.name());
                while (taken(candidate.name()))
                    candidate = nextKey(candidate.name());
                return candidate.name();
            }
            ++candidate.number;
        }
        if (candidate.number < std::numeric_limits<qlonglong>::max())
            m_counterHints.insert(sequence, candidate.number + 1);
        return candidate.name();
    }

    const ListingRows::Reserved &m_reserved;
    QStringList m_keys;
    QList<bool> m_counted;
    QHash<QString, qsizetype> m_holder; // folded key -> row
    QHash<QString, qlonglong> m_counterHints;
};

} // namespace

QStringList ListingRows::keys() const
{
    Keying keying(m_reserved, m_rows.size());
    for (const Row &row : m_rows)
        keying.add(row.text);
    return std::move(keying).keys();
}
