// The Kanoodle connector end to end over loopback HTTP against the simulated Kanoodle site.
#include "ConnectorFixture.h"
#include "FakeKanoodle.h"
#include "connectors/frmConnectKanoodle.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"

#include <QTest>

using namespace fakekanoodle;
using namespace connectortest;

// Lets Route serve as a QTest data column, as the failure and cancel tables below use it.
Q_DECLARE_METATYPE(fakekanoodle::Route)

namespace {

// The marker stateTexts gives a field that a state leaves as it was; the read's expected steps use
// it, while the update's steps spell it out as written.
const QString nc = QStringLiteral("NotChange");

// A site row with position 3 and five top bids from 0.90 down to 0.30 unless the caller gives
// others; the last field stays empty.
Keyword kw(const QString &text, const QString &bid, const QString &position = QStringLiteral("3"),
           const QStringList &top = {QStringLiteral("0.90"), QStringLiteral("0.75"), QStringLiteral("0.60"),
                                     QStringLiteral("0.45"), QStringLiteral("0.30")})
{
    return Keyword{text, bid, position, top, {}};
}

// Eleven keywords, one of them on two rows: at the site's first page size of 2 the listing has
// six pages, at the large size of 4 three.
QList<Keyword> standardKeywords()
{
    // After the loop the three flight keywords sit at indexes 0 to 2 and hotels 1 to 7 at 3 to 9.
    // The second "cheap flights" is then inserted at index 6, between hotel 3 and hotel 4. At four
    // a page that puts it on page 2, and the pages hold 4, 4 and 3 rows.
    QList<Keyword> out = {
        kw(QStringLiteral("cheap flights"), QStringLiteral("0.25"), QStringLiteral("2")),
        kw(QStringLiteral("last minute flights"), QStringLiteral("0.40"), QStringLiteral("1"),
           {QStringLiteral("0.90"), QStringLiteral("0.75")}),
        kw(QStringLiteral("flight deals"), QStringLiteral("0.15")),
    };
    // Hotel i bids 0.(10+i): hotel 1 bids 0.11, hotel 2 bids 0.12 and hotel 7 bids 0.17, the
    // values the tests below compare against.
    for (int i = 1; i <= 7; ++i)
        out.append(kw(QStringLiteral("hotel %1").arg(i), QStringLiteral("0.%1").arg(10 + i)));
    out.insert(6, kw(QStringLiteral("cheap flights"), QStringLiteral("0.05"), QStringLiteral("7")));
    return out;
}

// Every test builds its own fixture, so the site always starts with the eleven standard rows and
// no state carries over between slots.
struct Fixture : ConnectorFixture<frmConnectKanoodle, Server>
{
    Fixture() : ConnectorFixture(engines::Kanoodle) { site.setKeywords(standardKeywords()); }

    // The posts to the listing address, each as its form.
    QList<QList<QPair<QString, QString>>> listingPosts()
    {
        // Only POSTs to the listing address count; a GET of the same address is left out, so a
        // read's first entry here is the page-size switch.
        QList<QList<QPair<QString, QString>>> out;
        for (const auto &request : site.http().requestsTo("/managebids.cool")) {
            if (request.method == "POST")
                out.append(request.form);
        }
        return out;
    }
};

// The field names of a form in posted order, repeats kept, so a test can compare the leading
// inputs by name.
QStringList names(const QList<QPair<QString, QString>> &form)
{
    QStringList out;
    for (const auto &pair : form)
        out.append(pair.first);
    return out;
}

} // namespace

class tst_kanoodle_connector : public QObject
{
    Q_OBJECT

private slots:
    void readSwitchesToTheLargeSizeAndReadsEveryPage();
    void pageCountsThatDisagreeMakeTheReadPartly_data();
    void pageCountsThatDisagreeMakeTheReadPartly();
    void readReportsItsStepsInOrder();
    void signInOrHeldSession_data();
    void signInOrHeldSession();
    void updatePostsEveryRowPageByPage();
    void updateReusesTheLoginOrReadsFirst_data();
    void updateReusesTheLoginOrReadsFirst();
    void sessionAlreadyAtTheLargeSize();
    void reReadKeepsTheEnginesBidOfAnUnchangedKeyword();
    void newBidIsPostedAsTheAmountItReadsAs_data();
    void newBidIsPostedAsTheAmountItReadsAs();
    void readFailures_data();
    void readFailures();
    void updateFailures_data();
    void updateFailures();
    void cancel_data();
    void cancel();
    void unusableDefaultKeywordSize_data();
    void unusableDefaultKeywordSize();
    void actionIsMatchedWithoutRegardToCase();
};

