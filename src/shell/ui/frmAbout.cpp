#include "frmAbout.h"

#include "ShellImages.h"

#include "data/DealerSettings.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/DialogFinding.h"
#include "shell/DialogTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *label(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}
} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    lblTitle = label(QStringLiteral("lblTitle"), this);
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = label(QStringLiteral("lblVersion"), this);
    Label2 = label(QStringLiteral("Label2"), this);
    lblDealer = label(QStringLiteral("lblDealer"), this);
    // The reseller file's texts are shown as they stand, never read as markup.
    lblDealer->setTextFormat(Qt::PlainText);
    lblDealer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblWarning = label(QStringLiteral("lblWarning"), this);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    lblWarning->setFont(bold);
    lblWarning->setWordWrap(true);
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *picture = new QLabel(this);
    picture->setPixmap(shellimages::splashPicture().scaledToWidth(96, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(Label2);
    texts->addSpacing(12);
    texts->addWidget(lblDealer);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblWarning, 1);
    bottom->addWidget(cmdOK, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    resize(420, 240);

    Form_Load();
}

void frmAbout::Form_Load()
{
    try {
        setWindowTitle(aboutbox::caption());
        lblTitle->setText(aboutbox::title());
        lblVersion->setText(aboutbox::version());
        Label2->setText(QStringLiteral("For Linux"));
        const DealerSettings &dealer = DealerSettings::global();
        // The block's lines end in CR LF; the label breaks lines at LF.
        lblDealer->setText(aboutbox::resellerBlock(dealer.Dealername().toString(), dealer.DealerEmail().toString(),
                                                   dealer.DealerURL().toString())
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        CenterForm(this);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAbout_Form Load error:  ") + failureWithoutEntry(e));
    }
}
