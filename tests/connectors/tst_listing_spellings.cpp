// What the connectors of the engines that read a bid listing page by page (Kanoodle, Sprinks,
// Xuppa) share, run on every one of them: the simulated sites serve their pages in every spelling
// a browser shows alike, and each case reads, updates and reads back.
#include "ConnectorFixture.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "connectors/frmConnectKanoodle.h"
#include "connectors/frmConnectSprinks.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace connectortest;
using fakesite::Keyword;
using fakesite::Spelling;

namespace {

// One engine's connector against its site, behind one face, so every case runs on each engine.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual bool ok() const = 0;
    virtual fakesite::AdvertiserSite &site() = 0;
    // The site's keys written into the data file again (after a spelling that changes an
    // address), with one listing page or with the engine's usual page size.
    virtual void prepare(bool onePage) = 0;
    virtual bool run(const QString &action) = 0;
    virtual ConnectorHost::Completion last() const = 0;
    virtual KeywordCollection &keywords() = 0;
    virtual bool readPartly() const = 0;
    virtual QString errorLog() const = 0;
    virtual QString formName() const = 0;
    // Puts the fault on the answer that brings the second listing page.
    virtual void faultOnSecondPage(const fakesite::Fault &fault) = 0;
    // The last sign-in this many minutes older.
    virtual void ageLogin(int minutes) = 0;
    // A key of the engine's section of the data file given another value.
    virtual void setEngineKey(const QString &key, const QString &value) = 0;
};

template <typename Connector, typename Site> class EngineOf final : public Engine
{
public:
    EngineOf(const QString &engine, QString formName, std::function<void(EngineOf &, bool)> pageSize,
             std::function<void(EngineOf &, fakesite::Fault)> secondPageFault)
        : f(engine), m_engine(engine), m_formName(std::move(formName)), m_pageSize(std::move(pageSize)),
          m_secondPageFault(std::move(secondPageFault))
    {}
    bool ok() const override { return f.ok; }
    fakesite::AdvertiserSite &site() override { return f.site; }
    void prepare(bool onePage) override
    {
        f.site.writeInto(f.dataFile);
        m_pageSize(*this, onePage);
        f.rewriteDataFile();
    }
    bool run(const QString &action) override { return f.run(action); }
    ConnectorHost::Completion last() const override { return f.last(); }
    KeywordCollection &keywords() override { return *f.keywords; }
    bool readPartly() const override { return f.connector->readPartly(); }
    QString errorLog() const override { return f.env.errorLog(); }
    QString formName() const override { return m_formName; }
    void faultOnSecondPage(const fakesite::Fault &fault) override { m_secondPageFault(*this, fault); }
    void ageLogin(int minutes) override { f.clock.advanceSecs(minutes * 60); }
    void setEngineKey(const QString &key, const QString &value) override
    {
        f.dataFile.set(m_engine, key, value);
        f.rewriteDataFile();
    }

    ConnectorFixture<Connector, Site> f;

private:
    QString m_engine;
    QString m_formName;
    std::function<void(EngineOf &, bool)> m_pageSize;
    std::function<void(EngineOf &, fakesite::Fault)> m_secondPageFault;
};

std::unique_ptr<Engine> makeEngine(const QString &name)
{
    if (name == engines::Sprinks) {
        return std::make_unique<EngineOf<frmConnectSprinks, fakesprinks::Server>>(
            name, QStringLiteral("frmConnectSprinks"),
            [](auto &e, bool onePage) { e.f.site.setPageSize(onePage ? 50 : 3); },
            [](auto &e, fakesite::Fault fault) {
                fault.queryContains = QStringLiteral("page=2");
                e.f.site.setFault(fakesprinks::Route::Listing, fault);
            });
    }
    if (name == engines::Kanoodle) {
        // Many pages: two keywords a page until the connector asks for four.
        return std::make_unique<EngineOf<frmConnectKanoodle, fakekanoodle::Server>>(
            name, QStringLiteral("frmConnectKanoodle"),
            [](auto &e, bool onePage) { e.f.site.setDefaultPageSize(onePage ? 50 : 2); },
            [](auto &e, fakesite::Fault fault) {
                // The first listing post asks for the larger page size; the second brings page 2.
                fault.skip = 1;
                e.f.site.setFault(fakekanoodle::Route::ListingPost, fault);
            });
    }
    auto xuppa = std::make_unique<EngineOf<frmConnectXuppa, fakexuppa::Server>>(
        name, QStringLiteral("frmConnectXuppa"),
        [](auto &e, bool onePage) {
            if (onePage)
                e.f.dataFile.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), QStringLiteral("50"));
        },
        [](auto &e, fakesite::Fault fault) {
            fault.queryContains = QStringLiteral("start=4");
            e.f.site.setFault(fakexuppa::Route::BidPage, fault);
        });
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                     xuppa->f.site.baseUrl() + QStringLiteral("/"));
    return xuppa;
}

const QStringList kEngines = {engines::Kanoodle, engines::Sprinks, engines::Xuppa};

Keyword kw(const QString &text, const QString &bid, const QString &position, const QString &topBid)
{
    return Keyword{text, bid, position, {topBid}, {}};
}

// Nine keywords: three or more listing pages on every engine.
QList<Keyword> plainKeywords()
{
    QList<Keyword> out;
    for (int i = 1; i <= 9; ++i)
        out.append(kw(QStringLiteral("keyword %1").arg(i), QStringLiteral("0.%1").arg(10 + i), QString::number(i),
                      QStringLiteral("1.%1").arg(10 + i)));
    return out;
}

