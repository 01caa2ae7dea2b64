// The Xuppa(Bay9) connector end to end over loopback HTTP against the simulated Xuppa site.
#include "ConnectorFixture.h"
#include "FakeXuppa.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"

#include <QTest>

using namespace fakexuppa;
using namespace connectortest;

// Registering Route as a metatype is what lets it serve as a QTest data column, so the
// readFailures and cancel tables can hold it and QFETCH can read it back.
Q_DECLARE_METATYPE(fakexuppa::Route)

namespace {

// This is the text stateTexts reports for a state field that a step leaves as it was. Expected
// rows compare it literally, so the exact spelling matters.
const QString nc = QStringLiteral("NotChange");

// 23 keywords, one of them on two rows: six bid pages of four.
QList<Keyword> standardKeywords()
{
    // Each entry holds the keyword, current bid, position, first-bid list and an empty last
    // member. Two travel rows come first, then twenty hotel rows.
    QList<Keyword> out = {
        {QStringLiteral("cheap flights"), QStringLiteral("0.25"), QStringLiteral("2"), {QStringLiteral("0.90")}, {}},
        {QStringLiteral("flight deals"), QStringLiteral("0.15"), QStringLiteral("4"), {QStringLiteral("0.80")}, {}},
    };
    // The hotel names are zero-padded ("hotel 01" to "hotel 20") and their bids run from 0.11 to
    // 0.30: for i = 20, 10 + i gives "0.30", which readsEveryPageByNext checks.
    for (int i = 1; i <= 20; ++i)
        out.append({QStringLiteral("hotel %1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("0.%1").arg(10 + i),
                    QStringLiteral("5"),
                    {QStringLiteral("0.70")},
                    {}});
    // Inserting the second "cheap flights" at index 9 puts it in the middle of a page and of the
    // first update batch (rows 0 to 9). The connector must keep it apart from the first row by
    // renaming it "cheap flights(1)".
    out.insert(9, {QStringLiteral("cheap flights"), QStringLiteral("0.05"), QStringLiteral("9"), {}, {}});
    return out;
}

// This fixture binds the shared connector fixture to frmConnectXuppa and the fake site.
struct Fixture : ConnectorFixture<frmConnectXuppa, Server>
{
    Fixture() : ConnectorFixture(engines::Xuppa)
    {
        // The site's listing must be in place before any run, because every read walks it.
        site.setKeywords(standardKeywords());
        // Pointing the advertiser-host setting at the loopback site's base URL, with a trailing
        // slash, makes every connector request go to the fake server.
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                         site.baseUrl() + QStringLiteral("/"));
    }

    // This returns the raw query of every request to the bid page, in request order, across all
    // runs of the fixture. A later run's pages therefore follow the earlier ones, which is why
    // updatePostsBatches slices with mid(6).
    QStringList bidPageQueries()
    {
        QStringList out;
        for (const auto &request : site.http().requestsTo("/account_manage/bids.cgi"))
            out.append(QString::fromLatin1(request.rawQuery));
        return out;
    }
};

// This returns the value of the first form pair with the given name. An absent field yields
// "<missing>" rather than an empty string, so a missing field fails comparisons visibly instead of
// matching an empty expected value.
QString formValue(const Update &update, const QString &name)
{
    for (const auto &pair : update.form) {
        if (pair.first == name)
            return pair.second;
    }
    return QStringLiteral("<missing>");
}

} // namespace

class tst_xuppa_connector : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryPageByNext();
    void readReportsItsStepsInOrder();
    void updatePostsBatches();
    void currentBidChangesOnlyFromTheReadBack();
    void updateReusesTheLoginOrReadsFirst_data();
    void updateReusesTheLoginOrReadsFirst();
    void emptyAccount();
    void unusableDefaultKeywordSize_data();
    void unusableDefaultKeywordSize();
    void readFailures_data();
    void readFailures();
    void cancel_data();
    void cancel();
};

