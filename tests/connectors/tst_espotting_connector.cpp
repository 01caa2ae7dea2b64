// The Espotting connector's read and update over loopback HTTP against the simulated XML interface.
#include "ConnectorFixture.h"
#include "FakeEspotting.h"
#include "connectors/frmConnectEspotting.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"

#include <QTest>

using namespace fakeespotting;
using namespace connectortest;

// Lets Route serve as a QTest data column, as readEndings_data uses it.
Q_DECLARE_METATYPE(fakeespotting::Route)

namespace {

// The value State passes for a field it leaves unchanged; the expected state rows use it in those
// places.
const QString nc = QStringLiteral("NotChange");
const QString pound = QStringLiteral("\u00a3");

// A site keyword with only its text and bid, the other three fields empty.
Keyword kw(const QString &text, const QString &bid)
{
    return Keyword{text, bid, {}, {}, {}};
}

// The connector under test wired to its simulated server and seeded with five keywords: ".25" has
// no leading zero and is read back as "0.25", and "b" sits beside "b&b hotels" so a request split
// at an unencoded "&" would touch it.
struct Fixture : ConnectorFixture<frmConnectEspotting, Server>
{
    Fixture() : ConnectorFixture(engines::Espotting)
    {
        site.setKeywords({kw("cheap flights", ".25"), kw("flight deals", "0.15"), kw("b&b hotels", "0.20"),
                          kw("b", "0.20"), kw("last minute #1", "1.05")});
        // A listing address holding "?" and "&"; readsBalanceAndKeywords expects it verbatim as
        // the stored record's URL after a read.
        site.setListingUrl("flight deals", "http://www.deals.example/?a=1&b=2");
        site.pointSettingsHere();
        // Every event of the connector in one list, to check their order.
        QObject::connect(connector.get(), &EngineConnector::State, connector.get(),
                         [this](const QString &m, const QString &p, const QString &x) {
                             // Each State event as its three fields joined by "|", e.g. "Get
                             // account balance ....|NotChange|NotChange".
                             events.append(QStringList{m, p, x}.join(QLatin1Char('|')));
                         });
        QObject::connect(connector.get(), &EngineConnector::ShowBalance, connector.get(),
                         [this](const QString &b) { events.append(QStringLiteral("ShowBalance|") + b); });
    }

    // A record as the bid window holds it after a read.
    KeywordPtr stored(const QString &text, const QString &curBid, const QString &newBid,
                      qint32 source = KeywordSource::Stored)
    {
        auto record = KeywordPtr::create();
        record->setKeyword(text);
        record->setCurBid(curBid);
        record->setNewBid(newBid);
        record->setURL(QStringLiteral("http://www.own.example/") + text);
        record->setMaxBid(QStringLiteral("5"));
        record->setMinBid(QStringLiteral("0.05"));
        record->setSource(source);
        keywords->add(record);
        return record;
    }

    // One line per change the site received, in arrival order, as keyword|bid|url|1, or 0 at the
    // end when it was not accepted.
    QStringList changeTexts() const
    {
        QStringList out;
        for (const Change &c : site.changes())
            out.append(c.keyword + QLatin1Char('|') + c.bid + QLatin1Char('|') + c.url + QLatin1Char('|') +
                       (c.accepted ? QStringLiteral("1") : QStringLiteral("0")));
        return out;
    }

    QStringList events;
};

} // namespace

// Each slot builds its own Fixture, so no site, keyword or event state carries over between tests.
class tst_espotting_connector : public QObject
{
    Q_OBJECT

private slots:
    void readsBalanceAndKeywords();
    void credentialsEncoded();
    void readEndings_data();
    void readEndings();
    void balanceReplies_data();
    void balanceReplies();
    void updateSendsChangedBidsOnly();
    void newBidIsSentAsTheAmountItReadsAs();
    void refusals_data();
    void refusals();
    void takenChangeInAnySpelling_data();
    void takenChangeInAnySpelling();
    void cancelDuringUpdate();
    void updateFailures_data();
    void updateFailures();
    void lookupActions();
};

