#include "frmAccount.h"

#include "RoiGrid.h"
#include "clsMain.h"
#include "frame/ui/DialogParts.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/BidWindow.h"
#include "frame/DialogFinding.h"
#include "platform/Clock.h"
#include "shell/AccountDialogRules.h"
#include "shell/AccountList.h"
#include "shell/AccountRename.h"
#include "shell/Scheduler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
} // namespace

frmAccount::frmAccount(clsAccount &account, clsMain *tree, QWidget *parent)
    : QDialog(parent), m_account(account), m_tree(tree)
{
    setObjectName(QStringLiteral("frmAccount"));
    setModal(true);
    buildControls();
    Form_Load();
}

frmAccount::~frmAccount() = default;

void frmAccount::buildControls()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // Tab 0: the account's name and login.
    auto *details = new QWidget(SSTab1);
    txtAccountName = namedLineEdit(QStringLiteral("txtAccountName"), details);
    auto *fraAccountSetting = new QGroupBox(QStringLiteral("Login Detail"), details);
    fraAccountSetting->setObjectName(QStringLiteral("fraAccountSetting"));
    txtUserID = namedLineEdit(QStringLiteral("txtUserID"), fraAccountSetting);
    txtPassword = namedLineEdit(QStringLiteral("txtPassword"), fraAccountSetting);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtAccountID = namedLineEdit(QStringLiteral("txtAccountID"), fraAccountSetting);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(txtAccountID);
    idRow->addWidget(label(QString(), QStringLiteral("(Optional)"), fraAccountSetting));
    auto *login = new QFormLayout(fraAccountSetting);
    login->addRow(label(QStringLiteral("lblUserID"), QStringLiteral("User Name:"), fraAccountSetting), txtUserID);
    login->addRow(label(QStringLiteral("lblPassword"), QStringLiteral("Password:"), fraAccountSetting), txtPassword);
    login->addRow(label(QStringLiteral("lblAccountID"), QStringLiteral("Account ID:"), fraAccountSetting), idRow);
    auto *nameRow = new QFormLayout;
    nameRow->addRow(label(QStringLiteral("lblAccountName"), QStringLiteral("Account Name:"), details), txtAccountName);
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->addLayout(nameRow);
    detailsLayout->addWidget(fraAccountSetting);
    detailsLayout->addStretch();
    SSTab1->addTab(details, QStringLiteral("Account Details"));

    // Tab 1: default limits and URL, scheduler and report mail.
    auto *autoBid = new QWidget(SSTab1);
    auto *fraAutoBidSetting = new QGroupBox(QStringLiteral("AutoBid Setting"), autoBid);
    fraAutoBidSetting->setObjectName(QStringLiteral("fraAutoBidSetting"));
    txtMaxBid = namedLineEdit(QStringLiteral("txtMaxBid"), fraAutoBidSetting);
    txtMinBid = namedLineEdit(QStringLiteral("txtMinBid"), fraAutoBidSetting);
    txtURL = namedLineEdit(QStringLiteral("txtURL"), fraAutoBidSetting);
    auto *limits = new QFormLayout(fraAutoBidSetting);
    limits->addRow(label(QStringLiteral("lblMaxMoney"), QStringLiteral("Default maximum bid: $"), fraAutoBidSetting),
                   txtMaxBid);
    limits->addRow(label(QStringLiteral("lblMinBid"), QStringLiteral("Default minimum bid: $"), fraAutoBidSetting),
                   txtMinBid);
    limits->addRow(label(QStringLiteral("lblURL"), QStringLiteral("Default URL:"), fraAutoBidSetting), txtURL);

    auto *fraScheduler = new QGroupBox(QStringLiteral("Scheduler"), autoBid);
    fraScheduler->setObjectName(QStringLiteral("fraScheduler"));
    QLabel *lblIntro = label(QStringLiteral("lblIntro"),
                             QStringLiteral("Scheduler allows you to perform keyword Look Up and AutoBid automatically "
                                            "at the time you specified below. "),
                             fraScheduler);
    lblIntro->setWordWrap(true);
    chkSchedulerEnable = new QCheckBox(QStringLiteral("Enable scheduler"), fraScheduler);
    chkSchedulerEnable->setObjectName(QStringLiteral("chkSchedulerEnable"));
    cboHours = new QComboBox(fraScheduler);
    cboHours->setObjectName(QStringLiteral("cboHours"));
    cboHours->setEditable(true);
    // Typed periods are taken as they are, not added to the choices.
    cboHours->setInsertPolicy(QComboBox::NoInsert);
    // Room for a period under an hour ("0.02") as well as the whole hours it lists.
    cboHours->setMinimumContentsLength(5);
    chkSentReport = new QCheckBox(QStringLiteral("&Send keyword report by email when complete"), fraScheduler);
    chkSentReport->setObjectName(QStringLiteral("chkSentReport"));
    optReportFormat = new QButtonGroup(this);
    auto *optHTML = new QRadioButton(QStringLiteral("HTML"), fraScheduler);
    optHTML->setObjectName(QStringLiteral("optReportFormat0"));
    auto *optText = new QRadioButton(QStringLiteral("Text"), fraScheduler);
    optText->setObjectName(QStringLiteral("optReportFormat1"));
    optReportFormat->addButton(optHTML, 0);
    optReportFormat->addButton(optText, 1);

    auto *period = new QHBoxLayout;
    period->addWidget(label(QStringLiteral("lblFrequence"), QStringLiteral("Run every:"), fraScheduler));
    period->addWidget(cboHours);
    period->addWidget(label(QStringLiteral("lblHr"), QStringLiteral("hours"), fraScheduler));
    period->addStretch();
    auto *format = new QHBoxLayout;
    format->addWidget(label(QString(), QStringLiteral("Email Report Format:"), fraScheduler));
    format->addWidget(optHTML);
    format->addWidget(optText);
    format->addStretch();
    auto *scheduler = new QVBoxLayout(fraScheduler);
    scheduler->addWidget(lblIntro);
    scheduler->addWidget(chkSchedulerEnable);
    scheduler->addLayout(period);
    scheduler->addWidget(chkSentReport);
    scheduler->addLayout(format);
    auto *autoBidLayout = new QVBoxLayout(autoBid);
    autoBidLayout->addWidget(fraAutoBidSetting);
    autoBidLayout->addWidget(fraScheduler);
    autoBidLayout->addStretch();
    SSTab1->addTab(autoBid, QStringLiteral("AutoBid Setting"));

    // Tab 2: the return-on-investment months.
    auto *roiTab = new QWidget(SSTab1);
    auto *fraROI = new QGroupBox(roiTab);
    fraROI->setObjectName(QStringLiteral("fraROI"));
    grdROI = new RoiGrid(fraROI);
    auto *roiFrame = new QVBoxLayout(fraROI);
    roiFrame->addWidget(grdROI);
    auto *roiLayout = new QVBoxLayout(roiTab);
    roiLayout->addWidget(fraROI);
    SSTab1->addTab(roiTab, QStringLiteral("ROI"));

    const OkCancelRow buttons = okCancelRow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons.layout);
    resize(520, 470);
    fitHeightToWrappedText(this);

    connect(buttons.ok, &QPushButton::clicked, this, &frmAccount::cmdOK_Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &frmAccount::cmdCancel_Click);
    connect(chkSchedulerEnable, &QCheckBox::clicked, this, &frmAccount::chkSchedulerEnable_Click);
}

