/*
 * Tests the dialog that lists competitor addresses for one engine account. Each test writes the
 * master list and the account's list to disk, opens frmURLs and drives it through its buttons. It
 * then checks what the list shows, which message boxes the fake UI recorded, and the bytes written
 * to the two files. shown turns the tree into strings, with ":on" for ticked rows; button finds a
 * button by its object name; add types an entry and clicks Add. The last tests reach the dialog
 * through QtShellDialogs and call the entry parsing directly.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/clsURL.h"
#include "shell/DialogTexts.h"
#include "shell/ui/QtShellDialogs.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmURLs.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kEngine = engines::FindWhat;
const QString kAccount = QStringLiteral("Shop");

QString masterPath()
{
    return clsURL::masterListPath();
}

// The account's path depends on both the engine and the account, so every test gives the dialog
// the same kEngine and kAccount.
QString accountPath()
{
    return clsURL::accountListPath(kEngine, kAccount);
}

// The list as shown: each address with ":on" when ticked.
QStringList shown(const frmURLs &dialog)
{
    QStringList out;
    const QTreeWidget *list = dialog.urlList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // Column 0 holds both the address and its check box, so "a.example:on" and "a.example" are
        // the only two forms a row can take.
        out << item->text(0) + (item->checkState(0) == Qt::Checked ? ":on" : "");
    }
    return out;
}

QPushButton *button(frmURLs &dialog, const char *name)
{
    // Buttons are looked up by object name, so renaming one in the form makes this return null.
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

void add(frmURLs &dialog, const QString &entry)
{
    // The entry box is replaced, not appended to, so each add sends only this entry.
    dialog.entryBox()->setPlainText(entry);
    button(dialog, "cmdAdd")->click();
}

// One account's lists on disk and its dialog, shown.
struct Opened
{
    // A null QByteArray leaves that file unwritten, while a non-null one, even "\r\n", writes it.
    // The dialog member already exists when these files are written, so its lists can only be read
    // once its names are set or it is shown.
    Opened(const QByteArray &master, const QByteArray &account)
    {
        if (!master.isNull())
            writeFileBytes(masterPath(), master);
        if (!account.isNull())
            writeFileBytes(accountPath(), account);
        dialog.setEngineName(kEngine);
        dialog.setAccountName(kAccount);
        dialog.show();
    }

    // Members are built in this order and destroyed in reverse, so the environment and fake UI
    // exist before the dialog and outlive it.
    TestEnvironment env;
    FakeUi ui;
    frmURLs dialog;
};

} // namespace

// The competitor URL dialog: the master list with the account's addresses ticked, adding and
// removing addresses, and the two files written by OK only.
class tst_url_dialog : public QObject
{
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("ticked without regard to case")
            << QByteArray("www.b.example\r\nwww.a.example\r\nwww.c.example\r\n")
            << QByteArray("WWW.A.example\r\nwww.gone.example\r\n")
            << QStringList{"www.a.example:on", "www.b.example", "www.c.example"};
        // Without a master list, or with one holding only an empty line, the account's own
        // addresses are listed, sorted and all ticked.
        QTest::addRow("no master list: the account's, ticked")
            << QByteArray() << QByteArray("www.z.example\r\nwww.y.example\r\n")
            << QStringList{"www.y.example:on", "www.z.example:on"};
        QTest::addRow("empty master list: the account's, ticked")
            << QByteArray("\r\n") << QByteArray("www.y.example\r\n") << QStringList{"www.y.example:on"};
        QTest::addRow("no lists") << QByteArray() << QByteArray() << QStringList{};
        QTest::addRow("lines ending in LF alone") << QByteArray("b.example\nc.example\n") << QByteArray("c.example\n")
                                                  << QStringList{"b.example", "c.example:on"};
        QTest::addRow("sorted without regard to case")
            << QByteArray("b.example\r\nA.example\r\na2.example\r\n") << QByteArray()
            << QStringList{"A.example", "a2.example", "b.example"};
    }
    void load()
    {
        QFETCH(QByteArray, master);
        QFETCH(QByteArray, account);
        QFETCH(QStringList, expected);
        Opened o(master, account);
        QCOMPARE(o.dialog.windowTitle(), " Competitors URL");
        QCOMPARE(o.dialog.urlList()->headerItem()->text(0), "URLs");
        QCOMPARE(shown(o.dialog), expected);
        // Each row keeps "Key" plus its address in its UserRole data; only the first row is
        // checked for it.
        if (!expected.isEmpty())
            QCOMPARE(o.dialog.urlList()->topLevelItem(0)->data(0, Qt::UserRole).toString(),
                     "Key" + expected.first().section(':', 0, 0));
    }

    void addressesAreAdded_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("scheme removed, ticked")
            << QStringList{"http://www.a.example/x"} << QStringList{"www.a.example/x:on", "www.m.example"};
        // The same address with and without its scheme gives one row.
        QTest::addRow("again only ticks") << QStringList{"http://www.a.example/x", "www.a.example/x"}
                                          << QStringList{"www.a.example/x:on", "www.m.example"};
        QTest::addRow("listed in capitals only ticks")
            << QStringList{"WWW.M.EXAMPLE"} << QStringList{"www.m.example:on"};
        QTest::addRow("CR LF, LF and CR end lines")
            << QStringList{"x1.example\r\nx2.example\nx3.example\rx4.example"}
            << QStringList{"www.m.example", "x1.example:on", "x2.example:on", "x3.example:on", "x4.example:on"};
        QTest::addRow("blanks and empty lines")
            << QStringList{"  \n x5.example \n\n"} << QStringList{"www.m.example", "x5.example:on"};
        // Only the first "://" and what comes before it are removed; a later one stays in the
        // address.
        QTest::addRow("only the first ://")
            << QStringList{"ftp://a.example/http://b"} << QStringList{"a.example/http://b:on", "www.m.example"};
    }
    void addressesAreAdded()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        Opened o("www.m.example\r\n", QByteArray());
        for (const QString &entry : entries) {
            add(o.dialog, entry);
            // Each successful add must empty the entry box, and none may show a message.
            QVERIFY(o.dialog.entryBox()->toPlainText().isEmpty());
        }
        QVERIFY(o.ui.messageBox.shown.isEmpty());
        QCOMPARE(shown(o.dialog), expected);
    }

    void invalidAddressesAddNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("named");
        // Each row gives the entry and the address the error must name: the first invalid line of
        // the entry, named as typed, scheme included.
        QTest::addRow("second of three") << "a.example\r\nnodot\r\nc.example"
                                         << "nodot";
        QTest::addRow("two dots") << "a..example"
                                  << "a..example";
        QTest::addRow("one character after the dot") << "a.b"
                                                     << "a.b";
        QTest::addRow("LF lines") << "a.example\nwww.x"
                                  << "www.x";
        // The lists are Windows-1252: these would be saved garbled with "?".
        for (const QString &address :
             {QString("\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444"), QString("\u0142\u00f3d\u017a-sklep.pl"),
              QString("\u4f8b\u3048.jp"), QString("shop\U0001F600.example"),
              QString("http://\u043c\u0438\u0440.example/")})
            QTest::addRow("%s", qPrintable(address)) << address << address;
        QTest::addRow("outside the code page, second of two") << "a.example\r\n\u0142\u00f3d\u017a-sklep.pl"
                                                              << "\u0142\u00f3d\u017a-sklep.pl";
    }
    void invalidAddressesAddNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QString, named);
        Opened o("www.m.example\r\n", QByteArray());
        add(o.dialog, entry);
        // Nothing is added, not even the valid lines before the bad one.
        QCOMPARE(o.ui.messageBox.texts(), QStringList{"Invalid URL: " + named + "."});
        QCOMPARE(o.ui.messageBox.shown.first().title, " Competitors URL");
        QCOMPARE(o.ui.messageBox.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(shown(o.dialog), QStringList{"www.m.example"});
        // The box keeps the entry as normalisedEntry returns it, so the user can correct it.
        QCOMPARE(o.dialog.entryBox()->toPlainText(), competitorurls::normalisedEntry(entry));
    }

    void buttonStates()
    {
        Opened o{QByteArray(), QByteArray()};
        QVERIFY(!button(o.dialog, "cmdAdd")->isEnabled());
        QVERIFY(!button(o.dialog, "cmdDelete")->isEnabled());
        QVERIFY(!button(o.dialog, "cmdDeleteAll")->isEnabled());
        // Add is enabled once the box holds text, Delete needs a selection and Delete All needs at
        // least one row.
        o.dialog.entryBox()->setPlainText("b.example\na.example");
        QVERIFY(button(o.dialog, "cmdAdd")->isEnabled());
        button(o.dialog, "cmdAdd")->click();
        QVERIFY(!button(o.dialog, "cmdAdd")->isEnabled());
        QVERIFY(button(o.dialog, "cmdDeleteAll")->isEnabled());
        QVERIFY(!button(o.dialog, "cmdDelete")->isEnabled());
        // Row 1 is b.example, because adding sorted a.example first.
        o.dialog.urlList()->topLevelItem(1)->setSelected(true);
        QVERIFY(button(o.dialog, "cmdDelete")->isEnabled());

        // Delete asks; either answer then selects the first item.
        o.ui.messageBox.script = {MsgAnswer::No, MsgAnswer::Yes};
        // The first click gets No, so both rows stay and the selection moves to row 0. The second
        // click gets Yes and removes a.example, leaving b.example selected.
        button(o.dialog, "cmdDelete")->click();
        QCOMPARE(shown(o.dialog), (QStringList{"a.example:on", "b.example:on"}));
        QCOMPARE(o.dialog.urlList()->selectedItems(), QList<QTreeWidgetItem *>{o.dialog.urlList()->topLevelItem(0)});
        button(o.dialog, "cmdDelete")->click();
        QCOMPARE(shown(o.dialog), QStringList{"b.example:on"});
        QCOMPARE(o.ui.messageBox.texts(), QStringList(2, "Are you sure you want to remove selected URLs?"));
        QCOMPARE(o.ui.messageBox.shown.first().title, "URLs");
        QCOMPARE(o.ui.messageBox.shown.first().icon, MsgIcon::Question);
        QVERIFY(o.dialog.urlList()->topLevelItem(0)->isSelected());
        QVERIFY(button(o.dialog, "cmdDelete")->isEnabled());

        o.ui.messageBox.script = {MsgAnswer::No, MsgAnswer::Yes};
        // Delete All also asks: No keeps the one row, and Yes removes it and then disables both
        // delete buttons.
        button(o.dialog, "cmdDeleteAll")->click();
        QCOMPARE(o.dialog.urlList()->topLevelItemCount(), 1);
        button(o.dialog, "cmdDeleteAll")->click();
        QCOMPARE(o.dialog.urlList()->topLevelItemCount(), 0);
        QCOMPARE(o.ui.messageBox.texts().last(), "Are you sure you want to remove all URLs?");
        QVERIFY(!button(o.dialog, "cmdDeleteAll")->isEnabled());
        QVERIFY(!button(o.dialog, "cmdDelete")->isEnabled());
    }

    void headerClickSortsAgain()
    {
        Opened o("b.example\r\nc.example\r\n", QByteArray());
        // The list is sorted descending in code first, so the header click is seen to sort it
        // ascending again.
        o.dialog.urlList()->sortItems(0, Qt::DescendingOrder);
        QCOMPARE(shown(o.dialog), (QStringList{"c.example", "b.example"}));
        emit o.dialog.urlList()->header()->sectionClicked(0);
        QCOMPARE(shown(o.dialog), (QStringList{"b.example", "c.example"}));
    }

    void okWritesBothLists()
    {
        // Trace: the master list holds b, a and c, with only c ticked. Adding d ticks it, and a is
        // then ticked and c unticked. OK writes all four sorted to the master list and only a and
        // d to the account's, each line ending in CRLF and each file ending with an empty line.
        Opened o("www.b.example\r\nwww.a.example\r\nwww.c.example\r\n", "www.c.example\r\n");
        add(o.dialog, "www.d.example");
        o.dialog.urlList()->topLevelItem(0)->setCheckState(0, Qt::Checked);   // www.a.example
        o.dialog.urlList()->topLevelItem(2)->setCheckState(0, Qt::Unchecked); // www.c.example
        button(o.dialog, "cmdOK")->click();
        QVERIFY(!o.dialog.Cancelled());
        QVERIFY(!o.dialog.isVisible());
        QCOMPARE(readFileBytes(masterPath()),
                 QByteArray("www.a.example\r\nwww.b.example\r\nwww.c.example\r\nwww.d.example\r\n\r\n"));
        QCOMPARE(readFileBytes(accountPath()), QByteArray("www.a.example\r\nwww.d.example\r\n\r\n"));
        QCOMPARE(o.dialog.URLCollection(), (QStringList{"www.a.example", "www.d.example"}));
        // The busy state set for the save must be cleared again afterwards.
        QVERIFY(!o.ui.busy.busy);
    }

    // An address within the lists' code page comes back as typed: on disk in its bytes, and in the
    // dialog and the account's list when they are read again.
    void addressesComeBackAsTyped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("accents") << "caf\u00e9-m\u00fcnchen.de" << QByteArray("caf\xe9-m\xfcnchen.de");
        QTest::addRow("the euro sign") << "\u20acuro.example" << QByteArray("\x80uro.example");
        QTest::addRow("a ligature") << "\u0153uvre.fr" << QByteArray("\x9cuvre.fr");
        QTest::addRow("a question mark") << "shop.example/?q=1" << QByteArray("shop.example/?q=1");
    }
    void addressesComeBackAsTyped()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, bytes);
        Opened o{QByteArray(), QByteArray()};
        add(o.dialog, address);
        QVERIFY(o.ui.messageBox.shown.isEmpty());
        button(o.dialog, "cmdOK")->click();
        // Both files hold the address's bytes, then CRLF, then the closing empty line.
        QCOMPARE(readFileBytes(masterPath()), bytes + "\r\n\r\n");
        QCOMPARE(readFileBytes(accountPath()), bytes + "\r\n\r\n");
        // The address is read back twice: through clsURL, and through a new dialog where it shows
        // ticked.
        QCOMPARE(clsURL().GetURLCollection(kEngine, kAccount).value_or(QStringList()), QStringList{address});
        frmURLs again;
        again.setEngineName(kEngine);
        again.setAccountName(kAccount);
        again.show();
        QCOMPARE(shown(again), QStringList{address + ":on"});
    }

    void cancelAndCloseWriteNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("Cancel") << false;
        QTest::addRow("close box") << true;
    }
    void cancelAndCloseWriteNothing()
    {
        QFETCH(bool, closeBox);
        const QByteArray master = "www.b.example\r\nwww.a.example\r\n";
        const QByteArray account = "www.a.example\r\n";
        Opened o(master, account);
        // An add and a confirmed delete happen before cancelling, and both files must still match
        // their old bytes exactly.
        add(o.dialog, "www.new.example");
        o.ui.messageBox.script = {MsgAnswer::Yes};
        o.dialog.urlList()->topLevelItem(0)->setSelected(true);
        button(o.dialog, "cmdDelete")->click();
        // close() must count as cancelling, just like the Cancel button.
        if (closeBox)
            o.dialog.close();
        else
            button(o.dialog, "cmdCancel")->click();
        QVERIFY(o.dialog.Cancelled());
        QVERIFY(!o.dialog.isVisible());
        QCOMPARE(readFileBytes(masterPath()), master);
        QCOMPARE(readFileBytes(accountPath()), account);
    }

    void failedWriteKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("masterFails");
        QTest::addRow("master list") << true;
        QTest::addRow("account list") << false;
    }
    void failedWriteKeepsTheDialogOpen()
    {
        QFETCH(bool, masterFails);
        Opened o("www.a.example\r\n", QByteArray());
        // A folder where the file should go.
        if (masterFails)
            QVERIFY(QFile::remove(masterPath()));
        // In the account case the master file written by Opened stays, so only the account's write
        // meets a folder in its place.
        QVERIFY(QDir().mkpath(masterFails ? masterPath() : accountPath()));
        add(o.dialog, "www.b.example");
        button(o.dialog, "cmdOK")->click();
        // A failed write keeps the dialog open and counts as cancelled, after at least one message
        // titled "Save File", with the busy state cleared.
        QVERIFY(o.dialog.isVisible());
        QVERIFY(o.dialog.Cancelled());
        QVERIFY(o.ui.messageBox.shown.size() >= 1);
        QCOMPARE(o.ui.messageBox.shown.first().title, "Save File");
        QVERIFY(!o.ui.busy.busy);
    }

    void throughTheProgramsDialogs()
    {
        TestEnvironment env;
        FakeUi ui;
        writeFileBytes(masterPath(), "www.a.example\r\nwww.b.example\r\n");
        writeFileBytes(accountPath(), "www.b.example\r\n");
        frmMain window;
        QtShellDialogs dialogs(window);
        QStringList urls{"stale"};
        // showCompetitorURLs shows the dialog modally, so this queued call runs inside its loop.
        // Any other modal widget is closed so that the test cannot hang.
        QTimer::singleShot(0, [] {
            if (auto *shown = qobject_cast<frmURLs *>(QApplication::activeModalWidget())) {
                shown->urlList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
                button(*shown, "cmdOK")->click();
            } else if (QWidget *other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
        QVERIFY(dialogs.showCompetitorURLs(kEngine, kAccount, &urls));
        QCOMPARE(urls, (QStringList{"www.a.example", "www.b.example"}));

        // Closing the dialog counts as cancelling: the call returns false and leaves urls as they
        // were.
        QTimer::singleShot(0, [] {
            if (QWidget *shown = QApplication::activeModalWidget())
                shown->close();
        });
        urls = QStringList{"kept"};
        QVERIFY(!dialogs.showCompetitorURLs(kEngine, kAccount, &urls));
        QCOMPARE(urls, QStringList{"kept"});
    }

    void entryTexts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("addresses");
        QTest::addRow("repeats in other capitals") << "a.example\nA.EXAMPLE" << QStringList{"a.example"};
        QTest::addRow("https") << "https://s.example" << QStringList{"s.example"};
        QTest::addRow("case-sensitive marker") << "x.example:/y" << QStringList{"x.example:/y"};
    }
    void entryTexts()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, addresses);
        QCOMPARE(competitorurls::entryAddresses(entry), addresses);
    }
};

QTEST_MAIN(tst_url_dialog)
#include "tst_url_dialog.moc"
