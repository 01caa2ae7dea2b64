// The keyword commands and the grid's events on a bid session without widgets: deleting local
// keywords, copying between accounts, adding typed or imported keywords, exporting, the
// suggestion and strategy dialogs, cell edits written into the records, the ranking list that
// follows the selection, and the column order kept in the registry.
#include "EngineDataFile.h"
#include "FakeKeywordDialogs.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordDialogs.h"
#include "bidmanager/KeywordGridModel.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/RegistryAPI.h"
#include "data/clsAccount.h"
#include "data/clsKeywords.h"
#include "frame/MainMenus.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// The engine behind every account, settings file and tree node here. The strategy and edit tests
// expect its last position to be 20 and its minimum bid "0.05".
const QString kEngine = engines::FindWhat;

// One keyword to write into a settings file. The source defaults to KeywordSource::Stored, which
// the delete tests show the window refuses to delete, as it does KeywordSource::SeenOnEngine. Only
// KeywordSource::AddedLocally rows go.
struct Stored
{
    Stored(const char *keyword, qint32 source = KeywordSource::Stored) : keyword(keyword), source(source) {}
    QString keyword;
    qint32 source;
};

// A fresh account with limits 1 and 0.05. addTypedKeywords expects the upper limit "1" to reach
// new keywords when they are saved.
QSharedPointer<clsAccount> account(const QString &name)
{
    auto a = QSharedPointer<clsAccount>::create();
    a->setEngine(kEngine);
    a->setAccountName(name);
    a->setMaxBid(1);
    a->setMinBid(0.05f);
    return a;
}

// Members are built in declaration order, so the environment, fake UI and engine data file exist
// before the session. The model tester comes last because it watches the session's grid and
// reports any model-rule breach as a QtTest failure.
struct Fixture
{
    explicit Fixture(bool unattended = false)
    {
        // The engine data file is written before anything binds an account.
        data.write();
        session.setSchedle(unattended);
        session.setKeywordDialogs(&dialogs);
        select("acme");
    }

    // Writes the account's settings file with the given keywords, all sharing the URL that the
    // ranking test expects to see emitted. It saves with the same limits as account().
    void store(const QString &name, const QList<Stored> &keywords)
    {
        clsKeywords k;
        k.setEngine(kEngine);
        k.setAccountName(name);
        for (const Stored &s : keywords) {
            auto r = KeywordPtr::create();
            r->setKeyword(s.keyword);
            r->setSource(s.source);
            r->setURL(QStringLiteral("www.acme.example"));
            k.AddKeyword(r);
        }
        QVERIFY(k.SaveKeywordsSetting(1, 0.05f, QString()));
    }

    // Adds a tree node keyed "Child" + engine + name under the engine's node, with the account
    // name as its text, and makes it the selected node. Binding to another account without this
    // leaves the tree pointing at the old one.
    void select(const QString &name)
    {
        const QString key = "Child" + kEngine + name;
        ui.mainWindow.nodes.insert(key, "Engine" + kEngine);
        ui.mainWindow.nodeTexts.insert(key, name);
        ui.mainWindow.selectedKey = key;
    }

    // The first bind loads the form. Later binds reset it in place, which is the path used when
    // the window is re-targeted to another account.
    void bind(const QString &name)
    {
        session.setAccount(account(name));
        if (!session.isLoaded())
            session.Form_Load();
        else
            session.ResetForm(false);
    }

    KeywordGridModel &grid() { return session.grid(); }

    // The keyword texts as the grid shows them, top to bottom.
    QStringList rows()
    {
        QStringList list;
        for (int r = 0; r < grid().keywordRowCount(); ++r)
            list << grid().keywordText(r);
        return list;
    }

    // The session's in-memory records in collection order, checked apart from the grid so that
    // rows and records are each shown to agree.
    QStringList collection() const
    {
        QStringList list;
        for (const KeywordCollection::Entry &e : *session.keywords())
            list << e.record->Keyword();
        return list;
    }

