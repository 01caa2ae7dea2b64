// The Espotting connector's position look-up through the simulated XML search feed.
#include "ConnectorFixture.h"
#include "FakeEspotting.h"
#include "connectors/frmConnectEspotting.h"
#include "data/EngineNames.h"
#include "platform/AppPaths.h"

#include <QTest>

using namespace fakeespotting;

namespace {

// The pound sign the connector writes before each bid amount it stores; every expected amount in
// this file is built from it.
const QString pound = QStringLiteral("\u00a3");
// The address that every record made by Fixture::record carries unless another is passed;
// ownListing_data shows which feed addresses count as this one.
const QString kOwn = QStringLiteral("http://www.own.example/");

// Ties the shared connector fixture to this connector and its simulated feed server; the
// constructor points the settings at that server and sets the mock clock, whose time of day the
// look-up writes into Status.
struct Fixture : ConnectorFixture<frmConnectEspotting, Server>
{
    Fixture() : ConnectorFixture(engines::Espotting)
    {
        // Makes the settings name the simulated server, so that the look-up's requests go to site.
        site.pointSettingsHere();
        // Status receives this time of day, which is why the expected field lists end with
        // "13:45:07".
        clock.set(QDateTime(QDate(2026, 12, 14), QTime(13, 45, 7)));
    }

    // A keyword record with the earlier look-up's values, so that what the look-up leaves shows.
    KeywordPtr record(const QString &text, const QString &url = kOwn)
    {
        // Every look-up field starts with an old value, the position as "9", so a test can tell
        // which fields the look-up wrote and which it left alone; the record joins the shared
        // collection the connector looks keywords up in.
        auto k = KeywordPtr::create();
        k->setKeyword(text);
        k->setURL(url);
        k->setCurBid("old cur");
        k->setCurPos("9");
        k->setNextBid("old next");
        k->setFirstBid("old 1");
        k->setSecondBid("old 2");
        k->setThirdBid("old 3");
        k->setFourthBid("old 4");
        k->setFifthBid("old 5");
        k->setStatus("old status");
        keywords->add(k);
        return k;
    }

    static QString resultFile(const QString &name)
    {
        // The result file of a keyword is named from its text under the program folder;
        // keywordsAsTyped shows that a "/" becomes "%2F" in the real name, so callers pass the
        // name as it stands on disk.
        return AppPaths::current().programFolder() + "Results/Espotting/" + name + ".dat";
    }
};

QStringList lookupFields(const clsKeyword &k)
{
    // The order matches the "fields" column of ownListing_data, so one comparison checks all nine
    // fields.
    return {k.CurBid(),   k.CurPos(),    k.NextBid(),  k.FirstBid(), k.SecondBid(),
            k.ThirdBid(), k.FourthBid(), k.FifthBid(), k.Status()};
}

FeedResult result(const QString &pos, const QString &url, const QString &cost)
{
    // The title is "Title " plus the position, so the rows need no title of their own.
    return FeedResult{pos, "Title " + pos, url, cost};
}

} // namespace

// Each slot starts a look-up through the host or through the connector itself and checks the
// record fields, the result file, the keywords the simulated site was asked for and the error log.
class tst_espotting_lookup : public QObject
{
    Q_OBJECT

private slots:
    void ownListing_data();
    void ownListing();
    void repliesThatChangeNothing_data();
    void repliesThatChangeNothing();
    void feedWithoutResults();
    void positionMissing();
    void resultFileBytes();
    void keywordsAsTyped();
    void cancelBetweenKeywords();
    void withoutPrepareOrRecords();
    void releasedDuringLookup();
};