void tst_kanoodle_connector::readSwitchesToTheLargeSizeAndReadsEveryPage()
{
    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    // The stored "flight deals" takes the bid the read found, 0.15, and keeps its place ahead of
    // the rows read.
    QVERIFY(storedKeywordsMerged(*f.keywords, QStringLiteral("flight deals"), QStringLiteral("0.15")));
    QStringList expected;
    for (const Keyword &k : f.site.keywords())
        expected.append(k.keyword);
    // Both rows read as "cheap flights": the later one, the duplicate at index 6, is the one named
    // with "(1)".
    expected.replace(expected.lastIndexOf(QStringLiteral("cheap flights")), QStringLiteral("cheap flights(1)"));
    expected.move(expected.indexOf(QStringLiteral("flight deals")), 0); // stored before the read
    QCOMPARE(keywordTexts(*f.keywords), expected);

    const KeywordPtr cheap = f.keyword(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->CurPos(), QStringLiteral("2"));
    QCOMPARE(cheap->FirstBid(), QStringLiteral("0.90"));
    QCOMPARE(cheap->FifthBid(), QStringLiteral("0.30"));
    QCOMPARE(cheap->source(), KeywordSource::Stored);
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.05"));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurPos(), QStringLiteral("7"));
    // Blank cells of the competitors' bids give no bid.
    QCOMPARE(f.keyword(QStringLiteral("last minute flights"))->SecondBid(), QStringLiteral("0.75"));
    // The last minute flights row has only two competitor bids, so its third is empty rather than
    // a zero.
    QCOMPARE(f.keyword(QStringLiteral("last minute flights"))->ThirdBid(), QString());
    QCOMPARE(f.keyword(QStringLiteral("hotel 7"))->CurBid(), QStringLiteral("0.17"));

    // The size switch, then pages 2 and 3 by the page input, all to the listing's address.
    const auto posts = f.listingPosts();
    // Eleven rows at four a page make ceil(11/4) = 3 pages. The switch post carries pagenum 1 and
    // replaces the first page, so only pages 2 and 3 need posts of their own.
    QCOMPARE(posts.size(), 3);
    QCOMPARE(posts.at(0), (QList<QPair<QString, QString>>{{"pagesize", "4"}, {"pagenum", "1"}}));
    QCOMPARE(posts.at(1), (QList<QPair<QString, QString>>{{"pagenum", "2"}}));
    QCOMPARE(posts.at(2), (QList<QPair<QString, QString>>{{"pagenum", "3"}}));
    QCOMPARE(f.site.lastSessionPageSize(), 4);
    // One row field for each of the eleven rows read over all pages, the duplicate included.
    QCOMPARE(f.connector->rowFields().count(), 11);
    QCOMPARE(f.connector->keywordSize(), 4);
    // The bid form's own inputs around the rows, not those of its add-keyword part.
    QStringList pageFields;
    for (const auto &entry : f.connector->pageFields())
        pageFields.append(entry.record->sFieldName);
    QCOMPARE(pageFields, (QStringList{"acct", "pagenum", "sort", "save"}));
    QCOMPARE(f.site.loginCount(), 1);
    QVERIFY(!f.env.errorLog().contains(QStringLiteral("pa ss")));
    // GetBids completes exactly once; no later completion arrives.
    QVERIFY(f.host->noFurtherCompletion());
}

void tst_kanoodle_connector::pageCountsThatDisagreeMakeTheReadPartly_data()
{
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<bool>("partly");
    // The removed text never appears on the page, so nothing changes and every page still states
    // three pages.
    QTest::addRow("every page counts three") << QByteArray("no such text") << false;
    // Page 2 of the large size states no count: the read cannot know it reached every page.
    QTest::addRow("page 2 states no count") << QByteArray(" of 3") << true;
}