void tst_xuppa_connector::readsEveryPageByNext()
{
    Fixture f;
    QVERIFY(f.ok);
    // A stored "flight deals" keyword exists before the read. The read must merge into it rather
    // than add a second row.
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    QVERIFY(storedKeywordsMerged(*f.keywords, QStringLiteral("flight deals"), QStringLiteral("0.15")));
    // A count of 23, equal to the site's row count, shows the stored keyword was merged and not
    // duplicated.
    QCOMPARE(f.keywords->count(), 23);
    QCOMPARE(f.keywords->indexOf(QStringLiteral("cheap flights(1)")), 9);
    const KeywordPtr cheap = f.keyword(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.25"));
    // Right after a read, the new bid starts equal to the current bid, so nothing counts as
    // changed.
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->CurPos(), QStringLiteral("2"));
    QCOMPARE(cheap->FirstBid(), QStringLiteral("0.90"));
    QCOMPARE(cheap->source(), KeywordSource::Stored);
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.05"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 20"))->CurBid(), QStringLiteral("0.30"));

    // The first page from the address with its placeholders filled, then five by ">Next".
    QCOMPARE(f.bidPageQueries(), (QStringList{"start=0&num=4", "start=4&num=4", "start=8&num=4", "start=12&num=4",
                                              "start=16&num=4", "start=20&num=4"}));
    // Hidden inputs must come back in form order, because the update posts them first in that same
    // order.
    QStringList hidden;
    for (const auto &entry : f.connector->hiddenFields())
        hidden.append(entry.record->sFieldName);
    QCOMPARE(hidden, (QStringList{"sid", "batch"}));
    // Each row records three input names: the old-bid field, the keyword-id field (sFieldname2)
    // and the bid field. Only their prefixes are fixed; the suffixes come from the page.
    const FieldPtr row = f.connector->rowFields().item(QStringLiteral("cheap flights"));
    QVERIFY(row->sFieldname2.startsWith(QStringLiteral("kid_")));
    QVERIFY(row->sBidName.startsWith(QStringLiteral("bid_")));
    QVERIFY(row->sFieldName.startsWith(QStringLiteral("old_")));
    // The read must raise exactly one completion event and nothing after it.
    QVERIFY(f.host->noFurtherCompletion());
}

void tst_xuppa_connector::readReportsItsStepsInOrder()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    // Each row is the message and two further state fields as stateTexts reports them. The first
    // step starts the counter at 0 with 12 as its second value.
    QList<QStringList> expected = {
        {"Connect to Xuppa", "0", "12"},
        {"Connect to Xuppa successfully...", nc, nc},
        {"Logging in to your account ... ", nc, nc},
        {"Logged in to your account successfully", nc, nc},
        {"Retrieving Keywords from your account...", nc, nc},
    };
    // Five numbered page messages follow the unnumbered one, one fewer than the six bid pages
    // fetched. The fifth is followed by a "+10" progress step.
    for (int n = 1; n <= 5; ++n) {
        expected.append({QStringLiteral("Retrieving Keywords from your account(page: %1)... ").arg(n), nc, nc});
        if (n == 5)
            expected.append({nc, nc, "+10"});
    }
    expected.append({"Retrieve keyword bid data successfully.", "0", nc});
    QCOMPARE(stateTexts(*f.host), expected);
}

