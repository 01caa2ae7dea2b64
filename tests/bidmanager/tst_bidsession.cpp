// The bid window's session: binding an account (connector, engine values, keywords), saving
// pending edits into the account they belong to, the menu dispatch, stopping, and the main
// window's state from the session.
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/BidOptimiser.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "connectors/EngineConnector.h"
#include "connectors/frmConnectFindWhat.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "frame/MainMenus.h"
#include "net/clsRanking.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// A connector that talks to no engine: it only shows which connector a binding made.
class DoubleConnector final : public EngineConnector
{
public:
    using EngineConnector::EngineConnector;

protected:
    // Every override here is inert: the key read and GetBids return false, the texts are empty,
    // the reuse time is zero and UpdateBids does nothing, so a binding can create this connector
    // without it contacting anything.
    QString formName() const override { return QStringLiteral("DoubleConnector"); }
    bool readEngineKeys(clsConnect &, const QString &) override { return false; }
    QString getBidsStartText() const override { return {}; }
    QString getBidsSuccessText() const override { return {}; }
    QString reReadStartText() const override { return {}; }
    QString progressMaximum() const override { return {}; }
    int loginReuseMinutes() const override { return 0; }
    bool GetBids() override { return false; }
    void UpdateBids() override {}
};

// One row for Fixture::store, written in both keyword files of an account.
struct StoredKeyword
{
    // Positional defaults let a brace list give only the leading fields, so {"b1", "3"} is keyword
    // "b1" with upper limit "3", no URL, show -1 and blank current and new bids.
    StoredKeyword(const char *keyword, const char *maxBid = "", const char *url = "", qint16 show = -1,
                  const char *curBid = "", const char *newBid = "")
        : keyword(keyword), maxBid(maxBid), url(url), show(show), curBid(curBid), newBid(newBid)
    {}
    QString keyword;
    // Also decides whether store writes a lower limit: empty here means none.
    QString maxBid;
    QString url;
    // showMenu stores a mix of -1 and 0; its filtered view keeps the -1 rows a, c and e and drops
    // the 0 rows.
    qint16 show;
    QString curBid;
    QString newBid;
};

// Builds an account in memory only. The limits default to 0; retargetingSavesIntoTheLoadedAccount
// passes 2.5 and 0.1 and expects a keyword added under that account to be saved with "2.5" and
// "0.1".
QSharedPointer<clsAccount> account(const QString &engine, const QString &name, const QString &url = QString(),
                                   float maxBid = 0, float minBid = 0)
{
    auto a = QSharedPointer<clsAccount>::create();
    a->setEngine(engine);
    a->setAccountName(name);
    a->setURL(url);
    a->setMaxBid(maxBid);
    a->setMinBid(minBid);
    return a;
}

// Members are built in declared order (env, ui, data, then session) and destroyed in reverse, so
// the session is created after the environment, fake UI and data file exist.
struct Fixture
{
    explicit Fixture(bool unattended = false)
    {
        // The engine data file is written before any binding; engineValues changes entries and
        // writes it again before it binds.
        data.write();
        // Sets attended or unattended mode; mainWindowLeftAlone expects an unattended session to
        // make no writes to the main window's menus, toolbar and panels.
        session.setSchedle(unattended);
    }

    // Writes both keyword files of an account.
    void store(const QString &engine, const QString &name, const QList<StoredKeyword> &keywords)
    {
        // A separate collection from the session's, so the files are on disk before a binding
        // reads them.
        clsKeywords k;
        k.setEngine(engine);
        k.setAccountName(name);
        for (const StoredKeyword &s : keywords) {
            auto r = KeywordPtr::create();
            r->setKeyword(s.keyword);
            r->setMaxBid(s.maxBid);
            // A lower limit of 0.05 goes only with an upper limit: {"shoes", "1"} gets 0.05, while
            // {"a", "", "", -1} gets none.
            r->setMinBid(s.maxBid.isEmpty() ? QString() : QStringLiteral("0.05"));
            r->setURL(s.url);
            r->setShow(s.show);
            r->setCurBid(s.curBid);
            r->setNewBid(s.newBid);
            k.AddKeyword(r);
        }
        // QVERIFY returns from this helper on failure, which marks the test failed but does not
        // stop the calling test function.
        QVERIFY(k.SaveKeywordsSetting(0, 0, QString()));
        QVERIFY(k.SaveKeywords());
    }