void tst_kanoodle_connector::pageCountsThatDisagreeMakeTheReadPartly()
{
    QFETCH(QByteArray, removed);
    QFETCH(bool, partly);
    Fixture f;
    QVERIFY(f.ok);
    Fault fault;
    // The fault touches only the page-2 reply. Even when that page drops its count, all eleven
    // rows are still read, and only readPartly tells the two cases apart.
    fault.skip = 1; // the size switch comes first; page 2 next
    fault.times = 1;
    fault.removeText = removed;
    f.site.setFault(Route::ListingPost, fault);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.keywords->count(), 11);
    QCOMPARE(f.connector->readPartly(), partly);
}

void tst_kanoodle_connector::readReportsItsStepsInOrder()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    const QList<QStringList> expected = {
        {"Connect to Kanoodle", "0", "12"},
        {"Connect to Kanodle successfully...", nc, nc},
        {"Log in...", nc, nc},
        {"Log in Successfully", nc, nc},
        {"Looking for Keywords in your account...", nc, nc},
        {"Retrieving keyword bid data ... ", nc, nc},
        {nc, nc, "+4"},
        {"Keyword bid data has been successfully retrieved", "0", nc},
    };
    QCOMPARE(stateTexts(*f.host), expected);
    // The read starts at a maximum of 12 and one step adds 4, giving 12 + 4 = 16.
    QCOMPARE(f.host->progress.maximum, 16);
    QVERIFY(f.host->progressEvents > 0);
}

void tst_kanoodle_connector::signInOrHeldSession_data()
{
    QTest::addColumn<bool>("bothTexts");
    QTest::addColumn<int>("logins");

    QTest::addRow("session held: nothing posted") << false << 1;
    QTest::addRow("login page that also links to managebids.cool") << true << 2;
}

// The first GetBids signs in once. The second either reuses that session, leaving the login count
// at 1, or meets a login page that also links onward and signs in again, bringing it to 2.
void tst_kanoodle_connector::signInOrHeldSession()
{
    QFETCH(bool, bothTexts);
    QFETCH(int, logins);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.site.setLoginPageShowsBoth(bothTexts);
    // States are cleared so the sign-in check below sees only the second read.
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.loginCount(), logins);
    QCOMPARE(f.site.http().requestsTo("/login/submit").size(), logins);
    QCOMPARE(f.keywords->count(), 11);
    const bool signedIn = std::any_of(f.host->states.cbegin(), f.host->states.cend(),
                                      [](const auto &s) { return s.sMsg == QStringLiteral("Log in..."); });
    QCOMPARE(signedIn, bothTexts);
}

