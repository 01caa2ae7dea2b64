/*
 * Drives clsRanking look-ups end to end against a FakeHttpServer on a local port. A
 * FakeSearchEngine serves pages built from FakeListing rows for one engine record. init builds a
 * fresh environment, a mock clock fixed at 09:30:05, the server and the engine table. A test can
 * call setUpEngines again to switch the engine or the submit method, and driver() wires a
 * clsRanking to the shared keyword and engine objects. The tests check Progress, Completed and
 * Cancelled counts, each keyword record's fields, the result files, and the requests the server
 * saw; cleanup tears everything down in reverse order.
 */
#include "net/clsRanking.h"

#include "BrowserReading.h"
#include "EngineDataFile.h"
#include "FakeHttpServer.h"
#include "FakeSearchEngine.h"
#include "FakeUi.h"
#include "LookupHost.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "net/clsSearchKeyword.h"
#include "net/frmRanking.h"
#include "platform/Cp1252.h"
#include "platform/RuntimeError.h"

#include <QSignalSpy>
#include <QTest>

// Lets Spelling serve as a column type in QTest data tables.
Q_DECLARE_METATYPE(FakeSearchEngine::Spelling)

namespace {

// Builds count rows with the own address at position and prices falling by a cent from $0.49. With
// position 2 and count 4 the prices are $0.49, $0.48 (own), $0.47 and $0.46, which the tests
// expect as the first, current and next bid.
QList<FakeListing> listingsWithOwnAt(int position, int count)
{
    QList<FakeListing> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i == position ? QStringLiteral("www.own.example") : QStringLiteral("www.s%1.example").arg(i),
                     QStringLiteral("Listing %1").arg(i), QStringLiteral("$0.%1").arg(50 - i)});
    return rows;
}

} // namespace

class tst_lookup_driver final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lookUp_data();
    void lookUp();
    void everySpellingFindsTheOwnListing_data();
    void everySpellingFindsTheOwnListing();
    void noKeyword();
    void oneTimesOut();
    void errorPageKeepsResultFile();
    void pageNotReadWholeKeepsTheResult_data();
    void pageNotReadWholeKeepsTheResult();
    void disconnectCancelsOnce();
    void disconnectBeforeRequests_data();
    void disconnectBeforeRequests();
    void workerThatCannotStartEndsAll();
    void sprinksUnderscore();
    void engineNotInTable();
    void keywordsReachServerAsTyped_data();
    void keywordsReachServerAsTyped();
    void hostStepsProgressAndSaves();
    void failingProgressHandlerIsContained_data();
    void failingProgressHandlerIsContained();

private:
    void setUpEngines(const QString &engine, const QString &submitMethod = QStringLiteral("GET"));
    KeywordPtr addKeyword(const QString &keyword);
    QStringList addKeywords(int n);
    std::unique_ptr<clsRanking> driver(const QStringList &keywords);
    QString resultFile(const QString &keyword) const;

    // Held by pointer so that init and cleanup can build and destroy each one per test function,
    // in a set order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MockClock> m_clock;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeSearchEngine> m_engineSite;
    // Reloaded by every setUpEngines call; the driver keeps a pointer to it.
    clsEngine m_engines;
    // Shared with the driver, which writes the look-up results into its records.
    QSharedPointer<clsKeywords> m_keywords;
};

void tst_lookup_driver::init()
{
    // The environment comes first, since the engine data file and the result files live in it.
    m_env = std::make_unique<TestEnvironment>();
    m_clock = std::make_unique<MockClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
    // Every status time the tests expect comes from this clock.
    Clock::setCurrent(m_clock.get());
    m_server = std::make_unique<FakeHttpServer>();
    // The server must run before setUpEngines, which points the engines at its port.
    QVERIFY(m_server->start());
    setUpEngines(engines::FindWhat);
}

void tst_lookup_driver::cleanup()
{
    // Resets in reverse order of creation: the site refers to *m_server and must go before it, and
    // the environment goes last.
    Clock::setCurrent(nullptr);
    m_keywords.reset();
    m_engineSite.reset();
    m_server.reset();
    m_env.reset();
}

