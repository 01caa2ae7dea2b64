#pragma once

#include "frame/MenuState.h"

#include <QString>

// What the main window decides from the selected node alone, before a bid window exists.
namespace mainwindowstate {

// The enabled menu items for a node key (an account: "Child" in it; the root: "Root" in it; both
// without regard to case) and whether its engine is bid-managed; then the toolbar buttons and
// drop-down entries that copy the items they run. Items the table does not name are left out.
UiState nodeUiState(const QString &nodeKey, bool bidManaged);

} // namespace mainwindowstate
