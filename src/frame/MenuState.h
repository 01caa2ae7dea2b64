#pragma once

#include <QList>
#include <QString>

class MainWindowPort;

// The enabled state of the main window's menu items, toolbar buttons and drop-down entries, as
// the main window and the bid window each decide it.
namespace mainwindowstate {

struct ItemState
{
    QString menu; // item array
    int index = 0;
    bool enabled = false;
    friend bool operator==(const ItemState &, const ItemState &) = default;
};

struct ButtonState
{
    QString key;
    bool enabled = false;
    friend bool operator==(const ButtonState &, const ButtonState &) = default;
};

struct EntryState
{
    QString buttonKey;
    int position = 0;
    bool enabled = false;
    friend bool operator==(const EntryState &, const EntryState &) = default;
};

struct UiState
{
    QList<ItemState> items;
    QList<ButtonState> buttons;
    QList<EntryState> entries;
};

// Sets the items, then the buttons and entries, in that order.
void apply(MainWindowPort &window, const UiState &state);

} // namespace mainwindowstate
