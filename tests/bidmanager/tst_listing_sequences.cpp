// Seeded sequences of what an advertiser does to an account on the four engines that list their
// keywords, and of what the engine's site does to the listing between reads: Get Bids, the site
// adding, removing and moving spellings of one keyword (its case, blanks, width and character
// references), upper limits, targets, typed bids with Update Bids, Auto Bid, restarts of the bid
// window and scheduled runs, through the bid window and the real connectors against the simulated
// sites. After every step:
// - each grid row shows the settings given to its spelling: the spelling's records go, by their
//   order, to its rows in listing order; a spelling with none takes those of the one spelling the
//   listing no longer holds that folds to it (letter case aside), if exactly one does, else the
//   account's defaults; a spelling added, removed or moved changes no other spelling's settings;
// - the site took no bid above the limit of that spelling's record (nor under the smaller of its
//   limits), and no bid on a row of another spelling;
// - every bid the update approved landed on its row, or the update failed naming its keyword.
//
// `make test` runs the replays and a few fixed seeds per engine. CORVANE_SEQUENCE_SEEDS=
// first:count runs that range of seeds instead (`make fuzz` runs many). A failing case prints its
// steps and the row that replays it alone.
#include "EngineSites.h"
#include "SeedRange.h"

#include "data/AmountText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>
#include <optional>

using namespace runfixture;
using namespace enginesites;