// Each row is a feed reply and the nine fields expected after the look-up; bids 1 to 5 take the
// costs of the results whose POS is 1 to 5, while CurBid, CurPos and NextBid depend on where the
// own address is found.
void tst_espotting_lookup::ownListing_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QStringList>("fields"); // CurBid, CurPos, NextBid, bids 1 to 5, Status

    const QString time = "13:45:07";
    // Five results costing 0.90 down to 0.10; only the third and fourth addresses vary, so each
    // row decides whether the third result is the own listing and what follows it.
    const auto five = [](const QString &third, const QString &fourth) {
        return QList<FeedResult>{result("1", "http://a.example/", "0.90"), result("2", "http://b.example/", "0.70"),
                                 result("3", third, "0.50"), result("4", fourth, "0.40"),
                                 result("5", "http://e.example/", "0.10")};
    };
    const QStringList bids{pound + "0.90", pound + "0.70", pound + "0.50", pound + "0.40", pound + "0.10"};
    // Builds the nine fields in lookupFields order from the three that depend on the own listing.
    const auto fields = [&](const QString &cur, const QString &pos, const QString &next) {
        return QStringList{cur, pos, next} + bids + QStringList{time};
    };

    // The third result is the own listing: CurBid is its cost, £0.50, CurPos its POS "3", and
    // NextBid the cost of the fourth result, £0.40.
    QTest::addRow("own listing at 3") << feed(five(kOwn, "http://d.example/"))
                                      << fields(pound + "0.50", "3", pound + "0.40");
    // An address that contains the own address still matches.
    QTest::addRow("an address containing the own")
        << feed(five(kOwn + "landing?id=4", "http://d.example/")) << fields(pound + "0.50", "3", pound + "0.40");
    // An address that is part of the own address matches too: the match runs both ways.
    QTest::addRow("an address contained in the own")
        << feed(five("www.own.example", "http://d.example/")) << fields(pound + "0.50", "3", pound + "0.40");
    // Matching is case-sensitive: no result matches, so the three own-listing fields are emptied
    // while the five bids and Status are still written.
    QTest::addRow("letter case counts") << feed(five("HTTP://WWW.OWN.EXAMPLE/", "http://d.example/"))
                                        << fields("", "", "");
    // The first match decides CurBid and CurPos; a second own result at position 4 still gives its
    // cost as NextBid.
    QTest::addRow("own listing twice: the second gives the next bid")
        << feed(five(kOwn, kOwn)) << fields(pound + "0.50", "3", pound + "0.40");
    // The fourth result has no address and is passed over, so NextBid is the fifth cost, £0.10.
    QTest::addRow("a result without address after the own")
        << feed(five(kOwn, "")) << fields(pound + "0.50", "3", pound + "0.10");
    QTest::addRow("absent") << feed(five("http://c.example/", "http://d.example/")) << fields("", "", "");
    // With the own listing last there is no next cost, so NextBid is empty; with only two results,
    // bids 3 to 5 keep their old values.
    QTest::addRow("own listing last") << feed({result("1", "http://a.example/", "0.90"), result("2", kOwn, "0.70")})
                                      << QStringList{
                                             pound + "0.70", "2",     "",  pound + "0.90", pound + "0.70", "old 3",
                                             "old 4",        "old 5", time};
    QTest::addRow("three results: bids 4 and 5 kept")
        << feed({result("1", "http://a.example/", "0.90"), result("2", "http://b.example/", "0.70"),
                 result("3", kOwn, "0.50")})
        << QStringList{pound + "0.50", "3", "", pound + "0.90", pound + "0.70", pound + "0.50", "old 4", "old 5", time};
    // CurPos is the POS text as the feed gives it, "7", which fills no bid slot; NextBid is the
    // cost of the result after it in feed order, £0.70, which also fills bid 2 by its POS, while
    // bid 1 keeps its old value.
    QTest::addRow("positions as the feed numbers them")
        << feed({result("7", kOwn, "0.20"), result("2", "http://b.example/", "0.70")})
        << QStringList{pound + "0.20", "7", pound + "0.70", "old 1", pound + "0.70", "old 3", "old 4", "old 5", time};
}

