/*
 * Drives the real account dialog through its widgets, one test per behaviour. Each test checks the
 * message shown, the tab and focus left, and what reaches the account files, the account list and
 * the tree. Small helpers type into the named widgets, click OK, and reread a record from disk.
 * Some tests build the dialog alone with a FakeUi, so its message boxes are recorded and scripted
 * instead of shown. Program starts the whole shell over a ShellHarness and hooks its
 * account-dialog request. Each test's `act` callback then works the dialog the main window opens.
 * Tests install a mock clock, so the LastLookup stamp written on save can be compared exactly.
 */
#include "EngineDataFile.h"
#include "FakeBidWindow.h"
#include "FakeUi.h"
#include "MockClock.h"
#include "ShellHarness.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "shell/AccountList.h"
#include "shell/ui/QtShellDialogs.h"
#include "shell/ui/clsMain.h"
#include "shell/ui/frmAccount.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

// Lets MsgIcon values be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// An engine the tests add to the engine data file. The rows below show it accepts an empty user
// name, password and bid limits, but still needs a URL.
const QString kLookupOnly = QStringLiteral("LookSmart");

// The entries of the dialog, typed through its widgets.
struct Typed
{
    QString name = QStringLiteral("Acme");
    QString user = QStringLiteral("bob");
    QString password = QStringLiteral("secret");
    QString maxBid = QStringLiteral("1.00");
    QString minBid = QStringLiteral("0.10");
    QString url = QStringLiteral("www.acme.example");
    bool scheduler = false;
    QString hours = QStringLiteral("1");
};

// Finds a descendant widget by object name, so the names used here must match the dialog's own
// widget names.
template <typename T> T *child(QWidget &w, const QString &name)
{
    return w.findChild<T *>(name);
}

// setText is used on the line edits, but the scheduler box is clicked. A click toggles the box, so
// it is clicked only when its state differs from the wanted one.
void type(frmAccount &dialog, const Typed &t)
{
    child<QLineEdit>(dialog, "txtAccountName")->setText(t.name);
    child<QLineEdit>(dialog, "txtUserID")->setText(t.user);
    child<QLineEdit>(dialog, "txtPassword")->setText(t.password);
    child<QLineEdit>(dialog, "txtMaxBid")->setText(t.maxBid);
    child<QLineEdit>(dialog, "txtMinBid")->setText(t.minBid);
    child<QLineEdit>(dialog, "txtURL")->setText(t.url);
    // Clicked as the user does, so that the period box follows.
    auto *scheduler = child<QCheckBox>(dialog, "chkSchedulerEnable");
    if (scheduler->isChecked() != t.scheduler)
        scheduler->click();
    // The period is typed as edit text rather than picked from the list. This lets values that are
    // not list items, such as "often" or "24.5", reach the check.
    child<QComboBox>(dialog, "cboHours")->setEditText(t.hours);
}

void clickOK(frmAccount &dialog)
{
    child<QPushButton>(dialog, "cmdOK")->click();
}

// Index of the page the dialog shows. The tests expect a refused entry to bring its own page
// forward.
int shownTab(frmAccount &dialog)
{
    return child<QTabWidget>(dialog, "SSTab1")->currentIndex();
}

// The object name of the focused widget, or an empty string when nothing in the dialog has focus.
// Tests compare it with box names such as "txtMinBid".
QString focused(frmAccount &dialog)
{
    return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
}

// Builds a fresh record and loads it from disk by engine and name. It reflects only what was
// saved, never the dialog's in-memory copy.
clsAccount stored(const QString &engine, const QString &name)
{
    clsAccount a;
    a.setEngine(engine);
    a.setAccountName(name);
    a.GetSettings();
    return a;
}

// A complete record that is only written when the caller runs SaveSettings. Its LastLookup is set
// well before the mock clocks, so a save that stamps the current time can be told apart from one
// that keeps the old value.
clsAccount existing(const QString &engine, const QString &name)
{
    clsAccount a;
    a.setEngine(engine);
    a.setAccountName(name);
    a.setUserName(QStringLiteral("bob"));
    a.setPassword(QStringLiteral("secret"));
    a.setMaxBid(1.0f);
    a.setMinBid(0.10f);
    a.setURL(QStringLiteral("www.shop.example"));
    a.setHours(2);
    a.setLastLookup(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // Monthly figures that a rename must carry over unchanged. A new account holds ";;;;" instead.
    a.setJanuary(QStringLiteral("100;50;2.00;150;50.00%"));
    return a;
}

// Folder of one account, Accounts/<engine>/<name>/ under the program folder. The trailing slash
// lets callers append file names directly.
QString accountFolder(const TestEnvironment &env, const QString &engine, const QString &name)
{
    return env.paths().programFolder() + "Accounts/" + engine + "/" + name + "/";
}

// The program started with FindWhat and Kanoodle, FindWhat holding Shop and Alpha; every account
// dialog the main window opens is the real one, handed to `act` as the user would see it.
struct Program
{
    // The order of these steps matters: the engine data file, the account list, the harness clock
    // and the dialog hook are all set before start(). The default list is unsorted, Shop then
    // Alpha, yet tests of unchanged state expect Alpha then Shop. That shows the program writes
    // the list back sorted.
    explicit Program(const QByteArray &accountList = "[FindWhat]\r\n1=Shop\r\n2=Alpha\r\nLast=2\r\n\r\n")
    {
        EngineDataFile().setEngines({engines::FindWhat, engines::Kanoodle}).write();
        h.writeAccountList(accountList);
        Clock::setCurrent(&h.clock);
        // Answers the shell's request for an account dialog with the real frmAccount, built over
        // the harness tree and window. It is shown without a modal loop, so `act` drives it
        // synchronously. The result is read after `act` returns and before the dialog is
        // destroyed.
        h.dialogs.onAccount = [this](clsAccount &account) {
            frmAccount dialog(account, &h.tree(), &h.window());
            dialog.show();
            // With no `act`, the dialog is shown and destroyed at once when the hook returns.
            if (act)
                act(dialog);
            dialogOutcome = dialog.result();
        };
    }
    // Removes the harness clock from Clock before the harness, and with it the clock, is
    // destroyed. A later test therefore never reads a destroyed clock.
    ~Program() { Clock::setCurrent(nullptr); }

    bool start() { return h.startLater(); }
    // Marks the node in the tree widget and then runs the node-click handler directly. Menu
    // commands that read the selection state then act on this node.
    void select(const QString &key)
    {
        h.window().accountTree()->selectQuietly(key);
        h.window().selection().tvwAccount_NodeClick(key);
    }
    QString listPath() const { return h.env.paths().programFolder() + "Account.vtx"; }
    QByteArray list() { return readFileBytes(listPath()); }
    // File > New Account with the node of `key` selected: the name typed with Typed's other
    // entries, then OK.
    void addAccount(const QString &key, const QString &name)
    {
        act = [name](frmAccount &dialog) {
            Typed typed;
            typed.name = name;
            type(dialog, typed);
            clickOK(dialog);
        };
        select(key);
        h.window().fileCommands().mnuFileItems_Click(1);
    }

    ShellHarness h;
    std::function<void(frmAccount &)> act;
    // Stays -1 until the hook has run, so a test whose dialog never opened cannot pass an outcome
    // check by accident.
    int dialogOutcome = -1;
};

} // namespace