namespace {

// Two rows a listing page, and so a page or batch of two rows an update posts.
constexpr int kPageSize = 2;
constexpr int kMaxRows = 8;
const QString kDefaultLimit = QStringLiteral("5");  // the account's upper limit
const QString kLowerLimit = QStringLiteral("0.05"); // and its lower one
const QStringList kListingEngines = {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa};

// A spelling the site writes, and the keyword a browser shows for it. A keyword outside the
// settings file's code page (full-width letters) is read and kept by no record.
struct Variant
{
    QString text;      // as the site holds it
    QByteArray markup; // what the page writes for it; "" the text itself, escaped
    QString shown;     // what a browser shows
    bool stored = true;
};

const QList<Variant> &variants()
{
    static const QList<Variant> list = {
        {QStringLiteral("shoes"), {}, QStringLiteral("shoes")},
        {QStringLiteral("Shoes"), {}, QStringLiteral("Shoes")},
        {QStringLiteral("SHOES"), {}, QStringLiteral("SHOES")},
        {QStringLiteral("sHoEs"), {}, QStringLiteral("sHoEs")},
        {QStringLiteral("shoes "), {}, QStringLiteral("shoes")},
        {QStringLiteral("  SHOES"), {}, QStringLiteral("SHOES")},
        {QStringLiteral("Shoes\u00a0"), {}, QStringLiteral("Shoes")},
        {QStringLiteral("ref shoes"), "&#115;hoes", QStringLiteral("shoes")},
        {QStringLiteral("ref SHOES"), "&#x53;HOES", QStringLiteral("SHOES")},
        {QStringLiteral("ref Shoes"), "&#83;hoe&#115;", QStringLiteral("Shoes")},
        {QStringLiteral("\uff53\uff48\uff4f\uff45\uff53"), {}, QStringLiteral("\uff53\uff48\uff4f\uff45\uff53"), false},
        {QStringLiteral("\uff33hoes"), {}, QStringLiteral("\uff33hoes"), false},
        {QStringLiteral("anchor"), {}, QStringLiteral("anchor")},
        {QStringLiteral("boots"), {}, QStringLiteral("boots")},
        {QStringLiteral("Boots"), {}, QStringLiteral("Boots")},
    };
    return list;
}

int variantOf(const QString &text)
{
    for (qsizetype i = 0; i < variants().size(); ++i) {
        if (variants().at(i).text == text)
            return int(i);
    }
    return -1;
}

// The site's pages write the character-reference spellings so.
fakesite::Spelling referenceSpelling()
{
    fakesite::Spelling spelling;
    for (const Variant &v : variants()) {
        if (!v.markup.isEmpty())
            spelling.browserReferences.insert(v.text, v.markup);
    }
    return spelling;
}

std::optional<double> amount(const QString &text)
{
    return amountOf(text);
}

bool sameAmount(const QString &a, const QString &b)
{
    const std::optional<double> x = amount(a);
    const std::optional<double> y = amount(b);
    return x && y ? qAbs(*x - *y) < 1e-7 : a.trimmed() == b.trimmed();
}

enum class Kind
{
    Read,      // Get Bids
    Add,       // the site lists a spelling at a place
    Remove,    // the site drops a row
    Move,      // the site moves a row to another place
    Limit,     // an upper limit typed on a row's grid row
    Target,    // a target typed on a row's grid row
    Update,    // bids typed on rows, then Update Bids
    AutoBid,   // the Run menu's Auto Bid
    Restart,   // the bid window closed and opened again
    Scheduled, // a scheduled run of the account, the window closed meanwhile
};

struct Step
{
    Kind kind = Kind::Read;
    int row = 0;                      // the site row (its place in the listing now) or the place added at
    int to = 0;                       // Move: the place it goes to
    int variant = 0;                  // Add
    QString value;                    // Limit, Target
    QList<QPair<int, QString>> typed; // Update: site row -> the bid typed on its grid row
};

Step step(Kind kind, int row = 0, int to = 0, int variant = 0, const QString &value = {},
          const QList<QPair<int, QString>> &typed = {})
{
    Step s;
    s.kind = kind;
    s.row = row;
    s.to = to;
    s.variant = variant;
    s.value = value;
    s.typed = typed;
    return s;
}
Step added(int variant, int at)
{
    return step(Kind::Add, at, 0, variant);
}
Step typedOn(Kind kind, int row, const QString &value)
{
    return step(kind, row, 0, 0, value);
}
Step updateTyping(const QList<QPair<int, QString>> &typed)
{
    return step(Kind::Update, 0, 0, 0, {}, typed);
}

struct Sequence
{
    QString name;
    QList<int> start; // the variants the site lists first
    QList<Step> steps;
    QStringList startBids{}; // their bids; none: a cent apart from 0.11 on
};

QString describe(const Step &s)
{
    switch (s.kind) {
    case Kind::Read:
        return QStringLiteral("Get Bids");
    case Kind::Add:
        return QStringLiteral("the site adds \"%1\" at %2").arg(variants().at(s.variant).text).arg(s.row);
    case Kind::Remove:
        return QStringLiteral("the site removes row %1").arg(s.row);
    case Kind::Move:
        return QStringLiteral("the site moves row %1 to %2").arg(s.row).arg(s.to);
    case Kind::Limit:
        return QStringLiteral("upper limit %1 on row %2").arg(s.value).arg(s.row);
    case Kind::Target:
        return QStringLiteral("target \"%1\" on row %2").arg(s.value).arg(s.row);
    case Kind::Update: {
        QStringList typed;
        for (const auto &[row, bid] : s.typed)
            typed << QStringLiteral("%1 on row %2").arg(bid).arg(row);
        return QStringLiteral("Update Bids, typed: ") + (typed.isEmpty() ? QStringLiteral("none") : typed.join(", "));
    }
    case Kind::AutoBid:
        return QStringLiteral("Auto Bid");
    case Kind::Restart:
        return QStringLiteral("the window closed and opened again");
    case Kind::Scheduled:
        return QStringLiteral("a scheduled run");
    }
    return {};
}

// A seeded sequence: a listing of three to six spellings read first, then twelve steps.
Sequence generated(quint32 seed)
{
    QRandomGenerator random(seed);
    const auto pick = [&](qsizetype n) { return int(random.bounded(qMax<qsizetype>(1, n))); };
    Sequence s;
    s.name = QStringLiteral("seed %1").arg(seed);
    const int rows = 3 + pick(4);
    for (int i = 0; i < rows; ++i)
        s.start.append(pick(variants().size()));
    int listed = rows;
    int typedCents = 31;
    s.steps.append(step(Kind::Read));
    static const QStringList limits = {"0.005", "0.02", "0.04", "0.12", "0.15", "0.18", "0.25",
                                       "0.30",  "0.45", "0.60", "1.10", "1.35", "7"};
    for (int i = 0; i < 12; ++i) {
        const int roll = pick(100);
        if (roll < 16) {
            s.steps.append(step(Kind::Read));
        } else if (roll < 30 && listed < kMaxRows) {
            s.steps.append(added(pick(variants().size()), pick(listed + 1)));
            ++listed;
        } else if (roll < 38 && listed > 1) {
            s.steps.append(step(Kind::Remove, pick(listed)));
            --listed;
        } else if (roll < 46 && listed > 1) {
            s.steps.append(step(Kind::Move, pick(listed), pick(listed)));
        } else if (roll < 58) {
            s.steps.append(typedOn(Kind::Limit, pick(listed), limits.at(pick(limits.size()))));
        } else if (roll < 64) {
            s.steps.append(
                typedOn(Kind::Target, pick(listed), pick(3) == 0 ? QStringLiteral("2") : QStringLiteral("1")));
        } else if (roll < 80) {
            QList<QPair<int, QString>> typed;
            for (int t = pick(4); t > 0; --t)
                typed.append({pick(listed), QStringLiteral("0.%1").arg(typedCents++)});
            s.steps.append(updateTyping(typed));
        } else if (roll < 88) {
            s.steps.append(step(Kind::AutoBid));
        } else if (roll < 94) {
            s.steps.append(step(Kind::Restart));
        } else {
            s.steps.append(step(Kind::Scheduled));
        }
    }
    return s;
}

int variantNamed(const QString &text)
{
    const int v = variantOf(text);
    Q_ASSERT(v >= 0);
    return v;
}

// The replays of the faults: a listing changed between reads moved settings to other spellings.
QList<Sequence> replays()
{
    const auto v = variantNamed;
    QList<Sequence> out;
    // SHOES then showed 0.20, Shoes 7 and shoes the default; 4 typed on Shoes was posted.
    out.append({QStringLiteral("SHOES added at the top of Shoes, shoes, anchor"),
                {v("Shoes"), v("shoes"), v("anchor")},
                {step(Kind::Read), typedOn(Kind::Limit, 0, "0.20"), typedOn(Kind::Limit, 1, "7"), added(v("SHOES"), 0),
                 step(Kind::Read), updateTyping({{1, "4"}})}});
    // SHOES then took the limit 7, and 4 was posted.
    out.append({QStringLiteral("Shoes removed from Shoes, shoes, SHOES"),
                {v("Shoes"), v("shoes"), v("SHOES")},
                {step(Kind::Read), typedOn(Kind::Limit, 2, "0.30"), typedOn(Kind::Limit, 1, "7"), step(Kind::Remove, 0),
                 step(Kind::Read), updateTyping({{1, "4"}})}});
    // SHOES took the record of shoes (limit 0.30), and the run posted 0.03 to it.
    out.append({QStringLiteral("a scheduled run to SHOES limited to 0.005"),
                {v("SHOES"), v("shoes"), v("anchor")},
                {step(Kind::Read), typedOn(Kind::Limit, 0, "0.005"), typedOn(Kind::Limit, 1, "0.30"),
                 added(v("Shoes"), 0), step(Kind::Scheduled), step(Kind::Read)},
                {"0.40", "0.35", "0.20"}});
    // A browser shows "shoes " as shoes: the rows of shoes take its records in order, and no other
    // spelling's settings move.
    out.append({QStringLiteral("a site row \"shoes \" with a trailing blank"),
                {v("Shoes"), v("shoes"), v("anchor")},
                {step(Kind::Read), typedOn(Kind::Limit, 0, "0.20"), typedOn(Kind::Limit, 1, "7"),
                 typedOn(Kind::Limit, 2, "1.40"), added(v("shoes "), 0), step(Kind::Read),
                 updateTyping({{1, "4"}, {2, "0.55"}})}});
    // The settings follow a keyword the site spells anew, when no other spelling could take them.
    out.append({QStringLiteral("Shoes spelled SHOES by the site"),
                {v("Shoes"), v("anchor")},
                {step(Kind::Read), typedOn(Kind::Limit, 0, "0.20"), step(Kind::Remove, 0), added(v("ref SHOES"), 1),
                 step(Kind::Read), updateTyping({{1, "4"}})}});
    // The bid capped by the limit went out for a row the site had removed since the read: the grid
    // showed the cap as the row's current bid, which the site never showed.
    out.append({QStringLiteral("a capped bid posted for a row the site removed"),
                {v("shoes"), v("anchor"), v("boots")},
                {step(Kind::Read), typedOn(Kind::Limit, 0, "0.25"), step(Kind::Remove, 0), updateTyping({})},
                {"0.40", "0.35", "0.20"}});
    return out;
}

// A site row: its id, spelling and position. The position is the row's own for good (never given
// to another row of the case): the grid shows it, so it tells which row a grid row is.
struct SiteRow
{
    QString id;
    int variant = 0;
    int position = 0;
    QString bid; // as the site held it when last seen
    const Variant &spelling() const { return variants().at(variant); }
};

struct Settings
{
    QString limit; // "" the account's
    QString target;
};

// The settings of each spelling's records as the user gave them, and which record each row of the
// last read shows: a spelling's records go, in order, to its rows in listing order.
class Model
{
public:
    void read(const QList<SiteRow> &rows)
    {
        QStringList order;
        QHash<QString, int> count;
        for (const SiteRow &r : rows) {
            if (!r.spelling().stored)
                continue;
            if (!count.contains(r.spelling().shown))
                order.append(r.spelling().shown);
            ++count[r.spelling().shown];
        }
        // The spellings no longer listed that still have records, as the read found them.
        QStringList gone;
        for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
            if (!it.value().isEmpty() && !count.contains(it.key()))
                gone.append(it.key());
        }
        for (const QString &spelling : std::as_const(order)) {
            QList<Settings> &own = m_records[spelling];
            if (own.isEmpty()) {
                QStringList folding;
                for (const QString &g : std::as_const(gone)) {
                    if (g.toCaseFolded() == spelling.toCaseFolded())
                        folding.append(g);
                }
                if (folding.size() == 1) {
                    QList<Settings> &from = m_records[folding.first()];
                    const qsizetype taken = qMin<qsizetype>(count.value(spelling), from.size());
                    own = from.mid(0, taken);
                    from.remove(0, taken);
                }
            }
            while (own.size() < count.value(spelling))
                own.append(Settings{});
        }
        m_lastRead = rows;
        m_lists = rows;
    }

