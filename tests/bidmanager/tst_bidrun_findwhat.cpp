// A whole bid run of a FindWhat account over loopback: the simulated FindWhat advertiser site for
// the connector, a simulated search engine for the look-ups, the real connector and look-up.
#include "FakeFindWhat.h"
#include "RunFixture.h"
#include "UnattendedHost.h"

#include "data/modCommon.h"

#include <QTest>

using namespace runfixture;

namespace {

fakefindwhat::Keyword onSite(const QString &keyword, const QString &bid)
{
    return {keyword, bid, QStringLiteral("2"), {"0.90", bid, "0.20", "0.15", "0.10"}, {}};
}

// A FindWhat account with a site of seven keywords: two targets whose bid the strategy alone
// would take above the keyword's upper limit (position 1 at $0.91 against $0.50), and one whose
// current bid is above it.
struct FindWhatWorld : World
{
    FindWhatWorld()
    {
        site.setCredentials(QStringLiteral("advertiser"), QStringLiteral("secret"));
        fakefindwhat::Site own{QStringLiteral("11"), QStringLiteral("www.own.example"), {}, true};
        own.keywords = {onSite("cheap flights", "0.60"), onSite("hotel deals", "0.48"), onSite("car hire", "0.30"),
                        onSite("city breaks", "0.45"),   onSite("spare rooms", "0.25"), onSite("new on site", "0.48"),
                        onSite("big spender", "0.80")};
        site.setSites({own});
        ok = site.start() && ok;
        site.writeInto(data);
        ok = data.write() && ok;
        ini::clearCache();

        search->setListings("cheap flights", ownAt2("$0.60", "$0.40"));
        search->setListings("car hire", ownAt2("$0.30", "$0.20"));
        search->setListings("city breaks", ownAt2("$0.45", "$0.20"));
        search->setListings("big spender", ownAt2("$0.80", "$0.75"));
        store({{.keyword = "cheap flights", .curBid = "0.60", .maxBid = "1"},
               {.keyword = "hotel deals", .curBid = "0.48", .maxBid = "1"},
               {.keyword = "car hire", .curBid = "0.30", .maxBid = "0.50", .bidTo = "1"},
               {.keyword = "city breaks", .curBid = "0.45", .maxBid = "0.50", .bidTo = "1", .range = "1-3"},
               {.keyword = "spare rooms", .show = 0, .curBid = "0.25"},
               {.keyword = "big spender", .curBid = "0.80", .maxBid = "0.50"},
               {.keyword = "retired"},
               {.keyword = "my new idea", .source = KeywordSource::AddedLocally}});
        for (const auto &k : site.sites().at(0).keywords)
            before.insert(k.keyword, k.bid);
    }

    void prepareReal(BidSession &session, bool unattended)
    {
        prepare(session, unattended);
        useRealConnectors(session);
    }

    // The keywords whose bid the site holds changed, with the new bid.
    QHash<QString, QString> changedOnSite() const
    {
        QHash<QString, QString> changed;
        for (const auto &k : site.sites().at(0).keywords) {
            if (CsngX(k.bid) != CsngX(before.value(k.keyword)))
                changed.insert(k.keyword, k.bid);
        }
        return changed;
    }

    // Checks what a full run left: the engine's bids, the look-ups and the files.
    void checkFullRun()
    {
        const QHash<QString, QString> changed = changedOnSite();
        QCOMPARE(QSet<QString>(changed.keyBegin(), changed.keyEnd()),
                 (QSet<QString>{"cheap flights", "car hire", "big spender"}));
        QCOMPARE(changed.value("cheap flights"), QStringLiteral("0.41"));
        QCOMPARE(changed.value("car hire"), QStringLiteral("0.21"));
        for (const char *k : {"car hire", "city breaks", "big spender"})
            QVERIFY(CsngX(site.bidOf(k)) <= 0.50f);
        const KeywordCollectionPtr files = stored();
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            // None above its upper limit, and what was posted is what the files hold.
            QVERIFY2(CsngX(it.value()) <= CsngX(files->item(it.key())->MaxBid()), qPrintable(it.key()));
            QCOMPARE(CsngX(files->item(it.key())->NewBid()), CsngX(it.value()));
        }
        // Every marked keyword on the engine was looked up, then only the updated ones again.
        const QStringList looked = search->keywords();
        QCOMPARE(looked.size(), 6 + 3);
        QCOMPARE(
            QSet<QString>(looked.begin(), looked.begin() + 6),
            (QSet<QString>{"cheap flights", "hotel deals", "car hire", "city breaks", "new on site", "big spender"}));
        QCOMPARE(QSet<QString>(looked.begin() + 6, looked.end()), QSet<QString>(changed.keyBegin(), changed.keyEnd()));
        // The files: the keyword the engine no longer lists left the grid but keeps its settings,
        // the local one kept, the look-up values stored.
        QVERIFY(files->contains("retired"));
        QVERIFY(files->contains("my new idea"));
        QVERIFY(files->contains("new on site"));
        QCOMPARE(files->item("cheap flights")->CurBid(), QStringLiteral("$0.60"));
        QCOMPARE(files->item("cheap flights")->NextBid(), QStringLiteral("$0.40"));
        QCOMPARE(files->item("cheap flights")->CurPos(), QStringLiteral("2"));
        QVERIFY(!files->item("cheap flights")->Status().isEmpty());
    }

