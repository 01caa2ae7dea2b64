/*
 * Finds what a person would see wrong in a shown dialog, measured with each control's own font and
 * style: text cut by its control, a control lying outside an ancestor or over a group box title,
 * and two controls covering each other. ShownLayout picks, when it is built, the visible widgets
 * that count as one control plus group boxes, skipping windows, empty labels and anything inside
 * another control. faults() then checks each one's text and place and every pair for overlap,
 * returning one readable line per fault. The free functions rebuild the style options and text
 * areas each widget kind draws with, so the measures follow the style in use. Visibility is read
 * at construction and geometry when faults() runs.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

// What a person sees wrong in a window as it is shown, measured with the controls' own fonts.
namespace shownlayout {

inline QString controlName(const QWidget *w)
{
    // Adds the first 40 characters of a label's or button's text, or a group box's title, to the
    // object name (or the class name if it has none), e.g. okButton "OK".
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(w))
        text = group->title();
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(40) + QStringLiteral("\"");
}

inline QRect rectIn(const QWidget *w, const QWidget *ancestor)
{
    // The widget's rectangle in the ancestor's coordinates; mapTo expects the ancestor to be one
    // of the widget's parents.
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// What a control of the dialog shows is its own; its inner widgets (a list's scroll bars, a box's
// edit) are part of it and not checked apart.
inline bool isAtomicControl(const QWidget *w)
{
    // These kinds are checked as one unit, and their inner widgets are skipped.
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
        qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w) ||
        qobject_cast<const QProgressBar *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
        qobject_cast<const QTabBar *>(w))
        return true;
    // A frame counts only as a horizontal or vertical line; a stacked widget is left out even with
    // such a shape, so its pages are checked as separate controls.
    auto *frame = qobject_cast<const QFrame *>(w);
    return frame && !qobject_cast<const QStackedWidget *>(w) &&
           (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// A label with neither text nor picture shows nothing that could be covered or cut.
inline bool showsNothing(const QWidget *w)
{
    auto *label = qobject_cast<const QLabel *>(w);
    return label && label->text().isEmpty() && label->pixmap().isNull();
}

inline QRect groupTitleRect(const QGroupBox *group)
{
    // Rebuilds the option the group box paints with, so the style reports where this title would
    // actually be drawn.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

inline QSize mnemonicTextSize(const QFontMetrics &metrics, const QString &text)
{
    // With Qt::TextShowMnemonic a single '&' is not measured, so "&Save" measures as "Save".
    return metrics.size(Qt::TextShowMnemonic, text);
}

// The room a label draws its text in, as a label lays it out: inside its frame, margin and indent.
inline QRect labelTextArea(const QLabel *label)
{
    QRect area = label->contentsRect();
    const int margin = label->margin();
    area.adjust(margin, margin, -margin, -margin);
    // A negative indent on a framed label means an automatic one: half the width of 'x' less the
    // margin; e.g. an 8-pixel 'x' and margin 1 give 3.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    // The indent is taken only from aligned sides, so a label centred both ways loses none of its
    // room.
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    return area;
}

// The size a label's whole text needs in its font, wrapped to the width it has where it wraps.
inline QSize labelTextNeed(const QLabel *label, int width)
{
    const QString text = label->text();
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // Rich text is measured through a QTextDocument in the label's font with no document margin;
    // the width is fixed only for wrapping labels, and both sizes are rounded up.
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(width);
        return QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    }
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // A label shows "&" as a mnemonic only when it names a buddy.
    flags |= label->buddy() ? Qt::TextShowMnemonic : Qt::TextDontClip;
    // Without wrapping, 100000 stands for unlimited room, so each line of the text is measured at
    // full length.
    const int room = label->wordWrap() ? width : 100000;
    return label->fontMetrics().boundingRect(QRect(0, 0, room, 100000), flags, text).size();
}

// The room a combo box shows its current text in: its edit's, less the blank a line edit keeps
// either side of its text, or the field the style draws the chosen item in.
inline QRect comboTextArea(const QComboBox *box)
{
    if (const QLineEdit *edit = box->lineEdit()) {
        // A line edit keeps 2 pixels blank on each side of its text, taken off after its text
        // margins.
        const int lineEditMargin = 2;
        return edit->contentsRect().marginsRemoved(edit->textMargins()).adjusted(lineEditMargin, 0, -lineEditMargin, 0);
    }
    // A non-editable box: the style's edit field for this box is where the current text goes.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.currentText = box->currentText();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
}

inline QRect buttonTextArea(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Check boxes and radio buttons use their own contents elements; push buttons pass default,
    // auto-default and flat, which the style may use for the contents rect.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    QRect area = button->style()->subElementRect(element, &option, button);
    // An icon takes its width plus a 4-pixel gap from the left, e.g. 16 pixels of icon move the
    // left edge by 20.
    if (!button->icon().isNull())
        area.setLeft(area.left() + button->iconSize().width() + 4);
    return area;
}

// The faults a person would see in the dialog as it is shown now: a text cut by its control, a
// control outside its dialog or frame, a control covering another.
class ShownLayout
{
public:
    explicit ShownLayout(QWidget &dialog) : m_dialog(dialog)
    {
        // findChildren searches all levels, so controls inside frames and group boxes are found
        // too.
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            if (w->isWindow() || !w->isVisibleTo(&dialog) || showsNothing(w))
                continue;
            if (!isAtomicControl(w) && !qobject_cast<QGroupBox *>(w))
                continue;
            // Drops widgets that belong to a control, such as a list's scroll bars or a combo
            // box's edit.
            if (insideAtomicControl(w))
                continue;
            m_controls.append(w);
        }
    }

    QStringList faults() const
    {
        QStringList found;
        for (const QWidget *w : m_controls) {
            checkText(w, found);
            checkPlace(w, found);
        }
        // Each unordered pair once, since j starts after i.
        for (qsizetype i = 0; i < m_controls.size(); ++i) {
            for (qsizetype j = i + 1; j < m_controls.size(); ++j) {
                const QWidget *a = m_controls.at(i);
                const QWidget *b = m_controls.at(j);
                // A container and what it holds overlap by design, e.g. a group box and its
                // controls.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                // Both rectangles are in dialog coordinates, so controls with different parents
                // are compared on one plane.
                const QRect overlap = rectIn(a, &m_dialog).intersected(rectIn(b, &m_dialog));
                if (!overlap.isEmpty())
                    found << QStringLiteral("%1 and %2 cover each other (%3x%4 pixels)")
                                 .arg(controlName(a), controlName(b))
                                 .arg(overlap.width())
                                 .arg(overlap.height());
            }
        }
        return found;
    }

    qsizetype controlCount() const { return m_controls.size(); }

private:
    bool insideAtomicControl(const QWidget *w) const
    {
        // Stops below the dialog, so the dialog itself never makes a child count as inside a
        // control.
        for (const QWidget *p = w->parentWidget(); p && p != &m_dialog; p = p->parentWidget()) {
            if (isAtomicControl(p))
                return true;
        }
        return false;
    }

    void checkPlace(const QWidget *w, QStringList &found) const
    {
        // A zero-sized control is reported once and its place is not checked further.
        if (w->width() <= 0 || w->height() <= 0) {
            found << QStringLiteral("%1 has no room: %2x%3").arg(controlName(w)).arg(w->width()).arg(w->height());
            return;
        }
        // Checked against every ancestor, not just the parent, so a control that fits its parent
        // but sticks out of a frame further up is still caught; only the first fault per control
        // is reported.
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect r = rectIn(w, p);
            if (!p->rect().contains(r)) {
                found << QStringLiteral("%1 at (%2,%3 %4x%5) lies outside %6 (%7x%8)")
                             .arg(controlName(w))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(controlName(p))
                             .arg(p->width())
                             .arg(p->height());
                return;
            }
            if (auto *group = qobject_cast<const QGroupBox *>(p); group && !group->title().isEmpty()) {
                // A control in a titled group box, at any depth, must not touch the title's
                // rectangle.
                if (r.intersects(groupTitleRect(group))) {
                    found << QStringLiteral("%1 covers the title of %2").arg(controlName(w), controlName(p));
                    return;
                }
            }
            // The dialog is the last ancestor checked; above it the dialog's own window placement
            // is not judged.
            if (p == &m_dialog)
                return;
        }
    }

    static void checkText(const QWidget *w, QStringList &found)
    {
        if (auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty())
                return;
            const QRect area = labelTextArea(label);
            const QSize need = labelTextNeed(label, area.width());
            // Labels are checked in both directions, since wrapped text may run out of height
            // rather than width.
            if (need.width() > area.width() || need.height() > area.height())
                found << cut(w, need, area.size());
        } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                return;
            const QRect area = buttonTextArea(button);
            const QSize need = mnemonicTextSize(button->fontMetrics(), button->text());
            if (need.width() > area.width() || need.height() > area.height())
                found << cut(w, need, area.size());
        } else if (auto *group = qobject_cast<const QGroupBox *>(w)) {
            if (group->title().isEmpty())
                return;
            const QRect title = groupTitleRect(group);
            const int need = mnemonicTextSize(group->fontMetrics(), group->title()).width();
            // rect().right() + 1 equals the width, so a title starting at 8 that needs 100 pixels
            // in a 100-pixel group box ends at 108 and is cut.
            if (title.left() + need > group->rect().right() + 1)
                found << cut(w, QSize(need, title.height()), QSize(group->width() - title.left(), title.height()));
        } else if (auto *box = qobject_cast<const QComboBox *>(w)) {
            const QString text = box->currentText();
            if (text.isEmpty())
                return;
            const QRect area = comboTextArea(box);
            const QSize need = box->fontMetrics().size(Qt::TextSingleLine, text);
            // A combo box shows one line, so only the width is checked.
            if (need.width() > area.width())
                found << cut(w, need, area.size());
        } else if (auto *view = qobject_cast<const QAbstractItemView *>(w)) {
            // Item views are judged by their column titles; their rows are not measured.
            for (const QHeaderView *header : view->findChildren<QHeaderView *>())
                checkColumnTitles(header, w, found);
        } else if (auto *bar = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QString tabName = QStringLiteral("tab \"%1\" of %2").arg(bar->tabText(i), controlName(w));
                QStyleOptionTab option;
                option.initFrom(bar);
                option.rect = bar->tabRect(i);
                option.text = bar->tabText(i);
                option.shape = bar->shape();
                option.documentMode = bar->documentMode();
                option.icon = bar->tabIcon(i);
                option.iconSize = bar->iconSize();
                // A tab beyond its row is reported as outside, and its text is not measured.
                if (!bar->rect().contains(option.rect)) {
                    found << tabName + QStringLiteral(" lies outside its tab row");
                    continue;
                }
                const QRect area = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
                const QSize need = mnemonicTextSize(bar->fontMetrics(), bar->tabText(i));
                if (need.width() > area.width())
                    found << tabName +
                                 QStringLiteral(" is cut: needs %1 pixels, has %2").arg(need.width()).arg(area.width());
            }
        }
    }

    // A list's column titles, each in its column's width as the header shows it.
    static void checkColumnTitles(const QHeaderView *header, const QWidget *view, QStringList &found)
    {
        // Only a horizontal header that is visible within the view and has a model has titles to
        // check.
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(view) || !header->model())
            return;
        for (int section = 0; section < header->count(); ++section) {
            const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
            if (header->isSectionHidden(section) || title.isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            // The viewport position places each column where it is shown, as scrolled, with the
            // header's full height.
            option.rect =
                QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
            option.section = section;
            option.orientation = Qt::Horizontal;
            option.text = title;
            const QRect area = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            // Titles are checked for width only, against the label area the style leaves inside
            // the section.
            const int need = header->fontMetrics().horizontalAdvance(title);
            if (need > area.width())
                found << QStringLiteral("column \"%1\" of %2 is cut: its title needs %3 pixels, it has %4")
                             .arg(title, controlName(view))
                             .arg(need)
                             .arg(area.width());
        }
    }

    static QString cut(const QWidget *w, QSize need, QSize room)
    {
        // One line per cut control, giving the text's size and the room it has, both in pixels.
        return QStringLiteral("%1 is cut: its text needs %2x%3, it has %4x%5")
            .arg(controlName(w))
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    }

    // Held by reference: the dialog and its widgets must outlive this object, since faults() reads
    // them again.
    QWidget &m_dialog;
    // Fixed at construction; widgets shown or created later are not included.
    QList<const QWidget *> m_controls;
};

} // namespace shownlayout