    // The keywords of the account's settings file, in file order.
    QStringList storedKeywords(const QString &name) const
    {
        // A separate object reads the file, so only what a save wrote is seen, never the session's
        // unsaved records.
        clsKeywords k;
        k.setEngine(kEngine);
        k.setAccountName(name);
        k.LoadKeywordsetting(0, 0, QString());
        QStringList list;
        for (const KeywordCollection::Entry &e : *k.Keywords())
            list << e.record->Keyword();
        return list;
    }

    // The state the fake main window recorded for the keywords menu item at index. It is false
    // when nothing was recorded.
    bool menuItem(int index) const
    {
        return ui.mainWindow.menuItems.value(FakeMainWindow::itemKey(menus::KeywordsItem, index));
    }

    TestEnvironment env;
    FakeUi ui;
    EngineDataFile data;
    FakeKeywordDialogs dialogs;
    BidSession session;
    QAbstractItemModelTester tester{&session.grid(), QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// The refused keywords appear comma-separated in row order, inside quotes padded with spaces.
const QString kRefusal =
    "You are not allowed to delete the keywords: ' shoes, boots ' from the screen. You have to delete it from your "
    "search engine account.\r\nIf you don't want to optimize this keyword, simply un-check the 'Optimize' box.";

} // namespace

class tst_keywordcommands : public QObject
{
    Q_OBJECT

private slots:
    // Rows 1 to 3 hold caps (added locally), shoes (stored) and boots (seen on the engine). After
    // Yes, only caps goes. The other two are named in the refusal, and row 1, where caps stood,
    // stays selected on shoes. Keywords menu item 2 is the delete command.
    void deleteKeepsTheEngineKeywords()
    {
        Fixture f;
        f.store("acme", {{"hats"},
                         {"caps", KeywordSource::AddedLocally},
                         {"shoes"},
                         {"boots", KeywordSource::SeenOnEngine},
                         {"socks", KeywordSource::AddedLocally}});
        f.bind("acme");
        f.grid().selectRows({1, 2, 3});
        f.ui.messageBox.script = {MsgAnswer::Yes};
        f.session.mnuKeywordsItemClick(2);

        // A single Yes answers the question. The refusal only has an Ok button.
        QCOMPARE(f.ui.messageBox.shown.size(), 2);
        const FakeMessageBox::Shown &question = f.ui.messageBox.shown.at(0);
        QCOMPARE(question.title, QStringLiteral("Delete Keyword"));
        QCOMPARE(question.text, QStringLiteral("Are you sure you want to delete selected Keyword(s)?"));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        const FakeMessageBox::Shown &refusal = f.ui.messageBox.shown.at(1);
        QCOMPARE(refusal.title, QStringLiteral("Delete Keywords"));
        QCOMPARE(refusal.text, kRefusal);
        QCOMPARE(refusal.icon, MsgIcon::Exclamation);
        QCOMPARE(refusal.buttons, MsgButtons::Ok);

        QCOMPARE(f.rows(), (QStringList{"hats", "shoes", "boots", "socks"}));
        QCOMPARE(f.collection(), (QStringList{"hats", "shoes", "boots", "socks"}));
        QCOMPARE(f.grid().selectedRows(), QList<int>{1});
        // Deleting flags the settings as changed, and SavePending writes the remaining four
        // keywords to the file.
        QVERIFY(f.session.settingsChanged());
        QVERIFY(f.session.SavePending());
        QCOMPARE(f.storedKeywords("acme"), (QStringList{"hats", "shoes", "boots", "socks"}));
    }

    // No leaves the rows, the records and the selection untouched, and no refusal follows.
    void deleteAnsweredNoChangesNothing()
    {
        Fixture f;
        f.store("acme", {{"caps", KeywordSource::AddedLocally}, {"shoes"}});
        f.bind("acme");
        f.grid().selectRows({0, 1});
        f.ui.messageBox.script = {MsgAnswer::No};
        f.session.DeleteKeywords();
        QCOMPARE(f.ui.messageBox.shown.size(), 1);
        QCOMPARE(f.rows(), (QStringList{"caps", "shoes"}));
        QCOMPARE(f.collection(), (QStringList{"caps", "shoes"}));
        QCOMPARE(f.grid().selectedRows(), (QList<int>{0, 1}));
    }

