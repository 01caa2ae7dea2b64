// The Sprinks connector end to end over loopback HTTP against the simulated Sprinks site.
#include "ConnectorFixture.h"
#include "FakeSprinks.h"
#include "connectors/frmConnectSprinks.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"

#include <QTest>

using namespace fakesprinks;
using namespace connectortest;

Q_DECLARE_METATYPE(fakesprinks::Route)
Q_DECLARE_METATYPE(fakesprinks::ZeroBalance)

namespace {

// The marker written in expected state rows for a field that the reported step leaves as it was.
const QString nc = QStringLiteral("NotChange");

// Builds a site keyword whose position defaults to "3". The read reports the list's "0.90" as the
// keyword's FirstBid.
Keyword kw(const QString &text, const QString &bid, const QString &position = QStringLiteral("3"))
{
    return Keyword{text, bid, position, {QStringLiteral("0.90")}, {}};
}

// Eight keywords, one of them on two rows: three listing pages of three.
QList<Keyword> standardKeywords()
{
    // The entries are listed in page order. At three per page, pages 1, 2 and 3 hold 3, 3 and 2
    // rows. The second "cheap flights" is read back as "cheap flights(1)".
    return {kw(QStringLiteral("cheap flights"), QStringLiteral("0.25"), QStringLiteral("2")),
            kw(QStringLiteral("last minute flights"), QStringLiteral("0.40"), QStringLiteral("1")),
            kw(QStringLiteral("flight deals"), QStringLiteral("0.15")),
            kw(QStringLiteral("hotel 1"), QStringLiteral("0.11")),
            kw(QStringLiteral("hotel 2"), QStringLiteral("0.12")),
            kw(QStringLiteral("cheap flights"), QStringLiteral("0.05"), QStringLiteral("7")),
            kw(QStringLiteral("hotel 3"), QStringLiteral("0.13")),
            kw(QStringLiteral("hotel 4"), QStringLiteral("0.14"))};
}

// Connects frmConnectSprinks to the fake server and seeds the site with the eight keywords before
// each test.
struct Fixture : ConnectorFixture<frmConnectSprinks, Server>
{
    Fixture() : ConnectorFixture(engines::Sprinks) { site.setKeywords(standardKeywords()); }

    // Collects the raw query of each GET to "/bids" in request order, so the first page shows as
    // "". POSTs to the same path are updates and are skipped.
    QStringList listingQueries()
    {
        QStringList out;
        for (const auto &request : site.http().requestsTo("/bids")) {
            if (request.method == "GET")
                out.append(QString::fromLatin1(request.rawQuery));
        }
        return out;
    }
};

} // namespace

class tst_sprinks_connector : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryListingPage_data();
    void readsEveryListingPage();
    void readReportsItsStepsInOrder();
    void listingWithoutPagerIsOnePage();
    void pagerThatCannotBeReadWhileFurtherPagesAreLinkedIsPartial();
    void heldSessionPostsNothing();
    void updatePostsOncePerPage();
    void updateReusesTheLoginOrReadsFirst_data();
    void updateReusesTheLoginOrReadsFirst();
    void readFailures_data();
    void readFailures();
    void zeroBalanceBesideAHeldSession();
    void updateFailures_data();
    void updateFailures();
    void cancel_data();
    void cancel();
};

void tst_sprinks_connector::readsEveryListingPage_data()
{
    // Chooses the pager spelling through Spelling.nestedPagerDiv.
    QTest::addColumn<bool>("pagerLabel");
    QTest::addRow("a pager of links") << false;
    // The pager's division holds a division of its own: the pager runs to its own end.
    QTest::addRow("the pager's word in a division of its own") << true;
}

