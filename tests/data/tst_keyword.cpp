/*
 * Checks clsKeyword and KeywordCollection, with each test slot building its own records. The
 * ChangeURL tests use writeResultFile to write a result file for an engine and a keyword, give the
 * record old position and bid values, call ChangeURL, and then see which values the file replaced.
 * The path tests fix how clsKeyword::resultFilePath escapes a keyword and when it gives no path at
 * all. The collection tests check that keys ignore letter case and that order is insertion order.
 * They also check that records are shared pointers, so a record outlives its removal from a
 * collection.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/KeywordCollection.h"
#include "data/clsKeyword.h"

#include <QTest>

namespace {
// Engine folder name used for every result file in these tests; resultFilePath puts it right after
// Results/.
const QString kEngine = QStringLiteral("FindWhat");

// Writes Results/<engine>/<keyword>.dat with the given lines (CR LF after each).
void writeResultFile(const QString &keyword, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    QVERIFY(writeFileBytes(clsKeyword::resultFilePath(kEngine, keyword), bytes));
}

// Builds a shared record with only its keyword set, which is all the collection tests need.
KeywordPtr keyword(const QString &text)
{
    auto k = KeywordPtr::create();
    k->setKeyword(text);
    return k;
}
} // namespace

class tst_keyword : public QObject
{
    Q_OBJECT

private slots:
    // A default-constructed record has Show -1 and the Stored source, six bid settings with fixed
    // text defaults, and every other text field empty.
    void newRecordDefaults()
    {
        const clsKeyword k;
        QCOMPARE(k.Show(), qint16(-1));
        QCOMPARE(k.source(), KeywordSource::Stored);
        QCOMPARE(k.AutoBid(), QStringLiteral("True"));
        QCOMPARE(k.BidType(), QStringLiteral("Fixed"));
        QCOMPARE(k.PreserveBidValue(), QStringLiteral("0.01"));
        QCOMPARE(k.AutoBidDate(), QStringLiteral("1234567"));
        QCOMPARE(k.Competitorkiller(), QStringLiteral("False"));
        QCOMPARE(k.CompetitorAdvanced(), QStringLiteral("False"));
        // The braced list copies all 22 getter values into one initializer list, so a single loop
        // checks them all.
        for (const QString &empty :
             {k.Keyword(), k.Count(),  k.CurBid(),    k.FirstBid(), k.SecondBid(),       k.ThirdBid(),
              k.Status(),  k.CurPos(), k.NextBid(),   k.NewBid(),   k.FourthBid(),       k.FifthBid(),
              k.MaxBid(),  k.MinBid(), k.StartTime(), k.EndTime(),  k.FirstUpdateTime(), k.UpdateNumber(),
              k.BidTo(),   k.Range(),  k.NewPos(),    k.URL()})
            QVERIFY(empty.isEmpty());
    }

    // Each row gives the URL to set, the result file's lines, and the CurPos, CurBid and NextBid
    // expected after ChangeURL. An "old-..." value means the field keeps what the test set before
    // the call.
    void changeURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("curPos");
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("nextBid");

        const QString mine = QStringLiteral("www.mine.example");
        // The counted lines a and b are positions 1 and 2, so the own listing is position 3 with
        // bid $0.30, and the line below it gives NextBid $0.20.
        QTest::addRow("own listing third, another below")
            << mine
            << QStringList{"www.a.example;#A;#$0.50", "www.b.example;#B;#$0.40", "www.mine.example;#M;#$0.30",
                           "www.c.example;#C;#$0.20"}
            << "3"
            << "$0.30"
            << "$0.20";
        // The second line holding the URL is neither the position nor the next bid. NextBid skips
        // it and comes from the c line, $0.20.
        QTest::addRow("own listing twice, the first counts")
            << mine
            << QStringList{"www.a.example;#A;#$0.50", "www.mine.example;#M;#$0.45", "www.mine.example/x;#M2;#$0.40",
                           "www.c.example;#C;#$0.20"}
            << "2"
            << "$0.45"
            << "$0.20";
        // Only lines of exactly three fields count, so the empty, two-field and four-field lines
        // are passed over. That makes c position 1 and the own listing position 2. No counted line
        // follows it, so NextBid stays old-next.
        QTest::addRow("empty and malformed lines do not count")
            << mine
            << QStringList{"", "www.a.example;#A", "www.b.example;#B;#$1;#x", "www.c.example;#C;#$0.60",
                           "www.mine.example;#M;#$0.30"}
            << "2"
            << "$0.30"
            << "old-next";
        // The URL is found as a substring of the line's first field, ignoring case. The bid is
        // copied as written, with or without a currency sign.
        QTest::addRow("substring without regard to case")
            << mine << QStringList{"http://WWW.MINE.EXAMPLE/landing?x=1;#M;#1.25", "www.z.example;#Z;#1.00"} << "1"
            << "1.25"
            << "1.00";
        QTest::addRow("own listing last keeps the next bid")
            << mine << QStringList{"www.a.example;#A;#0.90", "www.mine.example;#M;#0.80"} << "2"
            << "0.80"
            << "old-next";
        QTest::addRow("no matching line keeps every value")
            << mine << QStringList{"www.a.example;#A;#0.90", "www.b.example;#B;#0.80"} << "old-pos"
            << "old-cur"
            << "old-next";
    }
    // The keyword holds a ?, which resultFilePath escapes, so this also checks that
    // writeResultFile and ChangeURL agree on the escaped file name.
    void changeURL()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, lines);
        QFETCH(QString, curPos);
        QFETCH(QString, curBid);
        QFETCH(QString, nextBid);
        TestEnvironment env;
        FakeUi ui;
        writeResultFile(QStringLiteral("what is ppc?"), lines);

        clsKeyword k;
        k.setKeyword(QStringLiteral("what is ppc?"));
        k.setCurPos(QStringLiteral("old-pos"));
        k.setCurBid(QStringLiteral("old-cur"));
        k.setNextBid(QStringLiteral("old-next"));
        // Each row expects URL() to equal the new URL, whatever the file gave.
        k.ChangeURL(url, kEngine);
        QCOMPARE(k.URL(), url);
        QCOMPARE(k.CurPos(), curPos);
        QCOMPARE(k.CurBid(), curBid);
        QCOMPARE(k.NextBid(), nextBid);
    }

    // An empty URL and a keyword without a result file both set the URL and leave the bids as they
    // were, with nothing logged.
    void changeURLEmptyOrWithoutFileSetsOnlyURL()
    {
        TestEnvironment env;
        writeResultFile(QStringLiteral("shoes"), {"www.mine.example;#M;#0.80", "www.b.example;#B;#0.70"});
        clsKeyword k;
        k.setKeyword(QStringLiteral("shoes"));
        k.setURL(QStringLiteral("old"));
        k.setCurBid(QStringLiteral("1"));
        // An empty URL would be a substring of every line, yet nothing is taken from the shoes
        // file: CurBid stays 1 and CurPos stays empty.
        k.ChangeURL(QString(), kEngine);
        QCOMPARE(k.URL(), QString());
        QCOMPARE(k.CurBid(), QStringLiteral("1"));
        QCOMPARE(k.CurPos(), QString());

        // No file exists for boots. A missing file is silent, unlike a keyword for which no file
        // name can be formed (see changeURLWithoutFileNameIsLogged).
        k.setKeyword(QStringLiteral("boots"));
        k.ChangeURL(QStringLiteral("www.mine.example"), kEngine);
        QCOMPARE(k.URL(), QStringLiteral("www.mine.example"));
        QCOMPARE(k.CurBid(), QStringLiteral("1"));
        QCOMPARE(k.CurPos(), QString());
        QVERIFY(env.errorLog().isEmpty());
    }

    void resultFileNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("fileName"); // "" when there is none
        QTest::addRow("plain") << "FindWhat"
                               << "red shoes"
                               << "red shoes.dat";
        // ? becomes %3F. A name made only of dots is escaped in full, so the file name is never
        // the . or .. entry of a folder.
        QTest::addRow("question mark escaped") << "FindWhat"
                                               << "what is ppc?"
                                               << "what is ppc%3F.dat";
        QTest::addRow("dots only") << "FindWhat"
                                   << ".."
                                   << "%2E%2E.dat";
        // A keyword of 201 characters gives an empty path rather than a shortened name.
        QTest::addRow("over 200 bytes") << "FindWhat" << QString(201, QLatin1Char('k')) << "";
        // An engine name that would step out of Results/ gives no path either.
        QTest::addRow("engine refused") << "../x"
                                        << "shoes"
                                        << "";
    }
    // Where a path is given, the engine is used unescaped as the folder, and the escaped keyword
    // plus .dat is the file.
    void resultFileNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QString, fileName);
        TestEnvironment env;
        const QString path = clsKeyword::resultFilePath(engine, keyword);
        if (fileName.isEmpty())
            QCOMPARE(path, QString());
        else
            QCOMPARE(path,
                     env.paths().programFolder() + QStringLiteral("Results/") + engine + QLatin1Char('/') + fileName);
    }

    // A 201-character keyword has no result path. ChangeURL still stores the URL, leaves CurBid
    // alone, and writes one log line naming the URL.
    void changeURLWithoutFileNameIsLogged()
    {
        TestEnvironment env;
        clsKeyword k;
        k.setKeyword(QString(201, QLatin1Char('k')));
        k.setCurBid(QStringLiteral("1"));
        k.ChangeURL(QStringLiteral("www.mine.example"), kEngine);
        QCOMPARE(k.URL(), QStringLiteral("www.mine.example"));
        QCOMPARE(k.CurBid(), QStringLiteral("1"));
        QVERIFY(env.errorLog().startsWith(QStringLiteral("clsKeyword_ChangeURL error: ")));
        QVERIFY(env.errorLog().contains(QStringLiteral(" - URL: www.mine.example")));
    }

    // Keys compare ignoring case, also for non-ASCII letters such as é. A second add of the same
    // key, or of a null pointer, is refused and leaves the count at 2.
    void collectionKeysWithoutRegardToCase()
    {
        KeywordCollection c;
        QVERIFY(c.add(keyword(QStringLiteral("Red Shoes"))));
        QVERIFY(c.add(keyword(QStringLiteral("blue"))));
        QVERIFY(!c.add(keyword(QStringLiteral("RED SHOES"))));
        QVERIFY(!c.add(KeywordPtr()));
        QCOMPARE(c.count(), 2);
        QVERIFY(c.contains(QStringLiteral("red shoes")));
        QCOMPARE(c.item(QStringLiteral("BLUE"))->Keyword(), QStringLiteral("blue"));
        // item gives a null pointer for an unknown key, and at does the same past the last index;
        // neither fails.
        QVERIFY(c.item(QStringLiteral("green")).isNull());
        QCOMPARE(c.indexOf(QStringLiteral("Blue")), 1);
        QCOMPARE(c.at(0)->Keyword(), QStringLiteral("Red Shoes"));
        QVERIFY(c.at(2).isNull());
        QCOMPARE(c.keyAt(1), QStringLiteral("blue"));
        QVERIFY(c.add(keyword(QStringLiteral("caf\u00e9"))));
        QVERIFY(c.contains(QStringLiteral("CAF\u00c9")));
    }

    void collectionRemovals()
    {
        KeywordCollection c;
        // The sources alternate so that k0, k3, k6 and k9 are Stored and the other six are
        // SeenOnEngine.
        for (int i = 0; i < 10; ++i) {
            auto k = keyword(QStringLiteral("k%1").arg(i));
            k->setSource(i % 3 == 0 ? KeywordSource::Stored : KeywordSource::SeenOnEngine);
            QVERIFY(c.add(k));
        }
        // remove takes the key ignoring case and returns false once the key is gone.
        QVERIFY(c.remove(QStringLiteral("K1")));
        QVERIFY(!c.remove(QStringLiteral("k1")));
        QVERIFY(c.removeAt(0));
        QVERIFY(!c.removeAt(42));
        // removeIf returns how many records the predicate took, and the rest keep their order.
        const qsizetype dropped = c.removeIf([](const clsKeyword &k) { return k.source() == KeywordSource::Stored; });
        QCOMPARE(dropped, 3); // k3, k6 and k9 (k0 went by position)
        QStringList left;
        for (const auto &e : c)
            left.append(e.record->Keyword());
        QCOMPARE(left, QStringList({"k2", "k4", "k5", "k7", "k8"}));
        QVERIFY(!c.contains(QStringLiteral("k9")));
        // Removal frees the key, so K9 can be added again in any letter case.
        QVERIFY(c.add(keyword(QStringLiteral("K9"))));
    }

    // Copies of a KeywordCollectionPtr point at one collection, and item hands out the stored
    // record itself. So a change made through view shows through shared.
    void collectionIsSharedByReference()
    {
        KeywordCollectionPtr shared = KeywordCollectionPtr::create();
        KeywordCollectionPtr view = shared;
        shared->add(keyword(QStringLiteral("a")));
        QCOMPARE(view->count(), 1);
        view->item(QStringLiteral("A"))->setCurBid(QStringLiteral("0.10"));
        QCOMPARE(shared->at(0)->CurBid(), QStringLiteral("0.10"));
        // A record borrowed before it is dropped stays valid for its borrower.
        KeywordPtr borrowed = shared->item(QStringLiteral("a"));
        // clear only drops the collection's references; borrowed still holds its record.
        shared->clear();
        QCOMPARE(borrowed->CurBid(), QStringLiteral("0.10"));
        QVERIFY(view->isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_keyword)
#include "tst_keyword.moc"