// Keywords named like the columns of a listing's heading.
QList<Keyword> headingWordKeywords()
{
    return {kw(QStringLiteral("red shoes"), QStringLiteral("0.31"), QStringLiteral("1"), QStringLiteral("0.80")),
            kw(QStringLiteral("rank"), QStringLiteral("0.32"), QStringLiteral("2"), QStringLiteral("0.81")),
            kw(QStringLiteral("Keyword"), QStringLiteral("0.33"), QStringLiteral("3"), QStringLiteral("0.82")),
            kw(QStringLiteral("keyword rank"), QStringLiteral("0.34"), QStringLiteral("4"), QStringLiteral("0.83"))};
}

QList<Keyword> specialKeywords()
{
    return {
        kw(QStringLiteral("b&b 2"), QStringLiteral("0.21"), QStringLiteral("2"), QStringLiteral("0.90")),
        kw(QStringLiteral("fish & chips"), QStringLiteral("0.22"), QStringLiteral("3"), QStringLiteral("0.91")),
        kw(QStringLiteral("\"quoted\" words"), QStringLiteral("0.23"), QStringLiteral("4"), QStringLiteral("0.92")),
        kw(QStringLiteral("it's a <tag>"), QStringLiteral("0.24"), QStringLiteral("5"), QStringLiteral("0.93")),
        kw(QStringLiteral("caf\u00e9 cr\u00e8me"), QStringLiteral("0.25"), QStringLiteral("6"), QStringLiteral("0.94")),
        kw(QStringLiteral("\u00fcber stra\u00dfe"), QStringLiteral("0.26"), QStringLiteral("7"),
           QStringLiteral("0.95"))};
}

// The bid a keyword gets in the update: ten cents more than the page showed.
QString raised(const QString &bid)
{
    return QString::number(bid.toDouble() + 0.10, 'f', 2);
}

// Gives every keyword the site lists its raised bid as the new bid; the site's keywords as they
// should stand after the update.
QList<Keyword> raiseEveryBid(Engine &e)
{
    QList<Keyword> expected = e.site().keywords();
    for (Keyword &k : expected) {
        k.bid = raised(k.bid);
        e.keywords().item(k.keyword)->setNewBid(k.bid);
    }
    return expected;
}

// The engine's site listing the plain keywords, read whole once; none when that fails, and the
// reason in the test's output.
std::unique_ptr<Engine> readPlainListing(const QString &engine)
{
    std::unique_ptr<Engine> e = makeEngine(engine);
    if (!e->ok())
        return nullptr;
    e->site().setKeywords(plainKeywords());
    e->prepare(false);
    if (!e->run(QStringLiteral("GetBids")) || e->last().code != 0) {
        qWarning("the plain listing was not read: code %d\n%s", e->last().code, qPrintable(e->errorLog()));
        return nullptr;
    }
    return e;
}

QStringList texts(const QList<Keyword> &keywords)
{
    QStringList out;
    for (const Keyword &k : keywords)
        out.append(k.keyword);
    return out;
}

// Each keyword's bid as the connector holds it, "keyword=bid".
QStringList heldBids(const KeywordCollection &keywords)
{
    QStringList out;
    for (const auto &entry : keywords)
        out.append(entry.record->Keyword() + QLatin1Char('=') + entry.record->CurBid());
    return out;
}

// The engine's site with nine keywords, whose second listing page has a comment after its bid form
// that never ends: a browser shows nothing of the page after its start, Xuppa's link to the third
// page among it.
std::unique_ptr<Engine> secondPageCutShort(const QString &engine)
{
    std::unique_ptr<Engine> e = makeEngine(engine);
    Spelling spelling;
    spelling.commentedOut = true;
    e->site().setSpelling(spelling);
    e->site().setKeywords(plainKeywords());
    e->prepare(false);
    fakesite::Fault fault;
    fault.removeText = "Next</a> -->";
    e->faultOnSecondPage(fault);
    return e;
}

QStringList siteBids(const QList<Keyword> &keywords)
{
    QStringList out;
    for (const Keyword &k : keywords)
        out.append(k.keyword + QLatin1Char('=') + k.bid);
    return out;
}

} // namespace

class tst_listing_spellings : public QObject
{
    Q_OBJECT

private slots:
    void readUpdateReadBack_data();
    void readUpdateReadBack();
    void rowsThatYieldNoKeywordMakeTheReadPartial_data();
    void rowsThatYieldNoKeywordMakeTheReadPartial();
    void newBidThatIsNoAmountKeepsTheBidRead_data();
    void newBidThatIsNoAmountKeepsTheBidRead();
    void aPageThatCannotBeReadWholeMakesTheReadPartly_data();
    void aPageThatCannotBeReadWholeMakesTheReadPartly();
    void anUpdateNeverPostsOnListsReadInPart_data();
    void anUpdateNeverPostsOnListsReadInPart();
    void keywordsTheFilesCannotStoreLeaveTheReadWhole_data();
    void keywordsTheFilesCannotStoreLeaveTheReadWhole();
    void aReadHoldsWhatThePageShowsOrIsPartial_data();
    void aReadHoldsWhatThePageShowsOrIsPartial();
    void aReplyHoldingLessThanThePageMakesTheNextUpdateReadFirst_data();
    void aReplyHoldingLessThanThePageMakesTheNextUpdateReadFirst();
    void keywordsWrittenInReferencesKeepTheirSettings_data();
    void keywordsWrittenInReferencesKeepTheirSettings();
    void aUtf8PageNamedInMetaKeepsStoredKeywords_data();
    void aUtf8PageNamedInMetaKeepsStoredKeywords();
    void aBidOnNoRowIsNamedAndTheUpdateFails_data();
    void aBidOnNoRowIsNamedAndTheUpdateFails();
    void aReplyRowIsTheRowPostedUnderItsInput_data();
    void aReplyRowIsTheRowPostedUnderItsInput();
};