    // A lone local row goes without a refusal, and the status panel's count drops to "0 keywords".
    void deletingTheOnlyRowLeavesTheHeader()
    {
        Fixture f;
        f.store("acme", {{"caps", KeywordSource::AddedLocally}});
        f.bind("acme");
        f.ui.messageBox.script = {MsgAnswer::Yes};
        f.session.DeleteKeywords();
        QCOMPARE(f.ui.messageBox.shown.size(), 1); // no refusal
        QCOMPARE(f.grid().keywordRowCount(), 0);
        QVERIFY(!f.grid().hasSelection());
        QVERIFY(f.collection().isEmpty());
        QCOMPARE(f.ui.mainWindow.panels.value("KeywordCount"), QStringLiteral("0 keywords"));
    }

    // 40 rows alternate between stored (even numbers) and local (odd numbers). Selecting all of
    // them deletes the 20 local ones and keeps 0, 2, …, 38. Yes answers the question and Ok closes
    // the refusal.
    void deletingManyRows()
    {
        Fixture f;
        QList<Stored> keywords;
        QStringList engine;
        for (int i = 0; i < 40; ++i) {
            const bool local = i % 2 == 1;
            keywords.append(
                Stored(qPrintable(QString::number(i)), local ? KeywordSource::AddedLocally : KeywordSource::Stored));
            if (!local)
                engine << QString::number(i);
        }
        f.store("acme", keywords);
        f.bind("acme");
        QList<int> all;
        for (int r = 0; r < 40; ++r)
            all << r;
        f.grid().selectRows(all);
        f.ui.messageBox.script = {MsgAnswer::Yes, MsgAnswer::Ok};
        f.session.DeleteKeywords();
        QCOMPARE(f.rows(), engine);
        QCOMPARE(f.collection(), engine);
        // The last row went: the first is selected.
        QCOMPARE(f.grid().selectedRows(), QList<int>{0});
    }

    // While a ranking search runs, neither the Delete key nor a double-click on the keyword column
    // asks anything or opens a dialog, and nothing is flagged.
    void deleteAndDoubleClickWaitForTheRun()
    {
        Fixture f;
        f.store("acme", {{"caps", KeywordSource::AddedLocally}});
        f.bind("acme");
        f.session.run().setConnectState(ConnectState::RankingSearch);
        f.session.grdBidsManage_KeyDown(Qt::Key_Delete);
        f.session.grdBidsManage_DblClick(0, int(BidGridColumn::Keyword));
        QVERIFY(f.ui.messageBox.shown.isEmpty());
        QVERIFY(f.dialogs.strategyRequests.isEmpty());
        QCOMPARE(f.rows(), QStringList{"caps"});
        QVERIFY(!f.session.settingsChanged());

        // Back at idle, the Delete key goes straight to the delete question.
        f.session.run().setConnectState(ConnectState::Idle);
        f.ui.messageBox.script = {MsgAnswer::Yes};
        f.session.grdBidsManage_KeyDown(Qt::Key_Delete);
        QVERIFY(f.rows().isEmpty());
        QVERIFY(f.session.settingsChanged());
    }

