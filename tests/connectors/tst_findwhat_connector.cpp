// The FindWhat connector end to end over loopback HTTP against the simulated FindWhat site.
#include "ConnectorFixture.h"
#include "ConnectorHost.h"
#include "EngineDataFile.h"
#include "FakeFindWhat.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "connectors/ConnectorErrorCode.h"
#include "connectors/frmConnectFindWhat.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "platform/IniFile.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace fakefindwhat;

// Registers Route so that it can be a QTest data column.
Q_DECLARE_METATYPE(fakefindwhat::Route)

namespace {

// A keyword with its bid, position "3" unless another is given, and the same five top bids from
// 0.90 down to 0.30; the last member is left empty.
Keyword kw(const QString &text, const QString &bid, const QString &position = QStringLiteral("3"))
{
    return Keyword{text,
                   bid,
                   position,
                   {QStringLiteral("0.90"), QStringLiteral("0.75"), QStringLiteral("0.60"), QStringLiteral("0.45"),
                    QStringLiteral("0.30")},
                   {}};
}

// Four listings over two Account Manager pages: one with 23 keywords (12 pages of 2, more than
// the ten the page table shows), one without a keyword form, one with a keyword that another
// listing has too.
QList<Site> standardSites()
{
    // A listing: its number, its host, its keywords and whether its page has a keyword form; this
    // one holds three keywords, two pages at two keywords per page.
    Site flights{QStringLiteral("11"), QStringLiteral("www.flights.example"), {}, true};
    // "flight deals" has an empty position, so no position option is marked selected and its
    // CurPos reads empty.
    flights.keywords = {kw(QStringLiteral("cheap flights"), QStringLiteral("0.25"), QStringLiteral("2")),
                        kw(QStringLiteral("last minute flights"), QStringLiteral("0.40")),
                        kw(QStringLiteral("flight deals"), QStringLiteral("0.15"), QString())};
    Site hotels{QStringLiteral("12"), QStringLiteral("www.hotels.example"), {}, true};
    // Names "hotel 01" to "hotel 23", zero-padded, with bids 0.11 to 0.33: for i = 23 the bid is
    // "0." followed by 10 + 23, so "0.33"; at two per page they fill twelve pages.
    for (int i = 1; i <= 23; ++i)
        hotels.keywords.append(
            kw(QStringLiteral("hotel %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("0.%1").arg(10 + i)));
    // A listing without a keyword form: reading it logs the missing form and adds no keyword.
    Site empty{QStringLiteral("13"), QStringLiteral("www.soon.example"), {}, false};
    Site more{QStringLiteral("14"), QStringLiteral("www.more.example"), {}, true};
    // The same text as the first listing's keyword, with its own bid and position; the read stores
    // it as "cheap flights(1)".
    more.keywords = {kw(QStringLiteral("cheap flights"), QStringLiteral("0.05"), QStringLiteral("7"))};
    return {flights, hotels, empty, more};
}

// Builds one simulated site, writes an engine data file that points at it, and wires an account
// with the same credentials, the connector and a ConnectorHost that starts actions and records
// their states, progress and completions.
struct Fixture
{
    Fixture()
    {
        site.setSites(standardSites());
        // Two sites per Account Manager page puts the four standard listings on two site-list
        // pages.
        site.setSitesPerPage(2);
        // The blank and the ampersand in the password test its encoding and that it never reaches
        // the log.
        site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("pa ss&word"));
        ok = site.start();
        // The data file is written from the running server's address, so start must come first;
        // clearCache drops settings read earlier, so the connector reads the file just written.
        site.writeInto(dataFile);
        dataFile.write();
        ini::clearCache();

        account = QSharedPointer<clsAccount>::create();
        account->setEngine(engines::FindWhat);
        account->setAccountName(QStringLiteral("Main"));
        account->setUserName(QStringLiteral("advertiser"));
        account->setPassword(QStringLiteral("pa ss&word"));

        keywords = KeywordCollectionPtr::create();
        connector = std::make_unique<frmConnectFindWhat>();
        connector->setStartInterval(5);
        connector->setRequestTimeOut(10000);
        // The sign-in reuse time is measured on this clock, so tests move it instead of waiting.
        connector->setClock(&clock);
        connector->setAccount(account);
        host = std::make_unique<ConnectorHost>(connector.get(), keywords);
        // Account defaults for the keywords read; readsEveryKeywordOfEverySite expects this host
        // as the URL of "hotel 23", a keyword of the hotels listing.
        host->setAccountDefaults(QStringLiteral("www.flights.example"), QStringLiteral("2"), QStringLiteral("0.05"));
    }

    // Call after editing dataFile, so the edit is written and no cached settings hide it.
    void rewriteDataFile()
    {
        dataFile.write();
        ini::clearCache();
    }

    // Returns "<missing>" for an absent key, so a comparison with an expected bid fails with a
    // readable value instead of going through a null record.
    QString key(const QString &keyword) const
    {
        const KeywordPtr record = keywords->item(keyword);
        return record ? record->CurBid() : QStringLiteral("<missing>");
    }

    // Members are built in declaration order, env first and host last.
    TestEnvironment env;
    MockClock clock;
    Server site;
    EngineDataFile dataFile;
    bool ok = false;
    QSharedPointer<clsAccount> account;
    KeywordCollectionPtr keywords;
    std::unique_ptr<frmConnectFindWhat> connector;
    // host keeps the raw pointer connector.get(); declared after connector, it is destroyed before
    // it.
    std::unique_ptr<ConnectorHost> host;
};

// The keyword texts in collection order, which the tests compare with the order of the site's
// pages.
QStringList keywordTexts(const KeywordCollection &keywords)
{
    QStringList out;
    for (const auto &entry : keywords)
        out.append(entry.record->Keyword());
    return out;
}

// A stored keyword with its own settings, for the checks that a failed read keeps them.
void addStoredKeyword(KeywordCollection &keywords)
{
    // Two stored records: "cheap flights", which the site lists, with bids and settings of its
    // own, and "retired keyword", which no listing has; a whole read drops the second, a failed
    // read keeps both.
    auto record = KeywordPtr::create();
    record->setKeyword(QStringLiteral("cheap flights"));
    record->setCurBid(QStringLiteral("0.11"));
    record->setNewBid(QStringLiteral("0.33"));
    record->setMaxBid(QStringLiteral("1.50"));
    record->setBidTo(QStringLiteral("2"));
    keywords.add(record);
    auto gone = KeywordPtr::create();
    gone->setKeyword(QStringLiteral("retired keyword"));
    gone->setCurBid(QStringLiteral("0.20"));
    keywords.add(gone);
}

bool storedKeywordsUnchanged(const KeywordCollection &keywords)
{
    // Exactly the two records of addStoredKeyword with their values and the Stored source, so any
    // change a failed read made would show.
    if (keywords.count() != 2)
        return false;
    const KeywordPtr first = keywords.item(QStringLiteral("cheap flights"));
    return first && first->CurBid() == QStringLiteral("0.11") && first->NewBid() == QStringLiteral("0.33") &&
           first->MaxBid() == QStringLiteral("1.50") && first->source() == KeywordSource::Stored &&
           keywords.contains(QStringLiteral("retired keyword"));
}

} // namespace

// Each slot builds a Fixture, starts GetBids or UpdateBids through the host, waits for the
// completion events and checks codes, texts, the collection, the requests and posts the simulated
// site recorded and the error log.
class tst_findwhat_connector : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryKeywordOfEverySite();
    void everySpellingReadsUpdatesAndReadsBack_data();
    void everySpellingReadsUpdatesAndReadsBack();
    void readReportsItsStepsInOrder();
    void readDropsKeywordsTheEngineNoLongerLists();
    void readOfAnAccountWithoutWebSites();
    void readOfThreeSiteListPages();
    void pageLinkWithoutAddress_data();
    void pageLinkWithoutAddress();
    void keywordWithSemicolonIsLeftAlone();
    void aReadHoldsWhatThePageShowsOrIsPartial_data();
    void aReadHoldsWhatThePageShowsOrIsPartial();
    void updatePostsEveryRowAndReadsBack();
    void eachPageIsPostedWithItsOwnRows();
    void aBidOnNoRowIsNamedAndTheUpdateFails();
    void newBidThatIsNoAmountKeepsTheBidRead_data();
    void newBidThatIsNoAmountKeepsTheBidRead();
    void secondUpdateWithinReuseTimeSkipsSignIn();
    void updateAfterReuseTimeSignsInAndKeepsNewBids();
    void updateAfterAFailedReadReadsEveryPageFirst();
    void readFailures_data();
    void readFailures();
    void updateFailures_data();
    void updateFailures();
    void reReadFailureKeepsCallersNewBids();
    void cancelDuringRead();
    void cancelDuringUpdate();
    void cancelWhileArmedUsesNoNetwork();
    void cancelDuringEachBlockingCall_data();
    void cancelDuringEachBlockingCall();
    void cancelledUpdateWhileArmedPostsNothing_data();
    void cancelledUpdateWhileArmedPostsNothing();
    void failedPrepareStillCompletes_data();
    void failedPrepareStillCompletes();
    void failureOfOneActionIsNotReportedByTheNext();
    void failingStateHandlerEndsTheAction_data();
    void failingStateHandlerEndsTheAction();
    void failingProgressHandlerIsContained();
    void unknownActionStartsNothing();
};

// A whole read of the standard sites without any fault.
void tst_findwhat_connector::readsEveryKeywordOfEverySite()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    // Waits until one completion has arrived; the action runs after GetBids returns, as
    // cancelWhileArmedUsesNoNetwork shows.
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().event, QStringLiteral("GetBidsCompleted"));
    // Code 0 with an empty text marks success.
    QCOMPARE(f.host->completions.first().code, 0);
    QCOMPARE(f.host->completions.first().text, QString());

    // Every keyword of every page, the second "cheap flights" under the counted key.
    QStringList expected = f.site.allKeywords();
    // A repeated keyword text is stored under the text followed by "(1)", so both rows keep a
    // record.
    expected.replace(expected.lastIndexOf(QStringLiteral("cheap flights")), QStringLiteral("cheap flights(1)"));
    QCOMPARE(keywordTexts(*f.keywords), expected);
    // 3 + 23 + 1 keywords; the listing without a form adds none.
    QCOMPARE(f.keywords->count(), 27);
    // readPartly tells whether any part of the listing went unread; a whole read leaves it false.
    QVERIFY(!f.connector->readPartly());

    const KeywordPtr cheap = f.keywords->item(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.25"));
    // NewBid starts as the bid read, so a row whose NewBid is left alone is posted with its own
    // bid.
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->CurPos(), QStringLiteral("2"));
    QCOMPARE(cheap->FirstBid(), QStringLiteral("0.90"));
    QCOMPARE(cheap->FifthBid(), QStringLiteral("0.30"));
    QCOMPARE(cheap->source(), KeywordSource::Stored); // the host's clean-up after the read
    QCOMPARE(f.keywords->item(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.05"));
    QCOMPARE(f.keywords->item(QStringLiteral("flight deals"))->CurPos(), QString()); // nothing selected
    // hotel 23's bid from the kw loop, "0.33".
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 23"))->CurBid(), QStringLiteral("0.33"));
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 23"))->URL(), QStringLiteral("www.flights.example"));

    // Two pages for the first listing, twelve for the second, one for the last.
    QCOMPARE(f.connector->pages().size(), 15);
    QCOMPARE(f.site.http().requestsTo("/kw").size(), 1 + 12 + 1 + 1 + 1 + 0);
    // One sign-in serves the whole read.
    QCOMPARE(f.site.loginCount(), 1);

    // The read logs its steps with CR LF line ends.
    const QString log = f.env.errorLog();
    QVERIFY(log.contains(QStringLiteral("GetBids start ...\r\n")));
    QVERIFY(log.contains(QStringLiteral("Get number of page...\r\n")));
    QVERIFY(log.contains(QStringLiteral("Retrieving keyword bids from your account ...\r\n")));
    QVERIFY(log.contains(QStringLiteral("Retrieving keyword bids successfully\r\n")));
    // The listing without keywords logs its missing form; no password reaches the log.
    QVERIFY(log.contains(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: m_sKeywordFormStart or "
                                        "m_sKeywordFormEnd.")));
    // The password appears in the log neither as typed nor with its blank percent-encoded.
    QVERIFY(!log.contains(QStringLiteral("pa ss")));
    QVERIFY(!log.contains(QStringLiteral("pa%20ss")));
    QVERIFY(f.host->noFurtherCompletion());
}

