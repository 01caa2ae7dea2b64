#include "KeywordGridModel.h"

#include "bidmanager/BidMoney.h"
#include "data/KeywordCollection.h"
#include "data/KeywordSource.h"
#include "data/clsKeyword.h"
#include "data/modCommon.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <algorithm>

namespace {

using menus::kDescription;

QString &cell(GridCellTexts &cells, BidGridColumn key)
{
    return cells[size_t(key)];
}

// The next bid shows only when its money value is not 0 (an empty text and "$0.00" show
// nothing). A value too large to read is a bid all the same.
QString nextBidCellText(const QString &nextBid)
{
    try {
        return CsngX(nextBid) != 0.0f ? nextBid : QString();
    } catch (const RuntimeError &e) {
        WriteLog(QStringLiteral("frmAutoBid_AddNewRow error: ") + e.description);
        return nextBid;
    }
}

// The texts a refill derives from records, kept while it lasts: most keywords carry the account's
// default limits and few distinct update counts, so each row takes a shared text rather than
// making its own.
class DerivedTexts
{
public:
    QString limit(const QString &text, int which)
    {
        Last &last = m_limits[which];
        if (!last.known || text != last.in) {
            last.in = text;
            last.out = limitCellText(text);
            last.known = true;
        }
        return last.out;
    }
    QString status(const QString &updateNumber)
    {
        if (updateNumber.isEmpty() || updateNumber == QLatin1String("0"))
            return QStringLiteral("AutoBid: On");
        for (const Last &known : m_statuses) {
            if (known.in == updateNumber)
                return known.out;
        }
        const QString text = statusCellText(updateNumber);
        if (m_statuses.size() < 8)
            m_statuses.append({updateNumber, text, true});
        return text;
    }
    static QString show(qint16 value)
    {
        if (value == -1)
            return QStringLiteral("-1");
        if (value == 0)
            return QStringLiteral("0");
        return QString::number(value);
    }

private:
    struct Last
    {
        QString in;
        QString out;
        bool known = false;
    };
    Last m_limits[2];
    QList<Last> m_statuses;
};

// The cells a refresh of a row rewrites from its record, and the add writes too.
void writeRefreshedCells(GridCellTexts &cells, const clsKeyword &r, DerivedTexts &texts)
{
    cell(cells, BidGridColumn::CurBid) = r.CurBid();
    cell(cells, BidGridColumn::CurPos) = r.CurPos();
    cell(cells, BidGridColumn::NextBid) = nextBidCellText(r.NextBid());
    cell(cells, BidGridColumn::Bid1) = r.FirstBid();
    cell(cells, BidGridColumn::Bid2) = r.SecondBid();
    cell(cells, BidGridColumn::Bid3) = r.ThirdBid();
    cell(cells, BidGridColumn::Target) = r.BidTo();
    cell(cells, BidGridColumn::UpperLimit) = texts.limit(r.MaxBid(), 0);
    cell(cells, BidGridColumn::LowerLimit) = texts.limit(r.MinBid(), 1);
    cell(cells, BidGridColumn::URL) = r.URL();
}

void writeRowTexts(GridCellTexts &cells, const clsKeyword &r, DerivedTexts &texts)
{
    cell(cells, BidGridColumn::Keyword) = r.Keyword();
    cell(cells, BidGridColumn::Optimize) = DerivedTexts::show(r.Show());
    writeRefreshedCells(cells, r, texts);
    cell(cells, BidGridColumn::Status) = texts.status(r.UpdateNumber());
    cell(cells, BidGridColumn::NewBid) = r.NewBid();
}

// A keyword added locally, not (yet) on the engine, is written in red.
QRgb keywordColour(const clsKeyword &r)
{
    return r.source() == KeywordSource::AddedLocally ? qRgb(255, 0, 0) : 0;
}

// A colour of a row: none (the default text colour) is 0, which no opaque colour is.
QRgb rgbOf(const QColor &colour)
{
    return colour.isValid() ? colour.rgba() : 0;
}
QColor colourOf(QRgb rgb)
{
    return rgb ? QColor::fromRgba(rgb) : QColor();
}

} // namespace

QString limitCellText(const QString &text)
{
    try {
        return IsCurrency(text) ? money::twoDecimalText(text) : text;
    } catch (const RuntimeError &) {
        return text; // no number a limit could be: shown as it stands
    }
}

