#include "clsMain.h"

#include "AccountTreeWidget.h"
#include "frmMain.h"

#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsFileController.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "platform/AppPaths.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"
#include "shell/AccountList.h"
#include "shell/AccountTreeNodes.h"
#include "shell/Scheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kAccountFolder = QStringLiteral("AccountFolder");

} // namespace

clsMain::clsMain(frmMain *window)
    : m_window(window), m_sAccountListFile(AppPaths::current().programFolder() + QStringLiteral("Account.vtx")),
      m_sAccountsFolder(AppPaths::current().programFolder() + QStringLiteral("Accounts/"))
{
    m_window->create(this);
}

void clsMain::setSelectNode(const QString &key)
{
    AccountTreeWidget *tree = m_window->accountTree();
    if (!m_selectNode.isEmpty() && !accounttree::isRootKey(m_selectNode))
        tree->setNodeImage(m_selectNode, kAccountFolder);
    m_selectNode = key;
    if (!accounttree::isRootKey(key))
        tree->setNodeImage(key, QStringLiteral("AccountFolderOpen"));
}

bool clsMain::Display()
{
    return m_window->Form_Load();
}

QStringList clsMain::accountKeys() const
{
    return m_window->accountTree()->accountKeys();
}

bool clsMain::NodeExists(const QString &key, const QString &ownKey) const
{
    const AccountTreeWidget *tree = m_window->accountTree();
    const QTreeWidgetItem *item = tree->node(key);
    return item && (ownKey.isEmpty() || item != tree->node(ownKey));
}

bool clsMain::addAccountNode(const QString &engine, const QString &account)
{
    AccountTreeWidget *tree = m_window->accountTree();
    if (const QString selected = tree->selectedKey(); !accounttree::isRootKey(selected))
        tree->setNodeImage(selected, kAccountFolder);
    return AddNewNode(*m_window, accounttree::engineKey(engine), accounttree::childKey(engine, account), account,
                      QStringLiteral("AccountFolderOpen"));
}

bool clsMain::renameNode(const QString &oldKey, const QString &newKey, const QString &text)
{
    if (!m_window->accountTree()->renameNode(oldKey, newKey, text))
        return false;
    if (m_selectNode.compare(oldKey, Qt::CaseInsensitive) == 0)
        m_selectNode = newKey;
    return true;
}

bool clsMain::loadProject()
{
    try {
        AccountTreeWidget *tree = m_window->accountTree();
        // The nodes join the view in one step, whatever happens below.
        struct Build
        {
            AccountTreeWidget *tree;
            ~Build() { tree->endBuild(); }
        } build{tree};
        tree->beginBuild();
        m_selectNode.clear();
        tree->addNode(QString(), accounttree::RootKey, QStringLiteral("Account"), QStringLiteral("RootAccount"));

        const std::optional<QStringList> engines = m_engine ? m_engine->GetEngineNameCol() : std::nullopt;
        if (!engines)
            return true;
        for (const QString &name : *engines) {
            const QString engine = name.trimmed();
            const QString engineKey = accounttree::engineKey(engine);
            AddNewNode(*m_window, accounttree::RootKey, engineKey, engine, kAccountFolder);
            // The accounts in one step, as AddNewNode would add them one by one: a taken key adds
            // nothing and is logged.
            QList<std::pair<QString, QString>> accounts;
            for (const QString &account : accountlist::readAccounts(m_sAccountListFile, engine))
                accounts.append({accounttree::childKey(engine, account), account});
            for (qsizetype i = tree->addNodes(engineKey, accounts, kAccountFolder).size(); i > 0; --i)
                WriteLog(AddNewNodeKeyTaken);
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsMain_loadProject_Error: ") + errorDescription(e));
        return false;
    }
}

void clsMain::SaveAccount()
{
    try {
        const QTreeWidgetItem *root = m_window->accountTree()->node(accounttree::RootKey);
        if (!root || root->childCount() == 0)
            return;
        QList<accountlist::EngineAccounts> sections;
        QSet<QString> engines;
        for (int i = 0; i < root->childCount(); ++i) {
            const QTreeWidgetItem *engine = root->child(i);
            accountlist::EngineAccounts section{engine->text(0), {}};
            for (int j = 0; j < engine->childCount(); ++j)
                section.accounts.append(engine->child(j)->text(0));
            engines.insert(section.engine.toCaseFolded());
            sections.append(section);
        }
        // The accounts of engines that are switched off, or gone from the engine table, stay in the
        // file, so they come back when the engine does.
        const TextReadResult existing = readTextFile(m_sAccountListFile);
        if (!existing.ok)
            throw RuntimeError(75, QStringLiteral("clsMain.SaveAccount"), existing.error);
        for (const QString &name : accountlist::sectionNames(existing.text)) {
            if (!engines.contains(name.toCaseFolded()))
                sections.append({name, accountlist::readAccounts(m_sAccountListFile, name)});
        }
        clsFileController().saveTextFile(m_sAccountListFile, accountlist::build(sections));
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("SaveAccount_Error: ") + errorDescription(e));
    }
}

