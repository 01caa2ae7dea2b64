// The update of every engine through its real connector against its simulated site, for new bids in
// every form a user types or the optimiser writes, on keywords marked Optimize or not, whose bid the
// page shows as an amount or not. The site never takes a bid above the keyword's upper limit as
// written, a keyword the update keeps back is not posted, and after the bids are read again the
// grid, the keyword file and the report show the bid the site took.
#include "FakeEspotting.h"
#include "FakeFindWhat.h"
#include "FakeKanoodle.h"
#include "FakeSprinks.h"
#include "FakeXuppa.h"
#include "LocaleRuns.h"
#include "RunFixture.h"

#include "bidmanager/KeywordReports.h"
#include "connectors/frmConnectXuppa.h"
#include "data/RegistryAPI.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace runfixture;

namespace {

// An amount as a user reads it: a currency sign or "EUR" around it, "," or "." as the point. The
// amounts of these cases lie far apart in a double, so a double tells them apart exactly enough.
std::optional<double> amountOf(QString text)
{
    text.replace(QStringLiteral("&#163;"), QStringLiteral("\u00a3"));
    for (const QString &sign : {QStringLiteral("$"), QStringLiteral("\u00a3"), QStringLiteral("EUR")})
        text.remove(sign);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

struct Form
{
    QString text;
    QString name; // for the keyword's text
};

// New bids as a user types them (and, read from the page, as the optimiser takes them in).
const QList<Form> kBids = {{"9", "nine"},       {"0.500000001", "hair"}, {"0.555", "mils"},  {"1,50", "comma"},
                           {"$1.50", "dollar"}, {"EUR 2", "euro"},       {"20000", "plenty"}};
const QList<Form> kLimits = {{"1", "one"}, {"0.50", "half"}, {"0.555", "mil"}, {"12345.678", "big"}};

// One keyword of the cross product.
struct Case
{
    QString keyword;
    bool marked = false;     // Optimize
    bool readAmount = false; // the page shows its bid as an amount, else "n/a"
    bool typed = false;      // the new bid is typed into the grid, else the optimiser computes it
    QString bid;             // what is typed, or the bid the page shows for the optimiser to keep in its limits
    QString limit;

    // The bid the site holds before the run.
    QString before() const
    {
        if (!readAmount)
            return QStringLiteral("n/a");
        return typed ? QStringLiteral("0.40") : bid;
    }
    double limitAmount() const { return *amountOf(limit); }
    double bidAmount() const { return *amountOf(bid); }
};

QList<Case> crossProduct()
{
    QList<Case> cases;
    for (const bool marked : {true, false}) {
        for (const bool readAmount : {true, false}) {
            for (const bool typed : {true, false}) {
                for (const Form &bid : kBids) {
                    for (const Form &limit : kLimits) {
                        const QString name = QStringList{marked ? "marked" : "unmarked",
                                                         readAmount ? "read" : "na",
                                                         typed ? "typed" : "computed",
                                                         bid.name,
                                                         "limit",
                                                         limit.name}
                                                 .join(QLatin1Char(' '));
                        cases.append({name, marked, readAmount, typed, bid.text, limit.text});
                    }
                }
            }
        }
    }
    return cases;
}

// What the rule says of a keyword after the update, "" when it holds: a bid the site took is never
// above the limit as written; a keyword kept back (its bid read is no amount) keeps the bid read; a
// typed bid is taken as typed, or as the limit when above it; a computed one stays where it was or
// is brought down to the limit exactly.
QString brokenRule(const Case &c, const QString &after, const QList<QString> &taken)
{
    const std::optional<double> amount = amountOf(after);
    if (after != c.before()) {
        if (!c.readAmount)
            return QStringLiteral("kept back, but the site holds ") + after;
        if (!amount || *amount > c.limitAmount())
            return QStringLiteral("the site holds ") + after + QStringLiteral(", above the limit");
    }
    for (const QString &bid : taken) {
        if (bid == c.before())
            continue; // the row posted back as read
        if (!c.readAmount)
            return QStringLiteral("kept back, but ") + bid + QStringLiteral(" was posted");
        const std::optional<double> posted = amountOf(bid);
        if (!posted || *posted > c.limitAmount())
            return bid + QStringLiteral(" was posted, above the limit");
    }
    if (!c.readAmount)
        return {};
    if (c.typed) {
        const double wanted = std::min(c.bidAmount(), c.limitAmount());
        if (!amount || *amount != wanted)
            return QStringLiteral("the site holds ") + after + QStringLiteral(" in place of ") +
                   QString::number(wanted, 'g', 12);
    } else if (after != c.before() && *amount != c.limitAmount()) {
        return QStringLiteral("the optimiser's bid became ") + after + QStringLiteral(", not the limit");
    }
    return {};
}

// One engine's simulated site, holding the cases' bids, behind one face.
class Engine
{
public:
    virtual ~Engine() = default;
    // Starts the site with the cases' keywords for the world's account and points the engine data
    // file or the settings at it.
    virtual bool start(World &world, const QList<Case> &cases) = 0;
    virtual QString bidOf(const QString &keyword) const = 0;
    // Every bid the site took, keyword -> bids in order.
    virtual QHash<QString, QList<QString>> taken() const = 0;
};

// A site that records its updates, each with the bids it took.
template <typename Site> class RecordingSite : public Engine
{
public:
    QString bidOf(const QString &keyword) const override { return m_site.bidOf(keyword); }
    QHash<QString, QList<QString>> taken() const override
    {
        QHash<QString, QList<QString>> bids;
        for (const auto &update : m_site.updates()) {
            for (const auto &[keyword, bid] : update.bids)
                bids[keyword].append(bid);
        }
        return bids;
    }

protected:
    Site m_site;
};

class FindWhat final : public RecordingSite<fakefindwhat::Server>
{
public:
    bool start(World &world, const QList<Case> &cases) override
    {
        m_site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        fakefindwhat::Site own{QStringLiteral("11"), QStringLiteral("www.own.example"), {}, true};
        for (const Case &c : cases)
            own.keywords.append({c.keyword, c.before(), QStringLiteral("2"), {}, {}});
        m_site.setSites({own});
        if (!m_site.start())
            return false;
        m_site.writeInto(world.data);
        world.data.set(engines::FindWhat, QStringLiteral("DisplayMaxNum"), QStringLiteral("25"));
        return true;
    }
};

// Kanoodle, Sprinks and Xuppa: sites that read a bid listing page by page.
template <typename Site> class Listing final : public RecordingSite<Site>
{
public:
    explicit Listing(std::function<void(Site &, World &)> setUp) : m_setUp(std::move(setUp)) {}
    bool start(World &world, const QList<Case> &cases) override
    {
        Site &site = this->m_site;
        site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        QList<fakesite::Keyword> keywords;
        for (const Case &c : cases)
            keywords.append({c.keyword, c.before(), QStringLiteral("2"), {}, {}});
        site.setKeywords(keywords);
        if (!site.start())
            return false;
        site.writeInto(world.data);
        m_setUp(site, world);
        return true;
    }

private:
    std::function<void(Site &, World &)> m_setUp;
};

class Espotting final : public Engine
{
public:
    bool start(World &, const QList<Case> &cases) override
    {
        m_site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        QList<fakesite::Keyword> keywords;
        for (const Case &c : cases)
            keywords.append({c.keyword, c.before(), {}, {}, {}});
        m_site.setKeywords(keywords);
        if (!m_site.start())
            return false;
        m_site.pointSettingsHere();
        return true;
    }
    QString bidOf(const QString &keyword) const override { return m_site.bidOf(keyword); }
    QHash<QString, QList<QString>> taken() const override
    {
        QHash<QString, QList<QString>> bids;
        for (const fakeespotting::Change &change : m_site.changes()) {
            if (change.accepted)
                bids[change.keyword].append(change.bid);
        }
        return bids;
    }

private:
    fakeespotting::Server m_site;
};

// Each broken case on a line of its own, as one message would be cut short; true when there is none.
bool noneBroken(const QStringList &broken)
{
    for (const QString &line : broken)
        qWarning("%s", qPrintable(line));
    return broken.isEmpty();
}

std::unique_ptr<Engine> engineFor(const QString &name)
{
    if (name == engines::FindWhat)
        return std::make_unique<FindWhat>();
    if (name == engines::Kanoodle) {
        return std::make_unique<Listing<fakekanoodle::Server>>([](fakekanoodle::Server &, World &w) {
            w.data.set(engines::Kanoodle, QStringLiteral("MaxKeywordSize"), QStringLiteral("100"));
        });
    }
    if (name == engines::Sprinks)
        return std::make_unique<Listing<fakesprinks::Server>>(
            [](fakesprinks::Server &s, World &) { s.setPageSize(100); });
    if (name == engines::Xuppa) {
        return std::make_unique<Listing<fakexuppa::Server>>([](fakexuppa::Server &s, World &w) {
            w.data.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), QStringLiteral("100"));
            CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, frmConnectXuppa::AdvertiserHostSetting, REG_SZ,
                             s.baseUrl() + QStringLiteral("/"));
        });
    }
    return std::make_unique<Espotting>();
}