void tst_lookup_driver::setUpEngines(const QString &engine, const QString &submitMethod)
{
    EngineDataFile file;
    // Every engine's address points at the local server, and only the chosen engine gets the
    // submit method.
    file.pointAllAt(m_server->port());
    file.set(engine, QStringLiteral("SubmitMethod"), submitMethod);
    QVERIFY(file.write());
    bool ok = false;
    m_engines.loadEngineData(ok);
    QVERIFY(ok);
    const int index = m_engines.GetEngineIndex(engine);
    // The index must be above zero for the engine to count as found.
    QVERIFY(index > 0);
    // A second call drops the previous site's routes before a new site is built on the same
    // server.
    m_server->clearRoutes();
    m_engineSite = std::make_unique<FakeSearchEngine>(*m_server, m_engines.record(index));
    m_engineSite->setDefaultListings(listingsWithOwnAt(2, 4));
    // A new keyword list each call, so earlier keywords and engine settings do not carry over.
    m_keywords = QSharedPointer<clsKeywords>::create();
    m_keywords->setEngine(engine);
    m_keywords->setAccountName(QStringLiteral("acct"));
}

KeywordPtr tst_lookup_driver::addKeyword(const QString &keyword)
{
    auto record = KeywordPtr::create();
    record->setKeyword(keyword);
    // The own address that the listings hold, so each keyword's own listing is found.
    record->setURL(QStringLiteral("http://www.own.example/"));
    // The returned record is the one the driver updates, so tests can preset fields on it and read
    // results from it.
    m_keywords->AddKeyword(record);
    return record;
}

QStringList tst_lookup_driver::addKeywords(int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i) {
        texts.append(QStringLiteral("keyword %1").arg(i));
        addKeyword(texts.last());
    }
    return texts;
}

std::unique_ptr<clsRanking> tst_lookup_driver::driver(const QStringList &keywords)
{
    auto d = std::make_unique<clsRanking>();
    d->setKeywordsObject(m_keywords);
    d->setEngineObject(&m_engines);
    d->SetVariable(keywords);
    // Short cancel polls keep Cancelled quick; the tests' 100 ms waits span five of them.
    d->worker()->setCancelPollMs(20);
    return d;
}

QString tst_lookup_driver::resultFile(const QString &keyword) const
{
    // Results/<engine>/<keyword>.dat under the program folder.
    return m_env->paths().programFolder() + QStringLiteral("Results/") + m_keywords->Engine() + QLatin1Char('/') +
           keyword + QStringLiteral(".dat");
}

void tst_lookup_driver::lookUp_data()
{
    QTest::addColumn<int>("keywords");
    QTest::addColumn<int>("slotCount");
    // With 20 keywords only 10 requests are in flight at once; with 3 keywords, all 3 are.
    QTest::addRow("three") << 3 << 3;
    QTest::addRow("twenty") << 20 << 10;
}

void tst_lookup_driver::lookUp()
{
    QFETCH(int, keywords);
    QFETCH(int, slotCount);
    const QStringList texts = addKeywords(keywords);
    // The engine answers only once every slot holds a request: as many in flight as there are
    // slots is a fact, not a race.
    m_server->holdAnswers();
    auto d = driver(texts);
    QSignalSpy progress(d.get(), &clsRanking::Progress);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    // Connect emits the first Progress before it returns.
    QCOMPARE(progress.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->inFlight(), slotCount, 10000);
    m_server->releaseAnswers();
    QVERIFY(completed.wait(10000));
    // One Progress at the start and one per keyword.
    QCOMPARE(progress.size(), keywords + 1);
    QCOMPARE(m_server->requestCount(), keywords);
    QCOMPARE(m_server->maxInFlight(), slotCount);
    for (const QString &text : texts) {
        const KeywordPtr record = m_keywords->Keywords()->item(text);
        // The status holds the mock clock's time.
        QCOMPARE(record->Status(), QStringLiteral("09:30:05"));
        // The position and bids follow listingsWithOwnAt(2, 4).
        QCOMPARE(record->CurPos(), QStringLiteral("2"));
        QCOMPARE(record->CurBid(), QStringLiteral("$0.48"));
        QCOMPARE(record->NextBid(), QStringLiteral("$0.47"));
        QCOMPARE(record->FirstBid(), QStringLiteral("$0.49"));
        // One CRLF line per listing, four in all.
        QCOMPARE(readFileBytes(resultFile(text)).count("\r\n"), 4);
    }
    const QStringList received = m_engineSite->keywords();
    // Each keyword reached the engine once; the order is not fixed, so sets are compared.
    QCOMPARE(QSet<QString>(received.begin(), received.end()), QSet<QString>(texts.begin(), texts.end()));
    // Nothing more after the end.
    QVERIFY(!completed.wait(100));
    QCOMPARE(completed.size(), 1);
    QVERIFY(m_env->errorLog().contains(QStringLiteral("Lookup Connect start ...")));
}

