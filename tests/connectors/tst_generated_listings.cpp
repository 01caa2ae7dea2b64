// Keyword listings generated from seeds, each in spellings combined at random, read through the
// real connectors from the engines' simulated sites and held to what a browser (gumbo) reads from
// the very pages the connector was given: the read holds every row a browser shows on every page
// the listing names, with its bid, position and top bid, and nothing else; or the read is partial
// (or fails), keeps the stored keywords and posts nothing. Never success with less than the pages;
// nor an update after a whole read that reports success while a new bid failed to reach its keyword.
//
// `make test` runs the fixed seeds below, which between them choose every spelling the generator
// knows on every engine. CORVANE_LISTING_SEEDS=first:count runs that range instead (`make fuzz`
// runs many). A failing case prints its engine, seed and spellings, both readings and the row that
// replays it alone.
#include "ConnectorFixture.h"
#include "FakeFindWhat.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "ListingGenerator.h"
#include "ListingReading.h"
#include "SeedRange.h"
#include "connectors/frmConnectFindWhat.h"
#include "connectors/frmConnectKanoodle.h"
#include "connectors/frmConnectSprinks.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

using listinggenerator::Generated;
using listingreading::Layout;
using listingreading::Listing;

namespace {

const QString kRetired = QStringLiteral("retired keyword");

// What a browser shows of a listing from the pages a site served: its rows, page by page, and the
// pages the listing names that were never served.
struct Shown
{
    QStringList rows; // "keyword | bid | position | top bid"
    QStringList unserved;
    QStringList pages; // each page served, as read, for a failure's message
};

QString rowText(const QString &keyword, const QString &bid, const QString &position, const QString &topBid)
{
    return keyword + QStringLiteral(" | ") + bid + QStringLiteral(" | ") + position + QStringLiteral(" | ") + topBid;
}

// The rows of pages 1 to the count the pager names, from the pages served by their number.
void addPages(const QMap<int, Listing> &pages, int pageCount, const QString &listing, Shown &out)
{
    if (pages.isEmpty())
        out.unserved.append(listing + QStringLiteral(": every page"));
    for (int page = 1; page <= pageCount; ++page) {
        if (!pages.contains(page)) {
            out.unserved.append(listing + QStringLiteral(": page %1 of %2").arg(page).arg(pageCount));
            continue;
        }
        for (const listingreading::Row &row : pages.value(page).rows)
            out.rows.append(rowText(row.keyword, row.bidValue, row.position, row.topBid));
    }
}

// One engine's connector against its site, behind one face.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual bool ok() const = 0;
    // The site serves the listing; the data file asks for its page size.
    virtual void serve(const Generated &g) = 0;
    virtual bool run(const QString &action) = 0;
    virtual ConnectorHost::Completion last() const = 0;
    virtual KeywordCollection &keywords() = 0;
    virtual bool readPartly() const = 0;
    virtual QString errorLog() const = 0;
    virtual qsizetype posts() const = 0;
    // The bid the site holds for the keyword now.
    virtual QString bidOf(const QString &keyword) const = 0;
    virtual void recordServed() = 0;
    // What a browser shows of the listing on the pages served since recordServed.
    virtual Shown shown() const = 0;
};

template <typename Connector, typename Site> class EngineOf : public Engine
{
public:
    explicit EngineOf(const QString &engine) : f(engine), m_engine(engine) {}
    bool ok() const override { return f.ok; }
    bool run(const QString &action) override { return f.run(action); }
    ConnectorHost::Completion last() const override { return f.last(); }
    KeywordCollection &keywords() override { return *f.keywords; }
    bool readPartly() const override { return f.connector->readPartly(); }
    QString errorLog() const override { return f.env.errorLog(); }
    qsizetype posts() const override { return f.site.updates().size(); }
    QString bidOf(const QString &keyword) const override { return f.site.bidOf(keyword); }
    void recordServed() override { f.site.recordServed(); }

protected:
    void setPageSizeKey(const QString &key, int size)
    {
        f.site.writeInto(f.dataFile);
        f.dataFile.set(m_engine, key, QString::number(size));
        f.rewriteDataFile();
    }
    // The listing pages of the routes served, read as a browser reads them, in the order served.
    template <typename Route>
    QList<std::pair<fakesite::Served, Listing>> listingPages(const QList<Route> &routes, const Layout &layout) const
    {
        QList<std::pair<fakesite::Served, Listing>> out;
        for (const fakesite::Served &served : f.site.served()) {
            bool listed = false;
            for (Route route : routes)
                listed = listed || served.route == int(route);
            if (listed)
                out.append({served, listingreading::read(served.body, layout)});
        }
        return out;
    }

    mutable ConnectorFixture<Connector, Site> f;
    QString m_engine;
};

