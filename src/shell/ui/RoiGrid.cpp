#include "RoiGrid.h"

#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "frame/DialogFinding.h"
#include "shell/RoiGridRules.h"
#include "shell/modStartUp.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

RoiCellDelegate::RoiCellDelegate(RoiGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void RoiCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (line && m_reopen.isValid() && index == QModelIndex(m_reopen)) {
        line->setText(m_reopenText);
        m_reopen = QPersistentModelIndex();
        m_reopenText.clear();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void RoiCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (m_refusing)
        return;
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    const QString text = line ? line->text() : QString();
    if (!roi::acceptsCell(index.column(), text)) {
        m_refusing = true;
        showMessage(AppTitle, roi::kRefusal, MsgIcon::None, MsgButtons::Ok);
        m_refusing = false;
        // The view closes this editor once the commit returns; a new one opens with the text.
        m_reopen = index;
        m_reopenText = text;
        QPointer<RoiGrid> grid = m_grid;
        const QPersistentModelIndex at = index;
        QMetaObject::invokeMethod(
            m_grid,
            [grid, at] {
                if (grid)
                    grid->reopenEditor(at);
            },
            Qt::QueuedConnection);
        return;
    }
    model->setData(index, text, Qt::EditRole);
    m_grid->AfterEdit(index.row());
}

RoiGrid::RoiGrid(QWidget *parent) : QTableWidget(12, 6, parent), m_delegate(new RoiCellDelegate(this))
{
    setObjectName(QStringLiteral("grdROI"));
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RoiGrid::reopenEditor(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    edit(index);
}

void RoiGrid::FormatGrid()
{
    try {
        setHorizontalHeaderLabels(roi::headers());
        const QStringList months = roi::monthNames();
        const QBrush shade = palette().brush(QPalette::Window);
        for (int row = 0; row < rowCount(); ++row) {
            for (int column = 0; column < columnCount(); ++column) {
                QTableWidgetItem *cell = item(row, column);
                if (!cell) {
                    cell = new QTableWidgetItem;
                    setItem(row, column, cell);
                }
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (roi::isEditableColumn(column))
                    flags |= Qt::ItemIsEditable;
                cell->setFlags(flags);
                if (column == roi::Month) {
                    cell->setText(months.value(row));
                    cell->setTextAlignment(Qt::AlignCenter);
                }
                if (roi::isComputedColumn(column))
                    cell->setBackground(shade);
            }
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAccount_FormatGrid error: ") + failureWithoutEntry(e));
    }
}

void RoiGrid::PopulateGrid(const clsAccount &account)
{
    try {
        clearContents();
        FormatGrid();
        for (int month = 1; month <= 12; ++month) {
            const QStringList cells = roi::cellsOfMonth(account.monthRow(month));
            for (int column = roi::Invest; column <= roi::ROI; ++column)
                item(month - 1, column)->setText(cells.at(column - 1));
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAccount_PopulateGrid error:  ") + failureWithoutEntry(e));
    }
}

QString RoiGrid::cellText(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void RoiGrid::AfterEdit(int row)
{
    try {
        const QString invest = cellText(row, roi::Invest);
        if (const std::optional<QString> cpc = roi::costPerClick(invest, cellText(row, roi::Clicks)))
            item(row, roi::CPC)->setText(*cpc);
        if (const std::optional<QString> ratio = roi::returnOnInvestment(invest, cellText(row, roi::Return)))
            item(row, roi::ROI)->setText(*ratio);
    } catch (const std::exception &) {
        // A money text too large to compute with: the computed cells keep their texts.
    }
}

QString RoiGrid::monthText(int month) const
{
    QStringList cells;
    for (int column = roi::Invest; column <= roi::ROI; ++column)
        cells.append(cellText(month - 1, column));
    return roi::monthText(cells);
}