QString statusCellText(const QString &updateNumber)
{
    if (updateNumber.isEmpty() || updateNumber.compare(QStringLiteral("0"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("AutoBid: On");
    return QStringLiteral("AutoBid: ") + updateNumber;
}

GridCellTexts gridCellTexts(const clsKeyword &r)
{
    DerivedTexts texts;
    GridCellTexts cells;
    writeRowTexts(cells, r, texts);
    return cells;
}

KeywordGridModel::KeywordGridModel(QObject *parent) : QAbstractTableModel(parent), m_selection(this) {}

int KeywordGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int KeywordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kBidGridColumnCount;
}

QVariant KeywordGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()) || index.column() < 0 || index.column() >= kBidGridColumnCount)
        return {};
    const GridCellTexts &cells = m_cells.at(index.row());
    const auto key = BidGridColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The Optimize mark is a check box, not a number.
        if (key == BidGridColumn::Optimize && role == Qt::DisplayRole)
            return {};
        return cells[size_t(key)];
    case Qt::CheckStateRole:
        if (key != BidGridColumn::Optimize)
            return {};
        return LeadingNumberSkippingBlanks(cells[size_t(key)]) != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole: {
        const RowColours &row = m_colours.at(index.row());
        const QRgb colour = key == BidGridColumn::Keyword  ? row.keyword
                            : key == BidGridColumn::NewBid ? row.newBid
                            : key == BidGridColumn::CurBid ? row.curBid
                                                           : 0;
        return colour ? QVariant(colourOf(colour)) : QVariant();
    }
    case Qt::BackgroundRole:
        return isShadedColumn(key) ? QVariant(m_shadeColor) : QVariant();
    case Qt::TextAlignmentRole:
        return key == BidGridColumn::Keyword ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant KeywordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < kBidGridColumnCount) {
        if (role == Qt::DisplayRole)
            return columnKey(BidGridColumn(section));
        if (role == Qt::ToolTipRole) {
            const QString tip = headerToolTip(BidGridColumn(section));
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags KeywordGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_bReadOnly)
        return f;
    const auto key = BidGridColumn(index.column());
    if (key == BidGridColumn::Optimize)
        f |= Qt::ItemIsUserCheckable;
    else if (isEditableColumn(key))
        f |= Qt::ItemIsEditable;
    return f;
}

void KeywordGridModel::setReadOnly(bool readOnly)
{
    if (readOnly == m_bReadOnly)
        return;
    m_bReadOnly = readOnly;
    // The views ask for the flags again.
    if (!m_cells.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_cells.size()) - 1, kBidGridColumnCount - 1));
}

bool KeywordGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (m_bReadOnly || !index.isValid() || !validRow(index.row()) || index.column() < 0 ||
        index.column() >= kBidGridColumnCount)
        return false;
    const auto key = BidGridColumn(index.column());
    QString text;
    if (key == BidGridColumn::Optimize && role == Qt::CheckStateRole)
        text = value.toInt() == int(Qt::Checked) ? QStringLiteral("-1") : QStringLiteral("0");
    else if (key != BidGridColumn::Optimize && isEditableColumn(key) && role == Qt::EditRole)
        text = value.toString();
    else
        return false;
    if (!validateCellEdit(key, text, m_lastPosition).isEmpty())
        return false;
    m_cells[index.row()][size_t(key)] = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    emit afterEdit(index.row(), index.column());
    return true;
}

void KeywordGridModel::setShadeColor(const QColor &color)
{
    if (color == m_shadeColor)
        return;
    m_shadeColor = color;
    if (!m_cells.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_cells.size()) - 1, kBidGridColumnCount - 1), {Qt::BackgroundRole});
}

void KeywordGridModel::setColumnOrder(const ColumnOrder &order)
{
    if (order == m_columnOrder)
        return;
    m_columnOrder = order;
    emit columnOrderChanged();
}

QString KeywordGridModel::cellText(int row, BidGridColumn key) const
{
    return validRow(row) ? m_cells.at(row)[size_t(key)] : QString();
}

QString KeywordGridModel::keywordText(int row) const
{
    return cellText(row, BidGridColumn::Keyword);
}

QColor KeywordGridModel::keywordColor(int row) const
{
    return validRow(row) ? colourOf(m_colours.at(row).keyword) : QColor();
}

