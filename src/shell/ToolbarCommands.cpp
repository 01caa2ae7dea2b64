#include "ToolbarCommands.h"

#include "AccountList.h"
#include "frame/MainMenus.h"

namespace mainwindow {

MenuCommand toolbarFaceCommand(const QString &buttonKey)
{
    using namespace menus;
    static const struct
    {
        const char *key;
        const QString &menu;
        int index;
    } table[] = {
        {"NewAccount", FileItems, 1}, {"LoadKW", KeywordsItem, 8}, {"Property", KeywordsItem, 9},
        {"Show", ViewItems, 1},       {"AutoBid", RunItems, 1},    {"MenuBid", RunMenuBidsItems, 1},
        {"Stop", RunItems, 4},        {"Report", ReportItems, 1},  {"Help", HelpItems, 1},
    };
    for (const auto &row : table) {
        if (buttonKey.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return {row.menu, row.index};
    }
    return {};
}

MenuCommand toolbarEntryCommand(const QString &buttonKey, int position, const QString &selectedNodeKey)
{
    using namespace menus;
    auto is = [&buttonKey](const char *key) { return buttonKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    if (is("NewAccount")) {
        if (position == 1)
            return {FileItems, 1};
        if (position == 2 && accounttree::isAccountKey(selectedNodeKey))
            return {FileItems, 2};
        return {};
    }
    if (is("Show"))
        return {ViewItems, position};
    if (is("MenuBid"))
        return {RunMenuBidsItems, position};
    if (is("Report"))
        return {ReportItems, position};
    return {};
}

} // namespace mainwindow
