// The keyword strategy dialog on screen: what it opens with, how the user's changes enable its
// controls, what OK, Cancel, Esc and the close box leave behind.
#include "BoundSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/ui/QtKeywordDialogs.h"
#include "bidmanager/ui/frmKeywordSetting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// One keyword as a test stores it. The four texts go into the record unchanged, so "1.5", "3" and
// "4-6" reach the dialog as the record holds them, and an empty bidTo or range means none is
// stored.
struct Stored
{
    QString keyword;
    QString maxBid;
    QString bidTo;
    QString range;
};

// An account's keywords and a dialog for some of them, shown.
struct Opened
{
    // Builds the account's keywords, hands them and the selection to the dialog, and shows it, so
    // each test starts from a dialog already filled from the first selected keyword. Every record
    // gets the same minimum bid "0.10", URL and AutoBid "False"; only the four stored texts vary
    // between tests.
    explicit Opened(const QList<Stored> &records, QStringList selected = {}, const QString &engine = engines::FindWhat)
    {
        keywords->setEngine(engine);
        keywords->setAccountName("acme");
        for (const Stored &s : records) {
            auto r = KeywordPtr::create();
            r->setKeyword(s.keyword);
            r->setMaxBid(s.maxBid);
            r->setMinBid("0.10");
            r->setURL("www.acme.example");
            r->setBidTo(s.bidTo);
            r->setRange(s.range);
            r->setAutoBid("False");
            keywords->AddKeyword(r);
        }
        // Without an explicit selection, only the first record is selected. Records must then be
        // non-empty, because first() needs an element.
        if (selected.isEmpty())
            selected << records.first().keyword;
        // Ten positions: the position lists hold "1" to "10", list index 9 is the last position,
        // and the engine's minimum equals the records' "0.10".
        dialog.setLastPos(10);
        dialog.setEngineMin("0.10");
        dialog.setKeywordObjects(keywords);
        dialog.setSettingKeywords(selected);
        dialog.show();
    }

    // Looks up a control by object name and type. If none matches, qFatal stops the whole run, so
    // a renamed control fails at once instead of being dereferenced as null further on.
    template <typename T> T *control(const char *name) const
    {
        T *c = dialog.findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QComboBox *list(const char *name) const { return control<QComboBox>(name); }
    QCheckBox *box(const char *name) const { return control<QCheckBox>(name); }
    QLineEdit *text(const char *name) const { return control<QLineEdit>(name); }
    QTabWidget *tabs() const { return control<QTabWidget>("sstSetting"); }
    // Buttons of the optTarget group by id. The tests use 1 with the target position list, 2 with
    // the best-value lists, and 3 for staying in the current position.
    QAbstractButton *target(int id) const { return control<QButtonGroup>("optTarget")->button(id); }

    // The user picks an entry of a list.
    void choose(const char *name, int index) const
    {
        // Setting the index alone does not emit activated, which Qt emits only for user
        // interaction. It is emitted by hand so the dialog's handler runs as it would for a real
        // pick.
        QComboBox *l = list(name);
        l->setCurrentIndex(index);
        emit l->activated(index);
    }

    // The enabled controls among those named.
    QStringList enabled(const QStringList &names) const
    {
        // Reports the names in the order given, not in widget order, and drops disabled ones.
        // Every name must be a child widget of the dialog, because findChild's result is used
        // unchecked.
        QStringList on;
        for (const QString &name : names) {
            if (dialog.findChild<QWidget *>(name)->isEnabled())
                on << name;
        }
        return on;
    }

    // One character per tab in tab order. For example, "01111" means Description is disabled and
    // Bid Limit, Bid To Position, AutoBid and Advanced are enabled.
    QString tabsEnabled() const
    {
        QString s;
        for (int i = 0; i < tabs()->count(); ++i)
            s += tabs()->isTabEnabled(i) ? '1' : '0';
        return s;
    }

    // The record as the shared collection holds it now, so a test sees whether OK wrote into it.
    KeywordPtr record(const QString &keyword) const { return keywords->Keywords()->item(keyword); }

    // Members are built in declaration order and destroyed in reverse. The environment, the fake
    // UI and the keywords therefore exist before the dialog is constructed and outlive it.
    TestEnvironment env;
    FakeUi ui;
    QSharedPointer<clsKeywords> keywords = QSharedPointer<clsKeywords>::create();
    frmKeywordSetting dialog;
};

// The position page's controls, in the order enabled() results are compared against. lblRange and
// lblRangeTo are left out because they stay enabled.
const QStringList kPositionControls{"cboTargetPosition", "chkRange",  "lblPosition", "cboHigh", "cboLow",
                                    "cboBestHigh",       "cboBestLow"};
// The AutoBid page's controls that follow chkAutoBid and chkTimeBetween; chkAutoBid itself is not
// among them.
const QStringList kAutoBidControls{"chkTimeBetween", "txtStartTime", "txtEndTime", "chkDay1", "chkDay2",
                                   "chkDay3",        "chkDay4",      "chkDay5",    "chkDay6", "chkDay7"};

} // namespace

