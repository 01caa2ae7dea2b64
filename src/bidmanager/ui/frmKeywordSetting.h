#pragma once

#include "bidmanager/KeywordDialogs.h"
#include "bidmanager/KeywordStrategy.h"
#include "data/KeywordCollection.h"

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class clsKeywords;

// The keyword strategy dialog: shows the strategy of the first of the selected keywords and, on
// OK, writes the group of settings chosen in its change-option list into every one of them. The
// logic is keywordstrategy's; this widget shows its form and feeds the user's changes to it.
//
// Used once: set the inputs, show it modally, read Cancelled. OK with passing checks, Cancel, Esc
// and the close box hide it; it is not deleted on close, so the caller can still read Cancelled.
class frmKeywordSetting final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmKeywordSetting)

public:
    explicit frmKeywordSetting(QWidget *parent = nullptr);

    // The positions "1" to LastPos offered by the five position lists.
    qint16 LastPos() const { return m_iLastPos; }
    void setLastPos(qint16 lastPos) { m_iLastPos = lastPos; }
    // The engine's minimum bid, read by the lower-limit check.
    QString EngineMin() const { return m_sEngineMin; }
    void setEngineMin(const QString &engineMin) { m_sEngineMin = engineMin; }
    // The account's keywords; every keyword is looked up in their collection.
    QSharedPointer<clsKeywords> KeywordObjects() const { return m_oKeywords; }
    void setKeywordObjects(const QSharedPointer<clsKeywords> &keywords);
    // The keywords to show and change; the first is shown.
    QStringList settingKeywords() const { return m_colSettingKeywords; }
    void setSettingKeywords(const QStringList &keywords) { m_colSettingKeywords = keywords; }
    // True when left with Cancel, Esc or the close box; false after OK (and until then).
    bool Cancelled() const { return m_bCancelled; }

    // Fills the dialog from the inputs; done by the first show when not called before.
    void Form_Load();
    // What the dialog's controls show now.
    keywordstrategy::StrategyForm form() const;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc and the close box.
    void reject() override;

private:
    void buildControls();
    void connectControls();
    void FillPositionCombo(QComboBox *list) const;
    void PopulateControl();
    // m_form with the values the user can change as the controls hold them.
    keywordstrategy::StrategyForm readControls() const;
    // Shows m_form in the controls without running their handlers.
    void showForm();
    // Runs a handler of the form on the controls' values and shows the outcome.
    void change(const QString &logText, const std::function<void(keywordstrategy::StrategyForm &)> &handler);
    bool VqalidForm();
    void CloseAsCancelled();

    qint16 m_iLastPos = 0;
    QString m_sEngineMin;
    QSharedPointer<clsKeywords> m_oKeywords;
    KeywordCollectionPtr m_colKeywords;
    QStringList m_colSettingKeywords;
    bool m_bCancelled = false;
    bool m_bLoaded = false;
    keywordstrategy::StrategyForm m_form;

    QComboBox *cboSelectItem = nullptr;
    QTabWidget *sstSetting = nullptr;
    QLabel *lblDescription = nullptr;
    QLineEdit *txtMaxBid = nullptr;
    QLineEdit *txtMinBid = nullptr;
    QLineEdit *txtURL = nullptr;
    QLabel *lblBidLimitTips = nullptr;
    QButtonGroup *optTarget = nullptr;
    QComboBox *cboTargetPosition = nullptr;
    QCheckBox *chkRange = nullptr;
    QLabel *lblPosition = nullptr;
    QComboBox *cboHigh = nullptr;
    QComboBox *cboLow = nullptr;
    QComboBox *cboBestHigh = nullptr;
    QComboBox *cboBestLow = nullptr;
    QCheckBox *chkAutoBid = nullptr;
    QCheckBox *chkTimeBetween = nullptr;
    QLineEdit *txtStartTime = nullptr;
    QLineEdit *txtEndTime = nullptr;
    std::array<QCheckBox *, 7> chkDay{}; // 1 Sunday to 7 Saturday, at 0 to 6
    QLineEdit *txtPreserve = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Shows a new strategy dialog modally for the request and returns its Cancelled (true when the
// dialog was gone before it could be read). The dialog is released afterwards.
bool showKeywordSettingDialog(const KeywordStrategyRequest &request, QWidget *parent);
