#include "frmUpdateEngines.h"

#include "data/ui/CenterForm.h"
#include "net/EngineDataUpdate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The program's one engine data update: the menu's window and the start-up run share it.
QPointer<EngineDataUpdate> &sharedInstance()
{
    static QPointer<EngineDataUpdate> instance;
    return instance;
}

EngineDataUpdate *sharedOrNew()
{
    QPointer<EngineDataUpdate> &instance = sharedInstance();
    if (!instance || instance->isUnloaded()) {
        instance = new EngineDataUpdate;
        // Unloaded by its window, or at the end of an automatic run: the next use starts afresh.
        QObject::connect(instance, &EngineDataUpdate::unloaded, instance, &QObject::deleteLater);
    }
    return instance;
}
} // namespace

EngineDataUpdate *frmUpdateEngines::sharedUpdate()
{
    EngineDataUpdate *instance = sharedInstance();
    return instance && !instance->isUnloaded() ? instance : nullptr;
}

void frmUpdateEngines::startAutomatic()
{
    EngineDataUpdate *update = sharedOrNew();
    if (!update->busy())
        update->AutoUpdate();
}

void frmUpdateEngines::showModal(QWidget *parent)
{
    QPointer<frmUpdateEngines> window = new frmUpdateEngines(parent);
    window->exec();
    if (window)
        window->deleteLater();
}

frmUpdateEngines::frmUpdateEngines(QWidget *parent) : QDialog(parent), m_update(sharedOrNew())
{
    setObjectName(QStringLiteral("frmUpdateEngines"));
    setWindowTitle(EngineDataUpdate::kCaption);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(360);
    lblConnectStatus = new QLabel(this);
    lblConnectStatus->setObjectName(QStringLiteral("lblConnectStatus"));
    pbrEngineData = new QProgressBar(this);
    pbrEngineData->setObjectName(QStringLiteral("pbrEngineData"));
    pbrEngineData->setTextVisible(false);
    cmdStart = new QPushButton(this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setAutoDefault(false);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto *text = new QVBoxLayout;
    text->addWidget(lblMsg);
    text->addStretch();
    text->addWidget(lblConnectStatus);
    text->addWidget(pbrEngineData);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, [this] {
        if (m_update)
            m_update->cmdStart_Click();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (m_update)
            m_update->Unload();
        else
            done(QDialog::Rejected);
    });
    connect(m_update, &EngineDataUpdate::viewChanged, this, &frmUpdateEngines::refresh);
    connect(m_update, &EngineDataUpdate::beep, this, [] { QApplication::beep(); });
    connect(m_update, &EngineDataUpdate::unloaded, this, &frmUpdateEngines::onUnloaded);
    refresh();
    adjustSize();
}

frmUpdateEngines::~frmUpdateEngines()
{
    // Going with its parent: an unload by the program, never refused.
    if (m_update) {
        m_update->disconnect(this);
        m_update->Unload();
    }
}

void frmUpdateEngines::refresh()
{
    if (!m_update)
        return;
    const EngineDataUpdate::View &v = m_update->view();
    lblMsg->setText(v.message);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, v.messageRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
    lblMsg->setPalette(palette);
    lblConnectStatus->setText(v.connectStatus);
    lblConnectStatus->setVisible(v.connectStatusVisible);
    // The maximum first: below the current value it would reset the bar.
    pbrEngineData->setMaximum(v.progressMaximum);
    pbrEngineData->setValue(v.progress);
    cmdStart->setText(v.startCaption);
    cmdStart->setEnabled(v.startEnabled);
    cmdClose->setText(v.closeCaption);
    cmdClose->setEnabled(v.closeEnabled);
    // The window was sized for the first message; a longer one (the success text has two
    // paragraphs) makes it taller, so no line of it is cut.
    if (QLayout *l = layout(); l && l->hasHeightForWidth()) {
        l->activate();
        const int needed = l->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
}

void frmUpdateEngines::onUnloaded()
{
    m_update = nullptr;
    done(QDialog::Rejected);
}

void frmUpdateEngines::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
}

void frmUpdateEngines::reject()
{
    // The close box and Escape: refused while a download runs.
    if (m_update && !m_update->mayClose())
        return;
    if (m_update)
        m_update->Unload();
    else
        QDialog::reject();
}
