/*
 * Tests clsConnect's merging helpers. AddKeywordValues folds a keyword read from an engine into
 * the account's collection, matching by text without regard to case, and copies a different set of
 * fields for each engine name. EditKeywordFields writes each keyword's new bid into the field row
 * keyed by that keyword and logs keywords that have no row. AddCollection joins two field
 * collections into a new one.
 */
#include "TestEnvironment.h"
#include "net/clsConnect.h"

#include <QTest>

#include <memory>

// New bids written into keyed field rows, and keywords read from an engine merged into the
// account's records.
class tst_field_merge : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void addKeywordValues_data();
    void addKeywordValues();
    void addKeywordValuesNewKeyword();
    void editKeywordFields_data();
    void editKeywordFields();
    void addCollection();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// A field row holding only its bid name, which is enough to trace order and written bids.
static FieldPtr row(const QString &bidName)
{
    auto f = FieldPtr::create();
    f->sBidName = bidName;
    return f;
}

// Every field an engine can report gets a distinct value, so each check can tell which fields were
// copied.
static KeywordPtr readKeyword(const QString &text)
{
    auto k = KeywordPtr::create();
    k->setKeyword(text);
    k->setCurBid(QStringLiteral("0.50"));
    k->setCurPos(QStringLiteral("3"));
    k->setNewBid(QStringLiteral("0.55"));
    k->setURL(QStringLiteral("http://new.example/"));
    k->setBidType(QStringLiteral("Variable"));
    k->setNewPos(QStringLiteral("2"));
    k->setFirstBid(QStringLiteral("1.01"));
    k->setSecondBid(QStringLiteral("0.92"));
    k->setThirdBid(QStringLiteral("0.83"));
    k->setFourthBid(QStringLiteral("0.74"));
    k->setFifthBid(QStringLiteral("0.65"));
    return k;
}

// Engine names match without regard to case. Overture engines copy bid type and new position.
// FindWhat and Kanoodle copy all five position bids, while Sprinks and Xuppa copy only the first.
// Overture and Espotting replace the URL, and every other engine leaves the bid type as Fixed.
void tst_field_merge::addKeywordValues_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("overtureFields");
    QTest::addColumn<int>("bidsCopied"); // how many of the bids of positions 1 to 5
    QTest::addColumn<bool>("urlCopied");
    QTest::addRow("Overture") << "Overture" << true << 0 << true;
    QTest::addRow("Overture(UK)") << "overture(uk)" << true << 0 << true;
    QTest::addRow("FindWhat") << "FindWhat" << false << 5 << false;
    QTest::addRow("Kanoodle") << "Kanoodle" << false << 5 << false;
    QTest::addRow("findwhat in small letters") << "findwhat" << false << 5 << false;
    QTest::addRow("Espotting") << "Espotting" << false << 0 << true;
    QTest::addRow("Espotting UK") << "Espotting UK" << false << 0 << true;
    QTest::addRow("Sprinks") << "Sprinks" << false << 1 << false;
    QTest::addRow("Xuppa") << "Xuppa(Bay9)" << false << 1 << false;
}