    // An update read the listing again: its rows take their spellings' records as they stand, and
    // a row without one takes none (only Get Bids files new records).
    void relist(const QList<SiteRow> &rows) { m_lists = rows; }

    // The record a row of the connector's lists shows: its spelling and its place among the
    // spelling's rows.
    std::optional<std::pair<QString, int>> recordAt(int position) const
    {
        QHash<QString, int> seen;
        for (const SiteRow &r : m_lists) {
            if (!r.spelling().stored)
                continue;
            const int ordinal = seen[r.spelling().shown]++;
            if (r.position == position && ordinal < m_records.value(r.spelling().shown).size())
                return std::make_pair(r.spelling().shown, ordinal);
            if (r.position == position)
                return std::nullopt;
        }
        return std::nullopt;
    }

    Settings &settings(const std::pair<QString, int> &record) { return m_records[record.first][record.second]; }
    const QList<Settings> records(const QString &spelling) const { return m_records.value(spelling); }
    const QList<SiteRow> &lastRead() const { return m_lastRead; }
    bool hasRead() const { return m_read; }
    void setRead() { m_read = true; }

private:
    QHash<QString, QList<Settings>> m_records;
    QList<SiteRow> m_lastRead; // as the last Get Bids read it
    QList<SiteRow> m_lists;    // as the connector's lists hold it
    bool m_read = false;
};