void tst_espotting_lookup::ownListing()
{
    QFETCH(QByteArray, feed);
    Fixture f;
    QVERIFY(f.ok);
    const KeywordPtr k = f.record("cheap flights");
    f.site.setFeed("cheap flights", feed);
    f.host->Lookup({"cheap flights"});
    QTEST(lookupFields(*k), "fields");
    // The site was asked exactly once, for the keyword as typed.
    QCOMPARE(f.site.feedKeywords(), QStringList{"cheap flights"});
    QVERIFY(QFileInfo::exists(Fixture::resultFile("cheap flights")));
    // The look-up raises no State and no completion.
    QVERIFY(f.host->states.isEmpty());
    QVERIFY(f.host->noFurtherCompletion(50));
}

// Replies the look-up cannot use; the first row sets a server fault that empties every feed reply
// instead of setting a feed.
void tst_espotting_lookup::repliesThatChangeNothing_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<bool>("emptyBody");

    // The empty reply is asked for a second time before the look-up gives up, which is why two
    // feed requests are expected for this row.
    QTest::addRow("empty reply, after the retry") << QByteArray() << true;
    QTest::addRow("broken at its end") << QByteArray("<R><RESULT POS=\"1\"><URL>x</URL></RESULT>") << false;
    QTest::addRow("root without child") << QByteArray("<SEARCHRESULTS/>") << false;
    // A DOCTYPE makes the reply unusable although the rest of the XML is whole.
    QTest::addRow("DTD") << QByteArray("<!DOCTYPE R><R><RESULT POS=\"1\"/></R>") << false;
}

void tst_espotting_lookup::repliesThatChangeNothing()
{
    QFETCH(QByteArray, feed);
    QFETCH(bool, emptyBody);
    Fixture f;
    QVERIFY(f.ok);
    const KeywordPtr k = f.record("cheap flights");
    const QStringList before = lookupFields(*k);
    // An existing result file with known bytes shows that a reply which changes nothing neither
    // rewrites nor removes it.
    QVERIFY(writeFileBytes(Fixture::resultFile("cheap flights"), "old file\r\n"));
    if (emptyBody) {
        Fault empty;
        empty.emptyBody = true;
        f.site.setFault(Route::Feed, empty);
    } else {
        f.site.setFeed("cheap flights", feed);
    }
    f.host->Lookup({"cheap flights"});
    // All nine fields keep the values record set, Status included.
    QCOMPARE(lookupFields(*k), before);
    QCOMPARE(readFileBytes(Fixture::resultFile("cheap flights")), QByteArray("old file\r\n"));
    // Only the empty reply is retried; a malformed one is requested once.
    QCOMPARE(f.site.feedKeywords().size(), emptyBody ? 2 : 1);
}

// With no feed set, the reply yields no results: the three own-listing fields are emptied, the
// five bids keep their old values, Status gets the time and the result file holds a single line
// break.
void tst_espotting_lookup::feedWithoutResults()
{
    Fixture f;
    QVERIFY(f.ok);
    const KeywordPtr k = f.record("cheap flights");
    f.host->Lookup({"cheap flights"});
    QCOMPARE(lookupFields(*k), (QStringList{"", "", "", "old 1", "old 2", "old 3", "old 4", "old 5", "13:45:07"}));
    QCOMPARE(readFileBytes(Fixture::resultFile("cheap flights")), QByteArray("\r\n"));
}