// Drives the real dialog through its widgets. Each slot builds its own Opened, so no dialog or
// keyword state passes from one test to the next.
class tst_keywordsettingdialog : public QObject
{
    Q_OBJECT

private slots:
    // A single keyword opens on option 1, "Change All Settings", with only Description disabled
    // and Bid Limit current. "1.5" shows as "1.50". BidTo "3" checks target 1 at position 3, and
    // Range "4-6" ticks the box with 4 and 6 chosen. The record sets no preserve value, and "0.01"
    // is shown.
    void oneKeywordOpensOnEverySetting()
    {
        Opened o({{"shoes", "1.5", "3", "4-6"}});
        QCOMPARE(o.dialog.windowTitle(), QStringLiteral("Keyword Property"));
        QCOMPARE(o.list("cboSelectItem")->currentIndex(), 1);
        QCOMPARE(o.tabsEnabled(), QStringLiteral("01111"));
        QCOMPARE(o.tabs()->currentIndex(), 1);
        QCOMPARE(o.enabled({"txtMaxBid", "txtMinBid", "txtURL"}), (QStringList{"txtMaxBid", "txtMinBid", "txtURL"}));
        QCOMPARE(o.text("txtMaxBid")->text(), QStringLiteral("1.50"));
        QCOMPARE(o.text("txtMinBid")->text(), QStringLiteral("0.10"));
        QCOMPARE(o.text("txtURL")->text(), QStringLiteral("www.acme.example"));
        QVERIFY(o.target(1)->isChecked());
        QCOMPARE(o.list("cboTargetPosition")->currentText(), QStringLiteral("3"));
        QVERIFY(o.box("chkRange")->isChecked());
        QCOMPARE(o.list("cboHigh")->currentText(), QStringLiteral("4"));
        QCOMPARE(o.list("cboLow")->currentText(), QStringLiteral("6"));
        QVERIFY(!o.box("chkAutoBid")->isChecked());
        QCOMPARE(o.enabled(kAutoBidControls), QStringList());
        QCOMPARE(o.text("txtPreserve")->text(), QStringLiteral("0.01"));
        // OK is the default button, so Enter in a text box presses it.
        QVERIFY(o.control<QPushButton>("cmdOK")->isDefault());
        // An empty error log shows that population of a well-formed record logs nothing.
        QCOMPARE(o.env.errorLog(), QString());
    }

    void severalKeywordsOpenOnTheDescription()
    {
        // Two selected keywords open on option 0 with only Description enabled, yet the controls
        // still show the first keyword. "2" becomes "2.00", and its empty BidTo checks target 3
        // with no position chosen.
        Opened o({{"shoes", "2", "", ""}, {"boots", "3", "5", ""}}, {"shoes", "boots"});
        QCOMPARE(o.list("cboSelectItem")->currentIndex(), 0);
        QCOMPARE(o.tabsEnabled(), QStringLiteral("10000"));
        QCOMPARE(o.tabs()->currentIndex(), 0);
        // The first keyword is shown.
        QCOMPARE(o.text("txtMaxBid")->text(), QStringLiteral("2.00"));
        QVERIFY(o.target(3)->isChecked());
        QCOMPARE(o.list("cboTargetPosition")->currentIndex(), -1);
    }

