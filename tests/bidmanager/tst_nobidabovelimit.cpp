// The update of every engine through its real connector against its simulated site, for new bids in
// every form a user types or the optimiser writes, on keywords marked Optimize or not, whose bid the
// page shows as an amount or not. The site never takes a bid above the keyword's upper limit as
// written, a keyword the update keeps back is not posted, and after the bids are read again the
// grid, the keyword file and the report show the bid the site took.
#include "EngineSites.h"
#include "LocaleRuns.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using namespace runfixture;
using namespace enginesites;

namespace {

// What goes in place of a bid above a limit: the largest whole cent not above the limit as written
// ("0.555" gives 0.55, "12345.678" gives 12345.67). The limits of these cases are plain decimals.
double capOf(const QString &limit)
{
    const qsizetype point = limit.indexOf(QLatin1Char('.'));
    return (point < 0 ? limit : limit.left(point + 3)).toDouble();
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
    double cap() const { return capOf(limit); }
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

// The keywords of the cases as the account stores them.
QList<Stored> storedOf(const QList<Case> &cases)
{
    QList<Stored> stored;
    for (const Case &c : cases) {
        stored.append({.keyword = c.keyword,
                       .show = qint16(c.marked ? -1 : 0),
                       .curBid = c.before(),
                       .maxBid = c.limit,
                       .minBid = QStringLiteral("0.05")});
    }
    return stored;
}

// What the rule says of a keyword after the update, "" when it holds: a bid the site took is never
// above the limit as written; a keyword kept back (its bid read is no amount) keeps the bid read; a
// typed bid is taken as typed, or as the limit's cap when above it; a computed one stays where it
// was or is brought down to the cap.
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
        const double wanted = c.bidAmount() > c.limitAmount() ? c.cap() : c.bidAmount();
        if (!amount || *amount != wanted)
            return QStringLiteral("the site holds ") + after + QStringLiteral(" in place of ") +
                   QString::number(wanted, 'g', 12);
    } else if (after != c.before() && *amount != c.cap()) {
        return QStringLiteral("the optimiser's bid became ") + after + QStringLiteral(", not the limit's cap");
    }
    return {};
}

// Makes an edit while the update's first post is on its way, as a user types while the window
// waits for the engine: the site holds its answer to that post until the edit is made, so the edit
// falls between that post and the next one.
class EditDuringTheFirstPost
{
public:
    EditDuringTheFirstPost(Engine &engine, std::function<void()> edit)
    {
        FakeHttpServer &http = engine.http();
        auto holding = std::make_shared<std::atomic_bool>(false);
        // The gate runs in the site's thread, before the answer is sent.
        http.setGate([&engine, &http, holding](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
            if (engine.isUpdatePost(request) && !holding->exchange(true))
                http.holdAnswers();
            return std::nullopt;
        });
        QObject::connect(&http, &FakeHttpServer::requestReceived, &m_context,
                         [this, &engine, &http, edit = std::move(edit)](const FakeHttpRequest &request) {
                             if (m_made || !engine.isUpdatePost(request))
                                 return;
                             m_made = true;
                             edit();
                             http.releaseAnswers();
                         });
    }
    bool made() const { return m_made; }

private:
    QObject m_context;
    bool m_made = false;
};

enum class Moment
{
    RightAfterUpdateBids,
    DuringTheFirstPost, // between an engine's first page, batch or change request and the next
};

enum class Edit
{
    TypedOnAMarkedKeyword,
    TypedOnAnUnmarkedKeyword,
    LimitLowered,
    OtherCellOfTheSelectedRow, // the optimiser computes the row again
};

