/*
 * Tests frmEnginesetting on its own and through QtShellDialogs, inside a fresh TestEnvironment
 * with the FakeUi services installed. Each test writes an engine data file and some per-engine
 * switch values, then calls Prepare to fill the checkable list. It then presses OK, Cancel or the
 * close box and checks what reached the registry store. The helpers read one switch back, write
 * one switch, and snapshot the whole registry file so that "stored nothing" can be proved byte for
 * byte.
 */
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "shell/ui/QtShellDialogs.h"
#include "shell/ui/frmEnginesetting.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Gives one "text:on" or "text:off" entry per row, in row order, so a single comparison checks
// both the order of the engines and their check marks.
QStringList checkStates(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? ":on" : ":off"));
    return out;
}

QString engineSwitch(const QString &engine)
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engine, REG_SZ, QStringLiteral("<none>"));
}

void setEngineSwitch(const QString &engine, const QString &value)
{
    // The key is created before the value is set, so the write works in a fresh environment where
    // the key does not exist yet.
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engine, REG_SZ, value);
}

QByteArray store(const TestEnvironment &env)
{
    // Raw bytes of the whole registry file: two equal snapshots show that nothing was added,
    // changed or rewritten in between.
    return readFileBytes(env.paths().registryPath());
}

} // namespace

// The engine selection dialog: the engines of the data file with their switches, OK storing them,
// Cancel and the close box storing nothing, and the one dialog kept between uses.
class tst_engine_setting_dialog : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryEngineWithItsSwitch()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().setEngines({engines::FindWhat, engines::Kanoodle, engines::Sprinks}).write();
        // Only Kanoodle gets a stored value; FindWhat and Sprinks have none and still come up
        // checked below, so an absent switch counts as on.
        setEngineSwitch(engines::Kanoodle, "0");
        frmEnginesetting dialog;
        QCOMPARE(dialog.windowTitle(), "Engine Setting");
        dialog.Prepare();
        QCOMPARE(checkStates(*dialog.engineList()), (QStringList{"FindWhat:on", "Kanoodle:off", "Sprinks:on"}));
        // Each row carries a key in its UserRole data, here the engine name with "Key" in front of
        // it.
        QCOMPARE(dialog.engineList()->item(1)->data(Qt::UserRole).toString(), "KeyKanoodle");

        // OK with every engine cleared stores "0" for each.
        for (int i = 0; i < dialog.engineList()->count(); ++i)
            dialog.engineList()->item(i)->setCheckState(Qt::Unchecked);
        // The dialog is shown first, so the visibility check after OK proves that OK hid it.
        dialog.show();
        dialog.findChild<QPushButton *>("cmdOK")->click();
        QVERIFY(!dialog.Cancelled());
        QVERIFY(!dialog.isVisible());
        for (const QString &engine : {engines::FindWhat, engines::Kanoodle, engines::Sprinks})
            QCOMPARE(engineSwitch(engine), "0");

        // The next use starts from a cleared list, with what was stored.
        dialog.engineList()->item(0)->setCheckState(Qt::Checked);
        setEngineSwitch(engines::Sprinks, "1");
        // The check mark put on row 0 just above is discarded because Prepare rebuilds the list
        // from storage. FindWhat comes back off from its stored "0", and Sprinks comes back on
        // from the "1" just written.
        dialog.Prepare();
        QCOMPARE(checkStates(*dialog.engineList()), (QStringList{"FindWhat:off", "Kanoodle:off", "Sprinks:on"}));
    }

    void cancelAndCloseStoreNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("Cancel") << false;
        QTest::addRow("close box") << true;
    }
    void cancelAndCloseStoreNothing()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().setEngines({engines::FindWhat, engines::Kanoodle}).write();
        setEngineSwitch(engines::Kanoodle, "0");
        // The snapshot is taken after the setup writes, so only a write by the dialog itself could
        // change it.
        const QByteArray before = store(env);
        frmEnginesetting dialog;
        dialog.Prepare();
        dialog.show();
        // Both rows are flipped away from their stored states, so any store at all would alter the
        // snapshot.
        dialog.engineList()->item(0)->setCheckState(Qt::Unchecked);
        dialog.engineList()->item(1)->setCheckState(Qt::Checked);
        if (closeBox)
            dialog.close();
        else
            dialog.findChild<QPushButton *>("cmdCancel")->click();
        // The Cancel button and the close box both end with Cancelled true and the dialog hidden.
        QVERIFY(dialog.Cancelled());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(store(env), before);
    }

    void withoutAnEngineDataFile()
    {
        TestEnvironment env;
        FakeUi ui;
        // No engine data file is written in this test, so Prepare has nothing to list.
        const QByteArray before = store(env);
        frmEnginesetting dialog;
        dialog.Prepare();
        // The missing file is reported once, in a box titled Error, with the message clsEngine
        // provides.
        QCOMPARE(ui.messageBox.texts(), QStringList{clsEngine::missingFileMessage()});
        QCOMPARE(ui.messageBox.shown.first().title, "Error");
        QCOMPARE(dialog.engineList()->count(), 0);
        // OK on the empty list still counts as not cancelled, and it leaves the store as it was.
        dialog.findChild<QPushButton *>("cmdOK")->click();
        QVERIFY(!dialog.Cancelled());
        QCOMPARE(store(env), before);
    }

    void theProgramKeepsOneDialog()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile().setEngines({engines::FindWhat, engines::Kanoodle}).write();
        frmMain window;
        QtShellDialogs dialogs(window);
        // engineSelection hands out the dialog already parented to the main window, without
        // showing it.
        frmEnginesetting *first = dialogs.engineSelection();
        QCOMPARE(first->parentWidget(), &window);

        // The zero timer fires once the modal loop of showEngineSelection is running. If the
        // active modal widget is the engine dialog, it unchecks Kanoodle and presses OK. Any other
        // modal widget is closed instead, so the test cannot hang.
        QTimer::singleShot(0, [] {
            if (auto *shown = qobject_cast<frmEnginesetting *>(QApplication::activeModalWidget())) {
                QCOMPARE(shown->engineList()->count(), 2);
                shown->engineList()->item(1)->setCheckState(Qt::Unchecked);
                shown->findChild<QPushButton *>("cmdOK")->click();
            } else if (QWidget *other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
        // OK makes showEngineSelection return true, and the unchecked Kanoodle is stored as "0".
        QVERIFY(dialogs.showEngineSelection());
        QCOMPARE(engineSwitch(engines::Kanoodle), "0");

        QTimer::singleShot(0, [] {
            if (QWidget *shown = QApplication::activeModalWidget())
                shown->close();
        });
        // Closing the dialog makes showEngineSelection return false and stores nothing, so
        // Kanoodle keeps its "0".
        QVERIFY(!dialogs.showEngineSelection());
        // The same object comes back after both uses, so one dialog serves every call.
        QCOMPARE(dialogs.engineSelection(), first);
        QCOMPARE(engineSwitch(engines::Kanoodle), "0");
    }
};

QTEST_MAIN(tst_engine_setting_dialog)
#include "tst_engine_setting_dialog.moc"