void frmAccount::Form_Load()
{
    SSTab1->setCurrentIndex(0);
    m_sEngineMinBid = GetIniValue(clsEngine::engineDataFilePath(), m_account.Engine(), QStringLiteral("MinBid"));
    cboHours->addItems(accountdialog::hourItems());
    cboHours->setCurrentIndex(0);
    m_bNewAccount = m_account.AccountName().isEmpty();

    if (!m_bNewAccount) {
        if (const std::optional<float> raised = accountdialog::raisedMinBid(m_sEngineMinBid, m_account.MinBid()))
            m_account.setMinBid(*raised);
        txtAccountName->setText(m_account.AccountName());
        txtUserID->setText(m_account.UserName());
        txtPassword->setText(m_account.Password());
        txtAccountID->setText(m_account.AccountID());
        txtMaxBid->setText(accountdialog::limitText(m_account.MaxBid()));
        txtMinBid->setText(accountdialog::limitText(m_account.MinBid()));
        txtURL->setText(m_account.URL());
        chkSchedulerEnable->setChecked(m_account.SchedulerEnable());
        cboHours->setEditText(accountdialog::periodText(m_account.Hours()));
        chkSentReport->setChecked(m_account.SentReport());
        if (QAbstractButton *format = optReportFormat->button(m_account.ReportFormat()))
            format->setChecked(true);
    } else {
        optReportFormat->button(0)->setChecked(true);
    }

    grdROI->PopulateGrid(m_account);
    setWindowTitle(accountdialog::windowTitle(m_account.Engine()));
    EnableSchedulerControls();
    CenterForm(this);
}

void frmAccount::EnableSchedulerControls()
{
    if (!chkSchedulerEnable->isChecked()) {
        cboHours->setEnabled(false);
        return;
    }
    chkSentReport->setEnabled(true);
    cboHours->setEnabled(true);
    if (chkSentReport->isChecked()) {
        for (QAbstractButton *option : optReportFormat->buttons())
            option->setEnabled(true);
    }
}

void frmAccount::chkSchedulerEnable_Click()
{
    EnableSchedulerControls();
}

void frmAccount::cmdCancel_Click()
{
    reject();
}

void frmAccount::cmdOK_Click()
{
    // A refused grid entry is still being put right.
    if (grdROI->cellDelegate()->refusalPending())
        return;
    try {
        if (m_bNewAccount)
            SaveNewAccount();
        else
            SaveEditedAccount();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAccount_cmdOK_Click error: ") + failureWithoutEntry(e));
    }
}

QString frmAccount::typedName() const
{
    return txtAccountName->text().trimmed();
}

