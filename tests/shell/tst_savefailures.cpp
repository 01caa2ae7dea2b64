// What the user is asked and the error log is told when a save fails or a command is refused: the
// program as it starts, with its own main window, scheduler and bid windows over the account's
// files. An edit that cannot be saved is never lost at exit without a question; a save that keeps
// failing while a run waits is logged once; Import Keyword Settings refused for a run says why on
// screen; a refused write of an account value names its cause.
#include "EditDesk.h"
#include "FileSystemFaults.h"
#include "frame/MainMenus.h"
#include "shell/ui/frmAccount.h"

#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

const QString kExitQuestion = QStringLiteral("Are you sure you want to exit?");
const QString kCancelRunQuestion =
    QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close the program?");
QString lossQuestion(const QString &why)
{
    return QStringLiteral("The changes to the keywords of FindWhat - acme could not be saved: ") + why +
           QStringLiteral("\n\nDo you want to exit anyway and lose these changes?");
}
const QString kImportRefused = QStringLiteral("Import Keyword Settings is not possible while a bid run is online.");

// The lines of the error log that start so.
QStringList logLinesStarting(const TestEnvironment &env, const QString &start)
{
    QStringList lines;
    for (const QString &line : env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(start))
            lines << line;
    }
    return lines;
}

// How the program is asked to end.
enum class Way
{
    CloseBox,      // the window's close box
    FileExit,      // File > Exit
    SessionAsks,   // the desktop's session end, whose manager lets the program ask the user
    SessionSilent, // a session end without interaction
    Terminate,     // SIGTERM: the program ends without asking
};

// The desk with a second account "beta" due for its scheduled run after "acme", and the upper
// limit of "a" typed as 0.30 in the bid window showing "acme" (its stored limit is 3).
struct ExitDesk : EditDesk
{
    ExitDesk() : EditDesk(QStringLiteral("beta"))
    {
        clsAccount beta;
        beta.setEngine(kEngine);
        beta.setAccountName(QStringLiteral("beta"));
        beta.GetSettings();
        beta.setSchedulerEnable(true);
        beta.setHours(1);
        beta.setLastLookup(h.clock.now().addSecs(-3600));
        ok = ok && beta.SaveSettings();
        QLineEdit *line = typeUpperLimit(QStringLiteral("0.30"));
        ok = ok && line;
        if (line)
            QTest::keyClick(line, Qt::Key_Return);
        ok = ok && QTest::qWaitFor([this] { return !grid()->isEditing(); }) &&
             session().keywords()->item(QStringLiteral("a"))->MaxBid() == QStringLiteral("0.30");
    }

    QStringList logLines(const QString &start) const { return logLinesStarting(h.env, start); }
    QString storedLimitOfA() { return storedKeywords()->item(QStringLiteral("a"))->MaxBid(); }
};

} // namespace