// The account the edits are made on, listed two keywords to a page or batch: the anchor's change
// (typed before Update Bids) starts the update and goes out first; the keywords edited are listed
// after it.
QList<Stored> editedAccount()
{
    const QString read = QStringLiteral("0.40");
    const QString one = QStringLiteral("1");
    return {{.keyword = "anchor", .show = -1, .curBid = read, .maxBid = one},
            {.keyword = "filler", .show = 0, .curBid = read, .maxBid = one},
            {.keyword = "typed marked", .show = -1, .curBid = read, .maxBid = one},
            {.keyword = "typed unmarked", .show = 0, .curBid = read, .maxBid = one},
            {.keyword = "lowered", .show = -1, .curBid = read, .maxBid = one},
            // The optimiser brings the bid read down to the limit.
            {.keyword = "recompute", .show = -1, .curBid = "20000", .maxBid = "12345.678"}};
}

} // namespace

Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(Edit)

class tst_nobidabovelimit : public QObject
{
    Q_OBJECT

private slots:
    // Edits made while the update runs are held against the limit as it is when each post goes
    // out: a bid typed above the limit, a limit lowered below the bid to go out, and another cell of
    // the selected row edited, which computes the row's bid again.
    void editsWhileTheUpdateRuns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<Edit>("edit");
        const QList<std::pair<Moment, const char *>> moments = {
            {Moment::RightAfterUpdateBids, "right after Update Bids"},
            {Moment::DuringTheFirstPost, "during the first post"}};
        const QList<std::pair<Edit, const char *>> edits = {
            {Edit::TypedOnAMarkedKeyword, "9 typed, marked"},
            {Edit::TypedOnAnUnmarkedKeyword, "9 typed, not marked"},
            {Edit::LimitLowered, "limit lowered"},
            {Edit::OtherCellOfTheSelectedRow, "other cell of the selected row"}};
        for (const QString &engine : kEngines) {
            for (const auto &[moment, when] : moments) {
                for (const auto &[edit, what] : edits)
                    QTest::addRow("%s: %s, %s", qPrintable(engine), what, when) << engine << moment << edit;
            }
        }
    }

    void editsWhileTheUpdateRuns()
    {
        QFETCH(QString, engine);
        QFETCH(Moment, moment);
        QFETCH(Edit, edit);
        const QList<Stored> account = editedAccount();
        Window w(engine);
        QVERIFY(w.start(account, 2));
        QVERIFY(w.manualBids(1));
        QCOMPARE(w.session.grid().keywordRowCount(), account.size());
        QVERIFY(w.type(QStringLiteral("anchor"), BidGridColumn::NewBid, QStringLiteral("0.45")));
        QVERIFY(w.type(QStringLiteral("lowered"), BidGridColumn::NewBid, QStringLiteral("0.90")));
        const int recompute = w.rowOf(QStringLiteral("recompute"));
        w.session.grid().selectRows(edit == Edit::OtherCellOfTheSelectedRow ? QList<int>{recompute} : QList<int>{});

        // The keyword edited, what the user does, and the amount its post may reach.
        QString keyword;
        double limit = 0;
        std::function<bool()> change;
        switch (edit) {
        case Edit::TypedOnAMarkedKeyword:
        case Edit::TypedOnAnUnmarkedKeyword:
            keyword =
                edit == Edit::TypedOnAMarkedKeyword ? QStringLiteral("typed marked") : QStringLiteral("typed unmarked");
            limit = 1;
            change = [&] { return w.type(keyword, BidGridColumn::NewBid, QStringLiteral("9")); };
            break;
        case Edit::LimitLowered:
            keyword = QStringLiteral("lowered");
            limit = 0.30;
            change = [&] { return w.type(keyword, BidGridColumn::UpperLimit, QStringLiteral("0.30")); };
            break;
        case Edit::OtherCellOfTheSelectedRow:
            keyword = QStringLiteral("recompute");
            limit = capOf(QStringLiteral("12345.678"));
            change = [&] { return w.type(keyword, BidGridColumn::LowerLimit, QStringLiteral("0.06")); };
            break;
        }
        bool changed = false;
        std::unique_ptr<EditDuringTheFirstPost> during;
        if (moment == Moment::DuringTheFirstPost)
            during = std::make_unique<EditDuringTheFirstPost>(*w.site, [&] { changed = change(); });
        w.ui.messageBox.script = {};
        w.session.mnuRunMenuBidsItemsClick(4);
        if (moment == Moment::RightAfterUpdateBids)
            changed = change();
        QVERIFY(w.rests());
        QVERIFY2(changed, "the edit was taken while the update ran");
        QVERIFY(!during || during->made());
        QVERIFY2(w.session.run().updatedKeywords().contains(QStringLiteral("anchor")), "the update ran");

        // No bid the site took is above its keyword's limit as written (limits were only lowered),
        // and the edited keyword's post reached its limit.
        QStringList broken;
        const QHash<QString, QList<QString>> taken = w.site->taken();
        for (const Stored &s : account) {
            const KeywordPtr k = w.session.keywords()->item(s.keyword);
            QVERIFY(k);
            for (const QString &bid : taken.value(s.keyword)) {
                if (!amountOf(bid) || *amountOf(bid) > *amountOf(k->MaxBid()))
                    broken << s.keyword + QStringLiteral(": ") + bid + QStringLiteral(" was posted, above ") +
                                  k->MaxBid();
            }
        }
        QVERIFY2(noneBroken(broken), "a bid above its limit was posted");
        QCOMPARE(amountOf(w.site->bidOf(keyword)), std::optional<double>(limit));
        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("anchor"))), std::optional<double>(0.45));

        // The log tells what was sent in place of the bid typed or of the bid above the new limit.
        const QString log = w.env.errorLog();
        if (edit == Edit::TypedOnAMarkedKeyword || edit == Edit::TypedOnAnUnmarkedKeyword)
            QVERIFY2(log.contains(updateStepLogName(engine) + QStringLiteral("the new bid 9 of \"") + keyword +
                                  QStringLiteral("\" is above its upper limit; 1 is sent instead")),
                     qPrintable(log));
        if (edit == Edit::LimitLowered)
            QVERIFY2(log.contains(updateStepLogName(engine) +
                                  QStringLiteral("the new bid 0.90 of \"lowered\" is above its upper limit; 0.30 is "
                                                 "sent instead")),
                     qPrintable(log));
    }

    // A new bid above a limit that is the bid read as a money value changes nothing: nothing is
    // sent, and the log says the bid read is kept rather than that the limit went out.
    void aLimitThatIsTheBidReadSendsNothing_data() { updateThroughEveryEngine_data(); }

    void aLimitThatIsTheBidReadSendsNothing()
    {
        QFETCH(QString, engine);
        Window w(engine);
        QVERIFY(w.start(
            QList<Stored>{{.keyword = "anchor", .show = -1, .curBid = "0.40", .maxBid = "1"},
                          {.keyword = "at its limit", .show = -1, .curBid = "0.30", .maxBid = "0.2999999999"}}));
        QVERIFY(w.manualBids(1));
        QVERIFY(w.type(QStringLiteral("anchor"), BidGridColumn::NewBid, QStringLiteral("0.45")));
        QVERIFY(w.type(QStringLiteral("at its limit"), BidGridColumn::NewBid, QStringLiteral("0.31")));
        QVERIFY(w.manualBids(4));

        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("anchor"))), std::optional<double>(0.45));
        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("at its limit"))), std::optional<double>(0.30));
        // Rows go out with every row of their page; this one only as read.
        for (const QString &bid : w.site->taken().value(QStringLiteral("at its limit")))
            QCOMPARE(amountOf(bid), std::optional<double>(0.30));
        const QString log = w.env.errorLog();
        QVERIFY2(log.contains(QStringLiteral("frmAutoBid_UpdateBids: the new bid 0.31 of \"at its limit\" is above its "
                                             "upper limit 0.2999999999, which is no change from its bid ")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(": nothing is sent and the bid read is kept")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("0.2999999999 is sent instead")), qPrintable(log));
    }

    void updateThroughEveryEngine_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine : kEngines)
            QTest::addRow("%s", qPrintable(engine)) << engine;
    }

    void updateThroughEveryEngine()
    {
        QFETCH(QString, engine);
        const QList<Case> cases = crossProduct();
        Window w(engine);
        QVERIFY(w.start(storedOf(cases)));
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

    // A cap is the largest whole cent not above the limit as written, whether the optimiser brings
    // its bid down or the user types a bid above the limit: engines take cents, and one that rounds
    // would take more than the limit.
    void aCapIsAWholeCent_data() { updateThroughEveryEngine_data(); }

    void aCapIsAWholeCent()
    {
        QFETCH(QString, engine);
        struct Capped
        {
            QString keyword;
            QString limit;
            double cap;
        };
        const QList<Capped> capped = {{"computed mil", "0.555", 0.55},         {"computed big", "12345.678", 12345.67},
                                      {"computed hair", "0.2999999999", 0.29}, {"typed mil", "0.555", 0.55},
                                      {"typed big", "12345.678", 12345.67},    {"typed hair", "0.2999999999", 0.29}};
        Window w(engine);
        QVERIFY(
            w.start(QList<Stored>{{.keyword = "computed mil", .curBid = "0.70", .maxBid = "0.555"},
                                  {.keyword = "computed big", .curBid = "20000", .maxBid = "12345.678"},
                                  {.keyword = "computed hair", .curBid = "0.50", .maxBid = "0.2999999999"},
                                  {.keyword = "typed mil", .show = 0, .curBid = "0.40", .maxBid = "0.555"},
                                  {.keyword = "typed big", .show = 0, .curBid = "0.40", .maxBid = "12345.678"},
                                  {.keyword = "typed hair", .show = 0, .curBid = "0.20", .maxBid = "0.2999999999"}}));
        QVERIFY(w.search);
        // The own listings and their competitors as the look-up finds them.
        const QString own = QStringLiteral("www.own.example");
        w.search->setListings(QStringLiteral("computed mil"), {{QStringLiteral("www.top.example"), "Top", "$0.70"},
                                                               {own, "Own", "$0.70"},
                                                               {QStringLiteral("www.b.example"), "B", "$0.60"},
                                                               {QStringLiteral("www.c.example"), "C", "$0.545"}});
        w.search->setListings(QStringLiteral("computed big"),
                              {{own, "Own", "$20000"}, {QStringLiteral("www.b.example"), "B", "$19000"}});
        w.search->setListings(QStringLiteral("computed hair"), {{QStringLiteral("www.top.example"), "Top", "$0.90"},
                                                                {own, "Own", "$0.50"},
                                                                {QStringLiteral("www.b.example"), "B", "$0.40"}});
        // Espotting looks its keywords up through its own feed, which lists no competitors here: its
        // optimiser caps from the bids read alone.
        QVERIFY(w.manualBids(1, engine == engines::Espotting ? MsgAnswer::No : MsgAnswer::Yes));
        QVERIFY(w.type(QStringLiteral("typed mil"), BidGridColumn::NewBid, QStringLiteral("9")));
        QVERIFY(w.type(QStringLiteral("typed big"), BidGridColumn::NewBid, QStringLiteral("20000")));
        QVERIFY(w.type(QStringLiteral("typed hair"), BidGridColumn::NewBid, QStringLiteral("9")));
        QVERIFY(w.manualBids(4));

        QStringList broken;
        const QHash<QString, QList<QString>> taken = w.site->taken();
        for (const Capped &c : capped) {
            const QString onSite = w.site->bidOf(c.keyword);
            if (amountOf(onSite) != std::optional<double>(c.cap))
                broken << c.keyword + QStringLiteral(": the site holds ") + onSite + QStringLiteral(", not ") +
                              QString::number(c.cap, 'f', 2);
            for (const QString &bid : taken.value(c.keyword)) {
                const qsizetype point = bid.indexOf(QLatin1Char('.'));
                if ((point >= 0 && bid.size() - point - 1 > 2) || !amountOf(bid) || *amountOf(bid) > c.limit.toDouble())
                    broken << c.keyword + QStringLiteral(": ") + bid + QStringLiteral(" was posted");
            }
        }
        if (!broken.isEmpty())
            qWarning("%s", qPrintable(w.env.errorLog()));
        QVERIFY2(noneBroken(broken), "a cap that is no whole cent, or not the largest below the limit");
        QVERIFY2(w.env.errorLog().contains(QStringLiteral("frmAutoBid_UpdateBids: the new bid 9 of \"typed mil\" is "
                                                          "above its upper limit; 0.55 is sent instead")),
                 qPrintable(w.env.errorLog()));
    }

    // The own listing, second at 0.61 behind 0.70 and before 0.60, with target 2: a read that
    // refills from the stored values (Get Bids answered No) leaves no position read, and the
    // optimiser finds the own listing in the stored search results. It never outbids it.
    void neverBidsAgainstTheOwnListing_data() { updateThroughEveryEngine_data(); }

    void neverBidsAgainstTheOwnListing()
    {
        QFETCH(QString, engine);
        Window w(engine);
        QVERIFY(w.start(QList<Stored>{{.keyword = "cheap flights", .curBid = "0.61", .maxBid = "5", .bidTo = "2"}}));
        QVERIFY(w.search);
        const QList<FakeListing> results = {{QStringLiteral("www.top.example"), QStringLiteral("Top"), "$0.70"},
                                            {QStringLiteral("www.own.example"), QStringLiteral("Own"), "$0.61"},
                                            {QStringLiteral("www.next.example"), QStringLiteral("Next"), "$0.60"}};
        w.search->setDefaultListings(results);
        w.site->setResults(QStringLiteral("cheap flights"), results);
        QVERIFY(w.manualBids(1, MsgAnswer::Yes));
        QVERIFY(w.manualBids(1, MsgAnswer::No));
        QVERIFY(w.manualBids(1, MsgAnswer::No));
        const int row = w.rowOf(QStringLiteral("cheap flights"));
        QVERIFY(row >= 0);
        QCOMPARE(amountOf(w.session.grid().cellText(row, BidGridColumn::NewBid)), std::optional<double>(0.61));
        QVERIFY(w.manualBids(4));
        QCOMPARE(w.site->bidOf(QStringLiteral("cheap flights")).isEmpty(), false);
        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("cheap flights"))), std::optional<double>(0.61));
        for (const QString &bid : w.site->taken().value(QStringLiteral("cheap flights")))
            QCOMPARE(amountOf(bid), std::optional<double>(0.61));
    }

    // A repeated spelling gets a counted key that no other row of the listing and no keyword of
    // the account has: the site's "shoes(1)" is the account's "shoes(1)", and SHOES, the second
    // spelling of "shoes", keeps its own bid. Read one row to a page, "shoes(1)" comes on a page
    // after SHOES.
    void everyRowIsTheKeywordItNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("pageSize");
        for (const QString &engine : kEngines) {
            if (engine == engines::Espotting)
                continue; // it posts by keyword text
            QTest::addRow("%s, shoes(1) stored", qPrintable(engine)) << engine << true << 0;
            QTest::addRow("%s, shoes(1) stored, on the next page", qPrintable(engine)) << engine << true << 2;
            QTest::addRow("%s, shoes(1) new, on the next page", qPrintable(engine)) << engine << false << 2;
        }
    }

    void everyRowIsTheKeywordItNames()
    {
        QFETCH(QString, engine);
        QFETCH(bool, stored);
        QFETCH(int, pageSize);
        // The anchor's change, typed last, starts the update.
        QList<Stored> account{{.keyword = "anchor", .curBid = "0.40", .maxBid = "1"},
                              {.keyword = "shoes", .show = 0, .curBid = "0.10", .maxBid = "0.20"}};
        if (stored)
            account.append({.keyword = "shoes(1)", .show = 0, .curBid = "0.30", .maxBid = "5"});
        const QList<Listed> listed{{"shoes", "0.10"}, {"SHOES", "0.15"}, {"anchor", "0.40"}, {"shoes(1)", "0.30"}};
        Window w(engine);
        QVERIFY(w.start(account, listed, pageSize));
        QVERIFY(w.manualBids(1));
        QCOMPARE(w.session.grid().keywordRowCount(), 4);

        // Each row shows its own values: "shoes" and "shoes(1)" as listed, SHOES under a key that
        // no keyword of the account and no other row has.
        QString suffixed;
        for (int row = 0; row < 4; ++row) {
            const QString text = w.session.grid().keywordText(row);
            const QString bid = w.session.grid().cellText(row, BidGridColumn::CurBid);
            if (text == QLatin1String("anchor")) {
                continue;
            } else if (text == QLatin1String("shoes")) {
                QCOMPARE(amountOf(bid), std::optional<double>(0.10));
            } else if (text == QLatin1String("shoes(1)")) {
                QCOMPARE(amountOf(bid), std::optional<double>(0.30));
            } else {
                suffixed = text;
                QCOMPARE(amountOf(bid), std::optional<double>(0.15));
            }
        }
        QVERIFY2(suffixed.startsWith(QLatin1String("SHOES("), Qt::CaseInsensitive), qPrintable(suffixed));
        QVERIFY(suffixed.compare(QLatin1String("shoes(1)"), Qt::CaseInsensitive) != 0);

        QVERIFY(w.type(QStringLiteral("shoes(1)"), BidGridColumn::UpperLimit, QStringLiteral("5")));
        QVERIFY(w.type(QStringLiteral("shoes(1)"), BidGridColumn::NewBid, QStringLiteral("4")));
        QVERIFY(w.type(QStringLiteral("anchor"), BidGridColumn::NewBid, QStringLiteral("0.45")));
        QVERIFY(w.manualBids(4));
        QVERIFY2(amountOf(w.site->bidOf(QStringLiteral("shoes(1)"))) == std::optional<double>(4),
                 qPrintable(w.site->bidOf(QStringLiteral("shoes(1)")) + QStringLiteral("\n") + w.env.errorLog()));
        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("SHOES"))), std::optional<double>(0.15));
        QCOMPARE(amountOf(w.site->bidOf(QStringLiteral("shoes"))), std::optional<double>(0.10));
        const QHash<QString, QList<QString>> taken = w.site->taken();
        for (const QString &bid : taken.value(QStringLiteral("SHOES")))
            QCOMPARE(amountOf(bid), std::optional<double>(0.15));
    }

    // The report mail of an unattended run is built before the update posts, and each of its rows
    // shows what the update then sends: a raised bid as the site receives it, a bid above its limit
    // as the cap the site receives ("0.555" gives 0.55), and a keyword the update keeps back
    // without a new bid or a change, the site receiving nothing new for it.
    void theMailShowsWhatTheSiteReceives_data() { updateThroughEveryEngine_data(); }

    void theMailShowsWhatTheSiteReceives()
    {
        QFETCH(QString, engine);
        enum class Expect
        {
            Raised,
            Capped,
            KeptBack
        };
        struct Row
        {
            QString keyword;
            Expect expect;
            QString read; // the bid the site shows
            QString limit;
            QString bidTo;
            QList<FakeListing> results; // the own listing at the bid read, and its competitors
        };
        const auto page = [](const QString &top, const QString &own, const QString &next) {
            return QList<FakeListing>{{QStringLiteral("www.top.example"), QStringLiteral("Top"), top},
                                      {QStringLiteral("www.own.example"), QStringLiteral("Own"), own},
                                      {QStringLiteral("www.next.example"), QStringLiteral("Next"), next}};
        };
        // The optimiser raises the first bid to the top within its limit, keeps the second a cent
        // above a competitor, which is above its limit "0.555" (capped), and brings the third down
        // to its limit, which has a minus sign (kept back).
        const QList<Row> rows = {{"raised", Expect::Raised, "0.40", "1", "1", page("$0.70", "$0.40", "$0.30")},
                                 {"capped", Expect::Capped, "0.60", "0.555", "", page("$0.70", "$0.60", "$0.59")},
                                 {"minus limit", Expect::KeptBack, "0.60", "-1", "", page("$0.90", "$0.60", "$0.40")}};
        Hidden h(engine);
        QVERIFY(h.search);
        QList<Stored> stored;
        for (const Row &r : rows) {
            stored.append({.keyword = r.keyword, .curBid = r.read, .maxBid = r.limit, .bidTo = r.bidTo});
            h.search->setListings(r.keyword, r.results);
            h.site->setResults(r.keyword, r.results);
        }
        QVERIFY(h.run(stored));
        QCOMPARE(h.mail->sent.size(), 1);
        const QHash<QString, MailRow> mail = mailRows(h.mail->sent.first());

        QStringList broken;
        const QHash<QString, QList<QString>> taken = h.site->taken();
        for (const Row &r : rows) {
            const QString onSite = h.site->bidOf(r.keyword);
            const std::optional<double> received = amountOf(onSite);
            const MailRow row = mail.value(r.keyword);
            const QString shown = r.keyword + QStringLiteral(": the site holds ") + onSite +
                                  QStringLiteral(", the mail shows ") + row.curBid + QStringLiteral(" -> ") +
                                  row.newBid + QStringLiteral(" (") + row.change + QStringLiteral(")");
            if (r.expect == Expect::KeptBack) {
                if (onSite != r.read)
                    broken << shown + QStringLiteral(": kept back, but the site's bid changed");
                for (const QString &bid : taken.value(r.keyword)) {
                    if (bid != r.read)
                        broken << shown + QStringLiteral(": kept back, but ") + bid + QStringLiteral(" was posted");
                }
                if (!row.newBid.isEmpty() || !row.change.isEmpty())
                    broken << shown + QStringLiteral(": kept back, but the mail shows a new bid");
                continue;
            }
            const double read = *amountOf(r.read);
            if (!received || *received == read) {
                broken << shown + QStringLiteral(": the site received no new bid");
                continue;
            }
            if (r.expect == Expect::Capped && *received != 0.55)
                broken << shown + QStringLiteral(": not the cap 0.55");
            if (r.expect == Expect::Raised && (*received <= read || *received > r.limit.toDouble()))
                broken << shown + QStringLiteral(": not raised within its limit");
            if (!mail.contains(r.keyword)) {
                broken << shown + QStringLiteral(": the mail does not list it");
                continue;
            }
            if (amountOf(row.curBid) != std::optional<double>(read))
                broken << shown + QStringLiteral(": the mail's bid read is wrong");
            if (amountOf(row.newBid) != received)
                broken << shown + QStringLiteral(": the mail's new bid is not what the site received");
            // The change in whole cents, as the mail's two decimals show it.
            const std::optional<double> change = amountOf(row.change);
            if (!change || qRound64(*change * 100) != qRound64(*received * 100) - qRound64(read * 100))
                broken << shown + QStringLiteral(": the mail's change does not agree with the bid received");
        }
        if (!broken.isEmpty())
            qWarning("%s", qPrintable(h.env.errorLog()));
        QVERIFY2(noneBroken(broken), "the report mail does not show what the site received");
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_nobidabovelimit)
#include "tst_nobidabovelimit.moc"
