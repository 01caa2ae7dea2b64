#pragma once

// A bid session over a scripted connector and a simulated search engine on loopback: the
// account's keyword files in a temporary program folder, the engine data file pointed at the
// search engine, the fake main window with the account's node selected, a standing clock and a
// recording report mailer. The connector, the look-ups and the mailer write one journal.
#include "EngineDataFile.h"
#include "FakeConnector.h"
#include "FakeHttpServer.h"
#include "FakeSearchEngine.h"
#include "FakeUi.h"
#include "MockClock.h"
#include "RecordingReportMailer.h"
#include "TestEnvironment.h"
#include "bidmanager/BidSession.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/RunController.h"
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "frame/MainMenus.h"
#include "net/clsRanking.h"
#include "net/clsSearchKeyword.h"
#include "net/frmRanking.h"
#include "platform/IniFile.h"

#include <QTest>

#include <memory>

namespace runfixture {

inline const QString OwnUrl = QStringLiteral("http://www.own.example/");

// A keyword as its files hold it before the run.
struct Stored
{
    QString keyword{};
    qint16 show = -1;
    qint32 source = KeywordSource::Stored;
    QString url = OwnUrl;
    QString curBid = QStringLiteral("0.50");
    QString newBid{};
    QString maxBid = QStringLiteral("5");
    QString minBid = QStringLiteral("0.05");
    QString bidTo{};
    QString range{};
    QString firstUpdateTime{};
    QString updateNumber{};
};

// The result page of a keyword: a top listing, the own listing at position 2 and the next one.
inline QList<FakeListing> ownAt2(const QString &own, const QString &next)
{
    return {{QStringLiteral("www.top.example"), QStringLiteral("Top"), QStringLiteral("$0.90")},
            {QStringLiteral("www.own.example"), QStringLiteral("Own"), own},
            {QStringLiteral("www.next.example"), QStringLiteral("Next"), next}};
}

// A read of the engine with the keyword's bid and position.
inline FakeConnectorScript::Read read(const QString &keyword, const QString &bid = QStringLiteral("0.48"))
{
    return {keyword, bid, QStringLiteral("2"), {QStringLiteral("0.90"), bid, QStringLiteral("0.47")}};
}

// Everything around a session: files, engine data, search engine, connector script, mailer.
struct World
{
    explicit World(const QString &engine = engines::FindWhat) : engine(engine)
    {
        ok = server.start();
        data.pointAllAt(server.port());
        if (!data.engineNames().contains(engine))
            data.addEngine(engine);
        ok = data.write() && ok;
        ini::clearCache();
        auto table = std::make_shared<clsEngine>();
        bool loaded = false;
        table->loadEngineData(loaded);
        ok = ok && loaded;
        engineTable = table;
        const int index = table->GetEngineIndex(engine);
        if (index > 0) {
            search = std::make_unique<FakeSearchEngine>(server, table->record(index));
            // No bid changes by default: the own bid is a cent above the next one.
            search->setDefaultListings(ownAt2(QStringLiteral("$0.48"), QStringLiteral("$0.47")));
        }
        mailer->journal = script->journal;
        acme = account(engine, QStringLiteral("acme"));
    }

    // Gives a session the world's seams: connector, clock, mailer, look-ups on the journal.
    void prepare(BidSession &session, bool unattended)
    {
        session.setSchedle(unattended);
        session.setClock(&clock);
        session.setConnectorFactory(FakeConnector::factory(script));
        session.run().unattendedRun().setReportMailer(mailer);
        session.run().setRankingSetup([this](clsRanking &ranking) {
            ranking.worker()->setCancelPollMs(5);
            QStringList texts;
            for (int i = 0; i < ranking.searchCount(); ++i)
                texts << ranking.search(i).Keyword();
            script->journal->append(QStringLiteral("Lookup:") + texts.join(QLatin1Char('|')));
        });
        session.setEngineObject(engineTable);
    }

    // The session's connectors are the real ones, starting at once, on the world's clock.
    void useRealConnectors(BidSession &session)
    {
        session.setConnectorFactory([this](const QString &name, QObject *parent) {
            EngineConnector *c = createEngineConnector(name, parent);
            if (c) {
                c->setStartInterval(0);
                c->setRequestTimeOut(10000);
                c->setClock(&clock);
            }
            return c;
        });
    }

    static QSharedPointer<clsAccount> account(const QString &engine, const QString &name)
    {
        auto a = QSharedPointer<clsAccount>::create();
        a->setEngine(engine);
        a->setAccountName(name);
        a->setUserName(QStringLiteral("advertiser"));
        a->setPassword(QStringLiteral("secret"));
        a->setURL(OwnUrl);
        a->setMaxBid(5);
        a->setMinBid(0.05f);
        return a;
    }

