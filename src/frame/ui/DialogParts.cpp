/*
 * Builds the standard pieces of a dialog and leads the user to the entry behind a failed check.
 * The height fit waits for the dialog's first show, when its tab pages have their widths. It then
 * grows the dialog to fit wrapped text and centres it again.
 */
#include "DialogParts.h"

#include "data/ui/CenterForm.h"
#include "frame/DialogFinding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

QLineEdit *namedLineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// OK is the default button, so Return triggers it. Both buttons are parented to the dialog, but
// the caller must add the returned layout itself.
OkCancelRow okCancelRow(QWidget *dialog)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *layout = new QHBoxLayout;
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return {layout, ok, cancel};
}

namespace {
int heightForWrappedText(QWidget *dialog)
{
    QLayout *layout = dialog->layout();
    // With height-for-width, the whole layout is measured at the dialog's current width; otherwise
    // the current height is the baseline.
    int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog->width()) : dialog->height();
    // A tab control's hidden pages do not count in the dialog's layout; each is measured at the width
    // the shown page has.
    for (const QTabWidget *tabs : dialog->findChildren<QTabWidget *>()) {
        const QWidget *shown = tabs->currentWidget();
        if (!shown || !shown->isVisibleTo(dialog))
            continue;
        int extra = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            const QWidget *page = tabs->widget(i);
            if (page->hasHeightForWidth())
                extra = qMax(extra, page->heightForWidth(shown->width()) - shown->height());
        }
        needed = qMax(needed, dialog->height() + extra);
    }
    return needed;
}

// Fits the dialog as it is first shown: only then do its tab pages have their width.
class WrappedTextFit final : public QObject
{
public:
    explicit WrappedTextFit(QWidget *dialog) : QObject(dialog) {}
    Q_DISABLE_COPY_MOVE(WrappedTextFit)

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events and other objects pass through untouched, and returning false never
        // swallows the show itself.
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        auto *dialog = static_cast<QWidget *>(watched);
        // The filter detaches and deletes itself at the first show, so later shows never resize
        // the dialog again.
        dialog->removeEventFilter(this);
        deleteLater();
        const int needed = heightForWrappedText(dialog);
        // The dialog only grows: one already tall enough keeps its size and place.
        if (needed > dialog->height()) {
            dialog->resize(dialog->width(), needed);
            CenterForm(dialog);
        }
        return false;
    }
};
} // namespace

void fitHeightToWrappedText(QWidget *dialog)
{
    // Without a layout there is nothing to measure, so no filter is installed.
    if (dialog->layout())
        dialog->installEventFilter(new WrappedTextFit(dialog));
}

void focusControl(QWidget *dialog, const QString &controlName)
{
    // An unknown name matches no child, and the focus stays where it is.
    if (QWidget *control = dialog->findChild<QWidget *>(controlName))
        control->setFocus(Qt::OtherFocusReason);
}

void showFinding(QWidget *dialog, QTabWidget *tabs, const DialogFinding &finding)
{
    // A tab of -1, or no tab control, leaves the shown page. The page comes forward before the
    // message, and the focus moves only after showMessage returns.
    if (finding.tab >= 0 && tabs)
        tabs->setCurrentIndex(finding.tab);
    showMessage(finding.title, finding.message, finding.icon, MsgButtons::Ok);
    focusControl(dialog, finding.focus);
}