// The pages by the number their pager shows; the page count of the last one.
Shown byPageNumber(const QList<std::pair<fakesite::Served, Listing>> &served, const QString &listing)
{
    Shown out;
    QMap<int, Listing> pages;
    int pageCount = 0;
    for (const auto &[reply, page] : served) {
        out.pages.append(page.describe());
        if (!page.table)
            continue;
        pages.insert(page.page, page);
        pageCount = page.pageCount;
    }
    addPages(pages, pageCount, listing, out);
    return out;
}

class Kanoodle final : public EngineOf<frmConnectKanoodle, fakekanoodle::Server>
{
public:
    Kanoodle() : EngineOf(engines::Kanoodle) {}
    void serve(const Generated &g) override
    {
        f.site.setSpelling(g.spelling);
        f.site.setKeywords(g.keywords);
        f.site.setDefaultPageSize(g.pageSize);
        setPageSizeKey(QStringLiteral("MaxKeywordSize"), g.pageSize);
    }
    Shown shown() const override
    {
        using fakekanoodle::Route;
        const Layout layout{QStringLiteral("Position"), QStringLiteral("#1"), Layout::Pager::CountLine,
                            QStringLiteral("pager")};
        return byPageNumber(listingPages(QList<Route>{Route::ManageBids, Route::ListingPost}, layout),
                            QStringLiteral("the listing"));
    }
};

class Sprinks final : public EngineOf<frmConnectSprinks, fakesprinks::Server>
{
public:
    Sprinks() : EngineOf(engines::Sprinks) {}
    void serve(const Generated &g) override
    {
        f.site.setSpelling(g.spelling);
        f.site.setKeywords(g.keywords);
        f.site.setPageSize(g.pageSize);
        f.site.writeInto(f.dataFile);
        f.rewriteDataFile();
    }
    Shown shown() const override
    {
        const Layout layout{QStringLiteral("Rank"), QStringLiteral("Top bid"), Layout::Pager::PageLinks,
                            QStringLiteral("pages")};
        return byPageNumber(listingPages(QList<fakesprinks::Route>{fakesprinks::Route::Listing}, layout),
                            QStringLiteral("the listing"));
    }
};

class Xuppa final : public EngineOf<frmConnectXuppa, fakexuppa::Server>
{
public:
    Xuppa() : EngineOf(engines::Xuppa)
    {
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                         f.site.baseUrl() + QStringLiteral("/"));
    }
    void serve(const Generated &g) override
    {
        f.site.setSpelling(g.spelling);
        f.site.setKeywords(g.keywords);
        setPageSizeKey(QStringLiteral("MaxKeywordSize"), g.pageSize);
    }
    // The pages from the first on, each by the link "Next" of the one before.
    Shown shown() const override
    {
        const Layout layout{QStringLiteral("Position"), QStringLiteral("Top bid"), Layout::Pager::NextLink, {}};
        const auto served = listingPages(QList<fakexuppa::Route>{fakexuppa::Route::BidPage}, layout);
        Shown out;
        QMap<QString, std::pair<QUrl, Listing>> byStart;
        for (const auto &[reply, page] : served) {
            out.pages.append(page.describe());
            const QUrl address(f.site.baseUrl() + QString::fromUtf8(reply.request.path) + QLatin1Char('?') +
                               QString::fromUtf8(reply.request.rawQuery));
            byStart.insert(reply.request.queryValue(QStringLiteral("start")), {address, page});
        }
        QString start = QStringLiteral("0");
        for (int n = 1; n <= 1000; ++n) {
            if (!byStart.contains(start)) {
                out.unserved.append(QStringLiteral("the listing: page %1, from %2").arg(n).arg(start));
                break;
            }
            const auto &[address, page] = byStart.value(start);
            for (const listingreading::Row &row : page.rows)
                out.rows.append(rowText(row.keyword, row.bidValue, row.position, row.topBid));
            if (page.nextAddress.isEmpty())
                break;
            start = QUrlQuery(address.resolved(QUrl(page.nextAddress))).queryItemValue(QStringLiteral("start"));
        }
        return out;
    }
};

