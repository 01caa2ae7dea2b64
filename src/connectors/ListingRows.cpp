#include "ListingRows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qlonglong kOwnText = -1; // the number of a key that is its spelling's own text

QString folded(const QString &text)
{
    return KeywordCollection::foldKey(text);
}

// A key with a counter: stem "(" number ")", the number in decimal digits.
struct Counted
{
    QString stem;
    qlonglong number = 0;
};

std::optional<Counted> counted(const QString &key)
{
    if (!key.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const qsizetype open = key.lastIndexOf(QLatin1Char('('));
    if (open < 0 || open > key.size() - 3)
        return std::nullopt;
    const QStringView digits = QStringView(key).sliced(open + 1, key.size() - open - 2);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Counted{key.left(open), number};
}

QString countedKey(const QString &stem, qlonglong number)
{
    return stem + QLatin1Char('(') + QString::number(number) + QLatin1Char(')');
}

// A record given to a spelling: its key and its number among the spelling's records.
struct Claim
{
    qlonglong number = kOwnText;
    QString key;
    bool operator<(const Claim &other) const
    {
        return number != other.number ? number < other.number : key < other.key;
    }
};

// One text the listing shows, with its rows in listing order and the records given to it.
struct Spelling
{
    QString text;
    QList<qsizetype> rows;
    QList<Claim> claims;
};

// A record of a spelling the listing does not hold, as a spelling that folds to it may take it over.
struct Gone
{
    QString spelling; // the text it was given to, as far as its key tells
    Claim claim;
};

class Filing
{
public:
    Filing(const QStringList &stored, const QStringList &addedHere, const QList<ListingRows::Row> &rows)
        : m_filed(rows.size())
    {
        m_taken.reserve(stored.size() + addedHere.size() + rows.size());
        for (const QStringList *keys : {&stored, &addedHere}) {
            for (const QString &key : *keys)
                m_taken.insert(folded(key));
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString &text = rows.at(i).text;
            if (text.isEmpty())
                continue;
            qsizetype &at = m_spellingOf[text];
            if (at == 0) {
                m_spellings.append({text, {}, {}});
                at = m_spellings.size();
                m_listedFolds.insert(folded(text));
                if (const std::optional<Counted> c = counted(text))
                    m_countedListed[c->stem].append({c->number, at - 1});
            }
            m_spellings[at - 1].rows.append(i);
        }
        for (const QString &key : stored)
            attribute(key);
        for (const QString &key : addedHere) {
            if (const qsizetype own = m_spellingOf.value(key))
                m_spellings[own - 1].claims.append({kOwnText, key});
        }
        resolveAmbiguous();
    }

    QList<ListingRows::Filed> file() &&
    {
        for (Spelling &s : m_spellings) {
            std::sort(s.claims.begin(), s.claims.end());
            for (qsizetype i = 0; i < s.rows.size() && i < s.claims.size(); ++i)
                m_filed[s.rows.at(i)] = {s.claims.at(i).key, s.claims.at(i).key};
        }
        takeOverGoneSpellings();
        // Its own text first, for a spelling no record was given to; then numbers past its records'.
        for (qsizetype i = 0; i < m_spellings.size(); ++i) {
            const Spelling &s = m_spellings.at(i);
            if (!s.claims.isEmpty())
                continue;
            for (const qsizetype row : s.rows) {
                if (!m_filed.at(row).key.isEmpty())
                    continue;
                if (mayTake(folded(s.text), m_filed.at(row).takes))
                    give(row, s.text);
                break;
            }
        }
        for (qsizetype i = 0; i < m_spellings.size(); ++i) {
            const Spelling &s = m_spellings.at(i);
            qlonglong next = 1;
            for (const Claim &claim : s.claims)
                next = qMax(next, claim.number + 1);
            QString stem = s.text;
            for (const qsizetype row : s.rows) {
                if (!m_filed.at(row).key.isEmpty())
                    continue;
                for (;;) {
                    if (next == std::numeric_limits<qlonglong>::max()) {
                        // The counter cannot go on: a counter after it starts anew.
                        stem = countedKey(stem, next);
                        next = 1;
                    }
                    const QString key = countedKey(stem, next++);
                    const QString fold = folded(key);
                    if (!m_listedFolds.contains(fold) && mayTake(fold, m_filed.at(row).takes)) {
                        give(row, key);
                        break;
                    }
                }
            }
        }
        return std::move(m_filed);
    }

private:
    // Which listed spelling a stored key was given to.
    void attribute(const QString &key)
    {
        if (const qsizetype own = m_spellingOf.value(key)) {
            m_spellings[own - 1].claims.append({kOwnText, key});
            return;
        }
        const std::optional<Counted> c = counted(key);
        if (!c) {
            m_gone.append({key, {kOwnText, key}});
            return;
        }
        // Its stem, or its stem with a smaller number: the rows a repeat of either was counted from.
        QList<QPair<qlonglong, qsizetype>> candidates;
        if (const qsizetype stem = m_spellingOf.value(c->stem))
            candidates.append({kOwnText, stem - 1});
        for (const auto &[number, spelling] : m_countedListed.value(c->stem)) {
            if (number < c->number)
                candidates.append({number, spelling});
        }
        if (candidates.isEmpty()) {
            // The key of a spelling no longer listed: its stem, unless the key was a spelling itself.
            m_gone.append({c->stem, {c->number, key}});
            m_gone.append({key, {kOwnText, key}});
            return;
        }
        if (candidates.size() == 1) {
            m_spellings[candidates.first().second].claims.append({c->number, key});
            return;
        }
        m_ambiguous.append({{c->number, key}, candidates});
    }

    // A key that more than one listed spelling could have been counted from (the listing shows
    // texts that are themselves counted keys) goes to the nearest of them that has a row without a
    // record, in the order of the numbers, or else to the nearest: decided by the keys and the listing.
    void resolveAmbiguous()
    {
        std::sort(m_ambiguous.begin(), m_ambiguous.end(),
                  [](const Ambiguous &a, const Ambiguous &b) { return a.claim < b.claim; });
        for (Ambiguous &a : m_ambiguous) {
            std::sort(a.candidates.begin(), a.candidates.end(),
                      [](const auto &x, const auto &y) { return x.first > y.first; });
            qsizetype chosen = a.candidates.first().second;
            for (const auto &candidate : std::as_const(a.candidates)) {
                const Spelling &s = m_spellings.at(candidate.second);
                if (s.claims.size() < s.rows.size()) {
                    chosen = candidate.second;
                    break;
                }
            }
            m_spellings[chosen].claims.append(a.claim);
        }
    }

    // A spelling without a record of its own takes the records of the one spelling no longer
    // listed that folds to it, if exactly one does; records another row took stay with it.
    void takeOverGoneSpellings()
    {
        if (m_gone.isEmpty())
            return;
        QHash<QString, QList<qsizetype>> byFold;
        for (qsizetype i = 0; i < m_gone.size(); ++i)
            byFold[folded(m_gone.at(i).spelling)].append(i);
        QSet<QString> takenOver;
        for (const Spelling &s : std::as_const(m_spellings)) {
            if (!s.claims.isEmpty())
                continue;
            const QList<qsizetype> matches = byFold.value(folded(s.text));
            QList<Claim> records;
            for (const qsizetype i : matches) {
                if (m_gone.at(i).spelling != m_gone.at(matches.first()).spelling) {
                    records.clear();
                    break;
                }
                if (!takenOver.contains(m_gone.at(i).claim.key))
                    records.append(m_gone.at(i).claim);
            }
            std::sort(records.begin(), records.end());
            for (qsizetype i = 0; i < s.rows.size() && i < records.size(); ++i) {
                m_filed[s.rows.at(i)].takes = records.at(i).key;
                takenOver.insert(records.at(i).key);
            }
        }
    }

    // Whether a row may be filed under a key of this fold: one no record has, or the one of the
    // record it takes over.
    bool mayTake(const QString &fold, const QString &takes) const
    {
        return !m_taken.contains(fold) || (!takes.isEmpty() && folded(takes) == fold);
    }

    void give(qsizetype row, const QString &key)
    {
        m_filed[row].key = key;
        m_taken.insert(folded(key));
    }

    struct Ambiguous
    {
        Claim claim;
        QList<QPair<qlonglong, qsizetype>> candidates; // (number, spelling); the stem itself as kOwnText
    };

    QList<ListingRows::Filed> m_filed;
    QList<Spelling> m_spellings;
    QHash<QString, qsizetype> m_spellingOf;                             // text -> spelling + 1
    QHash<QString, QList<QPair<qlonglong, qsizetype>>> m_countedListed; // stem -> (number, spelling)
    QSet<QString> m_listedFolds;
    QSet<QString> m_taken; // folded keys no new key may have
    QList<Gone> m_gone;
    QList<Ambiguous> m_ambiguous;
};

} // namespace

QList<ListingRows::Filed> ListingRows::keys() const
{
    return Filing(m_stored, m_addedHere, m_rows).file();
}
