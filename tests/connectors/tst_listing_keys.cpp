// Where the rows of a listing are filed: each row takes the records given to its own spelling, by
// number to its rows in listing order; a spelling no longer listed passes its records only to the
// one spelling that folds to it alone; any other row gets a key no record of the account has. Decided
// by the keys of the records and the listing alone, so the same listing files alike read after read,
// and a spelling added, removed or moved changes no other spelling's records.
#include "connectors/ListingRows.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

struct Filing
{
    QStringList keys;
    QStringList takes;
};

Filing file(const QStringList &listing, const QStringList &stored, const QStringList &addedHere = {})
{
    ListingRows rows(stored, addedHere);
    for (const QString &text : listing)
        rows.add({text, FieldPtr::create(), KeywordPtr::create()});
    Filing out;
    for (const ListingRows::Filed &filed : rows.keys()) {
        out.keys.append(filed.key);
        out.takes.append(filed.takes);
    }
    return out;
}

// The keys a read leaves the account with: those the rows were filed under, and the records no row
// took, which the account keeps.
QStringList keptAfter(const QStringList &stored, const Filing &filing)
{
    QStringList keys;
    for (const QString &key : filing.keys) {
        if (!key.isEmpty())
            keys.append(key);
    }
    for (const QString &key : stored) {
        if (!filing.takes.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

class tst_listing_keys : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void otherSpellingsKeepTheirRecords_data();
    void otherSpellingsKeepTheirRecords();
    void rowsKeepTheirInputsAndValues();
};

void tst_listing_keys::keys_data()
{
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("stored");    // the keys of the account's records
    QTest::addColumn<QStringList>("addedHere"); // keywords added here, not listed yet
    QTest::addColumn<QStringList>("expected");  // the keys of the rows
    QTest::addColumn<QStringList>("takes");     // the records they take ("" a new one)

    const auto row = [](const char *name, const QStringList &listing, const QStringList &stored,
                        const QStringList &expected, const QStringList &takes, const QStringList &addedHere = {}) {
        QTest::addRow("%s", name) << listing << stored << addedHere << expected << takes;
    };
    // A first read: no record yet.
    row("every keyword once", {"shoes", "boots"}, {}, {"shoes", "boots"}, {"", ""});
    row("repeated", {"shoes", "shoes"}, {}, {"shoes", "shoes(1)"}, {"", ""});
    row("repeated in another case", {"Shoes", "SHOES"}, {}, {"Shoes", "SHOES(1)"}, {"", ""});
    row("three spellings", {"Red Shoes", "red shoes", "RED SHOES"}, {}, {"Red Shoes", "red shoes(1)", "RED SHOES(2)"},
        {"", "", ""});
    row("a literal (n) after the repeats it would name", {"shoes", "SHOES", "Shoes", "anchor", "shoes(1)"}, {},
        {"shoes", "SHOES(2)", "Shoes(3)", "anchor", "shoes(1)"}, {"", "", "", "", ""});
    row("the key and (1) listed", {"shoes", "shoes(1)", "shoes"}, {}, {"shoes", "shoes(1)", "shoes(2)"}, {"", "", ""});
    // A counter goes after the spelling whole, so the key names its spelling alone.
    row("a (9) repeated", {"kw(9)", "kw(9)"}, {}, {"kw(9)", "kw(9)(1)"}, {"", ""});
    row("brackets without a digit", {"a(b)", "a(b)"}, {}, {"a(b)", "a(b)(1)"}, {"", ""});
    row("a digit at the end left alone", {"route 66", "route 66"}, {}, {"route 66", "route 66(1)"}, {"", ""});
    row("a trailing blank is another spelling", {"shoes", "shoes "}, {}, {"shoes", "shoes "}, {"", ""});
    row("rows that name no keyword", {"", "shoes", "", "shoes"}, {}, {"", "shoes", "", "shoes(1)"}, {"", "", "", ""});

    // The records a read before left.
    row("the file of a first read of the program before", {"shoes", "SHOES", "Shoes", "anchor", "shoes(1)"},
        {"shoes", "Shoes(2)", "anchor", "SHOES(3)", "shoes(1)"},
        {"shoes", "SHOES(3)", "Shoes(2)", "anchor", "shoes(1)"},
        {"shoes", "SHOES(3)", "Shoes(2)", "anchor", "shoes(1)"});
    row("SHOES added at the top", {"SHOES", "Shoes", "shoes", "anchor"}, {"Shoes", "shoes(1)", "anchor"},
        {"SHOES(2)", "Shoes", "shoes(1)", "anchor"}, {"", "Shoes", "shoes(1)", "anchor"});
    row("Shoes removed", {"shoes", "SHOES"}, {"Shoes", "shoes(1)", "SHOES(2)"}, {"shoes(1)", "SHOES(2)"},
        {"shoes(1)", "SHOES(2)"});
    row("Shoes moved to the end", {"shoes", "SHOES", "Shoes"}, {"Shoes", "shoes(1)", "SHOES(2)"},
        {"shoes(1)", "SHOES(2)", "Shoes"}, {"shoes(1)", "SHOES(2)", "Shoes"});
    row("a spelling with fewer records than rows", {"shoes", "shoes"}, {"shoes"}, {"shoes", "shoes(1)"}, {"shoes", ""});
    row("a spelling with more records than rows", {"shoes"}, {"shoes", "shoes(1)"}, {"shoes"}, {"shoes"});
    row("a new row counts past its spelling's records", {"shoes", "shoes", "shoes"}, {"shoes", "shoes(3)"},
        {"shoes", "shoes(3)", "shoes(4)"}, {"shoes", "shoes(3)", ""});
    // Its own text would go before the records it has, and take the first row's place from it.
    row("a spelling whose records are counted gets no bare key", {"SHOES", "SHOES"}, {"SHOES(2)"},
        {"SHOES(2)", "SHOES(3)"}, {"SHOES(2)", ""});
    row("the records of a listed spelling stay its own", {"shoes", "SHOES"}, {"shoes", "shoes(1)"},
        {"shoes", "SHOES(2)"}, {"shoes", ""});

    // A spelling no longer listed.
    row("taken over by the one spelling that folds to it", {"SHOES", "anchor"}, {"Shoes", "anchor"},
        {"SHOES", "anchor"}, {"Shoes", "anchor"});
    row("two records of one gone spelling", {"SHOES", "SHOES"}, {"shoes", "shoes(1)"}, {"SHOES", "SHOES(1)"},
        {"shoes", "shoes(1)"});
    row("two gone spellings fold to it", {"SHOES"}, {"Shoes", "shoes(1)"}, {"SHOES(2)"}, {""});
    row("two listed spellings fold to one gone", {"SHOES", "sHoEs"}, {"Shoes"}, {"SHOES", "sHoEs(1)"}, {"Shoes", ""});
    row("a spelling with a record of its own takes no other", {"SHOES"}, {"SHOES(1)", "Shoes"}, {"SHOES(1)"},
        {"SHOES(1)"});
    row("a gone spelling that was itself an (n)", {"SHOES(1)"}, {"shoes(1)"}, {"SHOES(1)"}, {"shoes(1)"});
    row("a gone spelling that folds to none", {"boots"}, {"Shoes", "shoes(1)"}, {"boots"}, {""});

    // Texts that are counted keys themselves: a key either could have been counted from goes to the
    // one with a row short of a record, the nearest first.
    row("the stem short of a record", {"shoes", "shoes(1)", "shoes"}, {"shoes", "shoes(1)", "shoes(2)"},
        {"shoes", "shoes(1)", "shoes(2)"}, {"shoes", "shoes(1)", "shoes(2)"});
    row("the (1) short of a record", {"shoes", "shoes(1)", "shoes(1)"}, {"shoes", "shoes(1)", "shoes(2)"},
        {"shoes", "shoes(1)", "shoes(2)"}, {"shoes", "shoes(1)", "shoes(2)"});
    row("repeats mixed with counted keys from the page", {"k", "K", "k(5)", "k", "k", "k", "k", "k(5)", "k", "k(6)"},
        {"k", "K(1)", "k(5)", "k(2)", "k(3)", "k(4)", "k(9)", "k(7)", "k(8)", "k(6)"},
        {"k", "K(1)", "k(5)", "k(2)", "k(3)", "k(4)", "k(8)", "k(7)", "k(9)", "k(6)"},
        {"k", "K(1)", "k(5)", "k(2)", "k(3)", "k(4)", "k(8)", "k(7)", "k(9)", "k(6)"});

    // A keyword added here and not yet listed keeps its text: it is the row's that lists it, no other's.
    row("a keyword added here", {"shoes", "SHOES"}, {}, {"shoes", "SHOES(2)"}, {"", ""}, {"Shoes(1)"});
    row("a keyword added here that the listing lists", {"shoes(1)", "shoes", "shoes"}, {},
        {"shoes(1)", "shoes", "shoes(2)"}, {"shoes(1)", "", ""}, {"shoes(1)"});
    row("a keyword added here in another case", {"shoes"}, {}, {"shoes(1)"}, {""}, {"Shoes"});
}

void tst_listing_keys::keys()
{
    QFETCH(QStringList, listing);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, addedHere);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, takes);
    const Filing first = file(listing, stored, addedHere);
    QCOMPARE(first.keys, expected);
    QCOMPARE(first.takes, takes);
    // The same listing read again: every row takes the record it was filed under.
    const Filing again = file(listing, keptAfter(stored, first), addedHere);
    QCOMPARE(again.keys, expected);
    QCOMPARE(again.takes, expected);
}