class FindWhat final : public EngineOf<frmConnectFindWhat, fakefindwhat::Server>
{
public:
    FindWhat() : EngineOf(engines::FindWhat) {}
    // The keywords shared out over the web sites in their order.
    void serve(const Generated &g) override
    {
        f.site.setSpelling(g.spelling);
        QList<fakefindwhat::Site> sites;
        const int perSite = int((g.keywords.size() + g.webSites - 1) / g.webSites);
        for (int i = 0; i < g.webSites; ++i) {
            fakefindwhat::Site site{QString::number(11 + i), QStringLiteral("www.site%1.example").arg(i + 1), {}, true};
            for (const fakesite::Keyword &k : g.keywords.mid(i * perSite, perSite))
                site.keywords.append({k.keyword, k.bid, k.position, k.topBids, {}});
            sites.append(site);
        }
        f.site.setSites(sites);
        f.site.setSitesPerPage(10);
        setPageSizeKey(QStringLiteral("DisplayMaxNum"), g.pageSize);
    }
    // Each web site the Account Manager links, its pages in the page size the read asked for last.
    Shown shown() const override
    {
        using fakefindwhat::Route;
        const Layout layout{QStringLiteral("Position"), QStringLiteral("#1"), Layout::Pager::CountLine,
                            QStringLiteral("pageinfo")};
        const QList<fakesite::Served> served = f.site.served();
        QStringList siteIds;
        for (const fakesite::Served &reply : served) {
            if (reply.route != int(Route::AccountManager))
                continue;
            for (const QString &link : listingreading::linkAddresses(reply.body, QStringLiteral("Manage keywords")))
                siteIds.append(QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("id")));
        }
        Shown out;
        if (siteIds.isEmpty())
            out.unserved.append(QStringLiteral("the Account Manager's web sites"));
        for (const QString &id : std::as_const(siteIds)) {
            // Each page served with its page size: the site's own page shows ten a page.
            QList<std::tuple<QString, fakesite::Served, Listing>> pages;
            for (const fakesite::Served &reply : served) {
                const FakeHttpRequest &r = reply.request;
                if (reply.route == int(Route::Site) && r.queryValue(QStringLiteral("id")) == id)
                    pages.append({QStringLiteral("10"), reply, listingreading::read(reply.body, layout)});
                else if (reply.route == int(Route::KeywordPage) && r.queryValue(QStringLiteral("site")) == id)
                    pages.append(
                        {r.queryValue(QStringLiteral("per")), reply, listingreading::read(reply.body, layout)});
            }
            QList<std::pair<fakesite::Served, Listing>> lastSize;
            for (const auto &[size, reply, page] : pages) {
                if (size == std::get<0>(pages.constLast()))
                    lastSize.append({reply, page});
            }
            const Shown site = byPageNumber(lastSize, QStringLiteral("web site ") + id);
            out.rows += site.rows;
            out.unserved += site.unserved;
            out.pages += site.pages;
        }
        return out;
    }
};

// What a fixed case asks of the read.
enum class Expect
{
    WholeOrPartial, // as the pages come out
    Whole,          // a browser shows the pages whole, every row in the bid form
    Partial,        // the pages hold what the read cannot take as a browser does: partial, never whole
};

std::unique_ptr<Engine> makeEngine(const QString &name)
{
    if (name == engines::FindWhat)
        return std::make_unique<FindWhat>();
    if (name == engines::Kanoodle)
        return std::make_unique<Kanoodle>();
    if (name == engines::Sprinks)
        return std::make_unique<Sprinks>();
    return std::make_unique<Xuppa>();
}

const QStringList kEngines = {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa};

// The seeds `make test` runs, per engine: the first few, and some that between them choose every
// spelling the generator knows for the engine (fixedSeedsChooseEverySpelling holds it).
QList<quint32> fixedSeeds(const QString &engine)
{
    const QList<quint32> first = {1, 2, 3, 4, 5, 6, 7, 8};
    if (engine == engines::FindWhat)
        return first + QList<quint32>{9, 15, 136, 173, 225, 340, 657, 793, 1457, 2125};
    if (engine == engines::Kanoodle)
        return first + QList<quint32>{10, 12, 91, 228, 1403, 1580, 1617, 2732};
    if (engine == engines::Sprinks)
        return first + QList<quint32>{60, 152, 308, 422, 431, 1214, 1723};
    return first + QList<quint32>{10, 20, 28, 36, 44, 179, 610, 721, 1152, 2948};
}

