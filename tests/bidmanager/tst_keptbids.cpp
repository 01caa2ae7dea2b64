// What the site keeps, on every road a bid takes to it (typed or computed and sent by Update Bids,
// Auto Bid, a scheduled run) and on every engine, through the real connectors against the simulated
// sites: an upper limit below one cent lets no bid go, a limit that reads as the bid read keeps the
// bid read, the report mail shows a bid read that is no amount as it was read, and an Espotting row
// that folds spellings of a keyword shows the bid of the spelling it posts to.
#include "EngineSites.h"
#include "LocaleRuns.h"

#include <QTest>

#include <algorithm>

using namespace runfixture;
using namespace enginesites;

namespace {

enum class Road
{
    UpdateBids,   // Get Bids answered No, bids typed, Update Bids
    AutoBid,      // the Run menu's Auto Bid: read, look-up, the optimiser's bids, update
    ScheduledRun, // a hidden window: the same, and the report mail before the update
};

// A results page: the top listing, the own listing second at `own`, the next one at `next`.
QList<FakeListing> ownSecond(const QString &top, const QString &own, const QString &next)
{
    return {{QStringLiteral("www.top.example"), QStringLiteral("Top"), top},
            {QStringLiteral("www.own.example"), QStringLiteral("Own"), own},
            {QStringLiteral("www.next.example"), QStringLiteral("Next"), next}};
}

// A keyword of the account, what the user types for it on the Update Bids road, and what the look-up
// finds for it.
struct Given
{
    Stored stored;
    QString typed;
    QList<FakeListing> results;
    bool keptBelowOneCent = false; // given a bid above a limit below one cent
};

// The anchor's change starts the update on every road: typed, or raised to the top by its target.
// Staying in position changes none of the others: their next listing is a cent below them.
QList<Given> keptAccount()
{
    const auto page = [](const QString &own, const QString &next) { return ownSecond("$0.90", own, next); };
    return {
        {{.keyword = "anchor", .curBid = "0.40", .maxBid = "1", .bidTo = "1"},
         "0.45",
         ownSecond("$0.70", "$0.40", "$0.30")},
        {{.keyword = "half a cent", .curBid = "0.40", .maxBid = "0.005"}, {}, page("$0.40", "$0.39"), true},
        {{.keyword = "nine mils", .curBid = "0.40", .maxBid = "0.009"}, {}, page("$0.40", "$0.39"), true},
        {{.keyword = "at its limit", .curBid = "0.30", .maxBid = "0.2999999999"}, {}, page("$0.30", "$0.29")},
        // Not marked: the optimiser leaves them; on the Update Bids road the user types 9.
        {{.keyword = "typed, half a cent", .show = 0, .curBid = "0.40", .maxBid = "0.005"}, "9", {}},
        {{.keyword = "typed, nine mils", .show = 0, .curBid = "0.40", .maxBid = "0.009"}, "9", {}},
    };
}

QList<Stored> storedOf(const QList<Given> &account)
{
    QList<Stored> stored;
    for (const Given &g : account)
        stored.append(g.stored);
    return stored;
}

// A text as a user reads it, without the engine's currency sign: "£n/a" reads as "n/a".
QString withoutSign(QString text)
{
    text.replace(QStringLiteral("&#163;"), QStringLiteral("\u00a3"));
    for (const QString &sign : {QStringLiteral("$"), QStringLiteral("\u00a3")})
        text.remove(sign);
    return text;
}

// Whether two texts show the same bid: the same amount, or the same text where it is no amount.
bool sameBid(const QString &shown, const QString &read)
{
    return amountOf(read) ? amountOf(shown) == amountOf(read) : withoutSign(shown) == withoutSign(read);
}

// Where the report mail and the site disagree, a line each. A keyword whose bid the site took is
// listed with that bid and the change to it in cents; any other shows the bid read and no other new
// bid, and no change counted from a bid read that is no amount.
QStringList mailAgainstSite(const QString &html, const Engine &site, const QList<Stored> &account)
{
    const QHash<QString, MailRow> mail = mailRows(html);
    QStringList broken;
    for (const Stored &k : account) {
        const QString onSite = site.bidOf(k.keyword);
        const MailRow row = mail.value(k.keyword);
        const QString shown = k.keyword + QStringLiteral(": the site holds ") + onSite +
                              QStringLiteral(", the mail shows ") + row.curBid + QStringLiteral(" -> ") + row.newBid +
                              QStringLiteral(" (") + row.change + QStringLiteral(")");
        if (!sameBid(onSite, k.curBid)) {
            const std::optional<double> change = amountOf(row.change);
            const std::optional<double> read = amountOf(k.curBid);
            const std::optional<double> received = amountOf(onSite);
            if (!mail.contains(k.keyword) || !received || amountOf(row.newBid) != received)
                broken << shown + QStringLiteral(": the mail does not show the bid the site received");
            else if (read ? !change || qRound64(*change * 100) != qRound64(*received * 100) - qRound64(*read * 100)
                          : !row.change.isEmpty())
                broken << shown + QStringLiteral(": the change is not the one the site received");
            continue;
        }
        if (!mail.contains(k.keyword))
            continue;
        if (!sameBid(row.curBid, k.curBid))
            broken << shown + QStringLiteral(": not the bid read");
        if (!row.newBid.isEmpty() && !sameBid(row.newBid, k.curBid))
            broken << shown + QStringLiteral(": a new bid the site did not receive");
        if (!amountOf(k.curBid) && !row.change.isEmpty())
            broken << shown + QStringLiteral(": a change counted from a bid read that is no amount");
    }
    return broken;
}

// Whether a line of the log says that the keyword keeps its bid for a limit below one cent.
bool keptBackLogged(const QString &log, const QString &keyword, const QString &limit)
{
    const QString keeps = QStringLiteral("the keyword \"") + keyword + QStringLiteral("\" keeps its bid ");
    const QString why = QStringLiteral(": its upper limit \"") + limit + QStringLiteral("\" is below one cent");
    for (const QString &line : log.split(QStringLiteral("\r\n"))) {
        if (line.contains(keeps) && line.contains(why))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(QList<Listed>)

class tst_keptbids : public QObject
{
    Q_OBJECT

private slots:
    // No bid goes out in place of one above a limit below one cent ("0.005", "0.009"): engines
    // would take the zero that is its largest whole cent. Nor does the optimiser lower a bid read of
    // 0.30 to 0.29 under the limit "0.2999999999", which the posting rule reads as the bid read.
    // The site keeps both bids read, the log says why the first keeps it, and the scheduled run's
    // mail shows what the site received.
    void theSiteKeepsTheBidRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Road>("road");
        const QList<std::pair<Road, const char *>> roads = {
            {Road::UpdateBids, "Update Bids"}, {Road::AutoBid, "Auto Bid"}, {Road::ScheduledRun, "scheduled run"}};
        for (const QString &engine : kEngines) {
            for (const auto &[road, name] : roads)
                QTest::addRow("%s, %s", qPrintable(engine), name) << engine << road;
        }
    }

    void theSiteKeepsTheBidRead()
    {
        QFETCH(QString, engine);
        QFETCH(Road, road);
        const QList<Given> account = keptAccount();
        const QList<Stored> stored = storedOf(account);

        std::unique_ptr<Window> w;
        std::unique_ptr<Hidden> h;
        World *world = nullptr;
        Engine *site = nullptr;
        if (road == Road::ScheduledRun) {
            h = std::make_unique<Hidden>(engine);
            world = h.get();
            site = h->site.get();
        } else {
            w = std::make_unique<Window>(engine);
            world = w.get();
            site = w->site.get();
        }
        QVERIFY(world->search);
        for (const Given &g : account) {
            if (g.results.isEmpty())
                continue;
            world->search->setListings(g.stored.keyword, g.results);
            site->setResults(g.stored.keyword, g.results);
        }

        switch (road) {
        case Road::UpdateBids:
            QVERIFY(w->start(stored));
            QVERIFY(w->manualBids(1));
            for (const Given &g : account) {
                if (!g.typed.isEmpty())
                    QVERIFY2(w->type(g.stored.keyword, BidGridColumn::NewBid, g.typed), qPrintable(g.stored.keyword));
            }
            QVERIFY(w->manualBids(4));
            break;
        case Road::AutoBid:
            QVERIFY(w->start(stored));
            w->ui.messageBox.script = {};
            w->session.mnuRunItemsClick(1);
            // The run ends with the look-up of the keywords the update changed.
            QVERIFY(QTest::qWaitFor([&] { return !sameBid(site->bidOf(QStringLiteral("anchor")), "0.40"); }, 60000));
            QVERIFY(w->rests());
            break;
        case Road::ScheduledRun:
            QVERIFY(h->run(stored));
            break;
        }

        QStringList broken;
        const QString log = world->env.errorLog();
        if (sameBid(site->bidOf(QStringLiteral("anchor")), "0.40"))
            broken << QStringLiteral("the update did not run: the anchor's bid is as read");
        const QHash<QString, QList<QString>> taken = site->taken();
        for (const Given &g : account) {
            if (g.stored.keyword == QLatin1String("anchor"))
                continue;
            const QString &k = g.stored.keyword;
            const QString onSite = site->bidOf(k);
            if (!sameBid(onSite, g.stored.curBid))
                broken << k + QStringLiteral(": the site holds ") + onSite + QStringLiteral(", not the bid read");
            // Rows go out with every row of their page; these only as read.
            for (const QString &bid : taken.value(k)) {
                if (!sameBid(bid, g.stored.curBid))
                    broken << k + QStringLiteral(": ") + bid + QStringLiteral(" was posted");
            }
            const bool givenABid = g.keptBelowOneCent || (road == Road::UpdateBids && !g.typed.isEmpty());
            if (givenABid && g.stored.maxBid.toDouble() < 0.01 && !keptBackLogged(log, k, g.stored.maxBid))
                broken << k + QStringLiteral(": kept back without its log line");
        }
        if (h) {
            if (h->mail->sent.size() != 1)
                broken << QStringLiteral("the run sent %1 mails").arg(h->mail->sent.size());
            else
                broken << mailAgainstSite(h->mail->sent.first(), *site, stored);
        }
        if (!broken.isEmpty())
            qWarning("%s", qPrintable(log));
        QVERIFY2(noneBroken(broken), "a bid the site should have kept went out, or the mail shows another");
    }

    // A keyword whose bid was read as "n/a" and that is out of its target position is listed in the
    // scheduled run's mail with "n/a" as its bid read, no other new bid and no change; the site keeps
    // it. Espotting gives a position only through its own results feed, which shows the own
    // listing's cost as "n/a"; the listing engines show the position in the listing, and the keyword
    // is not looked up.
    void theMailShowsABidReadThatIsNoAmount_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine : kEngines)
            QTest::addRow("%s", qPrintable(engine)) << engine;
    }

