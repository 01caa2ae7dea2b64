/*
 * Builds the main window's menu, toolbar and status bar tables once, on first use, and hands out
 * references to static lists that stay valid for the rest of the run. The itemArray of a menu is
 * what ties it to the 1-based item indexes callers pass, and findMenu looks menus up by it.
 */
#include "MainMenus.h"

namespace menus {

namespace {

// Each caption becomes an item with an empty shortcut; "-" passes through as is and is a separator
// by its caption alone.
QList<MenuItemSpec> items(std::initializer_list<const char *> captions)
{
    QList<MenuItemSpec> list;
    for (const char *c : captions)
        list.append({QString::fromUtf8(c), QString()});
    return list;
}

// Leaves parentArray empty, parentIndex 0 and inMenuBar true, so the result is a top-level
// menu-bar menu unless the caller changes it.
MenuSpec spec(const char *name, const char *caption, const QString &itemArray, QList<MenuItemSpec> items)
{
    MenuSpec m;
    m.name = QString::fromUtf8(name);
    m.caption = QString::fromUtf8(caption);
    m.itemArray = itemArray;
    m.items = std::move(items);
    return m;
}

} // namespace

const QList<MenuSpec> &menuSpecs()
{
    // A function-local static is built on the first call, and C++ makes that start thread-safe;
    // every later call returns the same list.
    static const QList<MenuSpec> specs = [] {
        QList<MenuSpec> m;
        // The bar shows these menus in this order. Items are addressed by position, separators
        // included, so inserting or removing one shifts every later index.
        m.append(spec(
            "mnuFile", "&File", FileItems,
            items({"&New Account", "&Edit Account", "&Delete Account", "-", "Engine &Setting...",
                   "&Import Keyword Settings", "-", "&Update Engine Data File", "&Configuration...", "-", "E&xit"})));
        // Must stay in step with KeywordsMenuItem: Copy is 4, Load Keyword 8 and Export 11, with
        // separators at 3, 6 and 10.
        m.append(spec("mnuKeywords", "&Keywords", KeywordsItem,
                      items({"Add Key&words", "Dele&te Keywords", "-", "&Copy", "&Paste", "-", "Keyword &Builder",
                             "&Load Keyword ", "&Set Keyword Property", "-", "&Export Keywords"})));
        m.append(spec("mnuView", "&Show", ViewItems, items({"Show &All Keywords", "Show &Optimized Keywords"})));
        m.append(spec("mnuURL", "&URL", URLItems,
                      items({"&Edit Competitors URL", "&Show Competitor Position", "&Go to Competitor Web Site"})));
        m.append(spec("mnuRun", "&Run", RunItems, items({"Auto Bid", "Manual Bids", "-", "St&op"})));
        m.append(spec("mnuReport", "&Report", ReportItems, items({"&HTML Format", "&Text Format", "&Excel Format"})));
        m.append(
            spec("mnuHelp", "&Help", HelpItems,
                 items({"&Contents", "-", "&Support", "&Vantor Software on the Web", "-", "&About Vantor Corvane"})));
        // The only menu built from explicit items, so its four entries carry Ctrl shortcuts.
        MenuSpec bids = spec("mnuRunMenuBids", "Manual Bids", RunMenuBidsItems,
                             {{QStringLiteral("&Get Bids"), QStringLiteral("Ctrl+G")},
                              {QStringLiteral("Lookup &Selected Keywords"), QStringLiteral("Ctrl+L")},
                              {QStringLiteral("Lookup &All Keywords"), QStringLiteral("Ctrl+A")},
                              {QStringLiteral("&Update Bids"), QStringLiteral("Ctrl+U")}});
        // Hangs the submenu under Run's second item, "Manual Bids"; inMenuBar false keeps it off
        // the bar.
        bids.parentArray = RunItems;
        bids.parentIndex = 2;
        bids.inMenuBar = false;
        m.append(bids);
        // The tree's popup menu is listed so that findMenu can reach it, but it is kept off the
        // bar.
        MenuSpec openPage = spec("mnuOpenPage", "OpenPage", OpenPageItem, items({"Go to Engine", "Login to Engine"}));
        openPage.inMenuBar = false;
        m.append(openPage);
        return m;
    }();
    return specs;
}

const MenuSpec *findMenu(const QString &itemArray)
{
    for (const MenuSpec &m : menuSpecs()) {
        // Case-insensitive, so "MNUFILEITEMS" finds the File menu. The returned pointer points
        // into the static table.
        if (m.itemArray.compare(itemArray, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

const QList<ToolbarButtonSpec> &toolbarSpecs()
{
    // Each empty {} is a separator, recognised by its empty key, and it counts toward the twelve
    // positions. A button with entries is a drop-down.
    static const QList<ToolbarButtonSpec> specs{
        {QStringLiteral("NewAccount"),
         QStringLiteral("Account"),
         QStringLiteral("Create a new account"),
         QStringLiteral("Project"),
         {{QStringLiteral("New Account"), QStringLiteral("NewAccount")},
          {QStringLiteral("Edit Account"), QStringLiteral("EditAccount")}}},
        {},
        {QStringLiteral("LoadKW"),
         QStringLiteral("Load KW"),
         QStringLiteral("Load keywords from your search engine account"),
         QStringLiteral("LoadKeyword"),
         {}},
        {QStringLiteral("Property"),
         QStringLiteral("Property"),
         QStringLiteral("Keyword Property Setting"),
         QStringLiteral("Property"),
         {}},
        {QStringLiteral("Show"),
         QStringLiteral("Show"),
         QStringLiteral("Show all or selected keywords"),
         QStringLiteral("Show"),
         {{QStringLiteral("Show All Keywords"), QStringLiteral("ShowAll")},
          {QStringLiteral("Show Optimized Keywords"), QStringLiteral("ShowOptimize")}}},
        {},
        {QStringLiteral("AutoBid"),
         QStringLiteral("Auto Bid"),
         QStringLiteral("Update keyword bids automatically"),
         QStringLiteral("AutoBid"),
         {}},
        {QStringLiteral("MenuBid"),
         QStringLiteral("Manual Bid"),
         QStringLiteral("Update keyword bids manually"),
         QStringLiteral("UpdateBid"),
         {{QStringLiteral("Get Bids"), QStringLiteral("GetBids")},
          {QStringLiteral("Look Up Selected Keywords"), QStringLiteral("Lookup")},
          {QStringLiteral("Look Up All Keywords"), QStringLiteral("LookUpAll")},
          {QStringLiteral("Update Bids"), QStringLiteral("UpdateBids")}}},
        {QStringLiteral("Stop"), QStringLiteral("Stop"), QStringLiteral("Stop"), QStringLiteral("Stop"), {}},
        {},
        {QStringLiteral("Report"),
         QStringLiteral("Report"),
         QStringLiteral("Create keyword bid report"),
         QStringLiteral("Report"),
         {{QStringLiteral("HTML Format"), QStringLiteral("HTML")},
          {QStringLiteral("Text Format"), QStringLiteral("Text")},
          {QStringLiteral("Excel Format"), QStringLiteral("Excel")}}},
        {QStringLiteral("Help"), QStringLiteral("Help"), QStringLiteral("Help"), QStringLiteral("Help"), {}},
    };
    return specs;
}

const QList<PanelSpec> &panelSpecs()
{
    // Widths are in twips. Description's 500 is only a minimum, since that panel takes whatever
    // width the others leave.
    static const QList<PanelSpec> specs{{kDescription, 500},
                                        {QStringLiteral("Progress"), 2390},
                                        {QStringLiteral("Balance"), 1801},
                                        {QStringLiteral("KeywordCount"), 1600},
                                        {QStringLiteral("AutoRun"), 2100}};
    return specs;
}

} // namespace menus
