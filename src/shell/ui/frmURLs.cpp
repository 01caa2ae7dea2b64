#include "frmURLs.h"

#include "data/DataText.h"
#include "data/clsFileController.h"
#include "data/clsURL.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/DialogFinding.h"
#include "shell/DialogTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole;
using datatext::kCrLf;
const QString kQuestionTitle = QStringLiteral("URLs");

// Addresses sort by their text without regard to letter case.
class UrlItem final : public QTreeWidgetItem
{
public:
    explicit UrlItem(const QString &address) : QTreeWidgetItem(QStringList{address})
    {
        setData(0, kKeyRole, QString(QStringLiteral("Key") + address));
        setFlags(flags() | Qt::ItemIsUserCheckable);
        setCheckState(0, Qt::Unchecked);
    }
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int byLetters = text(0).compare(other.text(0), Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : text(0) < other.text(0);
    }
};

QPushButton *button(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}
} // namespace

frmURLs::frmURLs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmURLs"));
    setWindowTitle(QStringLiteral(" Competitors URL"));
    setModal(true);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    auto *lblEditURLs = new QLabel(QStringLiteral(" Enter your URL below:"), this);
    lblEditURLs->setObjectName(QStringLiteral("lblEditURLs"));
    txtURLs = new QPlainTextEdit(this);
    txtURLs->setObjectName(QStringLiteral("txtURLs"));
    txtURLs->setTabChangesFocus(true);
    txtURLs->setMaximumHeight(70);
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), QStringLiteral("Add URL to the list"), this);
    cmdAdd->setDefault(true);
    lvwURLs = new QTreeWidget(this);
    lvwURLs->setObjectName(QStringLiteral("lvwURLs"));
    lvwURLs->setRootIsDecorated(false);
    lvwURLs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), QStringLiteral("Delete URLs"), this);
    cmdDeleteAll =
        button(QStringLiteral("cmdDeleteAll"), QStringLiteral("De&lete All"), QStringLiteral("Delete All URLs"), this);
    auto *cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("&OK"), QString(), this);
    auto *cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QString(), this);

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(txtURLs, 1);
    entryRow->addWidget(cmdAdd, 0, Qt::AlignTop);
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdDelete);
    listButtons->addWidget(cmdDeleteAll);
    listButtons->addStretch();
    listButtons->addWidget(cmdOK);
    listButtons->addWidget(cmdCancel);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lvwURLs, 1);
    listRow->addLayout(listButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEditURLs);
    layout->addLayout(entryRow);
    layout->addLayout(listRow);
    resize(440, 380);

    connect(cmdAdd, &QPushButton::clicked, this, &frmURLs::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmURLs::cmdDelete_Click);
    connect(cmdDeleteAll, &QPushButton::clicked, this, &frmURLs::cmdDeleteAll_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmURLs::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmURLs::cmdCancel_Click);
    connect(txtURLs, &QPlainTextEdit::textChanged, this, &frmURLs::UpdateButtons);
    connect(lvwURLs, &QTreeWidget::itemSelectionChanged, this, &frmURLs::UpdateButtons);
    connect(lvwURLs->header(), &QHeaderView::sectionClicked, this, &frmURLs::sortList);
    UpdateButtons();
}

