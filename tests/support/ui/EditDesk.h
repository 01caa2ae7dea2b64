#pragma once

// The program with its own main window, scheduler and bid windows over one account's files, for
// the suites that meet the user's edits with scheduled runs, commands and the exit.
#include "EngineDataFile.h"
#include "FakeConnector.h"
#include "FakeHttpServer.h"
#include "FakeKeywordDialogs.h"
#include "FakeSearchEngine.h"
#include "ShellHarness.h"
#include "bidmanager/KeywordGridModel.h"
#include "bidmanager/ui/BidSessionWindow.h"
#include "bidmanager/ui/KeywordGridView.h"
#include "bidmanager/ui/frmAutoBid.h"
#include "data/EngineNames.h"
#include "data/KeywordSource.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "shell/Scheduler.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>

#include <memory>

// The program, started on one FindWhat account "acme" that is due for its scheduled run, shown in
// the interactive bid window: keywords "a" (upper limit 3, a new bid of 0.60 waiting to be sent),
// "b" (upper limit 4) and "mine" (added here), a balance of $1.00. `other` names a second
// FindWhat account listed after it, with no scheduled run and no keywords.
struct EditDesk
{
    inline static const QString kEngine = engines::FindWhat;
    inline static const QString kUrl = QStringLiteral("http://www.own.example/");

    explicit EditDesk(const QString &other = {})
    {
        // One clock for the scheduler and the account dialog's save, as in the program.
        Clock::setCurrent(&h.clock);
        ok = server.start();
        EngineDataFile data;
        data.setEngines({kEngine}).pointAllAt(server.port());
        ok = data.write() && ok;
        ini::clearCache();
        {
            clsEngine table;
            bool loaded = false;
            table.loadEngineData(loaded);
            ok = ok && loaded;
            search = std::make_unique<FakeSearchEngine>(server, table.record(table.GetEngineIndex(kEngine)));
            search->setDefaultListings({{"www.top.example", "Top", "$0.90"},
                                        {"www.own.example", "Own", "$0.48"},
                                        {"www.next.example", "Next", "$0.47"}});
        }
        script->keywords = {read("a"), read("b")};
        script->balance = "12.5";

        windows.connectorFactory = FakeConnector::factory(script);
        windows.clock = &h.clock;
        windows.sessionSetup = [this](BidSession &session) {
            session.run().unattendedRun().schedulerTimer().setInterval(1);
            if (!session.Schedle())
                session.setKeywordDialogs(&dialogs);
        };

        h.writeAccountList(other.isEmpty() ? QByteArray("[FindWhat]\r\n1=acme\r\nLast=1\r\n")
                                           : "[FindWhat]\r\n1=acme\r\n2=" + other.toLatin1() + "\r\nLast=2\r\n");
        if (!other.isEmpty()) {
            clsAccount second;
            second.setEngine(kEngine);
            second.setAccountName(other);
            second.setUserName("second");
            second.setPassword("secret");
            second.setURL(kUrl);
            second.setMaxBid(5);
            second.setMinBid(0.05f);
            ok = second.SaveSettings();
        }
        clsAccount a;
        a.setEngine(kEngine);
        a.setAccountName("acme");
        a.setUserName("advertiser");
        a.setPassword("secret");
        a.setURL(kUrl);
        a.setMaxBid(5);
        a.setMinBid(0.05f);
        a.setSchedulerEnable(true);
        a.setHours(1);
        a.setLastLookup(h.clock.now().addSecs(-3600));
        a.setBalance("Balance: $1.00");
        ok = a.SaveSettings() && ok;

        clsKeywords k;
        k.setEngine(kEngine);
        k.setAccountName("acme");
        const auto add = [&k](const QString &keyword, const QString &maxBid, qint32 source, const QString &newBid) {
            auto r = KeywordPtr::create();
            r->setKeyword(keyword);
            r->setShow(-1);
            r->setSource(source);
            r->setURL(kUrl);
            r->setCurBid("0.50");
            r->setNewBid(newBid);
            r->setMaxBid(maxBid);
            r->setMinBid("0.05");
            k.AddKeyword(r);
        };
        add("a", "3", KeywordSource::Stored, "0.60");
        add("b", "4", KeywordSource::Stored, "0.50");
        add("mine", "2", KeywordSource::AddedLocally, "0.50");
        ok = k.SaveKeywordsSetting(5, 0.05f, QString()) && k.SaveKeywords() && ok;

        ok = h.startLater() && ok;
        w().nextTimer().setInterval(1);
        w().resize(1000, 700);
        w().show();
        ok = ok && shown() && shown()->Account() && shown()->Account()->AccountName() == "acme";
    }