    // Writes both keyword files of an account.
    void store(const QList<Stored> &keywords, const QString &name = QStringLiteral("acme"))
    {
        clsKeywords k;
        k.setEngine(engine);
        k.setAccountName(name);
        for (const Stored &s : keywords) {
            auto r = KeywordPtr::create();
            r->setKeyword(s.keyword);
            r->setShow(s.show);
            r->setSource(s.source);
            r->setURL(s.url);
            r->setCurBid(s.curBid);
            r->setNewBid(s.newBid.isEmpty() ? s.curBid : s.newBid);
            r->setMaxBid(s.maxBid);
            r->setMinBid(s.minBid);
            r->setBidTo(s.bidTo);
            r->setRange(s.range);
            r->setFirstUpdateTime(s.firstUpdateTime);
            r->setUpdateNumber(s.updateNumber);
            k.AddKeyword(r);
        }
        QVERIFY(k.SaveKeywordsSetting(5, 0.05f, QString()));
        QVERIFY(k.SaveKeywords());
    }

    // The records of the account's keyword files as they stand now.
    KeywordCollectionPtr stored(const QString &name = QStringLiteral("acme"))
    {
        auto k = QSharedPointer<clsKeywords>::create();
        k->setEngine(engine);
        k->setAccountName(name);
        k->LoadKeywordsetting(0, 0, QString());
        k->FillKeywordsLookupValue(true);
        kept.append(k);
        return k->Keywords();
    }

    // Selects the account's node in the fake tree.
    void select(const clsAccount &a)
    {
        const QString key = QStringLiteral("Child") + a.Engine() + a.AccountName();
        ui.mainWindow.nodes.insert(key, QStringLiteral("Engine") + a.Engine());
        ui.mainWindow.nodeTexts.insert(key, a.AccountName());
        ui.mainWindow.selectedKey = key;
    }

    // The main window's menus and toolbar as an idle window leaves them.
    bool menusIdle() const
    {
        const FakeMainWindow &w = ui.mainWindow;
        return w.treeIdle && !w.progressVisible &&
               w.menuItems.value(FakeMainWindow::itemKey(menus::RunItems, 4), true) == false &&
               w.menuItems.value(FakeMainWindow::itemKey(menus::RunItems, 1), false) == true &&
               w.toolbar.value(QStringLiteral("stop"), true) == false;
    }

    QString description() const { return ui.mainWindow.panels.value(QStringLiteral("Description")); }
    QStringList journal() const { return *script->journal; }
    QStringList log() const { return env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

    TestEnvironment env;
    FakeUi ui;
    MockClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))}; // a Monday
    FakeHttpServer server;
    EngineDataFile data;
    std::shared_ptr<const clsEngine> engineTable;
    std::unique_ptr<FakeSearchEngine> search;
    std::shared_ptr<FakeConnectorScript> script = std::make_shared<FakeConnectorScript>();
    std::shared_ptr<RecordingReportMailer> mailer = std::make_shared<RecordingReportMailer>();
    QString engine;
    QSharedPointer<clsAccount> acme;
    QList<QSharedPointer<clsKeywords>> kept;
    bool ok = false;
};

// A world with its session.
struct Run : World
{
    explicit Run(const QString &engine = engines::FindWhat, bool unattended = false) : World(engine)
    {
        prepare(session, unattended);
    }

    // Selects the account's node, sets the account and loads (binds) the session.
    void bind(const QSharedPointer<clsAccount> &a)
    {
        select(*a);
        session.setAccount(a);
        if (!session.isLoaded())
            session.Form_Load();
        else
            session.ResetForm(false);
    }
    void bind() { bind(acme); }

    // The session has come to rest: idle, nothing queued.
    bool waitIdle(int timeoutMs = 10000)
    {
        return QTest::qWaitFor(
            [&] { return session.run().connectState() == ConnectState::Idle && session.pendingCount() == 0; },
            timeoutMs);
    }

    QStringList keywords() const
    {
        QStringList texts;
        for (const auto &entry : *session.keywords())
            texts << entry.record->Keyword();
        return texts;
    }
    KeywordPtr record(const QString &keyword) const { return session.keywords()->item(keyword); }
    int rowOf(const QString &keyword) const
    {
        for (int row = 0; row < session.grid().keywordRowCount(); ++row) {
            if (session.grid().keywordText(row) == keyword)
                return row;
        }
        return -1;
    }

    BidSession session; // last: it goes first, while what it uses is whole
};

} // namespace runfixture