QStringList readRows(const KeywordCollection &keywords)
{
    QStringList out;
    for (const auto &entry : keywords) {
        const KeywordPtr &k = entry.record;
        out.append(rowText(k->Keyword(), k->CurBid(), k->CurPos(), k->FirstBid()));
    }
    return out;
}

QString indented(const QStringList &lines)
{
    return lines.isEmpty() ? QStringLiteral("  (none)\n")
                           : QStringLiteral("  ") + lines.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

Q_DECLARE_METATYPE(listinggenerator::Generated)
Q_DECLARE_METATYPE(Expect)

class tst_generated_listings : public QObject
{
    Q_OBJECT

private slots:
    void readHoldsThePagesOrIsPartial_data();
    void readHoldsThePagesOrIsPartial();
    void readHoldsSpelledPagesOrIsPartial_data();
    void readHoldsSpelledPagesOrIsPartial();
    void fixedSeedsChooseEverySpelling_data();
    void fixedSeedsChooseEverySpelling();

private:
    // A whole read holds every row a browser shows on the pages served, as it shows it, and an update
    // after it that reports success puts every new bid on its keyword; any other read keeps the stored
    // keywords, and the update after it posts nothing and fails. A read that is not what `expect`
    // asks fails too.
    // `logged`, when not empty, is a text the log must hold after the read.
    void holdsThePagesOrIsPartial(const QString &engine, const Generated &g, const QString &replay,
                                  Expect expect = Expect::WholeOrPartial, const QString &logged = {});
};

void tst_generated_listings::readHoldsThePagesOrIsPartial_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<quint32>("seed");
    const auto range = seedRange("CORVANE_LISTING_SEEDS");
    for (const QString &engine : kEngines) {
        if (range) {
            for (quint32 seed = range->first; seed - range->first < range->second; ++seed)
                QTest::addRow("%s seed %u", qPrintable(engine), seed) << engine << seed;
        } else {
            for (quint32 seed : fixedSeeds(engine))
                QTest::addRow("%s seed %u", qPrintable(engine), seed) << engine << seed;
        }
    }
}

void tst_generated_listings::readHoldsThePagesOrIsPartial()
{
    QFETCH(QString, engine);
    QFETCH(quint32, seed);
    holdsThePagesOrIsPartial(engine, listinggenerator::generate(engine, seed),
                             QStringLiteral("%1, seed %2; replay: CORVANE_LISTING_SEEDS=%2:1 corvane_tests_connectors "
                                            "tst_generated_listings \"readHoldsThePagesOrIsPartial:%1 seed %2\"")
                                 .arg(engine)
                                 .arg(seed));
}

