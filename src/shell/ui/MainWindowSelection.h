#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AccountTreeWidget;
class BidWindow;
class Clock;
class MainWindowPort;
class QAction;
class QMenu;
class QTreeWidget;
class ShellDialogs;
class clsAccount;
class clsEngine;
class clsMain;

// The main window's account selection and the UI state that follows it: what a node of the tree
// opens, the menus' state before a bid window exists, the tree's own commands and the competitor
// pane below it. It keeps the node last selected and its engine; everything else it reads from
// the main window through MainWindowPort and the inputs it is handed.
class MainWindowSelection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindowSelection)

public:
    struct Inputs
    {
        MainWindowPort *window = nullptr;
        AccountTreeWidget *tree = nullptr;
        QTreeWidget *urlList = nullptr;
        std::function<clsMain *()> accountTree;
        std::function<std::shared_ptr<clsEngine>()> engine;
        // The interactive bid window (null before the first), and the one made on first use.
        std::function<BidWindow *()> interactiveWindow;
        std::function<BidWindow *()> openInteractiveWindow;
        // The hidden bid window of a scheduled run; null when none runs.
        std::function<BidWindow *()> hiddenWindow;
        std::function<const Clock &()> clock;
        std::function<ShellDialogs &()> dialogs;
        std::function<void()> beep;
        // The main window's menus by item array, and their items by 1-based index.
        std::function<QMenu *(const QString &)> menu;
        std::function<QAction *(const QString &, int)> menuItem;
    };

    explicit MainWindowSelection(Inputs inputs, QObject *parent = nullptr);
    ~MainWindowSelection() override;

    // The node clicked, by key (the keyboard's moves too).
    void tvwAccount_NodeClick(const QString &key);
    void MenuBid();
    void ShowAutoRunState();
    // The menus' and toolbar's state by the node kind, while there is no interactive bid window.
    void UpdateUI();
    // The tree's commands: the Delete key, the double-click, the popup's engine pages.
    void tvwAccount_KeyDown(int key);
    void tvwAccount_DblClick();
    void mnuOpenPageItem_Click(int index);
    // The competitor pane.
    void LoadURLsList();
    void EditURLs();
    void ShowURLPosition();
    void openCompetitorSite();
    void lvwURLs_DblClick();

    // The node last selected ("" none) and the engine it belongs to.
    QString lastNodeKey() const { return m_oLastNode; }
    void setLastNodeKey(const QString &key) { m_oLastNode = key; }
    QString engineName() const { return m_sEngineName; }
    // The texts of a node and of its parent; "" when there is none.
    QString nodeTextOf(const QString &key) const;
    QString parentTextOf(const QString &key) const;

private:
    void wire();
    QSharedPointer<clsAccount> selectedAccount() const;
    void putSelectionBack();
    // Adds the addresses not listed yet, in order, each keyed "Key" and the address.
    void addURLs(const std::optional<QStringList> &urls);

    Inputs m_in;
    QString m_oLastNode;
    QString m_sEngineName;
};