void tst_xuppa_connector::updatePostsBatches()
{
    Fixture f;
    QVERIFY(f.ok);
    // The owner field carries the user name form-encoded like every other value.
    f.site.setCredentials(QStringLiteral("ad vertiser&co"), ConnectorFixture<frmConnectXuppa, Server>::kPassword);
    // The account's user name must match the site's credentials, or the login would fail. The
    // space and ampersand check that the owner value is form-encoded and decoded intact.
    f.account->setUserName(QStringLiteral("ad vertiser&co"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.keyword(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55"));
    f.keyword(QStringLiteral("cheap flights(1)"))->setNewBid(QStringLiteral("0.07"));
    f.keyword(QStringLiteral("hotel 20"))->setNewBid(QStringLiteral("1.20"));
    // Clearing the states drops the read's messages, so only the update's steps are compared
    // below.
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    const QList<Update> updates = f.site.updates();
    // The 23 rows go out in batches of ten, so 10 + 10 + 3 gives three posts.
    QCOMPARE(updates.size(), 3);
    QList<int> batches;
    QStringList totals;
    QList<int> rows;
    for (const Update &u : updates) {
        batches.append(u.page);
        totals.append(formValue(u, QStringLiteral("total_num")));
        rows.append(int(u.bids.size()));
        QCOMPARE(u.form.at(0).first, QStringLiteral("sid"));
        QCOMPARE(u.form.at(1).first, QStringLiteral("batch"));
        QVERIFY(u.form.at(2).first.startsWith(QStringLiteral("old_"))); // then cell 1's input, then the bid
        QVERIFY(u.form.at(3).first.startsWith(QStringLiteral("kid_")));
        QVERIFY(u.form.at(4).first.startsWith(QStringLiteral("bid_")));
        QCOMPARE(formValue(u, QStringLiteral("update_bid")), QStringLiteral("Update Bids"));
        QCOMPARE(formValue(u, QStringLiteral("owner")), QStringLiteral("ad vertiser&co"));
    }
    QCOMPARE(batches, (QList<int>{1, 2, 3}));
    // total_num is one more than the rows in the batch: 10 gives "11", 3 gives "4".
    QCOMPARE(totals, (QStringList{"11", "11", "4"}));
    QCOMPARE(rows, (QList<int>{10, 10, 3})); // every row, changed or not
    // No update request target may carry a '#' fragment.
    for (const auto &request : f.site.http().requestsTo("/account_manage/text.cgi"))
        QVERIFY(!request.target.contains('#'));
    // The two "cheap flights" rows are told apart by site position: index 0 took 0.55 and index 9
    // took 0.07.
    QCOMPARE(f.site.keywords().at(0).bid, QStringLiteral("0.55"));
    QCOMPARE(f.site.keywords().at(9).bid, QStringLiteral("0.07"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 20")), QStringLiteral("1.20"));
    // A single login shows that the update reused the read's session instead of logging in again.
    QCOMPARE(f.site.loginCount(), 1);
    QCOMPARE(f.keyword(QStringLiteral("hotel 20"))->CurBid(), QStringLiteral("1.20"));

    // The engine's reply names no row: the listing is read again, page by page, to see the bids land.
    const auto page = [](int n) {
        return QStringList{QStringLiteral("Retrieving Keywords from your account(page: %1)... ").arg(n), nc, nc};
    };
    const QList<QStringList> expected = {
        {"Please wait while updating your keyword bids ....", "1", "10"},
        {"Updating bids...", "1", "Notchange"},
        {"Notchange", "Notchange", "+4"},
        page(1),
        page(2),
        page(3),
        page(4),
        page(5),
        {nc, nc, "+10"},
        {"Keyword bids have been successfully updated", "0", "Notchange"},
    };
    QCOMPARE(stateTexts(*f.host), expected);
    // The first six bid-page queries belong to the read. The update's read-back walks the same six
    // pages again.
    QCOMPARE(f.bidPageQueries().mid(6), (QStringList{"start=0&num=4", "start=4&num=4", "start=8&num=4",
                                                     "start=12&num=4", "start=16&num=4", "start=20&num=4"}));

    // A fresh read shows the renamed duplicate row now carries the bid posted for it.
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.07"));
}

// A batch's reply names no row: a keyword's current bid changes only where the listing read back after
// every batch shows the bid posted. A batch without a reply ends the update before that read, and the
// update names every new bid it posted, the earlier batch's too.
void tst_xuppa_connector::currentBidChangesOnlyFromTheReadBack()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.keyword(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55")); // batch 1
    // "none" is not an amount, so no new bid is posted for this row and the error log must not
    // name it.
    f.keyword(QStringLiteral("flight deals"))->setNewBid(QStringLiteral("none"));  // batch 1, no amount
    f.keyword(QStringLiteral("hotel 10"))->setNewBid(QStringLiteral("0.66"));      // batch 2
    // skip = 1 lets the first update post get a normal reply; the following post gets an empty
    // body.
    Fault empty;
    empty.emptyBody = true;
    empty.skip = 1;
    f.site.setFault(Route::Update, empty);
    QVERIFY(f.run(QStringLiteral("Update")));
    // 200300 is the update failure code, and "Update Bid failed" is the text reported with it.
    QCOMPARE(f.last().code, 200300);
    QCOMPARE(f.last().text, QStringLiteral("Update Bid failed"));
    // The empty reply was sent once more by the transport; no third batch followed.
    QCOMPARE(f.site.updates().size(), 3);
    // The last post is batch 2 again, the transport's resend, so batch 3 was never posted.
    QCOMPARE(f.site.updates().last().page, 2);
    // The site took the first batch, but no page of it showed that: the bid it showed stays current.
    QCOMPARE(f.site.bidOf(QStringLiteral("cheap flights")), QStringLiteral("0.55"));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights"))->CurBid(), QStringLiteral("0.25"));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights"))->NewBid(), QStringLiteral("0.55"));
    const QString log = f.env.errorLog();
    // Both log lines keep the connector's prefix with its two spaces after the colon. Each line
    // names the keyword, its posted bid and why its outcome is unknown.
    for (const char *named : {"the new bid 0.55 of \"cheap flights\" was posted and no page of the site showed it "
                              "before the update ended",
                              "the new bid 0.66 of \"hotel 10\" was posted and the engine gave no reply"})
        QVERIFY2(log.contains(QStringLiteral("frmConnectXuppa_UpdateBids error:  ") + QLatin1String(named)),
                 qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("\"flight deals\" was posted")), qPrintable(log));
    QCOMPARE(f.keyword(QStringLiteral("flight deals"))->CurBid(), QStringLiteral("0.15"));
    QCOMPARE(f.site.bidOf(QStringLiteral("flight deals")), QStringLiteral("0.15"));
    // "hotel 10" sits at index 12 after the insert, so it is in batch 2. Its current bid stays at
    // 0.20 (10 + 10) because no read-back ran.
    QCOMPARE(f.keyword(QStringLiteral("hotel 10"))->CurBid(), QStringLiteral("0.20"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 10"))->NewBid(), QStringLiteral("0.66"));
}

void tst_xuppa_connector::updateReusesTheLoginOrReadsFirst_data()
{
    // The shared row builder is given 60. Each row it adds sets the minutes the login is aged,
    // whether the connection is dropped, and whether the update must log in and read again first.
    addLoginReuseRows(60);
}

void tst_xuppa_connector::updateReusesTheLoginOrReadsFirst()
{
    QFETCH(int, minutes);
    QFETCH(bool, disconnect);
    QFETCH(bool, reads);

    Fixture f;
    QVERIFY(f.ok);
    // This runs a read, then ages the session by the given minutes and optionally drops the
    // connection, before the update starts.
    QVERIFY(f.readThenAgeLogin(minutes, disconnect));
    f.keyword(QStringLiteral("hotel 01"))->setNewBid(QStringLiteral("0.99"));
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    // Reading first means logging in a second time. Reusing the session keeps the count at one.
    QCOMPARE(f.site.loginCount(), reads ? 2 : 1);
    // The first state message shows which path the update took: the read-first path opens with
    // "Update Bids in Xuppa... ".
    QCOMPARE(f.host->states.first().sMsg, reads ? QStringLiteral("Update Bids in Xuppa... ")
                                                : QStringLiteral("Please wait while updating your keyword bids ...."));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 01")), QStringLiteral("0.99"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 01"))->CurBid(), QStringLiteral("0.99"));
}

