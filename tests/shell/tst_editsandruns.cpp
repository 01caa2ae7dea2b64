// What the user changes in an account is kept, whenever its scheduled run becomes due: the
// program as it starts, with its own scheduler, main window and bid windows over the account's
// files, a scripted connector and a simulated search engine. The run of the account the bid window
// shows waits while that window is online, has a dialog open or a cell being edited, and starts
// once the window has come to rest and saved what it holds. A command of the main window that acts
// on the account's files (Delete Account, Import Keyword Settings) holds its run while it asks, and
// a save that fails holds it until the edit is saved.
#include "EditDesk.h"
#include "EngineDataFile.h"
#include "FakeConnector.h"
#include "FakeHttpServer.h"
#include "FakeKeywordDialogs.h"
#include "FakeSearchEngine.h"
#include "FileSystemFaults.h"
#include "ShellHarness.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/KeywordImport.h"
#include "bidmanager/ui/BidSessionWindow.h"
#include "bidmanager/ui/KeywordGridView.h"
#include "bidmanager/ui/frmAutoBid.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"
#include "data/SettingKeys.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "frame/MainMenus.h"
#include "platform/IniFile.h"
#include "shell/AccountList.h"
#include "shell/Scheduler.h"
#include "shell/ui/AccountTreeWidget.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmAccount.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

using Desk = EditDesk;
const QString kDeskEngine = EditDesk::kEngine;

// The ways the user changes an account.
enum class Road
{
    GridEdit,      // the upper limit of "a" typed into its cell: 9
    StrategyOk,    // the strategy dialog's OK on "a" with an upper limit of 2.50
    AddKeywords,   // Add Keywords with "fresh one" typed
    BuilderAdd,    // the Keyword Builder adds "built"
    MenuDelete,    // the Keywords menu's Delete of "mine", confirmed
    Paste,         // "pasted" pasted
    Import,        // Add Keywords importing a file that holds "imported"
    AccountDialog, // the account dialog's OK with a default upper limit of 0.50
};

// When the account's scheduled run becomes due.
enum class Moment
{
    Before,   // before the change: the run works first, the change follows as soon as it may
    Dialog,   // while the change's dialog (or message box) is open
    LookUp,   // while the bid window looks its keywords up
    GetBids,  // while it gets the bids
    Update,   // while it updates the bids
    CellEdit, // while a cell is being edited
};

// A command of the main window, or a save, that meets the account's scheduled run.
enum class Command
{
    DeleteNo,        // the Delete Account box answered No, the run falling due while it is open
    DeleteYes,       // the same box answered Yes
    DeleteDuringRun, // Delete Account chosen while a run works on the account
    SaveRefused,     // the window's edit cannot be saved when the run falls due
    ImportAsked,     // Import Keyword Settings, the run falling due while its question is open
    ImportCompleted, // the same, while its "completed" box is open
};

// The road can be taken while the bid window runs a step of its own (the menus offer it then).
bool takenWhileOnline(Road road)
{
    return road != Road::StrategyOk && road != Road::MenuDelete && road != Road::AccountDialog;
}
} // namespace