// The account dialog: its checks in order, the names it refuses, a new account and a renamed one
// on disk and in the tree, and what Cancel leaves.
class tst_account_dialog : public QObject
{
    Q_OBJECT

private slots:
    // Tests without a Program use the member clock. Program replaces it with the harness clock and
    // clears it afterwards.
    void init() { Clock::setCurrent(&m_clock); }
    void cleanup()
    {
        Clock::setCurrent(nullptr);
        // One test changes the default locale. Restoring C keeps later tests parsing "1.00" with a
        // decimal point.
        QLocale::setDefault(QLocale::c());
    }

    // Rows are numbered by the order of the dialog's checks, and each row changes one entry from
    // passing values. An empty message means no box is shown; an empty title means the account is
    // saved, even after a warning that was answered Yes. Login errors are expected on page 0;
    // limit, period and URL errors on page 1.
    void validForm_data()
    {
        // clang-format off
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("engineMinBid");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("maxBid");
        QTest::addColumn<QString>("minBid");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("scheduler");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        // Expected: the message ("" when the account is saved), its icon, title, tab and focus.
        QTest::addColumn<QString>("message");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");

        const QString fw = engines::FindWhat;
        const QString kn = engines::Kanoodle;
        const QString fwTitle = "Account - FindWhat";
        const QList<MsgAnswer> none;
        const QString url = "www.acme.example";
        const auto info = MsgIcon::Information;
        const auto critical = MsgIcon::Critical;

        QTest::addRow("1 no user name") << fw << "0.05" << "" << "pw" << "1" << "0.1" << url << false << "1" << none
                                        << "Please enter your User name." << info << fwTitle << 0 << "txtUserID";
        QTest::addRow("2 no password") << fw << "0.05" << "bob" << "" << "1" << "0.1" << url << false << "1" << none
                                       << "Please enter your Password." << info << fwTitle << 0 << "txtPassword";
        QTest::addRow("3 upper limit no number")
            << fw << "0.05" << "bob" << "pw" << "lots" << "0.1" << url << false << "1" << none
            << "Please enter a valid value for the Upper Bid Limit. For example: 1.00." << info << fwTitle << 1
            << "txtMaxBid";
        QTest::addRow("4 lower limit empty")
            << fw << "0.05" << "bob" << "pw" << "1" << "" << url << false << "1" << none
            << "Please enter a valid value for the Lower Bid Limit. For example: 0.05" << info << fwTitle << 1
            << "txtMinBid";
        // The engine minimum comes from the MinBid that validForm writes for the first engine.
        // 0.05 is below 0.10, so it is refused. The next row shows an equal value passes, so only
        // a strictly smaller bid fails.
        QTest::addRow("5 below the engine minimum")
            << fw << "0.10" << "bob" << "pw" << "1" << "0.05" << url << false << "1" << none
            << "The Minimum Bid you have entered is smaller than engine server required. please enter a value "
               "bigger than 0.10."
            << info << fwTitle << 1 << "txtMinBid";
        QTest::addRow("5 at the engine minimum passes")
            << fw << "0.10" << "bob" << "pw" << "1" << "0.10" << url << false << "1" << none << "" << info << ""
            << 0 << "";
        QTest::addRow("6 upper below lower")
            << fw << "0.05" << "bob" << "pw" << "5" << "10" << url << false << "1" << none
            << "The Maximum Bid is smaller then Minimum Bid, please specify a correct bid range and try again."
            << info << fwTitle << 1 << "txtMaxBid";
        // The limits are compared as numbers. As text, "10.00" sorts before "9.00", so a string
        // comparison would refuse this pair.
        QTest::addRow("10.00 and 9.00 pass") << fw << "0.05" << "bob" << "pw" << "10.00" << "9.00" << url << false
                                            << "1" << none << "" << info << "" << 0 << "";
        // A currency sign, a comma and a currency word are accepted. The test does not fix the
        // parsed amount, only that the saved upper limit equals the record's.
        QTest::addRow("$ and comma are money") << fw << "0.05" << "bob" << "pw" << "$2,5" << "EUR 1" << url << false
                                              << "1" << none << "" << info << "" << 0 << "";
        // Period errors use the critical icon, and the period is checked only while the scheduler
        // is ticked, as the "0 clear" row shows.
        QTest::addRow("7 period no number")
            << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "often" << none
            << "Invalid value. Please enter a valid time value." << critical << fwTitle << 1 << "cboHours";
        // With the scheduler ticked, 0 and 24.5 are refused while 24 passes. Despite the message's
        // wording, 0 is therefore excluded and 24 included.
        QTest::addRow("8 period 0 ticked") << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "0"
                                          << none << "The time duration must be between 0 - 24." << critical
                                          << fwTitle << 1 << "cboHours";
        QTest::addRow("8 period 0 clear") << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << false << "0"
                                         << none << "" << info << "" << 0 << "";
        QTest::addRow("8 period 24") << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "24" << none
                                    << "" << info << "" << 0 << "";
        QTest::addRow("8 period 24.5") << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "24.5"
                                      << none << "The time duration must be between 0 - 24." << critical << fwTitle
                                      << 1 << "cboHours";
        // For the first engine, 0.25 hours passes without any prompt; the warning below is
        // specific to the other engine.
        QTest::addRow("8 period 0.25 elsewhere") << fw << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true
                                                << "0.25" << none << "" << info << "" << 0 << "";
        const QString warning = "WARNING: It may cause your account to be suspended by Kanoodle if you are bidding "
                                "too frequently.Are you sure you want to set your scheduler time duration to 0.25?";
        // The warning is a Yes/No question titled "Account Setup". No leaves the dialog open on
        // page 1 with focus on the period. Yes saves, so that row's empty title means the title is
        // not compared.
        QTest::addRow("9 Kanoodle 0.25 No")
            << kn << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "0.25" << QList<MsgAnswer>{MsgAnswer::No}
            << warning << MsgIcon::Exclamation << "Account Setup" << 1 << "cboHours";
        QTest::addRow("9 Kanoodle 0.25 Yes")
            << kn << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "0.25"
            << QList<MsgAnswer>{MsgAnswer::Yes} << warning << MsgIcon::Exclamation << "" << 0 << "";
        // 0.5 hours raises no warning, so only 0.25 triggers the question.
        QTest::addRow("9 Kanoodle 0.5") << kn << "0.05" << "bob" << "pw" << "1" << "0.1" << url << true << "0.5"
                                       << none << "" << info << "" << 0 << "";
        // An empty URL and "localhost" are refused for each of the three engines, including the
        // one that needs no login.
        for (const QString &engine : {fw, kn, kLookupOnly}) {
            for (const QString &bad : {QString(), QStringLiteral("localhost")}) {
                QTest::addRow("10 URL '%s' %s", qPrintable(bad), qPrintable(engine))
                    << engine << "0.05" << "bob" << "pw" << "1" << "0.1" << bad << false << "1" << none
                    << "Please enter a valid URL." << info << ("Account - " + engine) << 1 << "txtURL";
            }
        }
        QTest::addRow("look-up only: no login, no limits")
            << kLookupOnly << "0.05" << "" << "" << "" << "" << url << false << "1" << none << "" << info << "" << 0
            << "";
        // clang-format on
    }
    // The look-up engine is added to the engine data file so its dialog can open. `answers`
    // scripts the replies the fake message box gives to Yes/No questions, in order. The dialog has
    // no parent.
    void validForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, engineMinBid);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, maxBid);
        QFETCH(QString, minBid);
        QFETCH(QString, url);
        QFETCH(bool, scheduler);
        QFETCH(QString, hours);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QString, message);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, title);
        QFETCH(int, tab);
        QFETCH(QString, focus);

        TestEnvironment env;
        FakeUi ui;
        ui.messageBox.script = answers;
        EngineDataFile().addEngine(kLookupOnly).set(engines::FindWhat, "MinBid", engineMinBid).write();
        clsAccount account;
        account.setEngine(engine);
        frmAccount dialog(account, nullptr);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), "Account - " + engine);
        type(dialog, {QStringLiteral("Acme"), user, password, maxBid, minBid, url, scheduler, hours});
        clickOK(dialog);

        const bool saves = title.isEmpty();
        if (!message.isEmpty()) {
            QCOMPARE(ui.messageBox.shown.size(), 1);
            const FakeMessageBox::Shown &shown = ui.messageBox.shown.first();
            QCOMPARE(shown.text, message);
            QCOMPARE(shown.icon, icon);
            // Only the warning is a question; its default button must be No, so pressing Enter
            // keeps the short period from being set.
            if (shown.icon == MsgIcon::Exclamation) {
                QCOMPARE(shown.buttons, MsgButtons::YesNo);
                QCOMPARE(shown.defaultButton, MsgAnswer::No);
            }
            // The title is compared only when the form is refused, because the row saved after Yes
            // has an empty title.
            if (!saves)
                QCOMPARE(shown.title, title);
        } else {
            QVERIFY2(ui.messageBox.shown.isEmpty(), qPrintable(ui.messageBox.texts().join(" | ")));
        }
        if (saves) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(account.AccountName(), "Acme");
            const clsAccount written = stored(engine, "Acme");
            QCOMPARE(written.MaxBid(), account.MaxBid());
            // A save stamps the mock clock's current time as the last look-up.
            QCOMPARE(written.LastLookup(), m_clock.now());
            return;
        }
        // After a refusal the dialog stays open with no result yet. It has moved to the page and
        // box of the refused entry, and no account folder was created.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(shownTab(dialog), tab);
        QCOMPARE(focused(dialog), focus);
        QVERIFY(!QFileInfo::exists(accountFolder(env, engine, "Acme")));
    }

    // A limit beyond a float, in exponent form or in digits, is no amount: refused as any other
    // text, never a failure in the log.
    void limitBeyondAFloatIsRefused_data()
    {
        QTest::addColumn<QString>("maxBid");
        QTest::addRow("exponent") << "1e40";
        QTest::addRow("digits") << "1" + QString(40, '0');
    }
    void limitBeyondAFloatIsRefused()
    {
        QFETCH(QString, maxBid);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        clsAccount account;
        account.setEngine(engines::FindWhat);
        frmAccount dialog(account, nullptr);
        type(dialog, {"Acme", "bob", "pw", maxBid, "0.1", "www.acme.example", false, "1"});
        clickOK(dialog);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown.first().text,
                 QStringLiteral("Please enter a valid value for the Upper Bid Limit. For example: 1.00."));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(env.errorLog(), QString());
    }

    // Saved limits are shown with two decimals and the period in shortest form, each with the
    // locale's decimal separator. Pressing OK parses the shown text back under the same locale to
    // the same floats.
    void storedLimitsAndPeriodUnderTheLocale_data()
    {
        // clang-format off
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("maxShown");
        QTest::addColumn<QString>("minShown");
        QTest::addColumn<QString>("hoursShown");
        QTest::addRow("en_US") << "en_US" << "0.50" << "0.05" << "0.5";
        QTest::addRow("de_DE") << "de_DE" << "0,50" << "0,05" << "0,5";
        // clang-format on
    }
    void storedLimitsAndPeriodUnderTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, maxShown);
        QFETCH(QString, minShown);
        QFETCH(QString, hoursShown);
        // The default locale is set before the dialog is built, because the boxes are filled at
        // construction.
        QLocale::setDefault(QLocale(locale));
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        clsAccount saved = existing(engines::FindWhat, "Shop");
        saved.setMaxBid(0.5f);
        saved.setMinBid(0.05f);
        saved.setHours(0.5f);
        saved.setSchedulerEnable(true);
        QVERIFY(saved.SaveSettings());

        clsAccount account = stored(engines::FindWhat, "Shop");
        frmAccount dialog(account, nullptr);
        QCOMPARE(child<QLineEdit>(dialog, "txtMaxBid")->text(), maxShown);
        QCOMPARE(child<QLineEdit>(dialog, "txtMinBid")->text(), minShown);
        QCOMPARE(child<QComboBox>(dialog, "cboHours")->currentText(), hoursShown);
        clickOK(dialog);
        QVERIFY2(ui.messageBox.shown.isEmpty(), qPrintable(ui.messageBox.texts().join(" | ")));
        const clsAccount written = stored(engines::FindWhat, "Shop");
        QCOMPARE(written.MaxBid(), 0.5f);
        QCOMPARE(written.MinBid(), 0.05f);
        QCOMPARE(written.Hours(), 0.5f);
        QVERIFY(written.SchedulerEnable());
    }

    // The stored lower limit, 0.05, is below the engine's 0.10. Opening the dialog raises it in
    // the box and in the record. The inner scope destroys the dialog before the file check, so
    // neither closing nor destruction writes the account file.
    void opensWithTheEngineMinimum()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().set(engines::FindWhat, "MinBid", "0.10").write();
        clsAccount saved = existing(engines::FindWhat, "Shop");
        saved.setMinBid(0.05f);
        QVERIFY(saved.SaveSettings());
        const QByteArray before = readFileBytes(saved.accountFilePath());

        clsAccount account = stored(engines::FindWhat, "Shop");
        {
            frmAccount dialog(account, nullptr);
            QVERIFY(!dialog.isNewAccount());
            QCOMPARE(dialog.engineMinBid(), "0.10");
            QCOMPARE(child<QLineEdit>(dialog, "txtMinBid")->text(), "0.10");
            dialog.close();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The raise stays in the record; the file is only written by a save.
        QCOMPARE(account.MinBid(), 0.10f);
        QCOMPARE(readFileBytes(saved.accountFilePath()), before);
    }

    // The period list holds 24 items, the last one "24", and NoInsert keeps typed periods out of
    // the list. A new account opens on page 0 with an empty upper limit, the scheduler clear,
    // report format 0 and a period of 1.
    void loadsEveryFieldAndNewAccountDefaults()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        clsAccount saved = existing(engines::FindWhat, "Shop");
        saved.setAccountID("A-7");
        saved.setSchedulerEnable(true);
        saved.setSentReport(true);
        saved.setReportFormat(1);
        QVERIFY(saved.SaveSettings());
        clsAccount account = stored(engines::FindWhat, "Shop");
        frmAccount dialog(account, nullptr);
        QCOMPARE(child<QLineEdit>(dialog, "txtAccountName")->text(), "Shop");
        QCOMPARE(child<QLineEdit>(dialog, "txtUserID")->text(), "bob");
        QCOMPARE(child<QLineEdit>(dialog, "txtPassword")->text(), "secret");
        QCOMPARE(child<QLineEdit>(dialog, "txtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(dialog, "txtAccountID")->text(), "A-7");
        QCOMPARE(child<QLineEdit>(dialog, "txtURL")->text(), "www.shop.example");
        QVERIFY(child<QCheckBox>(dialog, "chkSchedulerEnable")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "chkSentReport")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "optReportFormat1")->isChecked());
        auto *hours = child<QComboBox>(dialog, "cboHours");
        QCOMPARE(hours->currentText(), "2");
        QCOMPARE(hours->count(), 24);
        QCOMPARE(hours->itemText(23), "24");
        QCOMPARE(hours->insertPolicy(), QComboBox::NoInsert);

        clsAccount fresh;
        fresh.setEngine(engines::FindWhat);
        frmAccount added(fresh, nullptr);
        QVERIFY(added.isNewAccount());
        QCOMPARE(shownTab(added), 0);
        QVERIFY(child<QLineEdit>(added, "txtMaxBid")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(added, "chkSchedulerEnable")->isChecked());
        QVERIFY(child<QRadioButton>(added, "optReportFormat0")->isChecked());
        QCOMPARE(child<QComboBox>(added, "cboHours")->currentText(), "1");
    }

    // Unticking the scheduler disables only the period box; the report check box and format
    // buttons stay enabled. Ticking it again re-enables the period.
    void clearingTheSchedulerDisablesOnlyThePeriod()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        clsAccount saved = existing(engines::FindWhat, "Shop");
        saved.setSchedulerEnable(true);
        saved.setSentReport(true);
        QVERIFY(saved.SaveSettings());
        clsAccount account = stored(engines::FindWhat, "Shop");
        frmAccount dialog(account, nullptr);
        auto *scheduler = child<QCheckBox>(dialog, "chkSchedulerEnable");
        auto *hours = child<QComboBox>(dialog, "cboHours");
        QVERIFY(hours->isEnabled());
        scheduler->click();
        QVERIFY(!scheduler->isChecked());
        QVERIFY(!hours->isEnabled());
        QVERIFY(child<QCheckBox>(dialog, "chkSentReport")->isEnabled());
        QVERIFY(child<QRadioButton>(dialog, "optReportFormat0")->isEnabled());
        QVERIFY(child<QRadioButton>(dialog, "optReportFormat1")->isEnabled());
        scheduler->click();
        QVERIFY(hours->isEnabled());
    }

    // Every text the dialog stores comes back from the account file as it was typed (without the
    // blanks around it, which the dialog drops), or is refused where it was typed.
    void storedTexts_data()
    {
        // clang-format off
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" when it is saved and read back
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("readBack");

        struct Box
        {
            const char *name;
            const char *label;
            int tab;
        };
        const Box texts[] = {{"txtUserID", "User Name", 0}, {"txtAccountID", "Account ID", 0},
                             {"txtPassword", "Password", 0}};
        // Four letters outside Windows-1252, which only the password box accepts.
        const QString cyrillic = QStringLiteral("\u0438\u0432\u0430\u043d");
        for (const QString &engine : {QString(engines::FindWhat), kLookupOnly}) {
            const char *e = engine == kLookupOnly ? "look-up only" : "FindWhat";
            for (const Box &b : texts) {
                const QString label = QString::fromLatin1(b.label);
                const bool password = label == "Password";
                auto row = [&](const char *spelling, const QString &typed, const QString &message,
                               const QString &readBack) {
                    QTest::addRow("%s %s %s", e, b.name, spelling)
                        << engine << b.name << typed << message << b.tab << readBack;
                };
                auto saved = [&](const char *spelling, const QString &typed, const QString &readBack) {
                    row(spelling, typed, "", readBack);
                };
                const QString tooLong = "The " + label + " is too long to be stored. Please specify a shorter " +
                                        label + ".";
                // %1 is filled with the first character that cannot be stored; for the emoji row
                // that is the whole surrogate pair as one character.
                const QString held = "The " + label + " holds \"%1\", which cannot be stored. Please specify a "
                                     "different " + label + ".";
                // Quotes are stored as typed. Blanks around the text are dropped. Letters within
                // Windows-1252 round-trip unchanged.
                saved("in single quotes", "'bob'", "'bob'");
                saved("in double quotes", "\"bob\"", "\"bob\"");
                saved("blanks around quotes", "  'bob'  ", "'bob'");
                saved("windows-1252", QStringLiteral("Jos\u00e9 \u20ac"), QStringLiteral("Jos\u00e9 \u20ac"));
                // Worked numbers for the limit: 374 bytes gives 24 + 16 + 374 = 414 bytes, whose
                // base64 is 4 × 138 = 552 characters. With the 5-character prefix that is 557 ≤
                // 559. 375 bytes gives 415 → 556 + 5 = 561, which is too long. Each of these
                // letters is two bytes in UTF-8, so 187 letters make 374 bytes.
                if (password) {
                    // Stored as "CVP1:" and the base64 of a 24-byte nonce, a 16-byte tag and the
                    // password's UTF-8: at most 374 bytes fit in 559 characters.
                    saved("cyrillic", cyrillic, cyrillic);
                    saved("374 bytes", QString(374, 'p'), QString(374, 'p'));
                    row("375 bytes", QString(375, 'p'), tooLong, "");
                    saved("187 two-byte letters", QString(187, QChar(0x043F)), QString(187, QChar(0x043F)));
                    row("188 two-byte letters", QString(188, QChar(0x043F)), tooLong, "");
                } else {
                    row("cyrillic", cyrillic, held.arg(QChar(0x0438)), "");
                    row("emoji", QStringLiteral("bob\U0001F600"), held.arg(QStringLiteral("\U0001F600")), "");
                    row("line break", "bo\nb", "The " + label + " holds a line break, which cannot be stored. "
                                               "Please specify a different " + label + ".", "");
                    saved("559 characters", QString(559, 'b'), QString(559, 'b'));
                    row("560 characters", QString(560, 'b'), tooLong, "");
                }
            }
            const QString invalidURL = "Please enter a valid URL.";
            auto url = [&](const char *spelling, const QString &typed, const QString &message,
                           const QString &readBack) {
                QTest::addRow("%s txtURL %s", e, spelling) << engine << "txtURL" << typed << message << 1 << readBack;
            };
            url("cyrillic domain", QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444/"),
                invalidURL, "");
            url("in quotes", "'www.acme.example'", "", "'www.acme.example'");
            url("blanks around", " www.acme.example ", "", "www.acme.example");
            url("windows-1252", QStringLiteral("http://caf\u00e9.example/\u20ac"), "",
                QStringLiteral("http://caf\u00e9.example/\u20ac"));
            url("559 characters", "www.acme.example/" + QString(542, 'a'), "",
                "www.acme.example/" + QString(542, 'a'));
            url("560 characters", "www.acme.example/" + QString(543, 'a'),
                "The Default URL is too long to be stored. Please specify a shorter Default URL.", "");
        }
        // clang-format on
    }
    // Passing defaults are typed first, so only the box under test can fail. The dialog is then
    // set to page 2, which shows that a refusal brings forward the page of the refused box.
    void storedTexts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, tab);
        QFETCH(QString, readBack);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().addEngine(kLookupOnly).write();
        clsAccount account;
        account.setEngine(engine);
        frmAccount dialog(account, nullptr);
        dialog.show();
        type(dialog, {});
        child<QLineEdit>(dialog, box)->setText(typed);
        child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(2);
        clickOK(dialog);
        if (!message.isEmpty()) {
            QCOMPARE(ui.messageBox.texts(), QStringList{message});
            QCOMPARE(ui.messageBox.shown.first().icon, MsgIcon::Information);
            QCOMPARE(ui.messageBox.shown.first().title, "Account - " + engine);
            QCOMPARE(shownTab(dialog), tab);
            QCOMPARE(focused(dialog), box);
            QVERIFY(dialog.isVisible());
            QVERIFY(!QFileInfo::exists(accountFolder(env, engine, "Acme")));
            return;
        }
        QVERIFY2(ui.messageBox.shown.isEmpty(), qPrintable(ui.messageBox.texts().join(" | ")));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Read back from the file, and shown again as the dialog opens on it.
        clsAccount written = stored(engine, "Acme");
        // Any box other than the three login boxes is the URL box.
        const QString fromFile = box == "txtUserID"      ? written.UserName()
                                 : box == "txtAccountID" ? written.AccountID()
                                 : box == "txtPassword"  ? written.Password()
                                                         : written.URL();
        QCOMPARE(fromFile, readBack);
        frmAccount again(written, nullptr);
        QCOMPARE(child<QLineEdit>(again, box)->text(), readBack);
    }

    // A name in quotes passes the name check: the account list gives it back with them, and the
    // account's folder and file are found under it after the program starts again.
    void quotedNameIsFoundAgain()
    {
        Program p;
        QVERIFY(p.start());
        p.addAccount("EngineFindWhat", "'Summer'");
        QCOMPARE(p.dialogOutcome, int(QDialog::Accepted));
        QVERIFY2(p.h.ui.messageBox.shown.isEmpty(), qPrintable(p.h.ui.messageBox.texts().join(" | ")));
        const QStringList listed = accountlist::readAccounts(p.listPath(), engines::FindWhat);
        QCOMPARE(listed, (QStringList{"'Summer'", "Alpha", "Shop"}));
        const clsAccount found = stored(engines::FindWhat, listed.first());
        QVERIFY(QFileInfo(found.accountFilePath()).isFile());
        QCOMPARE(found.UserName(), "bob");
    }

    // Each name check runs for both a new account and an edited one. An empty or blank name uses
    // the bare title "Account", while the other refusals use the engine's title. Every name here
    // is refused, so nothing may be created or renamed.
    void names_data()
    {
        // clang-format off
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        const QString empty = "Please enter an Account Name.";
        const QString unusable =
            "The Account Name cannot be used as a folder name. Please specify a different Account name.";
        const QString fw = "Account - FindWhat";
        for (const bool added : {true, false}) {
            const char *kind = added ? "new" : "edit";
            QTest::addRow("%s empty", kind) << added << "" << empty << MsgIcon::Information << "Account" << 0
                                            << "txtAccountName";
            QTest::addRow("%s blanks", kind) << added << "   " << empty << MsgIcon::Information << "Account" << 0
                                             << "txtAccountName";
            for (const char *bad : {"..", "a/b", "Keywords", "urls", "x:y"})
                QTest::addRow("%s %s", kind, bad) << added << bad << unusable << MsgIcon::Information << fw << 0
                                                  << "txtAccountName";
            // Account.vtx is Windows-1252: these would come back as "?uk", one name for both.
            for (const char *bad : {"\u017cuk", "\u0142uk", "caf\u00e9 \u20ac \U0001F600"})
                QTest::addRow("%s outside Windows-1252: %s", kind, bad) << added << QString::fromUtf8(bad) << unusable
                                                                         << MsgIcon::Information << fw << 0
                                                                         << "txtAccountName";
        }

        // After trimming, " alpha " matches the listed Alpha with case ignored. This duplicate
        // message has no icon and moves to page 0 with focus on the account ID, not the name. A
        // rename to "ALPHA" shows a different message and keeps page 1.
        QTest::addRow("new taken in other capitals")
            << true << " alpha " << "This Account Name is alreay exist in your Account list. Please specify a "
                                    "different Account name."
            << MsgIcon::None << fw << 0 << "txtAccountID";
        QTest::addRow("rename to a taken name") << false << "ALPHA"
                                                << "This Account id alreay exist in your Account list."
                                                << MsgIcon::None << fw << 1 << "txtAccountID";
        // clang-format on
    }
    // Both accounts are saved before start, so their folders exist. The folder list taken after
    // start must be unchanged after the refusal. The message log is cleared before the dialog
    // opens, so only the dialog's message is counted.
    void names()
    {
        QFETCH(bool, newAccount);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, title);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        Program p;
        QVERIFY(existing(engines::FindWhat, "Shop").SaveSettings());
        QVERIFY(existing(engines::FindWhat, "Alpha").SaveSettings());
        QVERIFY(p.start());
        const QStringList folders = QDir(p.h.env.paths().programFolder() + "Accounts/FindWhat").entryList();
        p.act = [&](frmAccount &dialog) {
            Typed typed;
            typed.name = name;
            type(dialog, typed);
            // The renamed account's checks run on another tab: the name check must not move it.
            child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(1);
            clickOK(dialog);
            QCOMPARE(p.h.ui.messageBox.shown.size(), 1);
            const FakeMessageBox::Shown &shown = p.h.ui.messageBox.shown.first();
            QCOMPARE(shown.text, message);
            QCOMPARE(shown.icon, icon);
            QCOMPARE(shown.title, title);
            QCOMPARE(shownTab(dialog), tab);
            QCOMPARE(focused(dialog), focus);
            QVERIFY(dialog.isVisible());
            dialog.reject();
        };
        p.h.ui.messageBox.shown.clear();
        if (newAccount) {
            p.select("EngineFindWhat");
            p.h.window().fileCommands().mnuFileItems_Click(1);
        } else {
            p.select("ChildFindWhatShop");
            p.h.window().fileCommands().mnuFileItems_Click(2);
        }
        QCOMPARE(p.dialogOutcome, int(QDialog::Rejected));
        QCOMPARE(QDir(p.h.env.paths().programFolder() + "Accounts/FindWhat").entryList(), folders);
        QVERIFY(p.list().startsWith("[FindWhat]\r\n1=Alpha\r\n2=Shop\r\nLast=2\r\n"));
        QVERIFY(p.h.window().accountTree()->node("ChildFindWhatShop"));
    }

    // The selected node is an account, not an engine, yet the account is added under that
    // account's engine. The name is trimmed. The new node is selected, and it is appended last in
    // the tree's key order, while the list file is rewritten sorted with Last raised to 3.
    void newAccountIsWrittenListedAndSelected()
    {
        Program p;
        QVERIFY(p.start());
        p.addAccount("ChildFindWhatShop", "  Acme Store  ");
        QCOMPARE(p.dialogOutcome, int(QDialog::Accepted));
        QVERIFY(p.h.ui.messageBox.shown.isEmpty());
        const clsAccount written = stored(engines::FindWhat, "Acme Store");
        QVERIFY(QFileInfo(written.accountFilePath()).isFile());
        QCOMPARE(written.UserName(), "bob");
        QCOMPARE(written.Password(), "secret");
        QCOMPARE(written.LastLookup(), p.h.clock.now());
        QCOMPARE(written.January(), ";;;;");
        QCOMPARE(p.h.window().selectedNodeKey(), "ChildFindWhatAcme Store");
        QCOMPARE(p.h.window().selectedNodeText(), "Acme Store");
        QCOMPARE(p.h.tree().SelectNode(), "ChildFindWhatAcme Store");
        QCOMPARE(p.h.tree().accountKeys().last(), "ChildFindWhatAcme Store");
        QVERIFY(p.list().contains("[FindWhat]\r\n1=Acme Store\r\n2=Alpha\r\n3=Shop\r\nLast=3\r\n"));
    }

    // showAccount runs a modal event loop, and the zero-delay timer fires inside it. A different
    // modal widget is closed so the loop cannot hang; then `seen` stays false and the test fails.
    void throughTheProgramsDialogs()
    {
        // The program's own dialogs open the account dialog modally over the main window.
        Program p;
        QVERIFY(p.start());
        QtShellDialogs dialogs(p.h.window());
        clsAccount account;
        account.setEngine(engines::FindWhat);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmAccount *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            QCOMPARE(dialog->parentWidget(), &p.h.window());
            Typed typed;
            typed.name = "Modal";
            type(*dialog, typed);
            clickOK(*dialog);
        });
        dialogs.showAccount(account);
        QVERIFY(seen);
        QCOMPARE(account.AccountName(), "Modal");
        QVERIFY(p.h.window().accountTree()->node("ChildFindWhatModal"));
    }

    // Each case types a new name first, so a dialog that saved on Cancel or on the close box would
    // be caught.
    void cancelAndCloseWriteNothing_data()
    {
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("new, Cancel") << true << false;
        QTest::addRow("new, close box") << true << true;
        QTest::addRow("edit, Cancel") << false << false;
        QTest::addRow("edit, close box") << false << true;
    }
    // The account folder must still hold only Shop. The Shop file's bytes and the sorted list must
    // be unchanged.
    void cancelAndCloseWriteNothing()
    {
        QFETCH(bool, newAccount);
        QFETCH(bool, closeBox);
        Program p;
        QVERIFY(existing(engines::FindWhat, "Shop").SaveSettings());
        QVERIFY(p.start());
        const QString shopFile = stored(engines::FindWhat, "Shop").accountFilePath();
        const QByteArray before = readFileBytes(shopFile);
        p.act = [&](frmAccount &dialog) {
            Typed typed;
            typed.name = "Renamed";
            type(dialog, typed);
            if (closeBox)
                dialog.close();
            else
                child<QPushButton>(dialog, "cmdCancel")->click();
            QVERIFY(!dialog.isVisible());
        };
        p.select(newAccount ? "EngineFindWhat" : "ChildFindWhatShop");
        p.h.window().fileCommands().mnuFileItems_Click(newAccount ? 1 : 2);
        QCOMPARE(p.dialogOutcome, int(QDialog::Rejected));
        QCOMPARE(readFileBytes(shopFile), before);
        QCOMPARE(QDir(p.h.env.paths().programFolder() + "Accounts/FindWhat")
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"Shop"});
        QVERIFY(p.list().startsWith("[FindWhat]\r\n1=Alpha\r\n2=Shop\r\nLast=2\r\n"));
    }

    // "shop" differs from the old name only in case. In the leftovers case, a deleted account's
    // files already sit in the target folder: the moved Keywords.dat replaces its copy, and
    // Notes.txt must survive.
    void renameMovesTheAccountsFiles_data()
    {
        // clang-format off
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("leftovers");
        QTest::addRow("Shop to Store") << "Store" << false;
        QTest::addRow("Shop to shop") << "shop" << false;
        QTest::addRow("over a deleted Store's files") << "Store" << true;
        // clang-format on
    }
    void renameMovesTheAccountsFiles()
    {
        QFETCH(QString, newName);
        QFETCH(bool, leftovers);
        // Zulu places the renamed account between two siblings, so both the sort check and the
        // kept slot in the scheduler order are meaningful.
        Program p("[FindWhat]\r\n1=Alpha\r\n2=Shop\r\n3=Zulu\r\nLast=3\r\n\r\n");
        const TestEnvironment &env = p.h.env;
        QVERIFY(existing(engines::FindWhat, "Shop").SaveSettings());
        const QString oldFolder = accountFolder(env, engines::FindWhat, "Shop");
        const QString newFolder = accountFolder(env, engines::FindWhat, newName);
        const QStringList moved = {"Keywords.dat", "KeywordsSetting.dat", "URLs.dat"};
        for (const QString &file : moved)
            QVERIFY(writeFileBytes(oldFolder + file, ("shop's " + file).toLatin1()));
        if (leftovers) {
            QVERIFY(writeFileBytes(newFolder + "Keywords.dat", "deleted account's keywords"));
            QVERIFY(writeFileBytes(newFolder + "Notes.txt", "kept"));
        }
        QVERIFY(p.start());
        p.select("ChildFindWhatShop");
        // The bid window is opened on the selected Shop and given a separate record read from
        // disk. Its calls are cleared, so only those made by the edit command are checked.
        auto *bid = static_cast<FakeBidWindow *>(p.h.window().openInteractiveBidWindow());
        auto shown = QSharedPointer<clsAccount>::create(stored(engines::FindWhat, "Shop"));
        bid->account = shown;
        bid->calls.clear();

        // This runs while the dialog is open. The bid window must already have saved its edits and
        // reset. A balance then written from a separate record must survive the rename, so the
        // rename cannot overwrite the file from the dialog's older copy.
        p.act = [&](frmAccount &dialog) {
            // The bid window saved its edits before anything on disk changes.
            QCOMPARE(bid->calls, (QStringList{"saveEdits", "ResetForm(false)"}));
            QVERIFY(QFileInfo::exists(oldFolder + "Shop.dat"));
            // A run reports the balance while the dialog is open.
            clsAccount run = stored(engines::FindWhat, "Shop");
            run.setBalance("Balance: $12.50");
            QVERIFY(run.SaveBalance());
            child<QLineEdit>(dialog, "txtAccountName")->setText(newName);
            clickOK(dialog);
        };
        p.h.window().fileCommands().mnuFileItems_Click(2);
        QCOMPARE(p.dialogOutcome, int(QDialog::Accepted));
        QVERIFY2(p.h.ui.messageBox.shown.isEmpty(), qPrintable(p.h.ui.messageBox.texts().join(" | ")));

        const clsAccount written = stored(engines::FindWhat, newName);
        QVERIFY(QFileInfo(newFolder + newName + ".dat").isFile());
        QCOMPARE(written.UserName(), "bob");
        QCOMPARE(written.January(), "100;50;2.00;150;50.00%");
        QCOMPARE(written.LastLookup(), p.h.clock.now());
        QCOMPARE(written.Balance(), "Balance: $12.50");
        for (const QString &file : moved)
            QCOMPARE(readFileBytes(newFolder + file), ("shop's " + file).toLatin1());
        if (leftovers)
            QCOMPARE(readFileBytes(newFolder + "Notes.txt"), QByteArray("kept"));
        // The whole old folder is removed, not just its files.
        QVERIFY(!QFileInfo::exists(oldFolder));

        AccountTreeWidget *tree = p.h.window().accountTree();
        const QString newKey = "ChildFindWhat" + newName;
        QTreeWidgetItem *node = tree->node(newKey);
        QVERIFY(node);
        QCOMPARE(node->text(0), newName);
        QCOMPARE(AccountTreeWidget::keyOf(node), newKey);
        QCOMPARE(tree->selectedKey(), newKey);
        QCOMPARE(p.h.tree().SelectNode(), newKey);
        QCOMPARE(p.h.window().selection().lastNodeKey(), newKey);
        // Only a rename to a different name must drop the old node; the case-only rename is not
        // checked here.
        if (newName == "Store")
            QVERIFY(!tree->node("ChildFindWhatShop"));
        // Sorted among its siblings; the scheduler's order keeps its place.
        QStringList siblings;
        for (int i = 0; i < node->parent()->childCount(); ++i)
            siblings << node->parent()->child(i)->text(0);
        QStringList sorted = siblings;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(siblings, sorted);
        // The scheduler's key order keeps the renamed account in its old middle slot instead of
        // re-sorting.
        QCOMPARE(p.h.tree().accountKeys(), (QStringList{"ChildFindWhatAlpha", newKey, "ChildFindWhatZulu"}));
        QVERIFY(p.list().contains(newName == "Store" ? "1=Alpha\r\n2=Store\r\n3=Zulu\r\n"
                                                     : "1=Alpha\r\n2=shop\r\n3=Zulu\r\n"));

        // The bid window now shows the renamed record, read afresh.
        QCOMPARE(bid->calls, (QStringList{"saveEdits", "ResetForm(false)", "setAccount(FindWhat/" + newName + ")",
                                          "ResetForm(true)"}));
        QCOMPARE(bid->account->AccountName(), newName);
        QCOMPARE(bid->account->Balance(), "Balance: $12.50");
    }

    // The node is selected first because selecting re-targets the bid window. The window is then
    // given another account, so the renamed account is not the one it shows. The rename must make
    // no calls on it.
    void bidWindowOfAnotherAccountIsLeftAlone()
    {
        Program p;
        QVERIFY(existing(engines::FindWhat, "Shop").SaveSettings());
        QVERIFY(p.start());
        auto *bid = static_cast<FakeBidWindow *>(p.h.window().openInteractiveBidWindow());
        // Selecting the node re-targets the bid window; it is then made to show another account.
        p.select("ChildFindWhatShop");
        bid->account = QSharedPointer<clsAccount>::create(existing(engines::FindWhat, "Alpha"));
        bid->calls.clear();
        p.act = [](frmAccount &dialog) {
            child<QLineEdit>(dialog, "txtAccountName")->setText("Store");
            clickOK(dialog);
        };
        p.h.window().fileCommands().mnuFileItems_Click(2);
        QCOMPARE(p.dialogOutcome, int(QDialog::Accepted));
        QVERIFY(bid->calls.isEmpty());
        QCOMPARE(bid->account->AccountName(), "Alpha");
    }

    // With only these fake services passed, the shell's dialogs object is the Qt implementation
    // that the modal-dialog test drives.
    void theProgramUsesItsOwnDialogs()
    {
        TestEnvironment env;
        FakeUi ui;
        CorvaneShell::Options options;
        options.services = {&ui.messageBox, &ui.fileDialog, &ui.desktop, &ui.busy, nullptr};
        CorvaneShell shell(options);
        QVERIFY(dynamic_cast<QtShellDialogs *>(&shell.dialogs()));
    }

    // A folder in place of the new account file makes the rename's write fail. The dialog must
    // show an error, stay open, and be rejected. The old file, the keyword file, the tree and the
    // list must all be unchanged.
    void renameThatCannotBeWrittenChangesNothing()
    {
        Program p;
        const TestEnvironment &env = p.h.env;
        QVERIFY(existing(engines::FindWhat, "Shop").SaveSettings());
        const QString oldFolder = accountFolder(env, engines::FindWhat, "Shop");
        QVERIFY(writeFileBytes(oldFolder + "Keywords.dat", "kw"));
        // A folder where the new account file should go.
        QVERIFY(QDir().mkpath(accountFolder(env, engines::FindWhat, "Store") + "Store.dat"));
        QVERIFY(p.start());
        const QByteArray before = readFileBytes(oldFolder + "Shop.dat");
        p.select("ChildFindWhatShop");
        p.act = [&](frmAccount &dialog) {
            child<QLineEdit>(dialog, "txtAccountName")->setText("Store");
            clickOK(dialog);
            QCOMPARE(p.h.ui.messageBox.shown.size(), 1);
            QCOMPARE(p.h.ui.messageBox.shown.first().title, "Account - FindWhat");
            QVERIFY(!p.h.ui.messageBox.shown.first().text.isEmpty());
            QVERIFY(dialog.isVisible());
            dialog.reject();
        };
        p.h.window().fileCommands().mnuFileItems_Click(2);
        QCOMPARE(readFileBytes(oldFolder + "Shop.dat"), before);
        QCOMPARE(readFileBytes(oldFolder + "Keywords.dat"), QByteArray("kw"));
        QVERIFY(p.h.window().accountTree()->node("ChildFindWhatShop"));
        QVERIFY(!p.h.window().accountTree()->node("ChildFindWhatStore"));
        QVERIFY(p.list().startsWith("[FindWhat]\r\n1=Alpha\r\n2=Shop\r\nLast=2\r\n"));
    }

private:
    // Fixed current time for the tests that run without a Program.
    MockClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15))};
};

QTEST_MAIN(tst_account_dialog)
#include "tst_account_dialog.moc"