void tst_kanoodle_connector::updatePostsEveryRowPageByPage()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    // The three changed rows lie on different pages at four a page: index 0 on page 1, the
    // duplicate at index 6 on page 2, and hotel 7 at index 10 on page 3.
    f.keyword(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55"));
    f.keyword(QStringLiteral("cheap flights(1)"))->setNewBid(QStringLiteral("0.07"));
    f.keyword(QStringLiteral("hotel 7"))->setNewBid(QStringLiteral("1.23"));
    // A keyword of the account on no page: its new bid is not posted, the toolkit notes it. (One added
    // locally is not on the engine at all: no connector posts it.)
    auto local = KeywordPtr::create();
    local->setKeyword(QStringLiteral("new idea"));
    local->setNewBid(QStringLiteral("0.50"));
    local->setSource(KeywordSource::Stored);
    // Stored but on no page the site serves; it must not stop the posts of the rows that are
    // there.
    f.keywords->add(local);
    f.host->states.clear();

    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.last().text, QString());

    // One post per page at the large size, every row of it, changed or not, the page's own
    // inputs first.
    const QList<Update> updates = f.site.updates();
    // Three posts, one per page, even though only three rows changed: unchanged rows are posted
    // with their read bids.
    QCOMPARE(updates.size(), 3);
    QList<int> pages;
    QList<int> rows;
    for (const Update &u : updates) {
        pages.append(u.page);
        rows.append(int(u.bids.size()));
        QCOMPARE(names(u.form).mid(0, 4), (QStringList{"acct", "pagenum", "sort", "save"}));
        // The second field of each post is the page input, and it must name the page the post is
        // for.
        QCOMPARE(u.form.at(1).second, QString::number(u.page));
        QCOMPARE(u.form.at(4), (QPair<QString, QString>{QString(), QString()})); // the row's blank first input
    }
    QCOMPARE(pages, (QList<int>{1, 2, 3}));
    QCOMPARE(rows, (QList<int>{4, 4, 3}));
    // The two "cheap flights" rows share their text, so the site's rows are told apart by index: 0
    // is the original and 6 the duplicate.
    QCOMPARE(f.site.keywords().at(0).bid, QStringLiteral("0.55"));
    QCOMPARE(f.site.keywords().at(6).bid, QStringLiteral("0.07"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 7")), QStringLiteral("1.23"));
    // Hotel 6 was posted with its page but left unchanged, so the site keeps 0.16.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 6")), QStringLiteral("0.16"));
    QCOMPARE(f.site.loginCount(), 1); // within the reuse time of the read

    // The replies were read again: the records show the bids in force.
    QCOMPARE(f.keyword(QStringLiteral("cheap flights"))->CurBid(), QStringLiteral("0.55"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 7"))->CurBid(), QStringLiteral("1.23"));
    QCOMPARE(f.keyword(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.07"));
    // The keyword found on no page is written to the log with the bid that was never posted.
    QVERIFY(f.env.errorLog().contains(QStringLiteral("Keyword: new idea NewBid: 0.50")));

    const QList<QStringList> expected = {
        {"Please wait while updating your keyword bids ....", "0", "4"},
        {"Updating bids...", "Notchange", "Notchange"},
        {"Notchange", "Notchange", "+4"},
        {"Keyword bids have been successfully updated", "0", "Notchange"},
    };
    QCOMPARE(stateTexts(*f.host), expected);

    // A later read shows the new bids.
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.keyword(QStringLiteral("hotel 7"))->CurBid(), QStringLiteral("1.23"));
}

void tst_kanoodle_connector::updateReusesTheLoginOrReadsFirst_data()
{
    // The shared login-reuse rows with a limit of 60 minutes, the limit
    // reReadKeepsTheEnginesBidOfAnUnchangedKeyword passes by waiting 61.
    addLoginReuseRows(60);
}

void tst_kanoodle_connector::updateReusesTheLoginOrReadsFirst()
{
    QFETCH(int, minutes);
    QFETCH(bool, disconnect);
    QFETCH(bool, reads);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.readThenAgeLogin(minutes, disconnect));
    f.keyword(QStringLiteral("hotel 1"))->setNewBid(QStringLiteral("0.99"));
    const auto loginPages = f.site.http().requestsTo("/login").size();
    f.host->states.clear();
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    // A re-read before the update fetches the login page once more; a reused login fetches
    // nothing.
    QCOMPARE(f.site.http().requestsTo("/login").size(), loginPages + (reads ? 1 : 0));
    // The first state shows whether the update opened with a read or went straight to posting.
    QCOMPARE(f.host->states.first().sMsg, reads ? QStringLiteral("Connect to from Kanoodle")
                                                : QStringLiteral("Please wait while updating your keyword bids ...."));
    // The re-read did not overwrite the caller's new bid before it was posted.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 1")), QStringLiteral("0.99"));
    QCOMPARE(f.keyword(QStringLiteral("hotel 1"))->CurBid(), QStringLiteral("0.99"));
}

void tst_kanoodle_connector::sessionAlreadyAtTheLargeSize()
{
    Fixture f;
    QVERIFY(f.ok);
    // Only the three flight keywords, so one page at four a page holds them all.
    f.site.setKeywords(standardKeywords().mid(0, 3));
    QVERIFY(f.run(QStringLiteral("GetBids"))); // switches the session to 4 a page
    // The first read posts only the size switch. The second read adds no post, since the held
    // session already shows four a page.
    QCOMPARE(f.listingPosts().size(), 1);
    // The session is held and already at the large size: one page of three rows, no switch.
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.listingPosts().size(), 1);
    QCOMPARE(f.connector->keywordSize(), 3);

    f.keyword(QStringLiteral("flight deals"))->setNewBid(QStringLiteral("0.66"));
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.updates().size(), 1);
    // The single page goes in a single post that carries all three rows.
    QCOMPARE(f.site.updates().first().bids.size(), 3);
    QCOMPARE(f.site.bidOf(QStringLiteral("flight deals")), QStringLiteral("0.66"));
}

void tst_kanoodle_connector::reReadKeepsTheEnginesBidOfAnUnchangedKeyword()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    // The advertiser changes a bid on the site after the read; the update comes past the login
    // reuse time, so the connector reads again before it posts.
    QList<Keyword> onSite = f.site.keywords();
    for (Keyword &k : onSite) {
        if (k.keyword == QStringLiteral("hotel 2"))
            k.bid = QStringLiteral("0.52");
    }
    f.site.setKeywords(onSite);
    // 61 minutes is past the reuse time, so the update reads the listing again before posting.
    f.clock.advanceSecs(61 * 60);
    f.keyword(QStringLiteral("hotel 1"))->setNewBid(QStringLiteral("0.99"));
    // The new bid still equals the bid read, 0.12, so the connector treats the row as unchanged.
    QCOMPARE(f.keyword(QStringLiteral("hotel 2"))->NewBid(), QStringLiteral("0.12")); // not a changed bid

    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 1")), QStringLiteral("0.99"));
    // The bid read last was never changed here: the bid the engine holds now stays.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 2")), QStringLiteral("0.52"));
}