QList<int> KeywordGridModel::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : m_selection.selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void KeywordGridModel::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int r : rows) {
        if (validRow(r))
            selection.select(index(r, 0), index(r, kBidGridColumnCount - 1));
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty() && validRow(rows.first()))
        m_selection.setCurrentIndex(index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

int KeywordGridModel::firstSelectedRow() const
{
    int first = -1;
    for (const QItemSelectionRange &range : m_selection.selection()) {
        if (range.isValid() && (first < 0 || range.top() < first))
            first = range.top();
    }
    return first;
}

QString KeywordGridModel::newBidText(int row) const
{
    return cellText(row, BidGridColumn::NewBid);
}

void KeywordGridModel::cellChanged(int row, BidGridColumn key, int role)
{
    const QModelIndex i = index(row, column(key));
    emit dataChanged(i, i, {role});
}

void KeywordGridModel::setNewBidText(int row, const QString &text)
{
    if (!validRow(row))
        return;
    m_cells[row][size_t(BidGridColumn::NewBid)] = text;
    cellChanged(row, BidGridColumn::NewBid, Qt::DisplayRole);
}

QColor KeywordGridModel::newBidColor(int row) const
{
    return validRow(row) ? colourOf(m_colours.at(row).newBid) : QColor();
}

void KeywordGridModel::setTextColour(int row, QRgb RowColours::*colour, BidGridColumn key, const QColor &color)
{
    const QRgb rgb = rgbOf(color);
    if (!validRow(row) || m_colours.at(row).*colour == rgb)
        return;
    m_colours[row].*colour = rgb;
    cellChanged(row, key, Qt::ForegroundRole);
}

void KeywordGridModel::setNewBidColor(int row, const QColor &color)
{
    setTextColour(row, &RowColours::newBid, BidGridColumn::NewBid, color);
}

QColor KeywordGridModel::curBidColor(int row) const
{
    return validRow(row) ? colourOf(m_colours.at(row).curBid) : QColor();
}

void KeywordGridModel::setCurBidColor(int row, const QColor &color)
{
    setTextColour(row, &RowColours::curBid, BidGridColumn::CurBid, color);
}

bool KeywordGridModel::PopulateKeywords(const KeywordCollection *keywords, bool showAll, bool interactive)
{
    UiServices &ui = UiServices::current();
    const qsizetype count = keywords ? keywords->count() : 0;
    WriteLog(QStringLiteral("PopulateKeywords: ") + QString::number(count));
    m_bPopulating = true;
    bool busy = false;
    try {
        QList<GridCellTexts> cells;
        QList<RowColours> colours;
        if (count > 0) {
            if (interactive) {
                ui.busy->setBusy(true);
                busy = true;
            }
            ui.mainWindow->setPanelText(kDescription, QStringLiteral("Please wait while loading keywords ..."));
            cells.reserve(count);
            colours.reserve(count);
            DerivedTexts texts;
            for (const KeywordCollection::Entry &entry : *keywords) {
                const clsKeyword &r = *entry.record;
                if (!showAll && r.Show() == 0)
                    continue;
                writeRowTexts(cells.emplace_back(), r, texts);
                colours.append({keywordColour(r), 0, 0});
            }
        }
        beginResetModel();
        m_cells = std::move(cells);
        m_colours = std::move(colours);
        endResetModel();
        // An empty account shows only the header and no wait text.
        if (count == 0) {
            m_bPopulating = false;
            return true;
        }
        if (!m_cells.isEmpty() && !m_selection.hasSelection())
            selectRows({0});
        m_bPopulating = false;
        if (busy)
            ui.busy->setBusy(false);
        ui.mainWindow->setPanelText(kDescription, QString());
        WriteLog(QStringLiteral("PopulateKeywords completed"));
        return true;
    } catch (const std::exception &e) {
        m_bPopulating = false;
        WriteLog(QStringLiteral("frmAutoBid_PopulateKeywords error:  ") + errorDescription(e));
        if (busy)
            ui.busy->setBusy(false);
        ui.mainWindow->setPanelText(kDescription, QStringLiteral("Error occur while loading keywords"));
        return false;
    }
}

void KeywordGridModel::AddNewRows(const QList<KeywordPtr> &records)
{
    QList<GridCellTexts> cells;
    QList<RowColours> colours;
    cells.reserve(records.size());
    colours.reserve(records.size());
    DerivedTexts texts;
    for (const KeywordPtr &r : records) {
        if (!r)
            continue;
        writeRowTexts(cells.emplace_back(), *r, texts);
        colours.append({keywordColour(*r), 0, 0});
    }
    if (cells.isEmpty())
        return;
    const int first = int(m_cells.size());
    beginInsertRows(QModelIndex(), first, first + int(cells.size()) - 1);
    m_cells.append(std::move(cells));
    m_colours.append(std::move(colours));
    endInsertRows();
}

void KeywordGridModel::removeKeywordRows(const QList<int> &rows)
{
    // Runs of adjacent rows, from the last one up, so earlier rows keep their numbers.
    QList<std::pair<int, int>> runs;
    for (int r : rows) {
        if (!validRow(r))
            continue;
        if (!runs.isEmpty() && runs.last().second == r - 1)
            runs.last().second = r;
        else
            runs.append({r, r});
    }
    if (runs.isEmpty())
        return;
    constexpr qsizetype kMostRemovals = 16;
    if (runs.size() <= kMostRemovals) {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            beginRemoveRows(QModelIndex(), run->first, run->second);
            m_cells.remove(run->first, run->second - run->first + 1);
            m_colours.remove(run->first, run->second - run->first + 1);
            endRemoveRows();
        }
        return;
    }
    // One pass keeps the others in order.
    beginResetModel();
    qsizetype kept = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (next < runs.size() && i >= runs[next].first) {
            if (i == runs[next].second)
                ++next;
            continue;
        }
        if (kept != i) {
            m_cells[kept] = std::move(m_cells[i]);
            m_colours[kept] = m_colours[i];
        }
        ++kept;
    }
    m_cells.resize(kept);
    m_colours.resize(kept);
    endResetModel();
}

void KeywordGridModel::FillTargetCombo(qint16 lastPosition)
{
    if (lastPosition < 1)
        return;
    QStringList choices;
    choices.reserve(lastPosition);
    for (int i = 1; i <= lastPosition; ++i)
        choices.append(QString::number(i));
    m_targetChoices = choices;
    m_lastPosition = lastPosition;
}

void KeywordGridModel::refreshRowFromRecord(int row, const clsKeyword &record)
{
    if (!validRow(row))
        return;
    DerivedTexts texts;
    writeRefreshedCells(m_cells[row], record, texts);
    emit dataChanged(index(row, 0), index(row, kBidGridColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}