    // Item 4 copies the selected shoes and boots, and item 5 (paste) then reports true. Copying
    // alone flags nothing.
    void copyInOneAccountPasteInAnother()
    {
        Fixture f;
        f.store("acme", {{"shoes"}, {"boots"}, {"hats"}});
        f.store("beta", {{"SHOES"}, {"caps"}});
        f.bind("acme");
        f.grid().selectRows({0, 1});
        f.session.mnuKeywordsItemClick(4);
        QVERIFY(f.menuItem(5));
        QVERIFY(!f.session.settingsChanged());

        f.select("beta");
        f.bind("beta");
        QVERIFY(f.menuItem(5)); // the clipboard outlived the binding
        f.session.mnuKeywordsItemClick(5);
        // shoes is dropped because beta already has SHOES, which shows the duplicate check ignores
        // case. boots is appended as a local keyword, coloured red and selected.
        QCOMPARE(f.rows(), (QStringList{"SHOES", "caps", "boots"}));
        const KeywordPtr boots = f.session.keywords()->item("boots");
        QCOMPARE(boots->source(), KeywordSource::AddedLocally);
        QCOMPARE(f.grid().keywordColor(2), QColor(255, 0, 0));
        QCOMPARE(f.grid().selectedRows(), QList<int>{2});
        QVERIFY(f.session.settingsChanged());
        QVERIFY(f.session.SavePending());
        QCOMPARE(f.storedKeywords("beta"), (QStringList{"SHOES", "caps", "boots"}));
    }

    // The typed text "shoes\n\nboots\nSHOES" adds two keywords: the blank line is skipped and
    // SHOES repeats shoes ignoring case. New records get Show -1, AutoBid "True", preserve value
    // "0.01" and no upper limit until saved. The last added row ends up selected.
    void addTypedKeywords()
    {
        Fixture f;
        f.store("acme", {{"hats"}});
        f.bind("acme");
        f.dialogs.addResult.ActionType = AddKeywordsAction::Typed;
        f.dialogs.addResult.NewKeywords = "shoes\n\nboots\nSHOES";
        f.session.mnuKeywordsItemClick(1);
        QCOMPARE(f.dialogs.addCalls, 1);
        QCOMPARE(f.rows(), (QStringList{"hats", "shoes", "boots"}));
        const KeywordPtr shoes = f.session.keywords()->item("shoes");
        QCOMPARE(shoes->source(), KeywordSource::AddedLocally);
        QCOMPARE(shoes->Show(), qint16(-1));
        QCOMPARE(shoes->AutoBid(), QStringLiteral("True"));
        QCOMPARE(shoes->PreserveBidValue(), QStringLiteral("0.01"));
        QVERIFY(shoes->MaxBid().isEmpty());
        QCOMPARE(f.grid().cellText(1, BidGridColumn::Status), QStringLiteral("AutoBid: On"));
        QCOMPARE(f.grid().selectedRows(), QList<int>{2});
        QVERIFY(f.session.keywordsChanged());
        QVERIFY(f.session.settingsChanged());
        // The next save gives the new keywords the account's limits.
        QVERIFY(f.session.SavePending());
        QCOMPARE(f.session.keywords()->item("boots")->MaxBid(), QStringLiteral("1"));
    }

    // Each row gives the dialog's action, the file's bytes, the separator and the keywords
    // expected after the existing hats.
    void addImportedKeywords_data()
    {
        QTest::addColumn<qint32>("action");
        QTest::addColumn<QByteArray>("file"); // none: no file is written
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("added");

        QTest::addRow("lines") << AddKeywordsAction::Import << QByteArray("shoes\r\nboots\rcaps\n")
                               << "One keyword per line" << QStringList{"shoes", "boots", "caps"};
        // The row names give the two encodings, one read without a byte-order mark and one with a
        // UTF-8 mark. Both must give the same keyword.
        QTest::addRow("windows-1252") << AddKeywordsAction::Import << QByteArray("caf\xe9") << "One keyword per line"
                                      << QStringList{QString::fromUtf8("café")};
        QTest::addRow("utf-8") << AddKeywordsAction::Import
                               << QByteArray("\xef\xbb\xbf"
                                             "caf\xc3\xa9")
                               << "One keyword per line" << QStringList{QString::fromUtf8("café")};
        // Line breaks become spaces before the comma split: "shoes,red\r\nboots" becomes
        // "shoes,red boots", which yields shoes and "red boots".
        QTest::addRow("comma") << AddKeywordsAction::Import << QByteArray("shoes,red\r\nboots") << ","
                               << QStringList{"shoes", "red boots"};
        QTest::addRow("no file") << AddKeywordsAction::Import << QByteArray() << "," << QStringList{};
        QTest::addRow("cancelled") << AddKeywordsAction::Cancelled << QByteArray("shoes") << "One keyword per line"
                                   << QStringList{};
        QTest::addRow("closed") << AddKeywordsAction::None << QByteArray("shoes") << "One keyword per line"
                                << QStringList{};
    }
    void addImportedKeywords()
    {
        QFETCH(qint32, action);
        QFETCH(QByteArray, file);
        QFETCH(QString, separator);
        QFETCH(QStringList, added);
        Fixture f;
        f.store("acme", {{"hats"}});
        f.bind("acme");
        const QString path = f.env.root() + "/import.txt";
        if (!file.isNull())
            QVERIFY(writeFileBytes(path, file));
        f.dialogs.addResult.ActionType = action;
        // Typed text is set in every row, so the Import rows show it is ignored, and the Cancelled
        // and None rows show nothing is added at all.
        f.dialogs.addResult.NewKeywords = "typed";
        f.dialogs.addResult.ImportFileName = path;
        f.dialogs.addResult.Separetor = separator;
        f.session.AddKeywords();
        QCOMPARE(f.rows(), QStringList{"hats"} + added);
        QVERIFY(f.ui.messageBox.shown.isEmpty());
    }

