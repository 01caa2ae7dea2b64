#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's vocabulary: its menus (item arrays addressed by 1-based index, "-" a
// separator), its toolbar buttons and drop-down entries, and its status bar panels. The bid
// window and the main window address them by these names, indexes and keys.
namespace menus {

inline const QString FileItems = QStringLiteral("mnuFileItems");
inline const QString KeywordsItem = QStringLiteral("mnuKeywordsItem");
inline const QString ViewItems = QStringLiteral("mnuViewItems");
inline const QString URLItems = QStringLiteral("mnuURLItems");
inline const QString RunItems = QStringLiteral("mnuRunItems");
inline const QString RunMenuBidsItems = QStringLiteral("mnuRunMenuBidsItems");
inline const QString ReportItems = QStringLiteral("mnuReportItems");
inline const QString HelpItems = QStringLiteral("mnuHelpItems");
inline const QString OpenPageItem = QStringLiteral("mnuOpenPageItem");

// The Keywords menu's items by their index in KeywordsItem (3, 6 and 10 are separators).
enum KeywordsMenuItem : int
{
    KeywordsAdd = 1,
    KeywordsDelete = 2,
    KeywordsCopy = 4,
    KeywordsPaste = 5,
    KeywordsBuild = 7,
    KeywordsLoad = 8,
    KeywordsProperty = 9,
    KeywordsExport = 11,
};

struct MenuItemSpec
{
    QString caption;  // "-" for a separator
    QString shortcut; // in QKeySequence's portable form, e.g. "Ctrl+G"
};

struct MenuSpec
{
    QString name;      // "mnuFile"
    QString caption;   // "&File"
    QString itemArray; // "mnuFileItems"
    QList<MenuItemSpec> items;
    // A submenu: the item array and 1-based index of the item that opens it.
    QString parentArray;
    int parentIndex = 0;
    bool inMenuBar = true;
};

// Every menu: the seven of the menu bar left to right, the "Manual Bids" submenu and the tree's
// popup menu "OpenPage", which the bar never shows.
const QList<MenuSpec> &menuSpecs();
// The menu of an item array (without regard to case); null when there is none.
const MenuSpec *findMenu(const QString &itemArray);

struct ToolbarEntrySpec
{
    QString text;
    QString key;
};

struct ToolbarButtonSpec
{
    QString key; // "" for a separator
    QString caption;
    QString tip;
    QString image;
    QList<ToolbarEntrySpec> entries; // a drop-down button when not empty
    bool isSeparator() const { return key.isEmpty(); }
};

// The twelve toolbar positions, left to right.
const QList<ToolbarButtonSpec> &toolbarSpecs();

// The status bar's first panel, where the program says what it is doing.
inline const QString kDescription = QStringLiteral("Description");

struct PanelSpec
{
    QString key;
    int widthTwips = 0; // the remaining width, at least this much, for the first panel
};

// The status bar panels in order; the first takes the remaining width.
const QList<PanelSpec> &panelSpecs();

} // namespace menus