// Each row switches on page spellings of the simulated site; the test reads, raises every bid,
// posts and reads back, so each spelling is checked both for reading and for posting.
void tst_findwhat_connector::everySpellingReadsUpdatesAndReadsBack_data()
{
    QTest::addColumn<fakesite::Spelling>("spelling");
    QTest::addColumn<bool>("specialKeywords");
    QTest::addColumn<int>("sitesPerPage");
    // A default Spelling with one setting changed by the given function.
    const auto with = [](const std::function<void(fakesite::Spelling &)> &set) {
        fakesite::Spelling s;
        set(s);
        return s;
    };
    // Every boolean spelling at once, with striped rows and single-quoted attributes; nbsp and
    // blanksInEndTags are left off here and tested in their own rows.
    fakesite::Spelling all;
    all.lineBreaks = all.inlineTags = all.upperCase = all.attributeQuotes = true;
    all.disabledNext = all.summaryRow = all.hiddenInputFirst = true;
    all.quotedGtInInputs = all.quotedGtInLinks = all.hiddenCellText = all.commentedOut = all.scripts = true;
    // Templates holding rows are no spelling a read takes whole: the reading does not model their contents.
    all.nulInCells = all.byteOrderMark = all.scriptedAddresses = all.otherSelectedAttributes = true;
    all.omittedEnds = all.upperCaseEveryTag = all.numberBidInputs = all.noscriptCopies = true;
    all.repeatedSelected = true;
    all.rowClass = fakesite::RowClass::Striped;
    all.tagAttributes = fakesite::Spelling::TagAttributes::SingleQuoted;
    // A default Spelling in which only the way tag attributes are written is changed.
    const auto attributes = [](fakesite::Spelling::TagAttributes how) {
        fakesite::Spelling s;
        s.tagAttributes = how;
        return s;
    };
    QTest::addRow("many pages") << fakesite::Spelling() << false << 2;
    // Ten sites per page fit all four listings on one Account Manager page, so no second site-list
    // page is read.
    QTest::addRow("one Account Manager page") << fakesite::Spelling() << false << 10;
    QTest::addRow("line breaks and blanks") << with([](auto &s) { s.lineBreaks = true; }) << false << 2;
    QTest::addRow("nbsp") << with([](auto &s) { s.nbsp = true; }) << false << 2;
    QTest::addRow("inline tags") << with([](auto &s) { s.inlineTags = true; }) << false << 2;
    QTest::addRow("upper-case inputs, attribute order") << with([](auto &s) { s.upperCase = true; }) << false << 2;
    QTest::addRow("attribute quotes and blanks") << with([](auto &s) { s.attributeQuotes = true; }) << false << 2;
    QTest::addRow("disabled next on the last page") << with([](auto &s) { s.disabledNext = true; }) << false << 2;
    QTest::addRow("summary row") << with([](auto &s) { s.summaryRow = true; }) << false << 2;
    QTest::addRow("hidden input before the bid") << with([](auto &s) { s.hiddenInputFirst = true; }) << false << 2;
    // No spelling change, but four extra keywords holding "&", quotes, a tag-like text and
    // accented letters are added.
    QTest::addRow("keywords with &, quotes and non-ASCII text") << fakesite::Spelling() << true << 2;
    QTest::addRow("> in quoted values of inputs") << with([](auto &s) { s.quotedGtInInputs = true; }) << false << 2;
    QTest::addRow("> in quoted values of links") << with([](auto &s) { s.quotedGtInLinks = true; }) << false << 2;
    QTest::addRow("comments and titles in cell texts") << with([](auto &s) { s.hiddenCellText = true; }) << false << 2;
    QTest::addRow("a commented-out row and link") << with([](auto &s) { s.commentedOut = true; }) << false << 2;
    QTest::addRow("scripts and styles holding a count line, a link, inputs and a row")
        << with([](auto &s) { s.scripts = true; }) << false << 2;
    QTest::addRow("SCRIPT and STYLE in upper case")
        << with([](auto &s) { s.scripts = s.upperCase = true; }) << false << 2;
    QTest::addRow("a NUL at the end of every cell text") << with([](auto &s) { s.nulInCells = true; }) << false << 2;
    QTest::addRow("UTF-8 behind a byte-order mark, no charset named")
        << with([](auto &s) { s.byteOrderMark = true; }) << true << 2;
    QTest::addRow("options whose other attributes speak of selection")
        << with([](auto &s) { s.otherSelectedAttributes = true; }) << false << 2;
    QTest::addRow("handlers and data attributes naming other addresses")
        << with([](auto &s) { s.scriptedAddresses = true; }) << false << 2;
    QTest::addRow("omitted </td>, </tr> and </option>") << with([](auto &s) { s.omittedEnds = true; }) << false << 2;
    QTest::addRow("</td >, </tr > and </option >") << with([](auto &s) { s.blanksInEndTags = true; }) << false << 2;
    QTest::addRow("tag attributes after a line break")
        << attributes(fakesite::Spelling::TagAttributes::AfterLineBreak) << false << 2;
    QTest::addRow("tag attributes unquoted") << attributes(fakesite::Spelling::TagAttributes::Unquoted) << false << 2;
    QTest::addRow("tag attributes in single quotes, <form name='bidform'>")
        << attributes(fakesite::Spelling::TagAttributes::SingleQuoted) << false << 2;
    QTest::addRow("<TR, <OPTION and every other tag in upper case")
        << with([](auto &s) { s.upperCaseEveryTag = true; }) << false << 2;
    QTest::addRow("bid inputs of the type number") << with([](auto &s) { s.numberBidInputs = true; }) << false << 2;
    QTest::addRow("a noscript copy of a keyword row") << with([](auto &s) { s.noscriptCopies = true; }) << false << 2;
    // A list that shows one choice shows the last option marked selected.
    QTest::addRow("an earlier position option marked selected too")
        << with([](auto &s) { s.repeatedSelected = true; }) << false << 2;
    QTest::addRow("an extra class token on every row")
        << with([](auto &s) { s.rowClass = fakesite::RowClass::ExtraToken; }) << false << 2;
    QTest::addRow("every second row striped")
        << with([](auto &s) { s.rowClass = fakesite::RowClass::Striped; }) << false << 2;
    QTest::addRow("every spelling at once") << all << true << 2;
}