class tst_savefailures : public QObject
{
    Q_OBJECT

private slots:
    // The program is asked to end while the bid window holds an edit. With a user to ask, the edit
    // is saved before anything ends; when that save fails, a box says what cannot be saved and
    // why, and No leaves everything as it was: the program open with the edit, the scheduler
    // running a due account's run, a scheduled run online still connected, a session end
    // cancelled. Without a user to ask nothing is shown and the exit goes on.
    void exitWithAnEdit_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("runOnline"); // beta's scheduled run is online as the exit is asked for
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("ends");
        using A = QList<MsgAnswer>;
        const MsgAnswer yes = MsgAnswer::Yes;
        const MsgAnswer no = MsgAnswer::No;
        const QString loss = lossQuestion(systemReason(EACCES));
        // clang-format off
        QTest::addRow("save works") << Way::CloseBox << false << false << A{yes} << QStringList{kExitQuestion} << true;
        QTest::addRow("refused, No") << Way::CloseBox << true << false << A{yes, no}
                                     << QStringList{kExitQuestion, loss} << false;
        QTest::addRow("refused, Yes") << Way::CloseBox << true << false << A{yes, yes}
                                      << QStringList{kExitQuestion, loss} << true;
        QTest::addRow("File Exit, refused, No") << Way::FileExit << true << false << A{yes, no}
                                                << QStringList{kExitQuestion, loss} << false;
        QTest::addRow("run online, refused, No") << Way::CloseBox << true << true << A{yes, yes, no}
                                                 << QStringList{kExitQuestion, kCancelRunQuestion, loss} << false;
        QTest::addRow("run online, refused, Yes") << Way::CloseBox << true << true << A{yes, yes, yes}
                                                  << QStringList{kExitQuestion, kCancelRunQuestion, loss} << true;
        QTest::addRow("session end asking, refused, No") << Way::SessionAsks << true << false << A{yes, no}
                                                         << QStringList{kExitQuestion, loss} << false;
        QTest::addRow("session end asking, refused, Yes") << Way::SessionAsks << true << false << A{yes, yes}
                                                          << QStringList{kExitQuestion, loss} << true;
        QTest::addRow("session end asking, save works") << Way::SessionAsks << false << false << A{yes}
                                                        << QStringList{kExitQuestion} << true;
        QTest::addRow("session end without asking, refused") << Way::SessionSilent << true << false << A{}
                                                             << QStringList{} << true;
        QTest::addRow("SIGTERM, refused") << Way::Terminate << true << false << A{} << QStringList{} << true;
        // clang-format on
    }
    void exitWithAnEdit()
    {
        QFETCH(Way, way);
        QFETCH(bool, refused);
        QFETCH(bool, runOnline);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, ends);
        ExitDesk d;
        QVERIFY(d.ok);
        std::optional<RefusedRename> fault;
        if (refused)
            fault.emplace(QStringLiteral("KeywordsSetting.dat"));
        d.h.ui.messageBox.script = answers;
        const QPointer<BidSessionWindow> shown = d.shown();

        bool released = false;
        bool cancelled = false;
        const auto askToEnd = [&] {
            switch (way) {
            case Way::CloseBox:
                d.w().close();
                break;
            case Way::FileExit:
                d.choose(menus::FileItems, 11);
                break;
            case Way::SessionAsks:
            case Way::SessionSilent:
                d.w().sessionEnd({way == Way::SessionAsks, [&] { released = true; }, [&] { cancelled = true; }});
                break;
            case Way::Terminate:
                QVERIFY(d.w().Terminate(QStringLiteral("SIGTERM")));
                break;
            }
        };

        // beta's run, asked to end inside its get-bids: whether it was online then, and its window.
        bool wasOnline = false;
        bool onlineAfter = false; // still online once the exit was answered
        QPointer<BidWindow> run;
        if (runOnline) {
            d.script->during = [&, fired = false](const QString &action) mutable {
                if (action != QStringLiteral("GetBids") || std::exchange(fired, true))
                    return;
                run = d.w().hiddenBidWindow();
                wasOnline = run && run->Online() && run->Account()->AccountName() == QStringLiteral("beta");
                askToEnd();
                onlineAfter = run && run->Online();
            };
            // acme waits for its edit; beta runs.
            QVERIFY(d.tick());
            QTRY_VERIFY(wasOnline);
        } else {
            askToEnd();
        }

        QCOMPARE(d.h.messageTexts(), boxes);
        for (const auto &box : d.h.ui.messageBox.shown) {
            QCOMPARE(box.title, QStringLiteral("Exit Tesmarin"));
            // Losing the edit is never what a stray Enter chooses.
            if (box.text.startsWith("The changes"))
                QCOMPARE(box.defaultButton, MsgAnswer::No);
        }
        QCOMPARE(d.h.quitCodes, ends ? QList<int>{0} : QList<int>{});
        QCOMPARE(d.w().isUnloading(), ends);
        // A session end the user declined is cancelled; the manager has its interaction back.
        QCOMPARE(cancelled, way == Way::SessionAsks && !ends);
        QCOMPARE(released, way == Way::SessionAsks);

        if (!ends) {
            // Everything as before the close: the edit shown and pending, nothing written.
            QVERIFY(shown);
            QCOMPARE(d.session().keywords()->item("a")->MaxBid(), QStringLiteral("0.30"));
            QVERIFY(d.session().settingsChanged());
            QCOMPARE(d.storedLimitOfA(), QStringLiteral("3"));
            QVERIFY(!d.w().scheduler().isShutDown());
            if (runOnline) {
                // The run goes on, connected, past its look-up to the new bids. It may have ended by now:
                // what counts is that the answer left it online.
                QVERIFY(onlineAfter);
                QVERIFY(d.finishPass());
                QCOMPARE(d.logLines("LimitKeywordUpdated").size(), 1);
            } else {
                // The next tick runs the other account that is due; acme waits for its edit.
                d.h.clock.advanceSecs(60);
                QVERIFY(d.tick());
                QCOMPARE(d.w().hiddenBidWindow()->Account()->AccountName(), QStringLiteral("beta"));
                QVERIFY(d.finishPass());
            }
            fault.reset();
            QVERIFY(d.shown()->saveEdits(nullptr));
            QCOMPARE(d.storedLimitOfA(), QStringLiteral("0.30"));
            return;
        }

        // The bid window goes; the stored limit is the edit when it could be saved.
        QTRY_VERIFY(shown.isNull());
        QCOMPARE(d.storedLimitOfA(), refused ? QStringLiteral("3") : QStringLiteral("0.30"));
        if (runOnline) {
            // Disconnected: it never reached its new bids.
            QTRY_VERIFY(run.isNull());
            QCOMPARE(d.logLines("LimitKeywordUpdated").size(), 0);
        }
        const QStringList saveLines = d.logLines("clsKeywords_SaveKeywordsSetting: ");
        const QStringList lostLines = d.logLines("frmMain_QueryUnload: ");
        if (!refused) {
            QCOMPARE(saveLines, QStringList{});
            return;
        }
        // The log says why the save failed, and what was lost: the user chose to leave, or nobody
        // was there to ask.
        QVERIFY(!saveLines.isEmpty());
        for (const QString &line : saveLines)
            QCOMPARE(line, "clsKeywords_SaveKeywordsSetting: " + systemReason(EACCES));
        QCOMPARE(lostLines, QStringList{"frmMain_QueryUnload: The changes to the keywords of FindWhat - acme "
                                        "could not be saved (" +
                                        systemReason(EACCES) + ") and are lost at exit"});
    }

    // The settings file cannot be saved while acme's run is due: the run waits, tick after tick,
    // and the window's save is tried once a tick. The wait is logged once, and so is the failed
    // save, unless its reason changes or the user asks for a save; the status bar keeps saying it
    // failed. Once the file can be written the run starts, with the edit.
    void aSaveThatKeepsFailingIsLoggedOnce_data()
    {
        QTest::addColumn<int>("secondError"); // the reason from the 16th tick on
        QTest::addColumn<bool>("userSaves");  // the user asks for a save after the 15th tick
        QTest::addColumn<QStringList>("reasons");
        const QString full = systemReason(ENOSPC);
        QTest::addRow("no room for 30 ticks") << ENOSPC << false << QStringList{full};
        QTest::addRow("another reason from the 16th tick")
            << EACCES << false << QStringList{full, systemReason(EACCES)};
        QTest::addRow("the user saves after the 15th tick") << ENOSPC << true << QStringList{full, full};
    }
    void aSaveThatKeepsFailingIsLoggedOnce()
    {
        QFETCH(int, secondError);
        QFETCH(bool, userSaves);
        QFETCH(QStringList, reasons);
        ExitDesk d;
        QVERIFY(d.ok);
        // Only beta's run starts meanwhile: acme is the one that waits.
        clsAccount beta;
        beta.setEngine(EditDesk::kEngine);
        beta.setAccountName("beta");
        beta.GetSettings();
        beta.setSchedulerEnable(false);
        QVERIFY(beta.SaveSettings());
        const int before = int(d.logLines("clsKeywords_SaveKeywordsSetting: ").size());

        auto fault = std::make_optional<RefusedRename>("KeywordsSetting.dat", ENOSPC);
        for (int tick = 1; tick <= 30; ++tick) {
            if (tick == 16) {
                if (userSaves)
                    QVERIFY(!d.shown()->saveEdits(nullptr));
                fault.reset();
                fault.emplace("KeywordsSetting.dat", secondError);
            }
            d.h.clock.advanceSecs(60);
            QVERIFY(!d.tick());
            QCOMPARE(d.w().panelText("Description"), QStringLiteral("Error occur while saving keyword settings"));
        }
        QStringList expected;
        for (const QString &reason : std::as_const(reasons))
            expected << "clsKeywords_SaveKeywordsSetting: " + reason;
        QCOMPARE(d.logLines("clsKeywords_SaveKeywordsSetting: ").mid(before), expected);
        QCOMPARE(d.waitLines(), QStringList{"Scheduler waits: Engine: FindWhat - Account: acme: the edits of its bid "
                                            "window cannot be saved: " +
                                            reasons.first() + "; the run is put off while this lasts"});
        QCOMPARE(d.storedLimitOfA(), QStringLiteral("3"));

        fault.reset();
        d.h.clock.advanceSecs(60);
        QVERIFY(d.tick());
        QCOMPARE(d.w().hiddenBidWindow()->Account()->AccountName(), QStringLiteral("acme"));
        QVERIFY(d.finishPass());
        QCOMPARE(d.storedLimitOfA(), QStringLiteral("0.30"));
        // The engine took the limit typed (amounts by value: "0.3" is the limit "0.30").
        QCOMPARE(d.script->posted.size(), 1);
        QCOMPARE(d.script->posted.first().first, QStringLiteral("a"));
        QCOMPARE(d.script->posted.first().second.toDouble(), 0.30);
    }

    // The account's last-run stamp cannot be written while its run is due, tick after tick: the
    // account is not run, and the failure is logged once while it lasts, once more when its reason
    // changes. Once the stamp can be written the run starts.
    void aStampThatCannotBeWrittenIsLoggedOncePerSpell_data()
    {
        QTest::addColumn<bool>("fullDiskFirst");  // else a read-only folder
        QTest::addColumn<bool>("fullDiskSecond"); // the fault from the 16th tick on
        QTest::addColumn<QStringList>("reasons");
        const QString readOnly = systemReason(EROFS);
        const QString full = systemReason(ENOSPC);
        QTest::addRow("a read-only folder for 30 ticks") << false << false << QStringList{readOnly};
        QTest::addRow("a full disk for 30 ticks") << true << true << QStringList{full};
        QTest::addRow("a read-only folder, a full disk from the 16th tick")
            << false << true << QStringList{readOnly, full};
    }
    void aStampThatCannotBeWrittenIsLoggedOncePerSpell()
    {
        QFETCH(bool, fullDiskFirst);
        QFETCH(bool, fullDiskSecond);
        QFETCH(QStringList, reasons);
        EditDesk d;
        QVERIFY(d.ok);
        const QString folder = QFileInfo(EditDesk::storedAccount().accountFilePath()).absolutePath();
        const QByteArray accountFile = readFileBytes(EditDesk::storedAccount().accountFilePath());
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<FullDisk> full;
        for (int tick = 1; tick <= 30; ++tick) {
            if (tick == 1 || tick == 16) {
                readOnly.reset();
                full.reset();
                if (tick == 1 ? fullDiskFirst : fullDiskSecond)
                    full.emplace();
                else
                    readOnly.emplace(folder);
            }
            d.h.clock.advanceSecs(60);
            QVERIFY(!d.tick());
        }
        QStringList expected;
        for (const QString &reason : std::as_const(reasons))
            expected << "tmrScheduler_Timer: The last run time could not be written: " + reason +
                            " Engine: FindWhat - Account: acme";
        QCOMPARE(logLinesStarting(d.h.env, "tmrScheduler_Timer: "), expected);
        QCOMPARE(readFileBytes(EditDesk::storedAccount().accountFilePath()), accountFile);

        readOnly.reset();
        full.reset();
        d.h.clock.advanceSecs(60);
        QVERIFY(d.tick());
        QVERIFY(d.finishPass());
        QCOMPARE(EditDesk::storedAccount().LastLookup(), d.h.clock.now());
    }

    // The account's folder is read-only while the user gets the bids three times: each run reads
    // the balance, and its write fails each time; the log says so once.
    void aBalanceThatCannotBeWrittenIsLoggedOnce()
    {
        EditDesk d;
        QVERIFY(d.ok);
        ReadOnlyFolder readOnly(QFileInfo(EditDesk::storedAccount().accountFilePath()).absolutePath());
        for (int run = 1; run <= 3; ++run) {
            d.h.ui.messageBox.script = {MsgAnswer::No}; // no look-up after Get Bids
            d.choose(menus::RunMenuBidsItems, 1);
            QVERIFY(d.waitIdle());
            QCOMPARE(d.w().panelText("Balance"), QStringLiteral("Balance: $12.50"));
        }
        QCOMPARE(
            logLinesStarting(d.h.env, "frmAutoBid_ShowBalance error: "),
            QStringList{"frmAutoBid_ShowBalance error: Path/File access error: the balance could not be written: " +
                        systemReason(EROFS)});
    }

    // Import Keyword Settings chosen while a run's window exists, or the bid window is online: a
    // box says why nothing happens, in the words of the log line, which stays.
    void importRefusedForARunSaysWhy_data()
    {
        QTest::addColumn<bool>("scheduled"); // a scheduled run's window; else the bid window's Get Bids
        QTest::addRow("a scheduled run works") << true;
        QTest::addRow("the bid window gets its bids") << false;
    }
    void importRefusedForARunSaysWhy()
    {
        QFETCH(bool, scheduled);
        EditDesk d;
        QVERIFY(d.ok);
        d.w().setMenuItemEnabled(menus::FileItems, 6, true);
        bool chosen = false;
        d.script->during = [&](const QString &action) {
            if (action == QStringLiteral("GetBids") && !std::exchange(chosen, true))
                d.choose(menus::FileItems, 6);
        };
        if (scheduled) {
            QVERIFY(d.tick());
            QVERIFY(d.finishPass());
        } else {
            d.h.ui.messageBox.script = {MsgAnswer::Ok, MsgAnswer::No}; // the refusal; no look-up after Get Bids
            d.choose(menus::RunMenuBidsItems, 1);
            QVERIFY(d.waitIdle());
        }
        QVERIFY(chosen);
        QVERIFY(!d.h.messageTexts().isEmpty());
        QCOMPARE(d.h.messageTexts().first(), kImportRefused);
        const FakeMessageBox::Shown &box = d.h.ui.messageBox.shown.first();
        QCOMPARE(box.title, QStringLiteral("Corvane"));
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(d.h.messageTexts().count(kImportRefused), 1);
        QVERIFY(d.h.env.errorLog().contains("frmMain_mnuFileItems_Clcik error: Import Keyword Settings is not "
                                            "possible while a bid run is online"));
        // Nothing was imported: the item is still there to choose.
        QVERIFY(d.item(menus::FileItems, 6)->isEnabled());
    }

    // The account's folder is read-only as the program writes a value of the account: the log line
    // of each write names the system's reason.
    void aRefusedAccountWriteNamesItsCause_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("line");
        const QString reason = systemReason(EROFS);
        QTest::addRow("the scheduler stamps the last run time")
            << "stamp"
            << "tmrScheduler_Timer: The last run time could not be written: " + reason +
                   " Engine: FindWhat - Account: acme";
        QTest::addRow("the run writes the balance")
            << "balance"
            << "frmAutoBid_ShowBalance error: Path/File access error: the balance could not be written: " + reason;
        QTest::addRow("the account dialog saves")
            << "dialog"
            << "clsAccount_SaveSettings error: Path/File access error: a key of the account file could not be "
               "written: " +
                   reason + " Engine: FindWhat - Account: acme";
    }
    void aRefusedAccountWriteNamesItsCause()
    {
        QFETCH(QString, writer);
        QFETCH(QString, line);
        EditDesk d;
        QVERIFY(d.ok);
        const QString folder = QFileInfo(EditDesk::storedAccount().accountFilePath()).absolutePath();
        const QByteArray accountFile = readFileBytes(EditDesk::storedAccount().accountFilePath());
        std::optional<ReadOnlyFolder> readOnly;
        if (writer == "stamp") {
            readOnly.emplace(folder);
            QVERIFY(!d.tick());
        } else if (writer == "balance") {
            // Read-only once the run has started.
            QVERIFY(d.tick());
            readOnly.emplace(folder);
            QVERIFY(d.finishPass());
        } else {
            int result = -1;
            d.h.dialogs.onAccount = [&](clsAccount &account) {
                frmAccount dialog(account, &d.h.tree(), &d.w());
                dialog.show();
                dialog.findChild<QLineEdit *>("txtMaxBid")->setText("0.50");
                readOnly.emplace(folder);
                dialog.findChild<QPushButton *>("cmdOK")->click();
                result = dialog.result();
            };
            d.choose(menus::FileItems, 2);
            QVERIFY(result != int(QDialog::Accepted));
            // The box says it too.
            QCOMPARE(d.h.messageTexts(),
                     QStringList{"Path/File access error: a key of the account file could not be written: " +
                                 systemReason(EROFS)});
        }
        QVERIFY2(d.h.env.errorLog().split("\r\n").contains(line), qPrintable(d.h.env.errorLog()));
        // What could not be written left the file as it was.
        if (writer != "balance")
            QCOMPARE(readFileBytes(EditDesk::storedAccount().accountFilePath()), accountFile);
    }
};

QTEST_MAIN(tst_savefailures)
#include "tst_savefailures.moc"