void tst_listing_keys::otherSpellingsKeepTheirRecords_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_listing_keys::otherSpellingsKeepTheirRecords()
{
    // Spellings of one keyword and two others, read, then the listing changed in one spelling: every
    // other spelling's rows take the records they took before, in order.
    static const QStringList spellings = {"shoes", "Shoes", "SHOES", "sHoEs", "shoes ", "boots", "Boots", "anchor"};
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QStringList listing;
    const int rows = 3 + int(random.bounded(8));
    for (int i = 0; i < rows; ++i)
        listing.append(spellings.at(int(random.bounded(qsizetype(spellings.size())))));
    const Filing before = file(listing, {});
    const QStringList stored = keptAfter({}, before);

    const QString changed = spellings.at(int(random.bounded(qsizetype(spellings.size()))));
    QStringList after = listing;
    const int at = int(random.bounded(qsizetype(after.size())));
    QString how;
    switch (random.bounded(3)) {
    case 0:
        after.insert(at, changed);
        how = QStringLiteral("added at %1").arg(at);
        break;
    case 1:
        after.removeOne(changed);
        how = QStringLiteral("removed once");
        break;
    default:
        if (after.removeOne(changed))
            after.insert(qMin<qsizetype>(at, after.size()), changed);
        how = QStringLiteral("moved to %1").arg(at);
        break;
    }
    const Filing filed = file(after, stored);
    const auto recordsOf = [](const QStringList &texts, const Filing &f, const QString &spelling) {
        QStringList out;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (texts.at(i) == spelling)
                out.append(f.takes.at(i).isEmpty() ? f.keys.at(i) : f.takes.at(i));
        }
        return out;
    };
    const QString context = QStringLiteral("\"%1\" %2 in %3").arg(changed, how, listing.join(QLatin1Char('|')));
    for (const QString &spelling : spellings) {
        if (spelling == changed || !listing.contains(spelling))
            continue;
        QVERIFY2(recordsOf(after, filed, spelling) == recordsOf(listing, before, spelling),
                 qPrintable(context + QStringLiteral(": the rows of \"") + spelling + QStringLiteral("\"")));
    }
    // No row takes over the record of a spelling still listed.
    QHash<QString, QString> spellingOf;
    for (qsizetype i = 0; i < listing.size(); ++i)
        spellingOf.insert(before.keys.at(i), listing.at(i));
    for (qsizetype i = 0; i < after.size(); ++i) {
        const QString &took = filed.takes.at(i);
        if (!took.isEmpty() && took != filed.keys.at(i))
            QVERIFY2(!after.contains(spellingOf.value(took)),
                     qPrintable(context + QStringLiteral(": a row took \"") + took + QStringLiteral("\"")));
    }
}

void tst_listing_keys::rowsKeepTheirInputsAndValues()
{
    // The rows stay in listing order with what each was read with, whatever keys they get.
    ListingRows rows;
    QList<FieldPtr> fields;
    for (const QString &text : {QStringLiteral("shoes"), QStringLiteral("SHOES"), QStringLiteral("shoes(1)")}) {
        auto field = FieldPtr::create();
        field->sBidName = QStringLiteral("bid_") + text;
        fields.append(field);
        rows.add({text, field, KeywordPtr::create()});
    }
    QCOMPARE(rows.count(), 3);
    QCOMPARE(rows.keys().at(1).key, QStringLiteral("SHOES(2)"));
    for (qsizetype i = 0; i < rows.count(); ++i)
        QCOMPARE(rows.rows().at(i).field, fields.at(i));
    QCOMPARE(rows.rows().at(1).text, QStringLiteral("SHOES"));
}

QTEST_GUILESS_MAIN(tst_listing_keys)
#include "tst_listing_keys.moc"
