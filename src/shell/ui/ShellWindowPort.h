#pragma once

#include "platform/UiSeams.h"

#include <memory>

class BidWindow;
class Clock;
class QPoint;
class ShellDialogs;
class WaitBox;
class clsEngine;
class clsMain;

// What the main window's own parts (its account selection and its File commands) use of the
// window besides its status bar, menus and tree: the bid windows it holds, its engine table and
// tree controller, its menus as commands, and the services it was handed.
class ShellWindowPort : public MainWindowPort
{
public:
    // The interactive bid window: null before the first. Opening makes it on first use (null
    // when none can be made or the program is ending); releasing lets it go with deleteLater.
    virtual BidWindow *interactiveBidWindow() const = 0;
    virtual BidWindow *openInteractiveBidWindow() = 0;
    virtual void releaseInteractiveBidWindow() = 0;
    // The hidden bid window of a scheduled run; null when none runs.
    virtual BidWindow *hiddenBidWindow() const = 0;

    // The engine table for the tree and the bid windows to come.
    virtual std::shared_ptr<clsEngine> engineTable() const = 0;
    virtual void setEngineTable(std::shared_ptr<clsEngine> engine) = 0;
    // The account tree's controller; null until one is handed in.
    virtual clsMain *accountTreeController() const = 0;

    // Runs a menu item's command through the item, so that a disabled item does nothing.
    virtual void triggerMenuItem(const QString &itemArray, int index) = 0;
    // Pops the menu of an item array up at a point of the screen.
    virtual void popUpMenu(const QString &itemArray, const QPoint &globalPosition) = 0;
    // Closes the window as its close box does.
    virtual void closeWindow() = 0;

    // The services the window was handed, or their defaults.
    virtual ShellDialogs &dialogs() const = 0;
    virtual const Clock &clock() const = 0;
    virtual void beep() = 0;
    // The wait box of the keyword settings import; null for none.
    virtual WaitBox *convertSettingBox() const = 0;
};
