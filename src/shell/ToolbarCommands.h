#pragma once

#include <QString>

// What the main window's toolbar buttons run, as menu commands.
namespace mainwindow {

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