    void theMailShowsABidReadThatIsNoAmount()
    {
        QFETCH(QString, engine);
        const bool feed = engine == engines::Espotting;
        const QString na = QStringLiteral("not an amount");
        const QList<Stored> stored = {
            {.keyword = na, .show = qint16(feed ? -1 : 0), .curBid = "n/a", .maxBid = "1", .bidTo = "1"},
            {.keyword = "an amount", .curBid = "0.40", .maxBid = "1", .bidTo = "1"}};
        Hidden h(engine);
        QVERIFY(h.search);
        h.site->setResults(na, ownSecond("$0.70", "$n/a", "$0.30"));
        h.search->setListings(QStringLiteral("an amount"), ownSecond("$0.70", "$0.40", "$0.30"));
        h.site->setResults(QStringLiteral("an amount"), ownSecond("$0.70", "$0.40", "$0.30"));
        QVERIFY(h.run(stored));
        QCOMPARE(h.site->bidOf(na), QStringLiteral("n/a"));
        QCOMPARE(h.mail->sent.size(), 1);
        const QString html = h.mail->sent.first();
        const QHash<QString, MailRow> mail = mailRows(html);
        QVERIFY2(mail.contains(na), qPrintable(html));
        const MailRow row = mail.value(na);
        QCOMPARE(withoutSign(row.curBid), QStringLiteral("n/a"));
        QCOMPARE(withoutSign(row.newBid), QStringLiteral("n/a"));
        QCOMPARE(row.change, QString());
        const QStringList broken = mailAgainstSite(html, *h.site, stored);
        if (!broken.isEmpty())
            qWarning("%s", qPrintable(h.env.errorLog()));
        QVERIFY2(noneBroken(broken), "the mail does not show what the site received");
    }