// Reads every keyword with its bid and position under the given spelling, raises every bid by ten
// cents, posts and reads back, checking at each step that the collection and the site agree.
void tst_findwhat_connector::everySpellingReadsUpdatesAndReadsBack()
{
    QFETCH(fakesite::Spelling, spelling);
    QFETCH(bool, specialKeywords);
    QFETCH(int, sitesPerPage);

    Fixture f;
    QVERIFY(f.ok);
    f.site.setSpelling(spelling);
    f.site.setSitesPerPage(sitesPerPage);
    // The extra keywords go on the first listing, so they are also posted with its pages.
    if (specialKeywords) {
        QList<Site> sites = standardSites();
        sites[0].keywords += {kw(QStringLiteral("b&b 2"), QStringLiteral("0.21")),
                              kw(QStringLiteral("\"quoted\" words"), QStringLiteral("0.22")),
                              kw(QStringLiteral("it's a <tag>"), QStringLiteral("0.23")),
                              kw(QStringLiteral("caf\u00e9 cr\u00e8me"), QStringLiteral("0.24"))};
        f.site.setSites(sites);
    }
    // Every keyword the pages show, the second "cheap flights" under its counted key.
    QStringList expected = f.site.allKeywords();
    expected.replace(expected.lastIndexOf(QStringLiteral("cheap flights")), QStringLiteral("cheap flights(1)"));
    // Expected bid and position by key, applying to a repeated text the same "(1)" rule the read
    // uses, so the keys match the collection's.
    QHash<QString, QString> bidOnSite;
    QHash<QString, QString> positionOnSite;
    for (const Site &site : f.site.sites()) {
        for (const Keyword &k : site.keywords) {
            const QString key = bidOnSite.contains(k.keyword) ? k.keyword + QStringLiteral("(1)") : k.keyword;
            bidOnSite.insert(key, k.bid);
            positionOnSite.insert(key, k.position);
        }
    }

    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    QCOMPARE(keywordTexts(*f.keywords), expected);
    // Each key's CurBid and CurPos must equal what the site shows for that row.
    for (const QString &keyword : expected) {
        QCOMPARE(f.key(keyword), bidOnSite.value(keyword));
        QCOMPARE(f.keywords->item(keyword)->CurPos(), positionOnSite.value(keyword));
    }
    QCOMPARE(f.keywords->item(QStringLiteral("cheap flights"))->CurPos(), QStringLiteral("2"));
    QCOMPARE(f.keywords->item(QStringLiteral("cheap flights"))->FifthBid(), QStringLiteral("0.30"));
    // On failure the error log is printed, which tells what the read could not take.
    QVERIFY2(!f.connector->readPartly(), qPrintable(f.env.errorLog()));

    // Every bid raised by ten cents, posted page by page and read back.
    QHash<QString, QString> raisedBids;
    for (const QString &keyword : expected) {
        // The site's bid plus 0.10 with two decimals: "0.25" becomes "0.35".
        const QString bid = QString::number(bidOnSite.value(keyword).toDouble() + 0.10, 'f', 2);
        raisedBids.insert(keyword, bid);
        f.keywords->item(keyword)->setNewBid(bid);
    }
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);
    for (const QString &keyword : expected) {
        QCOMPARE(f.key(keyword), raisedBids.value(keyword));
        // bidOf looks up by text and cannot tell the two "cheap flights" rows apart, so the "(1)"
        // key is checked in the collection only.
        if (!keyword.endsWith(QStringLiteral("(1)")))
            QCOMPARE(f.site.bidOf(keyword), raisedBids.value(keyword));
    }
    // Gathers every posted keyword and bid across all posts, keyed by keyword text.
    QHash<QString, QString> posted;
    for (const Update &update : f.site.updates()) {
        for (const auto &bid : update.bids)
            posted.insert(bid.first, bid.second);
    }
    QCOMPARE(posted.size(), expected.size() - 1); // "cheap flights" twice
    QCOMPARE(keywordTexts(*f.keywords), expected);
}

// One listing with three keywords and the site-page line switched off: the read's State events
// must come in exactly this order, with these progress and maximum values.
void tst_findwhat_connector::readReportsItsStepsInOrder()
{
    Fixture f;
    QVERIFY(f.ok);
    Site one{QStringLiteral("21"), QStringLiteral("www.one.example"), {}, true};
    one.keywords = {kw(QStringLiteral("a"), QStringLiteral("0.10")), kw(QStringLiteral("b"), QStringLiteral("0.20")),
                    kw(QStringLiteral("c"), QStringLiteral("0.30"))};
    f.site.setSites({one});
    f.site.setShowSitePageLine(false);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 0);

    const QString nc = QStringLiteral("NotChange");
    // sProgress and sMax are instructions to the host: a number sets the value, "+n" adds, "*n"
    // multiplies and NotChange leaves it, so the maximum goes 20, 21 and then 42.
    const QList<QStringList> expected = {
        {QStringLiteral("Retrieve Keyword Bid data from FindWhat"), QStringLiteral("0"), QStringLiteral("20")},
        {QStringLiteral("Retrieve Keyword Bid data from FindWhat"), QStringLiteral("+1"), nc},
        {QStringLiteral("Connecting to FindWhat successfully ..."), nc, nc},
        {QStringLiteral("Connecting to your account ...."), nc, nc},
        {QStringLiteral("Logged in to your account ..."), nc, nc},
        {QStringLiteral("Connected to Account Manager ..."), nc, nc},
        {QStringLiteral("Connected to Account Manager successfully."), nc, nc},
        {QStringLiteral("Retrieving keyword bids from your account ..."), nc, QStringLiteral("+1")},
        {QStringLiteral("Retrieving keyword bids from your account (1 of 1 listings) ..."), nc, nc},
        {QStringLiteral("Retrieving keyword bid data from your account ..."), nc, QStringLiteral("*2")},
        {QStringLiteral("Retrieve keyword bid data successfully."), QStringLiteral("0"), nc},
    };
    QList<QStringList> actual;
    for (const auto &s : f.host->states)
        actual.append({s.sMsg, s.sProgress, s.sMax});
    QCOMPARE(actual, expected);
    QCOMPARE(f.host->progress.maximum, 42); // (20 + 1) * 2
    // Progress events came as well as the States.
    QVERIFY(f.host->progressEvents > 0);
}

// A whole read removes stored keywords that no listing has, while a keyword it finds again keeps
// its stored settings.
void tst_findwhat_connector::readDropsKeywordsTheEngineNoLongerLists()
{
    Fixture f;
    QVERIFY(f.ok);
    addStoredKeyword(*f.keywords);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 0);
    QVERIFY(!f.keywords->contains(QStringLiteral("retired keyword")));
    const KeywordPtr cheap = f.keywords->item(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.25"));
    QCOMPARE(cheap->MaxBid(), QStringLiteral("1.50")); // its settings stay
    QCOMPARE(cheap->BidTo(), QStringLiteral("2"));
    // "cheap flights" is the first keyword of the first listing and stays at the head of the
    // collection.
    QCOMPARE(f.keywords->indexOf(QStringLiteral("cheap flights")), 0);
}

// With no listing at all the read still succeeds and leaves the collection empty, stored keywords
// included.
void tst_findwhat_connector::readOfAnAccountWithoutWebSites()
{
    Fixture f;
    QVERIFY(f.ok);
    f.site.setSites({});
    addStoredKeyword(*f.keywords);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 0);
    QVERIFY(f.keywords->isEmpty());
}

// Five listings at two per page need three site-list pages.
void tst_findwhat_connector::readOfThreeSiteListPages()
{
    Fixture f;
    QVERIFY(f.ok);
    QList<Site> sites;
    for (int i = 1; i <= 5; ++i) {
        Site site{QString::number(30 + i), QStringLiteral("www.s%1.example").arg(i), {}, true};
        if (i != 3) // a listing whose page has no keyword rows
            site.keywords = {kw(QStringLiteral("s%1").arg(i), QStringLiteral("0.1%1").arg(i))};
        sites.append(site);
    }
    f.site.setSites(sites);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 0);
    QCOMPARE(f.keywords->count(), 4);

    QStringList amQueries;
    // The Account Manager requests in order: the first page without a page parameter, then page=2
    // and page=3.
    for (const auto &request : f.site.http().requestsTo("/am"))
        amQueries.append(QString::fromLatin1(request.rawQuery));
    QCOMPARE(amQueries, (QStringList{QStringLiteral("acct=7781"), QStringLiteral("acct=7781&page=2"),
                                     QStringLiteral("acct=7781&page=3")}));
    // Counts the States whose maximum instruction equals sMax.
    const auto grows = [&](const QString &sMax) {
        return std::count_if(f.host->states.cbegin(), f.host->states.cend(),
                             [&](const ConnectorHost::StateEvent &s) { return s.sMax == sMax; });
    };
    // Each of these maximum increases comes exactly once in this read.
    QCOMPARE(grows(QStringLiteral("+9")), 1);
    QCOMPARE(grows(QStringLiteral("+5")), 1);
    // The site-list step names its last page as "3 of 3 pages".
    QVERIFY(std::any_of(f.host->states.cbegin(), f.host->states.cend(), [](const ConnectorHost::StateEvent &s) {
        return s.sMsg == QStringLiteral("Get number of listings from your account(3 of 3 pages) ...");
    }));

    // The page without keyword rows is posted with its five additional rows and hidden inputs.
    QCOMPARE(f.connector->pages().at(2)->KeywordCount(), 0);
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);
    // The third post belongs to the page without keyword rows; it carries no kid_ or bid_ field,
    // only the five additional rows and the two hidden inputs, in page order.
    const Update empty = f.site.updates().at(2);
    QStringList names;
    for (const auto &pair : empty.form)
        names.append(pair.first);
    QCOMPARE(names, (QStringList{QStringLiteral("newkw_1"), QStringLiteral("newbid_1"), QStringLiteral("newkw_2"),
                                 QStringLiteral("newbid_2"), QStringLiteral("newkw_3"), QStringLiteral("newbid_3"),
                                 QStringLiteral("newkw_4"), QStringLiteral("newbid_4"), QStringLiteral("newkw_5"),
                                 QStringLiteral("newbid_5"), QStringLiteral("fw_token"), QStringLiteral("termcount")}));
}

