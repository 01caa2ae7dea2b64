#include "frmKeywordSetting.h"

#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "data/ui/CenterForm.h"
#include "frame/DialogFinding.h"
#include "frame/ui/DialogParts.h"
#include "platform/RuntimeError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace keywordstrategy;

namespace {

template <typename T> T *named(const QString &name, T *widget)
{
    widget->setObjectName(name);
    return widget;
}

QComboBox *positionList(const QString &name, QWidget *parent)
{
    auto *list = named(name, new QComboBox(parent));
    list->setEditable(false);
    list->setMinimumContentsLength(3);
    return list;
}

// A page of the tab control holding one frame, which holds the page's controls.
QFrame *framedPage(QTabWidget *tabs, const QString &tabText, const QString &frameName)
{
    auto *page = new QWidget;
    auto *f = named(frameName, new QFrame(page));
    f->setFrameShape(QFrame::StyledPanel);
    (new QVBoxLayout(page))->addWidget(f);
    tabs->addTab(page, tabText);
    return f;
}

// A list's selection set from code: -1 clears it, as the dialog's lists start without one.
void selectIndex(QComboBox *list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

frmKeywordSetting::frmKeywordSetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeywordSetting"));
    setWindowTitle(kCaption);
    setModal(true);
    buildControls();
    connectControls();
}

void frmKeywordSetting::buildControls()
{
    cboSelectItem = named(QStringLiteral("cboSelectItem"), new QComboBox(this));
    cboSelectItem->setEditable(false);
    sstSetting = named(QStringLiteral("sstSetting"), new QTabWidget(this));
    sstSetting->setUsesScrollButtons(false);

    // "Description"
    auto *fraDescription = framedPage(sstSetting, QStringLiteral("Description"), QStringLiteral("fraDescription"));
    lblDescription = named(QStringLiteral("lblDescription"), new QLabel(fraDescription));
    lblDescription->setTextFormat(Qt::PlainText);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(fraDescription))->addWidget(lblDescription);

    // "Bid Limit"
    auto *fraMaxMin = framedPage(sstSetting, QStringLiteral("Bid Limit"), QStringLiteral("fraMaxMin"));
    txtMaxBid = namedLineEdit(QStringLiteral("txtMaxBid"), fraMaxMin);
    txtMinBid = namedLineEdit(QStringLiteral("txtMinBid"), fraMaxMin);
    txtURL = namedLineEdit(QStringLiteral("txtURL"), fraMaxMin);
    auto *line = named(QStringLiteral("linTips"), new QFrame(fraMaxMin));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lblBidLimitTips = named(QStringLiteral("lblBidLimitTips"), new QLabel(fraMaxMin));
    lblBidLimitTips->setTextFormat(Qt::PlainText);
    lblBidLimitTips->setWordWrap(true);
    auto *limits = new QHBoxLayout;
    limits->addWidget(new QLabel(QStringLiteral("Upper Limit: $"), fraMaxMin));
    limits->addWidget(txtMaxBid);
    limits->addSpacing(12);
    limits->addWidget(new QLabel(QStringLiteral("Lower Limit: $"), fraMaxMin));
    limits->addWidget(txtMinBid);
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(new QLabel(QStringLiteral("URL:"), fraMaxMin));
    urlRow->addWidget(txtURL, 1);
    auto *maxMin = new QVBoxLayout(fraMaxMin);
    maxMin->addLayout(limits);
    maxMin->addLayout(urlRow);
    maxMin->addWidget(line);
    maxMin->addWidget(lblBidLimitTips);
    maxMin->addStretch();

