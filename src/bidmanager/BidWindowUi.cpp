#include "BidWindowUi.h"

#include "frame/MainMenus.h"
#include "platform/UiSeams.h"

namespace bidwindowui {

namespace {
const QString kBalance = QStringLiteral("Balance");
const QString kProgress = QStringLiteral("Progress");
const QString kKeywordCount = QStringLiteral("KeywordCount");
} // namespace

QString keywordCountText(int rows)
{
    return QString::number(rows) + QStringLiteral(" keywords");
}

Outcome UpdateUI(const Inputs &in)
{
    Outcome outcome;
    if (in.unattended)
        return outcome;
    if (in.nodeKey.isEmpty()) {
        outcome.kind = Outcome::Failure;
        outcome.error = QStringLiteral("Object variable or With block variable not set: no node of the account tree "
                                       "is selected");
        return outcome;
    }
    if (in.nodeText.compare(in.accountName, Qt::CaseInsensitive) != 0)
        return outcome;

    outcome.kind = Outcome::Apply;
    MainWindowState &s = outcome.state;
    const bool idle = in.idle;
    const bool root = in.nodeKey.contains(QStringLiteral("Root"), Qt::CaseInsensitive);
    const bool child = in.nodeKey.contains(QStringLiteral("Child"), Qt::CaseInsensitive);
    const bool rows = in.rows > 0;
    s.treeIdle = idle;

    using namespace menus;
    auto item = [&s](const QString &menu, int index, bool enabled) {
        s.items.append({menu, index, enabled});
        return enabled;
    };
    // What reads or writes the account's keywords waits for a scheduled run on it to end.
    const bool unlocked = !in.scheduledRun;
    const bool editable = idle && unlocked;
    const bool newAccount = item(FileItems, 1, !root);
    item(FileItems, 2, child && idle);
    item(FileItems, 3, child && idle);
    item(FileItems, 5, idle);
    item(KeywordsItem, 1, unlocked);
    item(KeywordsItem, 2, in.selected && editable);
    item(KeywordsItem, 4, in.selected);
    item(KeywordsItem, 5, in.clipboard && unlocked);
    item(KeywordsItem, 7, unlocked);
    const bool loadKeywords = item(KeywordsItem, 8, editable && in.online);
    const bool property = item(KeywordsItem, 9, in.selected && editable);
    item(KeywordsItem, 11, rows);
    item(URLItems, 1, true);
    item(URLItems, 2, true);
    const bool showAll = item(ViewItems, 1, true);
    const bool showOptimized = item(ViewItems, 2, true);
    const bool report[3] = {item(ReportItems, 1, rows), item(ReportItems, 2, rows), item(ReportItems, 3, rows)};
    const bool autoBid = item(RunItems, 1, editable && in.online);
    const bool manualBids = item(RunItems, 2, true);
    const bool bids[4] = {item(RunMenuBidsItems, 1, editable && in.online),
                          item(RunMenuBidsItems, 2, in.selected && idle), item(RunMenuBidsItems, 3, rows && idle),
                          item(RunMenuBidsItems, 4, editable && in.online && in.fetched)};
    const bool stop = item(RunItems, 4, !idle);

    s.buttons = {{QStringLiteral("NewAccount"), newAccount},
                 {QStringLiteral("LoadKW"), loadKeywords},
                 {QStringLiteral("Property"), property},
                 {QStringLiteral("Show"), showAll},
                 {QStringLiteral("AutoBid"), autoBid},
                 {QStringLiteral("MenuBid"), manualBids},
                 {QStringLiteral("Stop"), stop},
                 {QStringLiteral("Report"), report[0]}};
    s.entries = {{QStringLiteral("Show"), 1, showAll},     {QStringLiteral("Show"), 2, showOptimized},
                 {QStringLiteral("MenuBid"), 1, bids[0]},  {QStringLiteral("MenuBid"), 2, bids[1]},
                 {QStringLiteral("MenuBid"), 3, bids[2]},  {QStringLiteral("MenuBid"), 4, bids[3]},
                 {QStringLiteral("Report"), 1, report[0]}, {QStringLiteral("Report"), 2, report[1]},
                 {QStringLiteral("Report"), 3, report[2]}};

    s.balance = in.balance;
    s.busy = !idle;
    s.keywordCount = keywordCountText(in.rows);
    return outcome;
}

void apply(const MainWindowState &s, MainWindowPort &port)
{
    port.setTreeIdle(s.treeIdle);
    mainwindowstate::apply(port, {s.items, s.buttons, s.entries});
    port.setPanelText(kBalance, s.balance);
    if (s.busy) {
        port.setPanelVisible(kProgress, true);
        port.setProgressVisible(true);
    } else {
        port.setProgressValue(port.progressMinimum());
        port.setProgressVisible(false);
    }
    port.setPanelVisible(kKeywordCount, true);
    port.setPanelText(kKeywordCount, s.keywordCount);
}

} // namespace bidwindowui
