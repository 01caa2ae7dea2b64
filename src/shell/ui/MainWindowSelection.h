#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <optional>

class AccountTreeWidget;
class QTreeWidget;
class ShellWindowPort;
class clsAccount;

// The main window's account selection and the UI state that follows it: what a node of the tree
// opens, the menus' state before a bid window exists, the tree's own commands and the competitor
// pane below it. It drives the tree and the competitor list it is handed, keeps the node last
// selected and its engine, and reaches the window through its port only.
class MainWindowSelection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindowSelection)

public:
    MainWindowSelection(ShellWindowPort &window, AccountTreeWidget &tree, QTreeWidget &urlList,
                        QObject *parent = nullptr);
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

    // Selects a node as a click on it would, without the tree announcing it first; nothing when
    // no node has the key.
    void selectNode(const QString &key);
    // Selects the first account of the first engine, else that engine, else the root.
    void selectFirstNode();
    // The tree is built afresh or the window goes: the next click opens whatever it selects.
    void forgetLastNode();
    // An account's node has a new key: the node last selected keeps being that account.
    void followRename(const QString &oldKey, const QString &newKey);
    // The selected account was deleted: the competitor pane and the "AutoRun" panel that showed
    // it are emptied, and so are the panels of its bid window when that went with it. (The next
    // node's selection fills them again when it is an account.)
    void forgetDeletedAccount();

    // The node last selected ("" none) and the engine it belongs to.
    QString lastNodeKey() const { return m_oLastNode; }
    QString engineName() const { return m_sEngineName; }
    // The texts of a node and of its parent; "" when there is none.
    QString nodeTextOf(const QString &key) const;
    QString parentTextOf(const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    QString firstSelectionKey() const;
    QSharedPointer<clsAccount> selectedAccount() const;
    void putSelectionBack();
    // The shown account's edits could not be saved, so the window keeps it: the tree goes back to
    // it, and a box says why.
    void keepShownAccount(const clsAccount &shown, const QString &why);
    // Adds the addresses not listed yet, in order, each keyed "Key" and the address.
    void addURLs(const std::optional<QStringList> &urls);

    ShellWindowPort &m_window;
    AccountTreeWidget &m_tree;
    QTreeWidget &m_lvwURLs;
    QString m_oLastNode;
    QString m_sEngineName;
};