void tst_xuppa_connector::emptyAccount()
{
    Fixture f;
    QVERIFY(f.ok);
    // With no rows on the site, the read must still end with code 0. It clears the stored keyword
    // and logs that the bid form held no keyword row.
    f.site.setKeywords({});
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QVERIFY(f.keywords->isEmpty());
    QVERIFY(f.env.errorLog().contains(
        QStringLiteral("frmConnectXuppa_GetPageKeywordBids: the bid form holds no keyword row.")));

    // The first batch is posted even without rows.
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.updates().size(), 1);
    // With zero rows, total_num is "1", the same rows-plus-one rule as the full batches.
    QCOMPARE(formValue(f.site.updates().first(), QStringLiteral("total_num")), QStringLiteral("1"));
}

void tst_xuppa_connector::unusableDefaultKeywordSize_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("value"); // "" : key removed
    QTest::addColumn<int>("code");

    // On a read, a missing or non-numeric DefaultKeywordSize fails with 200200. On an update, 0
    // and negative values fail with 200300.
    QTest::addRow("read, missing") << "GetBids"
                                   << "" << 200200;
    QTest::addRow("read, not a number") << "GetBids"
                                        << "ten" << 200200;
    QTest::addRow("update, 0") << "Update"
                               << "0" << 200300;
    QTest::addRow("update, below 0") << "Update"
                                     << "-3" << 200300;
}