    ~EditDesk() { Clock::setCurrent(nullptr); }

    static FakeConnectorScript::Read read(const QString &keyword)
    {
        return {keyword, "0.48", "2", {"0.90", "0.48", "0.47"}};
    }

    frmMain &w() { return h.window(); }
    BidSessionWindow *shown() { return static_cast<BidSessionWindow *>(w().interactiveBidWindow()); }
    BidSession &session() { return shown()->session(); }
    KeywordGridView *grid() { return shown()->view()->grid(); }
    QAction *item(const QString &menu, int index) { return w().menuItem(menu, index); }
    // Chooses a menu item as the user would: a disabled one does nothing.
    void choose(const QString &menu, int index) { item(menu, index)->trigger(); }

    int rowOf(const QString &keyword)
    {
        for (int row = 0; row < session().grid().keywordRowCount(); ++row) {
            if (session().grid().keywordText(row) == keyword)
                return row;
        }
        return -1;
    }
    void select(const QString &keyword) { session().grid().selectRows({rowOf(keyword)}); }
    QModelIndex upperLimitOf(const QString &keyword)
    {
        return session().grid().index(rowOf(keyword), int(BidGridColumn::UpperLimit));
    }
    // Opens the editor of the upper limit of "a" and types into it, without leaving it.
    QLineEdit *typeUpperLimit(const QString &text)
    {
        const QModelIndex cell = upperLimitOf("a");
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        auto *line = qobject_cast<QLineEdit *>(grid()->viewport()->focusWidget());
        if (!line)
            return nullptr;
        line->selectAll();
        QTest::keyClicks(line, text);
        return line;
    }

    // The minute tick; whether it started the run.
    bool tick()
    {
        w().tmrScheduler_Timer();
        return w().hiddenBidWindow() != nullptr;
    }
    // Waits for the pass to end: the hidden window released and gone.
    bool finishPass()
    {
        QPointer<BidWindow> hidden = w().hiddenBidWindow();
        return QTest::qWaitFor([&] { return !w().scheduler().isBusy() && !w().hiddenBidWindow() && hidden.isNull(); },
                               20000);
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !session().Online() && session().pendingCount() == 0; }, 10000);
    }

    KeywordCollectionPtr storedKeywords()
    {
        auto k = QSharedPointer<clsKeywords>::create();
        k->setEngine(kEngine);
        k->setAccountName("acme");
        k->LoadKeywordsetting(0, 0, QString());
        kept.append(k);
        return k->Keywords();
    }
    static clsAccount storedAccount()
    {
        clsAccount a;
        a.setEngine(kEngine);
        a.setAccountName("acme");
        a.GetSettings();
        return a;
    }
    // The line of a keyword in the account's settings file, "" when it has none.
    static QString settingsLine(const QString &keyword)
    {
        clsKeywords files;
        files.setEngine(kEngine);
        files.setAccountName("acme");
        const QString text = QString::fromLatin1(readFileBytes(files.settingsFilePath()));
        for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts)) {
            if (line.section(';', 0, 0) == keyword)
                return line;
        }
        return {};
    }
    // Every file of the account's folder with its bytes.
    static QMap<QString, QByteArray> accountFolder()
    {
        clsKeywords files;
        files.setEngine(kEngine);
        files.setAccountName("acme");
        QMap<QString, QByteArray> contents;
        const QDir folder(files.accountFolder());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            contents.insert(name, readFileBytes(folder.filePath(name)));
        return contents;
    }
    QStringList waitLines() const
    {
        QStringList lines;
        for (const QString &line : h.env.errorLog().split("\r\n", Qt::SkipEmptyParts)) {
            if (line.startsWith("Scheduler waits: "))
                lines << line;
        }
        return lines;
    }

    FakeHttpServer server;
    std::unique_ptr<FakeSearchEngine> search;
    std::shared_ptr<FakeConnectorScript> script = std::make_shared<FakeConnectorScript>();
    FakeKeywordDialogs dialogs;
    BidSessionWindows windows;
    ShellHarness h{&windows};
    QList<QSharedPointer<clsKeywords>> kept;
    bool ok = false;
};