bool clsMain::scheduledRunWorksOn(const QString &engine, const QString &account) const
{
    return scheduler().worksOn(engine, account);
}

Scheduler &clsMain::scheduler() const
{
    return m_window->scheduler();
}

bool clsMain::DeleteAccount(QString *engineName, QString *accountName, const Releasing &releasing)
{
    try {
        AccountTreeWidget *tree = m_window->accountTree();
        QTreeWidgetItem *item = tree->currentItem();
        const QString key = AccountTreeWidget::keyOf(item);
        if (!key.contains(QStringLiteral("Child")))
            return false;
        const QString account = item->text(0);
        QTreeWidgetItem *parent = item->parent();
        const QString engine = parent ? parent->text(0) : QString();
        // A run would write the account's files again after they were deleted: none starts while
        // the question is open, and the delete is refused while one works on the account, asked
        // before the question and again as the account goes.
        const Scheduler::Hold hold(scheduler(), engine, account, QStringLiteral("the Delete Account box is open"));
        const auto refusedForARun = [&] {
            if (!scheduledRunWorksOn(engine, account))
                return false;
            showMessage(QStringLiteral("Delete Account"), Scheduler::busyAccountText(account), MsgIcon::Exclamation,
                        MsgButtons::Ok);
            return true;
        };
        if (refusedForARun())
            return false;
        if (showMessage(QStringLiteral("Delete Account"),
                        QStringLiteral("Are you sure you want to delete Account : ") + account + QStringLiteral(" ?"),
                        MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes) != MsgAnswer::Yes)
            return false;
        if (refusedForARun())
            return false;

        QTreeWidgetItem *next = nullptr;
        if (parent) {
            const int at = parent->indexOfChild(item);
            if (at + 1 < parent->childCount())
                next = parent->child(at + 1);
            else if (at > 0)
                next = parent->child(at - 1);
            else
                next = parent;
        }
        if (!next)
            next = tree->node(accounttree::RootKey);
        const QString nextKey = AccountTreeWidget::keyOf(next);

        clsAccount record;
        record.setEngine(engine);
        record.setAccountName(account);
        const QString file = record.accountFilePath();
        if (file.isEmpty())
            throw RuntimeError(52, QStringLiteral("clsMain.DeleteAccount"), QStringLiteral("Bad file name or number"));
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw RuntimeError(75, QStringLiteral("clsMain.DeleteAccount"), QStringLiteral("Path/File access error"));
        if (releasing)
            releasing(engine, account);
        // The settings kept for keywords the engine no longer listed go with the account.
        clsKeywords::dropKeptLines(engine, account);

        tree->removeNode(key);
        m_selectNode = nextKey;
        if (engineName)
            *engineName = engine;
        if (accountName)
            *accountName = account;
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsMain_DeleteAccount error: ") + errorDescription(e));
        return false;
    }
}