void tst_generated_listings::readHoldsSpelledPagesOrIsPartial_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Generated>("listing");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QString>("logged"); // what the log says of the pages; "" for nothing asked
    const auto listing = [](const std::function<void(fakesite::Spelling &)> &spell, int keywords = 5) {
        Generated g;
        spell(g.spelling);
        for (int i = 1; i <= keywords; ++i)
            g.keywords.append(fakesite::Keyword{QStringLiteral("keyword %1").arg(i),
                                                QStringLiteral("0.%1").arg(20 + i),
                                                QString::number(i),
                                                {QStringLiteral("1.%1").arg(10 + i)},
                                                {}});
        g.pageSize = 2; // a size every site offers: five keywords run over three pages
        return g;
    };
    // A "</form>" inside the bid form's table drops only the form element pointer: the rows after it
    // stay in the form, and a browser posts their bids with it. FindWhat's rows end at an end mark, which
    // a row holding the stray end tag lacks: reading that row with the next one, its read is partial.
    using Stray = fakesite::Spelling::StrayFormEnd;
    const QList<std::pair<Stray, const char *>> strays = {{Stray::AfterHeadingRow, "after the heading row"},
                                                          {Stray::InRowCell, "in a row's cell"},
                                                          {Stray::InNestedTable, "in a table nested in a cell"}};
    for (const QString &engine : kEngines) {
        for (const auto &[stray, name] : strays)
            QTest::addRow("%s, a stray </form> %s", qPrintable(engine), name)
                << engine << listing([stray = stray](fakesite::Spelling &s) { s.strayFormEnd = stray; })
                << (engine != engines::FindWhat || stray == Stray::AfterHeadingRow ? Expect::Whole
                                                                                   : Expect::WholeOrPartial)
                << QString();
    }
    // A top bid's cell holding a table of its own: the cell is read whole, and so are the cells after it.
    for (const QString &engine : kEngines) {
        QTest::addRow("%s, the first top bid in a table", qPrintable(engine))
            << engine << listing([](fakesite::Spelling &s) { s.firstTopBid = fakesite::Nesting::Table; })
            << Expect::Whole << QString();
        QTest::addRow("%s, the first top bid in a division holding a table", qPrintable(engine))
            << engine << listing([](fakesite::Spelling &s) { s.firstTopBid = fakesite::Nesting::DivInTable; })
            << Expect::Whole << QString();
    }
    // What a browser reads by rules the program's reading does not model, and bid boxes a browser
    // posts with another form than the bid form: the read is partial, whatever the rows read. An <svg>'s
    // <title> a browser reads as markup, where the HTML rules would read the rows up to its end as its
    // text; every page holds the two rows it spans.
    using Unmodelled = fakesite::Spelling::Unmodelled;
    struct Unread
    {
        std::function<void(fakesite::Spelling &)> spell;
        const char *name;
        const char *logged;
    };
    const QList<Unread> unread = {
        {[](fakesite::Spelling &s) { s.unmodelled = Unmodelled::SvgTitle; },
         "an <svg> holding a <title> in the first top bid, its end in the next row's", " holds <svg>: "},
        {[](fakesite::Spelling &s) { s.unmodelled = Unmodelled::Math; }, "a <math> in the first top bid",
         " holds <math>: "},
        {[](fakesite::Spelling &s) { s.unmodelled = Unmodelled::Frameset; }, "frames before the body",
         " holds <frameset>: "},
        {[](fakesite::Spelling &s) { s.templates = true; }, "a <template> holding a keyword row",
         " inside <template>: "},
        // A browser ignores the bid form's start tag: the earlier form owns every bid box.
        {[](fakesite::Spelling &s) { s.formOpenBeforeBidForm = true; }, "a form left open before the bid form",
         " is not one the bid form posts"},
    };
    for (const QString &engine : kEngines) {
        for (const Unread &u : unread)
            QTest::addRow("%s, %s", qPrintable(engine), u.name)
                << engine << listing(u.spell, 6) << Expect::Partial << QString::fromUtf8(u.logged);
    }
}

void tst_generated_listings::readHoldsSpelledPagesOrIsPartial()
{
    QFETCH(QString, engine);
    QFETCH(Generated, listing);
    QFETCH(Expect, expect);
    QFETCH(QString, logged);
    holdsThePagesOrIsPartial(engine, listing, QString::fromUtf8(QTest::currentDataTag()), expect, logged);
}