    void textsAndLists()
    {
        Opened o({{"shoes", "1", "", ""}});
        // The eight options in index order; the tests pick them by these indices, for example 2
        // for upper limit only, 4 for URL and 7 for advanced.
        QComboBox *options = o.list("cboSelectItem");
        QStringList texts;
        for (int i = 0; i < options->count(); ++i)
            texts << options->itemText(i);
        QCOMPARE(texts, (QStringList{"Please select an option", "Change All Settings", "Change Upper Limit Bid only",
                                     "Change Lower Limit Bid only", "Change URL", "Change Position Setting",
                                     "Change AutoBid Setting", "Change Advance Setting"}));
        const QString description = o.control<QLabel>("lblDescription")->text();
        // The description label joins its lines with CRLF, 14 breaks in all; the first entry
        // explains "Change all Settings".
        QCOMPARE(description.count("\r\n"), 14);
        QVERIFY(description.startsWith("* Change all Settings:\r\n   Will change all settings for all selected "
                                       "keywords.\r\n"));
        QVERIFY(o.control<QLabel>("lblBidLimitTips")->text().startsWith("Tips:\r\n1. Upper Limit is the Maximum"));
        QStringList tabs;
        for (int i = 0; i < o.tabs()->count(); ++i)
            tabs << o.tabs()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Description", "Bid Limit", "Bid To Position", "AutoBid", "Advanced"}));
        // For LastPos 10 every position list holds "1" to "10", so index i is position i + 1 and
        // item 9 reads "10".
        for (const char *name : {"cboTargetPosition", "cboHigh", "cboLow", "cboBestHigh", "cboBestLow"}) {
            QComboBox *l = o.list(name);
            QVERIFY(!l->isEditable());
            QCOMPARE(l->count(), 10);
            QCOMPARE(l->itemText(9), QStringLiteral("10"));
            // Filled, but nothing chosen: the checks that ask for a position can fire.
            QCOMPARE(l->currentIndex(), -1);
        }
        QCOMPARE(o.target(3)->text(), QStringLiteral("Stay in current position  (eliminate bid gap)"));
        QCOMPARE(o.box("chkDay1")->text(), QStringLiteral("Sunday"));
        QCOMPARE(o.box("chkDay7")->text(), QStringLiteral("Saturday"));
    }

    void upperLimitOnlyThenAllAgain()
    {
        // Option 2 leaves only the Bid Limit tab enabled and, on it, only txtMaxBid. Going back to
        // option 1 re-enables the other setting tabs and both other boxes.
        Opened o({{"shoes", "1", "", ""}});
        o.choose("cboSelectItem", 2);
        QCOMPARE(o.tabsEnabled(), QStringLiteral("01000"));
        QCOMPARE(o.tabs()->currentIndex(), 1);
        QCOMPARE(o.enabled({"txtMaxBid", "txtMinBid", "txtURL"}), QStringList{"txtMaxBid"});
        o.choose("cboSelectItem", 1);
        QCOMPARE(o.tabsEnabled(), QStringLiteral("01111"));
        QCOMPARE(o.enabled({"txtMaxBid", "txtMinBid", "txtURL"}), (QStringList{"txtMaxBid", "txtMinBid", "txtURL"}));
    }

    void theTargetEnablesItsControls()
    {
        // The record stores no BidTo, so target 3 is checked and every position control starts
        // disabled. Target 1 enables its list, the range box and the label; the range lists follow
        // only once the box is ticked.
        Opened o({{"shoes", "1", "", ""}});
        QCOMPARE(o.enabled(kPositionControls), QStringList());
        o.target(1)->click();
        QCOMPARE(o.enabled(kPositionControls), (QStringList{"cboTargetPosition", "chkRange", "lblPosition"}));
        // Index 2 is position 3. The click then toggles the range box on and runs its handler.
        o.choose("cboTargetPosition", 2);
        o.box("chkRange")->click();
        QCOMPARE(o.enabled(kPositionControls),
                 (QStringList{"cboTargetPosition", "chkRange", "lblPosition", "cboHigh", "cboLow"}));
        // Ticking proposes the range below the target down to the last position.
        QCOMPARE(o.list("cboHigh")->currentText(), QStringLiteral("4"));
        QCOMPARE(o.list("cboLow")->currentText(), QStringLiteral("10"));
        // Target 2 disables every control of target 1, even with the range still ticked, and
        // enables only the best-value lists.
        o.target(2)->click();
        QCOMPARE(o.enabled(kPositionControls), (QStringList{"cboBestHigh", "cboBestLow"}));
        o.target(3)->click();
        QCOMPARE(o.enabled(kPositionControls), QStringList());
        // The range labels are never disabled.
        QVERIFY(o.control<QLabel>("lblRange")->isEnabled());
        QVERIFY(o.control<QLabel>("lblRangeTo")->isEnabled());
    }