// A stored "flight deals" with an old URL goes through one read, which must end with code 0, a
// single balance and no later completion.
void tst_espotting_connector::readsBalanceAndKeywords()
{
    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    f.keyword("flight deals")->setURL("http://old.example/");
    QVERIFY(f.run("GetBids"));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());
    QVERIFY(f.host->noFurtherCompletion());

    // The full order: connect, balance request, the balance itself, logged in, then the read's
    // success line.
    QCOMPARE(f.events, (QStringList{"Connect to Espotting|0|6", "Get account balance ....|NotChange|NotChange",
                                    "ShowBalance|123.45", "Logged in to your account ...|NotChange|NotChange",
                                    "Keyword bid data has been successfully retrieved|0|NotChange"}));
    QCOMPARE(f.host->balances, QStringList{"123.45"});

    // The stored keyword keeps its settings, takes the bid read and its listing address; the one
    // the engine did not list is gone.
    QCOMPARE(keywordTexts(*f.keywords),
             (QStringList{"flight deals", "cheap flights", "b&b hotels", "b", "last minute #1"}));
    const KeywordPtr deals = f.keyword("flight deals");
    QCOMPARE(deals->CurBid(), pound + "0.15");
    QCOMPARE(deals->NewBid(), pound + "0.15");
    QCOMPARE(deals->MaxBid(), QStringLiteral("1.50"));
    QCOMPARE(deals->URL(), QStringLiteral("http://www.deals.example/?a=1&b=2"));
    const KeywordPtr cheap = f.keyword("cheap flights");
    QCOMPARE(cheap->CurBid(), pound + "0.25");
    QCOMPARE(cheap->NewBid(), pound + "0.25");
    QCOMPARE(cheap->URL(), QStringLiteral("http://www.own.example/"));
    QCOMPARE(cheap->source(), KeywordSource::Stored);
    QCOMPARE(f.keyword("last minute #1")->CurBid(), pound + "1.05");

    // Two form posts, no page and no sign-in form.
    const QList<FakeHttpRequest> requests = f.site.http().requests();
    // Exactly two requests, the balance post before the keyword post, both POST with the same
    // PartnerId.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).path, QByteArray("/addwords/BalanceRetrieval.asp"));
    QCOMPARE(requests.at(1).path, QByteArray("/addwords/keywordRetrieval.asp"));
    for (const auto &request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.formValue("PartnerId"), QStringLiteral("6053"));
    }
}