QString limitOf(const Settings &s)
{
    return s.limit.isEmpty() ? kDefaultLimit : s.limit;
}

// What the site was posted and what it took, by row id.
struct Posted
{
    QHash<QString, QString> intended; // the last bid an update post carried for each row
    QList<QPair<QString, QString>> taken;
};

class Runner
{
public:
    Runner(const QString &engine, const Sequence &sequence) : m_engine(engine), m_sequence(sequence), m_desk(engine) {}

    bool run(QString *failure)
    {
        QList<Listed> listed;
        for (qsizetype i = 0; i < m_sequence.start.size(); ++i)
            listed.append({variants().at(m_sequence.start.at(i)).text, m_sequence.startBids.value(i, nextBid())});
        if (!m_desk.start(listed, kPageSize)) {
            *failure = QStringLiteral("the site did not start");
            return false;
        }
        m_desk.site->setSpelling(referenceSpelling());
        QList<fakesite::Keyword> rows = m_desk.site->rows();
        for (fakesite::Keyword &k : rows)
            k.position = QString::number(m_nextPosition++);
        m_desk.site->setRows(rows);
        m_window = m_desk.open();
        for (qsizetype i = 0; i < m_sequence.steps.size(); ++i) {
            const Step &step = m_sequence.steps.at(i);
            m_done << QStringLiteral("%1. ").arg(i + 1) + describe(step);
            siteRows(); // every row of the site known as it stands before the step
            if (!perform(step)) {
                m_broken << QStringLiteral("step %1 did not come to rest").arg(i + 1);
                break;
            }
            checkGrid(step.kind == Kind::Read || step.kind == Kind::AutoBid);
            if (!m_broken.isEmpty())
                break;
        }
        if (m_broken.isEmpty())
            return true;
        *failure = QStringLiteral("steps:\n  ") + m_done.join(QStringLiteral("\n  ")) +
                   QStringLiteral("\nbroken:\n  ") + m_broken.join(QStringLiteral("\n  ")) +
                   QStringLiteral("\nsite rows now:\n  ") + siteRowsText().join(QStringLiteral("\n  ")) +
                   QStringLiteral("\nlog:\n") + m_desk.env.errorLog();
        return false;
    }

private:
    QString nextBid() { return QStringLiteral("0.%1").arg(m_nextCents++); }

    // The site's rows now; every row the case listed stays known by its id.
    QList<SiteRow> siteRows()
    {
        QList<SiteRow> out;
        for (const fakesite::Keyword &k : m_desk.site->rows()) {
            out.append({k.id, variantOf(k.keyword), k.position.toInt(), k.bid});
            m_everListed.insert(k.id, out.last());
        }
        return out;
    }

    QStringList siteRowsText() const
    {
        QStringList out;
        for (const fakesite::Keyword &k : m_desk.site->rows())
            out << QStringLiteral("\"%1\" id %2 position %3 bid %4").arg(k.keyword, k.id, k.position, k.bid);
        return out;
    }