// Which page link of the hotels listing loses its address, and which hotels go unread as a result.
void tst_findwhat_connector::pageLinkWithoutAddress_data()
{
    QTest::addColumn<int>("page");          // the page link of the second listing that lost its href
    QTest::addColumn<QList<int>>("unread"); // the hotel numbers on the pages not read
    // Pages past the tenth are derived from its link, so losing its address leaves pages 10 to 12
    // unread: hotels 19 to 23 at two per page.
    QTest::addRow("tenth, so no page past it is derived") << 10 << QList<int>{19, 20, 21, 22, 23};
    // Page 5 holds hotels 09 and 10; hotels 21 to 23, on pages 11 and 12, go unread as well.
    QTest::addRow("fifth, so the next link is not read as the page after the shown one")
        << 5 << QList<int>{9, 10, 21, 22, 23};
}

void tst_findwhat_connector::pageLinkWithoutAddress()
{
    QFETCH(int, page);
    QFETCH(QList<int>, unread);
    Fixture f;
    QVERIFY(f.ok);
    Fault noHref;
    noHref.queryContains = QStringLiteral("site=12");
    // Removes that link's href attribute from the hotels listing's pages only, since queryContains
    // limits the fault to site=12.
    noHref.removeText = "href=\"/kw?site=12&per=2&pg=" + QByteArray::number(page) + '"';
    f.site.setFault(Route::KeywordPage, noHref);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 0);

    // The pages it has are read once each; no page is taken twice.
    QStringList expected = f.site.allKeywords();
    expected.replace(expected.lastIndexOf(QStringLiteral("cheap flights")), QStringLiteral("cheap flights(1)"));
    for (int n : unread)
        expected.removeOne(QStringLiteral("hotel %1").arg(n, 2, 10, QLatin1Char('0')));
    // Every other page is read exactly once.
    QCOMPARE(keywordTexts(*f.keywords), expected);
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectFindwhat_GetEveryPageURLs: the link of page %1 has "
                                                     "no address and is skipped\r\n")
                                          .arg(page)));
    // The read says so, and its caller keeps the stored keywords it did not list.
    QVERIFY(f.connector->readPartly());

    // An update would post from lists without the pages passed over: it reads again, finds the
    // same gap, and posts nothing.
    for (const auto &entry : *f.keywords)
        entry.record->setNewBid(QStringLiteral("0.77"));
    // The update reads every page again first, meets the same gap and fails before posting, so no
    // bid is posted from lists that miss pages.
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 200300);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Update Bid failed"));
    QVERIFY(f.site.updates().isEmpty());
    // The site keeps its bid, although the collection asked for 0.77.
    QCOMPARE(f.site.bidOf(QStringLiteral("cheap flights")), QStringLiteral("0.25"));
    QVERIFY(f.env.errorLog().contains(
        QStringLiteral("frmConnectFindWhat_UpdateBids error:  the keyword listing could not be read whole; no bid is "
                       "posted")));
}

// A keyword holding ";" cannot be stored in the collection, but its row is still posted unchanged
// on update.
void tst_findwhat_connector::keywordWithSemicolonIsLeftAlone()
{
    Fixture f;
    QVERIFY(f.ok);
    Site books{QStringLiteral("41"), QStringLiteral("www.books.example"), {}, true};
    books.keywords = {kw(QStringLiteral("c;c++ books"), QStringLiteral("0.40")),
                      kw(QStringLiteral("java books"), QStringLiteral("0.30"))};
    f.site.setSites({books});
    // What the settings file made of that keyword at an earlier read: it must not take its place.
    auto stored = KeywordPtr::create();
    // The same keyword with ";" turned into a blank, as stored earlier; since the site lists no
    // such text, the whole read drops it, so the refused keyword ends with no record at all.
    stored->setKeyword(QStringLiteral("c c++ books"));
    stored->setMaxBid(QStringLiteral("3.00"));
    f.keywords->add(stored);

    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    QCOMPARE(keywordTexts(*f.keywords), QStringList{QStringLiteral("java books")});
    const QString refusal = QStringLiteral("clsKeywords_AddKeyword error: a keyword holding \";\" or a line break "
                                           "cannot be stored: c;c++ books\r\n");
    // The refusal is logged once, although the keyword stands on the page read.
    QCOMPARE(f.env.errorLog().count(refusal), 1);

    // Its row is posted with the bid read: the engine keeps it as it is.
    f.keywords->item(QStringLiteral("java books"))->setNewBid(QStringLiteral("0.35"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);
    // The refused keyword's row goes out with the bid read, 0.40.
    QCOMPARE(f.site.bidOf(QStringLiteral("c;c++ books")), QStringLiteral("0.40"));
    QCOMPARE(f.site.bidOf(QStringLiteral("java books")), QStringLiteral("0.35"));
    QVERIFY(!f.keywords->contains(QStringLiteral("c;c++ books")));
}

// Page spellings that shift cells or rows on each page; a read must either take such pages whole
// or mark itself partial.
void tst_findwhat_connector::aReadHoldsWhatThePageShowsOrIsPartial_data()
{
    QTest::addColumn<fakesite::Spelling>("spelling");
    fakesite::Spelling th;
    th.keywordCellAsTh = true;
    QTest::addRow("the keyword cell of each page's first row a <th>: the cells shift") << th;
    fakesite::Spelling noEndMark;
    noEndMark.rowEndMarkMissing = true;
    QTest::addRow("no end mark after each page's first row: the row runs on into the next") << noEndMark;
    // The first "<td" of such a row is a cell of the inner table: the keyword reads right, the row's
    // hidden inputs after the inner table are not in that cell.
    fakesite::RowSpelling thHoldingTable;
    // Only the first row of each pair takes this form: a <th> keyword cell that holds a table.
    thHoldingTable.keywordTh = true;
    thHoldingTable.keyword = fakesite::Nesting::Table;
    fakesite::Spelling thWithTable;
    thWithTable.rows = {thHoldingTable, fakesite::RowSpelling()};
    QTest::addRow("every second keyword cell a <th> holding the keyword in a table") << thWithTable;
}

// A page a browser shows whole is read whole, or the read is partial: it never succeeds with less
// than the page holds. A partial read keeps the stored keywords, and nothing is posted against it.
void tst_findwhat_connector::aReadHoldsWhatThePageShowsOrIsPartial()
{
    QFETCH(fakesite::Spelling, spelling);
    Fixture f;
    QVERIFY(f.ok);
    f.site.setSpelling(spelling);
    addStoredKeyword(*f.keywords);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    // A whole read must hold every keyword and post every bid; otherwise the checks after this
    // branch apply.
    if (!f.connector->readPartly()) {
        QStringList expected = f.site.allKeywords();
        expected.replace(expected.lastIndexOf(QStringLiteral("cheap flights")), QStringLiteral("cheap flights(1)"));
        QCOMPARE(keywordTexts(*f.keywords), expected);
        // Read whole, every row posts its new bid.
        for (const auto &entry : *f.keywords)
            entry.record->setNewBid(QStringLiteral("0.77"));
        f.host->UpdateBids();
        QVERIFY(f.host->waitForCompletions(2));
        QCOMPARE(f.host->completions.at(1).code, 0);
        for (const QString &keyword : f.site.allKeywords())
            QCOMPARE(f.site.bidOf(keyword), QStringLiteral("0.77"));
        return;
    }
    const QString log = f.env.errorLog();
    // The log names the bid box left without a row and calls the read partial.
    QVERIFY2(log.contains(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids: 1 bid box of the listing stands in "
                                         "no row read; the read counts as partial")),
             qPrintable(log));
    // A partial read keeps the stored keywords the pages did not show, with their settings.
    QVERIFY(f.keywords->contains(QStringLiteral("retired keyword")));
    QCOMPARE(f.keywords->item(QStringLiteral("cheap flights"))->MaxBid(), QStringLiteral("1.50"));

    for (const auto &entry : *f.keywords)
        entry.record->setNewBid(QStringLiteral("0.77"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    // The update refuses to post from a partial listing: code 200300, no post, and the site's bids
    // unchanged, "hotel 01" still at 0.11.
    QCOMPARE(f.host->completions.at(1).code, 200300);
    QVERIFY(f.site.updates().isEmpty());
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 01")), QStringLiteral("0.11"));
}

// A read, then new bids for three keywords, one of them the repeated "cheap flights(1)", and one
// local keyword that no page holds.
void tst_findwhat_connector::updatePostsEveryRowAndReadsBack()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);

    f.keywords->item(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.55"));
    f.keywords->item(QStringLiteral("cheap flights(1)"))->setNewBid(QStringLiteral("0.07"));
    f.keywords->item(QStringLiteral("hotel 23"))->setNewBid(QStringLiteral("1.23"));
    // A keyword of the account on no page: its new bid is not posted, the toolkit notes it. (One added
    // locally is not on the engine at all: no connector posts it.)
    auto local = KeywordPtr::create();
    local->setKeyword(QStringLiteral("new idea"));
    local->setNewBid(QStringLiteral("0.50"));
    // Marked Stored, it counts as a keyword of the account that no page shows.
    local->setSource(KeywordSource::Stored);
    f.keywords->add(local);

    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.at(1).code, 0);
    QCOMPARE(f.host->completions.at(1).text, QString());

    // One post per keyword page, each with its own rows; the server holds the new bids.
    const QList<Update> updates = f.site.updates();
    // One post per keyword page: 2 + 12 + 1 for the three listings with a form.
    QCOMPARE(updates.size(), 15);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 23")), QStringLiteral("1.23"));
    // "hotel 22" was posted with the bid read, 0.32, and keeps it.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 22")), QStringLiteral("0.32"));
    const QList<Site> sites = f.site.sites();
    QCOMPARE(sites.at(0).keywords.at(0).bid, QStringLiteral("0.55"));
    // The "(1)" key's bid reaches the fourth listing's row.
    QCOMPARE(sites.at(3).keywords.at(0).bid, QStringLiteral("0.07"));
    int posted = 0;
    for (const Update &u : updates) {
        posted += int(u.bids.size());
        QVERIFY(!u.form.isEmpty());
        // Each form ends with fw_token and then termcount, and holds five additional-keyword rows.
        QCOMPARE(u.form.last().first, QStringLiteral("termcount"));
        QCOMPARE(u.form.at(u.form.size() - 2).first, QStringLiteral("fw_token"));
        int additional = 0;
        for (const auto &pair : u.form)
            additional += pair.first.startsWith(QStringLiteral("newkw_")) ? 1 : 0;
        QCOMPARE(additional, 5);
    }
    QCOMPARE(posted, 27); // every row, changed or not

    // The read-back shows the bids in force.
    const KeywordPtr cheap = f.keywords->item(QStringLiteral("cheap flights"));
    QCOMPARE(cheap->CurBid(), QStringLiteral("0.55"));
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.55"));
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 23"))->CurBid(), QStringLiteral("1.23"));
    QCOMPARE(f.keywords->item(QStringLiteral("cheap flights(1)"))->CurBid(), QStringLiteral("0.07"));
    // The unposted keyword is logged with its new bid.
    QVERIFY(f.env.errorLog().contains(QStringLiteral("Keyword: new idea NewBid: 0.50")));
    QCOMPARE(f.site.loginCount(), 1); // within the reuse time of the read

    const QString nc = QStringLiteral("NotChange");
    QStringList texts;
    for (const auto &s : f.host->states)
        texts.append(s.sMsg);
    // The update's own States follow the read's; the list from here on is checked.
    const qsizetype start = texts.indexOf(QStringLiteral("Please wait while updating your keyword bids ...."));
    QVERIFY(start > 0);
    const QStringList expected = {QStringLiteral("Please wait while updating your keyword bids ...."),
                                  QStringLiteral("Updating bids ..."),
                                  QStringLiteral("Keyword bids have been successfully updated"),
                                  QStringLiteral("Update suceessfully. Retrieving new bid details..."),
                                  nc,
                                  QStringLiteral("Retrieve new bid data from the server"),
                                  QStringLiteral("Keyword bids have been updated successfully.")};
    QCOMPARE(texts.mid(start), expected);
    // The NotChange message entry sets the maximum to 30.
    QCOMPARE(f.host->states.at(start + 4).sMax, QStringLiteral("30"));
}

