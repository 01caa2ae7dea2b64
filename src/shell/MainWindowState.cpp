#include "MainWindowState.h"

#include "frame/MainMenus.h"

namespace mainwindowstate {

UiState nodeUiState(const QString &nodeKey, bool bidManaged)
{
    using namespace menus;
    const bool account = nodeKey.contains(QStringLiteral("Child"), Qt::CaseInsensitive);
    const bool root = nodeKey.contains(QStringLiteral("Root"), Qt::CaseInsensitive);

    UiState s;
    s.items = {
        {FileItems, 1, !root},
        {FileItems, 2, account},
        {FileItems, 3, account},
    };
    for (int index : {1, 2, 4})
        s.items.append({KeywordsItem, index, account});
    s.items.append({KeywordsItem, 5, false});
    for (int index : {7, 8, 9, 11})
        s.items.append({KeywordsItem, index, account});
    for (int index : {1, 2})
        s.items.append({ViewItems, index, account});
    for (int index : {1, 2, 3})
        s.items.append({URLItems, index, account});
    for (int index : {1, 2, 3})
        s.items.append({ReportItems, index, account});
    s.items.append({RunItems, 1, account && bidManaged});
    s.items.append({RunItems, 2, account && bidManaged});
    s.items.append({RunItems, 4, account});

    auto item = [&s](const QString &menu, int index) {
        for (const ItemState &i : s.items) {
            if (i.menu == menu && i.index == index)
                return i.enabled;
        }
        return false;
    };
    s.buttons = {
        {QStringLiteral("NewAccount"), item(FileItems, 1)},  {QStringLiteral("LoadKW"), item(KeywordsItem, 8)},
        {QStringLiteral("Property"), item(KeywordsItem, 9)}, {QStringLiteral("Show"), item(ViewItems, 1)},
        {QStringLiteral("AutoBid"), item(RunItems, 1)},      {QStringLiteral("MenuBid"), item(RunItems, 2)},
        {QStringLiteral("Stop"), item(RunItems, 4)},         {QStringLiteral("Report"), item(ReportItems, 1)},
    };
    s.entries = {
        {QStringLiteral("Show"), 1, item(ViewItems, 1)},     {QStringLiteral("Show"), 2, item(ViewItems, 2)},
        {QStringLiteral("Report"), 1, item(ReportItems, 1)}, {QStringLiteral("Report"), 2, item(ReportItems, 2)},
        {QStringLiteral("Report"), 3, item(ReportItems, 3)},
    };
    return s;
}

} // namespace mainwindowstate
