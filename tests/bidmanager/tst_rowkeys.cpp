// A listing that spells one keyword many ways (in other cases, with trailing blanks, as texts that
// are literally "(n)" keys), spread over pages, on each engine that reads a bid listing, through the
// bid window and the real connectors against the simulated sites. Every row keeps its key, and so
// the settings the user gave it, on a second read by the same connector and on the read of a new
// one; every bid typed on a row reaches the site's row of that keyword, and no other.
#include "EngineSites.h"

#include "data/clsKeywords.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <optional>

using namespace runfixture;
using namespace enginesites;

namespace {

// Two rows a listing page, and so a page or batch of two rows an update posts.
constexpr int kPageSize = 2;

const QStringList kListingEngines = {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa};

// Cents, so that amounts shown in any form compare exactly.
std::optional<qint64> centsOf(const QString &text)
{
    const std::optional<double> amount = amountOf(text);
    return amount ? std::optional<qint64>(qRound64(*amount * 100)) : std::nullopt;
}

// The bid a site row shows before any update, a limit the user gives its row, and the bids typed on
// it: each tells the row apart from every other.
QString readBid(int row)
{
    return QStringLiteral("0.%1").arg(10 + row);
}
QString limitFor(int row)
{
    return QStringLiteral("7.%1").arg(10 + row);
}
QString typedBid(int round, int row)
{
    return QStringLiteral("%1.%2").arg(round).arg(10 + row);
}

QList<Listed> listingOf(const QStringList &spellings)
{
    QList<Listed> listed;
    for (const QString &spelling : spellings)
        listed.append({spelling, readBid(int(listed.size()))});
    return listed;
}

// The spellings a generated listing draws from: one keyword in other cases and with trailing
// blanks, texts that are literally counted keys of it, and keywords of their own.
const QStringList kSpellings = {"shoes",       "SHOES",     "Shoes",    "sHoEs",    "shoes ",   "SHOES  ",
                                "shoes(1)",    "SHOES(1)",  "Shoes(2)", "shoes(2)", "shoes(3)", "sHoEs(1)",
                                "shoes(1)(1)", "shoes (1)", "anchor",   "boots",    "Boots",    "boots(1)"};

// Keywords the user added that no listing holds; a counted key must never take them.
const QStringList kAddedHere = {"Shoes(4)", "SHOES(5)", "boots(2)"};

struct Case
{
    QList<Listed> listed;
    // A keyword the user added and the engine does not list; "" for none.
    QString addedHere;
};

Case seeded(quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList spellings;
    const int rows = 8 + int(random.bounded(7));
    for (int i = 0; i < rows; ++i)
        spellings.append(kSpellings.at(int(random.bounded(qsizetype(kSpellings.size())))));
    Case c{listingOf(spellings), {}};
    if (seed % 2 == 1)
        c.addedHere = kAddedHere.at(int(random.bounded(qsizetype(kAddedHere.size()))));
    return c;
}

// The account's bid window, opened on its files as they stand and bound to a new connector, as at
// a start of the program or in a scheduled run.
struct RowDesk : Desk
{
    explicit RowDesk(const QString &engineName) : Desk(engineName) {}

    bool start(const Case &c)
    {
        QList<Stored> stored;
        if (!c.addedHere.isEmpty())
            stored.append(
                {.keyword = c.addedHere, .source = KeywordSource::AddedLocally, .curBid = "0.01", .maxBid = "6.66"});
        return Desk::start(c.listed, kPageSize, stored);
    }
};

int rowOf(const BidSession &session, const QString &key)
{
    for (int row = 0; row < session.grid().keywordRowCount(); ++row) {
        if (session.grid().keywordText(row) == key)
            return row;
    }
    return -1;
}

bool type(BidSession &session, const QString &key, BidGridColumn column, const QString &text)
{
    const int row = rowOf(session, key);
    return row >= 0 && session.grid().setData(session.grid().index(row, int(column)), text);
}

// What the grid and the site show, held against what each row was given. A grid row is the site
// row whose bid it shows; the first read names each site row's key.
class Rows
{
public:
    Rows(RowDesk &desk, const Case &c) : m_desk(desk), m_case(c) {}