void tst_lookup_driver::everySpellingFindsTheOwnListing_data()
{
    using Spelling = FakeSearchEngine::Spelling;
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Spelling>("spelling");
    QTest::addColumn<QString>("extra"); // the text the spelling adds after every address
    // Builds a Spelling from its defaults with one setter applied.
    const auto spelled = [](auto set) {
        Spelling s;
        set(s);
        return s;
    };
    const QList<std::pair<const char *, Spelling>> spellings = {
        {"plain", Spelling{}},
        {"> in quoted titles of links and spans", spelled([](Spelling &s) { s.quotedGt = true; })},
        {"comments holding markup", spelled([](Spelling &s) { s.comments = true; })},
        {"both", spelled([](Spelling &s) { s.quotedGt = s.comments = true; })},
        {"UTF-8 behind a byte-order mark", spelled([](Spelling &s) { s.byteOrderMark = true; })},
        {"a script in the first listing writes the own address",
         spelled([](Spelling &s) { s.hiddenCopy = Spelling::HiddenCopy::Script; })},
        {"a template in the first listing holds the own address",
         spelled([](Spelling &s) { s.hiddenCopy = Spelling::HiddenCopy::Template; })},
        {"a noscript in the first listing holds the own address",
         spelled([](Spelling &s) { s.hiddenCopy = Spelling::HiddenCopy::Noscript; })},
        {"a script inside every title", spelled([](Spelling &s) { s.scriptsInTitles = true; })},
        {"a style sheet before every price", spelled([](Spelling &s) { s.styledPrices = true; })},
        {"end tags with a blank before >", spelled([](Spelling &s) { s.blankEndTags = true; })},
        {"&#36; for the dollar sign", spelled([](Spelling &s) { s.referencePrices = true; })},
        {"&#46; for the dots of the addresses", spelled([](Spelling &s) { s.referenceAddresses = true; })},
        {"a NUL inside every address", spelled([](Spelling &s) { s.nulInAddresses = true; })},
        {"a NUL inside every price", spelled([](Spelling &s) { s.nulInPrices = true; })},
        {"all at once", spelled([](Spelling &s) {
             s.quotedGt = s.comments = s.styledPrices = s.referencePrices = s.referenceAddresses = true;
             s.nulInAddresses = s.nulInPrices = s.blankEndTags = s.scriptsInTitles = true;
             s.hiddenCopy = Spelling::HiddenCopy::Script;
         })},
        {"a division left open before every title", spelled([](Spelling &s) { s.divisionLeftOpen = true; })},
        {"the listings' end markers left out", spelled([](Spelling &s) { s.listingEndsLeftOut = true; })},
    };
    // Spellings that show a line of their own in every listing.
    const QList<std::pair<const char *, Spelling>> withExtra = {
        {"a division after every address", spelled([](Spelling &s) { s.extraDivision = true; })},
        {"divisions after the addresses and left open before the titles",
         spelled([](Spelling &s) { s.extraDivision = s.divisionLeftOpen = s.blankEndTags = true; })},
    };
    // Twenty rows per engine: eighteen spellings with no extra text and two that show an extra
    // line.
    for (const QString &engine : {engines::FindWhat, engines::Sprinks, engines::OvertureUK}) {
        for (const auto &[name, spelling] : spellings)
            QTest::addRow("%s, %s", qPrintable(engine), name) << engine << spelling << QString();
        for (const auto &[name, spelling] : withExtra)
            QTest::addRow("%s, %s", qPrintable(engine), name) << engine << spelling << QStringLiteral("Free shipping");
    }
}