    // The current bid each grid row shows, by the position it shows.
    QHash<int, QString> currentBids() const
    {
        QHash<int, QString> out;
        if (!m_window)
            return out;
        for (int row = 0; row < m_window->grid().keywordRowCount(); ++row)
            out.insert(positionOf(row), m_window->grid().cellText(row, BidGridColumn::CurBid));
        return out;
    }

    // The grid row that shows a site row, by the position it shows; -1 for none.
    int gridRowAt(int position) const
    {
        const KeywordGridModel &grid = m_window->grid();
        for (int row = 0; row < grid.keywordRowCount(); ++row) {
            if (positionOf(row) == position)
                return row;
        }
        return -1;
    }

    KeywordPtr recordOfGridRow(int row) const { return m_window->keywords()->item(m_window->grid().keywordText(row)); }
    // The position a grid row's keyword holds: the site row it was last read from (the cell may
    // wait for the next refresh of the grid).
    int positionOf(int row) const
    {
        const KeywordPtr k = recordOfGridRow(row);
        return k ? k->CurPos().toInt() : 0;
    }

    // The grid row of the site row now at `place`, provided the last read showed it.
    std::optional<std::pair<int, std::pair<QString, int>>> typable(int place)
    {
        const QList<SiteRow> rows = siteRows();
        if (place < 0 || place >= rows.size())
            return std::nullopt;
        const std::optional<std::pair<QString, int>> record = m_model.recordAt(rows.at(place).position);
        const int row = gridRowAt(rows.at(place).position);
        if (!record || row < 0)
            return std::nullopt;
        return std::make_pair(row, *record);
    }

    bool type(int gridRow, BidGridColumn column, const QString &text)
    {
        KeywordGridModel &grid = m_window->grid();
        return grid.setData(grid.index(gridRow, int(column)), text);
    }

    bool perform(const Step &step)
    {
        switch (step.kind) {
        case Kind::Read:
            if (!m_desk.command(*m_window, 1))
                return false;
            afterRead();
            return true;
        case Kind::Add:
        case Kind::Remove:
        case Kind::Move: {
            QList<fakesite::Keyword> rows = m_desk.site->rows();
            if (step.kind == Kind::Add) {
                const Variant &v = variants().at(step.variant);
                rows.insert(qBound(0, step.row, int(rows.size())),
                            {v.text, nextBid(), QString::number(m_nextPosition++), {}, {}});
            } else if (step.row < rows.size()) {
                const fakesite::Keyword moved = rows.takeAt(step.row);
                if (step.kind == Kind::Move)
                    rows.insert(qBound(0, step.to, int(rows.size())), moved);
            }
            m_desk.site->setRows(rows);
            return true;
        }
        case Kind::Limit:
        case Kind::Target: {
            const auto at = typable(step.row);
            if (!at)
                return true; // a row the window does not show yet: nothing to type on
            const BidGridColumn column = step.kind == Kind::Limit ? BidGridColumn::UpperLimit : BidGridColumn::Target;
            const KeywordPtr k = recordOfGridRow(at->first);
            const QString was = k ? (step.kind == Kind::Limit ? k->MaxBid() : k->BidTo()) : QString();
            if (!type(at->first, column, step.value) && was != step.value) {
                m_broken << QStringLiteral("the grid refused \"%1\"").arg(step.value);
                return true;
            }
            Settings &s = m_model.settings(at->second);
            (step.kind == Kind::Limit ? s.limit : s.target) = step.value;
            return true;
        }
        case Kind::Update: {
            for (const auto &[place, bid] : step.typed) {
                if (const auto at = typable(place))
                    type(at->first, BidGridColumn::NewBid, bid);
            }
            return update([this] { return m_desk.command(*m_window, 4); }, Road::UpdateBids);
        }
        case Kind::AutoBid: {
            return update([this] { return m_desk.autoBid(*m_window); }, Road::AutoBid);
        }
        case Kind::Restart:
            m_window.reset();
            m_window = m_desk.open();
            return true;
        case Kind::Scheduled: {
            m_window.reset();
            return update([this] { return m_desk.scheduledRun(); }, Road::ScheduledRun);
        }
        }
        return true;
    }

    void afterRead()
    {
        m_model.read(siteRows());
        m_model.setRead();
    }