void tst_kanoodle_connector::newBidIsPostedAsTheAmountItReadsAs_data()
{
    // clang-format off
    QTest::addColumn<QString>("newBid");
    QTest::addColumn<QString>("posted");

    // The limits are checked on the amount as written ("," is the decimal point there): the engine
    // gets exactly that decimal with "." as the point, never a text it could read as another number
    // and never one rounded on the way.
    QTest::addRow("decimal comma") << "1,25" << "1.25";
    QTest::addRow("comma, not a thousands separator") << "1,000" << "1.000";
    QTest::addRow("currency sign") << "$0.75" << "0.75";
    QTest::addRow("euro") << "0.65 EUR" << "0.65";
    QTest::addRow("leading comma") << ",5" << "0.5";
    QTest::addRow("plain decimal as written") << "0.70" << "0.70";
    QTest::addRow("more digits than a float holds") << "$12345.678" << "12345.678";
    // clang-format on
}

void tst_kanoodle_connector::newBidIsPostedAsTheAmountItReadsAs()
{
    QFETCH(QString, newBid);
    QFETCH(QString, posted);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    // A limit that none of the forms reaches: the form alone decides what goes out.
    f.keyword(QStringLiteral("hotel 1"))->setMaxBid(QStringLiteral("20000"));
    f.keyword(QStringLiteral("hotel 1"))->setNewBid(newBid);
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 1")), posted);
}

