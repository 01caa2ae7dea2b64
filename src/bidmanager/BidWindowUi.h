#pragma once

#include "frame/MenuState.h"

#include <QList>
#include <QString>

class MainWindowPort;

// What the main window's menus, toolbar and status bar show for the interactive bid window:
// a pure function of the window's state, applied through the main window's port.
namespace bidwindowui {

struct Inputs
{
    bool unattended = false;
    QString nodeKey;     // the account tree's selected node: "Root", "Engine..." or "Child..."; "" none
    QString nodeText;    // that node's text
    QString accountName; // the account the window shows
    bool idle = true;    // no connector action and no look-up runs
    bool online = false; // the engine is a bid-managed one
    bool selected = false;
    int rows = 0;              // keyword rows of the grid
    bool clipboard = false;    // a Copy has filled the keyword clipboard
    bool fetched = false;      // bids were fetched or updated since the account was bound
    QString balance;           // the account's balance text
    bool scheduledRun = false; // a scheduled run works on the account, or the reload after one waits
};

// The menu items, toolbar buttons and drop-down entries, as the main window's own state sets them.
using mainwindowstate::ButtonState;
using mainwindowstate::EntryState;
using mainwindowstate::ItemState;

struct MainWindowState
{
    bool treeIdle = true;
    QList<ItemState> items;     // in the order they are set
    QList<ButtonState> buttons; // each copying an item's state
    QList<EntryState> entries;  // drop-down entries, each copying an item's state
    QString balance;            // the "Balance" panel
    // Busy: the "Progress" panel and the progress bar are shown. Idle: the bar goes back to its
    // minimum and is hidden; the panel keeps its visibility.
    bool busy = false;
    QString keywordCount; // the "KeywordCount" panel, made visible
};

struct Outcome
{
    enum Kind
    {
        Nothing, // unattended, or the tree shows another node: the main window is not touched
        Apply,
        Failure, // no node selected: nothing is set, `error` says why
    };
    Kind kind = Nothing;
    MainWindowState state;
    QString error;
};

Outcome UpdateUI(const Inputs &inputs);
// Sets the state on the main window in the order of the state's parts.
void apply(const MainWindowState &state, MainWindowPort &port);

// "<n> keywords", the text of the "KeywordCount" panel.
QString keywordCountText(int rows);

} // namespace bidwindowui