bool frmAccount::ValidForm()
{
    try {
        accountdialog::Entries entries;
        entries.engine = m_account.Engine();
        entries.engineMinBid = m_sEngineMinBid;
        entries.userName = txtUserID->text();
        entries.password = txtPassword->text();
        entries.accountID = txtAccountID->text();
        entries.maxBid = txtMaxBid->text();
        entries.minBid = txtMinBid->text();
        entries.url = txtURL->text();
        entries.hours = cboHours->currentText();
        entries.schedulerEnabled = chkSchedulerEnable->isChecked();
        std::optional<DialogFinding> finding = accountdialog::validForm(entries);
        if (finding && finding->question) {
            if (finding->tab >= 0)
                SSTab1->setCurrentIndex(finding->tab);
            if (showMessage(finding->title, finding->message, finding->icon, MsgButtons::YesNo, MsgAnswer::No) !=
                MsgAnswer::Yes) {
                focusControl(this, finding->focus);
                return false;
            }
            finding = accountdialog::validForm(entries, true);
        }
        if (finding) {
            showFinding(this, SSTab1, *finding);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmAccount_ValidForm error: ") + failureWithoutEntry(e));
        return false;
    }
}

clsAccount frmAccount::FormToAccount(const QString &name) const
{
    clsAccount record = m_account;
    record.setAccountName(name);
    record.setUserName(txtUserID->text().trimmed());
    record.setPassword(txtPassword->text().trimmed());
    record.setAccountID(txtAccountID->text().trimmed());
    record.setMaxBid(accountdialog::boxNumber(txtMaxBid->text()));
    record.setMinBid(accountdialog::boxNumber(txtMinBid->text()));
    // Without blanks around it, as the other boxes: the account file would not give them back.
    record.setURL(txtURL->text().trimmed());
    record.setSchedulerEnable(chkSchedulerEnable->isChecked());
    record.setHours(accountdialog::boxNumber(cboHours->currentText()));
    record.setSentReport(chkSentReport->isChecked());
    if (optReportFormat->checkedId() >= 0)
        record.setReportFormat(optReportFormat->checkedId());
    for (int month = 1; month <= 12; ++month)
        record.setMonthRow(month, grdROI->monthText(month));
    // The scheduler counts the account's next period from this save.
    record.setLastLookup(Clock::current().now());
    return record;
}

std::optional<clsAccount> frmAccount::checkAndSave(const QString &name, bool renamed, bool taken,
                                                   const QString &renamedFrom)
{
    if (const std::optional<DialogFinding> finding =
            accountdialog::nameCheck(m_account.Engine(), name, m_bNewAccount, renamed, taken)) {
        showFinding(this, SSTab1, *finding);
        return std::nullopt;
    }
    if (!ValidForm())
        return std::nullopt;
    // The run would go on writing under the old name, and the renamed account would miss it.
    if (!renamedFrom.isEmpty() && m_tree && m_tree->scheduledRunWorksOn(m_account.Engine(), renamedFrom)) {
        showMessage(windowTitle(), Scheduler::busyAccountText(renamedFrom), MsgIcon::Exclamation, MsgButtons::Ok);
        return std::nullopt;
    }
    std::optional<clsAccount> record;
    try {
        record = FormToAccount(name);
    } catch (const std::exception &e) {
        showMessage(windowTitle(), failureWithoutEntry(e), MsgIcon::Critical, MsgButtons::Ok);
        return std::nullopt;
    }
    // The account file under its name first: until it is written nothing else changes.
    QString error;
    if (!record->SaveDialogSettings(m_account.AccountName(), &error)) {
        showMessage(windowTitle(), error, MsgIcon::Critical, MsgButtons::Ok);
        return std::nullopt;
    }
    return record;
}

void frmAccount::SaveNewAccount()
{
    const QString name = typedName();
    const bool taken = m_tree && m_tree->NodeExists(accounttree::childKey(m_account.Engine(), name));
    const std::optional<clsAccount> saved = checkAndSave(name, true, taken);
    if (!saved)
        return;
    m_account = *saved;
    if (m_tree)
        m_tree->addAccountNode(m_account.Engine(), m_account.AccountName());
    accept();
}

void frmAccount::SaveEditedAccount()
{
    const QString name = typedName();
    const QString oldName = m_account.AccountName();
    const bool renamed = name != oldName;
    // A rename moves the account's files: no run of it starts while the checks' boxes are open.
    std::optional<Scheduler::Hold> hold;
    if (renamed && m_tree)
        hold.emplace(m_tree->scheduler(), m_account.Engine(), oldName,
                     QStringLiteral("the account dialog is renaming it"));
    const QString oldKey = accounttree::childKey(m_account.Engine(), oldName);
    const QString newKey = accounttree::childKey(m_account.Engine(), name);
    const bool taken = renamed && m_tree && m_tree->NodeExists(newKey, oldKey);
    const std::optional<clsAccount> saved = checkAndSave(name, renamed, taken, renamed ? oldName : QString());
    if (!saved)
        return;
    if (renamed) {
        moveRenamedAccountFiles(m_account.Engine(), oldName, name);
        if (m_tree)
            m_tree->renameNode(oldKey, newKey, name);
    }
    m_account = *saved;
    accept();
}
