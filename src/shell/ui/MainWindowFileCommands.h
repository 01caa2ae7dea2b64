#pragma once

#include <QtGlobal>

class MainWindowSelection;
class Scheduler;
class ShellWindowPort;

// The main window's File menu: adding, editing and deleting accounts, the engine selection and
// update, importing keyword settings, the configuration dialog and Exit. It works on the window
// through its port and on the selection and the scheduler it is handed; it keeps no state of its
// own.
class MainWindowFileCommands final
{
public:
    MainWindowFileCommands(ShellWindowPort &window, MainWindowSelection &selection, Scheduler &scheduler);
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
    // Writes the account tree to the account list file, when the window has a tree controller.
    void saveAccountTree();

    ShellWindowPort &m_window;
    MainWindowSelection &m_selection;
    Scheduler &m_scheduler;
};
