/*
 * Qt Test cases that drive the main window's scheduler through a ShellHarness. Each case builds a
 * Window fixture that writes an engine table, an account list and due account settings, starts the
 * shell, then fires tmrScheduler_Timer by hand. A run shows up as a FakeBidWindow hidden window,
 * and calling complete() on it ends the run. The test then waits for the QPointer to clear before
 * it looks for the next run. Message box answers and the account dialog are scripted through the
 * harness, so Delete (menu item 3) and Edit (menu item 2) can be tried while a run is active or
 * queued, with checks on files, tree nodes, panel text and the error log.
 */
#include "EngineDataFile.h"
#include "ShellHarness.h"
#include "data/clsAccount.h"
#include "shell/Scheduler.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmAccount.h"
#include "shell/ui/frmMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A later start with accounts due at 09:00 on the harness's clock.
struct Window
{
    Window(const QStringList &engines, const QByteArray &accounts,
           const QList<std::pair<QString, QString>> &dueAccounts)
    {
        // Everything is written before startLater so the shell reads it at start. With setHours(1)
        // and a last lookup 3600 seconds before the clock's now, last lookup plus one hour equals
        // now, so each listed account is already due on the first scheduler tick.
        EngineDataFile().setEngines(engines).write();
        h.writeAccountList(accounts);
        for (const auto &[engine, name] : dueAccounts) {
            clsAccount a;
            a.setEngine(engine);
            a.setAccountName(name);
            a.setUserName("user");
            a.setPassword("secret");
            a.setMaxBid(1.0f);
            a.setSchedulerEnable(true);
            a.setHours(1);
            a.setLastLookup(h.clock.now().addSecs(-3600));
            a.SaveSettings();
        }
        ok = h.startLater();
        // A 1 ms interval lets the next-run timer fire within the polling of the QTRY_ waits
        // below.
        w().nextTimer().setInterval(1);
    }
    frmMain &w() { return h.window(); }
    void select(const QString &key)
    {
        // The node is selected without signals and then the click handler is called directly, so
        // the selection state matches a user click exactly once.
        w().accountTree()->selectQuietly(key);
        w().selection().tvwAccount_NodeClick(key);
    }
    // Edit of the selected account through the real account dialog, typing a new name; the
    // dialog's result.
    int renameSelected(const QString &newName)
    {
        int result = -1;
        // The hook runs the real frmAccount and fills the name plus the min bid and URL fields
        // before clicking OK. The captured result is Accepted or Rejected, and it stays -1 if Edit
        // never opens the dialog.
        h.dialogs.onAccount = [&](clsAccount &account) {
            frmAccount dialog(account, &h.tree(), &w());
            dialog.show();
            dialog.findChild<QLineEdit *>("txtAccountName")->setText(newName);
            dialog.findChild<QLineEdit *>("txtMinBid")->setText("0.10");
            dialog.findChild<QLineEdit *>("txtURL")->setText("www.shop.example");
            dialog.findChild<QPushButton *>("cmdOK")->click();
            result = dialog.result();
        };
        w().fileCommands().mnuFileItems_Click(2);
        // The lambda captures the local result by reference, so it is cleared before returning to
        // leave no dangling hook for later Edits.
        h.dialogs.onAccount = nullptr;
        return result;
    }
    QString accountFile(const QString &name) const
    {
        // For example, "Shop" gives programFolder + "Accounts/FindWhat/Shop/Shop.dat". It only
        // covers FindWhat accounts, so the Kanoodle case builds its own path.
        return h.env.paths().programFolder() + "Accounts/FindWhat/" + name + "/" + name + ".dat";
    }
    FakeBidWindow *hidden() { return static_cast<FakeBidWindow *>(w().hiddenBidWindow()); }
    // Empty when no hidden window exists or it has no account.
    QString running() { return hidden() && hidden()->account ? hidden()->account->AccountName() : QString(); }

    ShellHarness h;
    bool ok = false;
};

} // namespace

// The main window's scheduler: the accounts of its tree run in the order they were added, the
// window of the account just run is refreshed, and leaving stops a run.
class tst_mainwindow_scheduler : public QObject
{
    Q_OBJECT

private slots:
    // The engine list is Kanoodle then FindWhat, so the expected pass is b, then zeta and Alpha in
    // list order, not sorted by name.
    void passInTheTreesOrder()
    {
        // The tree shows FindWhat first; its nodes were added in the engine table's order.
        Window s({"Kanoodle", "FindWhat"},
                 "[FindWhat]\r\n1=zeta\r\n2=Alpha\r\nLast=2\r\n\r\n[Kanoodle]\r\n1=b\r\nLast=1\r\n",
                 {{"FindWhat", "zeta"}, {"FindWhat", "Alpha"}, {"Kanoodle", "b"}});
        QVERIFY(s.ok);
        QVERIFY(s.w().schedulerTimer().isActive());
        // While idle, the scheduler checks once every 60000 ms.
        QCOMPARE(s.w().schedulerTimer().interval(), 60000);

        s.w().tmrScheduler_Timer();
        QStringList order;
        while (s.hidden()) {
            order << s.running();
            // Every run shares the window's own engine table object rather than a copy.
            QVERIFY(s.hidden()->engine.get() == s.w().engineTable().get());
            QPointer<FakeBidWindow> done = s.hidden();
            done->complete();
            // The finished window is deleted before the next run is started, so the loop only
            // reads the next one after the pointer clears.
            QTRY_VERIFY(done.isNull());
        }
        QCOMPARE(order, (QStringList{"b", "zeta", "Alpha"}));
        QVERIFY(!s.w().scheduler().isBusy());
    }