    // Rows are a, c, b, and rows 0 and 2 are selected. The file gets the selected keywords in row
    // order, each ending in CRLF, followed by one more CRLF. Item 11 is the export command.
    void exportTheSelectedKeywords()
    {
        Fixture f;
        f.store("acme", {{"a"}, {"c"}, {"b"}});
        f.bind("acme");
        const QString path = f.env.root() + "/export.txt";
        f.grid().selectRows({0, 2});

        // A cancelled Save dialog writes and logs nothing.
        const QString logBefore = f.env.errorLog();
        f.session.mnuKeywordsItemClick(11);
        // The fake file dialog records each request. It returns nothing until answer is set, which
        // counts as a cancel.
        QCOMPARE(f.ui.fileDialog.calls, QStringList{"save:"});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(f.env.errorLog(), logBefore);

        f.ui.fileDialog.answer = path;
        f.session.mnuKeywordsItemClick(11);
        QCOMPARE(readFileBytes(path), QByteArray("a\r\nb\r\n\r\n"));
        // Exporting leaves both change flags clear.
        QVERIFY(!f.session.settingsChanged());
        QVERIFY(!f.session.keywordsChanged());
    }

    // With no rows, export opens no Save dialog and copy leaves the clipboard empty.
    void exportWithoutRowsAsksNothing()
    {
        Fixture f;
        f.bind("acme");
        f.session.Exportkeywords();
        f.session.CopyKeywords();
        QVERIFY(f.ui.fileDialog.calls.isEmpty());
        QVERIFY(!f.session.keywordClipboard());
    }

    // Before the suggestion dialog opens, pending changes are saved: both flags are clear and the
    // file already holds hats' upper limit 4. A dialog that returns false leaves the grid alone.
    // One that returns true refills it with a single model reset, and the suggestion shows in red.
    void suggestionsSaveFirstAndRefillOnlyWhenAdded()
    {
        Fixture f;
        f.store("acme", {{"hats"}});
        f.bind("acme");
        f.session.keywords()->item("hats")->setMaxBid("4");
        f.session.setSettingsChanged(true);
        f.session.setKeywordsChanged(true);
        bool flagsAtOpen = true;
        QString storedLimit;
        bool addSuggestion = false;
        f.dialogs.build = [&](clsKeywords &keywords) {
            flagsAtOpen = f.session.settingsChanged() || f.session.keywordsChanged();
            clsKeywords stored;
            stored.setEngine(kEngine);
            stored.setAccountName("acme");
            stored.LoadKeywordsetting(0, 0, QString());
            storedLimit = stored.Keywords()->item("hats")->MaxBid();
            if (!addSuggestion)
                return false;
            auto r = KeywordPtr::create();
            r->setKeyword("suggested");
            r->setSource(KeywordSource::AddedLocally);
            keywords.AddKeyword(r);
            return true;
        };
        // The grid only signals a refill through modelReset, so counting resets tells a refill
        // from no change.
        QSignalSpy resets(&f.grid(), &QAbstractItemModel::modelReset);
        f.session.BuildKeyword();
        QCOMPARE(f.dialogs.buildCalls, 1);
        QVERIFY(!flagsAtOpen);
        QCOMPARE(storedLimit, QStringLiteral("4"));
        QCOMPARE(resets.count(), 0);

        addSuggestion = true;
        f.session.mnuKeywordsItemClick(7);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f.rows(), (QStringList{"hats", "suggested"}));
        QCOMPARE(f.grid().keywordColor(1), QColor(255, 0, 0));
    }