void tst_espotting_connector::credentialsEncoded()
{
    // A password with "&" and "+" signs in and every change request carries it whole.
    Fixture f;
    QVERIFY(f.ok);
    f.site.setCredentials("ad vertiser", "p&ss+1");
    f.account->setUserName("ad vertiser");
    f.account->setPassword("p&ss+1");
    QVERIFY(f.run("GetBids"));
    QCOMPARE(f.last().code, 0);
    // The read's form body spells the blank as %20 and "&" and "+" as %26 and %2B, so "p&ss+1"
    // cannot split into extra fields.
    QCOMPARE(f.site.http().requests().at(1).body,
             QByteArray("PartnerId=6053&AdvertiserId=ad%20vertiser&Password=p%26ss%2B1"));

    f.keyword("cheap flights")->setNewBid("0.30");
    QVERIFY(f.run("Update"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.changeTexts(), QStringList{"cheap flights|0.30|http://www.own.example/|1"});
    // The change goes as a query, where the blank becomes "+" and the URL value is fully escaped,
    // e.g. "://" as "%3A%2F%2F".
    const QByteArray query = f.site.http().requestsTo("/addwords/change_bid.asp").at(0).rawQuery;
    QCOMPARE(query, QByteArray("PartnerId=6053&AdvertiserId=ad+vertiser&Password=p%26ss%2B1&keyword=cheap+flights"
                               "&Bid=0.30&URL=http%3A%2F%2Fwww.own.example%2F"));
    // Log lines name host and path only, never the query that holds the password.
    QVERIFY(!f.env.errorLog().contains("p&ss+1"));
    QVERIFY(!f.env.errorLog().contains("p%26ss"));
}

// Each row pairs a keyword reply or fault with the completion code, text and log line the read
// must end with; "-" leaves the site's own reply in place.
void tst_espotting_connector::readEndings_data()
{
    QTest::addColumn<QByteArray>("reply"); // the keyword reply; "-" : the account's terms
    QTest::addColumn<Route>("faultRoute");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logLine");

    const QString refused = "Log in failed, please check your user name and password.";
    // none sets only a query filter; empty and status give an empty body and an HTTP 500 on the
    // route named in the row.
    Fault none;
    none.queryContains = "never";
    Fault empty;
    empty.emptyBody = true;
    Fault status;
    status.status = 500;

    // A plain "0" reply and a wrong password both end as a refused sign-in, code 200102.
    QTest::addRow("login refused: 0") << QByteArray("0") << Route::Keywords << none << false << 200102 << refused << "";
    QTest::addRow("wrong password") << QByteArray("-") << Route::Keywords << none << true << 200102 << refused << "";
    QTest::addRow("empty reply, after the retry") << QByteArray("-") << Route::Keywords << empty << false << 200103
                                                  << "Can not get the return data from Espotting."
                                                  << "";
    QTest::addRow("failed request") << QByteArray("-") << Route::Keywords << status << false << 200103
                                    << "Can not get the return data from Espotting."
                                    << "frmConnectEspotting_PostToServer error:  HTTP status 500 from 127.0.0.1";
    // An unclosed document and one with a DTD entity both count as invalid XML, code 200200.
    QTest::addRow("broken at its end") << QByteArray("<terms><term>") << Route::Keywords << none << false << 200200
                                       << "Get Bid failed"
                                       << "GetListingResults_Error fail. Invalid XML file format.";
    QTest::addRow("DTD") << QByteArray("<!DOCTYPE terms [<!ENTITY a \"x\">]><terms><term><value>&a;</value></term>"
                                       "</terms>")
                         << Route::Keywords << none << false << 200200 << "Get Bid failed"
                         << "GetListingResults_Error fail. Invalid XML file format.";
    // A read that lists nothing succeeds: the bid window then drops every stored keyword.
    QTest::addRow("no terms") << QByteArray("<terms/>") << Route::Keywords << none << false << 0 << ""
                              << "";
    // A failed balance post does not stop the read: code 0 and all five keywords.
    QTest::addRow("balance request failed: the read goes on")
        << QByteArray("-") << Route::Balance << status << false << 0 << ""
        << "";
}

void tst_espotting_connector::readEndings()
{
    QFETCH(QByteArray, reply);
    QFETCH(Route, faultRoute);
    QFETCH(Fault, fault);
    QFETCH(bool, wrongPassword);
    QFETCH(qint32, code);
    QFETCH(QString, text);
    QFETCH(QString, logLine);

    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    if (reply != "-")
        f.site.setKeywordsReply(reply);
    f.site.setFault(faultRoute, fault);
    if (wrongPassword)
        f.account->setPassword("wrong");
    QVERIFY(f.run("GetBids"));
    QCOMPARE(f.endedOnlyWith(1, "GetBidsCompleted", code, text), QString());
    // On success the count is 5 with the site's own reply and 0 for "<terms/>", the only other
    // success row; on failure the stored keyword must be left as it was.
    if (code == 0)
        QCOMPARE(f.keywords->count(), reply == "-" ? 5 : 0);
    else
        QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
    if (!logLine.isEmpty())
        QVERIFY2(f.env.errorLog().contains(logLine), qPrintable(f.env.errorLog()));
}

// "0" and an empty body report no balance at all; every other reply here reports one empty
// balance, with a log line where the row gives one.
void tst_espotting_connector::balanceReplies_data()
{
    QTest::addColumn<QByteArray>("reply"); // "-" : an empty body
    QTest::addColumn<QStringList>("balances");
    QTest::addColumn<QString>("logLine");

    QTest::addRow("0") << QByteArray("0") << QStringList{} << "";
    QTest::addRow("empty") << QByteArray("-") << QStringList{} << "";
    QTest::addRow("no accountBalance") << QByteArray("<account><currency>GBP</currency></account>") << QStringList{""}
                                       << "getAccountBalance_Error: ";
    QTest::addRow("root without child") << QByteArray("<account/>") << QStringList{""} << "";
    QTest::addRow("no document") << QByteArray("Service unavailable") << QStringList{""}
                                 << "getAccountBalance fail. Invalid XML file format.";
}

void tst_espotting_connector::balanceReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, logLine);

    Fixture f;
    QVERIFY(f.ok);
    if (reply == "-") {
        Fault empty;
        empty.emptyBody = true;
        f.site.setFault(Route::Balance, empty);
    } else {
        f.site.setBalanceReply(reply);
    }
    QVERIFY(f.run("GetBids"));
    // Whatever the balance reply, the read still ends with code 0 and all five site keywords.
    QCOMPARE(f.last().code, 0);
    QTEST(f.host->balances, "balances");
    QCOMPARE(f.keywords->count(), 5);
    if (!logLine.isEmpty())
        QVERIFY2(f.env.errorLog().contains(logLine), qPrintable(f.env.errorLog()));
}