// A full read over three pages. The stored "flight deals" is merged with the site's 0.15 and stays
// first in the list. The site's rows follow in page order, with the duplicate renamed.
void tst_sprinks_connector::readsEveryListingPage()
{
    QFETCH(bool, pagerLabel);
    Fixture f;
    QVERIFY(f.ok);
    fakesite::Spelling spelling;
    spelling.nestedPagerDiv = pagerLabel;
    f.site.setSpelling(spelling);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    QVERIFY(storedKeywordsMerged(*f.keywords, QStringLiteral("flight deals"), QStringLiteral("0.15")));
    QCOMPARE(keywordTexts(*f.keywords), (QStringList{"flight deals", "cheap flights", "last minute flights", "hotel 1",
                                                     "hotel 2", "cheap flights(1)", "hotel 3", "hotel 4"}));
    const KeywordPtr cheap = f.keyword(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->CurPos(), QStringLiteral("2"));
    QCOMPARE(cheap->FirstBid(), QStringLiteral("0.90"));
    QCOMPARE(cheap->source(), KeywordSource::Stored);
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.05"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 4"))->CurPos(), QStringLiteral("3"));
    // A read that reaches every page is not partial.
    QVERIFY(!f.connector->readPartly());

    // The first page at the bid management address, then pages 2 and 3 by their number; the
    // pager is found after the page's first "</div>".
    QCOMPARE(f.listingQueries(), (QStringList{"", "page=2", "page=3"}));
    QStringList pages;
    // Each row's page number is kept in field 5, which is named "Page". Eight rows over three
    // pages give 1,1,1,2,2,2,3,3.
    for (const auto &entry : f.connector->rowFields())
        pages.append(entry.record->sFieldValue5);
    QCOMPARE(pages, (QStringList{"1", "1", "1", "2", "2", "2", "3", "3"}));
    QCOMPARE(f.connector->rowFields().at(0)->sFieldName5, QStringLiteral("Page"));
    QCOMPARE(f.site.loginCount(), 1);
    QVERIFY(!f.env.errorLog().contains(QStringLiteral("pa ss")));
    // Exactly one completion is sent for the run.
    QVERIFY(f.host->noFurtherCompletion());
}

// Each expected entry is the message, position and maximum of one reported state. The maximum
// starts at "20" and is raised once by "+4", giving the progress maximum of 24.
void tst_sprinks_connector::readReportsItsStepsInOrder()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    const QList<QStringList> expected = {
        {"Retrieve Keyword Bid data from Sprinks", "0", "20"},
        {"Connect to Sprink successfully...", nc, nc},
        {"Logging in to your account ... ", nc, nc},
        {"Log in Successfully", nc, nc},
        {"Looking for Keywords in your account...", nc, nc},
        {"Retrieving keyword bid data ... ", nc, nc},
        {nc, nc, "+4"},
        {"Retrieve keyword bid data successfully.", "0", nc},
    };
    QCOMPARE(stateTexts(*f.host), expected);
    QCOMPARE(f.host->progress.maximum, 24);
}

// With a page size of 50, all eight keywords fit on one page that has no pager. Only one listing
// GET is made, no "+" step is reported, and the missing pager marker is logged without making the
// read partial.
void tst_sprinks_connector::listingWithoutPagerIsOnePage()
{
    Fixture f;
    QVERIFY(f.ok);
    f.site.setPageSize(50);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.keywords->count(), 8);
    QCOMPARE(f.listingQueries(), QStringList{QString()});
    QVERIFY(std::none_of(f.host->states.cbegin(), f.host->states.cend(),
                         [](const auto &s) { return s.sMax.startsWith(QLatin1Char('+')); }));
    QVERIFY(f.env.errorLog().contains(
        QStringLiteral("frmConnectSprinks_GetNumberOfPages error: m_sPageNumInforStart not find.")));
    QVERIFY(!f.connector->readPartly());
}

