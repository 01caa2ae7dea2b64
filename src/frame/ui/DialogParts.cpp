#include "DialogParts.h"

#include "frame/DialogFinding.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

QLineEdit *namedLineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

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

void focusControl(QWidget *dialog, const QString &controlName)
{
    if (QWidget *control = dialog->findChild<QWidget *>(controlName))
        control->setFocus(Qt::OtherFocusReason);
}

void showFinding(QWidget *dialog, QTabWidget *tabs, const DialogFinding &finding)
{
    if (finding.tab >= 0 && tabs)
        tabs->setCurrentIndex(finding.tab);
    showMessage(finding.title, finding.message, finding.icon, MsgButtons::Ok);
    focusControl(dialog, finding.focus);
}