void tst_listing_spellings::readUpdateReadBack_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Spelling>("spelling");
    QTest::addColumn<QList<Keyword>>("keywords");
    QTest::addColumn<bool>("onePage");

    const auto with = [](const std::function<void(Spelling &)> &set) {
        Spelling s;
        set(s);
        return s;
    };
    struct Row
    {
        const char *name;
        Spelling spelling;
        QList<Keyword> keywords;
        bool onePage;
    };
    Spelling all;
    all.lineBreaks = all.inlineTags = all.upperCase = all.attributeQuotes = all.addressWithQuery = true;
    all.disabledNext = all.summaryRow = all.hiddenInputFirst = true;
    all.quotedGtInInputs = all.quotedGtInLinks = all.hiddenCellText = all.commentedOut = all.scripts = true;
    // Templates holding rows are no spelling a read takes whole: the reading does not model their contents.
    all.nulInCells = all.byteOrderMark = all.scriptedAddresses = true;
    all.omittedEnds = all.upperCaseEveryTag = all.numberBidInputs = all.noscriptCopies = true;
    all.referencedPagerClass = all.signInTextsInAttributes = true;
    all.tagAttributes = Spelling::TagAttributes::Unquoted;
    const auto attributes = [](Spelling::TagAttributes how) {
        Spelling s;
        s.tagAttributes = how;
        return s;
    };
    const QList<Row> rows = {
        {"many pages", Spelling(), plainKeywords(), false},
        {"one page", Spelling(), plainKeywords(), true},
        {"line breaks and blanks", with([](Spelling &s) { s.lineBreaks = true; }), plainKeywords(), false},
        {"nbsp", with([](Spelling &s) { s.nbsp = true; }), plainKeywords(), false},
        {"inline tags", with([](Spelling &s) { s.inlineTags = true; }), plainKeywords(), false},
        {"upper case and attribute order", with([](Spelling &s) { s.upperCase = true; }), plainKeywords(), false},
        {"attribute quotes and blanks", with([](Spelling &s) { s.attributeQuotes = true; }), plainKeywords(), false},
        {"listing address with a query", with([](Spelling &s) { s.addressWithQuery = true; }), plainKeywords(), false},
        {"disabled next on the last page", with([](Spelling &s) { s.disabledNext = true; }), plainKeywords(), false},
        {"disabled next on the only page", with([](Spelling &s) { s.disabledNext = true; }), plainKeywords(), true},
        {"summary row", with([](Spelling &s) { s.summaryRow = true; }), plainKeywords(), false},
        {"hidden input before the bid", with([](Spelling &s) { s.hiddenInputFirst = true; }), plainKeywords(), false},
        {"keywords with &, quotes and non-ASCII text", Spelling(), specialKeywords(), false},
        {"> in quoted values of inputs", with([](Spelling &s) { s.quotedGtInInputs = true; }), plainKeywords(), false},
        {"> in quoted values of links", with([](Spelling &s) { s.quotedGtInLinks = true; }), plainKeywords(), false},
        {"comments and titles in cell texts", with([](Spelling &s) { s.hiddenCellText = true; }), plainKeywords(),
         false},
        {"a commented-out row, link and count line", with([](Spelling &s) { s.commentedOut = true; }), plainKeywords(),
         false},
        {"scripts and styles holding pagers, inputs and rows", with([](Spelling &s) { s.scripts = true; }),
         plainKeywords(), false},
        {"SCRIPT and STYLE in upper case", with([](Spelling &s) { s.scripts = s.upperCase = true; }), plainKeywords(),
         false},
        {"a NUL at the end of every cell text", with([](Spelling &s) { s.nulInCells = true; }), plainKeywords(), false},
        {"UTF-8 behind a byte-order mark, no charset named", with([](Spelling &s) { s.byteOrderMark = true; }),
         specialKeywords() + plainKeywords(), false},
        {"handlers and data attributes naming other addresses", with([](Spelling &s) { s.scriptedAddresses = true; }),
         plainKeywords(), false},
        {"keywords named like the heading's columns", Spelling(), headingWordKeywords() + plainKeywords(), false},
        {"UTF-8 named by <meta charset> only",
         with([](Spelling &s) { s.metaCharset = fakesite::MetaCharset::Charset; }), specialKeywords() + plainKeywords(),
         false},
        {"UTF-8 named by <meta http-equiv> only",
         with([](Spelling &s) { s.metaCharset = fakesite::MetaCharset::HttpEquiv; }),
         specialKeywords() + plainKeywords(), false},
        {"UTF-8 named by a <meta charset> past the first 1,024 bytes",
         with([](Spelling &s) { s.metaCharset = fakesite::MetaCharset::Late; }), specialKeywords() + plainKeywords(),
         false},
        {"pager links as their query alone",
         with([](Spelling &s) { s.relativeLinks = fakesite::RelativeLinks::QueryOnly; }), plainKeywords(), false},
        {"pager links as their last segment",
         with([](Spelling &s) { s.relativeLinks = fakesite::RelativeLinks::SegmentOnly; }), plainKeywords(), false},
        {"pager links up a folder and down again",
         with([](Spelling &s) { s.relativeLinks = fakesite::RelativeLinks::DotDot; }), plainKeywords(), false},
        {"pager links without a scheme",
         with([](Spelling &s) { s.relativeLinks = fakesite::RelativeLinks::SchemeRelative; }), plainKeywords(), false},
        {"omitted </td>, </tr> and </option>", with([](Spelling &s) { s.omittedEnds = true; }), plainKeywords(), false},
        {"omitted ends on one page", with([](Spelling &s) { s.omittedEnds = true; }), plainKeywords(), true},
        {"</td >, </tr > and </option >", with([](Spelling &s) { s.blanksInEndTags = true; }), plainKeywords(), false},
        {"tag attributes after a line break", attributes(Spelling::TagAttributes::AfterLineBreak), plainKeywords(),
         false},
        {"tag attributes unquoted", attributes(Spelling::TagAttributes::Unquoted), plainKeywords(), false},
        {"tag attributes in single quotes", attributes(Spelling::TagAttributes::SingleQuoted), plainKeywords(), false},
        {"every tag in upper case", with([](Spelling &s) { s.upperCaseEveryTag = true; }), plainKeywords(), false},
        {"bid inputs of the type number", with([](Spelling &s) { s.numberBidInputs = true; }), plainKeywords(), false},
        {"noscript copies of rows", with([](Spelling &s) { s.noscriptCopies = true; }), plainKeywords(), false},
        {"a reference in the pager's class", with([](Spelling &s) { s.referencedPagerClass = true; }), plainKeywords(),
         false},
        {"sign-in and error texts in attribute values", with([](Spelling &s) { s.signInTextsInAttributes = true; }),
         plainKeywords(), false},
        {"every spelling at once", all, specialKeywords() + headingWordKeywords() + plainKeywords(), false},
    };
    for (const QString &engine : kEngines) {
        for (const Row &row : rows)
            QTest::addRow("%s, %s", qPrintable(engine), row.name)
                << engine << row.spelling << row.keywords << row.onePage;
    }
}