void tst_lookup_driver::everySpellingFindsTheOwnListing()
{
    QFETCH(QString, engine);
    QFETCH(FakeSearchEngine::Spelling, spelling);
    QFETCH(QString, extra);
    setUpEngines(engine);
    m_engineSite->setSpelling(spelling);
    const QList<FakeListing> listings = {{QStringLiteral("www.first.example"), QStringLiteral("First"), "$0.61"},
                                         {QStringLiteral("www.own.example"), QStringLiteral("Own &amp; co"), "$0.52"},
                                         {QStringLiteral("www.third.example"), QStringLiteral("Third café"), "$0.43"}};
    m_engineSite->setDefaultListings(listings);

    // The spelling shows a browser what the plain page shows it.
    const auto shown = [&](const FakeSearchEngine::Spelling &s) {
        m_engineSite->setSpelling(s);
        const QByteArray bytes = m_engineSite->page(listings);
        // A page that starts with the UTF-8 byte-order mark is read as UTF-8, and any other page
        // as cp1252.
        const QString page = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes) : cp1252::decode(bytes);
        return browserreading::compare(page).browser.text;
    };
    const QString plainText = shown({});
    // The plain page reads as title, address and price run together, listing after listing.
    QVERIFY2(plainText.contains(QStringLiteral("Firstwww.first.example$0.61 Own & cowww.own.example$0.52")),
             qPrintable(plainText));
    QString spelledText = plainText;
    for (const FakeListing &l : listings)
        spelledText.replace(l.address, l.address + extra);
    // Every spelling must give a browser the same text as the plain page, apart from that extra.
    QCOMPARE(shown(spelling), spelledText);
    m_engineSite->setSpelling(spelling);

    // The own address as the engine shows it: a listing whose address merely holds it matches too.
    addKeyword(QStringLiteral("shoes"))->setURL(QStringLiteral("www.own.example"));
    auto d = driver({QStringLiteral("shoes")});
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    QVERIFY(completed.wait(10000));

    // Titles, addresses and prices as a browser shows them.
    const bool pounds = engine == engines::OvertureUK;
    // engines::OvertureUK shows its prices in pounds, which reach the file as the single cp1252
    // byte A3.
    const QByteArray sign = pounds ? QByteArray("\xa3") : QByteArray("$");
    // One line per listing, with address, title and price joined by ";#". The file holds &amp;
    // read as & and é as its single cp1252 byte.
    const QByteArray expected = "www.first.example;#First;#" + sign + "0.61\r\nwww.own.example;#Own & co;#" + sign +
                                "0.52\r\nwww.third.example;#Third caf\xe9;#" + sign + "0.43\r\n";
    const KeywordPtr record = m_keywords->Keywords()->item(QStringLiteral("shoes"));
    QCOMPARE(record->CurPos(), QStringLiteral("2"));
    QCOMPARE(record->CurBid(), QString::fromLatin1(sign) + QStringLiteral("0.52"));
    QCOMPARE(record->NextBid(), QString::fromLatin1(sign) + QStringLiteral("0.43"));
    QCOMPARE(record->FirstBid(), QString::fromLatin1(sign) + QStringLiteral("0.61"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), expected);
}

void tst_lookup_driver::noKeyword()
{
    auto d = driver({});
    QSignalSpy progress(d.get(), &clsRanking::Progress);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    // With no keyword, Connect completes before it returns, with no Progress and no request.
    QCOMPARE(completed.size(), 1);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(m_server->requestCount(), 0);
}