// The stored "Red Shoes" matches the read "red shoes", so the merge updates it in place and the
// count stays at 1. Current bid, position and new bid are always copied. The user's own fields
// stay as they were: the keyword's spelling, maximum bid, bid target and looked-up status.
void tst_field_merge::addKeywordValues()
{
    QFETCH(QString, engine);
    QFETCH(bool, overtureFields);
    QFETCH(int, bidsCopied);
    QFETCH(bool, urlCopied);

    KeywordCollection col;
    auto stored = KeywordPtr::create();
    stored->setKeyword(QStringLiteral("Red Shoes"));
    stored->setMaxBid(QStringLiteral("2.00"));
    stored->setBidTo(QStringLiteral("1"));
    stored->setStatus(QStringLiteral("Found"));
    stored->setURL(QStringLiteral("http://old.example/"));
    QVERIFY(col.add(stored));

    clsConnect::AddKeywordValues(readKeyword(QStringLiteral("red shoes")), col, engine);

    QCOMPARE(col.count(), 1);
    QCOMPARE(stored->source(), KeywordSource::SeenOnEngine);
    QCOMPARE(stored->CurBid(), QStringLiteral("0.50"));
    QCOMPARE(stored->CurPos(), QStringLiteral("3"));
    QCOMPARE(stored->NewBid(), QStringLiteral("0.55"));
    QCOMPARE(stored->URL(), urlCopied ? QStringLiteral("http://new.example/") : QStringLiteral("http://old.example/"));
    QCOMPARE(stored->BidType(), overtureFields ? QStringLiteral("Variable") : QStringLiteral("Fixed"));
    QCOMPARE(stored->NewPos(), overtureFields ? QStringLiteral("2") : QString());
    const QStringList bids{stored->FirstBid(), stored->SecondBid(), stored->ThirdBid(), stored->FourthBid(),
                           stored->FifthBid()};
    const QStringList fresh{"1.01", "0.92", "0.83", "0.74", "0.65"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(bids.at(i), i < bidsCopied ? fresh.at(i) : QString());
    // Strategy and looked-up status stay.
    QCOMPARE(stored->MaxBid(), QStringLiteral("2.00"));
    QCOMPARE(stored->BidTo(), QStringLiteral("1"));
    QCOMPARE(stored->Status(), QStringLiteral("Found"));
    QCOMPARE(stored->Keyword(), QStringLiteral("Red Shoes"));
}

// A keyword not yet stored is added as the read object itself. The lookup by "Blue Hats" finds it
// despite the different case.
void tst_field_merge::addKeywordValuesNewKeyword()
{
    KeywordCollection col;
    const KeywordPtr k = readKeyword(QStringLiteral("blue hats"));
    clsConnect::AddKeywordValues(k, col, QStringLiteral("FindWhat"));
    QCOMPARE(col.count(), 1);
    QCOMPARE(col.item(QStringLiteral("Blue Hats")), k);
    QCOMPARE(k->source(), KeywordSource::SeenOnEngine);
}

// For both engines the current bid is left alone when the bid is written into the field rows.
void tst_field_merge::editKeywordFields_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("curBidSet");
    QTest::addRow("FindWhat") << "FindWhat" << false;
    // Xuppa's CurBid too changes only once the engine has taken the bid, not here.
    QTest::addRow("Xuppa") << "xuppa(bay9)" << false;
}

// Only the second and third keywords get rows, keyed in upper case, and lookups in lower case
// still find them. Their new bids, 0.21 and 0.22, go into the rows. "first" has no row, so exactly
// one error is logged, naming it with its new bid 0.20, and the other rows are still written.
void tst_field_merge::editKeywordFields()
{
    QFETCH(QString, engine);
    QFETCH(bool, curBidSet);
    KeywordCollection keywords;
    FieldCollection fields;
    const QStringList texts{"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        auto k = KeywordPtr::create();
        k->setKeyword(texts.at(i));
        k->setCurBid(QStringLiteral("0.10"));
        k->setNewBid(QStringLiteral("0.2%1").arg(i));
        QVERIFY(keywords.add(k));
        if (i > 0)
            QVERIFY(fields.add(row(QStringLiteral("bid%1").arg(i)), texts.at(i).toUpper()));
    }
    clsConnect t{clsPreference()};
    t.setEngineName(engine);
    t.EditKeywordFields(keywords, fields);

    QCOMPARE(fields.item(QStringLiteral("second"))->sBidValue, QStringLiteral("0.21"));
    QCOMPARE(fields.item(QStringLiteral("third"))->sBidValue, QStringLiteral("0.22"));
    QCOMPARE(keywords.item(QStringLiteral("first"))->CurBid(), QStringLiteral("0.10"));
    QCOMPARE(keywords.item(QStringLiteral("second"))->CurBid(), curBidSet ? QStringLiteral("0.21") : "0.10");
    const QString log = m_env->errorLog();
    QCOMPARE(log.count(QStringLiteral("clsConnect_EditKeywordFields error: ")), 1);
    QVERIFY(log.contains(QStringLiteral("Keyword: first NewBid: 0.20")));
}

// The joined collection lists b's records before a's, each in its own order, and its entries carry
// no keys even where the sources had them.
void tst_field_merge::addCollection()
{
    FieldCollection a;
    FieldCollection b;
    QVERIFY(a.add(row(QStringLiteral("a1")), QStringLiteral("k")));
    a.add(row(QStringLiteral("a2")));
    QVERIFY(b.add(row(QStringLiteral("b1")), QStringLiteral("k")));
    const FieldCollectionPtr joined = clsConnect::AddCollection(a, b);
    QStringList order;
    for (const auto &e : *joined) {
        order << e.record->sBidName;
        QCOMPARE(e.key, QString());
    }
    QCOMPARE(order, (QStringList{"b1", "a1", "a2"}));
}

QTEST_GUILESS_MAIN(tst_field_merge)
#include "tst_field_merge.moc"