    // "Bid To Position"
    auto *fraURL = framedPage(sstSetting, QStringLiteral("Bid To Position"), QStringLiteral("fraURL"));
    optTarget = new QButtonGroup(this);
    optTarget->setObjectName(QStringLiteral("optTarget"));
    const QStringList targets{QStringLiteral("Desired target position:"),
                              QStringLiteral("Best value position between:"),
                              QStringLiteral("Stay in current position  (eliminate bid gap)")};
    for (int id = DesiredPosition; id <= StayInPosition; ++id)
        optTarget->addButton(
            named(QStringLiteral("optTarget") + QString::number(id), new QRadioButton(targets.at(id - 1), fraURL)), id);
    cboTargetPosition = positionList(QStringLiteral("cboTargetPosition"), fraURL);
    chkRange = named(
        QStringLiteral("chkRange"),
        new QCheckBox(QStringLiteral("Always bid to the next best value position if the target bid is "), fraURL));
    lblPosition =
        named(QStringLiteral("lblPosition"), new QLabel(QStringLiteral("greater than your Upper limit."), fraURL));
    cboHigh = positionList(QStringLiteral("cboHigh"), fraURL);
    cboLow = positionList(QStringLiteral("cboLow"), fraURL);
    cboBestHigh = positionList(QStringLiteral("cboBestHigh"), fraURL);
    cboBestLow = positionList(QStringLiteral("cboBestLow"), fraURL);
    auto *grid = new QGridLayout(fraURL);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(optTarget->button(DesiredPosition));
    row1->addWidget(cboTargetPosition);
    row1->addStretch();
    grid->addLayout(row1, 0, 0);
    grid->addWidget(chkRange, 1, 0);
    auto *row3 = new QHBoxLayout;
    row3->addSpacing(22);
    row3->addWidget(lblPosition);
    grid->addLayout(row3, 2, 0);
    auto *row4 = new QHBoxLayout;
    row4->addSpacing(44);
    row4->addWidget(named(QStringLiteral("lblRange"), new QLabel(QStringLiteral("Position range between:"), fraURL)));
    row4->addWidget(cboHigh);
    row4->addWidget(named(QStringLiteral("lblRangeTo"), new QLabel(QStringLiteral("to:"), fraURL)));
    row4->addWidget(cboLow);
    row4->addStretch();
    grid->addLayout(row4, 3, 0);
    auto *row5 = new QHBoxLayout;
    row5->addWidget(optTarget->button(BestValue));
    row5->addWidget(cboBestHigh);
    row5->addWidget(new QLabel(QStringLiteral("to:"), fraURL));
    row5->addWidget(cboBestLow);
    row5->addStretch();
    grid->addLayout(row5, 4, 0);
    grid->addWidget(optTarget->button(StayInPosition), 5, 0);
    grid->setRowStretch(6, 1);

    // "AutoBid"
    auto *fraAutoBid = framedPage(sstSetting, QStringLiteral("AutoBid"), QStringLiteral("fraAutoBid"));
    chkAutoBid = named(QStringLiteral("chkAutoBid"), new QCheckBox(QStringLiteral("Auto Bid"), fraAutoBid));
    chkTimeBetween = named(QStringLiteral("chkTimeBetween"), new QCheckBox(QStringLiteral("Between"), fraAutoBid));
    txtStartTime = namedLineEdit(QStringLiteral("txtStartTime"), fraAutoBid);
    txtEndTime = namedLineEdit(QStringLiteral("txtEndTime"), fraAutoBid);
    for (QLineEdit *time : {txtStartTime, txtEndTime})
        time->setMaximumWidth(70);
    const QStringList dayNames{QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                               QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};
    for (int day = 1; day <= 7; ++day)
        chkDay[size_t(day - 1)] =
            named(QStringLiteral("chkDay") + QString::number(day), new QCheckBox(dayNames.at(day - 1), fraAutoBid));
    auto *hours = new QHBoxLayout;
    hours->addSpacing(22);
    hours->addWidget(chkTimeBetween);
    hours->addWidget(txtStartTime);
    hours->addWidget(new QLabel(QStringLiteral("(hh:mm) To"), fraAutoBid));
    hours->addWidget(txtEndTime);
    hours->addWidget(new QLabel(QStringLiteral("(hh:mm)"), fraAutoBid));
    hours->addStretch();
    // Monday to Thursday, then Friday to Sunday.
    auto *days = new QGridLayout;
    const std::array<int, 7> order{2, 3, 4, 5, 6, 7, 1};
    for (size_t i = 0; i < order.size(); ++i)
        days->addWidget(chkDay[size_t(order[i] - 1)], int(i / 4), int(i % 4));
    auto *autoBidLayout = new QVBoxLayout(fraAutoBid);
    autoBidLayout->addWidget(chkAutoBid);
    autoBidLayout->addLayout(hours);
    autoBidLayout->addLayout(days);
    autoBidLayout->addStretch();

    // "Advanced"
    auto *fraPosition = framedPage(sstSetting, QStringLiteral("Advanced"), QStringLiteral("fraPosition"));
    txtPreserve = namedLineEdit(QStringLiteral("txtPreserve"), fraPosition);
    txtPreserve->setText(QStringLiteral("0.01"));
    txtPreserve->setMaximumWidth(90);
    auto *preserveRow = new QHBoxLayout;
    preserveRow->addWidget(new QLabel(QStringLiteral("Preserve bid value$:"), fraPosition));
    preserveRow->addWidget(txtPreserve);
    preserveRow->addStretch();
    auto *advancedLayout = new QVBoxLayout(fraPosition);
    advancedLayout->addLayout(preserveRow);
    advancedLayout->addStretch();

    const OkCancelRow buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cboSelectItem);
    layout->addWidget(sstSetting, 1);
    layout->addLayout(buttons.layout);
    resize(520, 360);

    // The form's starting state, which population then changes.
    showForm();
}