// The third result has "-" as POS and processing of that keyword stops there: the bids of the two
// results before it are already written, the own-listing fields and Status keep their old values,
// and no result file is made.
void tst_espotting_lookup::positionMissing()
{
    Fixture f;
    QVERIFY(f.ok);
    const KeywordPtr k = f.record("cheap flights");
    const KeywordPtr next = f.record("flight deals");
    f.site.setFeed("cheap flights",
                   feed({result("1", kOwn, "0.90"), result("2", "http://b.example/", "0.70"),
                         result("-", "http://c.example/", "0.50"), result("4", "http://d.example/", "0.40")}));
    // A second keyword with a good feed shows that the failure does not end the whole look-up.
    f.site.setFeed("flight deals", feed({result("1", kOwn, "0.30")}));
    f.host->Lookup({"cheap flights", "flight deals"});
    // The bids before the failing result stay; nothing else is written.
    QCOMPARE(lookupFields(*k), (QStringList{"old cur", "9", "old next", pound + "0.90", pound + "0.70", "old 3",
                                            "old 4", "old 5", "old status"}));
    QVERIFY(!QFileInfo::exists(Fixture::resultFile("cheap flights")));
    QVERIFY(f.env.errorLog().contains("frmConnectEspotting_ProcessLookupResult error: a RESULT has no POS"));
    // The next keyword is looked up as usual.
    QCOMPARE(next->CurPos(), QStringLiteral("1"));
}

// Each result becomes one line: address, title and pound-prefixed cost joined by ";#" and ended by
// CR LF, with one more CR LF after the last; the title's line break becomes a blank, the cost
// ".25" stays as written, and the non-ASCII characters are written one byte each.
void tst_espotting_lookup::resultFileBytes()
{
    Fixture f;
    QVERIFY(f.ok);
    f.record("cheap flights");
    f.site.setFeed("cheap flights",
                   feed({FeedResult{"1", "Caf\u00e9 flights\r\nto Paris", "http://a.example/x?a=1&b=2", "0.30"},
                         FeedResult{"2", "No address", "", ".25"}}));
    f.host->Lookup({"cheap flights"});
    QCOMPARE(readFileBytes(Fixture::resultFile("cheap flights")),
             QByteArray("http://a.example/x?a=1&b=2;#Caf\xe9 flights to Paris;#\xa3"
                        "0.30\r\n;#No address;#\xa3.25\r\n\r\n"));
}

void tst_espotting_lookup::keywordsAsTyped()
{
    Fixture f;
    QVERIFY(f.ok);
    const QString typed = "b&b hotels #1 + more";
    // A keyword of 201 characters, which gets no result file but is still looked up.
    const QString tooLong = QString(201, QLatin1Char('k'));
    // Texts holding characters that need encoding in a query, or that could leave the results
    // folder as a file name.
    const QStringList texts{typed, "a/b", "../x", tooLong};
    QList<KeywordPtr> records;
    for (const QString &text : texts) {
        records.append(f.record(text));
        f.site.setFeed(text, feed({result("1", kOwn, "0.30")}));
    }
    f.host->Lookup(texts);
    // Requested in the given order, with the texts unchanged.
    QCOMPARE(f.site.feedKeywords(), texts);
    // In the query "&", "#" and "+" are percent-encoded and blanks become "+", so the keyword can
    // neither split nor end the query; the keyword parameter comes first.
    QVERIFY(f.site.http().requests().at(0).rawQuery.startsWith("keyword=b%26b+hotels+%231+%2B+more&PartnerId=6053"));
    // Every record is written, the one too long for a file name too.
    for (const KeywordPtr &k : records)
        QCOMPARE(k->CurPos(), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(Fixture::resultFile(typed)));
    // "/" is written as "%2F", so "../x" names a file inside the results folder, not one above it.
    QVERIFY(QFileInfo::exists(Fixture::resultFile("a%2Fb")));
    QVERIFY(QFileInfo::exists(Fixture::resultFile("..%2Fx")));
    const QDir folder(AppPaths::current().programFolder() + "Results/Espotting");
    // Three files for four keywords: the too-long keyword gets none; QDir::Hidden makes a name
    // starting with a dot count too.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 3);
    QVERIFY(f.env.errorLog().contains("keyword too long for a result file"));
}