void tst_lookup_driver::oneTimesOut()
{
    const QStringList texts = addKeywords(5);
    m_engineSite->setResponse(QStringLiteral("keyword 2"), FakeHttpResponse::hanging());
    auto d = driver(texts);
    // No healthy request meets the time-out, however slow the machine: it is shortened only once
    // every other keyword has its answer and the server holds the one request meant to time out.
    d->worker()->overrideTimeOutMs(3600 * 1000);
    QSignalSpy progress(d.get(), &clsRanking::Progress);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    // True once every other keyword has a status and only the hanging request is still open.
    const auto othersAnswered = [&] {
        for (const QString &text : texts) {
            if (text != QLatin1String("keyword 2") && m_keywords->Keywords()->item(text)->Status().isEmpty())
                return false;
        }
        return m_server->requestCount() == 5 && m_server->inFlight() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(othersAnswered(), 60000);
    QVERIFY(completed.isEmpty());
    // Only now can the hanging request time out.
    d->worker()->overrideTimeOutMs(100);
    QVERIFY(completed.wait(10000));
    // The start plus five keywords: the failed one counts too.
    QCOMPARE(progress.size(), 6);
    QCOMPARE(m_keywords->Keywords()->item(QStringLiteral("keyword 2"))->Status(), QStringLiteral("Failed"));
    // The failed keyword's position stays empty.
    QCOMPARE(m_keywords->Keywords()->item(QStringLiteral("keyword 2"))->CurPos(), QString());
    for (const QString &text : {QStringLiteral("keyword 1"), QStringLiteral("keyword 3"), QStringLiteral("keyword 5")})
        QCOMPARE(m_keywords->Keywords()->item(text)->Status(), QStringLiteral("09:30:05"));
    QVERIFY(m_env->errorLog().contains(
        QStringLiteral("FindWhatLook up 'keyword 2' Fail. errorcode=10200Error description=Time out")));
    // No second Completed follows.
    QVERIFY(!completed.wait(100));
    QCOMPARE(completed.size(), 1);
}

void tst_lookup_driver::errorPageKeepsResultFile()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"));
    // Values from an earlier look-up, and its result file, which a failure must leave untouched.
    record->setCurPos(QStringLiteral("4"));
    record->setFirstBid(QStringLiteral("$0.90"));
    const QByteArray old("www.own.example;#Old;#$0.90\r\n");
    QVERIFY(writeFileBytes(resultFile(QStringLiteral("shoes")), old));
    // An error page that even holds listings is never parsed.
    FakeHttpResponse error = FakeHttpResponse::text(500, m_engineSite->page(listingsWithOwnAt(1, 3)));
    m_engineSite->setResponse(QStringLiteral("shoes"), error);
    auto d = driver({QStringLiteral("shoes")});
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    QVERIFY(completed.wait(5000));
    QCOMPARE(record->Status(), QStringLiteral("Failed"));
    QCOMPARE(record->CurPos(), QStringLiteral("4"));
    QCOMPARE(record->FirstBid(), QStringLiteral("$0.90"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), old);
    QVERIFY(m_env->errorLog().contains(QStringLiteral("errorcode=10500Error description=HTTP 500")));
}

void tst_lookup_driver::pageNotReadWholeKeepsTheResult_data()
{
    // The page of four listings, the own one second, with what a browser reads by rules the reading does
    // not model (each from `from` replaced by `to`), and what the log names.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("logged");
    // A browser reads the <title> as markup: the own listing stands second. The HTML rules would read
    // it as the title's text, and the own listing as gone.
    QTest::addRow("an <svg> holding a <title> after the first title, its end after the third")
        << QByteArray("Listing 1") << QByteArray("Listing 1<svg><title>") << QStringLiteral(" holds <svg>: ");
    QTest::addRow("a <math> in the first title")
        << QByteArray("Listing 1") << QByteArray("Listing 1<math><mi>x</mi></math>")
        << QStringLiteral(" holds <math>: ");
    QTest::addRow("frames before the body")
        << QByteArray("</head><body>") << QByteArray("</head><frameset><frame src=\"/r\"></frameset><body>")
        << QStringLiteral(" holds <frameset>: ");
    QTest::addRow("a template holding a tag in the first title")
        << QByteArray("Listing 1") << QByteArray("Listing 1<template><b>www.own.example</b></template>")
        << QStringLiteral(" holds <b> inside <template>: ");
    QTest::addRow("a comment left open at the end") << QByteArray("</html>") << QByteArray("</html><!-- ")
                                                    << QStringLiteral(" ends inside a tag, a comment or a script");
}