void tst_listing_spellings::readUpdateReadBack()
{
    QFETCH(QString, engine);
    QFETCH(Spelling, spelling);
    QFETCH(QList<Keyword>, keywords);
    QFETCH(bool, onePage);

    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    e->site().setSpelling(spelling);
    e->site().setKeywords(keywords);
    e->prepare(onePage);

    // The read lists every keyword the pages show, with its bid, position and top bid.
    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(keywordTexts(e->keywords()), texts(keywords));
    QCOMPARE(heldBids(e->keywords()), siteBids(keywords));
    for (const Keyword &k : keywords) {
        const KeywordPtr held = e->keywords().item(k.keyword);
        QCOMPARE(held->CurPos(), k.position);
        QCOMPARE(held->FirstBid(), k.topBids.value(0));
    }
    QVERIFY(!e->readPartly());

    // Every bid raised: each row posts its new bid under its own bid input's name.
    QList<Keyword> expected = e->site().keywords();
    QHash<QString, QString> postedAs;
    for (Keyword &k : expected) {
        k.bid = raised(k.bid);
        e->keywords().item(k.keyword)->setNewBid(k.bid);
        postedAs.insert(QStringLiteral("bid_") + k.id, k.bid);
    }
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
    QHash<QString, QString> posted;
    for (const fakesite::Update &update : e->site().updates()) {
        for (const auto &pair : update.form) {
            // Sprinks posts its rows' blank first input as "="; a value never goes without its name.
            QVERIFY2(!pair.first.isEmpty() || pair.second.isEmpty(),
                     qPrintable(QStringLiteral("a value without its name was posted: ") + pair.second));
            if (pair.first.startsWith(QStringLiteral("bid_")))
                posted.insert(pair.first, pair.second);
        }
    }
    QCOMPARE(posted, postedAs);

    // Read back: the pages now show the new bids.
    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(keywordTexts(e->keywords()), texts(keywords));
    QCOMPARE(heldBids(e->keywords()), siteBids(expected));
    QVERIFY(!e->readPartly());
    // A totals row is passed over with its log line, never taken for a keyword.
    QCOMPARE(e->errorLog().contains(e->formName() + QStringLiteral("_RetrieveKeywordAndField: the row \"Totals\"")),
             spelling.summaryRow);
}

void tst_listing_spellings::aUtf8PageNamedInMetaKeepsStoredKeywords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Spelling>("spelling");
    Spelling charset;
    charset.metaCharset = fakesite::MetaCharset::Charset;
    Spelling httpEquiv;
    httpEquiv.metaCharset = fakesite::MetaCharset::HttpEquiv;
    Spelling late;
    late.metaCharset = fakesite::MetaCharset::Late;
    for (const QString &engine : kEngines) {
        QTest::addRow("%s, meta charset", qPrintable(engine)) << engine << charset;
        QTest::addRow("%s, meta http-equiv", qPrintable(engine)) << engine << httpEquiv;
        QTest::addRow("%s, meta charset past the first 1,024 bytes", qPrintable(engine)) << engine << late;
    }
}

