#pragma once

#include <QString>
#include <QUrl>

// The small interfaces through which core code talks to the user. The shell installs the Qt
// implementations; tests install recording fakes. Core code never opens a widget.

enum class MsgIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No
};

class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual MsgAnswer show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                           MsgAnswer defaultButton) = 0;
    // The program ends, and nobody may be there to answer: every box shown now closes as its
    // Escape key would close it (escapeAnswer), and every later box answers so at once, unseen.
    virtual void endAsking() {}
};

// The answer of a box closed without a choice, as its Escape key closes it: Cancel where it has
// one, else No, else Abort; Ok for a box with nothing else.
MsgAnswer escapeAnswer(MsgButtons buttons);

class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // Filters in the "Text files (*.txt)|*.txt|All Files (*.*)|*.*" form; `filterIndex` is 1-based
    // and is updated with the user's choice. "" on cancel.
    virtual QString getOpenFileName(const QString &folder, const QString &filter, int *filterIndex) = 0;
    virtual QString getSaveFileName(const QString &folder, const QString &defaultName, const QString &filter,
                                    int *filterIndex) = 0;
};

class DesktopService
{
public:
    virtual ~DesktopService() = default;
    // Opens a web address or local file in the user's default program. Called only with targets
    // already checked by the caller.
    virtual bool openUrl(const QUrl &url) = 0;
};

class BusyPointer
{
public:
    virtual ~BusyPointer() = default;
    // One level, not a stack: false always returns to the default pointer.
    virtual void setBusy(bool busy) = 0;
};

class MainWindowPort
{
public:
    virtual ~MainWindowPort() = default;
    // Status bar panels by key: "Description", "Progress", "Balance", "KeywordCount", "AutoRun".
    virtual void setPanelText(const QString &key, const QString &text) = 0;
    virtual QString panelText(const QString &key) const = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual int progressMaximum() const = 0;
    virtual int progressValue() const = 0;
    virtual void setProgressMinimum(int minimum) = 0;
    virtual int progressMinimum() const = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setPanelVisible(const QString &key, bool visible) = 0;
    // Menu items by the menu's item array ("mnuFileItems", "mnuKeywordsItem", "mnuViewItems",
    // "mnuURLItems", "mnuRunItems", "mnuRunMenuBidsItems", "mnuReportItems", "mnuHelpItems",
    // "mnuOpenPageItem"), without regard to case, and 1-based index, separators counted.
    virtual void setMenuItemEnabled(const QString &menu, int index, bool enabled) = 0;
    virtual void setMenuItemChecked(const QString &menu, int index, bool checked) = 0;
    // Toolbar buttons by key, their drop-down entries by the button's key and 1-based position;
    // keys without regard to case.
    virtual void setToolbarButtonEnabled(const QString &key, bool enabled) = 0;
    virtual void setToolbarEntryEnabled(const QString &buttonKey, int position, bool enabled) = 0;
    // The account tree's selected node: "" when none is selected.
    virtual QString selectedNodeKey() const = 0;
    virtual QString selectedNodeText() const = 0;
    // An attribute of the tree that follows whether the interactive bid window is idle.
    virtual void setTreeIdle(bool idle) = 0;
    // Adds a child node to the account tree: false when the key is taken or the parent missing.
    // The new node is expanded, selected and keeps its children sorted.
    virtual bool addTreeNode(const QString &parentKey, const QString &key, const QString &text,
                             const QString &imageKey) = 0;
    virtual bool hasTreeNode(const QString &key) const = 0;
};

// The services in force. Each pointer is never null: until the shell or a test installs its own,
// quiet defaults answer (message boxes with their default button, dialogs cancelled).
struct UiServices
{
    MessageBoxService *messageBox = nullptr;
    FileDialogService *fileDialog = nullptr;
    DesktopService *desktop = nullptr;
    BusyPointer *busy = nullptr;
    MainWindowPort *mainWindow = nullptr;

    static UiServices &current();
    // Installs the given services; null members fall back to the quiet defaults.
    static void install(const UiServices &services);
};

// Shows a message box through the current service.
MsgAnswer showMessage(const QString &title, const QString &text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultButton = MsgAnswer::Ok);

// Sets the busy pointer for its lifetime.
class BusyScope final
{
public:
    BusyScope() { UiServices::current().busy->setBusy(true); }
    ~BusyScope() { UiServices::current().busy->setBusy(false); }
    Q_DISABLE_COPY_MOVE(BusyScope)
};

// Shows the normal pointer again after a wait whose start was set elsewhere.
inline void restoreBusyPointer()
{
    UiServices::current().busy->setBusy(false);
}