    // Espotting folds the spellings of a keyword that differ in case or trailing blanks ("shoes",
    // "SHOES", "shoes" with a no-break space) into one row, which posts by the text of the account's
    // keyword, or else of the first spelling listed. That row shows the bid and address of exactly
    // that spelling, whatever the order of the others; a bid typed on it reaches that spelling alone,
    // and a second read shows it.
    void anEspottingRowShowsTheSpellingItPostsTo_data()
    {
        QTest::addColumn<QList<Listed>>("listed");
        QTest::addColumn<QString>("account"); // a spelling the account stores, "" none
        QTest::addColumn<QString>("row");     // the row's keyword, which it posts to
        QTest::addColumn<double>("bid");      // that spelling's bid

        const QString nbsp = QStringLiteral("shoes\u00a0");
        QTest::addRow("the keyword first")
            << QList<Listed>{{"shoes", "0.17"}, {"SHOES", "0.18"}, {nbsp, "0.19"}} << QString() << "shoes" << 0.17;
        QTest::addRow("the keyword after a no-break space")
            << QList<Listed>{{nbsp, "0.19"}, {"shoes", "0.17"}, {"SHOES", "0.18"}} << QString() << "shoes" << 0.17;
        QTest::addRow("upper case first, a trailing blank last")
            << QList<Listed>{{"SHOES", "0.18"}, {"shoes", "0.17"}, {"shoes ", "0.19"}} << QString() << "SHOES" << 0.18;
        QTest::addRow("the account's spelling in the middle")
            << QList<Listed>{{"SHOES", "0.18"}, {"shoes", "0.17"}, {"Shoes", "0.16"}} << "shoes"
            << "shoes" << 0.17;
    }