// A keyword whose new bid the posting rule approves but that stands on no page read is never
// posted: every other bid goes out and is read back, the log names it, and the update ends with its
// own failure, not as a success.
void tst_findwhat_connector::aBidOnNoRowIsNamedAndTheUpdateFails()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    f.keywords->item(QStringLiteral("hotel 23"))->setNewBid(QStringLiteral("1.23"));
    // Adds a record whose new bid the posting rule accepts but that no page shows; the log check
    // below names it.
    connectortest::addUnlistedApprovedBid(*f.keywords);

    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    // UpdateFailed with its own text instead of success, although hotel 23's bid went through.
    QCOMPARE(f.host->completions.at(1).code, ConnectorErrorCode::UpdateFailed);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Some bids were not posted"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 23")), QStringLiteral("1.23"));
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 23"))->CurBid(), QStringLiteral("1.23"));
    QVERIFY2(f.env.errorLog().contains(QStringLiteral("frmConnectFindWhat_UpdateBids error:  the new bid 0.45 of \"red "
                                                      "shoes\" stands in no row posted and is not posted")),
             qPrintable(f.env.errorLog()));
}

void tst_findwhat_connector::eachPageIsPostedWithItsOwnRows()
{
    Fixture f;
    QVERIFY(f.ok);
    // The second page of the first listing has an additional-keyword row without its bid input,
    // so that page yields four additional rows instead of five.
    Fault shortRow;
    // Page 2 of the first listing loses the bid input of its fifth additional row.
    shortRow.queryContains = QStringLiteral("site=11&per=2&pg=2");
    shortRow.removeText = "<td><input type=\"text\" name=\"newbid_5\" value=\"\"></td>";
    f.site.setFault(Route::KeywordPage, shortRow);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    f.keywords->item(QStringLiteral("hotel 01"))->setNewBid(QStringLiteral("0.81"));
    f.keywords->item(QStringLiteral("hotel 02"))->setNewBid(QStringLiteral("0.82"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);

    // Expected keywords of each post: the keywords of each listing with a form, taken in pairs as
    // pages of two.
    QList<QStringList> expected;
    QHash<QString, QString> keywordOfId;
    for (const Site &site : f.site.sites()) {
        if (!site.keywordForm)
            continue;
        for (qsizetype i = 0; i < site.keywords.size(); i += 2) {
            QStringList page;
            for (const Keyword &k : site.keywords.mid(i, 2))
                page.append(k.keyword);
            expected.append(page);
        }
        // kid_ fields carry a keyword id; this map turns them back into texts.
        for (const Keyword &k : site.keywords)
            keywordOfId.insert(k.id, k.keyword);
    }
    const QList<Update> updates = f.site.updates();
    QCOMPARE(updates.size(), expected.size());
    for (qsizetype i = 0; i < updates.size(); ++i) {
        QStringList posted;
        int additional = 0;
        // The kid_ fields of a post name the keywords it holds; its newkw_ fields count its
        // additional rows.
        for (const auto &pair : updates.at(i).form) {
            if (pair.first.startsWith(QStringLiteral("kid_")))
                posted.append(keywordOfId.value(pair.second));
            if (pair.first.startsWith(QStringLiteral("newkw_")))
                ++additional;
        }
        QCOMPARE(posted, expected.at(i));
        // The second post is page 2 of the first listing, which lost one additional row.
        QCOMPARE(additional, i == 1 ? 4 : 5);
    }
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 01")), QStringLiteral("0.81"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 02")), QStringLiteral("0.82"));
}

// New bids that are no amount; the update must post the bid in force for that row instead.
void tst_findwhat_connector::newBidThatIsNoAmountKeepsTheBidRead_data()
{
    QTest::addColumn<QString>("newBid");
    QTest::addColumn<bool>("reRead");

    QTest::addRow("empty") << "" << false;
    QTest::addRow("blanks") << "   " << false;
    QTest::addRow("text") << "abc" << false;
    // Negative amounts, minus zero included, are no amount.
    QTest::addRow("below zero") << "-0.50" << false;
    QTest::addRow("minus zero") << "-0" << false;
    // Forms that look numeric but are refused: a Unicode minus, an en dash, an exponent and a
    // group separator.
    QTest::addRow("minus sign that is no hyphen") << QStringLiteral("\u22125") << false;
    QTest::addRow("en dash") << QStringLiteral("\u20135") << false;
    QTest::addRow("exponent") << "1e0" << false;
    QTest::addRow("group separator") << "1,000.00" << false;
    // Twenty minutes on, the update signs in and reads again before posting, so the rule must hold
    // after a re-read too.
    QTest::addRow("empty, after a re-read") << "" << true;
}

void tst_findwhat_connector::newBidThatIsNoAmountKeepsTheBidRead()
{
    QFETCH(QString, newBid);
    QFETCH(bool, reRead);

    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    if (reRead)
        f.clock.advanceSecs(20 * 60);
    f.keywords->item(QStringLiteral("hotel 03"))->setNewBid(newBid);
    f.keywords->item(QStringLiteral("hotel 04"))->setNewBid(QStringLiteral("0.94"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);
    // No bid box is posted without an amount: the keyword keeps the bid in force.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 03")), QStringLiteral("0.13"));
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 04")), QStringLiteral("0.94"));
    // hotel 03 keeps the 0.13 from the kw loop, and no posted bid_ field is blank.
    for (const Update &u : f.site.updates()) {
        for (const auto &pair : u.form) {
            if (pair.first.startsWith(QStringLiteral("bid_")))
                QVERIFY2(!pair.second.trimmed().isEmpty(), qPrintable(pair.first));
        }
    }
    // The read-back gives the bid in force.
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 03"))->CurBid(), QStringLiteral("0.13"));
}

// Two updates 12 minutes apart: the second reuses the sign-in.
void tst_findwhat_connector::secondUpdateWithinReuseTimeSkipsSignIn()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    f.keywords->item(QStringLiteral("flight deals"))->setNewBid(QStringLiteral("0.20"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 0);

    f.clock.advanceSecs(12 * 60);
    f.keywords->item(QStringLiteral("flight deals"))->setNewBid(QStringLiteral("0.21"));
    // GETs of the login page before the second update; the same count after it shows no login page
    // was fetched.
    const auto loginPagesBefore = f.site.http().requestsTo("/login").size();
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(3));
    QCOMPARE(f.host->completions.at(2).code, 0);
    QCOMPARE(f.site.bidOf(QStringLiteral("flight deals")), QStringLiteral("0.21"));
    QCOMPARE(f.site.loginCount(), 1);
    QCOMPARE(f.site.http().requestsTo("/login").size(), loginPagesBefore);
}