// An interactive bid window on an account of the engine, with the real connector.
struct Window : World
{
    explicit Window(const QString &engineName) : World(engineName), site(engineFor(engineName)) {}

    bool start(const QList<Case> &cases)
    {
        if (!ok || !site->start(*this, cases) || !data.write())
            return false;
        ini::clearCache();
        // The look-ups find competitors only: the bids read stay what the site shows.
        if (search)
            search->setDefaultListings({{QStringLiteral("www.top.example"), QStringLiteral("Top"), "$0.90"},
                                        {QStringLiteral("www.next.example"), QStringLiteral("Next"), "$0.20"}});
        QList<Stored> stored;
        for (const Case &c : cases) {
            stored.append({.keyword = c.keyword,
                           .show = qint16(c.marked ? -1 : 0),
                           .curBid = c.before(),
                           .maxBid = c.limit,
                           .minBid = QStringLiteral("0.05")});
        }
        store(stored);
        prepare(session, false);
        useRealConnectors(session);
        select(*acme);
        session.setAccount(acme);
        session.Form_Load();
        return true;
    }

    // Runs a command of the Manual Bids menu, answering its question, until the window rests.
    bool manualBids(int item, MsgAnswer answer = MsgAnswer::No)
    {
        ui.messageBox.script = {answer};
        session.mnuRunMenuBidsItemsClick(item);
        return QTest::qWaitFor(
            [&] { return session.run().connectState() == ConnectState::Idle && session.pendingCount() == 0; }, 60000);
    }

