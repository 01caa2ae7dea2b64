#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class AccountTreeWidget;
class BidWindow;
class MainWindowPort;
class MainWindowSelection;
class Scheduler;
class ShellDialogs;
class WaitBox;
class clsEngine;
class clsMain;

// The main window's File menu: adding, editing and deleting accounts, the engine selection and
// update, importing keyword settings, the configuration dialog and Exit. It works on the main
// window through MainWindowPort, on the selection, the scheduler and the account tree it is
// handed, and keeps no state of its own.
class MainWindowFileCommands final
{
public:
    struct Inputs
    {
        MainWindowPort *window = nullptr;
        AccountTreeWidget *tree = nullptr;
        MainWindowSelection *selection = nullptr;
        Scheduler *scheduler = nullptr;
        std::function<clsMain *()> accountTree;
        std::function<ShellDialogs &()> dialogs;
        // The interactive bid window (null before the first), and its release.
        std::function<BidWindow *()> interactiveWindow;
        std::function<void()> releaseInteractiveWindow;
        std::function<BidWindow *()> hiddenWindow;
        // Hands a new engine table to the main window.
        std::function<void(std::shared_ptr<clsEngine>)> setEngine;
        std::function<void()> selectFirstNode;
        // Closes the main window (Exit).
        std::function<void()> close;
        // The wait box of the import; null for none.
        std::function<WaitBox *()> convertSettingBox;
    };

    explicit MainWindowFileCommands(Inputs inputs);
    Q_DISABLE_COPY_MOVE(MainWindowFileCommands)

    // The File menu's command by item index.
    void mnuFileItems_Click(int index);
    void AddAccount();
    void EditAccount();
    void deleteSelectedAccount();
    void Engingsetting();
    void importKeywordSettings();
    void ShowConfiguration();
    // A new engine table for the tree and the bid windows to come.
    void reloadEngineTable();

private:
    Inputs m_in;
};