    void anEspottingRowShowsTheSpellingItPostsTo()
    {
        QFETCH(QList<Listed>, listed);
        QFETCH(QString, account);
        QFETCH(QString, row);
        QFETCH(double, bid);
        QList<Stored> stored{{.keyword = "anchor", .curBid = "0.40", .maxBid = "1"}};
        if (!account.isEmpty())
            stored.append({.keyword = account, .curBid = "0.10"});
        Window w(engines::Espotting);
        QVERIFY(w.start(stored, listed + QList<Listed>{{"anchor", "0.40"}}));
        fakeespotting::Server &site = static_cast<Espotting &>(*w.site).interface();
        for (qsizetype i = 0; i < listed.size(); ++i)
            site.setListingUrl(listed.at(i).keyword, QStringLiteral("http://www.own.example/%1").arg(i));
        const QString address =
            QStringLiteral("http://www.own.example/%1")
                .arg(std::find_if(listed.cbegin(), listed.cend(), [&](const Listed &l) { return l.keyword == row; }) -
                     listed.cbegin());

        QVERIFY(w.manualBids(1));
        QCOMPARE(w.session.grid().keywordRowCount(), 2);
        const int at = w.rowOf(row);
        QVERIFY2(at >= 0, qPrintable(w.session.grid().keywordText(0) + "|" + w.session.grid().keywordText(1)));
        const QString shown = w.session.grid().cellText(at, BidGridColumn::CurBid);
        QVERIFY2(amountOf(shown) == std::optional<double>(bid), qPrintable(shown));
        QCOMPARE(w.session.keywords()->item(row)->URL(), address);

        QVERIFY(w.type(row, BidGridColumn::NewBid, QStringLiteral("0.25")));
        QVERIFY(w.type(QStringLiteral("anchor"), BidGridColumn::NewBid, QStringLiteral("0.45")));
        QVERIFY(w.manualBids(4));
        for (const Listed &l : listed)
            QCOMPARE(amountOf(site.bidOf(l.keyword)), amountOf(l.keyword == row ? QStringLiteral("0.25") : l.bid));
        bool sent = false;
        for (const fakeespotting::Change &change : site.changes()) {
            if (change.keyword != row)
                continue;
            sent = true;
            QCOMPARE(change.url, address);
        }
        QVERIFY(sent);

        QVERIFY(w.manualBids(1));
        QCOMPARE(amountOf(w.session.grid().cellText(w.rowOf(row), BidGridColumn::CurBid)), std::optional<double>(0.25));
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_keptbids)
#include "tst_keptbids.moc"
