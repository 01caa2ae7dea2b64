// The add-keywords dialog driven through its controls, and the keyword commands' dialogs as the
// bid window opens them (modally, through the dialog seam).
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/ui/QtKeywordDialogs.h"
#include "bidmanager/ui/frmAddkeywords.h"
#include "bidmanager/ui/frmKeywordSetting.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "net/ui/frmKeywordBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The environment and fake UI are built before the dialog. It opens with no keywords and is shown,
// because the tests check its visibility.
struct Dialog
{
    Dialog()
    {
        dialog.setNewKeywords(QString());
        dialog.Prepare();
        dialog.show();
    }

    TestEnvironment env;
    FakeUi ui;
    frmAddkeywords dialog;
};

// Runs `act` on the modal dialog once it shows.
template <typename T> void whenShown(std::function<void(T *)> act)
{
    // The zero-delay timer runs once the modal dialog's event loop is spinning. QTRY_VERIFY keeps
    // processing events until the dialog is the active modal widget.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(qobject_cast<T *>(QApplication::activeModalWidget()));
        act(qobject_cast<T *>(QApplication::activeModalWidget()));
    });
}

} // namespace

class tst_keyworddialogs : public QObject
{
    Q_OBJECT

private slots:
    // Ok starts disabled and follows whether the keyword box has text. Import needs a non-empty
    // separator.
    void opensReadyToType()
    {
        Dialog d;
        QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Add Keywords"));
        QCOMPARE(d.dialog.tabs()->currentIndex(), 0);
        QCOMPARE(d.dialog.tabs()->tabText(0), QStringLiteral("Enter Keywords"));
        QCOMPARE(d.dialog.tabs()->tabText(1), QStringLiteral("Import Keywords"));
        QVERIFY(!d.dialog.okButton()->isEnabled());
        QVERIFY(d.dialog.importButton()->isEnabled());
        QCOMPARE(d.dialog.importButton()->toolTip(), QStringLiteral("Import keywords from a file"));
        QCOMPARE(d.dialog.Separetor(), QStringLiteral("One keyword per line"));
        QStringList entries;
        for (int i = 0; i < d.dialog.separatorList()->count(); ++i)
            entries << d.dialog.separatorList()->itemText(i);
        QCOMPARE(entries, (QStringList{"One keyword per line", ",", ".", "|", ";", ":", "#"}));

        // Ok follows the text.
        QTest::keyClicks(d.dialog.keywordBox(), "s");
        QVERIFY(d.dialog.okButton()->isEnabled());
        QTest::keyClick(d.dialog.keywordBox(), Qt::Key_Backspace);
        QVERIFY(!d.dialog.okButton()->isEnabled());

        // Import needs a separator, and is off while UpdateStatus says so.
        d.dialog.separatorList()->setEditText(QString());
        QVERIFY(!d.dialog.importButton()->isEnabled());
        d.dialog.separatorList()->setEditText("/");
        QVERIFY(d.dialog.importButton()->isEnabled());
        // Setting the status flag does not change the buttons until UpdateButtons runs.
        d.dialog.setUpdateStatus(true);
        d.dialog.UpdateButtons();
        QVERIFY(!d.dialog.importButton()->isEnabled());
    }