void tst_findwhat_connector::updateAfterReuseTimeSignsInAndKeepsNewBids()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    // 10:00:59 to 10:13:00 counts 13 minutes.
    f.clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 59)));
    f.connector->setClock(&f.clock);
    // This read signs in again, at 9:00:59 on the mock clock.
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.site.loginCount(), 2);
    // 12 minutes 1 second after that sign-in the update signs in again, while
    // secondUpdateWithinReuseTimeSkipsSignIn reuses the sign-in after exactly 12 minutes.
    f.clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 13, 0)));

    f.keywords->item(QStringLiteral("hotel 01"))->setNewBid(QStringLiteral("0.99"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(3));
    QCOMPARE(f.host->completions.at(2).code, 0);
    QCOMPARE(f.site.loginCount(), 3); // signed in again and read again first
    // The re-read reports its start with this message and a maximum of 20.
    QVERIFY(std::any_of(f.host->states.cbegin(), f.host->states.cend(), [](const ConnectorHost::StateEvent &s) {
        return s.sMsg == QStringLiteral("Update Bids in FindWhat-Connecting... ") && s.sMax == QStringLiteral("20");
    }));
    // The re-read did not overwrite the caller's new bid before it was posted.
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 01")), QStringLiteral("0.99"));
    // After the read-back, CurBid shows the posted 0.99.
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 01"))->CurBid(), QStringLiteral("0.99"));
}

// A read that fails part-way leaves its page lists short, so the following update must read every
// page again before it posts.
void tst_findwhat_connector::updateAfterAFailedReadReadsEveryPageFirst()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);

    // A read within the reuse time that signs in and then fails half-way through the second
    // listing: its lists hold only the pages read before the failure.
    Fault middle;
    // pg=5 fails inside the hotels listing, after its first pages are read.
    middle.queryContains = QStringLiteral("pg=5");
    middle.status = 500;
    f.site.setFault(Route::KeywordPage, middle);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(2));
    // 200200 marks a read that broke on a keyword page.
    QCOMPARE(f.host->completions.at(1).code, 200200);
    // The failing read signed in again.
    QCOMPARE(f.site.loginCount(), 2);
    f.site.clearFaults();

    f.keywords->item(QStringLiteral("hotel 23"))->setNewBid(QStringLiteral("1.23"));
    f.keywords->item(QStringLiteral("cheap flights(1)"))->setNewBid(QStringLiteral("0.07"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(3));
    QCOMPARE(f.host->completions.at(2).code, 0);
    // Signed in and read every page again, so the keywords of the unread pages were posted too.
    QCOMPARE(f.site.loginCount(), 3);
    // All 15 pages were posted, so the read before the update was whole again.
    QCOMPARE(f.site.updates().size(), 15);
    QCOMPARE(f.site.bidOf(QStringLiteral("hotel 23")), QStringLiteral("1.23"));
    // The fourth listing's row took the "(1)" key's bid.
    QCOMPARE(f.site.sites().at(3).keywords.at(0).bid, QStringLiteral("0.07"));
}

// Each row gives the route a fault hits, the fault, the password used, and the code and text
// GetBids must complete with; the stored keywords must stay unchanged in every case.
void tst_findwhat_connector::readFailures_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // "{BASE}" stands for the site's address

    const QString pw = QStringLiteral("pa ss&word");
    const QString failed = QStringLiteral("Get Bid failed");
    Fault notFound;
    notFound.status = 404;
    Fault empty;
    empty.emptyBody = true;
    // A 404 and an empty login page give the same code.
    QTest::addRow("login page missing") << Route::Login << notFound << pw << 200102
                                        << QStringLiteral("Unable to get login page");
    QTest::addRow("login page empty") << Route::Login << empty << pw << 200102
                                      << QStringLiteral("Unable to get login page");
    Fault noForm;
    noForm.removeText = "<form name=\"signin\"";
    // A login page without its form ends in the general read failure 200200.
    QTest::addRow("login page without its form") << Route::Login << noForm << pw << 200200 << failed;
    // A fault whose queryContains matches no request changes nothing, so only the wrong password
    // makes this row fail.
    Fault none;
    none.queryContains = QStringLiteral("never");
    QTest::addRow("wrong password") << Route::Login << none << QStringLiteral("guess") << 200103
                                    << QStringLiteral("Unable log in to your account");
    QTest::addRow("Account Manager missing")
        << Route::AccountManager << notFound << pw << 200104 << QStringLiteral("Unable get into Account Manager");
    Fault noSites;
    noSites.removeText = "<table class=\"sites\"";
    QTest::addRow("Account Manager without its site table")
        << Route::AccountManager << noSites << pw << 200200 << failed;
    // Based on notFound but limited to page=2 and answered with 500.
    Fault secondList = notFound;
    secondList.queryContains = QStringLiteral("page=2");
    secondList.status = 500;
    QTest::addRow("second site-list page failing") << Route::AccountManager << secondList << pw << 200200 << failed;
    Fault sitePage;
    // Only the hotels listing's site page fails; the text names that page's full address.
    sitePage.queryContains = QStringLiteral("id=12");
    sitePage.status = 500;
    QTest::addRow("a site page failing") << Route::Site << sitePage << pw << 200105
                                         << QStringLiteral("Unable connect into {BASE}/site?id=12");
    Fault middle;
    middle.queryContains = QStringLiteral("pg=5");
    middle.status = 500;
    QTest::addRow("HTTP 500 in the middle of the keyword pages")
        << Route::KeywordPage << middle << pw << 200200 << failed;
    Fault dropped;
    dropped.queryContains = QStringLiteral("pg=11");
    dropped.drop = true;
    QTest::addRow("connection dropped on page 11") << Route::KeywordPage << dropped << pw << 200200 << failed;
    Fault emptyTwice;
    emptyTwice.queryContains = QStringLiteral("pg=12");
    emptyTwice.emptyBody = true;
    QTest::addRow("keyword page empty twice") << Route::KeywordPage << emptyTwice << pw << 200200 << failed;
    Fault noAddition;
    noAddition.queryContains = QStringLiteral("pg=3");
    noAddition.removeText = "<table class=\"addkw\"";
    QTest::addRow("keyword page without its additional rows")
        << Route::KeywordPage << noAddition << pw << 200200 << failed;
    Fault laterNoForm;
    laterNoForm.queryContains = QStringLiteral("pg=2");
    laterNoForm.removeText = "<form name=\"bidform\"";
    QTest::addRow("later keyword page without its form") << Route::KeywordPage << laterNoForm << pw << 200200 << failed;
    Fault emptySite;
    emptySite.queryContains = QStringLiteral("per=2");
    emptySite.emptyBody = true;
    QTest::addRow("first keyword page empty") << Route::KeywordPage << emptySite << pw << 200200 << failed;
}

void tst_findwhat_connector::readFailures()
{
    QFETCH(Route, route);
    QFETCH(Fault, fault);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    f.site.setFault(route, fault);
    f.account->setPassword(password);
    addStoredKeyword(*f.keywords);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), 1);
    QCOMPARE(f.host->completions.first().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.host->completions.first().code, code);
    // {BASE} becomes the site's base address before the comparison.
    QCOMPARE(f.host->completions.first().text, QString(text).replace(QStringLiteral("{BASE}"), f.site.baseUrl()));
    QVERIFY(storedKeywordsUnchanged(*f.keywords));
    // Log lines name host and path only.
    QVERIFY(!f.env.errorLog().contains(QStringLiteral("acct=7781")));
}

// Each row gives the route a fault hits during UpdateBids and the expected code and text;
// skipPages lets the GETs before the posts through.
void tst_findwhat_connector::updateFailures_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("skipPages"); // let the GETs before the posts through
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    Fault noConfirmation;
    noConfirmation.removeText = "We have received your bid change request";
    QTest::addRow("no confirmation after a post")
        << Route::Update << noConfirmation << false << 200300 << QStringLiteral("Update Bid failed");
    Fault secondPost = noConfirmation;
    // skip = 1 lets the first post through and hits the second.
    secondPost.skip = 1;
    QTest::addRow("no confirmation after the second post")
        << Route::Update << secondPost << false << 200300 << QStringLiteral("Update Bid failed");
    Fault serverError;
    serverError.status = 500;
    QTest::addRow("post answered with 500")
        << Route::Update << serverError << false << 200300 << QStringLiteral("Update Bid failed");
    // Without skip, the GET of the first page before its post fails: 200204.
    QTest::addRow("page before its post failing")
        << Route::KeywordPage << serverError << false << 200204 << QStringLiteral("Unable go to web page: {PAGE}");
    // With every GET before the posts let through, the failure hits the first GET of the
    // read-back: 200202.
    QTest::addRow("page of the read-back failing")
        << Route::KeywordPage << serverError << true << 200202 << QStringLiteral("Unable to get page {PAGE}");
    Fault noTable;
    noTable.removeText = "<table class=\"bidtable\"";
    // A read-back page without its bid table gives 200203.
    QTest::addRow("page of the read-back without its table")
        << Route::KeywordPage << noTable << true << 200203 << QStringLiteral("Unable to retrieve new bid from {PAGE}");
}