// The look-up of a keyword whose page the reading cannot read whole fails as a page that did not come:
// the keyword keeps its values and its result file, and the log names why. The other keywords are
// looked up.
void tst_lookup_driver::pageNotReadWholeKeepsTheResult()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, logged);
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"));
    record->setCurBid(QStringLiteral("$0.47"));
    record->setCurPos(QStringLiteral("3"));
    record->setNextBid(QStringLiteral("$0.46"));
    record->setFirstBid(QStringLiteral("$0.90"));
    record->setSecondBid(QStringLiteral("$0.80"));
    const QByteArray old("www.own.example;#Old;#$0.90\r\n");
    QVERIFY(writeFileBytes(resultFile(QStringLiteral("shoes")), old));
    const KeywordPtr other = addKeyword(QStringLiteral("boots"));
    QByteArray page = m_engineSite->page(listingsWithOwnAt(2, 4));
    QVERIFY(page.contains(from));
    // Only the first occurrence of from is replaced.
    page.replace(page.indexOf(from), from.size(), to);
    // The svg row also closes its title and svg just before the third title; 9 is the length of
    // "Listing 3".
    if (to.contains("<svg>"))
        page.replace(page.indexOf("Listing 3"), 9, "</title></svg>Listing 3");
    // Only "shoes" gets the damaged page; "boots" gets the default listings.
    m_engineSite->setResponse(QStringLiteral("shoes"), FakeHttpResponse::ok(page));

    auto d = driver({QStringLiteral("shoes"), QStringLiteral("boots")});
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    QVERIFY(completed.wait(5000));
    QCOMPARE(record->Status(), QStringLiteral("Failed"));
    QCOMPARE(record->CurBid(), QStringLiteral("$0.47"));
    QCOMPARE(record->CurPos(), QStringLiteral("3"));
    QCOMPARE(record->NextBid(), QStringLiteral("$0.46"));
    QCOMPARE(record->FirstBid(), QStringLiteral("$0.90"));
    QCOMPARE(record->SecondBid(), QStringLiteral("$0.80"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), old);
    const QString log = m_env->errorLog();
    // The log names the engine, the keyword and the row's reason.
    QVERIFY2(log.contains(QStringLiteral("clsSearchKeyword_GetResult: Engine Name = FindWhatError= the page of "
                                         "\"shoes\"") +
                          logged),
             qPrintable(log));
    // The other keyword's page is read: its own listing stands second.
    QCOMPARE(other->Status(), QStringLiteral("09:30:05"));
    QCOMPARE(other->CurPos(), QStringLiteral("2"));
    QCOMPARE(other->NextBid(), QStringLiteral("$0.47"));
}

void tst_lookup_driver::disconnectCancelsOnce()
{
    const QStringList texts = addKeywords(12);
    // Keyword 1 answers at once with no listings; the eleven others hang.
    m_engineSite->setResponse(QStringLiteral("keyword 1"), FakeHttpResponse::ok("<html>no listings</html>"));
    for (int i = 2; i <= 12; ++i)
        m_engineSite->setResponse(QStringLiteral("keyword %1").arg(i), FakeHttpResponse::hanging());
    auto d = driver(texts);
    QSignalSpy progress(d.get(), &clsRanking::Progress);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    QSignalSpy cancelled(d.get(), &clsRanking::Cancelled);
    d->Connect();
    // Ten slots hold ten hanging requests: keyword 1's slot went to keyword 11, and keyword 12
    // waits.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->inFlight(), 10, 5000);
    d->Disconnect();
    // A second Disconnect must not cancel again.
    d->Disconnect();
    QVERIFY(cancelled.wait(5000));
    QVERIFY(!cancelled.wait(100)); // five cancel polls
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(completed.size(), 0);
    QCOMPARE(m_server->requestCount(), 11); // keyword 12 never started
    // The start and keyword 1's answer.
    QCOMPARE(progress.size(), 2);
}

void tst_lookup_driver::disconnectBeforeRequests_data()
{
    QTest::addColumn<bool>("fromProgress");
    QTest::addRow("before Connect") << false;
    QTest::addRow("from the first Progress") << true;
}

