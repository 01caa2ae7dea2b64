#pragma once

#include "ConnectorHost.h"
#include "EngineDataFile.h"
#include "MockClock.h"
#include "SiteFaults.h"
#include "TestEnvironment.h"
#include "data/KeywordCollection.h"
#include "data/clsAccount.h"
#include "platform/IniFile.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <QObject>

#include <memory>

// One engine connector against its simulated site over loopback, driven by the test host the
// way the bid window drives it: a fresh environment, the site started and written into the
// engine data file, an account signed in as the site expects, and a short start delay.
template <typename Connector, typename Site> struct ConnectorFixture
{
    static inline const QString kUserName = QStringLiteral("advertiser");
    static inline const QString kPassword = QStringLiteral("pa ss&word");

    explicit ConnectorFixture(const QString &engine)
    {
        site.setCredentials(kUserName, kPassword);
        ok = site.start();
        site.writeInto(dataFile);
        rewriteDataFile();

        account = QSharedPointer<clsAccount>::create();
        account->setEngine(engine);
        account->setAccountName(QStringLiteral("Main"));
        account->setUserName(kUserName);
        account->setPassword(kPassword);

        connector = std::make_unique<Connector>();
        connector->setStartInterval(5);
        connector->setRequestTimeOut(10000);
        connector->setClock(&clock);
        connector->setAccount(account);
        host = std::make_unique<ConnectorHost>(connector.get(), keywords);
        host->setAccountDefaults(QStringLiteral("www.own.example"), QStringLiteral("2"), QStringLiteral("0.05"));
    }

    void rewriteDataFile()
    {
        dataFile.write();
        ini::clearCache();
    }

    // Runs an action to its completion event; false when none came.
    bool run(const QString &action)
    {
        const auto before = host->completions.size();
        if (action == QStringLiteral("GetBids"))
            host->GetBids();
        else
            host->UpdateBids();
        return host->waitForCompletions(int(before) + 1);
    }
    ConnectorHost::Completion last() const { return host->completions.last(); }
    // An update needs the lists of a read: the read runs first and its completion is forgotten.
    // False when that read never completed.
    bool readFirstIfUpdate(const QString &action)
    {
        if (action != QStringLiteral("Update"))
            return true;
        if (!run(QStringLiteral("GetBids")))
            return false;
        host->completions.clear();
        return true;
    }
    // A read, then the login aged by `minutes` and, if asked, the connector disconnected. False
    // when the read never completed.
    bool readThenAgeLogin(int minutes, bool disconnect)
    {
        if (!run(QStringLiteral("GetBids")))
            return false;
        clock.advanceSecs(minutes * 60);
        if (disconnect)
            connector->Disconnect();
        return true;
    }

    // "" when `count` completions came, the last with this event, code and text, and no further
    // one follows; otherwise what came.
    QString endedOnlyWith(int count, const QString &event, qint32 code, const QString &text)
    {
        if (!host->noFurtherCompletion())
            return QStringLiteral("a further completion");
        if (host->completions.size() != count)
            return QString::number(host->completions.size()) + QStringLiteral(" completions");
        const ConnectorHost::Completion &c = host->completions.last();
        if (c.event != event || c.code != code || c.text != text)
            return c.event + QLatin1Char(' ') + QString::number(c.code) + QStringLiteral(" \"") + c.text +
                   QLatin1Char('"');
        return {};
    }

    // The site never answers its request of the method ("" : any) and path that comes after
    // `skip` of them, and the connector is disconnected as it arrives. Counts those requests.
    template <typename Route>
    std::shared_ptr<int> hangAndDisconnect(Route route, const QByteArray &method, const QByteArray &path, int skip)
    {
        fakesite::Fault hang;
        hang.skip = skip;
        hang.hang = true;
        site.setFault(route, hang);
        auto seen = std::make_shared<int>(0);
        QObject::connect(&site.http(), &FakeHttpServer::requestReceived, connector.get(),
                         [this, seen, method, path, skip](const FakeHttpRequest &request) {
                             if (request.path == path && (method.isEmpty() || request.method == method) &&
                                 (*seen)++ == skip)
                                 connector->Disconnect();
                         });
        return seen;
    }
    KeywordPtr keyword(const QString &text) const { return keywords->item(text); }

    TestEnvironment env;
    MockClock clock;
    Site site;
    EngineDataFile dataFile;
    bool ok = false;
    QSharedPointer<clsAccount> account;
    KeywordCollectionPtr keywords = KeywordCollectionPtr::create();
    std::unique_ptr<Connector> connector;
    std::unique_ptr<ConnectorHost> host;
};

namespace connectortest {

// The keyword texts of the records, in order.
QStringList keywordTexts(const KeywordCollection &keywords);
// The State events, each as its three texts.
QList<QStringList> stateTexts(const ConnectorHost &host);
// The completion event of an action.
QString completionEvent(const QString &action);
// The rows of an update's login reuse ("minutes", "disconnect", "reads") for an engine that
// reuses a login for `reuseMinutes`: just before it, at it, and after a Disconnect.
void addLoginReuseRows(int reuseMinutes);
// Faults of the read failure tables: one that never applies, a status, an empty body.
fakesite::Fault noFault();
fakesite::Fault statusFault(int status);
fakesite::Fault emptyBodyFault();
// A stored keyword the engine lists ("listed", with its own settings) and one it does not list,
// for the checks that a read drops the one and keeps the other's settings, or that a failed read
// changes neither.
void addStoredKeywords(KeywordCollection &keywords, const QString &listed);
bool storedKeywordsUnchanged(const KeywordCollection &keywords, const QString &listed);
// A stored keyword the engine does not list, "red shoes", whose new bid 0.45 the posting rule
// approves (read 0.40, limits 0.05 to 1): no row can carry it.
void addUnlistedApprovedBid(KeywordCollection &keywords);
// The stored keywords after a successful read: the unlisted one gone, the listed one with the
// bid read and its own settings.
bool storedKeywordsMerged(const KeywordCollection &keywords, const QString &listed, const QString &bidRead);

} // namespace connectortest
