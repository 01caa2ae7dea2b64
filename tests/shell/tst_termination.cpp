// How the program ends when it is not asked through its window: a termination signal (a session
// manager's SIGTERM and SIGHUP, a terminal's SIGINT and SIGHUP), sent to this process while the
// program runs in it with its own main window, scheduler and bid windows. Whatever is up at that
// moment, a question or a dialog, is closed, the edits are saved without asking, and the program
// ends. And what is typed into an open cell is part of the edits at every exit.
#include "EditDesk.h"
#include "FileSystemFaults.h"
#include "frame/MainMenus.h"
#include "platform/ui/QtUiServices.h"
#include "shell/ui/frmAccount.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

const QString kExitAsked = QStringLiteral("Are you sure you want to exit?");
const QString kDeleteAsked = QStringLiteral("Are you sure you want to delete Account : acme ?");
QString lossAsked()
{
    return QStringLiteral("The changes to the keywords of FindWhat - acme could not be saved: ") +
           QString::fromLocal8Bit(std::strerror(EACCES)) +
           QStringLiteral("\n\nDo you want to exit anyway and lose these changes?");
}
QString lostAtExit()
{
    return QStringLiteral("frmMain_QueryUnload: The changes to the keywords of FindWhat - acme could not be saved (") +
           QString::fromLocal8Bit(std::strerror(EACCES)) + QStringLiteral(") and are lost at exit");
}
QString terminationLine(const char *signal)
{
    return QStringLiteral("frmMain_Terminate: ") + QLatin1String(signal) +
           QStringLiteral(" received; the changes are saved and the program ends without asking");
}

// The program's own message boxes, in place of the scripted ones, while this lives.
struct ProgramBoxes
{
    explicit ProgramBoxes(QWidget *parent) : boxes(parent), before(UiServices::current().messageBox)
    {
        UiServices::current().messageBox = &boxes;
    }
    ~ProgramBoxes() { UiServices::current().messageBox = before; }
    Q_DISABLE_COPY_MOVE(ProgramBoxes)

    QtMessageBox boxes;
    MessageBoxService *before;
};

// What a window that keeps the user waiting shows: a box's text, else the dialog's name.
QString waitingFor(const QWidget *window)
{
    if (const auto *box = qobject_cast<const QMessageBox *>(window))
        return box->text();
    return window->objectName();
}

// The desk with the upper limit of "a" typed as 0.30 (stored: 3), taken with Return or left in the
// open editor.
struct EndDesk : EditDesk
{
    explicit EndDesk(bool taken = true)
    {
        QLineEdit *line = typeUpperLimit(QStringLiteral("0.30"));
        ok = ok && line;
        if (line && taken) {
            QTest::keyClick(line, Qt::Key_Return);
            ok = ok && QTest::qWaitFor([this] { return !grid()->isEditing(); });
        }
        ok = ok && grid()->isEditing() != taken;
    }
    QString storedLimitOfA() { return storedKeywords()->item(QStringLiteral("a"))->MaxBid(); }
    QStringList logLines(const QString &start) const
    {
        QStringList lines;
        for (const QString &line : h.env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (line.startsWith(start))
                lines << line;
        }
        return lines;
    }
};

} // namespace