    // Each grid row of a row of the connector's lists shows the settings of that row's record; after
    // a read, every row read is shown once and no other. A re-read for an update gives a row the
    // spelling's record in its order now, and that record the row's position: a record the row
    // showed before keeps the position it showed, so either may show it then.
    void checkGrid(bool afterRead)
    {
        if (!m_model.hasRead())
            return;
        const KeywordGridModel &grid = m_window->grid();
        QHash<int, QStringList> wrong;
        QHash<int, int> shown;
        QHash<int, int> right;
        for (int row = 0; row < grid.keywordRowCount(); ++row) {
            const int position = positionOf(row);
            const std::optional<std::pair<QString, int>> record = m_model.recordAt(position);
            const QString key = grid.keywordText(row);
            if (!record) {
                if (afterRead)
                    m_broken << QStringLiteral("after the read the grid shows \"%1\" (position %2), which the "
                                               "site does not list")
                                    .arg(key)
                                    .arg(position);
                continue;
            }
            ++shown[position];
            const KeywordPtr k = recordOfGridRow(row);
            const Settings expected = m_model.settings(*record);
            if (k && sameAmount(k->MaxBid(), limitOf(expected)) && k->BidTo() == expected.target) {
                ++right[position];
                continue;
            }
            wrong[position] << QStringLiteral("the row \"%1\" (position %2) of the spelling \"%3\" shows the limit "
                                              "%4 and the target \"%5\"; its spelling's record %6 was given %7 and "
                                              "\"%8\"")
                                   .arg(key)
                                   .arg(position)
                                   .arg(record->first)
                                   .arg(k ? k->MaxBid() : QStringLiteral("(no record)"), k ? k->BidTo() : QString())
                                   .arg(record->second + 1)
                                   .arg(limitOf(expected), expected.target);
        }
        for (auto it = wrong.cbegin(); it != wrong.cend(); ++it) {
            if (afterRead || right.value(it.key()) == 0)
                m_broken << it.value();
        }
        if (!afterRead)
            return;
        for (const SiteRow &r : m_model.lastRead()) {
            if (r.spelling().stored && shown.value(r.position) != 1)
                m_broken << QStringLiteral("after the read %1 grid rows show the site's \"%2\" (position %3)")
                                .arg(shown.value(r.position))
                                .arg(r.spelling().text)
                                .arg(r.position);
        }
    }

    Posted postedSince(qsizetype takenBefore, qsizetype postsBefore) const
    {
        Posted out;
        const QList<QPair<QString, QString>> taken = m_desk.site->takenById();
        out.taken = taken.mid(takenBefore);
        const QList<FakeHttpRequest> requests = m_desk.site->http().requests();
        for (qsizetype i = postsBefore; i < requests.size(); ++i) {
            const FakeHttpRequest &request = requests.at(i);
            if (!m_desk.site->isUpdatePost(request))
                continue;
            // FindWhat names a row's id in its "kid_" input and its bid in "bid_" of the same suffix;
            // the others name the id in the bid input.
            QHash<QString, QString> idOfSuffix;
            for (const auto &[name, value] : request.form) {
                if (name.startsWith(QStringLiteral("kid_")))
                    idOfSuffix.insert(name.mid(4), value);
            }
            for (const auto &[name, value] : request.form) {
                if (!name.startsWith(QStringLiteral("bid_")))
                    continue;
                const QString suffix = name.mid(4);
                out.intended.insert(idOfSuffix.isEmpty() ? suffix : idOfSuffix.value(suffix), value);
            }
        }
        return out;
    }

    enum class Road
    {
        UpdateBids,   // posts the bids the window shows
        AutoBid,      // reads, looks up and computes the bids first
        ScheduledRun, // the same, in a hidden window of its own
    };

