#pragma once

#include "platform/UiSeams.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// Records every message box and answers from a script (the default button once it runs out).
class FakeMessageBox final : public MessageBoxService
{
public:
    struct Shown
    {
        QString title;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
        MsgAnswer defaultButton;
    };

    MsgAnswer show(const QString &title, const QString &text, MsgIcon icon, MsgButtons buttons,
                   MsgAnswer defaultButton) override;
    // From now on every box answers as its Escape key would, unseen (kept in `unseen`).
    void endAsking() override { ended = true; }
    // The texts shown, in order.
    QStringList texts() const;

    QList<MsgAnswer> script;
    QList<Shown> shown;
    bool ended = false;
    QList<Shown> unseen;
    // Runs while a box is shown, before it is answered: what the program's timers would do in the
    // box's event loop.
    std::function<void(const Shown &)> whileShown;
};

class FakeFileDialog final : public FileDialogService
{
public:
    QString getOpenFileName(const QString &folder, const QString &filter, int *filterIndex) override;
    QString getSaveFileName(const QString &folder, const QString &defaultName, const QString &filter,
                            int *filterIndex) override;

    QString answer; // "" acts as a cancel
    int answerFilterIndex = 1;
    QStringList calls; // "open" or "save:<default name>"
    QString lastFolder;
};

class FakeDesktop final : public DesktopService
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return accept;
    }
    QList<QUrl> opened;
    bool accept = true; // false: no program takes what is opened
};

class FakeBusyPointer final : public BusyPointer
{
public:
    void setBusy(bool busy) override
    {
        this->busy = busy;
        ++changes;
    }
    bool busy = false;
    int changes = 0;
};

// The main window's panels, progress bar and account tree, remembered for assertions.
class FakeMainWindow final : public MainWindowPort
{
public:
    void setPanelText(const QString &key, const QString &text) override;
    QString panelText(const QString &key) const override { return panels.value(key); }
    void setProgressMaximum(int maximum) override { progressMax = maximum; }
    void setProgressValue(int value) override { progress = value; }
    int progressMaximum() const override { return progressMax; }
    int progressValue() const override { return progress; }
    void setProgressMinimum(int minimum) override { progressMin = minimum; }
    int progressMinimum() const override { return progressMin; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setPanelVisible(const QString &key, bool visible) override { panelVisible[key] = visible; }
    void setMenuItemEnabled(const QString &menu, int index, bool enabled) override;
    void setMenuItemChecked(const QString &menu, int index, bool checked) override;
    void setToolbarButtonEnabled(const QString &key, bool enabled) override { toolbar[key.toLower()] = enabled; }
    void setToolbarEntryEnabled(const QString &buttonKey, int position, bool enabled) override;
    QString selectedNodeKey() const override { return selectedKey; }
    QString selectedNodeText() const override { return nodeTexts.value(selectedKey); }
    void setTreeIdle(bool idle) override { treeIdle = idle; }
    bool addTreeNode(const QString &parentKey, const QString &key, const QString &text,
                     const QString &imageKey) override;
    bool hasTreeNode(const QString &key) const override { return nodes.contains(key); }

    // "menu:index" with the menu's item array in lower case, e.g. "mnurunitems:4".
    static QString itemKey(const QString &menu, int index);
    // "key:position" with the button's key in lower case, e.g. "menubid:2".
    static QString entryKey(const QString &buttonKey, int position);

    QHash<QString, QString> panels;
    QHash<QString, QStringList> panelHistory; // every text set, per panel
    QHash<QString, bool> panelVisible;
    int progressMin = 0;
    int progressMax = 100;
    int progress = 0;
    bool progressVisible = true;
    QHash<QString, bool> menuItems;                                     // itemKey -> enabled
    QHash<QString, bool> menuChecked;                                   // itemKey -> check mark
    QHash<QString, bool> toolbar;                                       // button key in lower case -> enabled
    QHash<QString, bool> toolbarEntries;                                // entryKey -> enabled
    QHash<QString, QString> nodes{{QStringLiteral("Root"), QString()}}; // key -> parent key
    QHash<QString, QString> nodeTexts;
    QString selectedKey; // the node a test has selected
    bool treeIdle = true;
};

// Installs a full set of fakes for its lifetime and puts the quiet defaults back afterwards.
class FakeUi final
{
public:
    FakeUi();
    ~FakeUi();
    Q_DISABLE_COPY_MOVE(FakeUi)

    FakeMessageBox messageBox;
    FakeFileDialog fileDialog;
    FakeDesktop desktop;
    FakeBusyPointer busy;
    FakeMainWindow mainWindow;
};
