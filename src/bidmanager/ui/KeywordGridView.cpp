#include "KeywordGridView.h"

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

KeywordGridView::KeywordGridView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    viewport()->setMouseTracking(true);
    verticalHeader()->setVisible(false);
    // One height for every row: nothing is measured per row, which a grid of many keywords cannot
    // afford.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &KeywordGridView::verticalValueChanged);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &KeywordGridView::sliderMoved);
}

void KeywordGridView::verticalValueChanged(int value)
{
    if (m_restoring)
        return;
    if (isEditing() && value != m_top) {
        m_restoring = true;
        verticalScrollBar()->setValue(m_top);
        m_restoring = false;
        return;
    }
    m_top = value;
}

void KeywordGridView::BeforeScrollTip(int row)
{
    if (row < 1 || !model())
        return;
    const QString keyword = model()->index(row, 0).data(Qt::DisplayRole).toString();
    if (!keyword.isEmpty())
        m_scrollTip = keyword.trimmed();
}

void KeywordGridView::sliderMoved()
{
    BeforeScrollTip(rowAt(0));
    if (!m_scrollTip.isEmpty())
        QToolTip::showText(QCursor::pos(), m_scrollTip, verticalScrollBar());
}

void KeywordGridView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isEditing()) {
        event->accept();
        emit keyDown(event->key());
        return;
    }
    QTableView::keyPressEvent(event);
}

void KeywordGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event->globalPosition().toPoint());
}

void KeywordGridView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved();
    QTableView::mouseMoveEvent(event);
}

void KeywordGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (!isEditing())
        emit editorClosed();
}

void KeywordGridView::commitEditor()
{
    if (!isEditing())
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