void tst_kanoodle_connector::readFailures_data()
{
    // clang-format off
    QTest::addColumn<Route>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logLine");

    // The fixture's own password; only the wrong-password row puts another in its place.
    const QString pw = ConnectorFixture<frmConnectKanoodle, Server>::kPassword;
    const Fault none = noFault();
    const Fault notFound = statusFault(404);
    const Fault empty = emptyBodyFault();

    // An empty log line means the log is not checked for that row.
    QTest::addRow("login page missing") << Route::Login << notFound << pw << 200200 << "Get Bid failed"
                                        << "frmConnectKanoodle_GetPage error:  HTTP status 404";
    QTest::addRow("login page empty") << Route::Login << empty << pw << 200200 << "Get Bid failed"
                                      << "";
    Fault noLogMeIn;
    // Without "Log Me In!" the login page shows neither text the connector tells pages apart by,
    // which gives code 200102.
    noLogMeIn.removeText = "Log Me In!";
    QTest::addRow("page with neither text")
        << Route::Login << noLogMeIn << pw << 200102 << "Unable to Connect to server"
        << "";
    Fault noForm;
    noForm.removeText = "<form name=\"login\"";
    QTest::addRow("login page without its form") << Route::Login << noForm << pw << 200103 << "Unable to get login page"
                                                 << "";
    QTest::addRow("wrong password") << Route::Login << none << QStringLiteral("guess") << 200104
                                    << "Unable to login, please check you user name and password then try again."
                                    << "";
    QTest::addRow("login reply empty") << Route::LoginPost << empty << pw << 200105 << "login failed"
                                       << "";
    Fault serverError;
    serverError.status = 500;
    // A 500 from the bid management page ends with 200106 and no message text.
    QTest::addRow("bid management page failing") << Route::ManageBids << serverError << pw << 200106 << ""
                                                 << "";
    Fault noPager;
    noPager.removeText = "<div class=\"pager\">";
    QTest::addRow("no page count") << Route::ManageBids << noPager << pw << 200107 << "Retrieving keyword bid failed."
                                   << "Kanoodle FindNumberPages is 0";
    QTest::addRow("no page count after the switch")
        << Route::ListingPost << noPager << pw << 200107 << "Retrieving keyword bid failed."
        << "Kanoodle FindNumberPages is 0";
    Fault switchEmpty;
    switchEmpty.emptyBody = true;
    switchEmpty.times = 4; // both tries of the walk, each sent twice by the transport
    QTest::addRow("page-size post without reply")
        << Route::ListingPost << switchEmpty << pw << 200107 << "Retrieving keyword bid failed."
        << "";
    Fault laterNoForm;
    // The switch and the page-2 posts come back whole; the third, for page 3, lacks the bid form.
    laterNoForm.skip = 2;
    laterNoForm.removeText = "<form name=\"mb\"";
    QTest::addRow("last page without the bid form")
        << Route::ListingPost << laterNoForm << pw << 200107 << "Retrieving keyword bid failed."
        << "frmConnectKanoodle_GetPageKeywordBids error: m_sMbFormStart or m_sMbFormEnd.";
    // clang-format on
}

void tst_kanoodle_connector::readFailures()
{
    QFETCH(Route, route);
    QFETCH(Fault, fault);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, logLine);

    Fixture f;
    QVERIFY(f.ok);
    f.site.setFault(route, fault);
    f.account->setPassword(password);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    QVERIFY(f.run(QStringLiteral("GetBids")));
    // endedOnlyWith gives an empty text when there was exactly one completion with this event,
    // code and text, and a description of what happened otherwise.
    QCOMPARE(f.endedOnlyWith(1, QStringLiteral("GetBidsCompleted"), code, text), QString());
    // A failed read leaves the stored keyword as it was stored.
    QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
    if (!logLine.isEmpty())
        QVERIFY2(f.env.errorLog().contains(logLine), qPrintable(f.env.errorLog()));
    QVERIFY(!f.connector->isRunning());
}

void tst_kanoodle_connector::updateFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("posts"); // update posts the site received

    Fault empty;
    empty.emptyBody = true;
    // The transport sends an unanswered post once more; no later page is posted.
    QTest::addRow("first reply empty") << empty << 2;
    // Page 1's post succeeds; page 2's goes unanswered and is sent twice, for 1 + 2 = 3 posts.
    Fault secondEmpty = empty;
    secondEmpty.skip = 1;
    QTest::addRow("second reply empty") << secondEmpty << 3;
    Fault noForm;
    noForm.skip = 1;
    noForm.removeText = "<form name=\"mb\"";
    // The reply has a body, so nothing is sent again: page 1 and page 2 make 2 posts, and page 3
    // is never posted.
    QTest::addRow("second reply without the bid form") << noForm << 2;
}

