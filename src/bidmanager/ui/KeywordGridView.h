#pragma once

#include <QTableView>

// The keyword grid's table: whole rows selected, several at once; columns the user may move but
// not sort; rows of one fixed height. While a cell editor is open the grid does not scroll
// vertically, so the row being edited stays where it is. Dragging the vertical scroll bar shows
// the keyword of the top row as a tip.
class KeywordGridView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeywordGridView)

public:
    explicit KeywordGridView(QWidget *parent = nullptr);

    // The scroll bar's tip for the row that comes to the top (`grdBidsManage_BeforeScrollTip`):
    // from the second row on, its keyword without blanks around; the first row, or an empty
    // keyword, keeps the tip there was.
    void BeforeScrollTip(int row);
    QString scrollTip() const { return m_scrollTip; }
    // A cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Hands the open editor's text to the delegate and closes the editor, as Return does; nothing
    // when no editor is open.
    void commitEditor();

signals:
    // A key the grid leaves to its window (Delete, while no cell is being edited).
    void keyDown(int key);
    // The right mouse button was released over the grid.
    void rightButtonReleased(const QPoint &globalPos);
    // The mouse moved over the cells.
    void mouseMoved();
    // A cell editor has closed, its text taken or dropped.
    void editorClosed();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void verticalValueChanged(int value);
    void sliderMoved();

    int m_top = 0; // the vertical scroll position outside editing
    bool m_restoring = false;
    QString m_scrollTip;
};