void tst_xuppa_connector::unusableDefaultKeywordSize()
{
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(int, code);

    Fixture f;
    QVERIFY(f.ok);
    if (value.isEmpty())
        f.dataFile.remove(engines::Xuppa, QStringLiteral("DefaultKeywordSize"));
    else
        f.dataFile.set(engines::Xuppa, QStringLiteral("DefaultKeywordSize"), value);
    // The connector reads the data file, so the changed value only takes effect once the file is
    // rewritten.
    f.rewriteDataFile();
    // An update needs rows from a read first. That read succeeds even with 0 or -3, so only the
    // update rejects those values.
    if (action == QStringLiteral("Update")) {
        QVERIFY(f.run(QStringLiteral("GetBids")));
        QCOMPARE(f.last().code, 0);
    }
    QVERIFY(f.run(action));
    QCOMPARE(f.last().code, code);
    QVERIFY(f.site.updates().isEmpty());
    if (action == QStringLiteral("GetBids")) {
        // A rejected size ends the read before any HTTP request, with a Prepare error logged.
        QCOMPARE(f.site.http().requestCount(), 0);
        QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectXuppa_Prepare Error:  ")));
    }
}

void tst_xuppa_connector::readFailures_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("maxKeywordSize");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString pw = ConnectorFixture<frmConnectXuppa, Server>::kPassword;
    const QString noConnection = QStringLiteral("Unable to Connect to Xuppa");
    const QString walk = QStringLiteral("Retrieving keyword bid failed.");
    const Fault none = noFault();
    const Fault notFound = statusFault(404);
    const Fault empty = emptyBodyFault();
    // Codes 200102 to 200108 follow the connection steps: site unavailable, login page fetch,
    // login form, credentials, login reply, first bid page, then any bid page or page-size
    // problem.
    QTest::addRow("system unavailable") << Route::Login << none << true << pw << "4" << 200102 << noConnection;
    QTest::addRow("login page cannot be fetched")
        << Route::Login << notFound << false << pw << "4" << 200103 << noConnection;
    QTest::addRow("login page empty") << Route::Login << empty << false << pw << "4" << 200103 << noConnection;
    // Removing the opening text of the login form leaves a page that loads but has no form to
    // fill.
    Fault noForm;
    noForm.removeText = "<form name=\"login\"";
    QTest::addRow("login page without its form")
        << Route::Login << noForm << false << pw << "4" << 200104 << "Unable to get login page";
    QTest::addRow("wrong password") << Route::Login << none << false << "guess"
                                    << "4" << 200105 << "login failed";
    QTest::addRow("login reply empty") << Route::LoginPost << empty << false << pw << "4" << 200106
                                       << "Unable to login, please check you user name and password then try again.";
    // A failing first bid page reports code 200107 with empty text, unlike the 200108 cases, which
    // report the walk failure text.
    QTest::addRow("first bid page failing") << Route::BidPage << notFound << false << pw << "4" << 200107 << "";
    Fault noBidForm;
    noBidForm.removeText = "<form name=\"bidform\"";
    QTest::addRow("first bid page without the bid form")
        << Route::BidPage << noBidForm << false << pw << "4" << 200108 << walk;
    Fault laterNoForm = noBidForm;
    // The fault applies only to the request whose query contains start=12, the fourth page of
    // four, so earlier pages succeed first.
    laterNoForm.queryContains = QStringLiteral("start=12");
    QTest::addRow("later bid page without the bid form")
        << Route::BidPage << laterNoForm << false << pw << "4" << 200108 << walk;
    Fault laterEmpty;
    laterEmpty.queryContains = QStringLiteral("start=20");
    laterEmpty.emptyBody = true;
    QTest::addRow("last bid page empty") << Route::BidPage << laterEmpty << false << pw << "4" << 200108 << walk;
    // "x4" is not a number, so the page size cannot be used and the read ends with the walk
    // failure.
    QTest::addRow("page size not a number") << Route::BidPage << none << false << pw << "x4" << 200108 << walk;
    // The second page's first keyword would be number 32768.
    QTest::addRow("next page beyond 16 bits") << Route::BidPage << none << false << pw << "16384" << 200108 << walk;
}