void tst_findwhat_connector::updateFailures()
{
    QFETCH(Route, route);
    QFETCH(Fault, fault);
    QFETCH(bool, skipPages);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    const auto pages = f.connector->pages();
    // One page GET per page comes before the posts, so skipping that many lets the fault reach the
    // read-back.
    if (skipPages)
        fault.skip = int(pages.size());
    f.site.setFault(route, fault);
    f.keywords->item(QStringLiteral("cheap flights"))->setNewBid(QStringLiteral("0.44"));
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), 2);
    QCOMPARE(f.host->completions.at(1).event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.at(1).code, code);
    // {PAGE} becomes the first page's address, the one each failing request asks for.
    QCOMPARE(f.host->completions.at(1).text, QString(text).replace(QStringLiteral("{PAGE}"), pages.first()->PageURL()));
}

// A re-read that fails on the login page must leave the caller's collection, its size and its new
// bids as they were, and post nothing.
void tst_findwhat_connector::reReadFailureKeepsCallersNewBids()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    // Past the reuse time, so the update must sign in and read again first.
    f.clock.advanceSecs(20 * 60);
    Fault fault;
    fault.status = 404;
    f.site.setFault(Route::Login, fault);
    const KeywordPtr cheap = f.keywords->item(QStringLiteral("cheap flights"));
    cheap->setNewBid(QStringLiteral("0.66"));
    const auto count = f.keywords->count();
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.at(1).code, 200102);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Unable to get login page"));
    QCOMPARE(f.connector->KeywordsCollection(), f.keywords); // put back
    QCOMPARE(cheap->NewBid(), QStringLiteral("0.66"));
    QCOMPARE(f.keywords->count(), count);
    QVERIFY(f.site.updates().isEmpty());
}

// A hang on page 3 of a listing; the handler cancels while the connector waits for that reply.
void tst_findwhat_connector::cancelDuringRead()
{
    Fixture f;
    QVERIFY(f.ok);
    Fault hang;
    hang.queryContains = QStringLiteral("pg=3");
    hang.hang = true;
    f.site.setFault(Route::KeywordPage, hang);
    // With f.connector as context, the connection goes when the connector is destroyed.
    connect(&f.site.http(), &FakeHttpServer::requestReceived, f.connector.get(), [&f](const FakeHttpRequest &request) {
        if (request.rawQuery.contains("pg=3"))
            f.connector->Disconnect();
    });
    addStoredKeyword(*f.keywords);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.first().event, QStringLiteral("GetBidsCompleted"));
    QCOMPARE(f.host->completions.first().code, 200101);
    QCOMPARE(f.host->completions.first().text, QStringLiteral("Connection Cancelled"));
    // Cancelled() stays true after the action has ended.
    QVERIFY(f.connector->Cancelled());
    QVERIFY(storedKeywordsUnchanged(*f.keywords));
    QCOMPARE(f.site.http().requestsTo("/kw").last().rawQuery.contains("pg=3"), true); // no request after it
}

// Cancels while the first post hangs.
void tst_findwhat_connector::cancelDuringUpdate()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    Fault hang;
    hang.hang = true;
    f.site.setFault(Route::Update, hang);
    connect(&f.site.http(), &FakeHttpServer::requestReceived, f.connector.get(), [&f](const FakeHttpRequest &request) {
        if (request.path == "/kw/update")
            f.connector->Disconnect();
    });
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(2));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.at(1).event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.at(1).code, 200201);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Connection Cancelled"));
    QCOMPARE(f.site.http().requestsTo("/kw/update").size(), 1); // not sent again

    // After a cancel the next update signs in again, although the login is recent.
    f.site.clearFaults();
    // Removes the cancelling handler, so the next update runs to its end.
    QObject::disconnect(&f.site.http(), &FakeHttpServer::requestReceived, f.connector.get(), nullptr);
    f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(3));
    QCOMPARE(f.host->completions.at(2).code, 0);
    // A second sign-in after the cancel, although the earlier one was recent.
    QCOMPARE(f.site.loginCount(), 2);
}

// Disconnect right after GetBids, before the action's first request: the action ends cancelled
// without using the network.
void tst_findwhat_connector::cancelWhileArmedUsesNoNetwork()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    f.connector->Disconnect();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.first().code, 200101);
    QCOMPARE(f.site.http().requestCount(), 0);
}

// Each row hangs one request of one route, after skip answered ones, and cancels while it waits;
// posts is the number of posts the site must have taken.
void tst_findwhat_connector::cancelDuringEachBlockingCall_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("query"); // the hanging request's query holds this
    QTest::addColumn<int>("skip");      // requests of the route answered before the hang
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("posts");

    QTest::addRow("read: login page") << "GetBids" << Route::Login << "" << 0 << 200101 << 0;
    QTest::addRow("read: sign-in post") << "GetBids" << Route::LoginPost << "" << 0 << 200101 << 0;
    QTest::addRow("read: Account Manager") << "GetBids" << Route::AccountManager << "" << 0 << 200101 << 0;
    QTest::addRow("read: second site-list page") << "GetBids" << Route::AccountManager << "page=2" << 0 << 200101 << 0;
    QTest::addRow("read: site page") << "GetBids" << Route::Site << "id=12" << 0 << 200101 << 0;
    QTest::addRow("read: last keyword page") << "GetBids" << Route::KeywordPage << "site=14" << 0 << 200101 << 0;
    // The update reuses the sign-in of the read before it.
    QTest::addRow("update: first page before its post") << "Update" << Route::KeywordPage << "" << 0 << 200201 << 0;
    // Four pages are each fetched and posted before the fifth page's GET hangs: four posts. In the
    // next row the third post hangs after two answered ones and the site counts it, so three.
    QTest::addRow("update: a later page before its post") << "Update" << Route::KeywordPage << "" << 4 << 200201 << 4;
    // The site takes the hanging post in, but it is not sent again.
    QTest::addRow("update: third post") << "Update" << Route::Update << "" << 2 << 200201 << 3;
    // All fifteen page GETs and posts pass; the first read-back GET hangs.
    QTest::addRow("update: page of the read-back") << "Update" << Route::KeywordPage << "" << 15 << 200201 << 15;
}

void tst_findwhat_connector::cancelDuringEachBlockingCall()
{
    QFETCH(QString, action);
    QFETCH(Route, route);
    QFETCH(QString, query);
    QFETCH(int, skip);
    QFETCH(int, code);
    QFETCH(int, posts);

    Fixture f;
    QVERIFY(f.ok);
    addStoredKeyword(*f.keywords);
    // Update rows start from a whole read; its completion is cleared, so the single completion
    // checked below is the update's.
    if (action == QStringLiteral("Update")) {
        f.host->GetBids();
        QVERIFY(f.host->waitForCompletions(1));
        QCOMPARE(f.host->completions.at(0).code, 0);
        f.host->completions.clear();
        f.keywords->item(QStringLiteral("hotel 01"))->setNewBid(QStringLiteral("0.71"));
    }
    Fault hang;
    hang.queryContains = query;
    hang.skip = skip;
    hang.hang = true;
    f.site.setFault(route, hang);
    // Each route's path on the simulated site, for matching requests in the handler and at the
    // end.
    const QHash<Route, QByteArray> paths = {{Route::Login, "/login"},       {Route::LoginPost, "/login/submit"},
                                            {Route::AccountManager, "/am"}, {Route::Site, "/site"},
                                            {Route::KeywordPage, "/kw"},    {Route::Update, "/kw/update"}};
    int seen = 0;
    // Counts the requests that match route and query and cancels at the one the fault hangs, after
    // skip answered ones.
    connect(&f.site.http(), &FakeHttpServer::requestReceived, f.connector.get(), [&](const FakeHttpRequest &request) {
        if (request.path != paths.value(route) || !QString::fromLatin1(request.rawQuery).contains(query))
            return;
        if (seen++ == skip)
            f.connector->Disconnect();
    });
    const int before = f.site.http().requestCount();
    if (action == QStringLiteral("GetBids"))
        f.host->GetBids();
    else
        f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), 1);
    QCOMPARE(f.host->completions.first().event, action == QStringLiteral("GetBids")
                                                    ? QStringLiteral("GetBidsCompleted")
                                                    : QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.first().code, code);
    QCOMPARE(f.host->completions.first().text, QStringLiteral("Connection Cancelled"));
    QCOMPARE(f.site.updates().size(), posts);
    // Nothing is requested after the cancelled one.
    const auto requests = f.site.http().requests();
    // At least one request of this action reached the site.
    QVERIFY(requests.size() > before);
    // The last request is the hanging one, so nothing followed the cancel.
    QCOMPARE(requests.last().path, paths.value(route));
    if (action == QStringLiteral("GetBids"))
        QVERIFY(storedKeywordsUnchanged(*f.keywords));
    // The connector is no longer running once the completion has come.
    QVERIFY(!f.connector->isRunning());
}