void tst_lookup_driver::disconnectBeforeRequests()
{
    QFETCH(bool, fromProgress);
    const QStringList texts = addKeywords(3);
    auto d = driver(texts);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    QSignalSpy cancelled(d.get(), &clsRanking::Cancelled);
    // Disconnect either from inside the first Progress, which Connect emits before any request, or
    // before Connect runs.
    if (fromProgress)
        connect(d.get(), &clsRanking::Progress, d.get(), [&d] { d->Disconnect(); });
    else
        d->Disconnect();
    d->Connect();
    QVERIFY(cancelled.wait(2000));
    QVERIFY(!cancelled.wait(100)); // five cancel polls
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(completed.size(), 0);
    // Either way no request is made and Cancelled comes once.
    QCOMPARE(m_server->requestCount(), 0);
}

void tst_lookup_driver::workerThatCannotStartEndsAll()
{
    const QStringList texts = addKeywords(3);
    m_engineSite->setResponse(QStringLiteral("keyword 2"), FakeHttpResponse::ok("<html>none</html>"));
    m_engineSite->setResponse(QStringLiteral("keyword 1"), FakeHttpResponse::hanging());
    m_engineSite->setResponse(QStringLiteral("keyword 3"), FakeHttpResponse::hanging());
    auto d = driver(texts);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    // Keyword 2 answers, while keywords 1 and 3 keep their slots busy.
    QTRY_COMPARE_WITH_TIMEOUT(m_keywords->Keywords()->item(QStringLiteral("keyword 2"))->Status(),
                              QStringLiteral("09:30:05"), 5000);
    // The worker reports LoadFailed. The driver then completes at once, failing the keywords still
    // waiting and keeping the answered one.
    emit d->worker()->Completed(0, frmRanking::LoadFailed, QStringLiteral("frmRanking_Load_Error: test"));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(m_keywords->Keywords()->item(QStringLiteral("keyword 1"))->Status(), QStringLiteral("Failed"));
    QCOMPARE(m_keywords->Keywords()->item(QStringLiteral("keyword 3"))->Status(), QStringLiteral("Failed"));
    QCOMPARE(m_keywords->Keywords()->item(QStringLiteral("keyword 2"))->Status(), QStringLiteral("09:30:05"));
    // Closing afterwards brings no second Completed.
    d->CloseHTTPForm();
    QVERIFY(!completed.wait(100));
    QCOMPARE(completed.size(), 1);
}

void tst_lookup_driver::sprinksUnderscore()
{
    setUpEngines(engines::Sprinks);
    const KeywordPtr record = addKeyword(QStringLiteral("red_shoes"));
    auto d = driver({QStringLiteral("red_shoes")});
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    QVERIFY(completed.wait(5000));
    // The engine receives the underscore as a blank, while the search and the result file keep the
    // typed keyword.
    QCOMPARE(m_engineSite->keywords(), QStringList{QStringLiteral("red shoes")});
    QCOMPARE(d->search(0).Keyword(), QStringLiteral("red_shoes"));
    QCOMPARE(record->CurPos(), QStringLiteral("2"));
    QVERIFY(QFileInfo::exists(resultFile(QStringLiteral("red_shoes"))));
}

void tst_lookup_driver::engineNotInTable()
{
    m_keywords->setEngine(QStringLiteral("Gone Engine"));
    addKeyword(QStringLiteral("shoes"));
    auto d = driver({QStringLiteral("shoes")});
    // An engine missing from the table gives no searches and one logged SetVariable error.
    QCOMPARE(d->searchCount(), 0);
    QCOMPARE(m_env->errorLog().count(QStringLiteral("clsranking_SetVariable error:  ")), 1);
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    QSignalSpy progress(d.get(), &clsRanking::Progress);
    d->Connect();
    // Connect then completes at once, with no Progress and no request.
    QCOMPARE(completed.size(), 1);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(m_server->requestCount(), 0);
}

void tst_lookup_driver::keywordsReachServerAsTyped_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("received");

    for (const QString &method : {QStringLiteral("GET"), QStringLiteral("POST")}) {
        // Characters with a meaning in a query reach the server as typed, for both methods.
        QTest::addRow("%s ampersand", qPrintable(method)) << method << "AT&T"
                                                          << "AT&T";
        QTest::addRow("%s plus", qPrintable(method)) << method << "c++"
                                                     << "c++";
        QTest::addRow("%s hash", qPrintable(method)) << method << "#1"
                                                     << "#1";
        QTest::addRow("%s percent", qPrintable(method)) << method << "100%"
                                                        << "100%";
        QTest::addRow("%s blank and accent", qPrintable(method)) << method << "caf\u00e9 au lait"
                                                                 << "caf\u00e9 au lait";
        // Where the parenthesis repeats the keyword, the server receives only the text before it,
        // blank included; other parentheses reach it whole.
        QTest::addRow("%s repeated parenthesis", qPrintable(method)) << method << "shoes (shoes)"
                                                                     << "shoes ";
        QTest::addRow("%s other parenthesis", qPrintable(method)) << method << "red shoes (blue)"
                                                                  << "red shoes (blue)";
    }
}