    // Runs an update road and holds what the site took against the records of the spellings.
    bool update(const std::function<bool()> &run, Road road)
    {
        const bool shown = road == Road::UpdateBids;
        // What the window would post, per grid row: the bid it shows, and its record.
        // A grid row's record, of the spelling of the site row it last showed (the spelling's own
        // record for rows of the last read, whose settings checkGrid holds to the model).
        struct Intended
        {
            QString spelling;
            QString key;
            QString curBid;
            QString newBid;
            QString limit;
        };
        QList<Intended> intended;
        QHash<int, QString> keyAt;
        QHash<int, QString> spellingAt;
        for (const SiteRow &r : std::as_const(m_everListed)) {
            if (r.spelling().stored)
                spellingAt.insert(r.position, r.spelling().shown);
        }
        if (m_window) {
            const KeywordGridModel &grid = m_window->grid();
            for (int row = 0; row < grid.keywordRowCount(); ++row) {
                const int position = positionOf(row);
                keyAt.insert(position, grid.keywordText(row));
                const KeywordPtr k = recordOfGridRow(row);
                if (!k)
                    continue;
                // A record of a spelling the site dropped before the last read shows no position: its
                // key names its spelling, the spelling itself or it with a counter.
                static const QRegularExpression counter(QStringLiteral("\\(\\d+\\)$"));
                const QString spelling =
                    spellingAt.contains(position) ? spellingAt.value(position) : QString(k->Keyword()).remove(counter);
                intended.append({spelling, k->Keyword(), k->CurBid(), k->NewBid(), k->MaxBid()});
            }
        }
        QHash<QString, QString> before;
        for (const SiteRow &r : std::as_const(m_everListed))
            before.insert(r.id, r.bid);
        const QHash<int, QString> currentBefore = currentBids();
        const QHash<QString, SiteRow> rowOf = m_everListed;
        const qsizetype takenBefore = m_desk.site->takenById().size();
        const qsizetype postsBefore = m_desk.site->http().requests().size();
        const qsizetype logBefore = m_desk.env.errorLog().size();

        // Lists not read whole (none yet, or an update that failed or found the listing changed) are
        // read again before the update posts.
        const EngineConnector *connector = m_window ? m_window->connector() : nullptr;
        const bool readsFirst = !connector || connector->readOutcome() != EngineConnector::ReadOutcome::Whole;
        const QList<SiteRow> listing = siteRows();
        const bool rested = run();
        if (!shown)
            afterRead(); // the road read the listing first
        else if (readsFirst && m_desk.site->http().requests().size() > postsBefore)
            m_model.relist(listing); // the update went to the site: it read the listing first
        if (!m_window)
            m_window = m_desk.open();
        for (int row = 0; row < m_window->grid().keywordRowCount(); ++row)
            keyAt.insert(positionOf(row), m_window->grid().keywordText(row));
        const QString log = m_desk.env.errorLog().mid(logBefore);
        const bool succeeded = road == Road::ScheduledRun ? !log.contains(QStringLiteral("_UpdateBids error:"))
                                                          : m_desk.description() == QLatin1String("Look up completed");
        const auto named = [&log](const QString &key) {
            for (const QString &line : log.split(QStringLiteral("\r\n"))) {
                if (line.contains(QStringLiteral("_UpdateBids error:")) &&
                    line.contains(QLatin1Char('"') + key + QLatin1Char('"')))
                    return true;
            }
            return false;
        };

        const Posted posted = postedSince(takenBefore, postsBefore);
        QHash<QString, QString> now;
        for (const fakesite::Keyword &k : m_desk.site->rows())
            now.insert(k.id, k.bid);
        // A grid row's current bid changes only to a bid the site showed for its row: the one it held
        // before the step (which a read shows) or the one it holds now (which the update's replies or
        // read-back show); never to a bid only posted.
        if (road != Road::ScheduledRun) {
            QHash<int, QString> idAt;
            for (const SiteRow &r : std::as_const(m_everListed))
                idAt.insert(r.position, r.id);
            const QHash<int, QString> currentAfter = currentBids();
            for (auto it = currentAfter.cbegin(); it != currentAfter.cend(); ++it) {
                const QString id = idAt.value(it.key());
                const QString shownBefore = currentBefore.value(it.key());
                if (sameAmount(it.value(), before.value(id)) || sameAmount(it.value(), now.value(id)) ||
                    (!shownBefore.isEmpty() && sameAmount(it.value(), shownBefore)))
                    continue;
                m_broken << QStringLiteral("the grid row of position %1 shows the current bid %2; it showed %3, and "
                                           "the site held %4 and holds %5")
                                .arg(it.key())
                                .arg(it.value(), shownBefore, before.value(id), now.value(id));
            }
        }
        // Every bid the site took that changed a row: from a record of that row's spelling, within
        // its limits.
        for (const auto &[id, bid] : posted.taken) {
            if (sameAmount(bid, before.value(id)))
                continue;
            const SiteRow row = rowOf.value(id);
            const QString where = QStringLiteral("the site's \"%1\" (position %2) took %3")
                                      .arg(row.spelling().text)
                                      .arg(row.position)
                                      .arg(bid);
            if (!row.spelling().stored) {
                m_broken << where + QStringLiteral(": no record has its spelling");
                continue;
            }
            const auto allowed = [&](const QString &limit) {
                const double lower = qMin(*amount(kLowerLimit), *amount(limit));
                return *amount(bid) <= *amount(limit) + 1e-9 && *amount(bid) >= lower - 1e-9;
            };
            bool within = false;
            if (shown) {
                // The bid one of the spelling's grid rows showed, or its cap.
                for (const Intended &in : std::as_const(intended)) {
                    if (in.spelling == row.spelling().shown &&
                        (sameAmount(in.newBid, bid) || sameAmount(in.limit, bid)) && allowed(in.limit))
                        within = true;
                }
            } else {
                for (const Settings &record : m_model.records(row.spelling().shown))
                    within = within || allowed(limitOf(record));
            }
            if (!within)
                m_broken << where + QStringLiteral(": no record of \"%1\" was to post it within its limits")
                                        .arg(row.spelling().shown);
        }
        // Every change a post carried landed, or the update failed naming the row's keyword.
        for (auto it = posted.intended.cbegin(); it != posted.intended.cend(); ++it) {
            if (sameAmount(it.value(), before.value(it.key())) || sameAmount(it.value(), now.value(it.key())))
                continue;
            const QString key = keyAt.value(rowOf.value(it.key()).position);
            if (succeeded || !named(key))
                m_broken << QStringLiteral("%1 was posted for \"%2\" (row id %3), the site holds %4, and the update %5")
                                .arg(it.value(), key, it.key(), now.value(it.key()),
                                     succeeded ? QStringLiteral("reported success")
                                               : QStringLiteral("failed without naming it"));
        }
        // Every bid the window showed for a spelling, and the posting rule lets go, went to that spelling.
        for (const Intended &in : shown ? intended : QList<Intended>()) {
            const std::optional<double> newBid = amount(in.newBid);
            const std::optional<double> givenLimit = amount(in.limit);
            if (!givenLimit)
                continue;
            const double limit = *givenLimit;
            if (!newBid || limit < 0.01 || sameAmount(in.newBid, in.curBid))
                continue;
            const double expected = *newBid <= limit + 1e-9 ? *newBid : qFloor(limit * 100 + 1e-6) / 100.0;
            if (qAbs(expected - amount(in.curBid).value_or(-1)) < 1e-7)
                continue;
            bool landed = false;
            for (const auto &[id, bid] : posted.taken) {
                const SiteRow row = rowOf.value(id);
                if (row.spelling().stored && row.spelling().shown == in.spelling &&
                    qAbs(*amount(bid) - expected) < 1e-7)
                    landed = true;
            }
            if (!landed && (succeeded || !named(in.key)))
                m_broken << QStringLiteral("%1 of \"%2\" (spelling \"%3\") reached no row of its spelling, and the "
                                           "update %4")
                                .arg(QString::number(expected), in.key, in.spelling,
                                     succeeded ? QStringLiteral("reported success")
                                               : QStringLiteral("failed without naming it"));
        }
        return rested;
    }