    // Where the grid after a read differs from the keys and limits given: a line each.
    QStringList afterRead(const BidSession &session, const QString &when)
    {
        QStringList broken;
        const QList<Listed> site = m_desk.site->listing();
        const KeywordGridModel &grid = session.grid();
        QList<int> shownOn(site.size(), -1);
        for (int row = 0; row < grid.keywordRowCount(); ++row) {
            const QString key = grid.keywordText(row);
            const QString bid = grid.cellText(row, BidGridColumn::CurBid);
            const QString limit = grid.cellText(row, BidGridColumn::UpperLimit);
            const QString seen = when + QStringLiteral(": the row \"") + key + QStringLiteral("\" (bid ") + bid +
                                 QStringLiteral(", limit ") + limit + QStringLiteral(")");
            if (key == m_case.addedHere) {
                if (centsOf(limit) != centsOf(QStringLiteral("6.66")))
                    broken << seen + QStringLiteral(": the keyword added here lost its limit");
                continue;
            }
            int at = -1;
            for (qsizetype i = 0; i < site.size(); ++i) {
                if (centsOf(site.at(i).bid) == centsOf(bid))
                    at = int(i);
            }
            if (at < 0) {
                broken << seen + QStringLiteral(": no row of the site holds its bid");
                continue;
            }
            if (shownOn.at(at) >= 0) {
                broken << seen + QStringLiteral(": another row shows the same site row");
                continue;
            }
            shownOn[at] = row;
            const QString expected = m_keyOf.value(at);
            if (expected.isEmpty())
                m_keyOf.insert(at, key);
            else if (key != expected)
                broken << seen + QStringLiteral(": the site's \"") + site.at(at).keyword +
                              QStringLiteral("\" was read under \"") + expected + QStringLiteral("\" before");
            if (m_limited && centsOf(limit) != centsOf(limitFor(at)))
                broken << seen + QStringLiteral(": the site's \"") + site.at(at).keyword +
                              QStringLiteral("\" was given the limit ") + limitFor(at);
        }
        for (qsizetype i = 0; i < site.size(); ++i) {
            if (shownOn.at(i) < 0)
                broken << when + QStringLiteral(": no row shows the site's \"") + site.at(i).keyword +
                              QStringLiteral("\" (bid ") + site.at(i).bid + QStringLiteral(")");
        }
        if (rowOf(session, m_case.addedHere) < 0 && !m_case.addedHere.isEmpty())
            broken << when + QStringLiteral(": the keyword added here is gone");
        return broken;
    }

    // Gives every row read its limit, as the user types it.
    bool limitEach(BidSession &session)
    {
        for (auto it = m_keyOf.cbegin(); it != m_keyOf.cend(); ++it) {
            if (!type(session, it.value(), BidGridColumn::UpperLimit, limitFor(it.key())))
                return false;
        }
        m_limited = true;
        return true;
    }

    // Types a bid of the round on every row read.
    bool typeEach(BidSession &session, int round)
    {
        for (auto it = m_keyOf.cbegin(); it != m_keyOf.cend(); ++it) {
            if (!type(session, it.value(), BidGridColumn::NewBid, typedBid(round, it.key())))
                return false;
        }
        return true;
    }