void tst_lookup_driver::keywordsReachServerAsTyped()
{
    QFETCH(QString, method);
    QFETCH(QString, keyword);
    // Set up with the row's submit method, so each row tests GET or POST.
    setUpEngines(engines::Kanoodle, method);
    addKeyword(keyword);
    auto d = driver({keyword});
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    QVERIFY(completed.wait(5000));
    QTEST(m_engineSite->keywords().value(0), "received");
    // The request used the configured method.
    QCOMPARE(m_server->lastRequest()->method, method.toLatin1());
    QCOMPARE(m_keywords->Keywords()->item(keyword)->CurPos(), QStringLiteral("2"));
}

void tst_lookup_driver::hostStepsProgressAndSaves()
{
    FakeUi ui;
    const QStringList texts = addKeywords(4);
    LookupHost host(m_keywords, &m_engines);
    QSignalSpy idle(&host, &LookupHost::idle);
    // An empty keyword list starts nothing.
    QVERIFY(!host.CreateRanking({}));
    // The callback gets the new ranking, here to shorten its cancel polls.
    QVERIFY(host.CreateRanking(texts, [](clsRanking &r) { r.worker()->setCancelPollMs(20); }));
    QVERIFY(!host.CreateRanking(texts)); // one look-up at a time
    QVERIFY(idle.wait(5000));
    // The start plus four keywords gives five Progress events, and the main window's progress
    // follows them.
    QCOMPARE(host.progressEvents(), 5);
    QCOMPARE(host.completedEvents(), 1);
    QCOMPARE(ui.mainWindow.progressValue(), 5);
    QCOMPARE(ui.mainWindow.panelText(QStringLiteral("Description")), LookupHost::progressText());
    const QByteArray saved = readFileBytes(m_keywords->lookupFilePath());
    // The saved look-up file holds keyword 3 with the bids of listingsWithOwnAt(2, 4), position 2
    // and the clock's time.
    QVERIFY(saved.contains("keyword 3;;$0.48;$0.47;$0.49;$0.48;$0.47;$0.46;;2;09:30:05\r\n"));
    // After idle the host runs no look-up.
    QVERIFY(!host.running());
}

void tst_lookup_driver::failingProgressHandlerIsContained_data()
{
    QTest::addColumn<int>("failingEvent"); // 1 is the start, 2 the end of the first keyword, ...
    QTest::addRow("start") << 1;
    QTest::addRow("first keyword") << 2;
    QTest::addRow("last keyword") << 5;
}

void tst_lookup_driver::failingProgressHandlerIsContained()
{
    // The bid window's Progress handler fails once: the look-up still ends with one Completed
    // and the failure goes to the log instead of unwinding into the event loop.
    QFETCH(int, failingEvent);
    const QStringList texts = addKeywords(4);
    auto d = driver(texts);
    int events = 0;
    // Counts Progress events and throws at the row's chosen one.
    connect(d.get(), &clsRanking::Progress, d.get(), [&events, failingEvent] {
        if (++events == failingEvent)
            throw RuntimeError(5, QStringLiteral("bid window"), QStringLiteral("Progress handler failed"));
    });
    QSignalSpy completed(d.get(), &clsRanking::Completed);
    d->Connect();
    // Completed still comes once, whether the throw hit the start, the first keyword or the last.
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
    QVERIFY(!completed.wait(100));
    QCOMPARE(completed.size(), 1);
    QVERIFY(m_env->errorLog().contains(QStringLiteral("Progress handler failed")));
}

QTEST_GUILESS_MAIN(tst_lookup_driver)
#include "tst_lookup_driver.moc"
