/*
 * Checks the engine list adaptors in a temporary environment with a fake UI. PopulateAllEngine
 * fills a QListWidget from the engine data file. When check boxes are asked for, it checks each
 * item by its value under regkeys::Engine. Savesetting writes the checks back, and AddURLList
 * appends addresses. Each item carries "Key" plus its text in Qt::UserRole.
 */
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/ui/ListViewAdaptors.h"

#include <QListWidget>
#include <QTest>

namespace {
// Renders each item as its text plus ":on" or ":off", so one comparison covers both the order and
// the check states.
QStringList checkStates(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? ":on" : ":off"));
    return out;
}
} // namespace

class tst_listadaptors : public QObject
{
    Q_OBJECT

private slots:
    void engineListRoundTrip()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().setEngines({engines::FindWhat, engines::Sprinks}).write());
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engines::Sprinks, REG_SZ, QStringLiteral("0"));

        QListWidget list;
        // The stale item must be gone afterwards: a successful fill replaces whatever the list
        // held.
        list.addItem(QStringLiteral("stale"));
        PopulateAllEngine(&list, true);
        // With no stored value the first engine comes up checked, while the stored "0" leaves the
        // second unchecked.
        QCOMPARE(checkStates(list), QStringList({"FindWhat:on", "Sprinks:off"}));
        QCOMPARE(list.item(0)->data(Qt::UserRole).toString(), QStringLiteral("KeyFindWhat"));

        list.item(0)->setCheckState(Qt::Unchecked);
        list.item(1)->setCheckState(Qt::Checked);
        QVERIFY(Savesetting(&list, true));
        QListWidget again;
        PopulateAllEngine(&again, true);
        // A fresh list shows the flipped checks, so Savesetting stored both values.
        QCOMPARE(checkStates(again), QStringList({"FindWhat:off", "Sprinks:on"}));
    }

    void withoutCheckBoxesNothingIsStored()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().setEngines({engines::FindWhat}).write());
        QListWidget list;
        PopulateAllEngine(&list, false);
        QCOMPARE(listItemTexts(&list), QStringList({"FindWhat"}));
        QVERIFY(!list.item(0)->data(Qt::CheckStateRole).isValid()); // no check box shown
        // With check boxes off the save still succeeds but stores no value, so the read below
        // falls back to the default it passes.
        QVERIFY(Savesetting(&list, false));
        QCOMPARE(
            GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engines::FindWhat, REG_SZ, QStringLiteral("missing")),
            QStringLiteral("missing"));
    }

    void missingFileKeepsTheList()
    {
        TestEnvironment env;
        FakeUi ui;
        QListWidget list;
        list.addItem(QStringLiteral("shown before"));
        PopulateAllEngine(&list, true);
        // Without an engine data file the fill stops with one message box and leaves the list as
        // it was.
        QCOMPARE(listItemTexts(&list), QStringList({"shown before"}));
        QCOMPARE(ui.messageBox.shown.size(), 1);
    }

    void urlListAddsEachAddressOnce()
    {
        QListWidget list;
        const std::optional<QStringList> urls = QStringList{"a.bc", "d.ef"};
        AddURLList(urls, &list);
        AddURLList(urls, &list);
        // The second call adds nothing that is already listed, and an empty optional adds nothing
        // at all.
        AddURLList(std::nullopt, &list);
        QCOMPARE(listItemTexts(&list), QStringList({"a.bc", "d.ef"}));
        QCOMPARE(list.item(1)->data(Qt::UserRole).toString(), QStringLiteral("Keyd.ef"));
    }
};

QTEST_MAIN(tst_listadaptors)
#include "tst_listadaptors.moc"