class tst_termination : public QObject
{
    Q_OBJECT

private slots:
    // The suite sends itself these signals as a session manager or a terminal would. Started under
    // nohup or as a shell's background job, it would find some of them ignored, and the program
    // leaves an ignored signal ignored.
    void initTestCase()
    {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, SIG_DFL);
    }

    // Each signal a session manager or a terminal ends a program with saves the edit, taken into
    // the grid or still in its editor, and ends the program; nobody is asked, and the log says
    // which signal ended it.
    void everyTerminationSignalSavesTheEdits_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("taken"); // else typed into the open editor without Return
        for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
            QTest::addRow("%s, the edit taken", name) << signal << QByteArray(name) << true;
            QTest::addRow("%s, the text in the open editor", name) << signal << QByteArray(name) << false;
        }
    }
    void everyTerminationSignalSavesTheEdits()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, name);
        QFETCH(bool, taken);
        EndDesk d(taken);
        QVERIFY(d.ok);
        const QPointer<BidSessionWindow> shown = d.shown();

        QVERIFY(::kill(::getpid(), signal) == 0);
        QTRY_COMPARE(d.h.quitCodes, QList<int>{0});
        // On disk before anything else goes.
        QCOMPARE(d.storedLimitOfA(), QStringLiteral("0.30"));
        QVERIFY(d.h.ui.messageBox.shown.isEmpty());
        QVERIFY(!d.w().isVisible());
        QCOMPARE(d.logLines("frmMain_Terminate: "), QStringList{terminationLine(name.constData())});
        QTRY_VERIFY(shown.isNull());
        QVERIFY(d.w().scheduler().isShutDown());
    }

    // A termination comes while a box of the program waits for an answer that nobody gives. The
    // box closes as its Escape key would close it (the account is not deleted, the session end is
    // not cancelled), and the program ends within moments: the edit is on disk, or, where its save
    // fails, the log says it is lost.
    void aTerminationClosesTheBoxThatIsUp_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("seen"); // what kept the user waiting, in turn
        QTest::addRow("the exit question") << "exit" << QStringList{kExitAsked};
        QTest::addRow("the failed-save box") << "loss" << QStringList{kExitAsked, lossAsked()};
        QTest::addRow("the exit question of a session end") << "session" << QStringList{kExitAsked};
        QTest::addRow("the Delete Account question") << "delete" << QStringList{kDeleteAsked};
        QTest::addRow("the account dialog") << "dialog" << QStringList{"frmAccount"};
    }
    void aTerminationClosesTheBoxThatIsUp()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, seen);
        EndDesk d;
        QVERIFY(d.ok);
        ProgramBoxes boxes(&d.w());
        std::optional<RefusedRename> refused;
        if (box == "loss")
            refused.emplace("KeywordsSetting.dat");
        const QString accountFile = EditDesk::storedAccount().accountFilePath();
        d.h.dialogs.onAccount = [&](clsAccount &account) {
            frmAccount dialog(account, &d.h.tree(), &d.w());
            dialog.exec();
        };

        // Inside the box's own loop: the user answers the exit question before the failed-save box;
        // the signal comes while the box of the row is up. A box still up long after the signal
        // is closed here, so that a failure is reported rather than waited on for ever.
        QStringList waited;
        QPointer<QWidget> signalled;
        bool stuck = false;
        QDeadlineTimer giveUp;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == signalled) {
                if (giveUp.hasExpired()) {
                    stuck = true;
                    modal->close();
                }
                return;
            }
            waited << waitingFor(modal);
            if (box == "loss" && waitingFor(modal) == kExitAsked) {
                static_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
                return;
            }
            signalled = modal;
            giveUp.setRemainingTime(30000);
            QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        });
        watch.start();
        bool released = false;
        bool cancelled = false;
        QTimer::singleShot(0, this, [&] {
            if (box == "exit" || box == "loss")
                d.w().close();
            else if (box == "session")
                d.w().sessionEnd({true, [&] { released = true; }, [&] { cancelled = true; }});
            else if (box == "delete")
                d.choose(menus::FileItems, 3);
            else
                d.choose(menus::FileItems, 2);
        });
        QTRY_COMPARE(d.h.quitCodes, QList<int>{0});
        watch.stop();

        QVERIFY(!stuck);
        QCOMPARE(waited, seen);
        QVERIFY(!signalled || !signalled->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(d.storedLimitOfA(), box == "loss" ? QStringLiteral("3") : QStringLiteral("0.30"));
        QCOMPARE(d.logLines("frmMain_QueryUnload: "), box == "loss" ? QStringList{lostAtExit()} : QStringList{});
        QCOMPARE(d.logLines("frmMain_Terminate: "), QStringList{terminationLine("SIGTERM")});
        QVERIFY(QFileInfo::exists(accountFile));
        QCOMPARE(released, box == "session");
        QVERIFY(!cancelled);
    }

    // The user types into a cell and ends the program without Return: at the close box, File >
    // Exit and a session end, with or without a question, what was typed is saved. A text the grid
    // cannot take is told as after Return, and the program stays with the text in its editor.
    void theTextOfAnOpenEditorIsSavedAtExit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ends");
        QTest::addRow("the close box") << "close"
                                       << "0.30" << true;
        QTest::addRow("File Exit") << "exit"
                                   << "0.30" << true;
        QTest::addRow("a session end that asks") << "session asks"
                                                 << "0.30" << true;
        QTest::addRow("a session end without asking") << "session"
                                                      << "0.30" << true;
        QTest::addRow("the close box, a text the grid refuses") << "close"
                                                                << "abc" << false;
    }
    void theTextOfAnOpenEditorIsSavedAtExit()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(bool, ends);
        EditDesk d;
        QVERIFY(d.ok);
        QVERIFY(d.typeUpperLimit(typed));
        const auto storedLimitOfA = [&d] { return d.storedKeywords()->item(QStringLiteral("a"))->MaxBid(); };
        d.h.ui.messageBox.script = {MsgAnswer::Yes};
        bool cancelled = false;
        if (way == "close")
            d.w().close();
        else if (way == "exit")
            d.choose(menus::FileItems, 11);
        else
            d.w().sessionEnd({way == "session asks", {}, [&] { cancelled = true; }});

        if (ends) {
            QCOMPARE(d.h.quitCodes, QList<int>{0});
            QCOMPARE(storedLimitOfA(), typed);
            return;
        }
        // The grid says why, after the exit question, and opens the editor again with the text.
        QVERIFY(d.h.quitCodes.isEmpty());
        QTRY_COMPARE(d.h.messageTexts(),
                     (QStringList{kExitAsked, QStringLiteral("Please enter a valid Upper Limit bid value.")}));
        QCOMPARE(d.h.ui.messageBox.shown.last().title, QStringLiteral("FindWhat - acme"));
        QTRY_VERIFY(d.grid()->isEditing());
        auto *line = qobject_cast<QLineEdit *>(d.grid()->viewport()->focusWidget());
        QVERIFY(line);
        QCOMPARE(line->text(), typed);
        QCOMPARE(storedLimitOfA(), QStringLiteral("3"));
        QVERIFY(!cancelled);
    }
};

QTEST_MAIN(tst_termination)
#include "tst_termination.moc"
