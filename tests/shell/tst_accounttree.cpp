/*
 * Checks how the account tree is built from the engine table and the Account.vtx list, and how
 * SaveAccount writes that list back. TreeFixture works without the shell harness: it installs its
 * window as the current main window, writes the engines' file, loads a fresh engine table and
 * hands it to clsMain before loadProject, so load must run before the tree is inspected. The tests
 * cover round trips of unusual files, duplicates, disabled engines, an unwritable list, node order
 * and keys, selection images, and DeleteAccount's choice of the next node and the files it removes
 * or keeps.
 */
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "shell/ui/ShellImages.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmMain.h"

#include <QTest>

namespace {

// A main window with its tree controller, the engine table read from the simulated engines' file.
struct TreeFixture
{
    // Code that looks up the current main window then finds this fixture's window.
    TreeFixture() { UiServices::current().mainWindow = &window; }

    // The ok flag from loadEngineData is not checked; the result is loadProject's. Each call
    // builds a new engine object, so a second load sees registry changes made since the first.
    bool load(const QStringList &engineNames)
    {
        EngineDataFile().setEngines(engineNames).write();
        auto engine = std::make_shared<clsEngine>();
        bool ok = false;
        engine->loadEngineData(ok);
        main.setEngineObject(engine);
        return main.loadProject();
    }

    QString listFile() const { return env.paths().programFolder() + "Account.vtx"; }
    void writeList(const QByteArray &bytes) const { writeFileBytes(listFile(), bytes); }
    QByteArray list() const { return readFileBytes(listFile()); }

    // "Engine: a, b" per engine node, in display order.
    QStringList shape() const
    {
        QStringList lines;
        QTreeWidgetItem *root = window.accountTree()->node("Root");
        for (int i = 0; i < root->childCount(); ++i) {
            QStringList accounts;
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                accounts << root->child(i)->child(j)->text(0);
            lines << root->child(i)->text(0) + ": " + accounts.join(", ");
        }
        return lines;
    }

    // Sets the tree's selection through selectQuietly and then tells clsMain through
    // setSelectNode, so clsMain's selected key is set explicitly rather than by a click.
    void select(const QString &key)
    {
        window.accountTree()->selectQuietly(key);
        main.setSelectNode(key);
    }

    // Members are built in declaration order: environment and fake UI first, then the window, then
    // clsMain, which is given the window's address.
    TestEnvironment env;
    FakeUi ui;
    frmMain window;
    clsMain main{&window};
};

// Equal cache keys mean the node carries the icon imgEnable returns for that name, not merely a
// look-alike image.
bool hasImage(const frmMain &window, const QString &key, const QString &image)
{
    return window.accountTree()->node(key)->icon(0).cacheKey() == shellimages::imgEnable(image).cacheKey();
}

} // namespace

