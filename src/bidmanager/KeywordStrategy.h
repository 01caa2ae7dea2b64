#pragma once

#include "frame/DialogFinding.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class KeywordCollection;
class clsKeyword;

// The keyword strategy dialog without its widgets: the values and enabled states of its controls
// as one plain value, how the first selected keyword fills them, the rules that enable controls,
// the checks run on OK and the writing of the chosen group of settings into the keywords.
//
// A control's change from code runs its click handler, as the user's change does; here each
// handler is a plain function of the form and the chains the dialog relies on are plain calls.
namespace keywordstrategy {

// The change options of `cboSelectItem`, by index.
enum ChangeOption : int
{
    NoOption = -1,
    SelectOption = 0, // "Please select an option": writes nothing
    AllSettings = 1,
    UpperLimitOnly = 2,
    LowerLimitOnly = 3,
    URLOnly = 4,
    PositionSetting = 5,
    AutoBidSetting = 6,
    AdvanceSetting = 7,
};

// The pages of `sstSetting`, by index.
enum Page : int
{
    DescriptionPage = 0,
    BidLimitPage = 1,
    PositionPage = 2,
    AutoBidPage = 3,
    AdvancedPage = 4,
};
inline constexpr int kPageCount = 5;

// `optTarget`, by button.
enum PositionTarget : int
{
    DesiredPosition = 1, // "Desired target position:"
    BestValue = 2,       // "Best value position between:"
    StayInPosition = 3,  // "Stay in current position  (eliminate bid gap)"
};

// The texts of the change-option list in index order.
QStringList changeOptionTexts();
// The fourteen lines of `lblDescription`, each ended by CR LF.
QString descriptionText();
// The tips of the "Bid Limit" page.
QString bidLimitTipsText();
// The caption, also the title of every message the checks show.
inline const QString kCaption = QStringLiteral("Keyword Property");

// The controls of the dialog. The five position lists hold "1" to the last position, so a list's
// selection is its index (position - 1), -1 for none. As the dialog opens, before the keyword
// fills it: lists without selection, check boxes clear, boxes empty but the preserve value
// "0.01", the third target selected, everything enabled.
struct StrategyForm
{
    int option = NoOption; // cboSelectItem
    std::array<bool, kPageCount> pageEnabled{true, true, true, true, true};
    int pageShown = DescriptionPage;

    // "Bid Limit"
    QString maxBid; // txtMaxBid
    QString minBid; // txtMinBid
    QString url;    // txtURL
    bool maxBidEnabled = true;
    bool minBidEnabled = true;
    bool urlEnabled = true;

    // "Bid To Position"
    int target = StayInPosition; // optTarget
    int targetPosition = -1;     // cboTargetPosition
    bool range = false;          // chkRange
    int high = -1;               // cboHigh
    int low = -1;                // cboLow
    int bestHigh = -1;           // cboBestHigh
    int bestLow = -1;            // cboBestLow
    bool targetPositionEnabled = true;
    bool rangeEnabled = true;
    bool positionLabelEnabled = true; // lblPosition, the second line of chkRange's caption
    bool highEnabled = true;
    bool lowEnabled = true;
    bool bestHighEnabled = true;
    bool bestLowEnabled = true;

    // "AutoBid"
    bool autoBid = false;     // chkAutoBid
    bool timeBetween = false; // chkTimeBetween
    QString startTime;        // txtStartTime
    QString endTime;          // txtEndTime
    // chkDay 1 (Sunday) to 7 (Saturday), at 0 to 6.
    std::array<bool, 7> days{};
    bool timeBetweenEnabled = true;
    bool startTimeEnabled = true;
    bool endTimeEnabled = true;
    bool daysEnabled = true;

    // "Advanced"
    QString preserve = QStringLiteral("0.01"); // txtPreserve

    friend bool operator==(const StrategyForm &, const StrategyForm &) = default;
};

// The text a position list shows for a selection: "" for none.
QString positionText(int index);

// The first selected keyword shown in a fresh form (the population of the dialog): the change
// option by the number of keywords, the limits and preserve value in two decimals with "." when
// they are numbers, the URL, the position target with its lists, the automatic-bid switch with
// its hours and weekdays. Each field is shown on its own: a stored position that is no position
// from 1 to `lastPos` leaves its list without selection and the rest is still shown. Each such
// problem gives a log line in `log`. A null record (the keyword is not in the collection) shows
// only the change option.
struct Population
{
    StrategyForm form;
    QStringList log;
};
Population populateStrategyForm(const QString &keyword, const clsKeyword *record, qint16 lastPos,
                                qsizetype keywordCount);

// The change option chosen: enables its pages and shows its page; options 1 to 4 set which boxes
// of "Bid Limit" are enabled. No option changes nothing.
void cboSelectItem_Click(StrategyForm &form);
// Enables the hours, weekdays and position controls from the check boxes and the target.
void UpdateUI(StrategyForm &form);
// The range box changed: with the first target and the box ticked, proposes the range from the
// position below the target to the last one, or clears the box and both lists when the target is
// the last position. Then UpdateUI.
void chkRange_Click(StrategyForm &form, qint16 lastPos);
// The target position chosen (first target only): the last position clears the range; a ticked
// range is proposed again below the new target.
void cboTargetPosition_Click(StrategyForm &form, qint16 lastPos);

// The checks run on OK for the form's change option, in their fixed order: the first that fails,
// with its message and the control to focus; or, when all pass, the preserve value as the dialog
// then shows and writes it (options 1 and 7 on a bid-managed engine). `online` is whether the
// engine is bid-managed: otherwise only the URL is checked, and that the hours and the preserve
// value written come back from the keyword settings file as typed. Amounts compare as single-precision
// money values. Raises RuntimeError when an amount overflows.
struct StrategyCheck
{
    std::optional<DialogFinding> finding;
    std::optional<QString> preserve;
};
StrategyCheck validateStrategy(const StrategyForm &form, const QString &engineMin, qint16 lastPos, bool online);

// Writes the group of settings of the form's change option into every keyword named, in order;
// option 0 writes nothing. The URL goes through ChangeURL with the engine's name. A keyword not in
// the collection is logged and skipped.
void saveStrategy(const StrategyForm &form, const QStringList &settingKeywords, const KeywordCollection *keywords,
                  const QString &engine);

} // namespace keywordstrategy
