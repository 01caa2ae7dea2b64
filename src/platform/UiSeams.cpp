/*
 * Supplies the quiet services that UiServices::current answers with until install replaces them,
 * plus the showMessage and escapeAnswer helpers. defaults() builds each quiet service once as a
 * function-local static and returns pointers to them, so install can fall back member by member
 * without allocating. The headless main window keeps panel text, progress bounds and a set of tree
 * keys seeded with "Root", so reads agree with earlier writes. Every other window call is dropped.
 */
#include "UiSeams.h"

#include <QHash>
#include <QSet>

namespace {

class QuietMessageBox final : public MessageBoxService
{
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons, MsgAnswer defaultButton) override
    {
        // Returns the default button without showing anything, as if the user had accepted the
        // box's default.
        return defaultButton;
    }
};

class QuietFileDialog final : public FileDialogService
{
public:
    // Empty, as a cancelled dialog gives; filterIndex is left as it was.
    QString getOpenFileName(const QString &, const QString &, int *) override { return {}; }
    QString getSaveFileName(const QString &, const QString &, const QString &, int *) override { return {}; }
};

class QuietDesktop final : public DesktopService
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

class QuietBusy final : public BusyPointer
{
public:
    void setBusy(bool) override {}
};

// Remembers what is set so that code run without a window behaves as with one.
class HeadlessMainWindow final : public MainWindowPort
{
public:
    void setPanelText(const QString &key, const QString &text) override { m_panels[key] = text; }
    QString panelText(const QString &key) const override { return m_panels.value(key); }
    void setProgressMaximum(int maximum) override { m_max = maximum; }
    void setProgressValue(int value) override { m_value = value; }
    int progressMaximum() const override { return m_max; }
    int progressValue() const override { return m_value; }
    void setProgressMinimum(int minimum) override { m_min = minimum; }
    int progressMinimum() const override { return m_min; }
    void setProgressVisible(bool) override {}
    void setPanelVisible(const QString &, bool) override {}
    void setMenuItemEnabled(const QString &, int, bool) override {}
    void setMenuItemChecked(const QString &, int, bool) override {}
    void setToolbarButtonEnabled(const QString &, bool) override {}
    void setToolbarEntryEnabled(const QString &, int, bool) override {}
    QString selectedNodeKey() const override { return {}; }
    QString selectedNodeText() const override { return {}; }
    void setTreeIdle(bool) override {}
    bool addTreeNode(const QString &parentKey, const QString &key, const QString &, const QString &) override
    {
        // A node is added only under a known parent and with a new key, so keys stay unique.
        // "Root" is present from the start, so the first nodes go under it.
        if (m_nodes.contains(key) || !m_nodes.contains(parentKey))
            return false;
        m_nodes.insert(key);
        return true;
    }
    bool hasTreeNode(const QString &key) const override { return m_nodes.contains(key); }

private:
    QHash<QString, QString> m_panels;
    QSet<QString> m_nodes{QStringLiteral("Root")};
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

UiServices defaults()
{
    static QuietMessageBox messageBox;
    static QuietFileDialog fileDialog;
    static QuietDesktop desktop;
    static QuietBusy busy;
    static HeadlessMainWindow mainWindow;
    return {&messageBox, &fileDialog, &desktop, &busy, &mainWindow};
}

} // namespace

UiServices &UiServices::current()
{
    // Built on first use, so a call made before any install already gets the quiet defaults.
    static UiServices services = defaults();
    return services;
}

void UiServices::install(const UiServices &services)
{
    // Each null member takes the matching quiet default, so no pointer in current() is ever null.
    // An install replaces every member, so it does not merge with an earlier install.
    const UiServices d = defaults();
    UiServices &c = current();
    c.messageBox = services.messageBox ? services.messageBox : d.messageBox;
    c.fileDialog = services.fileDialog ? services.fileDialog : d.fileDialog;
    c.desktop = services.desktop ? services.desktop : d.desktop;
    c.busy = services.busy ? services.busy : d.busy;
    c.mainWindow = services.mainWindow ? services.mainWindow : d.mainWindow;
}

MsgAnswer showMessage(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                      MsgAnswer defaultButton)
{
    return UiServices::current().messageBox->show(title, text, icon, buttons, defaultButton);
}

MsgAnswer escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    }
    // Reached only for a value outside the enumeration.
    return MsgAnswer::Ok;
}