void tst_espotting_lookup::cancelBetweenKeywords()
{
    Fixture f;
    QVERIFY(f.ok);
    const QStringList texts{"one", "two", "three", "four"};
    QList<KeywordPtr> records;
    for (const QString &text : texts) {
        records.append(f.record(text));
        f.site.setFeed(text, feed({result("1", kOwn, "0.30")}));
    }
    // As the checks below show, two feed requests are answered, the third hangs and the connector
    // is disconnected while it waits; "four" is never requested.
    f.hangAndDisconnect(Route::Feed, "GET", "/search/xml/results.asp", 2);
    f.host->Lookup(texts);
    QCOMPARE(f.site.feedKeywords(), (QStringList{"one", "two", "three"}));
    QCOMPARE(records.at(1)->CurPos(), QStringLiteral("1"));
    // The interrupted keyword keeps its old position, like the one never requested.
    QCOMPARE(records.at(2)->CurPos(), QStringLiteral("9"));
    QCOMPARE(records.at(3)->CurPos(), QStringLiteral("9"));
}

void tst_espotting_lookup::withoutPrepareOrRecords()
{
    Fixture f;
    QVERIFY(f.ok);
    f.record("cheap flights");
    // No Prepare yet.
    f.connector->setKeywordsCollection(f.keywords);
    // Lookup before any Prepare is refused with a log line and sends no request.
    f.connector->Lookup({"cheap flights"});
    // Prepared, but no records lent.
    f.connector->setKeywordsCollection({});
    // Prepare with an empty collection leads to the same refusal; the two refusals give the two
    // log lines counted below.
    f.connector->setAction("Lookup");
    f.connector->Prepare();
    f.connector->Lookup({"cheap flights"});
    QCOMPARE(f.site.http().requestCount(), 0);
    QCOMPARE(f.env.errorLog().count("frmConnectEspotting_lookup error: "), 2);

    // A keyword without a record is logged; the next one is looked up.
    f.record("flight deals");
    f.site.setFeed("flight deals", feed({result("2", kOwn, "0.30")}));
    // "gone" has no record: its reply is processed, the missing record is logged, and the look-up
    // goes on to "flight deals".
    f.host->Lookup({"gone", "flight deals"});
    QVERIFY(f.env.errorLog().contains(
        "frmConnectEspotting_ProcessLookupResult error: the keyword is not in the account: gone"));
    QCOMPARE(f.keyword("flight deals")->CurPos(), QStringLiteral("2"));
}

void tst_espotting_lookup::releasedDuringLookup()
{
    // Released from a handler while a request of the look-up is on the stack: the connector stops
    // the look-up and goes only once Lookup has returned.
    TestEnvironment env;
    Server site;
    QVERIFY(site.start());
    site.pointSettingsHere();
    auto keywords = KeywordCollectionPtr::create();
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
        auto k = KeywordPtr::create();
        k->setKeyword(text);
        keywords->add(k);
    }
    Fault hang;
    hang.hang = true;
    site.setFault(Route::Feed, hang);
    // A QPointer turns null when the connector is deleted, which the checks below rely on.
    QPointer<frmConnectEspotting> connector = new frmConnectEspotting;
    // Longer than the QTRY wait, so the hanging request cannot end by its own timeout before the
    // release is seen.
    connector->setRequestTimeOut(10000);
    // The first request the site receives schedules the connector's deletion from inside the
    // look-up's wait; the connector still exists right after Lookup returns and goes once the
    // event loop runs again.
    QObject::connect(&site.http(), &FakeHttpServer::requestReceived, connector, [&] { connector->deleteLater(); });
    connector->setKeywordsCollection(keywords);
    connector->setAction("Lookup");
    connector->Prepare();
    connector->Lookup({"one", "two"});
    QVERIFY(connector);
    // Only the request for "one" was sent; the release stopped the look-up before "two".
    QCOMPARE(site.http().requestsTo("/search/xml/results.asp").size(), 1);
    QTRY_VERIFY(!connector);
    // The site has taken the request before it goes.
    QTRY_COMPARE(site.feedKeywords(), QStringList{"one"});
}

QTEST_GUILESS_MAIN(tst_espotting_lookup)
#include "tst_espotting_lookup.moc"