void tst_espotting_connector::updateSendsChangedBidsOnly()
{
    Fixture f;
    QVERIFY(f.ok);
    f.stored("cheap flights", pound + "0.25", "0.25");                // the same bid: not sent
    f.stored("b&b hotels", pound + "0.20", "0.30");                   // sent
    f.stored("b", pound + "0.20", pound + "0.20");                    // unchanged, and never touched by "b&b hotels"
    f.stored("new keyword", "", "0.50", KeywordSource::AddedLocally); // only added here: never sent
    f.stored("last minute #1", "1.05", "1.10");                       // no sign to keep
    const KeywordPtr deals = f.stored("flight deals", pound + "0.15", "abc"); // no amount: not sent
    QVERIFY(f.run("Update"));
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", 0, ""), QString());

    // At once: no read before the update.
    QCOMPARE(f.site.http().requestsTo("/addwords/keywordRetrieval.asp").size(), 0);
    // Only the two real changes reach the site, in record order, each with its record's URL.
    QCOMPARE(f.changeTexts(), (QStringList{"b&b hotels|0.30|http://www.own.example/b&b hotels|1",
                                           "last minute #1|1.10|http://www.own.example/last minute #1|1"}));
    const auto requests = f.site.http().requestsTo("/addwords/change_bid.asp");
    // "&" goes as %26, "#" as %23 and blanks as "+"; a bare "&" in a query would start a new
    // field.
    QVERIFY(requests.at(0).rawQuery.contains("&keyword=b%26b+hotels&Bid=0.30&"));
    QVERIFY(requests.at(1).rawQuery.contains("&keyword=last+minute+%231&Bid=1.10&"));
    // "b" keeps its site bid of 0.20.
    QCOMPARE(f.site.bidOf("b&b hotels"), QStringLiteral("0.30"));
    QCOMPARE(f.site.bidOf("b"), QStringLiteral("0.20"));

    // A sent record keeps the sign style of its current bid: "b&b hotels" had the sign and gets it
    // back, "last minute #1" had none and gets plain "1.10".
    QCOMPARE(f.keyword("b&b hotels")->CurBid(), pound + "0.30");
    QCOMPARE(f.keyword("last minute #1")->CurBid(), QStringLiteral("1.10"));
    QCOMPARE(f.keyword("cheap flights")->CurBid(), pound + "0.25");
    QCOMPARE(deals->CurBid(), pound + "0.15");
    QVERIFY(f.env.errorLog().contains("frmConnectEspotting_UpdateBidX: the keyword \"flight deals\" keeps its bid " +
                                      pound + "0.15: its new bid \"abc\" is no amount"));

    // The opening line sets the fields to 0 and 12, steps of "+2" come before each success line,
    // the failed line has no step, and the closing line sets the second field back to 0.
    QCOMPARE(stateTexts(*f.host), (QList<QStringList>{
                                      {"Please wait while updating your keyword bids ....", "0", "12"},
                                      {nc, "+2", nc},
                                      {"\"b&b hotels\" update successfully", nc, nc},
                                      {nc, "+2", nc},
                                      {nc, "+2", nc},
                                      {"\"last minute #1\" update successfully", nc, nc},
                                      {"\"flight deals\" update failed.", nc, nc},
                                      {"Keyword bids have been updated successfully.", "0", nc},
                                  }));
}