// A page in UTF-8 that names its charset only in <meta> reads as a browser shows it: the stored
// keyword is the one read and keeps the settings the user gave it, its bid reaches it, and the
// forms' values go back as the page had them.
void tst_listing_spellings::aUtf8PageNamedInMetaKeepsStoredKeywords()
{
    QFETCH(QString, engine);
    QFETCH(Spelling, spelling);
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    e->site().setSpelling(spelling);
    const QString cafe = QStringLiteral("caf\u00e9 cr\u00e8me");
    e->site().setKeywords(
        {kw(cafe, QStringLiteral("0.25"), QStringLiteral("6"), QStringLiteral("0.94")),
         kw(QStringLiteral("keyword 1"), QStringLiteral("0.11"), QStringLiteral("1"), QStringLiteral("1.11"))});
    e->prepare(true);
    auto stored = KeywordPtr::create();
    stored->setKeyword(cafe);
    stored->setMaxBid(QStringLiteral("2.50"));
    stored->setBidTo(QStringLiteral("2"));
    e->keywords().add(stored, cafe);

    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(keywordTexts(e->keywords()), QStringList({cafe, QStringLiteral("keyword 1")}));
    QCOMPARE(e->keywords().item(cafe), stored);
    QCOMPARE(stored->MaxBid(), QStringLiteral("2.50"));
    QCOMPARE(stored->BidTo(), QStringLiteral("2"));
    QCOMPARE(stored->CurBid(), QStringLiteral("0.25"));

    stored->setNewBid(QStringLiteral("0.35"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(e->site().bidOf(cafe), QStringLiteral("0.35"));
    // The sign-in form's hidden "caf\u00e9" goes back in the page's UTF-8 bytes.
    const QList<FakeHttpRequest> signIns = e->site().http().requestsTo("/login/submit");
    QVERIFY(!signIns.isEmpty());
    for (const FakeHttpRequest &request : signIns)
        QVERIFY2(request.body.contains("note=caf%C3%A9"), request.body.constData());
}

void tst_listing_spellings::rowsThatYieldNoKeywordMakeTheReadPartial_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("blankKeywords"); // else rows whose end the page never shows
    QTest::addColumn<QString>("logLine");
    for (const QString &engine : kEngines) {
        QTest::addRow("%s, blank keyword cells", qPrintable(engine))
            << engine << true
            << QStringLiteral("_GetPageKeywordBids: 3 bid boxes of the listing stand in no row read; the read counts "
                              "as partial");
        QTest::addRow("%s, rows without their end", qPrintable(engine))
            << engine << false
            << QStringLiteral("_GetPageKeywordBids: a keyword row has no end; the rows from it on are not read");
    }
}

void tst_listing_spellings::rowsThatYieldNoKeywordMakeTheReadPartial()
{
    QFETCH(QString, engine);
    QFETCH(bool, blankKeywords);
    QFETCH(QString, logLine);
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    QList<Keyword> onSite = plainKeywords().mid(0, 3);
    if (blankKeywords) {
        for (Keyword &k : onSite)
            k.keyword = QStringLiteral("  ");
    }
    e->site().setKeywords(onSite);
    e->prepare(true);
    // The engine data file names a row end the pages never show.
    if (!blankKeywords)
        e->setEngineKey(QStringLiteral("RowEnd"), QStringLiteral("</tr><!-- row end -->"));
    for (const QString &text : {QStringLiteral("red shoes"), QStringLiteral("blue shoes")}) {
        auto stored = KeywordPtr::create();
        stored->setKeyword(text);
        stored->setCurBid(QStringLiteral("0.40"));
        stored->setNewBid(QStringLiteral("0.45"));
        stored->setSource(KeywordSource::Stored);
        e->keywords().add(stored, text);
    }

    // Rows the page shows and the read could not take: no listing without keywords.
    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(e->readPartly());
    QVERIFY2(e->errorLog().contains(e->formName() + logLine), qPrintable(e->errorLog()));
    QCOMPARE(keywordTexts(e->keywords()), (QStringList{QStringLiteral("red shoes"), QStringLiteral("blue shoes")}));

    // Nothing is posted against such lists.
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QVERIFY(e->site().updates().isEmpty());
}

void tst_listing_spellings::newBidThatIsNoAmountKeepsTheBidRead_data()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : kEngines)
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

void tst_listing_spellings::newBidThatIsNoAmountKeepsTheBidRead()
{
    QFETCH(QString, engine);
    const std::unique_ptr<Engine> e = readPlainListing(engine);
    QVERIFY(e);
    e->keywords().item(QStringLiteral("keyword 3"))->setNewBid(QStringLiteral("abc"));
    e->keywords().item(QStringLiteral("keyword 4"))->setNewBid(QString());
    e->keywords().item(QStringLiteral("keyword 5"))->setNewBid(QStringLiteral("0.94"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QCOMPARE(e->site().bidOf(QStringLiteral("keyword 3")), QStringLiteral("0.13"));
    QCOMPARE(e->site().bidOf(QStringLiteral("keyword 4")), QStringLiteral("0.14"));
    QCOMPARE(e->site().bidOf(QStringLiteral("keyword 5")), QStringLiteral("0.94"));
    QCOMPARE(e->keywords().item(QStringLiteral("keyword 3"))->CurBid(), QStringLiteral("0.13"));
    QVERIFY(e->errorLog().contains(e->formName() + QStringLiteral("_UpdateBids: the keyword \"keyword 3\" keeps its "
                                                                  "bid 0.13: its new bid \"abc\" is no amount")));
}

void tst_listing_spellings::aPageThatCannotBeReadWholeMakesTheReadPartly_data()
{
    newBidThatIsNoAmountKeepsTheBidRead_data();
}

void tst_listing_spellings::aPageThatCannotBeReadWholeMakesTheReadPartly()
{
    QFETCH(QString, engine);
    const std::unique_ptr<Engine> e = secondPageCutShort(engine);
    QVERIFY(e->ok());

    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(e->readPartly());
    const QString log = e->errorLog();
    QVERIFY2(log.contains(QStringLiteral(" ends inside a tag, a comment or a script; what follows its start is not "
                                         "read")),
             qPrintable(log));
    QVERIFY(log.contains(e->formName() + QStringLiteral("_GetPage: the page of ")) ||
            log.contains(e->formName() + QStringLiteral("_PostToServer: the reply of ")));
    // What was read is read right.
    const QStringList onSite = siteBids(e->site().keywords());
    const QStringList held = heldBids(e->keywords());
    QVERIFY(!held.isEmpty());
    for (const QString &bid : held)
        QVERIFY2(onSite.contains(bid), qPrintable(bid));
    if (engine == engines::Xuppa)
        QCOMPARE(held, onSite.mid(0, 8));
    else
        QCOMPARE(held, onSite);
}

void tst_listing_spellings::anUpdateNeverPostsOnListsReadInPart_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("loginRecent");
    for (const QString &engine : kEngines) {
        QTest::addRow("%s, right after the read", qPrintable(engine)) << engine << true;
        QTest::addRow("%s, after the login is no longer recent", qPrintable(engine)) << engine << false;
    }
}

void tst_listing_spellings::anUpdateNeverPostsOnListsReadInPart()
{
    QFETCH(QString, engine);
    QFETCH(bool, loginRecent);
    // Every read of this test's first update stops short the same way.
    const std::unique_ptr<Engine> e = secondPageCutShort(engine);
    QVERIFY(e->ok());

    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(e->readPartly());
    if (!loginRecent)
        e->ageLogin(120);

    // Every keyword of the account gets a new bid: those the read listed, and those the bid window
    // kept because the read passed over their page (Xuppa's last one).
    const QList<Keyword> before = e->site().keywords();
    for (const Keyword &k : before) {
        if (!e->keywords().contains(k.keyword)) {
            auto kept = KeywordPtr::create();
            kept->setKeyword(k.keyword);
            kept->setCurBid(k.bid);
            // Kept with its stored limits, the account's defaults here.
            kept->setMaxBid(QStringLiteral("2"));
            kept->setMinBid(QStringLiteral("0.05"));
            kept->setSource(KeywordSource::Stored);
            e->keywords().add(kept, k.keyword);
        }
        e->keywords().item(k.keyword)->setNewBid(raised(k.bid));
    }
    QVERIFY(e->run(QStringLiteral("Update")));
    // Nothing is posted, and the update says so.
    QCOMPARE(e->last().code, 200300);
    QCOMPARE(e->last().text, QStringLiteral("Update Bid failed"));
    QVERIFY(e->site().updates().isEmpty());
    QCOMPARE(siteBids(e->site().keywords()), siteBids(before));
    QVERIFY(e->errorLog().contains(e->formName() + QStringLiteral("_UpdateBids error:  the keyword listing could not "
                                                                  "be read whole; no bid is posted")));

    // Once the pages read whole again, the update reads them and posts every new bid.
    e->site().clearFaults();
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QList<Keyword> expected = before;
    for (Keyword &k : expected)
        k.bid = raised(k.bid);
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
}

void tst_listing_spellings::keywordsTheFilesCannotStoreLeaveTheReadWhole_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withOthers"); // keywords the files can store on the listing too
    for (const QString &engine : kEngines) {
        QTest::addRow("%s, every keyword refused", qPrintable(engine)) << engine << false;
        QTest::addRow("%s, refused keywords among others", qPrintable(engine)) << engine << true;
    }
}