    void selectedAccountRefreshed()
    {
        Window s({"FindWhat"}, "[FindWhat]\r\n1=Shop\r\nLast=1\r\n", {{"FindWhat", "Shop"}});
        auto *interactive = static_cast<FakeBidWindow *>(s.w().interactiveBidWindow());
        QVERIFY(interactive);
        // Calls from start-up are dropped so that only those caused by the run are compared.
        interactive->calls.clear();

        s.w().tmrScheduler_Timer();
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("AutoBid is running ..."));
        // Starting the run first saves pending edits in the interactive window.
        QCOMPARE(interactive->calls, QStringList{"saveEdits"});

        // Selected again while it runs.
        s.w().selection().tvwAccount_NodeClick("Root");
        s.w().selection().tvwAccount_NodeClick("ChildFindWhatShop");
        // Re-selecting the running account rewrites the panel in the form without the space.
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("AutoBid is running..."));

        // The clock is moved before completion, so the next-run text shown afterwards is computed
        // from 14:30.
        s.h.clock.set(QDateTime(QDate(2026, 12, 14), QTime(14, 30)));
        QPointer<FakeBidWindow> run = s.hidden();
        run->complete();
        QTRY_VERIFY(run.isNull());
        // When the run ends, the interactive window is pointed back at the refreshed account and
        // reset.
        QCOMPARE(interactive->calls, (QStringList{"saveEdits", "setAccount(FindWhat/Shop)", "ResetForm(true)"}));
        QCOMPARE(s.w().panelText("AutoRun"), QStringLiteral("Next AutoBid: 03:31 PM"));
    }

    void leavingDuringAPass()
    {
        Window s({"FindWhat"}, "[FindWhat]\r\n1=A\r\n2=B\r\nLast=2\r\n", {{"FindWhat", "A"}, {"FindWhat", "B"}});
        // Each hidden window is marked online, so closing has a live connection to handle.
        s.h.bidWindows.prepare = [](FakeBidWindow &b) { b.online = true; };
        s.w().tmrScheduler_Timer();
        QPointer<FakeBidWindow> run = s.hidden();
        QVERIFY(run);
        s.h.ui.messageBox.script = {MsgAnswer::Yes, MsgAnswer::Yes};

        s.w().close();

        // Both scripted Yes answers are consumed by the close.
        QCOMPARE(s.h.ui.messageBox.shown.size(), 2);
        QCOMPARE(s.h.quitCodes, QList<int>{0});
        QVERIFY(s.h.bidWindows.hidden.first()->calls.contains("Disconnect"));
        // Its run ends later, through its failure path: nothing follows.
        if (run)
            run->complete();
        QTRY_VERIFY(run.isNull());
        QCoreApplication::processEvents();
        // Only one hidden window was ever made: B never started after the close.
        QCOMPARE(s.h.bidWindows.hidden.size(), 1);
        QVERIFY(!s.w().nextTimer().isActive());
        // The next-run timer neither runs nor logged a start.
        QVERIFY(!s.h.env.errorLog().contains("tmrNext_Timer start..."));
    }

    // A run works on the account: Edit that would rename it and Delete refuse, naming it; the run
    // would otherwise write its files again under the old name.
    void aRunningAccountIsNeitherRenamedNorDeleted()
    {
        Window s({"FindWhat"}, "[FindWhat]\r\n1=Shop\r\nLast=1\r\n", {{"FindWhat", "Shop"}});
        QVERIFY(s.ok);
        s.w().tmrScheduler_Timer();
        QCOMPARE(s.running(), QStringLiteral("Shop"));
        s.select("ChildFindWhatShop");
        s.h.ui.messageBox.shown.clear();

        // Delete on the running account is refused with the busy text, and its file and node stay.
        s.w().fileCommands().mnuFileItems_Click(3);
        QCOMPARE(s.h.messageTexts(), QStringList{Scheduler::busyAccountText("Shop")});
        QCOMPARE(s.h.ui.messageBox.shown.first().title, QStringLiteral("Delete Account"));
        QVERIFY(QFileInfo::exists(s.accountFile("Shop")));
        QVERIFY(s.w().accountTree()->node("ChildFindWhatShop"));

        s.h.ui.messageBox.shown.clear();
        // The rename is refused too, with the dialog ending Rejected and no Store file.
        QCOMPARE(s.renameSelected("Store"), int(QDialog::Rejected));
        QCOMPARE(s.h.messageTexts(), QStringList{Scheduler::busyAccountText("Shop")});
        QVERIFY(QFileInfo::exists(s.accountFile("Shop")));
        QVERIFY(!QFileInfo::exists(s.accountFile("Store")));
        QVERIFY(s.w().accountTree()->node("ChildFindWhatShop"));

        QPointer<FakeBidWindow> run = s.hidden();
        run->complete();
        QTRY_VERIFY(run.isNull());
        QTRY_VERIFY(!s.w().scheduler().isBusy());
        // Once it has ended, the account can be renamed.
        s.h.ui.messageBox.shown.clear();
        // Once the scheduler is idle, the same rename is accepted.
        QCOMPARE(s.renameSelected("Store"), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(s.accountFile("Store")));
    }

    // A rename asks Kanoodle's question about a short period before it moves the account's files:
    // the account's run falling due meanwhile waits, saying why, and the rename goes through with
    // no run working on the old name.
    void aRenameHoldsTheRunWhileItAsks()
    {
        Window s({"Kanoodle"}, "[Kanoodle]\r\n1=Shop\r\nLast=1\r\n", {{"Kanoodle", "Shop"}});
        QVERIFY(s.ok);
        s.select("ChildKanoodleShop");
        bool startedMeanwhile = true;
        // The hook fires the scheduler while the Account Setup question is still open, to see
        // whether a run starts during it.
        s.h.ui.messageBox.whileShown = [&](const FakeMessageBox::Shown &box) {
            if (box.title == QLatin1String("Account Setup")) {
                s.w().tmrScheduler_Timer();
                startedMeanwhile = s.hidden() != nullptr;
            }
        };
        // The single Yes answers the short-period question.
        s.h.ui.messageBox.script = {MsgAnswer::Yes};
        int result = -1;
        s.h.dialogs.onAccount = [&](clsAccount &account) {
            frmAccount dialog(account, &s.h.tree(), &s.w());
            dialog.show();
            dialog.findChild<QLineEdit *>("txtAccountName")->setText("Store");
            dialog.findChild<QLineEdit *>("txtMinBid")->setText("0.10");
            dialog.findChild<QLineEdit *>("txtURL")->setText("www.shop.example");
            // A period of 0.25 hours is what brings up that question.
            dialog.findChild<QComboBox *>("cboHours")->setEditText("0.25");
            dialog.findChild<QPushButton *>("cmdOK")->click();
            result = dialog.result();
        };
        s.w().fileCommands().mnuFileItems_Click(2);

        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!startedMeanwhile);
        QVERIFY(s.h.env.errorLog().contains("Scheduler waits: Engine: Kanoodle - Account: Shop: the account dialog "
                                            "is renaming it; the run is put off while this lasts"));
        const QString folder = s.h.env.paths().programFolder() + "Accounts/Kanoodle/";
        QVERIFY(QFileInfo::exists(folder + "Store/Store.dat"));
        QVERIFY(!QFileInfo::exists(folder + "Shop/Shop.dat"));
        QVERIFY(s.w().accountTree()->node("ChildKanoodleStore"));
        // No run has started afterwards on either name.
        QVERIFY(!s.hidden());
    }

    // Accounts only queued behind a running one: Delete takes one out of the queue, a rename
    // makes the other run under its new name with its own settings.
    void queuedAccountsFollowDeleteAndRename()
    {
        Window s({"FindWhat"}, "[FindWhat]\r\n1=A\r\n2=B\r\n3=C\r\nLast=3\r\n",
                 {{"FindWhat", "A"}, {"FindWhat", "B"}, {"FindWhat", "C"}});
        QVERIFY(s.ok);
        s.w().tmrScheduler_Timer();
        QCOMPARE(s.running(), QStringLiteral("A"));

        s.select("ChildFindWhatB");
        s.h.ui.messageBox.script = {MsgAnswer::Yes};
        // B is deleted while it only waits in the queue.
        s.w().fileCommands().mnuFileItems_Click(3);
        QVERIFY(!QFileInfo::exists(s.accountFile("B")));
        s.select("ChildFindWhatC");
        // C is renamed to D while it waits.
        QCOMPARE(s.renameSelected("D"), int(QDialog::Accepted));

        QStringList order{s.running()};
        QString userOfD;
        while (s.hidden()) {
            QPointer<FakeBidWindow> done = s.hidden();
            done->complete();
            QTRY_VERIFY(done.isNull());
            if (s.hidden()) {
                order << s.running();
                // D's user name comes from C's saved settings, which the rename moved.
                userOfD = s.hidden()->account->UserName();
            }
        }
        // B is skipped and D runs in C's place.
        QCOMPARE(order, (QStringList{"A", "D"}));
        QCOMPARE(userOfD, QStringLiteral("user"));
        QVERIFY(!QFileInfo::exists(s.accountFile("B")));
        QVERIFY(!QFileInfo::exists(s.accountFile("C")));
    }
};

QTEST_MAIN(tst_mainwindow_scheduler)
#include "tst_mainwindow_scheduler.moc"
