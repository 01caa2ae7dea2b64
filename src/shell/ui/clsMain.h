#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Scheduler;
class clsEngine;
class frmMain;

// The account tree's controller: builds the tree from the engine table and the account list
// file Account.vtx, rewrites that file from the tree, deletes an account after asking, and keeps
// the selected node's open-folder picture. Nodes are held by key; a key no node has is no node.
class clsMain final
{
public:
    // Hands itself to the main window, which keeps it.
    explicit clsMain(frmMain *window);
    Q_DISABLE_COPY_MOVE(clsMain)

    std::shared_ptr<clsEngine> EngineObject() const { return m_engine; }
    void setEngineObject(std::shared_ptr<clsEngine> engine) { m_engine = std::move(engine); }

    // The selected node's key; "" until the first selection.
    QString SelectNode() const { return m_selectNode; }
    void setSelectNode(const QString &key);

    // Loads the main window; false when it could not be loaded and is not shown.
    bool Display();
    // Builds the tree afresh: the root, the enabled engines in table order and their accounts.
    bool loadProject();
    // Rewrites Account.vtx from the tree; the sections of engines without a node are kept.
    void SaveAccount();
    // Deletes the selected account's settings file and node after asking; true when it did, with
    // the account's engine and name. Its runs wait while the question is open, and a run working
    // on it refuses the delete. SelectNode then holds the node to select next. `releasing`
    // runs once the account file is gone and before the kept keyword settings go, so that a
    // window showing the account lets go of it without writing anything back.
    using Releasing = std::function<void(const QString &engine, const QString &account)>;
    bool DeleteAccount(QString *engineName = nullptr, QString *accountName = nullptr, const Releasing &releasing = {});

    // Whether a node of the tree has the key, without regard to case; the node of `ownKey` (an
    // account being renamed) does not count.
    bool NodeExists(const QString &key, const QString &ownKey = QString()) const;
    // Adds a new account's node under its engine: the node selected until now gets the closed
    // folder, the new one is expanded, selected and open. False when it could not be added.
    bool addAccountNode(const QString &engine, const QString &account);
    // Gives an account's node its new name and key; the selection follows.
    bool renameNode(const QString &oldKey, const QString &newKey, const QString &text);

    // A scheduled run works on the account now: it is neither renamed nor deleted meanwhile.
    bool scheduledRunWorksOn(const QString &engine, const QString &account) const;
    // The main window's scheduler, whose runs a command holds while it asks.
    Scheduler &scheduler() const;

    // The account nodes' keys in the order they were added.
    QStringList accountKeys() const;
    QString accountListFile() const { return m_sAccountListFile; }

private:
    frmMain *m_window;
    QString m_sAccountListFile;
    QString m_sAccountsFolder;
    QString m_selectNode;
    std::shared_ptr<clsEngine> m_engine;
};