void tst_kanoodle_connector::updateFailures()
{
    QFETCH(Fault, fault);
    QFETCH(int, posts);

    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.run(QStringLiteral("GetBids")));
    f.site.setFault(Route::Update, fault);
    f.keyword(QStringLiteral("hotel 7"))->setNewBid(QStringLiteral("0.44"));
    QVERIFY(f.run(QStringLiteral("Update")));
    QCOMPARE(f.endedOnlyWith(2, QStringLiteral("UpdateBidsCompleted"), 200300, QStringLiteral("Update Bid failed")),
             QString());
    QCOMPARE(f.site.updates().size(), posts);
    // Hotel 7 is on page 3, which no failing case reaches, so the site keeps 0.17.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 7")), QStringLiteral("0.17")); // its page was never posted
}

void tst_kanoodle_connector::cancel_data()
{
    // clang-format off
    QTest::addColumn<QString>("action");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("code");

    // The skip column counts the matching requests let through before the one that hangs: in the
    // page walk the switch passes and page 2 hangs.
    QTest::addRow("read: page walk") << "GetBids" << Route::ListingPost << 1 << 200101;
    QTest::addRow("read: sign-in") << "GetBids" << Route::LoginPost << 0 << 200101;
    QTest::addRow("update: second post") << "Update" << Route::Update << 1 << 200201;
    // clang-format on
}

void tst_kanoodle_connector::cancel()
{
    QFETCH(QString, action);
    QFETCH(Route, route);
    QFETCH(int, skip);
    QFETCH(int, code);

    Fixture f;
    QVERIFY(f.ok);
    addStoredKeywords(*f.keywords, QStringLiteral("flight deals"));
    // An update case reads first so that its posts have rows to carry.
    QVERIFY(f.readFirstIfUpdate(action));
    const QByteArray path = route == Route::LoginPost ? "/login/submit" : "/managebids.cool";
    const auto seen = f.hangAndDisconnect(route, "POST", path, skip);
    QVERIFY(f.run(action));
    const QString event = completionEvent(action);
    QCOMPARE(f.endedOnlyWith(1, event, code, QStringLiteral("Connection Cancelled")), QString());
    // Nothing is requested after the cancelled request.
    QCOMPARE(f.site.http().requests().last().path, path);
    // Skip + 1 requests reached the route: those let through plus the one that hung.
    QCOMPARE(*seen, skip + 1);
    if (action == QStringLiteral("GetBids"))
        QVERIFY(storedKeywordsUnchanged(*f.keywords, QStringLiteral("flight deals")));
}

void tst_kanoodle_connector::unusableDefaultKeywordSize_data()
{
    // clang-format off
    QTest::addColumn<QString>("value"); // "" : key removed
    // An empty value stands for a removed key.
    QTest::addRow("missing") << "";
    QTest::addRow("not a number") << "ten";
    // clang-format on
}

void tst_kanoodle_connector::unusableDefaultKeywordSize()
{
    QFETCH(QString, value);

    Fixture f;
    QVERIFY(f.ok);
    if (value.isEmpty())
        f.dataFile.remove(engines::Kanoodle, QStringLiteral("DefaultKeywordSize"));
    else
        f.dataFile.set(engines::Kanoodle, QStringLiteral("DefaultKeywordSize"), value);
    f.rewriteDataFile();
    QVERIFY(f.run(QStringLiteral("GetBids")));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 200200);
    QCOMPARE(f.last().text, QStringLiteral("Get Bid failed"));
    // The unusable size fails the run in Prepare, before any request reaches the site.
    QCOMPARE(f.site.http().requestCount(), 0);
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectKanoodle_Prepare Error:  ")));
}

void tst_kanoodle_connector::actionIsMatchedWithoutRegardToCase()
{
    Fixture f;
    QVERIFY(f.ok);
    f.connector->setKeywordsCollection(f.keywords);
    // The lower-case "getbids" still runs a full read of all eleven rows.
    f.connector->setAction(QStringLiteral("getbids"));
    f.connector->Prepare();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.last().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.last().code, 0);
    QCOMPARE(f.keywords->count(), 11);

    // An action the connector does not run: it disarms without sending any completion.
    f.connector->setAction(QStringLiteral("Lookup"));
    f.connector->Prepare();
    QTRY_VERIFY(!f.connector->isArmed());
    QVERIFY(f.host->noFurtherCompletion(100));
}

QTEST_GUILESS_MAIN(tst_kanoodle_connector)
#include "tst_kanoodle_connector.moc"