    // The keywords of an account's settings file, blanks filled with markers.
    KeywordCollectionPtr stored(const QString &engine, const QString &name)
    {
        // Held in a shared pointer and kept in keepAlive, so the loader lasts as long as the
        // fixture together with the collection it returned.
        auto k = QSharedPointer<clsKeywords>::create();
        k->setEngine(engine);
        k->setAccountName(name);
        k->LoadKeywordsetting(99, 98, QStringLiteral("blank"));
        keepAlive.append(k);
        return k->Keywords();
    }

    // Where an account's files are kept: engines::FindWhat and "beta" give the program folder
    // followed by Accounts/FindWhat/beta/.
    QString folder(const QString &engine, const QString &name) const
    {
        return env.paths().programFolder() + "Accounts/" + engine + '/' + name + '/';
    }

    // Selects the account's node in the fake tree.
    void select(const QString &engine, const QString &name)
    {
        // A node keyed "Child" + engine + name under "Engine" + engine, e.g. "ChildFindWhatacme"
        // under "EngineFindWhat", shown with the account name as its text.
        const QString key = "Child" + engine + name;
        ui.mainWindow.nodes.insert(key, "Engine" + engine);
        ui.mainWindow.nodeTexts.insert(key, name);
        ui.mainWindow.selectedKey = key;
    }

    // Sets the account and binds it: the load the first time, ResetForm(false) afterwards.
    void bind(const QSharedPointer<clsAccount> &a)
    {
        session.setAccount(a);
        // ResetForm(false) keeps pending edits and saves them into the account bound before.
        // discardWritesNothing calls ResetForm(true) directly, which drops them instead.
        if (!session.isLoaded())
            session.Form_Load();
        else
            session.ResetForm(false);
    }

    // The keyword column of each grid row, top to bottom, which is how the tests see the filter
    // and the rebinding.
    QStringList rows() const
    {
        QStringList list;
        for (int r = 0; r < session.grid().keywordRowCount(); ++r)
            list << session.grid().keywordText(r);
        return list;
    }

    TestEnvironment env;
    FakeUi ui;
    EngineDataFile data;
    BidSession session;
    // Collections returned by stored stay valid until the fixture ends because their loaders are
    // held here.
    QList<QSharedPointer<clsKeywords>> keepAlive;
};

} // namespace