    void autoBidEnablesItsControls()
    {
        // AutoBid enables the time-between box and the seven days. The hour boxes also need
        // chkTimeBetween. Clearing chkAutoBid disables all ten again.
        Opened o({{"shoes", "1", "", ""}});
        QCOMPARE(o.enabled(kAutoBidControls), QStringList());
        o.box("chkAutoBid")->click();
        QStringList days{"chkDay1", "chkDay2", "chkDay3", "chkDay4", "chkDay5", "chkDay6", "chkDay7"};
        QCOMPARE(o.enabled(kAutoBidControls), QStringList{"chkTimeBetween"} + days);
        o.box("chkTimeBetween")->click();
        QCOMPARE(o.enabled(kAutoBidControls), kAutoBidControls);
        o.box("chkAutoBid")->click();
        QCOMPARE(o.enabled(kAutoBidControls), QStringList());
    }

    void theLastPositionClearsTheRange()
    {
        // With LastPos 10, index 9 is the last position, and no range can lie below it. Picking it
        // clears the stored range box, unselects both range lists and disables them.
        Opened o({{"shoes", "1", "3", "4-6"}});
        QVERIFY(o.box("chkRange")->isChecked());
        o.choose("cboTargetPosition", 9);
        QVERIFY(!o.box("chkRange")->isChecked());
        QCOMPARE(o.list("cboHigh")->currentIndex(), -1);
        QCOMPARE(o.list("cboLow")->currentIndex(), -1);
        QCOMPARE(o.enabled({"cboHigh", "cboLow"}), QStringList());
    }

    void aFailedCheckShowsItsPageAndFocus()
    {
        Opened o({{"shoes", "1", "", ""}});
        // The dialog must be the active window for focus to land on one of its controls; otherwise
        // focusWidget would not report the target list.
        QApplication::setActiveWindow(&o.dialog);
        // Target 1 with no position chosen fails the check on OK. The message goes through the
        // fake UI with the dialog's title and the information icon. The dialog switches from tab 4
        // to the position tab, focuses the list, stays open and writes nothing.
        o.target(1)->click();
        o.tabs()->setCurrentIndex(4);
        o.control<QPushButton>("cmdOK")->click();
        QCOMPARE(o.ui.messageBox.texts(), QStringList{"Invalid Target Position."});
        QCOMPARE(o.ui.messageBox.shown.first().title, QStringLiteral("Keyword Property"));
        QCOMPARE(o.ui.messageBox.shown.first().icon, MsgIcon::Information);
        QCOMPARE(o.tabs()->currentIndex(), 2);
        // Focus may arrive only after further events, so QTRY_COMPARE keeps the event loop running
        // until it matches or times out.
        QTRY_COMPARE(QApplication::focusWidget(), o.list("cboTargetPosition"));
        QVERIFY(o.dialog.isVisible());
        QCOMPARE(o.record("shoes")->BidTo(), QString());
    }

    void okWritesTheChosenGroup()
    {
        // Option 7 writes only the preserve value. "0.5" is rewritten as "0.50" in the box and in
        // both records, while MaxBid keeps the stored "2".
        Opened o({{"shoes", "1", "", ""}, {"boots", "2", "", ""}}, {"shoes", "boots"});
        o.choose("cboSelectItem", 7);
        o.text("txtPreserve")->setText("0.5");
        o.control<QPushButton>("cmdOK")->click();
        QVERIFY(!o.dialog.isVisible());
        QVERIFY(!o.dialog.Cancelled());
        QCOMPARE(o.text("txtPreserve")->text(), QStringLiteral("0.50"));
        QCOMPARE(o.record("shoes")->PreserveBidValue(), QStringLiteral("0.50"));
        QCOMPARE(o.record("boots")->PreserveBidValue(), QStringLiteral("0.50"));
        QCOMPARE(o.record("boots")->MaxBid(), QStringLiteral("2"));
    }

