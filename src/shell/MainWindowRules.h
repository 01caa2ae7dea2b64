#pragma once

#include <QDate>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The main window's rules that need no window: the left pane's layout, the stored placement, the
// engine data update at start-up and the toolbar's dispatch.
namespace mainwindow {

// Twips per logical pixel, as the window system counted them for the program's layout.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinLeftPaneTwips = 500;

// The controls of the left pane, in twips relative to the pane.
struct LeftPaneLayout
{
    QRect title;    // lblProjectTitle
    QRect tree;     // tvwAccount
    QRect urlTitle; // lblURLs
    QRect arrow;    // cmdArrow
    QRect urlList;  // lvwURLs
    int urlColumnWidth = 0;
};

// The layout of a pane `paneWidth` wide whose usable height is `height`, with the competitor list
// collapsed or shown. A length below 1 becomes 0.
LeftPaneLayout resizeControl(int paneWidth, int height, bool collapsed);

// "MainFormPos": left, top, width and height joined by ",". Nothing when the text is empty or
// has not exactly four parts; a negative left or top becomes 0. Raises RuntimeError (type
// mismatch) when a part is no number.
std::optional<QRect> parseMainFormPos(const QString &text);
QString mainFormPosText(const QRect &geometry);

// The stored placement, which is the client area (without the window manager's frame), moved
// back onto the screens when its title bar, the `titleHeight` pixels above it, would lie on none
// of them: then the window goes onto the screen nearest to it, as far as it fits, keeping its
// size. `screens` are the screens' available areas; without any the placement stays.
QRect keepTitleBarOnScreen(const QRect &client, int titleHeight, const QList<QRect> &screens);

// The user guide Help opens, one HTML file shipped beside the program.
inline const QString HelpFileName = QStringLiteral("corvane-help.html");
// Where Help finds the guide: a copy in the program folder, the one beside the program (the
// install folder), then one installed in the data folders ("Quennet/Corvane/..."); "" when none.
QString locateHelpFile(const QString &programFolder, const QString &installFolder);

// A stored Boolean ("True", "False" in any capitals, or a number); raises RuntimeError (type
// mismatch) for anything else.
bool storedBoolean(const QString &text);

// Whether the start-up runs the engine data update: always on a first start; otherwise when the
// preference asks for it and the last update was not today (no date counts as not today).
bool engineUpdateDue(int updateEngineData, const QString &lastUpdate, const QDate &today, bool firstStart);

// A menu command: the item array and the 1-based index; index 0 is no command.
struct MenuCommand
{
    QString menu;
    int index = 0;
    friend bool operator==(const MenuCommand &, const MenuCommand &) = default;
};

// What a toolbar button's face runs, by its key (without regard to case).
MenuCommand toolbarFaceCommand(const QString &buttonKey);
// What a drop-down entry runs, by its button's key and its 1-based position; "Edit Account" only
// while an account node is selected.
MenuCommand toolbarEntryCommand(const QString &buttonKey, int position, const QString &selectedNodeKey);

} // namespace mainwindow