// Keywords the keyword files cannot hold (characters outside their code page, a control character)
// are left on the engine as they are, each with its log line; the listing still reads whole, since
// every row the page shows was read.
void tst_listing_spellings::keywordsTheFilesCannotStoreLeaveTheReadWhole()
{
    QFETCH(QString, engine);
    QFETCH(bool, withOthers);
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    const QList<Keyword> refused = {
        kw(QStringLiteral("\u65e5\u672c"), QStringLiteral("0.11"), QStringLiteral("1"), QStringLiteral("0.90")),
        kw(QStringLiteral("\u0436\u0443\u043a"), QStringLiteral("0.12"), QStringLiteral("2"), QStringLiteral("0.91")),
        kw(QStringLiteral("bell") + QChar(7), QStringLiteral("0.13"), QStringLiteral("3"), QStringLiteral("0.92"))};
    const QList<Keyword> others = withOthers ? plainKeywords().mid(0, 2) : QList<Keyword>();
    QList<Keyword> onSite = refused;
    for (int i = 0; i < int(others.size()); ++i)
        onSite.insert(2 * i + 1, others.at(i));
    e->site().setKeywords(onSite);
    e->prepare(true);
    // A keyword of the account that the engine no longer lists.
    auto retired = KeywordPtr::create();
    retired->setKeyword(QStringLiteral("red shoes"));
    retired->setCurBid(QStringLiteral("0.40"));
    retired->setSource(KeywordSource::Stored);
    e->keywords().add(retired, retired->Keyword());

    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(!e->readPartly());
    QCOMPARE(keywordTexts(e->keywords()), texts(others));
    const QString log = e->errorLog();
    // The log is in Windows-1252 too: the characters it has no byte for show as "?".
    const QString outside = QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a character outside the "
                                           "Windows-1252 code page cannot be stored: ");
    QVERIFY2(log.contains(outside + QStringLiteral("??\r\n")) && log.contains(outside + QStringLiteral("???\r\n")),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a control character cannot be "
                                        "stored: bell")));
    QVERIFY(!log.contains(QStringLiteral("no row read")));
    if (!withOthers)
        return;

    // The other rows are posted; the refused ones keep what the engine holds.
    for (const Keyword &k : others)
        e->keywords().item(k.keyword)->setNewBid(raised(k.bid));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QList<Keyword> expected = onSite;
    for (Keyword &k : expected) {
        if (texts(others).contains(k.keyword))
            k.bid = raised(k.bid);
    }
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
}

void tst_listing_spellings::aReadHoldsWhatThePageShowsOrIsPartial_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Spelling>("spelling");
    QTest::addColumn<QString>("logLine"); // what a partial read says, after the connector's form name
    QTest::addColumn<bool>("mayBePartial");
    const auto with = [](const std::function<void(Spelling &)> &set) {
        Spelling s;
        set(s);
        return s;
    };
    const QString unread = QStringLiteral("_GetPageKeywordBids: ");
    // Rows a browser shows that the row marker, whose class value is compared whole, misses.
    for (const QString &engine : {engines::Kanoodle, engines::Xuppa}) {
        QTest::addRow("%s, an extra class token on every row", qPrintable(engine))
            << engine << with([](Spelling &s) { s.rowClass = fakesite::RowClass::ExtraToken; }) << unread << true;
        QTest::addRow("%s, a blank after every row's class", qPrintable(engine))
            << engine << with([](Spelling &s) { s.rowClass = fakesite::RowClass::TrailingBlank; }) << unread << true;
        QTest::addRow("%s, every second row striped", qPrintable(engine))
            << engine << with([](Spelling &s) { s.rowClass = fakesite::RowClass::Striped; }) << unread << true;
    }
    // A row whose cells shift: the reader finds no bid input where the row has one.
    for (const QString &engine : kEngines)
        QTest::addRow("%s, the keyword cell of each page's first row a <th>", qPrintable(engine))
            << engine << with([](Spelling &s) { s.keywordCellAsTh = true; }) << unread << true;
    // A pager that the read cannot count while the page links pages 2 and 3.
    QTest::addRow("Sprinks, the pager's label in a division of its own")
        << engines::Sprinks << with([](Spelling &s) { s.nestedPagerDiv = true; })
        << QStringLiteral("_GetAllPageKeywordBids: page 1 links page 3, past the last page its pager names (1); the "
                          "read counts as partial")
        << true;
    // A row that holds a table of its own is still one row, its bid box in it.
    for (const QString &engine : {engines::Kanoodle, engines::Xuppa})
        QTest::addRow("%s, a table inside the keyword cell of each page's second row", qPrintable(engine))
            << engine << with([](Spelling &s) { s.nestedTableInKeywordCell = true; }) << QString() << false;
}