    // The URL box: an address the keyword settings file would give back otherwise is refused where
    // it was typed; any other comes back from the file as typed.
    void theURLComesBackFromTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The row tag states the case; only this row expects the URL to be refused on OK.
        QTest::addRow("cyrillic domain") << QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444/")
                                         << true;
        QTest::addRow("; and quotes") << "'http://shop.example/a;b'" << false;
        QTest::addRow("windows-1252") << QStringLiteral("http://caf\u00e9.example/\u20ac") << false;
    }
    void theURLComesBackFromTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Opened o({{"shoes", "1", "", ""}});
        QApplication::setActiveWindow(&o.dialog);
        // Option 4 enables only the URL box, so only the URL is written on OK.
        o.choose("cboSelectItem", 4);
        o.text("txtURL")->setText(typed);
        o.control<QPushButton>("cmdOK")->click();
        if (refused) {
            // A refused URL keeps the dialog open on the Bid Limit tab with focus in txtURL, and
            // the stored URL stays untouched.
            QCOMPARE(o.ui.messageBox.texts(), QStringList{"Please enter valid URL for keywords."});
            QCOMPARE(o.ui.messageBox.shown.first().title, QStringLiteral("Keyword Property"));
            QCOMPARE(o.tabs()->currentIndex(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), o.text("txtURL"));
            QVERIFY(o.dialog.isVisible());
            QCOMPARE(o.record("shoes")->URL(), QStringLiteral("www.acme.example"));
            return;
        }
        // An accepted URL closes the dialog without any message and is stored exactly as typed.
        QVERIFY(o.ui.messageBox.shown.isEmpty());
        QVERIFY(!o.dialog.isVisible());
        QCOMPARE(o.record("shoes")->URL(), typed);
        // Saving, then loading through a second collection with the same engine and account, reads
        // the same settings file. The URL must therefore come back through the file's encoding and
        // ";" separators as typed.
        QVERIFY(o.keywords->SaveKeywordsSetting(1, 0.1f, QString()));
        clsKeywords read;
        read.setEngine(o.keywords->Engine());
        read.setAccountName(o.keywords->AccountName());
        read.LoadKeywordsetting(1, 0.1f, QString());
        QVERIFY(read.Keywords()->item("shoes"));
        QCOMPARE(read.Keywords()->item("shoes")->URL(), typed);
    }

    void okWithoutAnOptionWritesNothing()
    {
        // Two selected keywords open on option 0, where OK closes without a check. The "abc" in
        // txtMaxBid raises no message, and nothing is written.
        Opened o({{"shoes", "1", "", ""}, {"boots", "2", "", ""}}, {"shoes", "boots"});
        o.text("txtMaxBid")->setText("abc");
        o.control<QPushButton>("cmdOK")->click();
        QVERIFY(!o.dialog.isVisible());
        QVERIFY(!o.dialog.Cancelled());
        QCOMPARE(o.ui.messageBox.shown.size(), 0);
        QCOMPARE(o.record("shoes")->MaxBid(), QStringLiteral("1"));
    }

    void leavingWithoutOk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Cancel") << "cancel";
        QTest::addRow("Esc") << "esc";
        QTest::addRow("close box") << "close";
    }
    void leavingWithoutOk()
    {
        QFETCH(QString, how);
        // Cancel, Esc and the close box must end the same way: the dialog object survives, hidden,
        // reporting Cancelled and a Rejected result. The typed "7.00" and position 6 never reach
        // the record.
        Opened o({{"shoes", "1", "3", ""}});
        // A QPointer turns null if its object is deleted, so it shows that leaving only hides the
        // dialog, which Opened owns as a member.
        QPointer<frmKeywordSetting> dialog = &o.dialog;
        o.text("txtMaxBid")->setText("7.00");
        o.choose("cboTargetPosition", 5);
        if (how == "cancel")
            o.control<QPushButton>("cmdCancel")->click();
        else if (how == "esc")
            QTest::keyClick(&o.dialog, Qt::Key_Escape);
        else
            o.dialog.close();
        QVERIFY(dialog);
        QVERIFY(!o.dialog.isVisible());
        QVERIFY(o.dialog.Cancelled());
        QCOMPARE(o.record("shoes")->MaxBid(), QStringLiteral("1"));
        QCOMPARE(o.record("shoes")->BidTo(), QStringLiteral("3"));
        QCOMPARE(o.dialog.result(), int(QDialog::Rejected));
    }

    void aMissingFirstKeywordIsLogged()
    {
        // The first selected name is not among the keywords. Population logs it with the name
        // quoted and fills nothing, while two selections still open on option 0.
        Opened o({{"shoes", "1", "", ""}}, {"lost", "shoes"});
        QVERIFY(o.env.errorLog().startsWith("frmKeywordSetting_PopulateControl error: "));
        QVERIFY(o.env.errorLog().contains("\"lost\""));
        QCOMPARE(o.list("cboSelectItem")->currentIndex(), 0);
        QCOMPARE(o.text("txtMaxBid")->text(), QString());
    }

    void shownModallyForARequest_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("maxBid");
        // OK returns false, meaning not cancelled, and MaxBid takes "4.00" as typed. Cancel
        // returns true, and the record keeps "1".
        QTest::addRow("OK") << "cmdOK" << false << "4.00";
        QTest::addRow("Cancel") << "cmdCancel" << true << "1";
    }
    void shownModallyForARequest()
    {
        QFETCH(QString, button);
        QFETCH(bool, cancelled);
        QFETCH(QString, maxBid);
        TestEnvironment env;
        FakeUi ui;
        auto keywords = QSharedPointer<clsKeywords>::create();
        keywords->setEngine(engines::FindWhat);
        auto r = KeywordPtr::create();
        r->setKeyword("shoes");
        r->setMaxBid("1");
        r->setMinBid("0.10");
        keywords->AddKeyword(r);
        KeywordStrategyRequest request;
        request.LastPos = 10;
        request.EngineMin = "0.10";
        request.KeywordObjects = keywords;
        request.settingKeywords = {"shoes"};
        // A QPointer lets the test see, after the call returns, whether the dialog object has been
        // deleted.
        QPointer<frmKeywordSetting> seen;
        // showKeywordSettingDialog runs the dialog modally, so the clicks are queued with a zero
        // timer. The timer fires once the modal loop runs, finds the dialog as the active modal
        // widget, picks option 2, types the limit and presses the button.
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<frmKeywordSetting *>(QApplication::activeModalWidget());
            QVERIFY(seen);
            seen->findChild<QComboBox *>("cboSelectItem")->setCurrentIndex(2);
            emit seen->findChild<QComboBox *>("cboSelectItem")->activated(2);
            seen->findChild<QLineEdit *>("txtMaxBid")->setText("4.00");
            seen->findChild<QPushButton *>(button)->click();
        });
        // The function returns true when the user cancelled.
        QCOMPARE(showKeywordSettingDialog(request, nullptr), cancelled);
        QCOMPARE(r->MaxBid(), maxBid);
        // Released once the event loop runs again.
        QTRY_VERIFY(seen.isNull());
    }

    void theCommandWithTheDialog()
    {
        // The bid window's command shows the real dialog: a position set with OK reaches the grid.
        BoundSession bound({"shoes", "boots"});
        BidSession &session = bound.session;
        session.grid().selectRows({1});
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<frmKeywordSetting *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->settingKeywords(), QStringList{"boots"});
            // optTarget1 with index 1 of the target list means target 1 at position 2, which is
            // what BidTo then holds.
            dialog->findChild<QAbstractButton *>("optTarget1")->click();
            auto *target = dialog->findChild<QComboBox *>("cboTargetPosition");
            target->setCurrentIndex(1);
            emit target->activated(1);
            dialog->findChild<QPushButton *>("cmdOK")->click();
        });
        QtKeywordDialogs dialogs(nullptr);
        session.setKeywordDialogs(&dialogs);
        session.KeywordsSetting();
        // The dialogs object lives on the stack, so the session's pointer to it is cleared before
        // it goes out of scope.
        session.setKeywordDialogs(nullptr);
        QCOMPARE(session.keywords()->item("boots")->BidTo(), QStringLiteral("2"));
        QCOMPARE(session.grid().cellText(1, BidGridColumn::Target), QStringLiteral("2"));
        QCOMPARE(session.grid().cellText(0, BidGridColumn::Target), QString());
        QVERIFY(session.settingsChanged());
    }
};

QTEST_MAIN(tst_keywordsettingdialog)
#include "tst_keywordsettingdialog.moc"