void frmURLs::showEvent(QShowEvent *event)
{
    if (!m_bLoaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmURLs::InitListView()
{
    lvwURLs->clear();
    lvwURLs->setColumnCount(1);
    lvwURLs->setHeaderLabels({QStringLiteral("URLs")});
    lvwURLs->header()->setSectionsClickable(true);
    CenterForm(this);
}

void frmURLs::Form_Load()
{
    m_bLoaded = true;
    try {
        const clsURL lists;
        m_colURLs = lists.GetURLCollection(m_sEngineName, m_sAccountName, &m_accountReadFailed);
        InitListView();
        m_colMasterURLs = lists.LoadURLs(clsURL::masterListPath(), &m_masterReadFailed);
        // Without a master list (a new machine, a take-over) the account's own addresses are shown,
        // so that its first OK keeps them.
        const bool noMaster = !m_colMasterURLs || m_colMasterURLs->isEmpty();
        const std::optional<QStringList> &shown = noMaster ? m_colURLs : m_colMasterURLs;
        QStringList listed;
        for (const QString &address : clsURL::AddURLList(shown, listed)) {
            addItem(address);
            listed.append(address);
        }
        sortList();
        UpdateButtons();
        if (m_colURLs) {
            for (const QString &address : *m_colURLs) {
                if (QTreeWidgetItem *item = findItem(address))
                    item->setCheckState(0, Qt::Checked);
            }
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmURL_Prepare error:  ") + failureWithoutEntry(e));
    }
}

QTreeWidgetItem *frmURLs::addItem(const QString &address)
{
    auto *item = new UrlItem(address);
    lvwURLs->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *frmURLs::findItem(const QString &address) const
{
    for (int i = 0; i < lvwURLs->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvwURLs->topLevelItem(i);
        if (item->text(0).compare(address, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void frmURLs::sortList()
{
    lvwURLs->sortItems(0, Qt::AscendingOrder);
}

void frmURLs::UpdateButtons()
{
    cmdAdd->setEnabled(!txtURLs->toPlainText().isEmpty());
    cmdDeleteAll->setEnabled(lvwURLs->topLevelItemCount() > 0);
    cmdDelete->setEnabled(!lvwURLs->selectedItems().isEmpty());
}

void frmURLs::cmdAdd_Click()
{
    DoAdd();
}

void frmURLs::DoAdd()
{
    if (ValideURLs())
        AddURLs();
}

bool frmURLs::ValideURLs()
{
    try {
        if (const std::optional<QString> line = competitorurls::firstInvalidLine(txtURLs->toPlainText())) {
            showMessage(windowTitle(), competitorurls::invalidMessage(*line), MsgIcon::Critical, MsgButtons::Ok);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmURLs_ValideURLs error:  ") + failureWithoutEntry(e));
        return false;
    }
}

void frmURLs::AddURLs()
{
    for (const QString &address : competitorurls::entryAddresses(txtURLs->toPlainText())) {
        try {
            QTreeWidgetItem *item = findItem(address);
            if (!item)
                item = addItem(address);
            item->setCheckState(0, Qt::Checked);
        } catch (const std::exception &) {
            // One address that cannot be listed does not stop the others.
        }
    }
    sortList();
    txtURLs->clear();
    UpdateButtons();
}

void frmURLs::cmdDelete_Click()
{
    DoDelete();
}

void frmURLs::DoDelete()
{
    try {
        if (showMessage(kQuestionTitle, QStringLiteral("Are you sure you want to remove selected URLs?"),
                        MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes)
            qDeleteAll(lvwURLs->selectedItems());
        if (lvwURLs->topLevelItemCount() > 0)
            lvwURLs->setCurrentItem(lvwURLs->topLevelItem(0));
        UpdateButtons();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmURLs_DoDelete error:  ") + failureWithoutEntry(e));
    }
}

void frmURLs::cmdDeleteAll_Click()
{
    DoDeleteAll();
}

void frmURLs::DoDeleteAll()
{
    if (showMessage(kQuestionTitle, QStringLiteral("Are you sure you want to remove all URLs?"), MsgIcon::Question,
                    MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes)
        lvwURLs->clear();
    UpdateButtons();
}

void frmURLs::cmdOK_Click()
{
    DoOK();
}

void frmURLs::DoOK()
{
    try {
        bool saved = false;
        {
            const BusyScope busy;
            saved = SaveForm();
        }
        m_bCancelled = !saved;
        // A list that could not be written stays in the dialog, so that the pane never shows it.
        if (saved)
            accept();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmURLs_DoOK: ") + failureWithoutEntry(e));
    }
}

bool frmURLs::SaveForm()
{
    try {
        QStringList master;
        QStringList account;
        QString masterText;
        QString accountText;
        for (int i = 0; i < lvwURLs->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvwURLs->topLevelItem(i);
            const QString address = item->text(0);
            if (address.isEmpty())
                continue;
            master.append(address);
            masterText += address + kCrLf;
            if (item->checkState(0) == Qt::Checked) {
                account.append(address);
                accountText += address + kCrLf;
            }
        }
        if (m_masterReadFailed || m_accountReadFailed) {
            WriteLog(QStringLiteral("frmURLs_SaveForm error:  a list file that could not be read is not replaced"));
            return false;
        }
        if (!clsFileController().saveTextFile(clsURL::masterListPath(), masterText))
            return false;
        if (!clsURL().SaveURL(m_sEngineName, m_sAccountName, accountText))
            return false;
        m_colMasterURLs = master;
        m_colURLs = account;
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmURLs_SaveForm error:  ") + failureWithoutEntry(e));
        return false;
    }
}

void frmURLs::cmdCancel_Click()
{
    DoCancel();
}

void frmURLs::reject()
{
    DoCancel();
}

void frmURLs::DoCancel()
{
    m_bCancelled = true;
    QDialog::reject();
}
