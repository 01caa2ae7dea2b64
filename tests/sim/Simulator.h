#pragma once

#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeEspotting.h"
#include "FakeFindWhat.h"
#include "FakeHttpServer.h"
#include "FakeKanoodle.h"
#include "FakeSearchEngine.h"
#include "FakeSmtpServer.h"
#include "FakeSprinks.h"
#include "FakeSuggestionService.h"
#include "FakeXuppa.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

// Every simulated engine of the test suites as one service on loopback: the advertiser sites of
// FindWhat, Kanoodle, Sprinks and Xuppa(Bay9), the Espotting XML interface, one search engine for
// all of them whose results follow the bids posted to the sites, the engine data server with a
// qrveng.dat pointing at all of these, the suggestion service and an SMTP server. It reports on
// the output what it serves and, as they happen, every bid posted and every mail received.
//
// Output lines, one fact each:
//     serving <what> <address>
//     login <engine> <user name> <password>
//     setting <key>\<value name> <value>      values for the settings store (registry.ini)
//     ready
//     bid\t<engine>\t<keyword>\t<amount>        a bid the site took that changed the amount it held
//     mail begin / the message's lines / mail end
class Simulator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Simulator)

public:
    explicit Simulator(FILE *out, QObject *parent = nullptr);
    ~Simulator() override;

    // Starts every server and reports them; with a demo home (the folder whose "data" and
    // "config" folders the program takes as XDG_DATA_HOME and XDG_CONFIG_HOME), points it at them
    // first. False when a server cannot listen or the home cannot be written.
    bool start(const QString &home = {});

private:
    struct SearchEntry
    {
        QString engine;
        std::unique_ptr<FakeSearchEngine> search;
    };

    void setUpAccounts();
    // The settings store's values that point the program at these servers: "<key>\<name>", value.
    QList<std::pair<QString, QString>> settingValues() const;
    // Writes those values into the home's settings store, keeping every other value, gives a home
    // without a report address the demo's, and replaces the engine data file the home holds by the
    // one served here.
    bool pointHomeHere(const QString &home);
    EngineDataFile engineData() const;
    // The bids the engine's site holds now, keyword -> cents; the starting bids for an engine
    // without a site.
    QHash<QString, int> currentCents(const QString &engine) const;
    // The result page listings of every keyword of one engine, from the bids its site holds now.
    void refreshListings(SearchEntry &entry);
    void refreshFeeds();
    void report();
    void line(const QString &text);

    FILE *m_out;
    fakefindwhat::Server m_findWhat;
    fakekanoodle::Server m_kanoodle;
    fakesprinks::Server m_sprinks;
    fakexuppa::Server m_xuppa;
    fakeespotting::Server m_espotting;
    FakeHttpServer m_search;
    std::vector<SearchEntry> m_engines;
    FakeEngineDataServer m_engineData;
    std::unique_ptr<FakeSuggestionService> m_suggestions;
    FakeSmtpServer m_smtp;
    QTimer m_reportTimer;
    QHash<QString, int> m_updatesSeen;
    // The bid each site holds, engine -> keyword -> amount as posted: what a bid taken is held against.
    QHash<QString, QHash<QString, QString>> m_heldBids;
    int m_changesSeen = 0;
    int m_mailsSeen = 0;
};