    // Where the site's rows do not hold the bids typed on them, or the update did not end well: a
    // line each.
    QStringList afterUpdate(int round) const
    {
        QStringList broken;
        if (m_desk.description() != QLatin1String("Look up completed"))
            broken << QStringLiteral("update %1 ended with \"").arg(round) + m_desk.description() +
                          QStringLiteral("\"");
        const QList<Listed> site = m_desk.site->listing();
        for (qsizetype i = 0; i < site.size(); ++i) {
            if (centsOf(site.at(i).bid) != centsOf(typedBid(round, int(i))))
                broken << QStringLiteral("update %1: the site's \"").arg(round) + site.at(i).keyword +
                              QStringLiteral("\" holds ") + site.at(i).bid + QStringLiteral(", typed on its row \"") +
                              m_keyOf.value(int(i)) + QStringLiteral("\": ") + typedBid(round, int(i));
        }
        return broken;
    }

private:
    RowDesk &m_desk;
    const Case &m_case;
    QHash<int, QString> m_keyOf; // site row -> the key of its grid row
    bool m_limited = false;
};

QString fixture(const QString &name)
{
    return QStringLiteral(CORVANE_FIXTURES_DIR "/keywords/") + name;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class tst_rowkeys : public QObject
{
    Q_OBJECT

private slots:
    void everyRowKeepsItsKeyAndItsBid_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Case>("listing");
        QList<std::pair<QString, Case>> cases;
        // Read again, the keys of SHOES and Shoes traded places, and with them their limits.
        cases.append({QStringLiteral("shoes, SHOES, Shoes, an anchor, shoes(1)"),
                      {listingOf({"shoes", "SHOES", "Shoes", "anchor", "shoes(1)"}), {}}});
        // The replies read during the update moved the records of rows on later pages: the bids typed
        // for sHoEs (1.17) and "shoes " (1.18) never went out, and the update ended as a success.
        cases.append({QStringLiteral("sHoEs and \"shoes \" before a literal Shoes(1)"),
                      {listingOf({"anchor", "boots", "hats", "socks", "Shoes", "shoes", "shoes(2)", "sHoEs", "shoes ",
                                  "Shoes(1)"}),
                       {}}});
        for (quint32 seed = 1; seed <= 8; ++seed)
            cases.append({QStringLiteral("seed %1").arg(seed), seeded(seed)});
        for (const QString &engine : kListingEngines) {
            for (const auto &[name, c] : cases)
                QTest::addRow("%s, %s", qPrintable(engine), qPrintable(name)) << engine << c;
        }
    }

    void everyRowKeepsItsKeyAndItsBid()
    {
        QFETCH(QString, engine);
        QFETCH(Case, listing);
        RowDesk desk(engine);
        QVERIFY(desk.start(listing));
        Rows rows(desk, listing);
        QStringList broken;
        {
            std::unique_ptr<BidSession> window = desk.open();
            QVERIFY(desk.command(*window, 1));
            broken << rows.afterRead(*window, QStringLiteral("first read"));
            QVERIFY(rows.limitEach(*window));
            QVERIFY(rows.typeEach(*window, 1));
            QVERIFY(desk.command(*window, 4));
            broken << rows.afterUpdate(1);
            QVERIFY(desk.command(*window, 1));
            broken << rows.afterRead(*window, QStringLiteral("second read"));
            QVERIFY(rows.typeEach(*window, 2));
            QVERIFY(desk.command(*window, 4));
            broken << rows.afterUpdate(2);
        }
        // The window closed and opened again: its settings from the files, a new connector.
        std::unique_ptr<BidSession> window = desk.open();
        QVERIFY(desk.command(*window, 1));
        broken << rows.afterRead(*window, QStringLiteral("read by a new connector"));
        QVERIFY(rows.typeEach(*window, 3));
        QVERIFY(desk.command(*window, 4));
        broken << rows.afterUpdate(3);
        if (!broken.isEmpty())
            qWarning("%s", qPrintable(desk.env.errorLog()));
        QVERIFY2(noneBroken(broken), "a row changed its key or a bid went to another row");
    }

    // The settings file a first read of this listing left (the program before keys were a function of
    // the listing wrote it): SHOES read as "SHOES(3)" and given the limit 5, Shoes as "Shoes(2)" and
    // given 0.20, every other row a limit of its own. Each read shows every limit on its spelling.
    void aSettingsFileOfAFirstReadKeepsItsLimits_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine : kListingEngines)
            QTest::addRow("%s", qPrintable(engine)) << engine;
    }

    void aSettingsFileOfAFirstReadKeepsItsLimits()
    {
        QFETCH(QString, engine);
        const Case listing{
            {{"shoes", "0.10"}, {"SHOES", "0.15"}, {"Shoes", "0.16"}, {"anchor", "0.40"}, {"shoes(1)", "0.30"}}, {}};
        // Each spelling's bid and the limit given to its row.
        const QHash<qint64, QString> limitOf{{10, "1.10"}, {15, "5"}, {16, "0.20"}, {40, "1.40"}, {30, "1.30"}};
        RowDesk desk(engine);
        QVERIFY(desk.start(listing));
        clsKeywords files;
        files.setEngine(engine);
        files.setAccountName(desk.acme->AccountName());
        QVERIFY(QFile::remove(files.settingsFilePath()));
        QVERIFY(QFile::copy(fixture(QStringLiteral("first-read/KeywordsSetting.dat")), files.settingsFilePath()));

        std::unique_ptr<BidSession> window = desk.open();
        for (const QString &when : {QStringLiteral("first read"), QStringLiteral("second read")}) {
            QVERIFY(desk.command(*window, 1));
            const KeywordGridModel &grid = window->grid();
            QCOMPARE(grid.keywordRowCount(), 5);
            for (int row = 0; row < grid.keywordRowCount(); ++row) {
                const QString bid = grid.cellText(row, BidGridColumn::CurBid);
                const QString limit = grid.cellText(row, BidGridColumn::UpperLimit);
                const std::optional<qint64> cents = centsOf(bid);
                QVERIFY2(cents && limitOf.contains(*cents), qPrintable(bid));
                QVERIFY2(centsOf(limit) == centsOf(limitOf.value(*cents)),
                         qPrintable(when + QStringLiteral(": the row \"") + grid.keywordText(row) +
                                    QStringLiteral("\" shows the bid ") + bid + QStringLiteral(" and the limit ") +
                                    limit));
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_rowkeys)
#include "tst_rowkeys.moc"