// Each slot builds its own Fixture, so no account, file or session state carries over between
// tests.
class tst_bidsession : public QObject
{
    Q_OBJECT

private slots:
    // testFactory installs a connector factory for that row; an empty connector name means the
    // binding must make no connector, as for both Overture engines and Google.
    void connectorOfTheBinding_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("testFactory");
        QTest::addColumn<QString>("connector"); // class name, "" none
        QTest::addRow("findwhat") << "findwhat" << false << "frmConnectFindWhat";
        QTest::addRow("Espotting") << "Espotting" << false << "frmConnectEspotting";
        QTest::addRow("Xuppa(Bay9)") << "Xuppa(Bay9)" << false << "frmConnectXuppa";
        QTest::addRow("Overture(UK)") << "Overture(UK)" << false << "";
        QTest::addRow("Overture") << "Overture" << false << "";
        QTest::addRow("an engine without a connector") << "Google" << false << "";
        QTest::addRow("Kanoodle through a test factory") << "Kanoodle" << true << "DoubleConnector";
    }
    void connectorOfTheBinding()
    {
        QFETCH(QString, engine);
        QFETCH(bool, testFactory);
        QFETCH(QString, connector);
        Fixture f;
        QStringList asked;
        if (testFactory) {
            f.session.setConnectorFactory([&](const QString &name, QObject *parent) -> EngineConnector * {
                asked << name;
                return new DoubleConnector(parent);
            });
        }
        const auto a = account(engine, "acme");
        f.bind(a);
        EngineConnector *made = f.session.connector();
        // A fresh binding starts offline, whatever connector it made.
        QVERIFY(!f.session.Online());
        QCOMPARE(f.session.Caption(), engine + " - acme");
        // Rows that expect no connector end here once the pointer is null.
        if (connector.isEmpty()) {
            QVERIFY(!made);
            return;
        }
        QVERIFY(made);
        if (testFactory) {
            QVERIFY(dynamic_cast<DoubleConnector *>(made));
            QCOMPARE(asked, QStringList{engine});
        } else {
            // Qt's meta object gives the most derived class known to moc, so this compares the
            // real connector's class name.
            QCOMPARE(QString::fromLatin1(made->metaObject()->className()), connector);
        }
        // The connector is bound to the same account object, not to a copy, and owned by the
        // session through its parent.
        QCOMPARE(made->Account(), a);
        QCOMPARE(made->parent(), &f.session);
    }

    void anotherEngineReleasesTheConnector()
    {
        Fixture f;
        f.bind(account(engines::FindWhat, "acme"));
        // QPointer becomes null once the object is deleted, so it can watch for the release after
        // the next binding.
        QPointer<EngineConnector> findWhat = f.session.connector();
        QVERIFY(findWhat);
        f.bind(account(engines::OvertureUK, "acme"));
        // The new engine has no connector, so the old one is dropped and none takes its place.
        QVERIFY(!f.session.connector());
        QCOMPARE(f.session.Caption(), QStringLiteral("Overture(UK) - acme"));
        // Released for the event loop: it may have been on the stack of its own call.
        QTRY_VERIFY(findWhat.isNull());
    }

    // Out-of-range or unreadable LastPosition values fall back to 10: a missing entry, 0, -3, "x"
    // and 99999. 7 is kept, and so is 32767, the largest value a 16-bit signed integer holds.
    void engineValues_data()
    {
        QTest::addColumn<QString>("lastPosition"); // "-" missing
        QTest::addColumn<int>("expected");
        QTest::addRow("missing") << "-" << 10;
        QTest::addRow("0") << "0" << 10;
        QTest::addRow("7") << "7" << 7;
        QTest::addRow("99999") << "99999" << 10;
        QTest::addRow("x") << "x" << 10;
        QTest::addRow("below 0") << "-3" << 10;
        QTest::addRow("32767") << "32767" << 32767;
    }
    // The same position count must reach the session, the grid's target choices (one per position)
    // and the optimiser's settings.
    void engineValues()
    {
        QFETCH(QString, lastPosition);
        QFETCH(int, expected);
        Fixture f;
        if (lastPosition == "-")
            f.data.remove(engines::FindWhat, "LastPosition");
        else
            f.data.set(engines::FindWhat, "LastPosition", lastPosition);
        f.data.set(engines::FindWhat, "MinBid", "0.10");
        // Written after the edits because the binding reads the engine values from the file.
        f.data.write();
        f.bind(account(engines::FindWhat, "acme"));
        QCOMPARE(int(f.session.lastPosition()), expected);
        QCOMPARE(f.session.grid().targetChoices().size(), expected);
        QCOMPARE(f.session.engineMinBid(), QStringLiteral("0.10"));
        QCOMPARE(int(f.session.optimiser().settings().lastPosition), expected);
    }

    void bindingShowsTheStoredKeywords()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme",
                {{"shoes", "1", "www.acme.example", -1, "$0.40", "0.50"}, {"boots", "2", "", 0, "$0.30", "$0.30"}});
        f.select(engines::FindWhat, "acme");
        f.bind(account(engines::FindWhat, "acme"));
        QCOMPARE(f.rows(), (QStringList{"shoes", "boots"}));
        const KeywordGridModel &grid = f.session.grid();
        QCOMPARE(grid.cellText(0, BidGridColumn::UpperLimit), QStringLiteral("1.00"));
        QCOMPARE(grid.cellText(0, BidGridColumn::NewBid), QStringLiteral("0.50"));
        // Every NewBid is coloured at the binding: changed blue, unchanged black.
        QCOMPARE(grid.newBidColor(0), bidcolours::blue());
        QCOMPARE(grid.newBidColor(1), bidcolours::black());
        // The binding selects the first row.
        QCOMPARE(grid.selectedRows(), QList<int>{0});
        QCOMPARE(f.session.KeywordsCount(), 2);
        // Binding only loads the stored keywords and does not fetch bids from the engine.
        QVERIFY(!f.session.run().bidsFetched());
        QCOMPARE(f.ui.mainWindow.panels.value("KeywordCount"), QStringLiteral("2 keywords"));
        QCOMPARE(f.ui.mainWindow.menuChecked.value(FakeMainWindow::itemKey(menus::ViewItems, 1)), true);
        // The busy indicator is cleared once the binding is done.
        QVERIFY(!f.ui.busy.busy);
    }

    void retargetingSavesIntoTheLoadedAccount()
    {
        Fixture f;
        f.store(engines::FindWhat, "beta", {{"b1", "3", "www.beta.example"}});
        // Byte snapshots of beta's two files, so the test can show that binding beta reads them
        // and writes neither.
        const QByteArray betaSettings = readFileBytes(f.folder(engines::FindWhat, "beta") + "KeywordsSetting.dat");
        const QByteArray betaLookup = readFileBytes(f.folder(engines::FindWhat, "beta") + "Keywords.dat");
        QVERIFY(!betaSettings.isEmpty());

        f.bind(account(engines::FindWhat, "acme", "www.acme.example", 2.5f, 0.1f));
        auto added = KeywordPtr::create();
        added->setKeyword("new keyword");
        // A keyword added locally, with no URL or limits of its own.
        added->setSource(KeywordSource::AddedLocally);
        QVERIFY(f.session.keywordFiles()->AddKeyword(added));
        // Keywords menu item 1 sets both changed flags (every item but 4 and 11 does), so a save
        // is pending.
        f.session.mnuKeywordsItemClick(1);

        // Binding beta must first save acme's pending edit into acme's folder, not into beta's.
        f.bind(account(engines::FindWhat, "beta", "www.beta.example", 9, 1));
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - beta"));
        QCOMPARE(f.rows(), QStringList{"b1"});
        const KeywordPtr saved = f.stored(engines::FindWhat, "acme")->item("new keyword");
        QVERIFY(saved);
        // When saved, the added keyword took the URL and limits of the account it belonged to.
        QCOMPARE(saved->URL(), QStringLiteral("www.acme.example"));
        QCOMPARE(saved->MaxBid(), QStringLiteral("2.5"));
        QCOMPARE(saved->MinBid(), QStringLiteral("0.1"));
        QVERIFY(QFileInfo::exists(f.folder(engines::FindWhat, "acme") + "Keywords.dat"));
        QCOMPARE(readFileBytes(f.folder(engines::FindWhat, "beta") + "KeywordsSetting.dat"), betaSettings);
        QCOMPARE(readFileBytes(f.folder(engines::FindWhat, "beta") + "Keywords.dat"), betaLookup);
        // After a successful save, both flags are clear for the new account.
        QVERIFY(!f.session.keywordsChanged());
        QVERIFY(!f.session.settingsChanged());
    }

    void discardWritesNothing()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"shoes", "1", "www.acme.example"}});
        const QString settings = f.folder(engines::FindWhat, "acme") + "KeywordsSetting.dat";
        const QString lookup = f.folder(engines::FindWhat, "acme") + "Keywords.dat";
        const QByteArray before = readFileBytes(settings);
        const QByteArray lookupBefore = readFileBytes(lookup);
        f.bind(account(engines::FindWhat, "acme"));
        f.session.keywords()->item("shoes")->setMaxBid("5");
        // Item 9 marks the edit as pending, the same way as in
        // failedSaveKeepsTheFlagAndTheAccount.
        f.session.mnuKeywordsItemClick(9);

        f.session.setAccount(account(engines::FindWhat, "acme"));
        // With true, the pending edit is dropped: both files stay byte for byte the same and the
        // keyword is read back with its stored limit "1".
        f.session.ResetForm(true);
        QCOMPARE(readFileBytes(settings), before);
        QCOMPARE(readFileBytes(lookup), lookupBefore);
        QCOMPARE(f.session.grid().cellText(0, BidGridColumn::UpperLimit), QStringLiteral("1.00"));
        QCOMPARE(f.session.keywords()->item("shoes")->MaxBid(), QStringLiteral("1"));
    }

    void failedSaveKeepsTheFlagAndTheAccount()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"shoes", "1", "www.acme.example"}});
        const QString settings = f.folder(engines::FindWhat, "acme") + "KeywordsSetting.dat";
        const auto acme = account(engines::FindWhat, "acme");
        f.bind(acme);
        f.session.keywords()->item("shoes")->setMaxBid("5");
        f.session.mnuKeywordsItemClick(9);
        QPointer<EngineConnector> connector = f.session.connector();

        // A folder where the file goes: the save fails, the flag stays, the account stays shown.
        QVERIFY(QFile::remove(settings));
        // A directory with the file's name makes writing the settings file fail.
        QVERIFY(QDir().mkpath(settings));
        f.bind(account(engines::FindWhat, "beta"));
        QVERIFY(f.session.settingsChanged());
        // The keyword file was written before the failure, so only the settings flag stays set.
        QVERIFY(!f.session.keywordsChanged()); // that file was written
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - acme"));
        // On failure the binding stops: account, name, connector and the edited value in memory
        // all stay as they were.
        QCOMPARE(f.session.Account(), acme);
        QCOMPARE(f.session.AccountName(), QStringLiteral("acme"));
        QCOMPARE(f.session.connector(), connector.data());
        QCOMPARE(f.session.keywords()->item("shoes")->MaxBid(), QStringLiteral("5"));
        // The failure is logged with this prefix, and the busy indicator is cleared afterwards.
        QVERIFY(f.env.errorLog().contains("frmAutoBid_ResetForm error: "));
        QVERIFY(!f.ui.busy.busy);

        // The next save point writes the file.
        QVERIFY(QDir(settings).removeRecursively());
        // With the directory gone, the retried binding saves acme's edit and then moves to beta.
        f.bind(account(engines::FindWhat, "beta"));
        QVERIFY(!f.session.settingsChanged());
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - beta"));
        QCOMPARE(f.stored(engines::FindWhat, "acme")->item("shoes")->MaxBid(), QStringLiteral("5"));
    }

    void failedBindingKeepsTheOldOne()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"shoes", "1"}});
        // Every engine but Kanoodle gets the double, so acme binds normally and the Kanoodle
        // binding throws while its connector is being made.
        f.session.setConnectorFactory([](const QString &name, QObject *parent) -> EngineConnector * {
            if (name == "Kanoodle")
                throw RuntimeError(7, "test", "Out of memory");
            return new DoubleConnector(parent);
        });
        const auto acme = account(engines::FindWhat, "acme");
        f.bind(acme);
        EngineConnector *connector = f.session.connector();
        // The throwing binding leaves the earlier caption, account, connector and rows in place
        // and logs the error's text.
        f.bind(account(engines::Kanoodle, "beta"));
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - acme"));
        QCOMPARE(f.session.Account(), acme);
        QCOMPARE(f.session.connector(), connector);
        QCOMPARE(f.rows(), QStringList{"shoes"});
        QVERIFY(f.env.errorLog().contains("frmAutoBid_ResetForm error: Out of memory"));
        QVERIFY(!f.ui.busy.busy);
    }

    void keywordsMenuSetsBothFlags_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("sets");
        // Items 1 to 12: all but 4 and 11 must set both flags, so row "4" expects false for each.
        for (int i = 1; i <= 12; ++i)
            QTest::addRow("%d", i) << i << (i != 4 && i != 11);
    }
    void keywordsMenuSetsBothFlags()
    {
        QFETCH(int, index);
        QFETCH(bool, sets);
        Fixture f;
        f.bind(account(engines::FindWhat, "acme"));
        f.session.mnuKeywordsItemClick(index);
        QCOMPARE(f.session.keywordsChanged(), sets);
        QCOMPARE(f.session.settingsChanged(), sets);
    }

    void showMenu()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme",
                {{"a", "", "", -1}, {"b", "", "", 0}, {"c", "", "", -1}, {"d", "", "", 0}, {"e", "", "", -1}});
        f.bind(account(engines::FindWhat, "acme"));
        // Hidden beforehand so the test can show that the filter makes the count panel visible
        // again.
        f.ui.mainWindow.panelVisible["KeywordCount"] = false;
        // Item 2 keeps only the rows whose show value is -1: a, c and e, so three are counted.
        f.session.ShowButtonItemsClick(2);
        QVERIFY(!f.session.showAll());
        QCOMPARE(f.rows(), (QStringList{"a", "c", "e"}));
        QCOMPARE(f.ui.mainWindow.panels.value("KeywordCount"), QStringLiteral("3 keywords"));
        QVERIFY(f.ui.mainWindow.panelVisible.value("KeywordCount"));
        f.session.ShowButtonItemsClick(3); // refills, keeps the choice
        QVERIFY(!f.session.showAll());
        QCOMPARE(f.ui.mainWindow.panels.value("KeywordCount"), QStringLiteral("3 keywords"));
        // Item 1 shows all five stored keywords again.
        f.session.ShowButtonItemsClick(1);
        QCOMPARE(f.ui.mainWindow.panels.value("KeywordCount"), QStringLiteral("5 keywords"));
    }

    void actionsSetOnlyWhenIdle()
    {
        Fixture f;
        // No connector: each command's get-bids fails at once and the window stays idle.
        f.bind(account(engines::OvertureUK, "acme"));
        // With no connector, each command records its action and then fails at once, so the next
        // command is still accepted.
        f.session.mnuKeywordsItemClick(8);
        QCOMPARE(f.session.run().bidAction(), BidAction::LoadKeywords);
        f.session.mnuRunMenuBidsItemsClick(1);
        QCOMPARE(f.session.run().bidAction(), BidAction::GetBids);
        f.session.mnuRunItemsClick(1);
        QCOMPARE(f.session.run().bidAction(), BidAction::AutoBid);
        f.session.mnuRunMenuBidsItemsClick(2);
        QCOMPARE(f.session.run().lookupAction(), LookupAction::RefreshSelected);

        // While an Auto Bid runs, no command changes what follows it.
        f.session.run().setConnectState(ConnectState::ConnectorBusy);
        // Stands for a run in progress with a look-up queued after its get-bids.
        f.session.run().setLookupAction(LookupAction::AfterGetBids);
        f.session.mnuRunMenuBidsItemsClick(1);
        f.session.mnuKeywordsItemClick(8);
        f.session.mnuRunMenuBidsItemsClick(2);
        f.session.mnuRunMenuBidsItemsClick(3);
        // None of the four commands replaced the running Auto Bid or its queued look-up.
        QCOMPARE(f.session.run().bidAction(), BidAction::AutoBid);
        QCOMPARE(f.session.run().lookupAction(), LookupAction::AfterGetBids);
    }

    void stopDisablesAndStopsByState()
    {
        Fixture f(true); // either mode
        f.bind(account(engines::FindWhat, "acme"));
        EngineConnector *connector = f.session.connector();
        // Marks a connector call in progress so that stopping goes to the connector.
        f.session.run().setConnectState(ConnectState::ConnectorBusy);
        f.session.mnuRunItemsClick(4);
        QVERIFY(connector->Cancelled());
        // The default of true makes a missing entry fail the check: the stop item must have been
        // written, and written as disabled.
        QCOMPARE(f.ui.mainWindow.menuItems.value(FakeMainWindow::itemKey(menus::RunItems, 4), true), false);
        QCOMPARE(f.ui.mainWindow.toolbar.value("stop", true), false);
    }

    void stopHandlesAQueuedCompletionFirst()
    {
        Fixture f;
        f.bind(account(engines::FindWhat, "acme"));
        EngineConnector *connector = f.session.connector();
        f.session.run().setConnectState(ConnectState::ConnectorBusy);
        // Emitted while busy, the completion is queued, not handled, so one item waits.
        emit connector->GetBidsCompleted(0, QString());
        QCOMPARE(f.session.pendingCount(), 1);
        // Disconnect handles the queued completion before stopping, finds the get-bids over, and
        // cancels nothing.
        f.session.Disconnect();
        // The get-bids had ended: nothing was left to stop.
        QCOMPARE(f.session.pendingCount(), 0);
        QCOMPARE(f.session.run().connectState(), ConnectState::Idle);
        QVERIFY(!connector->Cancelled());
        // The queued handling finds nothing left to do.
        QCoreApplication::processEvents();
        QCOMPARE(f.session.run().connectState(), ConnectState::Idle);
    }

    void completionsArriveQueued()
    {
        Fixture f;
        f.bind(account(engines::FindWhat, "acme"));
        // Parented to the session, so it is freed with it.
        auto *ranking = new clsRanking(&f.session);
        f.session.bindRanking(ranking);
        f.session.run().setConnectState(ConnectState::RankingSearch);
        emit ranking->Completed();
        QCOMPARE(f.session.run().connectState(), ConnectState::RankingSearch); // not inside the event
        // QTRY_COMPARE runs the event loop while it waits, which lets the queued completion be
        // handled.
        QTRY_COMPARE(f.session.run().connectState(), ConnectState::Idle);
        QCOMPARE(f.session.pendingCount(), 0);
    }

    void bindingWaitsForTheRunToEnd()
    {
        Fixture f;
        f.store(engines::FindWhat, "beta", {{"b1", "3"}});
        const auto acme = account(engines::FindWhat, "acme");
        f.bind(acme);
        EngineConnector *connector = f.session.connector();
        // A run is in progress, so neither binding request below may change the account yet.
        f.session.run().setConnectState(ConnectState::ConnectorBusy);

        f.bind(account(engines::FindWhat, "beta"));
        f.session.ResetForm(true); // the last flag asked for is the one used
        // The reset is deferred: caption, account, name and connector stay acme's until the run
        // ends.
        QVERIFY(f.session.resetPending());
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - acme"));
        QCOMPARE(f.session.Account(), acme);
        QCOMPARE(f.session.AccountName(), QStringLiteral("acme"));
        QCOMPARE(f.session.connector(), connector);

        // Ending the run lets the deferred reset run with the last flag asked for, true, and bind
        // beta.
        emit connector->GetBidsCompleted(200101, QStringLiteral("Connection Cancelled"));
        QTRY_COMPARE(f.session.Caption(), QStringLiteral("FindWhat - beta"));
        QVERIFY(!f.session.resetPending());
        QCOMPARE(f.rows(), QStringList{"b1"});
        QCOMPARE(f.session.Account()->AccountName(), QStringLiteral("beta"));
    }

    void mainWindowState()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"shoes", "1"}});
        f.select(engines::FindWhat, "acme");
        const auto a = account(engines::FindWhat, "acme");
        a->setBalance("Balance: $12.50");
        f.bind(a);
        FakeMainWindow &w = f.ui.mainWindow;
        QCOMPARE(w.panels.value("Balance"), QStringLiteral("Balance: $12.50"));
        QCOMPARE(w.menuItems.value(FakeMainWindow::itemKey(menus::RunItems, 1)), true);
        // Item 5 of the Keywords menu is disabled while the keyword clipboard is empty and enabled
        // once it holds "shoes".
        QCOMPARE(w.menuItems.value(FakeMainWindow::itemKey(menus::KeywordsItem, 5)), false);
        QVERIFY(!w.progressVisible);

        f.session.setKeywordClipboard(QStringList{"shoes"});
        // A ranking search in progress enables Stop (Run item 4), shows the progress bar and marks
        // the tree as not idle.
        f.session.run().setConnectState(ConnectState::RankingSearch);
        f.session.UpdateUI();
        QCOMPARE(w.menuItems.value(FakeMainWindow::itemKey(menus::KeywordsItem, 5)), true);
        QCOMPARE(w.menuItems.value(FakeMainWindow::itemKey(menus::RunItems, 4)), true);
        QVERIFY(w.progressVisible);
        QVERIFY(!w.treeIdle);
    }

    // Three cases where the session must not touch the main window: unattended mode, a selected
    // node whose text names another account, and no selected node; only the last logs an error.
    void mainWindowLeftAlone_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QString>("selectedAccount");
        QTest::addColumn<bool>("logged");
        QTest::addRow("unattended") << true << "acme" << false;
        QTest::addRow("another node's text") << false << "beta" << false;
        QTest::addRow("no node selected") << false << "" << true;
    }
    void mainWindowLeftAlone()
    {
        QFETCH(bool, unattended);
        QFETCH(QString, selectedAccount);
        QFETCH(bool, logged);
        Fixture f(unattended);
        f.store(engines::FindWhat, "acme", {{"shoes", "1"}});
        if (!selectedAccount.isEmpty())
            f.select(engines::FindWhat, selectedAccount);
        f.bind(account(engines::FindWhat, "acme"));
        f.session.run().setConnectState(ConnectState::RankingSearch);
        f.session.UpdateUI();
        const FakeMainWindow &w = f.ui.mainWindow;
        // Menus, toolbar, toolbar entries, panels and panel visibility received no writes at all.
        QVERIFY(w.menuItems.isEmpty());
        QVERIFY(w.toolbar.isEmpty());
        QVERIFY(w.toolbarEntries.isEmpty());
        QVERIFY(!w.panels.contains("Balance"));
        QVERIFY(!w.panels.contains("KeywordCount"));
        QVERIFY(w.panelVisible.isEmpty());
        QVERIFY(w.treeIdle);
        QVERIFY(w.progressVisible);
        QCOMPARE(f.env.errorLog().contains("frmAutoBid_UpdateUI error: "), logged);
        // In unattended mode no menu checks are written and the busy indicator stays off.
        if (unattended) {
            QVERIFY(w.menuChecked.isEmpty());
            QCOMPARE(f.ui.busy.busy, false);
        }
    }

    void refreshSelectedRows()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"a", "1", "www.acme.example"}, {"b", "1"}, {"c", "1"}});
        f.bind(account(engines::FindWhat, "acme"));
        QSignalSpy ranking(&f.session, &BidSession::rankingRequested);
        // Rows 2 and 0 are selected, listed out of order; row 1 stays unselected.
        f.session.grid().selectRows({2, 0});
        for (const char *k : {"a", "b", "c"})
            f.session.keywords()->item(k)->setMaxBid("3");
        // Only the selected rows are redrawn: rows 0 and 2 show "3.00", while row 1 keeps its
        // earlier "1.00".
        f.session.RefreshSelectedKeywords();
        QCOMPARE(f.session.grid().cellText(0, BidGridColumn::UpperLimit), QStringLiteral("3.00"));
        QCOMPARE(f.session.grid().cellText(1, BidGridColumn::UpperLimit), QStringLiteral("1.00"));
        QCOMPARE(f.session.grid().cellText(2, BidGridColumn::UpperLimit), QStringLiteral("3.00"));
        // Exactly one ranking request is made, for "a" with its URL, and the grid then shows row
        // 0.
        QCOMPARE(ranking.count(), 1);
        QCOMPARE(ranking.at(0).at(0).toString(), QStringLiteral("a"));
        QCOMPARE(ranking.at(0).at(1).toString(), QStringLiteral("www.acme.example"));
        QCOMPARE(f.session.shownRow(), 0);
        // The new bids of the selected rows were computed.
        QCOMPARE(f.ui.mainWindow.panelHistory.value("Description")
                     .contains("Please wait while optimizing keyword bids ...."),
                 true);

        // A row whose keyword has left the collection ends the refresh with its log line.
        f.session.keywords()->remove("a");
        // The keyword of selected row 0 is gone now, so the refresh ends with a logged error.
        f.session.RefreshSelectedKeywords();
        QVERIFY(f.env.errorLog().contains("frmAutoBid_RefreshSelectedKeywords error: "));
    }

    void unloadSavesAndReleases()
    {
        Fixture f;
        f.store(engines::FindWhat, "acme", {{"shoes", "1"}});
        f.bind(account(engines::FindWhat, "acme"));
        QPointer<EngineConnector> connector = f.session.connector();
        f.session.keywords()->item("shoes")->setMaxBid("4");
        f.session.mnuKeywordsItemClick(9);
        // A connector call in progress, so unloading must cancel it.
        f.session.run().setConnectState(ConnectState::ConnectorBusy);
        f.session.Form_Unload();
        // Unloading cancels the call, drops the connector, saves the pending upper limit "4" and
        // deletes the connector later from the event loop.
        QVERIFY(connector->Cancelled());
        QVERIFY(!f.session.connector());
        QCOMPARE(f.stored(engines::FindWhat, "acme")->item("shoes")->MaxBid(), QStringLiteral("4"));
        QTRY_VERIFY(connector.isNull());
    }
};

// Runs the tests under a QCoreApplication with no GUI; its event loop serves the QTRY checks and
// the queued completions.
QTEST_GUILESS_MAIN(tst_bidsession)
#include "tst_bidsession.moc"