// A page a browser shows whole is read whole, or the read is partial: it never succeeds with less
// than the page holds. A partial read keeps the stored keywords, and nothing is posted against it.
void tst_listing_spellings::aReadHoldsWhatThePageShowsOrIsPartial()
{
    QFETCH(QString, engine);
    QFETCH(Spelling, spelling);
    QFETCH(QString, logLine);
    QFETCH(bool, mayBePartial);
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    e->site().setSpelling(spelling);
    e->site().setKeywords(plainKeywords());
    e->prepare(false);
    addStoredKeywords(e->keywords(), QStringLiteral("keyword 9"));

    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    const QList<Keyword> onSite = e->site().keywords();
    const QString log = e->errorLog();
    QVERIFY2(mayBePartial || !e->readPartly(), qPrintable(log));
    if (!e->readPartly()) {
        // Read whole: every keyword the pages show, with its bid, and nothing else.
        QStringList held = heldBids(e->keywords());
        QStringList shown = siteBids(onSite);
        held.sort();
        shown.sort();
        QCOMPARE(held, shown);
        return;
    }
    QVERIFY2(log.contains(e->formName() + logLine), qPrintable(log));
    // The account's keywords stay: the one the engine no longer lists, and the other with its settings.
    QVERIFY(e->keywords().contains(QStringLiteral("retired keyword")));
    QCOMPARE(e->keywords().item(QStringLiteral("keyword 9"))->MaxBid(), QStringLiteral("1.50"));
    // What was read is read right.
    const QStringList shown = siteBids(onSite);
    for (const QString &bid : heldBids(e->keywords())) {
        if (!bid.startsWith(QLatin1String("retired keyword=")) && !bid.startsWith(QLatin1String("keyword 9=")))
            QVERIFY2(shown.contains(bid), qPrintable(bid));
    }

    for (const auto &entry : e->keywords())
        entry.record->setNewBid(QStringLiteral("0.77"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QVERIFY(e->site().updates().isEmpty());
    QCOMPARE(siteBids(e->site().keywords()), shown);
}

void tst_listing_spellings::aReplyHoldingLessThanThePageMakesTheNextUpdateReadFirst_data()
{
    QTest::addColumn<QString>("engine");
    // The engines that read their listing again from the replies to their bid posts.
    for (const QString &engine : {engines::Kanoodle, engines::Sprinks})
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

// The replies to an update's posts renew the lists it posts against next: a reply whose rows the
// reader cannot take leaves them partial, so the next update reads again first and, finding the
// same, posts nothing. The update that was sent stays sent; a new bid the reply does not show is
// not known to have landed, and the update says so.
void tst_listing_spellings::aReplyHoldingLessThanThePageMakesTheNextUpdateReadFirst()
{
    QFETCH(QString, engine);
    const std::unique_ptr<Engine> e = readPlainListing(engine);
    QVERIFY(e);
    QVERIFY(!e->readPartly());

    Spelling shifted;
    shifted.keywordCellAsTh = true;
    e->site().setSpelling(shifted);
    QList<Keyword> expected = raiseEveryBid(*e);
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QCOMPARE(e->last().text, QStringLiteral("Some bids were not posted"));
    QVERIFY2(e->errorLog().contains(QStringLiteral(" was posted and the reply does not show its row")),
             qPrintable(e->errorLog()));
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
    QVERIFY(
        e->errorLog().contains(e->formName() + QStringLiteral("_GetPageKeywordBids: 1 bid box of the listing stands "
                                                              "in no row read; the read counts as partial")));

    const qsizetype posts = e->site().updates().size();
    for (const auto &entry : e->keywords())
        entry.record->setNewBid(QStringLiteral("0.77"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QCOMPARE(e->site().updates().size(), posts);
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
}

void tst_listing_spellings::keywordsWrittenInReferencesKeepTheirSettings_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("shown");      // the keyword as a browser shows it, and as the account stores it
    QTest::addColumn<QByteArray>("written"); // the keyword as the page writes it

    struct Row
    {
        const char *name;
        QString shown;
        QByteArray written;
    };
    const QList<Row> rows = {
        {"numbers without ;", QStringLiteral("caf\u00e9 cr\u00e8me"), "caf&#233 cr&#232me"},
        {"a number a browser takes for Windows-1252", QStringLiteral("joe\u2019s coffee"), "joe&#146;s coffee"},
        {"names outside Latin-1", QStringLiteral("\u201ebillig\u201c flug"), "&bdquo;billig&ldquo; flug"},
        {"a legacy name without ;", QStringLiteral("fish & chips"), "fish &amp chips"},
        {"a number with leading zeros", QStringLiteral("caf\u00e9"), "caf&#000000233;"},
        {"&AMP;", QStringLiteral("salt & pepper"), "salt &AMP; pepper"},
        {"&permil;", QStringLiteral("100\u2030 wool"), "100&permil; wool"},
        {"&dagger;", QStringLiteral("dagger \u2020 knife"), "dagger &dagger; knife"},
        {"&rsaquo;", QStringLiteral("next \u203a page"), "next &rsaquo; page"},
    };
    for (const QString &engine : kEngines) {
        for (const Row &row : rows)
            QTest::addRow("%s, %s", qPrintable(engine), row.name) << engine << row.shown << row.written;
    }
}

void tst_listing_spellings::keywordsWrittenInReferencesKeepTheirSettings()
{
    QFETCH(QString, engine);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    Spelling spelling;
    spelling.browserReferences.insert(shown, written);
    e->site().setSpelling(spelling);
    QList<Keyword> onSite = plainKeywords().mid(0, 2);
    onSite.insert(1, kw(shown, QStringLiteral("0.27"), QStringLiteral("4"), QStringLiteral("0.96")));
    e->site().setKeywords(onSite);
    e->prepare(false);
    // The account's keywords as the bid window holds them, each with settings of its own.
    QHash<QString, KeywordPtr> stored;
    for (const Keyword &k : std::as_const(onSite)) {
        auto record = KeywordPtr::create();
        record->setKeyword(k.keyword);
        record->setCurBid(QStringLiteral("0.40"));
        record->setMaxBid(QStringLiteral("3.25"));
        record->setMinBid(QStringLiteral("0.15"));
        record->setSource(KeywordSource::Stored);
        e->keywords().add(record, k.keyword);
        stored.insert(k.keyword, record);
    }

    // The read finds each stored keyword on its row: none new, none dropped, each with its settings.
    QVERIFY(e->run(QStringLiteral("GetBids")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(!e->readPartly());
    QCOMPARE(keywordTexts(e->keywords()), texts(onSite));
    QCOMPARE(heldBids(e->keywords()), siteBids(onSite));
    for (const Keyword &k : std::as_const(onSite)) {
        const KeywordPtr held = e->keywords().item(k.keyword);
        QCOMPARE(held, stored.value(k.keyword));
        QCOMPARE(held->CurPos(), k.position);
        QCOMPARE(held->MaxBid(), QStringLiteral("3.25"));
        QCOMPARE(held->MinBid(), QStringLiteral("0.15"));
    }

    // A bid posted after the read reaches that keyword, and no other.
    e->keywords().item(shown)->setNewBid(QStringLiteral("0.61"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QList<Keyword> expected = onSite;
    expected[1].bid = QStringLiteral("0.61");
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
}

void tst_listing_spellings::aBidOnNoRowIsNamedAndTheUpdateFails_data()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : kEngines)
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

// A keyword whose new bid the posting rule approves but that stands in no row read is never posted:
// every other bid goes out, the log names it, and the update ends with its own failure, not as a
// success.
void tst_listing_spellings::aBidOnNoRowIsNamedAndTheUpdateFails()
{
    QFETCH(QString, engine);
    const std::unique_ptr<Engine> e = readPlainListing(engine);
    QVERIFY(e);

    QList<Keyword> expected = raiseEveryBid(*e);
    addUnlistedApprovedBid(e->keywords());

    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QCOMPARE(e->last().text, QStringLiteral("Some bids were not posted"));
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
    QVERIFY2(
        e->errorLog().contains(e->formName() + QStringLiteral("_UpdateBids error:  the new bid 0.45 of \"red "
                                                              "shoes\" stands in no row posted and is not posted")),
        qPrintable(e->errorLog()));
}

void tst_listing_spellings::aReplyRowIsTheRowPostedUnderItsInput_data()
{
    QTest::addColumn<QString>("engine");
    // Xuppa's update reads no reply.
    for (const QString &engine : {engines::Kanoodle, engines::Sprinks})
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

// The engine's reply to a post is matched to the rows posted by their bid inputs, each showing the
// keyword the read listed with it. A row whose keyword the engine renamed meanwhile still takes its
// bid (the engine knows the row by its input), but the bid sent for "keyword 5" now stands on
// "keyword five": the update fails naming it, the reply's values go to no record, no record appears
// for the new name, and the next update reads the listing first.
void tst_listing_spellings::aReplyRowIsTheRowPostedUnderItsInput()
{
    QFETCH(QString, engine);
    const std::unique_ptr<Engine> e = readPlainListing(engine);
    QVERIFY(e);

    QList<Keyword> expected = raiseEveryBid(*e);
    QList<Keyword> renamed = e->site().keywords();
    renamed[4].keyword = QStringLiteral("keyword five");
    e->site().setKeywords(renamed);
    expected[4].keyword = renamed.at(4).keyword;

    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 200300);
    QVERIFY2(e->errorLog().contains(QStringLiteral(" of \"keyword 5\" was posted and the reply does not show its row")),
             qPrintable(e->errorLog()));
    QCOMPARE(siteBids(e->site().keywords()), siteBids(expected));
    QVERIFY(!e->keywords().item(QStringLiteral("keyword five")));
    // The others read back as the engine took them; the renamed row's record keeps its bid read.
    QCOMPARE(e->keywords().item(QStringLiteral("keyword 5"))->CurBid(), QStringLiteral("0.15"));
    QCOMPARE(e->keywords().item(QStringLiteral("keyword 6"))->CurBid(), QStringLiteral("0.26"));
    QVERIFY(e->errorLog().contains(e->formName() +
                                   QStringLiteral("_UpdateBids: the reply shows \"keyword five\" in no row posted with "
                                                  "it; its values are not kept")));

    const auto pagesRead = [&] {
        qsizetype gets = 0;
        for (const FakeHttpRequest &request : e->site().http().requests())
            gets += request.method == "GET" ? 1 : 0;
        return gets;
    };
    const qsizetype before = pagesRead();
    e->keywords().item(QStringLiteral("keyword 5"))->setNewBid(QStringLiteral("0.15"));
    e->keywords().item(QStringLiteral("keyword 6"))->setNewBid(QStringLiteral("0.66"));
    QVERIFY(e->run(QStringLiteral("Update")));
    QCOMPARE(e->last().code, 0);
    QVERIFY(pagesRead() > before);
    QCOMPARE(e->site().bidOf(QStringLiteral("keyword 6")), QStringLiteral("0.66"));
}

QTEST_GUILESS_MAIN(tst_listing_spellings)
#include "tst_listing_spellings.moc"
