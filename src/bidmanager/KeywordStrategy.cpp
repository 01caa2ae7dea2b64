#include "KeywordStrategy.h"

#include "BidOptimiser.h"

#include "bidmanager/BidMoney.h"
#include "data/AmountText.h"
#include "data/DataText.h"
#include "data/KeywordCollection.h"
#include "data/KeywordFiles.h"
#include "data/clsKeyword.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <functional>

namespace keywordstrategy {

namespace {

using datatext::kCrLf;
const QString kPopulateError = QStringLiteral("frmKeywordSetting_PopulateControl error: ");

const QString kTxtURL = QStringLiteral("txtURL");
const QString kTxtMaxBid = QStringLiteral("txtMaxBid");
const QString kTxtMinBid = QStringLiteral("txtMinBid");
const QString kCboTargetPosition = QStringLiteral("cboTargetPosition");
const QString kChkRange = QStringLiteral("chkRange");
const QString kCboHigh = QStringLiteral("cboHigh");
const QString kCboLow = QStringLiteral("cboLow");
const QString kCboBestHigh = QStringLiteral("cboBestHigh");
const QString kCboBestLow = QStringLiteral("cboBestLow");
const QString kTxtStartTime = QStringLiteral("txtStartTime");
const QString kTxtEndTime = QStringLiteral("txtEndTime");
const QString kTxtPreserve = QStringLiteral("txtPreserve");

const QString kInvalidStartTime =
    QStringLiteral("Invalid Start Time value. Please enter a valid time format as 'hh:mm'.");
const QString kInvalidEndTime = QStringLiteral("Invalid End Time value. Please enter a valid time format as 'hh:mm'.");
const QString kInvalidPreserve = QStringLiteral("Please specify your Preserve Bid Value.");

// The stored money amount in the two-decimal form the boxes show and the keyword files keep.
QString amountText(const QString &text)
{
    return money::twoDecimalText(CsngX(text));
}

// The list index of a stored position, or a log reason when it is no position of the lists.
struct StoredPosition
{
    int index = -1;
    QString problem;
};
StoredPosition storedPosition(const QString &text, const QString &field, qint16 lastPos)
{
    const std::optional<qint16> position = money::wholeNumber(text);
    if (position && *position >= 1 && *position <= lastPos)
        return {*position - 1, {}};
    return {-1, QStringLiteral("the position \"") + text + QStringLiteral("\" of ") + field +
                    QStringLiteral(" is not a position from 1 to ") + QString::number(lastPos)};
}

DialogFinding finding(const QString &message, int tab, const QString &focus)
{
    DialogFinding f;
    f.message = message;
    f.icon = MsgIcon::Information;
    f.title = kCaption;
    f.tab = tab;
    f.focus = focus;
    return f;
}

bool among(int option, std::initializer_list<int> options)
{
    for (int o : options) {
        if (o == option)
            return true;
    }
    return false;
}

// The whole position a list shows for a selection.
int positionOf(int index)
{
    return index + 1;
}

} // namespace

QStringList changeOptionTexts()
{
    return {QStringLiteral("Please select an option"),
            QStringLiteral("Change All Settings"),
            QStringLiteral("Change Upper Limit Bid only"),
            QStringLiteral("Change Lower Limit Bid only"),
            QStringLiteral("Change URL"),
            QStringLiteral("Change Position Setting"),
            QStringLiteral("Change AutoBid Setting"),
            QStringLiteral("Change Advance Setting")};
}

QString descriptionText()
{
    const QStringList lines{
        QStringLiteral("* Change all Settings:"),
        QStringLiteral("   Will change all settings for all selected keywords."),
        QStringLiteral("* Change Upper Limit Bid only:"),
        QStringLiteral("   Will change Max Bid only for all selected keywords."),
        QStringLiteral("* Change Lower Limit Bid only:"),
        QStringLiteral("   Will change Min Bid only for all selected keywords."),
        QStringLiteral("* Change URL:"),
        QStringLiteral("   Will change URL for all selected keywords."),
        QStringLiteral("* Change Position Setting:"),
        QStringLiteral("   Will change position setting for all selected keywords."),
        QStringLiteral("* Change AutoBid Setting:"),
        QStringLiteral("   Will change AutoBid Setting for all selected keywords."),
        QStringLiteral("* Change Advanced Setting:"),
        QStringLiteral("   Will change Advance setting only for all selected keywords."),
    };
    QString text;
    for (const QString &line : lines)
        text += line + kCrLf;
    return text;
}

QString bidLimitTipsText()
{
    return QStringLiteral("Tips:") + kCrLf +
           QStringLiteral("1. Upper Limit is the Maximum bid amount you can afford. It is different from the Max Bid "
                          "setting.") +
           kCrLf + kCrLf + QStringLiteral("2. Lower Limit is the Minimum bid amount you want to set for a keyword.");
}

QString positionText(int index)
{
    return index >= 0 ? QString::number(positionOf(index)) : QString();
}

// ---------------------------------------------------------------------------------------------
// Population

Population populateStrategyForm(const QString &keyword, const clsKeyword *record, qint16 lastPos,
                                qsizetype keywordCount)
{
    Population result;
    StrategyForm &form = result.form;
    auto problem = [&](const QString &reason) { result.log.append(kPopulateError + reason); };
    // Each field is shown on its own, so one damaged value never hides the others: OK must not
    // write back an empty or cleared value the keyword did not hold.
    auto step = [&](const std::function<void()> &fill) {
        try {
            fill();
        } catch (const std::exception &e) {
            problem(errorDescription(e));
        }
    };

    form.option = keywordCount == 1 ? AllSettings : SelectOption;
    cboSelectItem_Click(form);
    if (!record) {
        problem(QStringLiteral("Invalid procedure call or argument: the keyword \"") + keyword +
                QStringLiteral("\" is not in the keyword list"));
        return result;
    }
    const clsKeyword &kw = *record;

    step([&] {
        if (IsNumeric(kw.MaxBid()))
            form.maxBid = amountText(kw.MaxBid());
    });
    step([&] {
        if (IsNumeric(kw.MinBid()))
            form.minBid = amountText(kw.MinBid());
    });
    form.url = kw.URL();

    const QString bidTo = kw.BidTo();
    const qsizetype dash = bidTo.indexOf(QLatin1Char('-'));
    if (bidTo.isEmpty()) {
        form.target = StayInPosition;
    } else if (dash >= 0) {
        form.target = BestValue;
        const StoredPosition high = storedPosition(bidTo.left(dash), QStringLiteral("BidTo"), lastPos);
        const StoredPosition low = storedPosition(bidTo.mid(dash + 1), QStringLiteral("BidTo"), lastPos);
        form.bestHigh = high.index;
        form.bestLow = low.index;
        for (const QString &reason : {high.problem, low.problem}) {
            if (!reason.isEmpty())
                problem(reason);
        }
    } else {
        form.target = DesiredPosition;
        const StoredPosition target = storedPosition(bidTo, QStringLiteral("BidTo"), lastPos);
        if (!target.problem.isEmpty()) {
            problem(target.problem);
        } else {
            form.targetPosition = target.index;
            cboTargetPosition_Click(form, lastPos);
            const QString range = kw.Range();
            if (range.isEmpty()) {
                form.range = false;
                chkRange_Click(form, lastPos);
            } else {
                form.range = true;
                chkRange_Click(form, lastPos);
                const qsizetype rangeDash = range.indexOf(QLatin1Char('-'));
                if (rangeDash > 0) {
                    const StoredPosition high = storedPosition(range.left(rangeDash), QStringLiteral("Range"), lastPos);
                    const StoredPosition low =
                        storedPosition(range.mid(rangeDash + 1), QStringLiteral("Range"), lastPos);
                    form.high = high.index;
                    form.low = low.index;
                    for (const QString &reason : {high.problem, low.problem}) {
                        if (!reason.isEmpty())
                            problem(reason);
                    }
                }
            }
        }
    }

    // On as the optimiser reads it, and the stored hours and weekdays shown either way: OK writes
    // the whole group back, and must write what the keyword holds unless the user changed it.
    form.autoBid = autoBidOn(kw.AutoBid());
    if (!kw.StartTime().isEmpty()) {
        form.timeBetween = true;
        form.startTime = kw.StartTime();
        form.endTime = kw.EndTime();
    } else {
        form.timeBetween = false;
    }
    const QString days = kw.AutoBidDate();
    for (int day = 1; day <= 7; ++day)
        form.days[size_t(day - 1)] = days.contains(QString::number(day));

    step([&] {
        const QString preserve = kw.PreserveBidValue();
        if (!IsNumeric(preserve)) {
            problem(QStringLiteral("Type mismatch: the preserve bid value \"") + preserve +
                    QStringLiteral("\" is not a number"));
            return;
        }
        form.preserve = amountText(preserve);
    });
    return result;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void cboSelectItem_Click(StrategyForm &form)
{
    struct Pages
    {
        std::array<bool, kPageCount> enabled;
        int shown;
    };
    static const std::array<Pages, 8> byOption{{
        {{true, false, false, false, false}, DescriptionPage},
        {{false, true, true, true, true}, BidLimitPage},
        {{false, true, false, false, false}, BidLimitPage},
        {{false, true, false, false, false}, BidLimitPage},
        {{false, true, false, false, false}, BidLimitPage},
        {{false, false, true, false, false}, PositionPage},
        {{false, false, false, true, false}, AutoBidPage},
        {{false, false, false, false, true}, AdvancedPage},
    }};
    if (form.option < 0 || form.option >= int(byOption.size()))
        return;
    const Pages &pages = byOption[size_t(form.option)];
    form.pageEnabled = pages.enabled;
    form.pageShown = pages.shown;
    switch (form.option) {
    case AllSettings:
        form.maxBidEnabled = form.minBidEnabled = form.urlEnabled = true;
        break;
    case UpperLimitOnly:
        form.maxBidEnabled = true;
        form.minBidEnabled = form.urlEnabled = false;
        break;
    case LowerLimitOnly:
        form.minBidEnabled = true;
        form.maxBidEnabled = form.urlEnabled = false;
        break;
    case URLOnly:
        form.urlEnabled = true;
        form.maxBidEnabled = form.minBidEnabled = false;
        break;
    default:
        break;
    }
}

void UpdateUI(StrategyForm &form)
{
    form.timeBetweenEnabled = form.autoBid;
    form.daysEnabled = form.autoBid;
    form.startTimeEnabled = form.endTimeEnabled = form.autoBid && form.timeBetween;

    switch (form.target) {
    case DesiredPosition:
        form.targetPositionEnabled = form.rangeEnabled = form.positionLabelEnabled = true;
        form.highEnabled = form.lowEnabled = form.range;
        form.bestHighEnabled = form.bestLowEnabled = false;
        break;
    case BestValue:
        form.bestHighEnabled = form.bestLowEnabled = true;
        form.positionLabelEnabled = form.targetPositionEnabled = form.rangeEnabled = false;
        form.highEnabled = form.lowEnabled = false;
        break;
    case StayInPosition:
        form.targetPositionEnabled = form.rangeEnabled = form.positionLabelEnabled = false;
        form.highEnabled = form.lowEnabled = form.bestHighEnabled = form.bestLowEnabled = false;
        break;
    default:
        break;
    }
}

void chkRange_Click(StrategyForm &form, qint16 lastPos)
{
    if (form.target == DesiredPosition && form.range) {
        const int last = lastPos - 1;
        if (form.targetPosition < last) {
            form.high = form.targetPosition + 1;
            form.low = last;
        } else if (form.targetPosition == last) {
            // No range lies below the last position.
            form.range = false;
            form.high = form.low = -1;
        }
    }
    UpdateUI(form);
}

void cboTargetPosition_Click(StrategyForm &form, qint16 lastPos)
{
    if (form.target != DesiredPosition)
        return;
    const int last = lastPos - 1;
    if (form.targetPosition == last) {
        form.high = form.low = -1;
        form.range = false;
        chkRange_Click(form, lastPos);
    }
    if (form.range && form.targetPosition < last) {
        form.high = form.targetPosition + 1;
        form.low = last;
    }
}

// ---------------------------------------------------------------------------------------------
// Checks

StrategyCheck validateStrategy(const StrategyForm &form, const QString &engineMin, qint16 lastPos, bool online)
{
    StrategyCheck check;
    const int option = form.option;
    auto fail = [&](const QString &message, int tab, const QString &focus) {
        check.finding = finding(message, tab, focus);
        return check;
    };

    // What OK writes must come back from the keyword settings file as it stands, on every engine:
    // the file is Windows-1252 ("москва.рф" would come back as "??????.??") and its fields are
    // separated by ";". The limits need no such check: the reader takes back an amount as written
    // and puts the account's default in place of any other text.
    auto kept = [](const QString &text) { return keywordfiles::settingsFieldFit(text, false).whole(); };
    if (among(option, {AllSettings, URLOnly}) && !keywordfiles::isKeywordURL(form.url))
        return fail(QStringLiteral("Please enter valid URL for keywords."), BidLimitPage, kTxtURL);
    if (among(option, {AllSettings, AutoBidSetting}) && form.timeBetween) {
        if (!kept(form.startTime))
            return fail(kInvalidStartTime, AutoBidPage, kTxtStartTime);
        if (!kept(form.endTime))
            return fail(kInvalidEndTime, AutoBidPage, kTxtEndTime);
    }
    if (among(option, {AllSettings, AdvanceSetting}) && !kept(form.preserve))
        return fail(kInvalidPreserve, AdvancedPage, kTxtPreserve);
    if (!online)
        return check;

    // The limits take what the grid's limit cells take: an amount with no minus sign.
    if (among(option, {AllSettings, UpperLimitOnly}) && !amounttext::isBidAmount(form.maxBid))
        return fail(QStringLiteral("Please specify your Upper limit bid amount."), BidLimitPage, kTxtMaxBid);
    if (among(option, {AllSettings, LowerLimitOnly})) {
        if (!amounttext::isBidAmount(form.minBid))
            return fail(QStringLiteral("Please specify your Lower limit bid amount."), BidLimitPage, kTxtMinBid);
        if (CsngX(engineMin) > CsngX(form.minBid))
            return fail(QStringLiteral("The Lower Limit bid you have entered is smaller than the engine required. "
                                       "please enter a value bigger than ") +
                            engineMin + QStringLiteral("."),
                        BidLimitPage, kTxtMinBid);
    }
    // Options 2 and 3 compare with the stored limit shown in the disabled box; a keyword added in the
    // grid has none until it is saved, and then there is nothing to compare with. The focus goes to
    // the box the user can change.
    const bool otherLimitShown = option == AllSettings ||
                                 (option == UpperLimitOnly && !form.minBid.trimmed().isEmpty()) ||
                                 (option == LowerLimitOnly && !form.maxBid.trimmed().isEmpty());
    if (among(option, {AllSettings, UpperLimitOnly, LowerLimitOnly}) && otherLimitShown &&
        CsngX(form.minBid) > CsngX(form.maxBid))
        return fail(QStringLiteral("The Upper Limit Bid can not be samll than Lower Limit Bid."), BidLimitPage,
                    option == LowerLimitOnly ? kTxtMinBid : kTxtMaxBid);

    if (among(option, {AllSettings, PositionSetting})) {
        const int last = lastPos - 1;
        if (form.target == DesiredPosition) {
            if (form.targetPosition < 0)
                return fail(QStringLiteral("Invalid Target Position."), PositionPage, kCboTargetPosition);
            if (form.targetPosition == last && form.range)
                return fail(QStringLiteral("you targe position is ") + QString::number(lastPos) +
                                QStringLiteral(". This program can not bid to the position lower than ") +
                                QString::number(lastPos) + QStringLiteral("."),
                            PositionPage, kChkRange);
            if (form.range && form.targetPosition < last) {
                if (form.high < 0)
                    return fail(QStringLiteral("Please specify a Higher Positon value."), PositionPage, kCboHigh);
                if (form.low < 0)
                    return fail(QStringLiteral("Please specify a Lower Position value."), PositionPage, kCboLow);
                if (positionOf(form.high) > positionOf(form.low))
                    return fail(QStringLiteral("The Higher position can not be lower than Lower position. Please "
                                               "specify a valid position range."),
                                PositionPage, kCboHigh);
                if (positionOf(form.high) <= positionOf(form.targetPosition))
                    return fail(QStringLiteral("The Higher position can not be higher or equal to Target Positon. "
                                               "Please specify a valid position range."),
                                PositionPage, kCboHigh);
            }
        } else if (form.target == BestValue) {
            if (form.bestHigh < 0)
                return fail(QStringLiteral("Please specify a Higher Positon value."), PositionPage, kCboBestHigh);
            if (form.bestLow < 0)
                return fail(QStringLiteral("Please specify a Lower Position value."), PositionPage, kCboBestLow);
            if (positionOf(form.bestHigh) > positionOf(form.bestLow))
                return fail(QStringLiteral(" The Higher position can not be lower than Lower position. Please "
                                           "specify a valid position range."),
                            PositionPage, kCboBestHigh);
        }
    }

    if (among(option, {AllSettings, AutoBidSetting}) && form.autoBid && form.timeBetween) {
        if (!IsValidTime(form.startTime))
            return fail(kInvalidStartTime, AutoBidPage, kTxtStartTime);
        if (!IsValidTime(form.endTime))
            return fail(kInvalidEndTime, AutoBidPage, kTxtEndTime);
    }

    if (among(option, {AllSettings, AdvanceSetting})) {
        if (!IsCurrency(form.preserve))
            return fail(kInvalidPreserve, AdvancedPage, kTxtPreserve);
        if (CsngX(form.preserve) < 0.01f)
            return fail(QStringLiteral("The preserve bid value must bigger then 0.01."), AdvancedPage, kTxtPreserve);
        check.preserve = amountText(form.preserve);
    }
    return check;
}

// ---------------------------------------------------------------------------------------------
// Writing

void saveStrategy(const StrategyForm &form, const QStringList &settingKeywords, const KeywordCollection *keywords,
                  const QString &engine)
{
    const int option = form.option;
    for (const QString &text : settingKeywords) {
        const KeywordPtr kw = keywords ? keywords->item(text) : KeywordPtr();
        if (!kw) {
            WriteLog(QStringLiteral("frmKeywordSetting_Savesetting error: m_colKeywords(") + text +
                     QStringLiteral(") not found"));
            continue;
        }
        if (option <= SelectOption)
            return;
        // One field that cannot be written keeps its value; the others still are.
        auto field = [](const std::function<void()> &write) {
            try {
                write();
            } catch (const std::exception &) {
            }
        };
        const bool all = option == AllSettings;
        if (all || option == UpperLimitOnly)
            field([&] { kw->setMaxBid(form.maxBid); });
        if (all || option == LowerLimitOnly)
            field([&] { kw->setMinBid(form.minBid); });
        if (all || option == URLOnly)
            field([&] { kw->ChangeURL(form.url, engine); });
        if (all || option == PositionSetting) {
            field([&] {
                switch (form.target) {
                case DesiredPosition:
                    kw->setBidTo(positionText(form.targetPosition));
                    break;
                case BestValue:
                    kw->setBidTo(positionText(form.bestHigh) + QLatin1Char('-') + positionText(form.bestLow));
                    break;
                default:
                    kw->setBidTo(QString());
                    break;
                }
            });
            field([&] {
                kw->setRange(form.range ? positionText(form.high) + QLatin1Char('-') + positionText(form.low)
                                        : QString());
            });
        }
        if (all || option == AutoBidSetting) {
            field([&] { kw->setAutoBid(form.autoBid ? QStringLiteral("True") : QStringLiteral("False")); });
            field([&] { kw->setStartTime(form.timeBetween ? form.startTime : QString()); });
            field([&] { kw->setEndTime(form.timeBetween ? form.endTime : QString()); });
            field([&] {
                QString days;
                for (int day = 1; day <= 7; ++day) {
                    if (form.days[size_t(day - 1)])
                        days += QString::number(day);
                }
                kw->setAutoBidDate(days);
            });
        }
        if (all || option == AdvanceSetting)
            field([&] { kw->setPreserveBidValue(form.preserve); });
    }
}

} // namespace keywordstrategy