    QString m_engine;
    const Sequence &m_sequence;
    Desk m_desk;
    std::unique_ptr<BidSession> m_window;
    Model m_model;
    QStringList m_done;
    QStringList m_broken;
    QHash<QString, SiteRow> m_everListed;
    int m_nextPosition = 11;
    int m_nextCents = 11;
};

// The seeds `make test` runs on each engine, besides the replays.
const QList<quint32> kFixedSeeds = {3, 8, 21, 31, 34, 55, 82, 178, 227};

} // namespace

Q_DECLARE_METATYPE(Sequence)

class tst_listing_sequences : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Sequence>("sequence");
        QList<Sequence> cases;
        QList<quint32> seeds = kFixedSeeds;
        if (const auto range = seedRange("CORVANE_SEQUENCE_SEEDS")) {
            seeds.clear();
            for (quint32 i = 0; i < range->second; ++i)
                seeds.append(range->first + i);
        } else {
            cases = replays();
        }
        for (quint32 seed : std::as_const(seeds))
            cases.append(generated(seed));
        for (const QString &engine : kListingEngines) {
            for (const Sequence &s : std::as_const(cases))
                QTest::addRow("%s, %s", qPrintable(engine), qPrintable(s.name)) << engine << s;
        }
    }

    // The sequences `make test` runs take every step, and the site lists every spelling in them.
    void fixedSeedsTakeEveryStepAndSpelling()
    {
        QSet<int> kinds;
        QSet<int> spellings;
        QList<Sequence> cases = replays();
        for (quint32 seed : kFixedSeeds)
            cases.append(generated(seed));
        for (const Sequence &s : std::as_const(cases)) {
            for (int v : s.start)
                spellings.insert(v);
            for (const Step &step : s.steps) {
                kinds.insert(int(step.kind));
                if (step.kind == Kind::Add)
                    spellings.insert(step.variant);
            }
        }
        for (int k = int(Kind::Read); k <= int(Kind::Scheduled); ++k)
            QVERIFY2(kinds.contains(k), qPrintable(describe(step(Kind(k)))));
        for (qsizetype v = 0; v < variants().size(); ++v)
            QVERIFY2(spellings.contains(int(v)), qPrintable(variants().at(v).text));
    }

    void sequences()
    {
        QFETCH(QString, engine);
        QFETCH(Sequence, sequence);
        Runner runner(engine, sequence);
        QString failure;
        if (!runner.run(&failure)) {
            qWarning("%s", qPrintable(failure));
            QString replay = QStringLiteral("replay: ");
            if (sequence.name.startsWith(QLatin1String("seed ")))
                replay += QStringLiteral("CORVANE_SEQUENCE_SEEDS=%1:1 ").arg(sequence.name.mid(5));
            replay += QStringLiteral("corvane_tests_bidmanager tst_listing_sequences 'sequences:%1, %2'")
                          .arg(engine, sequence.name);
            QFAIL(qPrintable(replay));
        }
    }
};

QTEST_GUILESS_MAIN(tst_listing_sequences)
#include "tst_listing_sequences.moc"