    // A double-click on the keyword column opens the strategy dialog for the selected rows a and
    // c. It passes the engine's last position and minimum, together with the session's own keyword
    // files object.
    void strategyDialogOfTheSelectedRows()
    {
        Fixture f;
        f.store("acme", {{"a"}, {"b"}, {"c"}});
        f.bind("acme");
        f.grid().selectRows({0, 2});
        QSignalSpy changed(&f.grid(), &QAbstractItemModel::dataChanged);

        // Cancel: nothing refreshed, no flag.
        f.session.grdBidsManage_DblClick(0, int(BidGridColumn::Keyword));
        QCOMPARE(f.dialogs.strategyRequests.size(), 1);
        const KeywordStrategyRequest &request = f.dialogs.strategyRequests.at(0);
        QCOMPARE(request.settingKeywords, (QStringList{"a", "c"}));
        QCOMPARE(request.LastPos, qint16(20));
        QCOMPARE(request.EngineMin, QStringLiteral("0.05"));
        QCOMPARE(request.KeywordObjects, f.session.keywordFiles());
        QCOMPARE(changed.count(), 0);
        QVERIFY(!f.session.settingsChanged());

        // A double-click elsewhere opens nothing.
        f.session.grdBidsManage_DblClick(0, int(BidGridColumn::Target));
        QCOMPARE(f.dialogs.strategyRequests.size(), 1);

        // OK: the dialog wrote the records; the selected rows show them.
        f.dialogs.strategy = [&](const KeywordStrategyRequest &r) {
            for (const QString &k : r.settingKeywords)
                r.KeywordObjects->Keywords()->item(k)->setMaxBid("3");
            return false;
        };
        f.session.KeywordsSetting();
        // Only the selected rows a and c show the new limit. Row b keeps "1.00".
        QCOMPARE(f.grid().cellText(0, BidGridColumn::UpperLimit), QStringLiteral("3.00"));
        QCOMPARE(f.grid().cellText(1, BidGridColumn::UpperLimit), QStringLiteral("1.00"));
        QCOMPARE(f.grid().cellText(2, BidGridColumn::UpperLimit), QStringLiteral("3.00"));
        QVERIFY(f.session.settingsChanged());
    }