// With the pager's marker removed while its links still show, only page 1 is read and the read is
// marked partial.
void tst_sprinks_connector::pagerThatCannotBeReadWhileFurtherPagesAreLinkedIsPartial()
{
    Fixture f;
    QVERIFY(f.ok);
    // The pager's marker is gone; its links to pages 2 and 3 still show.
    Fault fault;
    fault.removeText = "<div class=\"pages\">";
    f.site.setFault(Route::Listing, fault);
    addStoredKeywords(*f.keywords, QStringLiteral("hotel 4"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QVERIFY(f.connector->readPartly());
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectSprinks_GetAllPageKeywordBids: the pager cannot be "
                                                     "read while the page links page 3; the read counts as partial")));
    // Only the first page's GET is made.
    QCOMPARE(f.listingQueries(), QStringList{QString()});
    // Page 1 is read; the keyword of page 3 is kept.
    QVERIFY(f.keywords->contains(QStringLiteral("cheap flights")));
    QVERIFY(f.keywords->contains(QStringLiteral("hotel 4")));

    // An Update after a partial read ends with 200300 and posts nothing to the site.
    f.keyword(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55"));
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 200300);
    QVERIFY(f.site.updates().isEmpty());
}

// The second read reuses the held session, so the site counts one login and one login POST. The
// keywords are not added twice: the count stays 8.
void tst_sprinks_connector::heldSessionPostsNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.loginCount(), 1);
    QCOMPARE(f.site.http().requestsTo("/login/submit").size(), 1);
    QCOMPARE(f.keywords->count(), 8);
}

// Changes bids on pages 1, 2 and 3, then expects one POST per page. Each POST carries every row on
// its page, between the action field, a blank first pair, and the closing page and page_max
// fields.
void tst_sprinks_connector::updatePostsOncePerPage()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.keyword(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55"));
    f.keyword(QStringLiteral("cheap flights(1)"))->setNewBid(QStringLiteral("0.07"));
    f.keyword(QStringLiteral("hotel 4"))->setNewBid(QStringLiteral("1.24"));
    // Clearing the states leaves only the update's own reports for the comparison below.
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    const QList<Update> updates = f.site.updates();
    QCOMPARE(updates.size(), 3);
    QList<int> rows;
    for (qsizetype i = 0; i < updates.size(); ++i) {
        const Update &u = updates.at(i);
        QCOMPARE(u.page, int(i) + 1);
        rows.append(int(u.bids.size()));
        QCOMPARE(u.form.first(), (QPair<QString, QString>{"overrideAction", "Submit all bid changes"}));
        QCOMPARE(u.form.at(1), (QPair<QString, QString>{QString(), QString()})); // the row's blank first input
        QCOMPARE(u.form.at(u.form.size() - 2), (QPair<QString, QString>{"page", QString::number(i + 1)}));
        QCOMPARE(u.form.last(), (QPair<QString, QString>{"page_max", "50"}));
    }
    QCOMPARE(rows, (QList<int>{3, 3, 2})); // every row, changed or not
    // Site entries 0 and 5 are the two "cheap flights" rows, each posted with its own bid.
    QCOMPARE(f.site.keywords().at(0).bid, QStringLiteral("0.55"));
    QCOMPARE(f.site.keywords().at(5).bid, QStringLiteral("0.07"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 4")), QStringLiteral("1.24"));
    QCOMPARE(f.site.loginCount(), 1);
    // The replies were read again.
    QCOMPARE(f.keyword(QStringLiteral("hotel 4"))->CurBid(), QStringLiteral("1.24"));
    QCOMPARE(f.connector->rowFields().count(), 8);

    const QList<QStringList> expected = {
        {"Please wait while updating your keyword bids ....", "1", "10"},
        {"Notchange", "Notchange", "+4"},
        {"Keyword bids have been successfully updated", "0", "Notchange"},
    };
    QCOMPARE(stateTexts(*f.host), expected);

    // A later read sees the posted bid.
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights"))->CurBid(), QStringLiteral("0.55"));
}

void tst_sprinks_connector::updateReusesTheLoginOrReadsFirst_data()
{
    addLoginReuseRows(13);
}

// Each shared row ages the login by some minutes and may disconnect it. When the row expects a
// read, Update first fetches all three listing pages and opens with the connecting message.
// Otherwise it posts at once. In either case the new bid reaches the site.
void tst_sprinks_connector::updateReusesTheLoginOrReadsFirst()
{
    QFETCH(int, minutes);
    QFETCH(bool, disconnect);
    QFETCH(bool, reads);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.readThenAgeLogin(minutes, disconnect));
    f.keyword(QStringLiteral("hotel 1"))->setNewBid(QStringLiteral("0.99"));
    const auto listingReads = f.listingQueries().size();
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.listingQueries().size(), listingReads + (reads ? 3 : 0));
    QCOMPARE(f.host->states.first().sMsg, reads ? QStringLiteral("Update Bids in Sprinks -Connecting... ")
                                                : QStringLiteral("Please wait while updating your keyword bids ...."));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 1")), QStringLiteral("0.99"));
}

