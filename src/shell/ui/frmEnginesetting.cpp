#include "frmEnginesetting.h"

#include "frame/ui/DialogParts.h"

#include "data/ui/CenterForm.h"
#include "data/ui/ListViewAdaptors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmEnginesetting::frmEnginesetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnginesetting"));
    setWindowTitle(QStringLiteral("Engine Setting"));
    setModal(true);

    auto *lblEngineTitle = new QLabel(QStringLiteral("Please select the engines you want to use:"), this);
    lblEngineTitle->setObjectName(QStringLiteral("lblEngineTitle"));
    lblEngineTitle->setAutoFillBackground(true);
    lblEngineTitle->setMargin(4);
    QPalette banner = lblEngineTitle->palette();
    banner.setColor(QPalette::Window, palette().color(QPalette::Dark));
    banner.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    lblEngineTitle->setPalette(banner);

    lvwEngine = new QListWidget(this);
    lvwEngine->setObjectName(QStringLiteral("lvwEngine"));

    const OkCancelRow buttons = okCancelRow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEngineTitle);
    layout->addWidget(lvwEngine);
    layout->addLayout(buttons.layout);
    resize(320, 300);
    connect(buttons.ok, &QPushButton::clicked, this, &frmEnginesetting::cmdOK_Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &frmEnginesetting::cmdCancel_Click);

    CenterForm(this);
}

void frmEnginesetting::Prepare()
{
    lvwEngine->clear();
    PopulateAllEngine(lvwEngine, true);
}

void frmEnginesetting::cmdOK_Click()
{
    // An empty list (no engine data file) has nothing to store.
    if (lvwEngine->count() > 0)
        Savesetting(lvwEngine, true);
    m_bCancelled = false;
    accept();
}

void frmEnginesetting::cmdCancel_Click()
{
    DoCancel();
}

void frmEnginesetting::reject()
{
    DoCancel();
}

void frmEnginesetting::DoCancel()
{
    m_bCancelled = true;
    QDialog::reject();
}