class tst_editsandruns : public QObject
{
    Q_OBJECT

private slots:
    // Every way of changing the account, with its scheduled run becoming due at every moment the
    // change can meet it: after the run and the reload that follows it, the change is in the
    // files and in the window, and a grid edit is never refused.
    void everyChangeSurvivesTheRun_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<Moment>("moment");
        const QList<std::pair<Road, QString>> roads = {
            {Road::GridEdit, "grid edit"},
            {Road::StrategyOk, "strategy dialog OK"},
            {Road::AddKeywords, "Add Keywords"},
            {Road::BuilderAdd, "Keyword Builder add"},
            {Road::MenuDelete, "Delete"},
            {Road::Paste, "Paste"},
            {Road::Import, "import"},
            {Road::AccountDialog, "account dialog OK"},
        };
        const QList<std::pair<Moment, QString>> moments = {
            {Moment::Before, "due before the change"}, {Moment::Dialog, "due while its dialog is open"},
            {Moment::LookUp, "due during a look-up"},  {Moment::GetBids, "due during Get Bids"},
            {Moment::Update, "due during an update"},  {Moment::CellEdit, "due while a cell is edited"},
        };
        for (const auto &[road, roadName] : roads) {
            for (const auto &[moment, momentName] : moments) {
                // Paste opens no dialog; a cell editor is open only for a grid edit.
                if ((moment == Moment::Dialog && road == Road::Paste) ||
                    (moment == Moment::CellEdit && road != Road::GridEdit))
                    continue;
                QTest::addRow("%s, %s", qPrintable(roadName), qPrintable(momentName)) << road << moment;
            }
        }
    }
    void everyChangeSurvivesTheRun()
    {
        QFETCH(Road, road);
        QFETCH(Moment, moment);
        Desk d;
        QVERIFY(d.ok);
        QVERIFY(!d.session().Online());
        d.session().setKeywordClipboard(QStringList{"pasted"});
        d.session().UpdateUI();
        const QString importFile = d.h.env.root() + "/import.txt";
        QVERIFY(writeFileBytes(importFile, "imported\r\n"));

        // The scheduled run meeting the change waits for the window, saying why once, and runs at
        // the next tick; checked after what matters most, the change itself.
        struct Wait
        {
            bool expected = false;
            bool started = false;
            QStringList lines;
            QString panel;
            QStringList expectedLines;
            bool ranAtNextTick = false;
            bool takesEdits = true; // the grid, while the run waits
        } wait;
        const auto dueNow = [&](BidWindow::Activity why) {
            wait.expected = true;
            wait.started = d.tick();
            wait.lines = d.waitLines();
            wait.panel = d.w().panelText("AutoRun");
            wait.expectedLines = {Scheduler::waitText(Desk::storedAccount(), why)};
            wait.takesEdits = d.session().grid().flags(d.upperLimitOf("b")).testFlag(Qt::ItemIsEditable);
        };
        // The run of the account dialog's own moment starts: that dialog is the main window's.
        bool balanceSeen = false;
        const auto runWhileAccountDialog = [&] {
            QVERIFY(d.tick());
            balanceSeen = QTest::qWaitFor(
                [&] { return Desk::storedAccount().Balance() == QStringLiteral("Balance: $12.50"); }, 10000);
        };

        // Each road's dialog, answered; `inside` runs while it is open.
        std::function<void()> inside;
        d.dialogs.whileOpen = [&] {
            if (inside)
                std::exchange(inside, nullptr)();
        };
        d.h.ui.messageBox.whileShown = [&](const FakeMessageBox::Shown &) {
            if (inside)
                std::exchange(inside, nullptr)();
        };
        d.dialogs.addResult =
            road == Road::Import
                ? AddKeywordsResult{AddKeywordsAction::Import, {}, importFile, keywordimport::OneKeywordPerLine}
                : AddKeywordsResult{AddKeywordsAction::Typed, "fresh one", {}, {}};
        d.dialogs.build = [](clsKeywords &keywords) {
            auto built = KeywordPtr::create();
            built->setKeyword("built");
            built->setSource(KeywordSource::AddedLocally);
            return keywords.AddKeyword(built);
        };
        d.dialogs.strategy = FakeKeywordDialogs::upperLimitTyped("a", "2.50", kDeskEngine);
        int accountDialogResult = -1;
        d.h.dialogs.onAccount = [&](clsAccount &account) {
            frmAccount dialog(account, &d.h.tree(), &d.w());
            dialog.show();
            dialog.findChild<QLineEdit *>("txtMaxBid")->setText("0.50");
            if (inside)
                std::exchange(inside, nullptr)();
            dialog.findChild<QPushButton *>("cmdOK")->click();
            accountDialogResult = dialog.result();
        };

        const auto takeRoad = [&] {
            switch (road) {
            case Road::GridEdit: {
                QLineEdit *line = nullptr;
                if (moment == Moment::Dialog) {
                    // A text the cell refuses: its message box is the grid's dialog.
                    line = d.typeUpperLimit("abc");
                    QVERIFY(line);
                    QTest::keyClick(line, Qt::Key_Return);
                    QTRY_COMPARE(d.h.ui.messageBox.shown.size(), 1);
                    QVERIFY(!inside);
                    QTRY_VERIFY(d.grid()->isEditing() && !d.shown()->view()->refusing());
                    line = qobject_cast<QLineEdit *>(d.grid()->viewport()->focusWidget());
                    QVERIFY(line);
                    line->selectAll();
                    QTest::keyClicks(line, "9");
                } else {
                    line = d.typeUpperLimit("9");
                }
                QVERIFY(line);
                QTest::keyClick(line, Qt::Key_Return);
                // Taken as the editor closes.
                QTRY_VERIFY(!d.grid()->isEditing());
                QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("9"));
                break;
            }
            case Road::StrategyOk:
                d.select("a");
                d.choose(menus::KeywordsItem, 9);
                QCOMPARE(d.dialogs.strategyRequests.size(), 1);
                break;
            case Road::AddKeywords:
            case Road::Import:
                d.choose(menus::KeywordsItem, 1);
                QCOMPARE(d.dialogs.addCalls, 1);
                break;
            case Road::BuilderAdd:
                d.choose(menus::KeywordsItem, 7);
                QCOMPARE(d.dialogs.buildCalls, 1);
                break;
            case Road::MenuDelete:
                d.select("mine");
                d.h.ui.messageBox.script = {MsgAnswer::Yes};
                d.choose(menus::KeywordsItem, 2);
                QVERIFY(!d.session().keywords()->item("mine"));
                break;
            case Road::Paste:
                d.choose(menus::KeywordsItem, 5);
                break;
            case Road::AccountDialog:
                d.choose(menus::FileItems, 2);
                QCOMPARE(accountDialogResult, int(QDialog::Accepted));
                break;
            }
        };

        // A run that met nothing: the change waited for it. Runs at the next tick, once the
        // window is at rest; an account dialog's save counts the next period from itself.
        const auto nextRun = [&] {
            d.h.clock.advanceSecs(road == Road::AccountDialog ? 61 * 60 : 60);
            wait.ranAtNextTick = d.tick();
            QVERIFY(d.finishPass());
        };

        switch (moment) {
        case Moment::Before: {
            QVERIFY(d.tick());
            if (road == Road::AccountDialog) {
                inside = [&] {
                    balanceSeen = QTest::qWaitFor(
                        [&] { return Desk::storedAccount().Balance() == QStringLiteral("Balance: $12.50"); }, 10000);
                };
                takeRoad();
                QVERIFY(balanceSeen);
                QVERIFY(d.finishPass());
                break;
            }
            // While the run works, the window takes no change.
            QTRY_VERIFY(d.session().scheduledRunWorksHere());
            QVERIFY(!d.session().grid().flags(d.upperLimitOf("a")).testFlag(Qt::ItemIsEditable));
            for (int index : {1, 2, 5, 7, 9})
                QVERIFY(!d.item(menus::KeywordsItem, index)->isEnabled());
            QVERIFY(d.finishPass());
            takeRoad();
            // The next run, an hour later, saves it first.
            d.h.clock.advanceSecs(61 * 60);
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            break;
        }
        case Moment::Dialog:
            if (road == Road::AccountDialog) {
                inside = runWhileAccountDialog;
                takeRoad();
                QVERIFY(balanceSeen);
                QVERIFY(d.finishPass());
                break;
            }
            inside = [&] { dueNow(BidWindow::Activity::Dialog); };
            takeRoad();
            nextRun();
            break;
        case Moment::LookUp:
            d.server.holdAnswers();
            d.choose(menus::RunMenuBidsItems, 3);
            QVERIFY(d.session().Online());
            // What the window takes while it is online is taken before the run is due.
            if (takenWhileOnline(road))
                takeRoad();
            dueNow(BidWindow::Activity::Online);
            d.server.releaseAnswers();
            QVERIFY(d.waitIdle());
            if (!takenWhileOnline(road))
                takeRoad();
            nextRun();
            break;
        case Moment::GetBids:
        case Moment::Update:
            d.script->during = [&, fired = false](const QString &) mutable {
                if (std::exchange(fired, true))
                    return;
                if (takenWhileOnline(road))
                    takeRoad();
                dueNow(BidWindow::Activity::Online);
            };
            d.h.ui.messageBox.script = {MsgAnswer::No}; // no look-up after Get Bids
            if (moment == Moment::GetBids)
                d.choose(menus::RunMenuBidsItems, 1);
            else
                d.session().mnuRunMenuBidsItemsClick(4); // the bids as they stand
            QVERIFY(d.waitIdle());
            d.h.ui.messageBox.script.clear();
            if (!takenWhileOnline(road))
                takeRoad();
            nextRun();
            break;
        case Moment::CellEdit: {
            QLineEdit *line = d.typeUpperLimit("9");
            QVERIFY(line);
            dueNow(BidWindow::Activity::Editing);
            QTest::keyClick(line, Qt::Key_Return);
            QTRY_VERIFY(!d.grid()->isEditing());
            QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("9"));
            nextRun();
            break;
        }
        }

        // After the run and the reload: the change in the files and in the window.
        QVERIFY(!d.session().resetPending());
        const KeywordCollectionPtr stored = d.storedKeywords();
        const KeywordCollectionPtr shown = d.session().keywords();
        const auto inBoth = [&](const QString &keyword) {
            return stored->item(keyword) && shown->item(keyword) && d.rowOf(keyword) >= 0;
        };
        switch (road) {
        case Road::GridEdit:
        case Road::StrategyOk: {
            const QString limit = road == Road::GridEdit ? "9" : "2.50";
            QCOMPARE(stored->item("a")->MaxBid(), limit);
            QCOMPARE(shown->item("a")->MaxBid(), limit);
            break;
        }
        case Road::AddKeywords:
            QVERIFY(inBoth("fresh one"));
            break;
        case Road::BuilderAdd:
            QVERIFY(inBoth("built"));
            break;
        case Road::MenuDelete:
            QVERIFY(!stored->item("mine"));
            QVERIFY(!shown->item("mine"));
            QCOMPARE(d.rowOf("mine"), -1);
            break;
        case Road::Paste:
            QVERIFY(inBoth("pasted"));
            break;
        case Road::Import:
            QVERIFY(inBoth("imported"));
            break;
        case Road::AccountDialog: {
            const clsAccount account = Desk::storedAccount();
            QCOMPARE(account.MaxBid(), 0.5f);
            QCOMPARE(account.Balance(), QStringLiteral("Balance: $12.50"));
            QCOMPARE(d.session().Account()->MaxBid(), 0.5f);
            break;
        }
        }
        // Nothing else was lost on the way.
        QCOMPARE(stored->item("b")->MaxBid(), QStringLiteral("4"));
        if (road != Road::MenuDelete)
            QVERIFY(inBoth("mine"));
        // No grid edit was refused but the one typed to be.
        const int refusals = int(d.h.messageTexts().count("Please enter a valid Upper Limit bid value."));
        QCOMPARE(refusals, road == Road::GridEdit && moment == Moment::Dialog ? 1 : 0);
        // The run that met the change waited for the window, and ran at the next tick.
        if (wait.expected) {
            QVERIFY(!wait.started);
            QCOMPARE(wait.lines, wait.expectedLines);
            QCOMPARE(wait.panel, QStringLiteral("AutoBid is in queue"));
            QVERIFY(wait.takesEdits);
            QVERIFY(wait.ranAtNextTick);
        } else {
            QCOMPARE(d.waitLines(), QStringList{});
        }
        QVERIFY(d.script->count("Prepare:GetBids") >= 1);
    }

    // Delete Account, Import Keyword Settings and a save of the window's edits, each meeting the
    // account's scheduled run: the run waits while the command's box is open or the edit cannot be
    // saved, a command acts only when no run works on the account, and no edit is lost. Each row
    // says what the engine took, what the settings file holds for "a" and what the window shows
    // for it ("" when the window no longer shows the account) once everything has ended.
    void commandsMeetTheRun_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QList<QPair<QString, QString>>>("posted");
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("waitReason");
        using Posted = QList<QPair<QString, QString>>;
        const QString deleteBox = "the Delete Account box is open";
        const QString importing = "Import Keyword Settings is in progress";
        // The edit typed is an upper limit of 0.30 for "a", below the 0.48 it holds: a run that
        // works with it posts 0.30. The import brings one of 1.25, above it: the bid stays.
        QTest::addRow("Delete answered No") << Command::DeleteNo << Posted{{"a", "0.30"}} << "0.30"
                                            << "0.30" << deleteBox;
        QTest::addRow("Delete answered Yes") << Command::DeleteYes << Posted{} << "3"
                                             << "" << deleteBox;
        QTest::addRow("Delete during the run") << Command::DeleteDuringRun << Posted{{"a", "0.30"}} << "0.30"
                                               << "0.30"
                                               << "";
        QTest::addRow("save refused as the run falls due")
            << Command::SaveRefused << Posted{{"a", "0.30"}} << "0.30"
            << "0.30"
            << "the edits of its bid window cannot be saved: " + QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::addRow("import asking") << Command::ImportAsked << Posted{} << "1.25"
                                       << "1.25" << importing;
        QTest::addRow("import completed") << Command::ImportCompleted << Posted{} << "1.25"
                                          << "1.25" << importing;
    }
    void commandsMeetTheRun()
    {
        using Posted = QList<QPair<QString, QString>>;
        QFETCH(Command, command);
        QFETCH(Posted, posted);
        QFETCH(QString, onDisk);
        QFETCH(QString, shown);
        QFETCH(QString, waitReason);
        Desk d;
        QVERIFY(d.ok);
        const QString accountFile = Desk::storedAccount().accountFilePath();

        if (command == Command::DeleteYes) {
            // A run whose read no longer lists "b" keeps its settings line, to go with the account.
            d.script->keywords = {Desk::read("a")};
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            QVERIFY(!Desk::settingsLine("b").isEmpty());
            d.script->posted.clear();
            d.h.clock.advanceSecs(61 * 60);
        }
        const QString lineOfA = Desk::settingsLine("a");

        // The edit, typed and not yet saved.
        QLineEdit *line = d.typeUpperLimit("0.30");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));

        // The old installation that Import Keyword Settings takes over: "a" with a limit of 1.25.
        if (command == Command::ImportAsked || command == Command::ImportCompleted) {
            const QString old = d.h.env.root() + "/old";
            QVERIFY(writeFileBytes(old + "/Account.vtx", "[FindWhat]\r\n1=acme\r\nLast=1\r\n\r\n\r\n"));
            QVERIFY(writeFileBytes(old + "/Accounts/FindWhat/acme/acme.dat", readFileBytes(accountFile)));
            const QMap<QString, QByteArray> files = Desk::accountFolder();
            for (auto file = files.begin(); file != files.end(); ++file) {
                QByteArray bytes = file.value();
                if (file.key() == "KeywordsSetting.dat") {
                    QStringList fields = lineOfA.split(';');
                    fields[1] = "1.25"; // the upper limit
                    bytes.replace(lineOfA.toLatin1(), fields.join(';').toLatin1());
                }
                if (file.key() != "acme.dat")
                    QVERIFY(writeFileBytes(old + "/Accounts/FindWhat/acme/" + file.key(), bytes));
            }
            CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, "Location", REG_SZ, old);
            d.w().setMenuItemEnabled(menus::FileItems, 6, true);
        }

        // The run falling due now: whether it started, and what the log and the panel say.
        struct
        {
            bool expected = false;
            bool started = false;
            QStringList lines;
            QString panel;
        } due;
        const auto dueNow = [&] {
            due.expected = true;
            due.started = d.tick();
            due.lines = d.waitLines();
            due.panel = d.w().panelText("AutoRun");
        };
        const QString question = "Are you sure you want to delete Account : acme ?";
        const QString importQuestion = "An older version of Corvane was detected on your PC. Do you want to convert "
                                       "your account details and keyword settings to the new version?";
        const QString completed = "Import keyword settings completed.";
        d.h.ui.messageBox.whileShown = [&](const FakeMessageBox::Shown &box) {
            if ((box.text == question && command != Command::DeleteDuringRun) ||
                (box.text == importQuestion && command == Command::ImportAsked) ||
                (box.text == completed && command == Command::ImportCompleted))
                dueNow();
        };
        QMap<QString, QByteArray> afterYes;
        const auto laterTicks = [&] {
            for (int i = 0; i < 2; ++i) {
                d.h.clock.advanceSecs(61 * 60);
                d.tick();
                QVERIFY(d.finishPass());
            }
        };

        switch (command) {
        case Command::DeleteNo:
        case Command::DeleteYes:
            d.h.ui.messageBox.script = {command == Command::DeleteYes ? MsgAnswer::Yes : MsgAnswer::No};
            d.choose(menus::FileItems, 3);
            if (command == Command::DeleteYes) {
                afterYes = Desk::accountFolder();
                laterTicks();
                break;
            }
            d.h.clock.advanceSecs(60);
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            break;
        case Command::DeleteDuringRun: {
            bool chosen = false;
            d.script->during = [&](const QString &) {
                if (!std::exchange(chosen, true))
                    d.choose(menus::FileItems, 3);
            };
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            QVERIFY(chosen);
            QCOMPARE(d.h.messageTexts(), QStringList{Scheduler::busyAccountText("acme")});
            break;
        }
        case Command::SaveRefused: {
            auto refused = std::make_optional<RefusedRename>("KeywordsSetting.dat");
            dueNow();
            // While it cannot be saved, the run waits, said once.
            d.h.clock.advanceSecs(60);
            QVERIFY(!d.tick());
            QCOMPARE(d.waitLines(), due.lines);
            QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
            QVERIFY(d.session().settingsChanged());
            QCOMPARE(Desk::settingsLine("a"), lineOfA);
            QVERIFY(d.script->posted.isEmpty());
            refused.reset();
            d.h.clock.advanceSecs(60);
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            break;
        }
        case Command::ImportAsked:
        case Command::ImportCompleted:
            d.h.ui.messageBox.script = {MsgAnswer::Yes};
            d.choose(menus::FileItems, 6);
            QCOMPARE(d.h.messageTexts().last(), completed);
            // The imported settings replace the edit.
            QCOMPARE(Desk::settingsLine("a").section(';', 0, 0), QStringLiteral("a"));
            QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("1.25"));
            d.h.clock.advanceSecs(60);
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
            break;
        }

        // What the engine took (amounts by value: "0.3" is the limit "0.30"), what is on disk and
        // what the window shows.
        const auto byValue = [](const Posted &bids) {
            QList<QPair<QString, double>> values;
            for (const auto &[keyword, bid] : bids)
                values.append({keyword, bid.toDouble()});
            return values;
        };
        QCOMPARE(byValue(d.script->posted), byValue(posted));
        BidSessionWindow *window = d.shown();
        const bool showsAcme = window && window->Account() && window->Account()->AccountName() == "acme";
        QCOMPARE(showsAcme ? window->session().keywords()->item("a")->MaxBid() : QString(), shown);
        if (showsAcme)
            QVERIFY(!window->session().settingsChanged());
        if (command == Command::DeleteYes) {
            // Nothing was written into the deleted account's folder after Yes, nor the edit before.
            QVERIFY(!QFileInfo::exists(accountFile));
            QCOMPARE(Desk::accountFolder(), afterYes);
            QCOMPARE(Desk::settingsLine("a"), lineOfA);
            QCOMPARE(Desk::settingsLine("b"), QString());
            QCOMPARE(d.script->count("Prepare:GetBids"), 1); // the run before the edit only
            // The tree and the panels forget it.
            QVERIFY(!d.w().hasTreeNode("ChildFindWhatacme"));
            QVERIFY(!d.w().panelText("KeywordCount").contains("keywords"));
            QVERIFY(!d.w().panelText("AutoRun").startsWith("Next AutoBid"));
            QVERIFY(!d.w().panelText("AutoRun").contains("queue"));
        } else {
            QVERIFY(QFileInfo::exists(accountFile));
            QCOMPARE(Desk::settingsLine("a").section(';', 0, 0), QStringLiteral("a"));
            QCOMPARE(d.storedKeywords()->item("a")->MaxBid(), onDisk);
        }

        // The run that fell due meanwhile waited, said why once, and did not start.
        if (due.expected) {
            QVERIFY(!due.started);
            QCOMPARE(due.lines, QStringList{"Scheduler waits: Engine: FindWhat - Account: acme: " + waitReason +
                                            "; the run is put off while this lasts"});
            QCOMPARE(due.panel, QStringLiteral("AutoBid is in queue"));
        }
        QCOMPARE(d.waitLines().size(), waitReason.isEmpty() ? 0 : 1);
    }

    // A reload that would drop the window's edits never drops those whose save failed: the refresh
    // after a run keeps them shown and pending, and the next save point writes them.
    void aReloadKeepsEditsThatCouldNotBeSaved()
    {
        Desk d;
        QVERIFY(d.ok);
        const QString lineOfA = Desk::settingsLine("a");
        QLineEdit *line = d.typeUpperLimit("0.30");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        auto refused = std::make_optional<RefusedRename>("KeywordsSetting.dat");
        QString why;
        QVERIFY(!d.shown()->saveEdits(&why));
        QCOMPARE(why, QString::fromLocal8Bit(std::strerror(EACCES)));

        // The scheduler's refresh of the window after a run of its account.
        auto stored = QSharedPointer<clsAccount>::create(Desk::storedAccount());
        d.shown()->setAccount(stored);
        d.shown()->ResetForm(true);
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
        QCOMPARE(d.session().grid().cellText(d.rowOf("a"), BidGridColumn::UpperLimit), QStringLiteral("0.30"));
        QVERIFY(d.session().settingsChanged());
        QCOMPARE(Desk::settingsLine("a"), lineOfA);

        refused.reset();
        QVERIFY(d.shown()->saveEdits(&why));
        QVERIFY(!d.session().settingsChanged());
        QCOMPARE(d.storedKeywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
    }

    // Edit Account may rename the account and move its files, so the bid window showing it saves
    // its edits first. While that save is refused a box says why and the dialog does not open:
    // nothing is renamed and the edits stay shown. Once the file can be written the dialog opens,
    // and the rename takes the saved edits along into the new folder.
    void editAccountWaitsForTheEditsToBeSaved()
    {
        Desk d;
        QVERIFY(d.ok);
        QLineEdit *line = d.typeUpperLimit("0.30");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        int opened = 0;
        int result = -1;
        d.h.dialogs.onAccount = [&](clsAccount &account) {
            ++opened;
            frmAccount dialog(account, &d.h.tree(), &d.w());
            dialog.show();
            dialog.findChild<QLineEdit *>("txtAccountName")->setText("renamed");
            dialog.findChild<QPushButton *>("cmdOK")->click();
            result = dialog.result();
        };
        const QString engineFolder = d.h.env.paths().programFolder() + "Accounts/" + kDeskEngine + "/";

        {
            RefusedRename refused("KeywordsSetting.dat");
            d.choose(menus::FileItems, 2);
        }
        QCOMPARE(opened, 0);
        QCOMPARE(d.h.messageTexts(), QStringList{"The changes to the keywords of FindWhat - acme could not be saved: " +
                                                 QString::fromLocal8Bit(std::strerror(EACCES)) +
                                                 "\n\nEdit Account is not possible until they are saved."});
        QCOMPARE(d.h.ui.messageBox.shown.first().title, QStringLiteral("Corvane"));
        QCOMPARE(d.h.ui.messageBox.shown.first().buttons, MsgButtons::Ok);
        QVERIFY(QFileInfo::exists(engineFolder + "acme/acme.dat"));
        QCOMPARE(d.shown()->Account()->AccountName(), QStringLiteral("acme"));
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
        QVERIFY(d.session().settingsChanged());

        d.choose(menus::FileItems, 2);
        QCOMPARE(opened, 1);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(d.shown()->Account()->AccountName(), QStringLiteral("renamed"));
        QVERIFY(!d.session().settingsChanged());
        clsKeywords moved;
        moved.setEngine(kDeskEngine);
        moved.setAccountName("renamed");
        moved.LoadKeywordsetting(0, 0, QString());
        QVERIFY(moved.Keywords()->item("a"));
        QCOMPARE(moved.Keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
        QVERIFY(!QFileInfo::exists(engineFolder + "acme"));
    }

    // Choosing another account in the tree first saves the edits of the account shown. When that
    // save is refused a box says why, the window keeps the account and its edits, and the tree goes
    // back to that account: it never names one whose keywords are not the ones shown. Once the file can be
    // written, the same click saves the edits into the first account and shows the second.
    void aSwitchThatCannotSaveLeavesTheTreeOnTheAccountShown()
    {
        Desk d("beta");
        QVERIFY(d.ok);
        QLineEdit *line = d.typeUpperLimit("0.30");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        const QString acme = accounttree::childKey(kDeskEngine, "acme");
        const QString beta = accounttree::childKey(kDeskEngine, "beta");
        AccountTreeWidget *tree = d.w().accountTree();
        QCOMPARE(tree->selectedKey(), acme);
        const auto clickOn = [tree](const QString &key) {
            const QRect row = tree->visualItemRect(tree->node(key));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        };

        auto refused = std::make_optional<RefusedRename>("KeywordsSetting.dat");
        clickOn(beta);
        // A box says why, not only the status bar.
        QCOMPARE(d.h.messageTexts(), QStringList{"The changes to the keywords of FindWhat - acme could not be saved: " +
                                                 QString::fromLocal8Bit(std::strerror(EACCES)) +
                                                 "\n\nFindWhat - acme stays shown with them until they can be saved."});
        QCOMPARE(d.h.ui.messageBox.shown.first().icon, MsgIcon::Exclamation);
        QCOMPARE(d.shown()->Account()->AccountName(), QStringLiteral("acme"));
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
        QVERIFY(d.session().settingsChanged());
        QTRY_COMPARE(tree->selectedKey(), acme);
        QCOMPARE(d.w().selection().lastNodeKey(), acme);
        QTest::qWait(50);
        QCOMPARE(tree->selectedKey(), acme);

        refused.reset();
        clickOn(beta);
        QTRY_COMPARE(tree->selectedKey(), beta);
        QCOMPARE(d.h.messageTexts().size(), 1);
        QCOMPARE(d.shown()->Account()->AccountName(), QStringLiteral("beta"));
        QCOMPARE(d.storedKeywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
    }

    // While a cell is being edited the window is not at rest for anyone: the scheduler waits, and a
    // binding asked for meanwhile (a host re-targeting or refreshing the window) waits too, so the
    // edit is taken into the keyword it was typed for and saved by that binding.
    void aCellBeingEditedHoldsTheRunAndTheBinding()
    {
        Desk d;
        QVERIFY(d.ok);
        QLineEdit *line = d.typeUpperLimit("9");
        QVERIFY(line);
        QCOMPARE(d.shown()->activity(), BidWindow::Activity::Editing);
        QVERIFY(!d.tick());
        d.shown()->ResetForm(false);
        QVERIFY(d.session().resetPending());
        QVERIFY(d.grid()->isEditing());

        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.session().resetPending());
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("9"));
        QVERIFY(!d.session().settingsChanged());
        QCOMPARE(d.storedKeywords()->item("a")->MaxBid(), QStringLiteral("9"));
    }

    // The run has ended while the window runs a look-up of its own (started during the run): the
    // reload that replaces what the window holds waits for that look-up, and until it has come
    // the window takes nothing that the reload would drop.
    void theReloadAfterARunWaitsAndTakesNothingMeanwhile()
    {
        Desk d;
        QVERIFY(d.ok);
        // The follow-up after the run waits until the test lets it go.
        d.w().nextTimer().setInterval(60000);
        QVERIFY(d.tick());
        QTRY_VERIFY(d.w().nextTimer().isActive());
        // The user looks "b" up meanwhile; its page never comes.
        d.search->setResponse("b", FakeHttpResponse::hanging());
        d.select("b");
        d.choose(menus::RunMenuBidsItems, 2);
        QVERIFY(d.session().Online());
        d.w().nextTimer().setInterval(1);
        QTRY_VERIFY(!d.w().hiddenBidWindow() && !d.w().scheduler().isBusy());

        QVERIFY(d.session().resetPending());
        QVERIFY(!d.session().grid().flags(d.upperLimitOf("a")).testFlag(Qt::ItemIsEditable));
        QVERIFY(!d.typeUpperLimit("9"));
        for (int index : {1, 2, 5, 7, 9})
            QVERIFY(!d.item(menus::KeywordsItem, index)->isEnabled());

        d.choose(menus::RunItems, 4);
        QVERIFY(d.waitIdle());
        QTRY_VERIFY(!d.session().resetPending());
        // The window shows what the run wrote, and takes edits again.
        QCOMPARE(d.session().Account()->Balance(), QStringLiteral("Balance: $12.50"));
        QLineEdit *line = d.typeUpperLimit("9");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("9"));
    }

    // Delete Account with an edit typed and not yet saved in the window that shows the account:
    // the settings kept for a keyword the engine no longer lists go, and nothing of the window is
    // written back as it goes.
    void deleteAccountWritesNothingBack()
    {
        Desk d;
        QVERIFY(d.ok);
        // A run whose read no longer lists "b": its settings line is kept.
        d.script->keywords = {Desk::read("a")};
        QVERIFY(d.tick());
        QVERIFY(d.finishPass());
        clsKeywords files;
        files.setEngine(kDeskEngine);
        files.setAccountName("acme");
        const auto settingsLine = [&](const QString &keyword) {
            const QString text = QString::fromLatin1(readFileBytes(files.settingsFilePath()));
            for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts)) {
                if (line.section(';', 0, 0) == keyword)
                    return line;
            }
            return QString();
        };
        QVERIFY(!settingsLine("b").isEmpty());
        const QString lineOfA = settingsLine("a");

        QLineEdit *line = d.typeUpperLimit("9");
        QVERIFY(line);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!d.grid()->isEditing());
        QVERIFY(d.session().settingsChanged());
        const QPointer<BidSessionWindow> window = d.shown();
        d.h.ui.messageBox.script = {MsgAnswer::Yes};
        d.choose(menus::FileItems, 3);
        QVERIFY(!QFileInfo::exists(Desk::storedAccount().accountFilePath()));
        QTRY_VERIFY(window.isNull());

        QCOMPARE(settingsLine("b"), QString());
        QCOMPARE(settingsLine("a"), lineOfA);
    }

    // Copy while a scheduled run works on the account leaves Paste off until the run has ended.
    void copyDuringARunLeavesPasteOff()
    {
        Desk d;
        QVERIFY(d.ok);
        bool copied = false;
        bool pasteOn = true;
        d.script->during = [&, fired = false](const QString &) mutable {
            if (std::exchange(fired, true))
                return;
            d.select("a");
            d.choose(menus::KeywordsItem, 4);
            copied = d.session().keywordClipboard() == QStringList{"a"};
            pasteOn = d.item(menus::KeywordsItem, 5)->isEnabled();
        };
        QVERIFY(d.tick());
        QVERIFY(d.finishPass());
        QVERIFY(copied);
        QVERIFY(!pasteOn);
        QVERIFY(d.item(menus::KeywordsItem, 5)->isEnabled());
    }
};

QTEST_MAIN(tst_editsandruns)
#include "tst_editsandruns.moc"