// Each row names the route to break, the fault, where a zero balance shows, whether the pager ends
// with Next, and the expected completion code and text.
void tst_sprinks_connector::readFailures_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<ZeroBalance>("zeroBalance");
    QTest::addColumn<bool>("pagerWithNext");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString noConnection = QStringLiteral("Unable to Connect to Sprink");
    const QString listing = QStringLiteral("Retrieving keyword bid failed.");
    const auto zb = ZeroBalance::None;
    const Fault none = noFault();
    const Fault notFound = statusFault(404);
    const Fault empty = emptyBodyFault();
    QTest::addRow("login page cannot be fetched") << Route::Login << notFound << zb << false << 200103 << noConnection;
    QTest::addRow("login page empty") << Route::Login << empty << zb << false << 200102 << noConnection;
    QTest::addRow("zero balance on the login page") << Route::Login << none << ZeroBalance::OnLoginPage << false
                                                    << 200104 << "YOUR SPRINKS ACCOUNT HAS A $0 BALANCE";
    Fault noForm;
    noForm.removeText = "<form name=\"signin\"";
    QTest::addRow("login page without its form")
        << Route::Login << noForm << zb << false << 200105 << "Unable to get login page";
    QTest::addRow("zero balance in the login reply")
        << Route::LoginPost << none << ZeroBalance::OnLoginReply << false << 200105
        << "YOUR SPRINKS ACCOUNT HAS A $0 BALANCE. Please add money to your account.";
    QTest::addRow("login reply empty") << Route::LoginPost << empty << zb << false << 200200 << "Get Bid failed";
    Fault serverError;
    serverError.status = 500;
    // A 500 from the listing ends with 200106 and an empty text.
    QTest::addRow("bid management page failing") << Route::Listing << serverError << zb << false << 200106 << "";
    Fault noBidForm;
    noBidForm.removeText = "<form name=\"bids\"";
    QTest::addRow("first page without the bid form") << Route::Listing << noBidForm << zb << false << 200107 << listing;
    Fault noRows;
    // The fault applies only to requests whose query holds "page=3". Losing the last page's rows
    // fails the whole read.
    noRows.queryContains = QStringLiteral("page=3");
    noRows.removeText = "<table class=\"listing\"";
    QTest::addRow("last page without its rows") << Route::Listing << noRows << zb << false << 200107 << listing;
    Fault secondEmpty;
    secondEmpty.queryContains = QStringLiteral("page=2");
    secondEmpty.emptyBody = true;
    QTest::addRow("second page empty") << Route::Listing << secondEmpty << zb << false << 200107 << listing;
    // A pager that ends with a Next link also fails the read with 200107.
    QTest::addRow("pager ending with Next") << Route::Listing << none << zb << true << 200107 << listing;
}

// Each failure ends with one GetBidsCompleted carrying its code and text. The stored "flight
// deals" keeps its values, so nothing from the pages read before the failure is merged, and the
// connector stops running.
void tst_sprinks_connector::readFailures()
{
    QFETCH(Route, route);
    QFETCH(Fault, fault);
    QFETCH(ZeroBalance, zeroBalance);
    QFETCH(bool, pagerWithNext);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    f.site.setFault(route, fault);
    f.site.setZeroBalance(zeroBalance);
    f.site.setPagerEndsWithNext(pagerWithNext);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.endedOnlyWith(1, QStringLiteral("GetBidsCompleted"), code, text), QString());
    QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
    QVERIFY(!f.connector->isRunning());
}

