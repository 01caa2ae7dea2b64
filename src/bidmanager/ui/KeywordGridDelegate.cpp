#include "KeywordGridDelegate.h"

#include "bidmanager/KeywordGridModel.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {
bool isOptimize(const QModelIndex &index)
{
    return index.column() == int(BidGridColumn::Optimize);
}
} // namespace

KeywordGridDelegate::KeywordGridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void KeywordGridDelegate::setReopenText(const QModelIndex &index, const QString &text)
{
    m_reopenIndex = index;
    m_reopenText = text;
}

QWidget *KeywordGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (isOptimize(index))
        return nullptr;
    if (index.column() != int(BidGridColumn::Target))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // A typed range such as 2-5 is taken as the cell's text, never added to the positions.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (const auto *grid = qobject_cast<const KeywordGridModel *>(index.model()))
        combo->addItems(grid->targetChoices());
    return combo;
}

void KeywordGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QString text = index.data(Qt::EditRole).toString();
    if (m_reopenIndex.isValid() && m_reopenIndex == index) {
        text = m_reopenText;
        m_reopenIndex = QPersistentModelIndex();
        m_reopenText.clear();
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setEditText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

QString KeywordGridDelegate::editorText(const QWidget *editor)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return {};
}

void KeywordGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = editorText(editor);
    // An editor left as it was is no edit.
    if (text == index.data(Qt::EditRole).toString())
        return;
    QString message;
    try {
        const auto *grid = qobject_cast<const KeywordGridModel *>(index.model());
        message = validateCellEdit(BidGridColumn(index.column()), text, grid ? grid->lastPosition() : qint16(10));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAutoBid_ValidateEdit error: ") + errorDescription(e));
        return;
    }
    if (message.isEmpty())
        model->setData(index, text, Qt::EditRole);
    else
        emit refused(QPersistentModelIndex(index), text, message);
}

void KeywordGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isOptimize(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const Qt::CheckState state = opt.checkState;
    // The box's size is the style's for an item that has one: asked with the option as passed in,
    // which carries no check indicator, the style answers with an empty rect.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QSize boxSize = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget).size();
    // The cell's background and selection, then the box in its middle.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem box(opt);
    box.rect = QRect(QPoint(0, 0), boxSize);
    box.rect.moveCenter(option.rect.center());
    box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange)) |
                (state == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool KeywordGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!isOptimize(index) || !(index.flags() & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // the release that follows toggles
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == int(Qt::Checked);
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