void tst_generated_listings::holdsThePagesOrIsPartial(const QString &engine, const Generated &g, const QString &replay,
                                                      Expect expect, const QString &logged)
{
    const std::unique_ptr<Engine> e = makeEngine(engine);
    QVERIFY(e->ok());
    e->serve(g);
    // A keyword of the account that the engine no longer lists: a whole read drops it, any other keeps it.
    auto retired = KeywordPtr::create();
    retired->setKeyword(kRetired);
    retired->setCurBid(QStringLiteral("0.40"));
    retired->setSource(KeywordSource::Stored);
    e->keywords().add(retired, kRetired);
    e->recordServed();

    QVERIFY(e->run(QStringLiteral("GetBids")));
    const Shown shown = e->shown();
    const QStringList read = readRows(e->keywords());
    const bool whole = e->last().code == 0 && !e->readPartly();
    const QString outcome = whole                 ? QStringLiteral("whole")
                            : e->last().code == 0 ? QStringLiteral("partial")
                                                  : QStringLiteral("failed, code %1").arg(e->last().code);
    // The case in whole, for a failure: QtTest cuts its own messages short.
    const auto describe = [&](const QString &more = {}) -> QString {
        return QStringLiteral("%1\n"
                              "spellings: %2\npage size %3, %4 keywords, %5 web site(s)\n"
                              "the connector's read (%6):\n%7the browser's rows:\n%8"
                              "pages the listing names, never read:\n%9the pages served, as a browser reads them:\n%10")
                   .arg(replay)
                   .arg(g.chosen.join(QStringLiteral(", ")))
                   .arg(g.pageSize)
                   .arg(g.keywords.size())
                   .arg(g.webSites)
                   .arg(outcome, indented(read), indented(shown.rows), indented(shown.unserved),
                        indented(shown.pages)) +
               more + QStringLiteral("log:\n") + e->errorLog().right(4000);
    };

    if (whole && expect == Expect::Partial) {
        qInfo().noquote() << describe();
        QFAIL("pages the read cannot take as a browser does were read whole");
    }
    if (!whole && expect == Expect::Partial && e->last().code != 0) {
        qInfo().noquote() << describe();
        QFAIL("pages the read cannot take as a browser does failed the read instead of making it partial");
    }
    if (!logged.isEmpty() && !e->errorLog().contains(logged)) {
        qInfo().noquote() << describe();
        QFAIL(qPrintable(QStringLiteral("the log does not say \"%1\"").arg(logged)));
    }
    if (whole) {
        // Whole: every page the listing names was read, and every row a browser shows on them, as it shows it.
        if (!shown.unserved.isEmpty()) {
            qInfo().noquote() << describe();
            QFAIL("read whole without every page the listing names");
        }
        if (sorted(read) != sorted(shown.rows)) {
            qInfo().noquote() << describe();
            QFAIL("read whole, not as the pages show");
        }
        // An update after it that reports success has put every new bid on its keyword; one that fails
        // says so.
        QStringList wanted;
        for (const auto &entry : e->keywords()) {
            const QString bid = QString::number(entry.record->CurBid().toDouble() + 0.10, 'f', 2);
            entry.record->setNewBid(bid);
            wanted.append(entry.record->Keyword() + QLatin1Char('=') + bid);
        }
        QVERIFY(e->run(QStringLiteral("Update")));
        QStringList onSite;
        for (const auto &entry : e->keywords())
            onSite.append(entry.record->Keyword() + QLatin1Char('=') + e->bidOf(entry.record->Keyword()));
        if (e->last().code == 0 && onSite != wanted) {
            qInfo().noquote() << describe(
                QStringLiteral("the update gave:\n%1the site holds:\n%2").arg(indented(wanted), indented(onSite)));
            QFAIL("an update after a whole read reported success without every new bid");
        }
        return;
    }
    if (expect == Expect::Whole) {
        qInfo().noquote() << describe();
        QFAIL("a listing a browser shows whole was not read whole");
    }
    // Partial or failed: the stored keywords stay, and nothing is posted.
    if (!e->keywords().contains(kRetired)) {
        qInfo().noquote() << describe();
        QFAIL("a read not whole dropped a stored keyword");
    }
    for (const auto &entry : e->keywords())
        entry.record->setNewBid(QStringLiteral("0.77"));
    QVERIFY(e->run(QStringLiteral("Update")));
    if (e->last().code == 0 || e->posts() != 0) {
        qInfo().noquote() << describe(
            QStringLiteral("the update: code %1, %2 post(s)\n").arg(e->last().code).arg(e->posts()));
        QFAIL("an update after a read not whole posted");
    }
}

void tst_generated_listings::fixedSeedsChooseEverySpelling_data()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : kEngines)
        QTest::addRow("%s", qPrintable(engine)) << engine;
}

// The fixed seeds try every spelling the generator knows for the engine at least once.
void tst_generated_listings::fixedSeedsChooseEverySpelling()
{
    QFETCH(QString, engine);
    QSet<QString> chosen;
    static const QRegularExpression rowName(QStringLiteral("^row \\d+: "));
    for (quint32 seed : fixedSeeds(engine)) {
        for (QString name : listinggenerator::generate(engine, seed).chosen)
            chosen.insert(name.remove(rowName));
    }
    QStringList missing;
    for (const QString &name : listinggenerator::spellingsOf(engine)) {
        if (!chosen.contains(name))
            missing.append(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("never chosen: ") + missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(tst_generated_listings)
#include "tst_generated_listings.moc"
