// The keyword grid at size, offscreen.
//
// (1) Refilling the grid with 100,000 keywords (one reset, the view shown and painted once) and one
//     colour walk over every NewBid cell, against a bare table model that fills its rows from the
//     same texts prepared beforehand, in the same view with the same paint and walk. Target: ratio
//     at most 1.5.
// (2) Deleting every tenth row (local keywords) at 100,000 and at 10,000 rows: a removal that
//     costs the same per row gives t(100,000) / (10 x t(10,000)) near 1; one that moves every
//     later row per removal gives about 10. Target: at most 2.
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/BidGridRows.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/ui/KeywordGridDelegate.h"
#include "bidmanager/ui/KeywordGridView.h"
#include "data/KeywordSource.h"
#include "data/clsKeywords.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kKeywords = 100000;
constexpr int kRounds = 9;

KeywordPtr keyword(int i, qint32 source = KeywordSource::Stored)
{
    auto r = KeywordPtr::create();
    r->setKeyword(QStringLiteral("keyword number %1").arg(i));
    r->setMaxBid(QStringLiteral("1.25"));
    r->setMinBid(QStringLiteral("0.10"));
    r->setBidTo(QStringLiteral("2-4"));
    r->setURL(QStringLiteral("www.shop.example/p?id=%1").arg(i));
    r->setCurBid(QStringLiteral("$0.%1").arg(i % 90 + 10));
    r->setNewBid(QStringLiteral("0.%1").arg(i % 80 + 10));
    r->setNextBid(i % 7 == 0 ? QStringLiteral("$0.00") : QStringLiteral("$0.09"));
    r->setFirstBid(QStringLiteral("$1.00"));
    r->setSecondBid(QStringLiteral("$0.90"));
    r->setThirdBid(QStringLiteral("$0.80"));
    r->setCurPos(QString::number(i % 20 + 1));
    r->setUpdateNumber(QString::number(i % 4));
    r->setShow(i % 3 == 0 ? 0 : -1);
    r->setSource(source);
    return r;
}

// The baseline: the same texts, prepared, in the plainest table model.
class PlainModel final : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kBidGridColumnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_rows.at(index.row())[size_t(index.column())];
        if (role == Qt::ForegroundRole && index.column() == int(BidGridColumn::NewBid)) {
            const QColor c = m_colours.value(index.row());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    }
    // A refill builds the model's own rows from the prepared texts, as a model filled from its
    // data does.
    void setRows(const QList<GridCellTexts> &rows)
    {
        QList<GridCellTexts> built;
        built.reserve(rows.size());
        for (const GridCellTexts &row : rows)
            built.append(row);
        beginResetModel();
        m_rows = std::move(built);
        m_colours = QList<QColor>(m_rows.size());
        endResetModel();
    }
    void setColour(int row, const QColor &colour)
    {
        m_colours[row] = colour;
        const QModelIndex i = index(row, int(BidGridColumn::NewBid));
        emit dataChanged(i, i, {Qt::ForegroundRole});
    }

private:
    QList<GridCellTexts> m_rows;
    QList<QColor> m_colours;
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void prepareView(KeywordGridView &view)
{
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
}

// Every tenth row of a session holding `rows` local keywords, deleted; the time of the command.
double deleteEveryTenth(int rows)
{
    BidSession session;
    session.setKeywordFiles(QSharedPointer<clsKeywords>::create());
    session.setKeywordList(session.keywordFiles()->Keywords());
    for (int i = 0; i < rows; ++i)
        session.keywordFiles()->AddKeyword(keyword(i, KeywordSource::AddedLocally));
    KeywordGridView view;
    view.setModel(&session.grid());
    QItemSelectionModel *made = view.selectionModel();
    view.setSelectionModel(session.grid().selectionModel());
    delete made;
    prepareView(view);
    session.PopulateKeywords();
    QList<int> tenth;
    for (int r = 0; r < rows; r += 10)
        tenth.append(r);
    session.grid().selectRows(tenth);
    const double t = timed([&] { session.DeleteKeywords(); });
    if (session.grid().keywordRowCount() != rows - int(tenth.size()))
        std::fprintf(stderr, "%d rows left of %d\n", session.grid().keywordRowCount(), rows);
    view.setModel(nullptr);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnvironment env;
    FakeUi ui; // the delete's question is answered Yes

    KeywordCollection keywords;
    keywords.reserve(kKeywords);
    for (int i = 0; i < kKeywords; ++i)
        keywords.add(keyword(i));
    QList<GridCellTexts> prepared;
    prepared.reserve(kKeywords);
    for (const KeywordCollection::Entry &e : keywords)
        prepared.append(gridCellTexts(*e.record));

    KeywordGridModel grid;
    KeywordGridView gridView;
    gridView.setModel(&grid);
    gridView.setItemDelegate(new KeywordGridDelegate(&gridView));
    prepareView(gridView);
    PlainModel plain;
    KeywordGridView plainView;
    plainView.setModel(&plain);
    prepareView(plainView);

    BidGridRows &rows = grid;
    const auto ours = [&] {
        grid.PopulateKeywords(&keywords, true, true);
        gridView.viewport()->repaint();
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setNewBidColor(r, r % 2 ? QColor(0, 0, 255) : QColor(0, 0, 0));
    };
    const auto baseline = [&] {
        plain.setRows(prepared);
        plainView.viewport()->repaint();
        for (int r = 0; r < plain.rowCount(); ++r)
            plain.setColour(r, r % 2 ? QColor(0, 0, 255) : QColor(0, 0, 0));
    };

    // Once untimed, so every timed refill also releases the rows it replaces. Then rounds
    // alternate, and which side goes first, so both meet the same load of a shared machine and
    // the same warmth of the records' texts; the fastest of each.
    baseline();
    ours();
    double tOurs = 1e300;
    double tPlain = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) {
            tPlain = std::min(tPlain, timed(baseline));
            tOurs = std::min(tOurs, timed(ours));
        } else {
            tOurs = std::min(tOurs, timed(ours));
            tPlain = std::min(tPlain, timed(baseline));
        }
        QApplication::processEvents();
    }
    std::printf("%d keywords, best of %d rounds\n", kKeywords, kRounds);
    std::printf("bare table model, refill and colour walk: %8.1f ms\n", tPlain);
    std::printf("keyword grid, refill and colour walk:     %8.1f ms\n", tOurs);
    std::printf("ratio: %.2f (target 1.5)\n", tOurs / tPlain);

    double small = 1e300;
    double large = 1e300;
    for (int round = 0; round < 5; ++round) {
        small = std::min(small, deleteEveryTenth(kKeywords / 10));
        large = std::min(large, deleteEveryTenth(kKeywords));
    }
    std::printf("delete every tenth row of %d: %8.1f ms\n", kKeywords / 10, small);
    std::printf("delete every tenth row of %d: %8.1f ms\n", kKeywords, large);
    std::printf("ratio: %.2f (target 2)\n", large / (10 * small));
    return 0;
}