void tst_espotting_connector::newBidIsSentAsTheAmountItReadsAs()
{
    Fixture f;
    QVERIFY(f.ok);
    // Read with "," as the decimal point and checked against the limits as 0.30.
    f.stored("b&b hotels", pound + "0.20", "0,30");
    // A signed new bid is sent without its sign, as 0.35.
    f.stored("cheap flights", pound + "0.25", pound + "0.35");
    QVERIFY(f.run("Update"));
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", 0, ""), QString());
    const auto requests = f.site.http().requestsTo("/addwords/change_bid.asp");
    // Both changes go, in record order.
    QCOMPARE(requests.size(), 2);
    QVERIFY2(requests.at(0).rawQuery.contains("&keyword=b%26b+hotels&Bid=0.30&"), requests.at(0).rawQuery);
    QVERIFY2(requests.at(1).rawQuery.contains("&keyword=cheap+flights&Bid=0.35&"), requests.at(1).rawQuery);
}

// A refused change leaves the update successful unless every change is refused, which ends with
// code 200300.
void tst_espotting_connector::refusals_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("text");

    QTest::addRow("none") << QStringList{} << 0 << "";
    QTest::addRow("the second") << QStringList{"flight deals"} << 0 << "";
    QTest::addRow("all three") << QStringList{"cheap flights", "flight deals", "b"} << 200300 << "Update Bid failed";
}

void tst_espotting_connector::refusals()
{
    QFETCH(QStringList, refused);
    QFETCH(qint32, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    f.site.refuseChangesOf(refused);
    const QStringList names{"cheap flights", "flight deals", "b"};
    for (const QString &name : names)
        f.stored(name, pound + "0.20", "0.30");
    QVERIFY(f.run("Update"));
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", code, text), QString());
    // Refused changes still reach the site: all three are recorded.
    QCOMPARE(f.site.changes().size(), 3);
    for (const QString &name : names) {
        const bool wasRefused = refused.contains(name);
        // Refused records keep 0.20 and the others take 0.30, each with its own success or failure
        // line.
        QCOMPARE(f.keyword(name)->CurBid(), pound + (wasRefused ? "0.20" : "0.30"));
        const QStringList expected{"\"" + name + (wasRefused ? "\" update failed." : "\" update successfully"), nc, nc};
        QVERIFY(stateTexts(*f.host).contains(expected));
    }
    // The closing success line appears only when the update ended with code 0.
    const bool endText = stateTexts(*f.host).last().first() == "Keyword bids have been updated successfully.";
    QCOMPARE(endText, code == 0);
}

// Spellings of the accepted reply: bare, followed by CR LF or LF, or preceded by a blank.
void tst_espotting_connector::takenChangeInAnySpelling_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addRow("1") << QByteArray("1");
    QTest::addRow("1 and CR LF") << QByteArray("1\r\n");
    QTest::addRow("1 and LF") << QByteArray("1\n");
    QTest::addRow("a blank and 1") << QByteArray(" 1");
}

void tst_espotting_connector::takenChangeInAnySpelling()
{
    QFETCH(QByteArray, reply);
    Fixture f;
    QVERIFY(f.ok);
    f.site.setChangeTakenReply(reply);
    f.stored("cheap flights", pound + "0.20", "0.30");
    f.stored("b", pound + "0.20", "0.40");
    QVERIFY(f.run("Update"));
    // The engine took both changes: the update succeeded, and the records bid what was sent.
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", 0, ""), QString());
    QCOMPARE(f.changeTexts(), (QStringList{"cheap flights|0.30|http://www.own.example/cheap flights|1",
                                           "b|0.40|http://www.own.example/b|1"}));
    QCOMPARE(f.keyword("cheap flights")->CurBid(), pound + "0.30");
    QCOMPARE(f.keyword("b")->CurBid(), pound + "0.40");
}