// Cancels an update right after it is started; recentLogin picks whether it reuses the read's
// sign-in or must read again first.
void tst_findwhat_connector::cancelledUpdateWhileArmedPostsNothing_data()
{
    QTest::addColumn<bool>("recentLogin");
    QTest::addColumn<int>("disconnects");
    QTest::addColumn<int>("code");

    // With a recent sign-in the update step itself runs and ends at its first request.
    QTest::addRow("recent sign-in") << true << 1 << 200201;
    QTest::addRow("recent sign-in, Disconnect twice") << true << 2 << 200201;
    // Past the reuse time the update starts with a read, so it ends with the read's cancel code.
    QTest::addRow("sign-in too old: the re-read ends") << false << 1 << 200101;
    QTest::addRow("sign-in too old, Disconnect twice") << false << 2 << 200101;
}

void tst_findwhat_connector::cancelledUpdateWhileArmedPostsNothing()
{
    QFETCH(bool, recentLogin);
    QFETCH(int, disconnects);
    QFETCH(int, code);

    Fixture f;
    QVERIFY(f.ok);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 0);
    if (!recentLogin)
        f.clock.advanceSecs(20 * 60);
    const int requests = f.site.http().requestCount();
    f.keywords->item(QStringLiteral("hotel 01"))->setNewBid(QStringLiteral("0.77"));
    // Disconnect comes before the event loop runs; a second call must not bring a second
    // completion.
    f.host->UpdateBids();
    for (int i = 0; i < disconnects; ++i)
        f.connector->Disconnect();
    QVERIFY(f.host->waitForCompletions(2));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), 2);
    QCOMPARE(f.host->completions.at(1).event, QStringLiteral("UpdateBidsCompleted"));
    QCOMPARE(f.host->completions.at(1).code, code);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Connection Cancelled"));
    // Not one request after the read.
    QCOMPARE(f.site.http().requestCount(), requests);
    QVERIFY(f.site.updates().isEmpty());
    // The caller's new bid is kept.
    QCOMPARE(f.keywords->item(QStringLiteral("hotel 01"))->NewBid(), QStringLiteral("0.77"));
}

// Prepare fails on a missing or non-numeric DisplayMaxNum setting in the engine data file; the
// action must still complete with its failure code and make no request.
void tst_findwhat_connector::failedPrepareStillCompletes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("displayMaxNum"); // "" : key removed
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::addRow("read, key missing") << "GetBids"
                                       << ""
                                       << "GetBidsCompleted" << 200200 << "Get Bid failed";
    QTest::addRow("read, key not a number") << "GetBids"
                                            << "all"
                                            << "GetBidsCompleted" << 200200 << "Get Bid failed";
    QTest::addRow("update, key missing") << "Update"
                                         << ""
                                         << "UpdateBidsCompleted" << 200300 << "Update Bid failed";
}

void tst_findwhat_connector::failedPrepareStillCompletes()
{
    QFETCH(QString, action);
    QFETCH(QString, displayMaxNum);
    QFETCH(QString, event);
    QFETCH(int, code);
    QFETCH(QString, text);

    Fixture f;
    QVERIFY(f.ok);
    // Removes the key or writes text that is no number into it; rewriteDataFile then makes the
    // connector see the change.
    if (displayMaxNum.isEmpty())
        f.dataFile.remove(engines::FindWhat, QStringLiteral("DisplayMaxNum"));
    else
        f.dataFile.set(engines::FindWhat, QStringLiteral("DisplayMaxNum"), displayMaxNum);
    f.rewriteDataFile();
    if (action == QStringLiteral("GetBids"))
        f.host->GetBids();
    else
        f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.first().event, event);
    QCOMPARE(f.host->completions.first().code, code);
    QCOMPARE(f.host->completions.first().text, text);
    // Nothing is sent once Prepare has failed.
    QCOMPARE(f.site.http().requestCount(), 0);
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectFindwhat_Prepare Error:  ")));
}

// The code and text of a completion belong to its own action: a second read that fails another way
// must not report the first read's 200104.
void tst_findwhat_connector::failureOfOneActionIsNotReportedByTheNext()
{
    Fixture f;
    QVERIFY(f.ok);
    Fault fault;
    fault.status = 404;
    fault.times = 2; // both tries of the first read
    f.site.setFault(Route::AccountManager, fault);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QCOMPARE(f.host->completions.at(0).code, 200104);

    Fault noSites;
    noSites.removeText = "<table class=\"sites\"";
    f.site.setFault(Route::AccountManager, noSites);
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(2));
    QCOMPARE(f.host->completions.at(1).code, 200200);
    QCOMPARE(f.host->completions.at(1).text, QStringLiteral("Get Bid failed"));
}

// Each row names a State message at which the host's handler throws; the action must end with the
// given code and text, log the given line, and have made the given number of posts.
void tst_findwhat_connector::failingStateHandlerEndsTheAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("reRead");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<int>("posts");

    QTest::addRow("start of a read") << "GetBids" << false << "Retrieve Keyword Bid data from FindWhat"
                                     << "GetBidsCompleted" << 200200 << "Get Bid failed"
                                     << "frmConnectFindWhat_Connect error: State handler failed" << 0;
    QTest::addRow("sign-in") << "GetBids" << false << "Connecting to your account ...."
                             << "GetBidsCompleted" << 200200 << "Get Bid failed"
                             << "frmConnectFindWhat_GetBids error: State handler failed" << 0;
    QTest::addRow("keyword pages of a site")
        << "GetBids" << false << "Retrieving keyword bid data from your account ..."
        << "GetBidsCompleted" << 200200 << "Get Bid failed"
        << "frmConnectFindwhat_GetWebSiteKeywordBid error: State handler failed" << 0;
    // The update's re-read fails at its first State, and the line is logged by the connect step.
    QTest::addRow("re-read before an update") << "Update" << true << "Update Bids in FindWhat-Connecting... "
                                              << "UpdateBidsCompleted" << 200300 << "Update Bid failed"
                                              << "frmConnectFindWhat_Connect error: State handler failed" << 0;
    QTest::addRow("start of the update step")
        << "Update" << false << "Please wait while updating your keyword bids ...."
        << "UpdateBidsCompleted" << 200300 << "Update Bid failed"
        << "frmConnectFindWhat_UpdateBids error:  State handler failed" << 0;
    QTest::addRow("posting") << "Update" << false << "Updating bids ..."
                             << "UpdateBidsCompleted" << 200300 << "Update Bid failed"
                             << "frmConnectFindwhat_SentBidsToServer Error:  State handler failed" << 0;
    // Thrown during the read-back: all 15 pages are already posted, and the code is the
    // read-back's own.
    QTest::addRow("read-back") << "Update" << false << "Retrieve new bid data from the server"
                               << "UpdateBidsCompleted" << 200205 << "Unable to retrieve new bid."
                               << "frmConnectFindwhat_GetBidsAfterUpdate error: State handler failed" << 15;
}

void tst_findwhat_connector::failingStateHandlerEndsTheAction()
{
    QFETCH(QString, action);
    QFETCH(bool, reRead);
    QFETCH(QString, state);
    QFETCH(QString, event);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, logLine);
    QFETCH(int, posts);

    Fixture f;
    QVERIFY(f.ok);
    int before = 0;
    if (action == QStringLiteral("Update")) {
        f.host->GetBids();
        QVERIFY(f.host->waitForCompletions(1));
        QCOMPARE(f.host->completions.first().code, 0);
        before = 1;
        if (reRead)
            f.clock.advanceSecs(20 * 60);
    }
    // The host throws from its State handler when a State's message equals this one.
    f.host->throwOnState = state;
    if (action == QStringLiteral("GetBids"))
        f.host->GetBids();
    else
        f.host->UpdateBids();
    QVERIFY(f.host->waitForCompletions(before + 1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), before + 1);
    QCOMPARE(f.host->completions.last().event, event);
    QCOMPARE(f.host->completions.last().code, code);
    QCOMPARE(f.host->completions.last().text, text);
    QVERIFY2(f.env.errorLog().contains(logLine + QStringLiteral("\r\n")), qPrintable(f.env.errorLog()));
    QCOMPARE(f.site.updates().size(), posts);
    QVERIFY(!f.connector->isRunning());
}

// A throw from the progress handler is logged, and the read still goes on to a whole success with
// all 27 keywords.
void tst_findwhat_connector::failingProgressHandlerIsContained()
{
    Fixture f;
    QVERIFY(f.ok);
    f.host->throwOnProgress = true;
    f.host->GetBids();
    QVERIFY(f.host->waitForCompletions(1));
    QVERIFY(f.host->noFurtherCompletion());
    QCOMPARE(f.host->completions.size(), 1);
    QCOMPARE(f.host->completions.first().code, 0);
    QCOMPARE(f.keywords->count(), 27);
    QVERIFY(f.env.errorLog().contains(QStringLiteral("frmConnectFindWhat_Progress error: Progress handler failed")));
}

// "getbids" differs from "GetBids" only in letter case and is not taken as an action: Prepare arms
// nothing, and no State, completion or request follows.
void tst_findwhat_connector::unknownActionStartsNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    f.connector->setKeywordsCollection(f.keywords);
    f.connector->setAction(QStringLiteral("getbids"));
    f.connector->Prepare();
    QTRY_VERIFY(!f.connector->isArmed());
    QVERIFY(f.host->noFurtherCompletion(100));
    QVERIFY(f.host->states.isEmpty());
    QCOMPARE(f.site.http().requestCount(), 0);
}

QTEST_GUILESS_MAIN(tst_findwhat_connector)
#include "tst_findwhat_connector.moc"