// The account tree and the account list file Account.vtx.
class tst_accounttree : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the engine table, the list file's bytes, the tree's shape after loading and
    // the bytes SaveAccount writes. Engines and accounts display sorted without regard to case;
    // the saved file renumbers accounts from 1, sets Last to their count, drops a repeated name,
    // uses the table's capitals for the section, keeps sections of engines not in the table after
    // the others, and ends with an extra blank line.
    void roundTrip_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<QByteArray>("saved");
        const QStringList two{"FindWhat", "Espotting"};
        // The name's byte is read as Windows-1252 for display and written back as the same byte.
        QTest::addRow("Windows-1252 names") << two << QByteArray("[FindWhat]\r\n1=Caf\xe9\r\nLast=1\r\n")
                                            << QStringList{"Espotting: ", "FindWhat: Caf\u00e9"}
                                            << QByteArray("[FindWhat]\r\n1=Caf\xe9\r\nLast=1\r\n\r\n\r\n");
        // Keys 1 and 3 are saved as 1 and 2 in name order, so Last becomes 2.
        QTest::addRow("keys 1 and 3") << two << QByteArray("[FindWhat]\r\n1=b\r\n3=a\r\nLast=3\r\n")
                                      << QStringList{"Espotting: ", "FindWhat: a, b"}
                                      << QByteArray("[FindWhat]\r\n1=a\r\n2=b\r\nLast=2\r\n\r\n\r\n");
        // Last=9 with one account is saved as Last=1.
        QTest::addRow("Last too large") << two << QByteArray("[FindWhat]\r\n1=b\r\nLast=9\r\n")
                                        << QStringList{"Espotting: ", "FindWhat: b"}
                                        << QByteArray("[FindWhat]\r\n1=b\r\nLast=1\r\n\r\n\r\n");
        QTest::addRow("section in other capitals")
            << two << QByteArray("[findwhat]\r\n1=Shop\r\nLast=1\r\n") << QStringList{"Espotting: ", "FindWhat: Shop"}
            << QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n\r\n");
        QTest::addRow("a duplicate shown once") << two << QByteArray("[FindWhat]\r\n1=Shop\r\n2=Shop\r\nLast=2\r\n")
                                                << QStringList{"Espotting: ", "FindWhat: Shop"}
                                                << QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n\r\n");
        QTest::addRow("a section of an engine not in the table is kept")
            << two << QByteArray("[Gone]\r\n1=Old\r\nLast=1\r\n\r\n[Espotting]\r\n1=z\r\n2=Y\r\nLast=2\r\n")
            << QStringList{"Espotting: Y, z", "FindWhat: "}
            << QByteArray("[Espotting]\r\n1=Y\r\n2=z\r\nLast=2\r\n\r\n[Gone]\r\n1=Old\r\nLast=1\r\n\r\n\r\n");
        // With no list file and no accounts, the saved file holds a single line break.
        QTest::addRow("all empty") << two << QByteArray() << QStringList{"Espotting: ", "FindWhat: "}
                                   << QByteArray("\r\n");
        // With an empty engine table, SaveAccount leaves the file byte for byte as it was.
        QTest::addRow("no engine: untouched") << QStringList{} << QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n")
                                              << QStringList{} << QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n");
        // clang-format on
    }
    void roundTrip()
    {
        QFETCH(QStringList, engines);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shape);
        QFETCH(QByteArray, saved);
        TreeFixture f;
        // An empty row means no list file at all, not an empty one.
        if (!file.isEmpty())
            f.writeList(file);
        QVERIFY(f.load(engines));
        QCOMPARE(f.shape(), shape);
        f.main.SaveAccount();
        QCOMPARE(f.list(), saved);
    }

    // A repeated name is shown once, and the rejected second node is logged.
    void duplicateLogged()
    {
        TreeFixture f;
        f.writeList("[FindWhat]\r\n1=Shop\r\n2=Shop\r\nLast=2\r\n");
        QVERIFY(f.load({"FindWhat"}));
        QVERIFY(f.env.errorLog().contains("modCommon_AddNewNodeError: Key is not unique in collection"));
    }

    // A registry value of 0 hides an engine from the tree, yet SaveAccount keeps its section after
    // the shown engines' sections; a value of 1 brings it back with its account on the next load.
    void disabledEngineKeepsItsAccounts()
    {
        TreeFixture f;
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, "Kanoodle", REG_SZ, "0");
        f.writeList("[Kanoodle]\r\n1=Beta\r\nLast=1\r\n\r\n[FindWhat]\r\n1=Shop\r\nLast=1\r\n");
        QVERIFY(f.load({"FindWhat", "Kanoodle"}));
        QCOMPARE(f.shape(), QStringList{"FindWhat: Shop"});
        f.main.SaveAccount();
        QCOMPARE(f.list(),
                 QByteArray("[FindWhat]\r\n1=Shop\r\nLast=1\r\n\r\n[Kanoodle]\r\n1=Beta\r\nLast=1\r\n\r\n\r\n"));

        // Switched on again, the engine comes back with its account.
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, "Kanoodle", REG_SZ, "1");
        QVERIFY(f.load({"FindWhat", "Kanoodle"}));
        QCOMPARE(f.shape(), (QStringList{"FindWhat: Shop", "Kanoodle: Beta"}));
    }

    void unreadableListNotOverwritten()
    {
        TreeFixture f;
        QVERIFY(f.load({"FindWhat"}));
        // A folder at the list's path makes the save fail; it is logged and the folder stays.
        QDir().mkpath(f.listFile()); // a folder where the file should be
        f.main.SaveAccount();
        QVERIFY(QFileInfo(f.listFile()).isDir());
        QVERIFY(f.env.errorLog().contains("SaveAccount_Error: "));
    }

    // Accounts display sorted without case, while accountKeys keeps the order nodes were added.
    // Node lookup ignores case, and a second loadProject rebuilds the keys rather than adding to
    // them and clears the selected key.
    void orderAndKeys()
    {
        TreeFixture f;
        f.writeList("[FindWhat]\r\n1=zeta\r\n2=Alpha\r\n3=beta\r\nLast=3\r\n\r\n[Espotting]\r\n1=Books\r\nLast=1\r\n");
        QVERIFY(f.load({"FindWhat", "Espotting"}));
        QCOMPARE(f.shape(), (QStringList{"Espotting: Books", "FindWhat: Alpha, beta, zeta"}));
        // The keys in the order they were added: engine table order, then the file's order.
        QCOMPARE(f.main.accountKeys(),
                 (QStringList{"ChildFindWhatzeta", "ChildFindWhatAlpha", "ChildFindWhatbeta", "ChildEspottingBooks"}));
        QCOMPARE(f.window.accountTree()->node("Root")->text(0), QStringLiteral("Account"));
        QVERIFY(f.window.accountTree()->node("engineespotting")); // keys without case
        // A rebuild starts afresh.
        f.select("ChildFindWhatbeta");
        QVERIFY(f.main.loadProject());
        QCOMPARE(f.main.accountKeys().size(), 4);
        QCOMPARE(f.main.SelectNode(), QString());
    }

    // The selected engine or account node shows the open folder and the previously selected node
    // returns to the closed one, while the root keeps its own image. An unknown key is stored as
    // given with no node changed.
    void selectNodeImages()
    {
        TreeFixture f;
        f.writeList("[FindWhat]\r\n1=Shop\r\n2=Alpha\r\nLast=2\r\n");
        QVERIFY(f.load({"FindWhat"}));
        f.select("ChildFindWhatShop");
        QVERIFY(hasImage(f.window, "ChildFindWhatShop", "AccountFolderOpen"));
        f.select("EngineFindWhat");
        QVERIFY(hasImage(f.window, "ChildFindWhatShop", "AccountFolder"));
        QVERIFY(hasImage(f.window, "EngineFindWhat", "AccountFolderOpen"));
        f.select("Root");
        QVERIFY(hasImage(f.window, "EngineFindWhat", "AccountFolder"));
        QVERIFY(hasImage(f.window, "Root", "RootAccount"));
        f.main.setSelectNode("ChildNoSuchNode"); // no node: nothing happens
        QCOMPARE(f.main.SelectNode(), QStringLiteral("ChildNoSuchNode"));
    }

    // Which node is selected after a deletion: the next account below in sorted order, the one
    // above when the deleted account is lowest, and the engine node when it was the only account.
    // In the first row the sorted accounts are Alpha, Shop and Zed, so deleting Shop selects Zed.
    void deleteAccount_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("accounts");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("next");
        QTest::addRow("the next one") << QByteArray("1=Shop\r\n2=Alpha\r\n3=Zed\r\nLast=3\r\n") << "ChildFindWhatShop"
                                      << "ChildFindWhatZed";
        QTest::addRow("the lowest: the one above") << QByteArray("1=Shop\r\n2=Zed\r\nLast=2\r\n") << "ChildFindWhatZed"
                                                   << "ChildFindWhatShop";
        QTest::addRow("the only one: its engine") << QByteArray("1=Shop\r\nLast=1\r\n") << "ChildFindWhatShop"
                                                  << "EngineFindWhat";
        // clang-format on
    }
    // After a Yes, the node and its key are gone, the out-parameters give the engine and account,
    // and the account's settings file is removed while its keyword and URL files are kept.
    void deleteAccount()
    {
        QFETCH(QByteArray, accounts);
        QFETCH(QString, selected);
        QFETCH(QString, next);
        TreeFixture f;
        f.writeList("[FindWhat]\r\n" + accounts);
        QVERIFY(f.load({"FindWhat"}));
        const QString name = f.window.accountTree()->node(selected)->text(0);
        const QString folder = f.env.paths().programFolder() + "Accounts/FindWhat/" + name + "/";
        writeFileBytes(folder + name + ".dat", "[Login Detail]\r\n");
        writeFileBytes(folder + "Keywords.dat", "k");
        writeFileBytes(folder + "URLs.dat", "u");
        f.select(selected);
        f.ui.messageBox.script = {MsgAnswer::Yes};

        QString engine, account;
        QVERIFY(f.main.DeleteAccount(&engine, &account));

        QCOMPARE(f.ui.messageBox.shown.size(), 1);
        QCOMPARE(f.ui.messageBox.shown.first().title, QStringLiteral("Delete Account"));
        QCOMPARE(f.ui.messageBox.shown.first().text,
                 QStringLiteral("Are you sure you want to delete Account : ") + name + " ?");
        QCOMPARE(f.ui.messageBox.shown.first().icon, MsgIcon::Question);
        QCOMPARE(f.main.SelectNode(), next);
        QCOMPARE(engine, QStringLiteral("FindWhat"));
        QCOMPARE(account, name);
        QVERIFY(!f.window.hasTreeNode(selected));
        QVERIFY(!f.main.accountKeys().contains(selected));
        QVERIFY(!QFileInfo::exists(folder + name + ".dat"));
        QVERIFY(QFileInfo::exists(folder + "Keywords.dat"));
        QVERIFY(QFileInfo::exists(folder + "URLs.dat"));
    }

    // The three refusals: the question answered No, a Yes for a name that cannot be a file name,
    // and an engine node, for which no question is asked.
    void deleteRefused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addRow("answered No") << "Shop" << int(MsgAnswer::No) << 1;
        QTest::addRow("a name that cannot be a file name") << "a:b" << int(MsgAnswer::Yes) << 1;
        QTest::addRow("an engine node") << "" << int(MsgAnswer::Yes) << 0;
        // clang-format on
    }
    void deleteRefused()
    {
        QFETCH(QString, account);
        QFETCH(int, answer);
        QFETCH(int, questions);
        TreeFixture f;
        // The key is built the same way the tree does, Child plus engine plus account, or Engine
        // plus engine for the empty row.
        f.writeList(("[FindWhat]\r\n1=" + account + "\r\n2=Other\r\nLast=2\r\n").toLatin1());
        QVERIFY(f.load({"FindWhat"}));
        const QString key = account.isEmpty() ? QStringLiteral("EngineFindWhat") : QString("ChildFindWhat" + account);
        f.select(key);
        f.ui.messageBox.script = {MsgAnswer(answer)};
        QVERIFY(!f.main.DeleteAccount());
        QCOMPARE(f.ui.messageBox.shown.size(), questions);
        QVERIFY(f.window.hasTreeNode(key));
        QCOMPARE(f.main.SelectNode(), key);
        // Only the unusable file name produces a logged error; the other refusals are silent.
        QCOMPARE(f.env.errorLog().contains("clsMain_DeleteAccount error: "), account == "a:b");
    }
};

QTEST_MAIN(tst_accounttree)
#include "tst_accounttree.moc"
