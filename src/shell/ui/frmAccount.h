#pragma once

#include "data/clsAccount.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class RoiGrid;
class clsMain;

// The account dialog: a new account under an engine (the record's AccountName empty) or an
// existing one, with its login, default limits and URL, scheduler, report mail and the twelve
// return-on-investment months. OK checks the entries, writes the account file and keeps the
// account tree in step (a new node, or the renamed one); Cancel and the close box save nothing.
class frmAccount final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAccount)

public:
    // Works on the caller's record, which it changes only by a successful save (and by the raise
    // of the lower limit to the engine's minimum at load). Without a tree no node is touched.
    frmAccount(clsAccount &account, clsMain *tree, QWidget *parent = nullptr);
    ~frmAccount() override;

    clsAccount &Account() const { return m_account; }
    bool isNewAccount() const { return m_bNewAccount; }
    QString engineMinBid() const { return m_sEngineMinBid; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void chkSchedulerEnable_Click();

private:
    void buildControls();
    void Form_Load();
    void EnableSchedulerControls();
    bool ValidForm();
    void SaveNewAccount();
    void SaveEditedAccount();
    clsAccount FormToAccount(const QString &name) const;
    // The name's and the entries' checks, then the account file written under that name: the
    // saved record, or none after telling the user why. `renamedFrom`, the old name of an account
    // being renamed: a run working on it refuses the save, asked as the save is made.
    std::optional<clsAccount> checkAndSave(const QString &name, bool renamed, bool taken,
                                           const QString &renamedFrom = QString());
    QString typedName() const;

    clsAccount &m_account;
    clsMain *m_tree;
    QString m_sEngineMinBid;
    bool m_bNewAccount = false;

    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtAccountName = nullptr;
    QLineEdit *txtUserID = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtAccountID = nullptr;
    QLineEdit *txtMaxBid = nullptr;
    QLineEdit *txtMinBid = nullptr;
    QLineEdit *txtURL = nullptr;
    QCheckBox *chkSchedulerEnable = nullptr;
    QComboBox *cboHours = nullptr;
    QCheckBox *chkSentReport = nullptr;
    QButtonGroup *optReportFormat = nullptr;
    RoiGrid *grdROI = nullptr;
};
