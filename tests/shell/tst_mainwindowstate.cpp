/*
 * Checks decisions the main window's state makes without widgets. nodeUiState turns a selected
 * node key and a bid-managed flag into enabled states for menu items, toolbar buttons and
 * drop-down entries, and apply writes them into a fake window that records each setting. The
 * remaining functions judge addresses: whether an engine address may be opened, how a stored
 * competitor site becomes an address to open, and which cells of a competitor list match a
 * competitor address.
 */
#include "FakeUi.h"
#include "shell/AddressChecks.h"
#include "shell/MainWindowState.h"

#include <QTest>

using namespace mainwindowstate;

namespace {

// The node kinds as the table of the menus' state names them.
enum Kind
{
    Root,
    Engine,
    Account,
    ManagedAccount
};

} // namespace

// What the main window decides from the selected node before a bid window exists, and which
// addresses its tree and competitor list open.
class tst_mainwindowstate : public QObject
{
    Q_OBJECT

private slots:
    void menus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("managed");
        QTest::addColumn<int>("kind");
        QTest::addRow("root") << "Root" << false << int(Root);
        // The key is read without regard to case, and the managed flag does not change the kind of
        // the root or an engine.
        QTest::addRow("root in other capitals") << "ROOT" << true << int(Root);
        QTest::addRow("engine") << "EngineFindWhat" << true << int(Engine);
        QTest::addRow("account, look-up engine") << "ChildLookSmartshop" << false << int(Account);
        QTest::addRow("account, bid-managed") << "ChildFindWhatshop" << true << int(ManagedAccount);
        QTest::addRow("account key in other capitals") << "childFindWhatshop" << true << int(ManagedAccount);
    }
    void menus()
    {
        QFETCH(QString, key);
        QFETCH(bool, managed);
        QFETCH(int, kind);
        // Any account enables the account commands, while auto and manual bidding also need a
        // managed account.
        const bool account = kind == Account || kind == ManagedAccount;
        const bool run = kind == ManagedAccount;

        FakeMainWindow port;
        apply(port, nodeUiState(key, managed));

        auto item = [&](const char *menu, int index) {
            return port.menuItems.value(FakeMainWindow::itemKey(menu, index));
        };
        // The first File item is enabled on every node except the root.
        QCOMPARE(item("mnuFileItems", 1), kind != Root);
        for (int i : {2, 3})
            QCOMPARE(item("mnuFileItems", i), account);
        for (int i : {1, 2, 4, 7, 8, 9, 11})
            QCOMPARE(item("mnuKeywordsItem", i), account);
        // The table always disables Keywords item 5.
        QCOMPARE(item("mnuKeywordsItem", 5), false);
        for (int i : {1, 2})
            QCOMPARE(item("mnuViewItems", i), account);
        for (int i : {1, 2, 3}) {
            QCOMPARE(item("mnuURLItems", i), account);
            QCOMPARE(item("mnuReportItems", i), account);
        }
        QCOMPARE(item("mnuRunItems", 1), run);
        QCOMPARE(item("mnuRunItems", 2), run);
        // Run item 4 follows any account, not only managed ones.
        QCOMPARE(item("mnuRunItems", 4), account);
        // Everything else keeps its state: exactly the table's items are set.
        QCOMPARE(port.menuItems.size(), 3 + 8 + 2 + 3 + 3 + 3);
        QVERIFY(!port.menuItems.contains(FakeMainWindow::itemKey("mnuFileItems", 5)));
        QVERIFY(!port.menuItems.contains(FakeMainWindow::itemKey("mnuRunMenuBidsItems", 1)));

        // The fake stores toolbar keys in lower case. Help is absent because the table leaves it
        // alone.
        QCOMPARE(port.toolbar, (QHash<QString, bool>{{"newaccount", kind != Root},
                                                     {"loadkw", account},
                                                     {"property", account},
                                                     {"show", account},
                                                     {"autobid", run},
                                                     {"menubid", run},
                                                     {"stop", account},
                                                     {"report", account}}));
        // Entries are set only in the Show and Report drop-downs.
        QCOMPARE(port.toolbarEntries, (QHash<QString, bool>{{FakeMainWindow::entryKey("Show", 1), account},
                                                            {FakeMainWindow::entryKey("Show", 2), account},
                                                            {FakeMainWindow::entryKey("Report", 1), account},
                                                            {FakeMainWindow::entryKey("Report", 2), account},
                                                            {FakeMainWindow::entryKey("Report", 3), account}}));
    }

    void engineAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        // Counting from 1, the first dot in this row is character 9 and is accepted, while the
        // next row's dot at 8 is refused. Only http and https are accepted, a host is required,
        // and an empty text is refused.
        QTest::addRow("first dot at 9") << "http://a.example" << true;
        QTest::addRow("first dot at 8") << "http://.example" << false;
        QTest::addRow("early dot") << "ab.http://www.example" << false;
        QTest::addRow("no scheme") << "www.findwhat.example" << false;
        QTest::addRow("https") << "https://login.example/x?y=1" << true;
        QTest::addRow("file address") << "file:///x.y.z" << false;
        QTest::addRow("other scheme") << "javascript://x.example" << false;
        QTest::addRow("no host") << "http:///path.example" << false;
        QTest::addRow("empty") << "" << false;
    }
    void engineAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(engineAddressAccepted(address), accepted);
    }

    void competitorSite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::addRow("no scheme") << "x.example"
                                   << "http://x.example";
        QTest::addRow("capitals") << "HTTP://x.example"
                                  << "HTTP://x.example";
        QTest::addRow("https") << "https://x.example"
                               << "https://x.example";
        QTest::addRow("other scheme kept, refused by the opener") << "ftp://x.example"
                                                                  << "ftp://x.example";
    }
    void competitorSite()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        QCOMPARE(competitorSiteAddress(stored), opened);
    }

    void competitorMatch_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("competitor");
        QTest::addColumn<bool>("matches");
        // Comparison ignores case and passes when either text contains the other.
        QTest::addRow("cell contains the address") << "http://www.Rival.example/shop"
                                                   << "rival.example" << true;
        QTest::addRow("address contains the cell") << "rival.example"
                                                   << "http://www.rival.example/" << true;
        // Trimming both sides makes this row match, yet the next row, with a single leading space
        // in the cell, does not, so the cell is not trimmed in every comparison.
        QTest::addRow("cell trimmed") << "  www.rival.example  "
                                      << " WWW.RIVAL.EXAMPLE" << true;
        QTest::addRow("untrimmed cell inside the address") << " rival.example"
                                                           << "www.rival.example" << false;
        // An empty cell never matches, even though an empty text is contained in any address. A
        // blank address matches nothing.
        QTest::addRow("empty cell") << ""
                                    << "rival.example" << false;
        QTest::addRow("another site") << "www.other.example"
                                      << "rival.example" << false;
        QTest::addRow("no address") << "www.other.example"
                                    << "  " << false;
    }
    void competitorMatch()
    {
        QFETCH(QString, cell);
        QFETCH(QString, competitor);
        QFETCH(bool, matches);
        QCOMPARE(competitorMatches(cell, competitor), matches);
    }

    void competitorRowsInOrder()
    {
        const QStringList cells{"www.rival.example", "", "www.other.example", "shop.rival.example/a", "rival"};
        QCOMPARE(competitorRows(cells, "rival.example"), (QList<int>{0, 3, 4}));
        QCOMPARE(competitorRows(cells, "http://rival.example"), (QList<int>{4}));
        QVERIFY(competitorRows({}, "rival.example").isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_mainwindowstate)
#include "tst_mainwindowstate.moc"