void tst_xuppa_connector::readFailures()
{
    QFETCH(Route, route);
    QFETCH(Fault, fault);
    QFETCH(bool, unavailable);
    QFETCH(QString, password);
    QFETCH(QString, maxKeywordSize);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    // The site serves at most four rows per page, matching the "4" given as MaxKeywordSize in most
    // rows.
    f.site.setMaxPageSize(4);
    f.dataFile.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), maxKeywordSize);
    f.rewriteDataFile();
    f.site.setFault(route, fault);
    f.site.setUnavailable(unavailable);
    f.account->setPassword(password);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    // endedOnlyWith returns an empty string when exactly one completion event with this code and
    // text was raised, and a description of the mismatch otherwise.
    QCOMPARE(f.endedOnlyWith(1, QStringLiteral("GetBidsCompleted"), code, text), QString());
    // Any failed read must leave the stored keyword as it was, not cleared and not merged.
    QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
    // The connector must have stopped after reporting the failure.
    QVERIFY(!f.connector->isRunning());
}

void tst_xuppa_connector::cancel_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");

    // skip counts requests on the route that pass before the one that hangs: 2 hangs the third bid
    // page, 1 hangs the second update batch. A cancelled read reports 200101 and a cancelled
    // update 200201.
    QTest::addRow("read: third bid page") << "GetBids" << Route::BidPage << 2 << 200101;
    QTest::addRow("update: second batch") << "Update" << Route::Update << 1 << 200201;
}

void tst_xuppa_connector::cancel()
{
    QFETCH(QString, action);
    QFETCH(Route, route);
    QFETCH(int, skip);
    QFETCH(int, code);

    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    // For an update this first runs a successful read, so there are rows to post.
    QVERIFY(f.readFirstIfUpdate(action));
    const QByteArray path = route == Route::BidPage ? "/account_manage/bids.cgi" : "/account_manage/text.cgi";
    // The returned counter counts requests seen on the route. The (skip + 1)th request is held
    // open and its connection is then cut.
    const auto seen = f.hangAndDisconnect(route, QByteArray(), path, skip);
    QVERIFY(f.run(action));
    const QString event = completionEvent(action);
    QCOMPARE(f.endedOnlyWith(1, event, code, QStringLiteral("Connection Cancelled")), QString());
    // The hung request must be the one reached: skip earlier requests plus itself.
    QCOMPARE(*seen, skip + 1);
    // Nothing may be requested after the cancelled request.
    QCOMPARE(f.site.http().requests().last().path, path); // nothing after the cancelled request
    if (action == QStringLiteral("GetBids"))
        QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
}

QTEST_GUILESS_MAIN(tst_xuppa_connector)
#include "tst_xuppa_connector.moc"
