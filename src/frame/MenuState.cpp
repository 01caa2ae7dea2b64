/*
 * Pushes a computed enable state onto the main window through its port. Every listed element is
 * set, whether or not it changed, and elements not listed are left as they were.
 */
#include "MenuState.h"

#include "platform/UiSeams.h"

namespace mainwindowstate {

void apply(MainWindowPort &window, const UiState &state)
{
    for (const ItemState &i : state.items)
        window.setMenuItemEnabled(i.menu, i.index, i.enabled);
    for (const ButtonState &b : state.buttons)
        window.setToolbarButtonEnabled(b.key, b.enabled);
    for (const EntryState &e : state.entries)
        window.setToolbarEntryEnabled(e.buttonKey, e.position, e.enabled);
}

} // namespace mainwindowstate