    // The fake file dialog answers every row, but only the import row uses it. Escape and Cancel
    // give Cancelled, while the close box gives None.
    void howItEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint32>("action");
        QTest::addRow("ok") << "ok" << AddKeywordsAction::Typed;
        QTest::addRow("cancel") << "cancel" << AddKeywordsAction::Cancelled;
        QTest::addRow("escape") << "escape" << AddKeywordsAction::Cancelled;
        QTest::addRow("close box") << "close" << AddKeywordsAction::None;
        QTest::addRow("import") << "import" << AddKeywordsAction::Import;
        QTest::addRow("return in the separator list") << "return" << AddKeywordsAction::Typed;
    }
    void howItEnds()
    {
        QFETCH(QString, how);
        QFETCH(qint32, action);
        Dialog d;
        QTest::keyClicks(d.dialog.keywordBox(), "shoes");
        QTest::keyClick(d.dialog.keywordBox(), Qt::Key_Return);
        QTest::keyClicks(d.dialog.keywordBox(), "boots");
        QVERIFY(d.dialog.isVisible()); // Return in the box starts a line
        // Only the import path asks the fake file dialog.
        d.ui.fileDialog.answer = "/tmp/keywords.txt";
        if (how == "ok")
            QTest::mouseClick(d.dialog.okButton(), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(d.dialog.cancelButton(), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&d.dialog, Qt::Key_Escape);
        else if (how == "close")
            d.dialog.close();
        else if (how == "import")
            QTest::mouseClick(d.dialog.importButton(), Qt::LeftButton);
        else if (how == "return")
            QTest::keyClick(d.dialog.separatorList()->lineEdit(), Qt::Key_Return);
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(d.dialog.ActionType(), action);
        if (action == AddKeywordsAction::Typed)
            QCOMPARE(d.dialog.NewKeywords(), QStringLiteral("shoes\nboots"));
        if (action == AddKeywordsAction::Import) {
            QCOMPARE(d.dialog.ImportFileName(), QStringLiteral("/tmp/keywords.txt"));
            QCOMPARE(d.ui.fileDialog.calls, QStringList{"open"});
        }
    }

    // With no answer from the file chooser, Import leaves the dialog open and the action None.
    // Once a file is chosen, the action is Import and the result carries the separator "/".
    void cancelledChooserKeepsTheDialog()
    {
        Dialog d;
        d.dialog.tabs()->setCurrentIndex(1);
        d.dialog.separatorList()->setEditText("/");
        QTest::mouseClick(d.dialog.importButton(), Qt::LeftButton);
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.dialog.ActionType(), AddKeywordsAction::None);
        d.ui.fileDialog.answer = "/tmp/k.txt";
        QTest::mouseClick(d.dialog.importButton(), Qt::LeftButton);
        QCOMPARE(d.dialog.ActionType(), AddKeywordsAction::Import);
        QCOMPARE(d.dialog.result().Separetor, QStringLiteral("/"));
        // Return in the separator list does nothing while Ok is off.
        Dialog empty;
        QTest::keyClick(empty.dialog.separatorList()->lineEdit(), Qt::Key_Return);
        QVERIFY(empty.dialog.isVisible());
    }

    // QtKeywordDialogs opens each dialog modally, and each whenShown callback runs inside that
    // modal loop. The builder gets the caller's own clsKeywords object and returns false when
    // closed. Cancelling the strategy dialog returns true.
    void theWindowsDialogsAreModal()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().write();
        QWidget parent;
        QtKeywordDialogs dialogs(&parent);

        whenShown<frmAddkeywords>([](frmAddkeywords *dialog) {
            QTest::keyClicks(dialog->keywordBox(), "hats");
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        const AddKeywordsResult added = dialogs.addKeywords();
        QCOMPARE(added.ActionType, AddKeywordsAction::Typed);
        QCOMPARE(added.NewKeywords, QStringLiteral("hats"));

        clsKeywords keywords;
        keywords.setEngine("FindWhat");
        keywords.setAccountName("acme");
        auto engine = std::make_shared<clsEngine>();
        clsKeywords *seen = nullptr;
        whenShown<frmKeywordBuilder>([&seen](frmKeywordBuilder *window) {
            seen = window->keywordsObject();
            window->close();
        });
        QVERIFY(!dialogs.buildKeywords(keywords, engine));
        QCOMPARE(seen, &keywords);

        KeywordStrategyRequest request;
        request.KeywordObjects = QSharedPointer<clsKeywords>::create();
        frmKeywordSetting *strategy = nullptr;
        whenShown<frmKeywordSetting>([&strategy](frmKeywordSetting *dialog) {
            strategy = dialog;
            dialog->cmdCancel_Click();
        });
        QVERIFY(dialogs.keywordStrategy(request));
        QVERIFY(strategy);
    }
};

// Real widgets are shown, so a QApplication is needed.
QTEST_MAIN(tst_keyworddialogs)
#include "tst_keyworddialogs.moc"