    fakefindwhat::Server site;
    QHash<QString, QString> before;
};

// The world with an interactive session showing the account.
struct Interactive : FindWhatWorld
{
    Interactive()
    {
        prepareReal(session, false);
        select(*acme);
        session.setAccount(acme);
        session.Form_Load();
    }
    bool waitIdle()
    {
        return QTest::qWaitFor(
            [&] { return session.run().connectState() == ConnectState::Idle && session.pendingCount() == 0; }, 30000);
    }
    BidSession session;
};

} // namespace

class tst_bidrun_findwhat : public QObject
{
    Q_OBJECT

private slots:
    void interactiveAutoBid()
    {
        Interactive w;
        QVERIFY(w.ok);
        w.session.mnuRunItemsClick(1);
        QVERIFY(w.waitIdle());
        QCOMPARE(w.description(), QStringLiteral("Look up completed"));
        QVERIFY(w.menusIdle());
        QVERIFY(w.ui.messageBox.shown.isEmpty());
        w.checkFullRun();
    }

    void unattendedAutoBid()
    {
        FindWhatWorld w;
        QVERIFY(w.ok);
        UnattendedHost host;
        host.releaseTimer().setInterval(50);
        host.create([&](BidSession &s) { w.prepareReal(s, true); });
        host.start(w.acme, w.engineTable, 1);
        QVERIFY(host.waitReleased(30000));
        QCOMPARE(host.completions(), 1);
        w.checkFullRun();
        // The update counters of the changed keywords start a period now.
        const KeywordCollectionPtr files = w.stored();
        for (const char *k : {"cheap flights", "car hire", "big spender"}) {
            QCOMPARE(files->item(k)->UpdateNumber(), QStringLiteral("1"));
            QCOMPARE(files->item(k)->FirstUpdateTime(), QStringLiteral("2026-12-14 09:00:00"));
        }
        for (const char *k : {"hotel deals", "city breaks"}) {
            QCOMPARE(files->item(k)->UpdateNumber(), QStringLiteral("0"));
            QVERIFY(files->item(k)->FirstUpdateTime().isEmpty());
        }
    }

    void updateBidsPostsTheLimitOfATypedBid()
    {
        Interactive w;
        QVERIFY(w.ok);
        BidSession &session = w.session;
        // Typed into the grid: the record and the cell take it, the settings are to be saved.
        const int row = [&] {
            for (int r = 0; r < session.grid().keywordRowCount(); ++r) {
                if (session.grid().keywordText(r) == "hotel deals")
                    return r;
            }
            return -1;
        }();
        QVERIFY(row >= 0);
        session.keywords()->item("hotel deals")->setNewBid("9");
        session.grid().setNewBidText(row, "9.00");
        session.setSettingsChanged(true);

        session.mnuRunMenuBidsItemsClick(4);
        QVERIFY(w.waitIdle());
        QCOMPARE(w.site.bidOf("hotel deals"), QStringLiteral("1"));
        QCOMPARE(w.changedOnSite().keys(), QStringList{"hotel deals"});
        QVERIFY(w.env.errorLog().contains(
            "frmAutoBid_UpdateBids: the new bid 9 of \"hotel deals\" is above its upper limit; 1 is sent instead"));
        QCOMPARE(session.run().updatedKeywords(), QStringList{"hotel deals"});
        QCOMPARE(w.description(), QStringLiteral("Look up completed"));
    }
};

QTEST_GUILESS_MAIN(tst_bidrun_findwhat)
#include "tst_bidrun_findwhat.moc"