// A zero balance shown after a held session ends the second read with 200104. No listing page is
// fetched again.
void tst_sprinks_connector::zeroBalanceBesideAHeldSession()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.site.setZeroBalance(ZeroBalance::OnLoginPage);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 200104);
    QCOMPARE(f.last().text, QStringLiteral("YOUR SPRINKS ACCOUNT HAS A $0 BALANCE"));
    QCOMPARE(f.listingQueries().size(), 3); // only those of the first read
}

void tst_sprinks_connector::updateFailures_data()
{
    QTest::addColumn<Fault>("fault");
    // posts is the number of update POSTs the site records. skip lets that many replies pass
    // before the fault applies.
    QTest::addColumn<int>("posts");

    Fault empty;
    empty.emptyBody = true;
    QTest::addRow("first reply empty") << empty << 2; // sent once more by the transport
    Fault secondEmpty = empty;
    secondEmpty.skip = 1;
    // The first post succeeds, and the second is empty and sent once more: 3 posts.
    QTest::addRow("second reply empty") << secondEmpty << 3;
    Fault noForm;
    noForm.skip = 1;
    noForm.removeText = "<form name=\"bids\"";
    // A reply without the bid form is not sent again: 2 posts.
    QTest::addRow("second reply without the bid form") << noForm << 2;
}

void tst_sprinks_connector::updateFailures()
{
    QFETCH(Fault, fault);
    QFETCH(int, posts);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.site.setFault(Route::Update, fault);
    // hotel 4 is on page 3, which none of these faults lets the update reach.
    f.keyword(QStringLiteral("hotel 4"))->setNewBid(QStringLiteral("0.44"));
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.endedOnlyWith(2, QStringLiteral("UpdateBidsCompleted"), 200300, QStringLiteral("Update Bid failed")),
             QString());
    QCOMPARE(f.site.updates().size(), posts);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 4")), QStringLiteral("0.14")); // its page was never posted

    // The failed update leaves no lists to post against: the next one reads every page first.
    f.site.clearFaults();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 4")), QStringLiteral("0.44"));
}

void tst_sprinks_connector::cancel_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");

    // skip 1 lets the first request on the route pass and hangs the second. Each action expects
    // its own cancel code.
    QTest::addRow("read: second listing page") << "GetBids" << Route::Listing << 1 << 200101;
    QTest::addRow("update: second post") << "Update" << Route::Update << 1 << 200201;
}

void tst_sprinks_connector::cancel()
{
    QFETCH(QString, action);
    QFETCH(Route, route);
    QFETCH(int, skip);
    QFETCH(int, code);

    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    // An Update needs a read before it, so that is done first. hangAndDisconnect then hangs the
    // request after skip matching ones and counts how many it saw.
    QVERIFY(f.readFirstIfUpdate(action));
    const QByteArray method = route == Route::Listing ? "GET" : "POST";
    const auto seen = f.hangAndDisconnect(route, method, "/bids", skip);
    QVERIFY(f.run(action));
    const QString event = completionEvent(action);
    QCOMPARE(f.endedOnlyWith(1, event, code, QStringLiteral("Connection Cancelled")), QString());
    // skip + 1 requests seen means the hung request was reached, and the last request made has the
    // same method, so nothing was sent after the cancel.
    QCOMPARE(*seen, skip + 1);
    QCOMPARE(f.site.http().requests().last().method, method); // nothing after the cancelled request
    if (action == QStringLiteral("GetBids"))
        QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
}

QTEST_GUILESS_MAIN(tst_sprinks_connector)
#include "tst_sprinks_connector.moc"