void tst_espotting_connector::cancelDuringUpdate()
{
    Fixture f;
    QVERIFY(f.ok);
    const QStringList names{"cheap flights", "flight deals", "b"};
    for (const QString &name : names)
        f.stored(name, pound + "0.20", "0.30");
    // The second change request hangs and is cut: the first change stands on site and record, the
    // other two records keep 0.20, and only two change requests were made, so the third never went
    // out.
    f.hangAndDisconnect(Route::ChangeBid, "GET", "/addwords/change_bid.asp", 1);
    QVERIFY(f.run("Update"));
    // The cut connection ends the update with code 200201.
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", 200201, "Connection Cancelled"), QString());
    QCOMPARE(f.keyword("cheap flights")->CurBid(), pound + "0.30");
    QCOMPARE(f.keyword("flight deals")->CurBid(), pound + "0.20");
    QCOMPARE(f.keyword("b")->CurBid(), pound + "0.20");
    QCOMPARE(f.site.bidOf("cheap flights"), QStringLiteral("0.30"));
    QCOMPARE(f.site.http().requestsTo("/addwords/change_bid.asp").size(), 2);
}

void tst_espotting_connector::updateFailures_data()
{
    QTest::addColumn<QString>("newBid");
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logLine");

    // A new bid beyond a float is no amount: it is not sent, and no longer stops the update.
    QTest::addRow("a bid beyond a float")
        << QString(60, QLatin1Char('9')) << true << 0 << ""
        << "frmConnectEspotting_UpdateBidX: the keyword \"flight deals\" keeps its "
           "bid " +
               pound + "0.20: its new bid \"" + QString(60, QLatin1Char('9')) + "\" is no amount";
    // With no collection the update ends with code 200300 and a logged error line.
    QTest::addRow("no keyword records") << "0.30" << false << 200300 << "Update Bid failed"
                                        << "frmConnectEspotting_UpdateBidX error:  ";
}

void tst_espotting_connector::updateFailures()
{
    QFETCH(QString, newBid);
    QFETCH(bool, withRecords);
    QFETCH(qint32, code);
    QFETCH(QString, text);
    QFETCH(QString, logLine);

    Fixture f;
    QVERIFY(f.ok);
    f.stored("cheap flights", pound + "0.20", "0.30");
    f.stored("flight deals", pound + "0.20", newBid);
    // Prepare is called directly instead of through run, so a null collection can be given; the
    // wait then needs one completion.
    f.connector->setAction("Update");
    f.connector->setKeywordsCollection(withRecords ? f.keywords : KeywordCollectionPtr());
    f.connector->Prepare();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.endedOnlyWith(1, "UpdateBidsCompleted", code, text), QString());
    QVERIFY2(f.env.errorLog().contains(logLine), qPrintable(f.env.errorLog()));
    // The change sent before the failure stays.
    QCOMPARE(f.keyword("cheap flights")->CurBid(), pound + (withRecords ? "0.30" : "0.20"));
}

void tst_espotting_connector::lookupActions()
{
    Fixture f;
    QVERIFY(f.ok);
    // "Lookup" is run by the caller: Prepare arms nothing.
    f.connector->setKeywordsCollection(f.keywords);
    // The action spelled exactly as the connector expects.
    f.connector->setAction("Lookup");
    f.connector->Prepare();
    QVERIFY(!f.connector->isArmed());
    // An action in another letter case is no action: it starts nothing.
    f.connector->setAction("lookup");
    f.connector->Prepare();
    // Each bad action gets 100 to show no completion.
    QVERIFY(f.host->noFurtherCompletion(100));
    QVERIFY(!f.connector->isArmed());
    f.connector->setAction("getbids");
    f.connector->Prepare();
    QVERIFY(f.host->noFurtherCompletion(100));
    // Neither lower-case action made a single request or emitted any State.
    QCOMPARE(f.site.http().requestCount(), 0);
    QVERIFY(f.host->states.isEmpty());
}

QTEST_GUILESS_MAIN(tst_espotting_connector)
#include "tst_espotting_connector.moc"
