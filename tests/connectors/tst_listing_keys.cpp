// The keys of a listing's rows: each row the keyword it names, a repeated spelling under a counted
// key that no other row and no keyword added here has, decided by the listing alone.
#include "connectors/ListingRows.h"

#include <QTest>

class tst_listing_keys : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void rowsKeepTheirInputsAndValues();
};

void tst_listing_keys::keys_data()
{
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("reserved"); // keywords added here, not listed
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char *name, const QStringList &listing, const QStringList &expected,
                        const QStringList &reserved = {}) {
        QTest::addRow("%s", name) << listing << reserved << expected;
    };
    row("every keyword once", {"shoes", "boots"}, {"shoes", "boots"});
    row("repeated", {"shoes", "shoes"}, {"shoes", "shoes(1)"});
    row("repeated in another case", {"Shoes", "SHOES"}, {"Shoes", "SHOES(1)"});
    row("three spellings", {"Red Shoes", "red shoes", "RED SHOES"}, {"Red Shoes", "red shoes(1)", "RED SHOES(2)"});
    row("the key and (1) listed", {"shoes", "shoes(1)", "shoes"}, {"shoes", "shoes(1)", "shoes(2)"});
    row("counts on past the keys listed", {"shoes", "shoes(1)", "shoes(2)", "shoes(3)", "shoes"},
        {"shoes", "shoes(1)", "shoes(2)", "shoes(3)", "shoes(4)"});
    row("a (1) repeated is raised", {"kw(1)", "kw(1)"}, {"kw(1)", "kw(2)"});
    row("(9) becomes (10)", {"kw(9)", "kw(9)"}, {"kw(9)", "kw(10)"});
    row("past ten", {"kw(10)", "kw(10)"}, {"kw(10)", "kw(11)"});
    row("a digit elsewhere left alone", {"mp3 player", "mp3 player"}, {"mp3 player", "mp3 player(1)"});
    row("a digit at the end left alone", {"route 66", "route 66"}, {"route 66", "route 66(1)"});
    row("brackets without a digit", {"a(b)", "a(b)"}, {"a(b)", "a(b)(1)"});
    row("a counter too large to raise", {"kw(9223372036854775807)", "kw(9223372036854775807)"},
        {"kw(9223372036854775807)", "kw(9223372036854775807)(1)"});
    // A row that is literally the key a repeat before it was counted to takes its text back; the
    // repeat counts on from its own key as spelled, to the next number free.
    row("a literal (n) after the repeat it names", {"shoes", "SHOES", "Shoes", "anchor", "shoes(1)"},
        {"shoes", "SHOES(3)", "Shoes(2)", "anchor", "shoes(1)"});
    row("a literal (n) in another case", {"shoes", "shoes", "SHOES(1)"}, {"shoes", "shoes(2)", "SHOES(1)"});
    row("repeats mixed with counted keys from the page", {"k", "K", "k(5)", "k", "k", "k", "k", "k(5)", "k", "k(6)"},
        {"k", "K(1)", "k(5)", "k(2)", "k(3)", "k(4)", "k(9)", "k(7)", "k(8)", "k(6)"});
    row("a literal that takes back a key moved before", {"shoes", "shoes", "shoes(1)", "shoes(2)"},
        {"shoes", "shoes(3)", "shoes(1)", "shoes(2)"});
    // A keyword added here and not yet listed keeps its text: no repeat is counted to it.
    row("a keyword added here", {"shoes", "SHOES"}, {"shoes", "SHOES(2)"}, {"Shoes(1)"});
    row("keywords added here in a row", {"shoes", "shoes", "shoes"}, {"shoes", "shoes(3)", "shoes(4)"},
        {"SHOES(1)", "shoes(2)"});
    row("a keyword added here that the listing lists", {"shoes(1)", "shoes", "shoes"},
        {"shoes(1)", "shoes", "shoes(2)"}, {"shoes(1)"});
    // A row that names no keyword gets no key, nor does it count.
    row("rows that name no keyword", {"", "shoes", "", "shoes"}, {"", "shoes", "", "shoes(1)"});
}

void tst_listing_keys::keys()
{
    QFETCH(QStringList, listing);
    QFETCH(QStringList, reserved);
    QFETCH(QStringList, expected);
    ListingRows rows([&reserved](const QString &key) { return reserved.contains(key, Qt::CaseInsensitive); });
    for (const QString &text : listing)
        rows.add({text, FieldPtr::create(), KeywordPtr::create()});
    QCOMPARE(rows.keys(), expected);
    // Asked again, or for a listing read again, the same keys.
    QCOMPARE(rows.keys(), expected);
    ListingRows again([&reserved](const QString &key) { return reserved.contains(key, Qt::CaseInsensitive); });
    for (const QString &text : listing)
        again.add({text, FieldPtr::create(), KeywordPtr::create()});
    QCOMPARE(again.keys(), expected);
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
    QCOMPARE(rows.keys(), (QStringList{"shoes", "SHOES(2)", "shoes(1)"}));
    for (qsizetype i = 0; i < rows.count(); ++i)
        QCOMPARE(rows.rows().at(i).field, fields.at(i));
    QCOMPARE(rows.rows().at(1).text, QStringLiteral("SHOES"));
}

QTEST_GUILESS_MAIN(tst_listing_keys)
#include "tst_listing_keys.moc"
