// An update reports success only when every bid it approved landed on its keyword. The site's
// listing changes between the read and Update Bids, as an advertiser's does when the engine's own
// pages are used meanwhile; the update posts against the lists of its read, through the bid window
// and the real connectors against the simulated sites, two keywords a page. A new bid the reply
// does not show on its row, a row whose bid changed though nothing was posted for it, and a new bid
// whose keyword the site no longer lists each fail the update with "Some bids were not posted"
// (FindWhat: the engine refuses the page, "Update Bid failed") and name the keyword in the log; the
// next update reads the listing first.
#include "EngineSites.h"

#include <QTest>

using namespace runfixture;
using namespace enginesites;

namespace {

constexpr int kPageSize = 2;
// Two pages of two keywords.
const QList<Listed> kFour = {{"a", "0.10"}, {"b", "0.14"}, {"c", "0.16"}, {"d", "0.18"}};

const QStringList kListingEngines = {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa};

enum class Change
{
    AddedAtTop,        // a keyword added at the top moves "b" to the next page
    Deleted,           // "b" deleted on the site
    MovedToTop,        // "c" moved to the top: "b" goes to the next page, "c" to the first
    AddedAtTopByPlace, // as AddedAtTop, on an engine that numbers its bid boxes by place
    EditedMovedToTop,  // the bid typed on "c", then "c" moved to the top (to the page posted first)
};

struct Expected
{
    QString description;  // the window's status text after the update
    QString bOnSite;      // what the site's "b" holds then; "" when it lists no "b"
    QStringList logLines; // lines the log holds after it, each in whole
};

bool typeNewBid(BidSession &window, const QString &keyword, const QString &bid)
{
    KeywordGridModel &grid = window.grid();
    for (int row = 0; row < grid.keywordRowCount(); ++row) {
        if (grid.keywordText(row) == keyword)
            return grid.setData(grid.index(row, int(BidGridColumn::NewBid)), bid);
    }
    return false;
}

QString gridCurrentBid(BidSession &window, const QString &keyword)
{
    const KeywordGridModel &grid = window.grid();
    for (int row = 0; row < grid.keywordRowCount(); ++row) {
        if (grid.keywordText(row) == keyword)
            return grid.cellText(row, BidGridColumn::CurBid);
    }
    return QStringLiteral("(no row)");
}

// Whether a line of the log says the update failed for the keyword.
bool namesInAnError(const QStringList &log, const QString &keyword)
{
    for (const QString &line : log) {
        if (line.contains(QStringLiteral("_UpdateBids error:")) &&
            line.contains(QLatin1Char('"') + keyword + QLatin1Char('"')))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Expected)

class tst_bidlanding : public QObject
{
    Q_OBJECT

private slots:
    void theUpdateReportsWhatLanded_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Expected>("expected");
        const QString landed = QStringLiteral("Look up completed");
        const QString notPosted = QStringLiteral("Some bids were not posted");
        const auto error = [](const QString &engine, const QString &text) -> QString {
            return QStringLiteral("frmConnect") + (engine == engines::Xuppa ? QStringLiteral("Xuppa") : engine) +
                   QStringLiteral("_UpdateBids error:  ") + text;
        };
        const QString replyLacksB =
            QStringLiteral("the new bid 0.55 of \"b\" was posted and the reply does not show its row");
        // The reply to the next page shows "b" where it went, without the bid.
        const auto bShows = [](const char *bid) -> QString {
            return QStringLiteral("the new bid 0.55 of \"b\" was posted and the reply shows ") + QLatin1String(bid);
        };
        for (const QString &engine : kListingEngines) {
            const bool byPage = engine == engines::Kanoodle || engine == engines::Sprinks;
            // Kanoodle and Sprinks take the bids of the page posted only: "b" is on the next one now.
            // FindWhat and Xuppa take a bid wherever its row stands.
            QTest::addRow("%s, a keyword added at the top", qPrintable(engine))
                << engine << Change::AddedAtTop
                << (byPage ? Expected{notPosted, "0.12", {error(engine, bShows("0.12"))}}
                           : Expected{landed, "0.55", {}});
            // Xuppa's reply names no row: its listing, read again, lacks "b". FindWhat's engine
            // refuses a page that names a keyword it no longer has.
            QTest::addRow("%s, the edited keyword deleted", qPrintable(engine))
                << engine << Change::Deleted
                << (engine == engines::FindWhat
                        ? Expected{QStringLiteral("Update Bid failed"),
                                   {},
                                   {error(engine, QStringLiteral("the new bid 0.55 of \"b\" was posted and the engine "
                                                                 "did not confirm its page"))}}
                        : Expected{notPosted, {}, {error(engine, replyLacksB)}});
            // "c" and "b" change pages, but the only new bid ("a") lands: the update succeeds.
            QTest::addRow("%s, rows moved, the new bid landed", qPrintable(engine))
                << engine << Change::MovedToTop << Expected{landed, "0.12", {}};
            // "c" stands on the first page now: FindWhat and Xuppa take its bid there, and the
            // reply to the first page shows it; Kanoodle and Sprinks post it with the second page,
            // which no longer holds it.
            QTest::addRow("%s, the edited keyword moved to the first page", qPrintable(engine))
                << engine << Change::EditedMovedToTop
                << (byPage ? Expected{notPosted,
                                      "0.12",
                                      {error(engine, QStringLiteral("the new bid 0.55 of \"c\" was posted and the "
                                                                    "reply does not show its row"))}}
                           : Expected{landed, "0.12", {}});
            if (byPage) {
                // The first page's boxes by place: "x" takes the bid read for "a", and "a" the one
                // typed for "b"; the second page's box takes the bid read for "c", on "b".
                QTest::addRow("%s, bids taken by place", qPrintable(engine))
                    << engine << Change::AddedAtTopByPlace
                    << Expected{notPosted,
                                "0.14",
                                {error(engine, QStringLiteral("the reply shows the bid of \"a\" changed to 0.55 though "
                                                              "nothing was posted for it")),
                                 error(engine, bShows("0.14"))}};
            }
        }
    }

    void theUpdateReportsWhatLanded()
    {
        QFETCH(QString, engine);
        QFETCH(Change, change);
        QFETCH(Expected, expected);
        Desk desk(engine);
        // A fourth keyword keeps a second page when "b" is deleted.
        QList<Listed> listing = {{"a", "0.10"}, {"b", "0.12"}, {"c", "0.14"}};
        if (change == Change::Deleted)
            listing.append(Listed{"d", "0.16"});
        QVERIFY(desk.start(listing, kPageSize));
        std::unique_ptr<BidSession> window = desk.open();
        QVERIFY(desk.command(*window, 1));

        QList<fakesite::Keyword> rows = desk.site->rows();
        switch (change) {
        case Change::AddedAtTopByPlace:
            QVERIFY(desk.site->advertiserSite());
            desk.site->advertiserSite()->setAppliesByPlace(true);
            [[fallthrough]];
        case Change::AddedAtTop:
            QVERIFY(typeNewBid(*window, "b", "0.55"));
            rows.prepend({QStringLiteral("x"), QStringLiteral("0.20"), QStringLiteral("2"), {}, {}});
            break;
        case Change::Deleted:
            QVERIFY(typeNewBid(*window, "b", "0.55"));
            rows.removeAt(1);
            break;
        case Change::MovedToTop:
            QVERIFY(typeNewBid(*window, "a", "0.55"));
            rows.prepend(rows.takeLast());
            break;
        case Change::EditedMovedToTop:
            QVERIFY(typeNewBid(*window, "c", "0.55"));
            rows.prepend(rows.takeLast());
            break;
        }
        desk.site->setRows(rows);
        QVERIFY(desk.command(*window, 4));

        const QStringList log = desk.log();
        QVERIFY2(desk.description() == expected.description,
                 qPrintable(desk.description() + QStringLiteral("\nlog:\n") + log.join('\n')));
        for (const QString &line : expected.logLines)
            QVERIFY2(log.contains(line), qPrintable(line + QStringLiteral("\nlog:\n") + log.join('\n')));
        QString bOnSite;
        for (const fakesite::Keyword &k : desk.site->rows()) {
            if (k.keyword == QLatin1String("b"))
                bOnSite = k.bid;
        }
        QCOMPARE(bOnSite, expected.bOnSite);
        if (change == Change::MovedToTop)
            QCOMPARE(desk.site->bidOf(QStringLiteral("a")), QStringLiteral("0.55"));
        if (change == Change::EditedMovedToTop)
            QCOMPARE(desk.site->bidOf(QStringLiteral("c")), expected.description == QLatin1String("Look up completed")
                                                                ? QStringLiteral("0.55")
                                                                : QStringLiteral("0.14"));
        if (change == Change::AddedAtTopByPlace)
            desk.site->advertiserSite()->setAppliesByPlace(false);

        // The next update reads the listing first and posts against what it shows now.
        if (change == Change::Deleted)
            return;
        const qsizetype requests = desk.site->http().requests().size();
        QVERIFY(typeNewBid(*window, "b", "0.66"));
        QVERIFY(desk.command(*window, 4));
        QCOMPARE(desk.description(), QStringLiteral("Look up completed"));
        QCOMPARE(desk.site->bidOf(QStringLiteral("b")), QStringLiteral("0.66"));
        if (expected.description != QLatin1String("Look up completed")) {
            bool readFirst = false;
            const QList<FakeHttpRequest> sent = desk.site->http().requests();
            for (qsizetype i = requests; i < sent.size() && !desk.site->isUpdatePost(sent.at(i)); ++i)
                readFirst = readFirst || sent.at(i).method == "GET";
            QVERIFY2(readFirst, "the update after a failed or partial one did not read the listing first");
        }
    }

    // What an advertiser meets: the keyword edited in the window was deleted on the site before
    // Update Bids. The update fails naming it, and the window goes on showing the bid the site showed
    // for it, in the grid and in the report; so the same bid typed again is a change, and goes out.
    void aBidThatDidNotLandIsNotShownAsCurrent_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine : kListingEngines)
            QTest::addRow("%s", qPrintable(engine)) << engine;
    }

    void aBidThatDidNotLandIsNotShownAsCurrent()
    {
        QFETCH(QString, engine);
        Desk desk(engine);
        QVERIFY(desk.start(kFour, kPageSize));
        std::unique_ptr<BidSession> window = desk.open();
        QVERIFY(desk.command(*window, 1));
        QVERIFY(typeNewBid(*window, "b", "0.55"));
        QList<fakesite::Keyword> rows = desk.site->rows();
        rows.removeAt(1);
        desk.site->setRows(rows);
        QVERIFY(desk.command(*window, 4));

        QVERIFY2(desk.description() != QLatin1String("Look up completed"), qPrintable(desk.log().join('\n')));
        QVERIFY2(namesInAnError(desk.log(), "b"), qPrintable(desk.log().join('\n')));
        QCOMPARE(amountOf(gridCurrentBid(*window, "b")), std::optional<double>(0.14));
        QCOMPARE(amountOf(reportedCurrentBids(desk, *window).value("b")), std::optional<double>(0.14));

        // The same bid typed again is a change from the bid the site showed: the update goes out (reading
        // the listing first) and fails again, naming the keyword.
        const qsizetype logBefore = desk.log().size();
        const qsizetype requests = desk.site->http().requests().size();
        QVERIFY(typeNewBid(*window, "b", "0.55"));
        QVERIFY(desk.command(*window, 4));
        QVERIFY2(desk.site->http().requests().size() > requests, "the bid typed again went nowhere");
        QVERIFY2(namesInAnError(desk.log().mid(logBefore), "b"), qPrintable(desk.log().join('\n')));
        QCOMPARE(amountOf(gridCurrentBid(*window, "b")), std::optional<double>(0.14));
    }

    // Whichever request of an update fails (a post, a page read before it, a page of the reply or of
    // the listing read back), the update fails and names every new bid it posted that no page of the
    // site showed landed, and every one it could not post; the window shows a new bid as the current
    // one only where the site showed it. Two keywords a page; "a" (first page) and "c" (second) get
    // new bids. A read-back that fails shows nothing, as a read that fails keeps nothing.
    void aFailingUpdateNamesWhatTheSiteDidNotShow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("route");
        QTest::addColumn<fakesite::Fault>("fault");
        QTest::addColumn<QStringList>("shownLanded");
        const auto add = [](const QString &engine, const char *where, int route, int skip,
                            const QStringList &shownLanded) {
            fakesite::Fault status;
            status.skip = skip;
            status.status = 500;
            fakesite::Fault drop;
            drop.skip = skip;
            drop.drop = true;
            QTest::addRow("%s, %s answered 500", qPrintable(engine), where) << engine << route << status << shownLanded;
            QTest::addRow("%s, %s cut off", qPrintable(engine), where) << engine << route << drop << shownLanded;
        };
        const QStringList none;
        const QStringList a{QStringLiteral("a")};
        // FindWhat reads each page before posting it, posts it, and reads every page again after.
        const int fwPage = int(fakefindwhat::Route::KeywordPage);
        const int fwPost = int(fakefindwhat::Route::Update);
        add(engines::FindWhat, "the first page's post", fwPost, 0, none);
        add(engines::FindWhat, "the second page's post", fwPost, 1, none);
        add(engines::FindWhat, "the second page before its post", fwPage, 1, none);
        add(engines::FindWhat, "the first page read back", fwPage, 2, none);
        add(engines::FindWhat, "the second page read back", fwPage, 3, a);
        // Kanoodle and Sprinks answer each page posted with the page as it stands now.
        add(engines::Kanoodle, "the first page's post", int(fakekanoodle::Route::Update), 0, none);
        add(engines::Kanoodle, "the second page's post", int(fakekanoodle::Route::Update), 1, a);
        add(engines::Sprinks, "the first page's post", int(fakesprinks::Route::Update), 0, none);
        add(engines::Sprinks, "the second page's post", int(fakesprinks::Route::Update), 1, a);
        // Xuppa answers a batch with a page that names no row, and its listing is read back after.
        const int xPost = int(fakexuppa::Route::Update);
        const int xPage = int(fakexuppa::Route::BidPage);
        add(engines::Xuppa, "the first batch", xPost, 0, none);
        add(engines::Xuppa, "the second batch", xPost, 1, none);
        add(engines::Xuppa, "the first page read back", xPage, 0, none);
        add(engines::Xuppa, "the second page read back", xPage, 1, none);
        fakesite::Fault noForm;
        noForm.removeText = "<form name=\"bidform\"";
        noForm.times = 2;
        QTest::addRow("Xuppa(Bay9), the first page read back without its bid form")
            << QString(engines::Xuppa) << xPage << noForm << none;
    }

    void aFailingUpdateNamesWhatTheSiteDidNotShow()
    {
        QFETCH(QString, engine);
        QFETCH(int, route);
        QFETCH(fakesite::Fault, fault);
        QFETCH(QStringList, shownLanded);
        Desk desk(engine);
        QVERIFY(desk.start(kFour, kPageSize));
        if (engine == engines::Xuppa) {
            // Listing pages of two keywords, as the batches.
            desk.data.set(engines::Xuppa, QStringLiteral("MaxKeywordSize"), QString::number(kPageSize));
            QVERIFY(desk.data.write());
            ini::clearCache();
        }
        std::unique_ptr<BidSession> window = desk.open();
        QVERIFY(desk.command(*window, 1));
        const QHash<QString, double> typed = {{QStringLiteral("a"), 0.51}, {QStringLiteral("c"), 0.53}};
        QVERIFY(typeNewBid(*window, "a", "0.51"));
        QVERIFY(typeNewBid(*window, "c", "0.53"));
        desk.site->setFault(route, fault);
        QVERIFY(desk.command(*window, 4));

        const QStringList log = desk.log();
        QVERIFY2(desk.description() != QLatin1String("Look up completed"), qPrintable(log.join('\n')));
        const QHash<QString, QString> reported = reportedCurrentBids(desk, *window);
        for (const Listed &k : kFour) {
            const bool landed = shownLanded.contains(k.keyword);
            if (typed.contains(k.keyword))
                QVERIFY2(namesInAnError(log, k.keyword) != landed,
                         qPrintable(k.keyword + QStringLiteral(": named ") +
                                    QString::number(namesInAnError(log, k.keyword)) + QStringLiteral("\nlog:\n") +
                                    log.join('\n')));
            const std::optional<double> current = landed ? typed.value(k.keyword) : amountOf(k.bid);
            QVERIFY2(amountOf(gridCurrentBid(*window, k.keyword)) == current,
                     qPrintable(k.keyword + QStringLiteral(": the grid shows ") + gridCurrentBid(*window, k.keyword)));
            QVERIFY2(amountOf(reported.value(k.keyword)) == current,
                     qPrintable(k.keyword + QStringLiteral(": the report shows ") + reported.value(k.keyword)));
        }
    }
};

QTEST_GUILESS_MAIN(tst_bidlanding)
#include "tst_bidlanding.moc"