    // Editing the new-bid cell stores the text as typed, flags the settings and colours that cell
    // blue. Every dataChanged it sends covers just that one cell.
    void newBidEditRecoloursOnlyItsCell()
    {
        Fixture f;
        f.store("acme", {{"a"}, {"b"}});
        f.bind("acme");
        f.session.keywords()->item("a")->setCurBid("$0.40");
        QSignalSpy changed(&f.grid(), &QAbstractItemModel::dataChanged);
        const QModelIndex cell = f.grid().index(0, int(BidGridColumn::NewBid));
        QVERIFY(f.grid().setData(cell, "0.5"));
        QCOMPARE(f.session.keywords()->item("a")->NewBid(), QStringLiteral("0.5"));
        QVERIFY(f.session.settingsChanged());
        QCOMPARE(f.grid().newBidColor(0), QColor(0, 0, 255));
        QVERIFY(changed.count() >= 1);
        for (const QList<QVariant> &signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex(), cell);
            QCOMPARE(signal.at(1).toModelIndex(), cell);
        }
    }

    void editsReachTheRecord()
    {
        Fixture f;
        f.store("acme", {{"shoes"}, {"boots"}});
        // The results file for shoes lists three entries as URL;#name;#bid. The URL edit below
        // picks the second one.
        QVERIFY(writeFileBytes(f.env.paths().programFolder() + "Results/FindWhat/shoes.dat",
                               "www.rival.example;#Rival;#$0.70\r\nwww.shop.example;#Shop;#$0.55\r\n"
                               "www.third.example;#Third;#$0.30\r\n"));
        f.bind("acme");
        const KeywordPtr shoes = f.session.keywords()->item("shoes");
        KeywordGridModel &g = f.grid();
        // Each edit clears the settings flag first, so the check after it proves that this edit
        // set the flag.
        auto edit = [&](BidGridColumn column, const QVariant &value, int role = Qt::EditRole) {
            f.session.setSettingsChanged(false);
            QVERIFY(g.setData(g.index(0, int(column)), value, role));
            QVERIFY(f.session.settingsChanged());
        };

        edit(BidGridColumn::UpperLimit, "1");
        QCOMPARE(shoes->MaxBid(), QStringLiteral("1"));
        QCOMPARE(g.cellText(0, BidGridColumn::UpperLimit), QStringLiteral("1.00"));

        // The lower limit keeps the typed "$0.1", while the grid shows it as "0.10".
        edit(BidGridColumn::LowerLimit, "$0.1");
        QCOMPARE(shoes->MinBid(), QStringLiteral("$0.1"));
        QCOMPARE(g.cellText(0, BidGridColumn::LowerLimit), QStringLiteral("0.10"));

        shoes->setRange("3-4");
        edit(BidGridColumn::Target, "5");
        QCOMPARE(shoes->BidTo(), QStringLiteral("5"));
        QCOMPARE(shoes->Range(), QStringLiteral("6-20")); // the engine's last position is 20

        // The Optimize checkbox maps Unchecked to Show 0 and Checked to Show -1.
        edit(BidGridColumn::Optimize, int(Qt::Unchecked), Qt::CheckStateRole);
        QCOMPARE(shoes->Show(), qint16(0));
        edit(BidGridColumn::Optimize, int(Qt::Checked), Qt::CheckStateRole);
        QCOMPARE(shoes->Show(), qint16(-1));

        edit(BidGridColumn::URL, "www.shop.example");
        QCOMPARE(shoes->URL(), QStringLiteral("www.shop.example"));
        QCOMPARE(shoes->CurPos(), QStringLiteral("2"));
        QCOMPARE(g.cellText(0, BidGridColumn::CurPos), QStringLiteral("2"));
        QCOMPARE(g.cellText(0, BidGridColumn::CurBid), QStringLiteral("$0.55"));
        QCOMPARE(g.cellText(0, BidGridColumn::NextBid), QStringLiteral("$0.30"));

        // A row whose keyword has left the collection writes nothing.
        f.session.keywords()->remove("boots");
        f.session.setSettingsChanged(false);
        // setData still reports success, but nothing is flagged and the failure is logged under
        // the named handler.
        QVERIFY(g.setData(g.index(1, int(BidGridColumn::UpperLimit)), "2"));
        QVERIFY(!f.session.settingsChanged());
        QVERIFY(f.env.errorLog().contains("frmAutoBid_grdBidsManage_AfterEdit error: "));
    }

    // Selecting row 2 emits c and its URL. Widening the selection while keeping row 2 first emits
    // nothing. A new first row, row 3, emits d and becomes shownRow.
    void rankingListFollowsTheFirstSelectedRow()
    {
        Fixture f;
        f.store("acme", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
        f.bind("acme");
        QSignalSpy shown(&f.session, &BidSession::rankingRequested);
        f.grid().selectRows({2});
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("c"));
        QCOMPARE(shown.last().at(1).toString(), QStringLiteral("www.acme.example"));
        f.grid().selectRows({2, 3, 4});
        QCOMPARE(shown.count(), 1);
        f.grid().selectRows({3});
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("d"));
        QCOMPARE(f.session.shownRow(), 3);
        // A refill shows its first row again, whatever was shown.
        f.session.PopulateKeywords();
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("a"));
    }

    // The grid has 14 columns, 0 to 13. A stored order is kept only if it names every column once.
    // An empty value, too few entries or a repeated entry all fall back to the plain order, and
    // that plain order is what gets written back.
    void columnOrderKeptInTheRegistry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::addRow("none") << ""
                              << "0,1,2,3,4,5,6,7,8,9,10,11,12,13";
        QTest::addRow("moved") << "1,2,3,4,5,6,7,8,9,10,11,12,0,13"
                               << "1,2,3,4,5,6,7,8,9,10,11,12,0,13";
        QTest::addRow("too few") << "1,2"
                                 << "0,1,2,3,4,5,6,7,8,9,10,11,12,13";
        QTest::addRow("repeats") << "1,1,2,3,4,5,6,7,8,9,10,11,12,13"
                                 << "0,1,2,3,4,5,6,7,8,9,10,11,12,13";
    }
    void columnOrderKeptInTheRegistry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        Fixture f(true); // a window without a view writes back what it read
        // The value is written before bind so that Form_Load reads it. Form_Unload then writes the
        // grid's order back under the same value name.
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
        SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, "ColumOrder", REG_SZ, stored);
        f.bind("acme");
        QCOMPARE(formatColumnOrder(f.grid().columnOrder()), written);
        f.session.Form_Unload();
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, "ColumOrder", REG_SZ, "none"), written);
    }

    // Retarget moves the session to beta while the add dialog is open. The reset waits: it is
    // pending and the caption still shows acme. The typed keyword then goes to acme and is saved
    // before the reset to beta runs, with one caption change.
    void bindingWaitsForTheDialog()
    {
        Fixture f;
        f.store("acme", {{"hats"}});
        f.store("beta", {{"caps"}});
        f.bind("acme");
        // The host re-targets the window while the dialog is open (a scheduled run ended).
        f.dialogs.addResult.ActionType = AddKeywordsAction::Typed;
        f.dialogs.addResult.NewKeywords = "shoes";
        QSignalSpy captions(&f.session, &BidSession::captionChanged);
        // Only addKeywords is changed. The other two calls go to the fake unchanged.
        struct Retarget final : KeywordDialogs
        {
            Retarget(KeywordDialogs &inner, BidSession &session) : inner(inner), session(session) {}
            AddKeywordsResult addKeywords() override
            {
                session.setAccount(account("beta"));
                session.ResetForm(false);
                waited = session.resetPending() && session.Caption() == QStringLiteral("FindWhat - acme");
                return inner.addKeywords();
            }
            bool buildKeywords(clsKeywords &k, const std::shared_ptr<const clsEngine> &e) override
            {
                return inner.buildKeywords(k, e);
            }
            bool keywordStrategy(const KeywordStrategyRequest &r) override { return inner.keywordStrategy(r); }
            KeywordDialogs &inner;
            BidSession &session;
            bool waited = false;
        } retarget(f.dialogs, f.session);
        f.session.setKeywordDialogs(&retarget);
        f.session.mnuKeywordsItemClick(1);
        QVERIFY(retarget.waited);
        // The keyword went to the account the dialog was opened for, and was saved with it before
        // the window moved on.
        QCOMPARE(f.session.Caption(), QStringLiteral("FindWhat - beta"));
        QCOMPARE(f.rows(), QStringList{"caps"});
        QCOMPARE(f.storedKeywords("acme"), (QStringList{"hats", "shoes"}));
        QCOMPARE(captions.count(), 1);
        // retarget was declared after f, so it is destroyed first. Clearing the pointer keeps the
        // session from holding a destroyed dialog object.
        f.session.setKeywordDialogs(nullptr);
    }
};

// No widget is shown here, so no QApplication is needed.
QTEST_GUILESS_MAIN(tst_keywordcommands)
#include "tst_keywordcommands.moc"