void frmKeywordSetting::connectControls()
{
    // Only a user's change runs a handler: the form is shown with the controls' signals blocked,
    // and these signals come from the user alone.
    connect(cboSelectItem, &QComboBox::activated, this,
            [this] { change(QStringLiteral("frmKeywordSetting_cboSelectItem_click error: "), cboSelectItem_Click); });
    const QString updateLog = QStringLiteral("frmKeywordSetting_UpdateUI: ");
    connect(optTarget, &QButtonGroup::idClicked, this, [this, updateLog] { change(updateLog, UpdateUI); });
    connect(chkAutoBid, &QCheckBox::clicked, this, [this, updateLog] { change(updateLog, UpdateUI); });
    connect(chkTimeBetween, &QCheckBox::clicked, this, [this, updateLog] { change(updateLog, UpdateUI); });
    connect(chkRange, &QCheckBox::clicked, this, [this] {
        change(QStringLiteral("frmKeywordSetting_chkRange_Click error: "),
               [this](StrategyForm &form) { chkRange_Click(form, m_iLastPos); });
    });
    connect(cboTargetPosition, &QComboBox::activated, this, [this] {
        change(QStringLiteral("frmKeywordSetting_cboTargetPosition_Click error: "),
               [this](StrategyForm &form) { cboTargetPosition_Click(form, m_iLastPos); });
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmKeywordSetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmKeywordSetting::cmdCancel_Click);
}

void frmKeywordSetting::setKeywordObjects(const QSharedPointer<clsKeywords> &keywords)
{
    m_oKeywords = keywords;
    m_colKeywords = keywords ? keywords->Keywords() : KeywordCollectionPtr();
}

void frmKeywordSetting::showEvent(QShowEvent *event)
{
    if (!m_bLoaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmKeywordSetting::Form_Load()
{
    m_bLoaded = true;
    try {
        {
            const QSignalBlocker blocker(cboSelectItem);
            cboSelectItem->clear();
            cboSelectItem->addItems(changeOptionTexts());
            cboSelectItem->setCurrentIndex(-1);
        }
        lblBidLimitTips->setText(bidLimitTipsText());
        lblDescription->setText(descriptionText());
        for (QComboBox *list : {cboTargetPosition, cboHigh, cboLow, cboBestHigh, cboBestLow})
            FillPositionCombo(list);
        PopulateControl();
        try {
            UpdateUI(m_form);
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("frmKeywordSetting_UpdateUI: ") + errorDescription(e));
        }
        showForm();
        CenterForm(this);
        if (m_colSettingKeywords.size() == 1) {
            m_form.option = AllSettings;
            cboSelectItem_Click(m_form);
            showForm();
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordSetting_Form_Load error: ") + errorDescription(e));
    }
}

void frmKeywordSetting::FillPositionCombo(QComboBox *list) const
{
    const QSignalBlocker blocker(list);
    for (int position = 1; position <= m_iLastPos; ++position)
        list->addItem(QString::number(position));
    // A filled list selects its first item on its own; the dialog's lists start without selection.
    list->setCurrentIndex(-1);
}

void frmKeywordSetting::PopulateControl()
{
    if (!m_colKeywords || m_colSettingKeywords.isEmpty())
        return;
    try {
        const QString first = m_colSettingKeywords.first();
        const KeywordPtr record = m_colKeywords->item(first);
        const Population population =
            populateStrategyForm(first, record.get(), m_iLastPos, m_colSettingKeywords.size());
        for (const QString &line : population.log)
            WriteLog(line);
        m_form = population.form;
        showForm();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordSetting_PopulateControl error: ") + errorDescription(e));
    }
}

StrategyForm frmKeywordSetting::form() const
{
    return readControls();
}

StrategyForm frmKeywordSetting::readControls() const
{
    StrategyForm form = m_form;
    form.option = cboSelectItem->currentIndex();
    form.pageShown = sstSetting->currentIndex();
    form.maxBid = txtMaxBid->text();
    form.minBid = txtMinBid->text();
    form.url = txtURL->text();
    form.target = optTarget->checkedId();
    form.targetPosition = cboTargetPosition->currentIndex();
    form.range = chkRange->isChecked();
    form.high = cboHigh->currentIndex();
    form.low = cboLow->currentIndex();
    form.bestHigh = cboBestHigh->currentIndex();
    form.bestLow = cboBestLow->currentIndex();
    form.autoBid = chkAutoBid->isChecked();
    form.timeBetween = chkTimeBetween->isChecked();
    form.startTime = txtStartTime->text();
    form.endTime = txtEndTime->text();
    for (size_t i = 0; i < chkDay.size(); ++i)
        form.days[i] = chkDay[i]->isChecked();
    form.preserve = txtPreserve->text();
    return form;
}

void frmKeywordSetting::showForm()
{
    const StrategyForm &f = m_form;
    QList<QObject *> controls{cboSelectItem,  txtMaxBid,    txtMinBid,  txtURL,      optTarget,  cboTargetPosition,
                              chkRange,       cboHigh,      cboLow,     cboBestHigh, cboBestLow, chkAutoBid,
                              chkTimeBetween, txtStartTime, txtEndTime, txtPreserve};
    for (QCheckBox *day : chkDay)
        controls.append(day);
    for (int id = DesiredPosition; id <= StayInPosition; ++id)
        controls.append(optTarget->button(id));
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject *control : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));

    selectIndex(cboSelectItem, f.option);
    txtMaxBid->setText(f.maxBid);
    txtMinBid->setText(f.minBid);
    txtURL->setText(f.url);
    txtMaxBid->setEnabled(f.maxBidEnabled);
    txtMinBid->setEnabled(f.minBidEnabled);
    txtURL->setEnabled(f.urlEnabled);

    if (QAbstractButton *target = optTarget->button(f.target))
        target->setChecked(true);
    selectIndex(cboTargetPosition, f.targetPosition);
    chkRange->setChecked(f.range);
    selectIndex(cboHigh, f.high);
    selectIndex(cboLow, f.low);
    selectIndex(cboBestHigh, f.bestHigh);
    selectIndex(cboBestLow, f.bestLow);
    cboTargetPosition->setEnabled(f.targetPositionEnabled);
    chkRange->setEnabled(f.rangeEnabled);
    lblPosition->setEnabled(f.positionLabelEnabled);
    cboHigh->setEnabled(f.highEnabled);
    cboLow->setEnabled(f.lowEnabled);
    cboBestHigh->setEnabled(f.bestHighEnabled);
    cboBestLow->setEnabled(f.bestLowEnabled);

    chkAutoBid->setChecked(f.autoBid);
    chkTimeBetween->setChecked(f.timeBetween);
    txtStartTime->setText(f.startTime);
    txtEndTime->setText(f.endTime);
    chkTimeBetween->setEnabled(f.timeBetweenEnabled);
    txtStartTime->setEnabled(f.startTimeEnabled);
    txtEndTime->setEnabled(f.endTimeEnabled);
    for (size_t i = 0; i < chkDay.size(); ++i) {
        chkDay[i]->setChecked(f.days[i]);
        chkDay[i]->setEnabled(f.daysEnabled);
    }
    txtPreserve->setText(f.preserve);

    // Pages first: disabling the page shown moves the tab bar to another page.
    for (int page = 0; page < kPageCount; ++page)
        sstSetting->setTabEnabled(page, f.pageEnabled[size_t(page)]);
    sstSetting->setCurrentIndex(f.pageShown);
}

void frmKeywordSetting::change(const QString &logText, const std::function<void(StrategyForm &)> &handler)
{
    try {
        m_form = readControls();
        handler(m_form);
        showForm();
    } catch (const std::exception &e) {
        WriteLog(logText + errorDescription(e));
    }
}

bool frmKeywordSetting::VqalidForm()
{
    try {
        m_form = readControls();
        const QString engine = m_oKeywords ? m_oKeywords->Engine() : QString();
        const StrategyCheck check = validateStrategy(m_form, m_sEngineMin, m_iLastPos, IsOnlineEngine(engine));
        if (check.finding) {
            showFinding(this, sstSetting, *check.finding);
            return false;
        }
        if (check.preserve) {
            m_form.preserve = *check.preserve;
            txtPreserve->setText(m_form.preserve);
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordSetting_VqalidForm error: ") + failureWithoutEntry(e));
        return false;
    }
}

void frmKeywordSetting::cmdOK_Click()
{
    if (!VqalidForm())
        return;
    try {
        saveStrategy(m_form, m_colSettingKeywords, m_colKeywords.get(),
                     m_oKeywords ? m_oKeywords->Engine() : QString());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmKeywordSetting_Savesetting error: ") + errorDescription(e));
    }
    m_bCancelled = false;
    QDialog::accept();
}

void frmKeywordSetting::cmdCancel_Click()
{
    CloseAsCancelled();
}

void frmKeywordSetting::reject()
{
    CloseAsCancelled();
}

void frmKeywordSetting::CloseAsCancelled()
{
    m_bCancelled = true;
    QDialog::reject();
}

bool showKeywordSettingDialog(const KeywordStrategyRequest &request, QWidget *parent)
{
    QPointer<frmKeywordSetting> dialog = new frmKeywordSetting(parent);
    dialog->setLastPos(request.LastPos);
    dialog->setEngineMin(request.EngineMin);
    dialog->setKeywordObjects(request.KeywordObjects);
    dialog->setSettingKeywords(request.settingKeywords);
    dialog->exec();
    if (!dialog)
        return true;
    const bool cancelled = dialog->Cancelled();
    dialog->deleteLater();
    return cancelled;
}