    int rowOf(const QString &keyword) const
    {
        for (int row = 0; row < session.grid().keywordRowCount(); ++row) {
            if (session.grid().keywordText(row) == keyword)
                return row;
        }
        return -1;
    }

    // The current bid of each keyword in the HTML report: the cell after the keyword's.
    QHash<QString, QString> reportedBids()
    {
        session.HTMLReport();
        QFile file(keywordReportFile(engine, acme->AccountName(), QStringLiteral(".html")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString html = QString::fromLatin1(file.readAll());
        static const QRegularExpression cells(QStringLiteral("<td><font face=arial size=2>([^<]*)</font></td>"
                                                             "<td><font face=arial size=2>([^<]*)</font></td>"));
        QHash<QString, QString> bids;
        for (auto it = cells.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bids.insert(m.captured(1), m.captured(2));
        }
        return bids;
    }

    std::unique_ptr<Engine> site;
    BidSession session;
};

} // namespace

class tst_nobidabovelimit : public QObject
{
    Q_OBJECT

private slots:
    void updateThroughEveryEngine_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine :
             {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting})
            QTest::addRow("%s", qPrintable(engine)) << engine;
    }

    void updateThroughEveryEngine()
    {
        QFETCH(QString, engine);
        const QList<Case> cases = crossProduct();
        Window w(engine);
        QVERIFY(w.start(cases));
        QVERIFY(w.manualBids(1));
        QCOMPARE(w.session.grid().keywordRowCount(), cases.size());

        // The user types the new bids into the grid, after the optimiser computed the others.
        for (const Case &c : cases) {
            if (!c.typed)
                continue;
            const int row = w.rowOf(c.keyword);
            QVERIFY2(row >= 0, qPrintable(c.keyword));
            QVERIFY2(w.session.grid().setData(w.session.grid().index(row, int(BidGridColumn::NewBid)), c.bid),
                     qPrintable(c.keyword));
        }
        QVERIFY(w.manualBids(4));
        QVERIFY2(!w.session.run().updatedKeywords().isEmpty(), "the marked keywords' changes start the update");

        QStringList broken;
        const QHash<QString, QList<QString>> taken = w.site->taken();
        for (const Case &c : cases) {
            const QString why = brokenRule(c, w.site->bidOf(c.keyword), taken.value(c.keyword));
            if (!why.isEmpty())
                broken << c.keyword + QStringLiteral(": ") + why;
            // A typed bid kept back says so in the log, marked or not.
            if (c.typed && !c.readAmount &&
                !w.env.errorLog().contains(QStringLiteral("frmAutoBid_UpdateBids: the keyword \"") + c.keyword +
                                           QStringLiteral("\" keeps its bid n/a")))
                broken << c.keyword + QStringLiteral(": kept back without its log line");
        }
        QVERIFY2(noneBroken(broken), "a bid above its limit, or a keyword kept back was posted");

        // Read again, report, close the window: the grid, the report and the keyword file show
        // what the site took.
        QVERIFY(w.manualBids(1));
        const QHash<QString, QString> reported = w.reportedBids();
        QHash<QString, QString> cells;
        for (const Case &c : cases) {
            const int row = w.rowOf(c.keyword);
            cells.insert(c.keyword, row < 0 ? QString() : w.session.grid().cellText(row, BidGridColumn::CurBid));
        }
        w.session.Form_Unload();
        const KeywordCollectionPtr files = w.stored();
        for (const Case &c : cases) {
            const QString onSite = w.site->bidOf(c.keyword);
            const auto sameBid = [&](const QString &shown) {
                return amountOf(onSite) ? amountOf(shown) == amountOf(onSite) : shown == onSite;
            };
            const QString cell = cells.value(c.keyword);
            const KeywordPtr file = files->item(c.keyword);
            const QString stored = file ? file->CurBid() : QString();
            if (!sameBid(cell) || !sameBid(stored) || !sameBid(reported.value(c.keyword)))
                broken << c.keyword + QStringLiteral(": the site holds ") + onSite + QStringLiteral(", the grid ") +
                              cell + QStringLiteral(", Keywords.dat ") + stored + QStringLiteral(", the report ") +
                              reported.value(c.keyword);
        }
        QVERIFY2(noneBroken(broken), "the bid the site took is not what the window shows");
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_nobidabovelimit)
#include "tst_nobidabovelimit.moc"
