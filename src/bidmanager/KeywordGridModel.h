#pragma once

#include "bidmanager/BidGridRows.h"
#include "bidmanager/KeywordGridRules.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelectionModel>
#include <QSharedPointer>
#include <QStringList>

#include <array>
#include <optional>

class KeywordCollection;
class clsKeyword;
using KeywordPtr = QSharedPointer<clsKeyword>;

using GridCellTexts = std::array<QString, kBidGridColumnCount>;

// What a keyword row shows for a record when the row is added: the record's texts, the limits
// in "###0.00" form when they are money texts, the next bid only when its money value is not 0,
// the Optimize mark as "-1" or "0", and "AutoBid: On" or "AutoBid: <updates>" in Status.
GridCellTexts gridCellTexts(const clsKeyword &record);
// A money text in the two-decimal form of "###0.00"; any other text (the empty one included)
// unchanged.
QString limitCellText(const QString &text);
// "AutoBid: On" when the number of updates is "0" or empty, else "AutoBid: " and the number.
QString statusCellText(const QString &updateNumber);

// The keyword grid of a bid window without its widget: one row per keyword shown, each with
// the keyword's key, the fourteen cell texts and the text colours of the Keyword, NewBid and
// CurBid cells, and the grid's own selection of whole rows. It is a view of the records, not a
// live one: the optimiser writes the NewBid cell and the record each, and a refresh rewrites
// only the rows it is asked to. A hidden unattended window keeps its grid here without a view.
//
// The model's columns never move: column c is the key BidGridColumn(c). The user arranges them on
// screen; `columnOrder` says where each key's column stands, so a window without a view keeps the
// order it read.
//
// Shading of the read-only market data, alignment, the red keyword of a local keyword and the
// Optimize check box are roles of `data`. An accepted edit (`setData`, which refuses what
// `validateCellEdit` refuses) writes the cell and raises `afterEdit`; the session writes the
// keyword's record.
//
// Rows count from 0 (the first keyword row; the header is not a row).
class KeywordGridModel final : public QAbstractTableModel, public BidGridRows
{
    Q_OBJECT

public:
    explicit KeywordGridModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeywordGridModel)

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Which cells the user may edit (`grdBidsManage_BeforeEdit`): Optimize as a check box, the
    // five text columns through an editor, on every keyword row, running or not.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit: the Optimize check state, or the text of an editable column. A text that
    // validateCellEdit refuses is not taken.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Read-only, no cell takes an edit and the Optimize box cannot be ticked (a scheduled run
    // works on the account).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_bReadOnly; }

    // BidGridRows
    int rowCount() const override { return int(m_cells.size()); }
    QString keywordText(int row) const override;
    QList<int> selectedRows() const override;
    QString newBidText(int row) const override;
    void setNewBidText(int row, const QString &text) override;
    QColor newBidColor(int row) const override;
    void setNewBidColor(int row, const QColor &color) override;
    QColor curBidColor(int row) const override;
    void setCurBidColor(int row, const QColor &color) override;

    // The number of keyword rows (`KeywordsCount`).
    int keywordRowCount() const { return int(m_cells.size()); }
    // The model column of a key.
    int column(BidGridColumn key) const { return int(key); }
    QString cellText(int row, BidGridColumn key) const;
    QColor keywordColor(int row) const;
    bool hasSelection() const { return m_selection.hasSelection(); }
    QItemSelectionModel *selectionModel() { return &m_selection; }
    // Selects whole rows (0-based), replacing the selection; the first becomes the current row.
    void selectRows(const QList<int> &rows);
    // The first selected row; -1 when none is.
    int firstSelectedRow() const;

    // The back colour of the shaded columns, that of the grid's header.
    QColor shadeColor() const { return m_shadeColor; }
    void setShadeColor(const QColor &color);

    // Where each key's column stands on screen (`m_iColKeyword` ... `m_iColStatus`).
    const ColumnOrder &columnOrder() const { return m_columnOrder; }
    // Takes the user's order; raises columnOrderChanged when it differs.
    void setColumnOrder(const ColumnOrder &order);

    // Refills the grid from the collection in its order: every keyword, or only those marked
    // Optimize. One model reset; the first row is selected when the refill leaves none. Logs
    // "PopulateKeywords: <n>" and "PopulateKeywords completed"; shows the wait text in the status
    // panel "Description" while it works (and the busy pointer when interactive). False on a
    // failure (logged, "Error occur while loading keywords" shown, pointer restored).
    bool PopulateKeywords(const KeywordCollection *keywords, bool showAll, bool interactive);
    // True while PopulateKeywords refills the rows.
    bool isPopulating() const { return m_bPopulating; }

    // Appends one row per record (`AddNewRow`), all in one insertion.
    void AddNewRows(const QList<KeywordPtr> &records);
    // Removes the rows (0-based, ascending, each once). Few runs of adjacent rows go one removal
    // each; many go in one reset, since every removal moves the rows after it. The selection is
    // the caller's to set afterwards.
    void removeKeywordRows(const QList<int> &rows);

    // The choices of the Target column: "1" to the last position. A last position below 1 keeps
    // the choices there were.
    void FillTargetCombo(qint16 lastPosition);
    QStringList targetChoices() const { return m_targetChoices; }
    // The last position the Target column takes (the engine's, 10 until one is filled in).
    qint16 lastPosition() const { return m_lastPosition; }

    // Rewrites the cells a refresh of the row takes from its record: CurBid, CurPos, NextBid, the
    // three position bids, Target, both limits and URL. Keyword, Optimize, NewBid and Status keep
    // what they show.
    void refreshRowFromRecord(int row, const clsKeyword &record);

signals:
    // A cell took an edit (`grdBidsManage_AfterEdit`); its text is the cell's now.
    void afterEdit(int row, int column);
    void columnOrderChanged();

private:
    // The text colours of a row's Keyword, NewBid and CurBid cells; 0 for the default colour. Kept
    // apart from the texts, so a walk over the colours stays in a small block of memory.
    struct RowColours
    {
        QRgb keyword = 0;
        QRgb newBid = 0;
        QRgb curBid = 0;
    };

    bool validRow(int row) const { return row >= 0 && row < int(m_cells.size()); }
    void cellChanged(int row, BidGridColumn key, int role);
    void setTextColour(int row, QRgb RowColours::*colour, BidGridColumn key, const QColor &color);

    QList<GridCellTexts> m_cells; // one per row
    QList<RowColours> m_colours;  // one per row
    QItemSelectionModel m_selection;
    QStringList m_targetChoices;
    qint16 m_lastPosition = 10;
    ColumnOrder m_columnOrder = defaultColumnOrder();
    QColor m_shadeColor{240, 240, 240};
    bool m_bPopulating = false;
    bool m_bReadOnly = false;
};
