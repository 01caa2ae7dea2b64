/*
 * Runs the demo back end: a fake advertiser site for each engine, a shared fake search server, an
 * engine-data server, a suggestion service and an SMTP server. start fills every site with the
 * demo keywords at their starting bids. It then writes the engine data and loads it back through
 * clsEngine to build a FakeSearchEngine for each engine it finds. Finally it installs gates that,
 * before a request is served, re-rank account pages, search listings and feeds from the bids the
 * sites hold. The serving addresses, logins and settings are printed to the output, and report,
 * run by a timer, prints each changed bid and each mail received.
 */
#include "Simulator.h"

#include "DemoAccounts.h"
#include "connectors/frmConnectEspotting.h"
#include "connectors/frmConnectXuppa.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "net/EngineDataDownload.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSettingKey = QStringLiteral("Setting");
const QString kPreferenceKey = QStringLiteral("Preference");
const QString kReportAddressName = QStringLiteral("Email");
// How often, in milliseconds, report checks the sites and the mailbox.
constexpr int kReportIntervalMs = 100;

// The sites' rows of the demo keywords at their starting bids, with the position and the bids of
// positions 1 to 5 that follow from them.
QList<fakesite::Keyword> siteKeywords()
{
    // Trace for keyword 0: the starting bid is 40 cents ("0.40"), and the competitors bid 95, 60,
    // 28 and 20. That puts the own listing at position 3, with top bids "0.95", "0.60", "0.40",
    // "0.28" and "0.20". The last field is left empty.
    QList<fakesite::Keyword> out;
    const QStringList keywords = demo::keywords();
    for (int i = 0; i < int(keywords.size()); ++i) {
        const demo::Standing standing = demo::standing(i, demo::startingCents(i));
        out.append({keywords.at(i), demo::centsText(demo::startingCents(i)), standing.position, standing.topBids, {}});
    }
    return out;
}

// The amounts of a bid post by the row ids of its "bid_<id>" inputs, those a site takes: the ones
// that read as a number.
QHash<QString, int> postedBids(const FakeHttpRequest &request)
{
    QHash<QString, int> out;
    for (const auto &[name, value] : request.form) {
        bool amount = false;
        value.toDouble(&amount);
        if (name.startsWith(QStringLiteral("bid_")) && amount)
            out.insert(name.mid(4), demo::cents(value));
    }
    return out;
}

// Rows of a site with their positions and bids of positions 1 to 5 taken afresh from the bids they
// hold, or from the amount `posted` gives their id.
template <typename Row> void rankRows(QList<Row> &rows, const QHash<QString, int> &posted)
{
    const QStringList keywords = demo::keywords();
    for (Row &row : rows) {
        const int i = int(keywords.indexOf(row.keyword));
        const int cents = demo::cents(row.bid);
        // A row whose keyword isn't a demo keyword, or whose held bid doesn't parse, keeps its old
        // position and bids. A row whose id was posted is ranked at the posted amount instead of
        // its held one.
        if (i < 0 || cents < 0)
            continue;
        const demo::Standing standing = demo::standing(i, posted.value(row.id, cents));
        row.position = standing.position;
        row.topBids = standing.topBids;
    }
}

} // namespace

Simulator::Simulator(FILE *out, QObject *parent) : QObject(parent), m_out(out)
{
    m_reportTimer.setInterval(kReportIntervalMs);
    connect(&m_reportTimer, &QTimer::timeout, this, &Simulator::report);
}

Simulator::~Simulator()
{
    // The gates and search pages reach into this object: no request may be served while it goes.
    m_search.stop();
    m_espotting.http().stop();
}

void Simulator::setUpAccounts()
{
    // Every engine's held bids start as the starting-bid texts; report compares later posts
    // against these.
    const QList<fakesite::Keyword> keywords = siteKeywords();
    for (const QString &engine :
         {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting}) {
        for (const fakesite::Keyword &k : keywords)
            m_heldBids[engine].insert(k.keyword, k.bid);
    }
    // This site takes its own keyword type, copied field by field, and is given one site for the
    // own address.
    QList<fakefindwhat::Keyword> findWhatKeywords;
    for (const fakesite::Keyword &k : keywords)
        findWhatKeywords.append({k.keyword, k.bid, k.position, k.topBids, {}});
    m_findWhat.setCredentials(demo::userName(engines::FindWhat), demo::Password);
    m_findWhat.setSites({{QStringLiteral("11"), demo::OwnAddress, findWhatKeywords, true}});
    m_kanoodle.setCredentials(demo::userName(engines::Kanoodle), demo::Password);
    m_kanoodle.setKeywords(keywords);
    m_sprinks.setCredentials(demo::userName(engines::Sprinks), demo::Password);
    m_sprinks.setKeywords(keywords);
    m_xuppa.setCredentials(demo::userName(engines::Xuppa), demo::Password);
    m_xuppa.setKeywords(keywords);
    m_espotting.setCredentials(demo::userName(engines::Espotting), demo::Password);
    m_espotting.setKeywords(keywords);
    // Each keyword's listing URL is the own URL, the same address refreshFeeds ranks the own
    // listing under.
    for (const fakesite::Keyword &k : keywords)
        m_espotting.setListingUrl(k.keyword, demo::OwnUrl);
}

EngineDataFile Simulator::engineData() const
{
    EngineDataFile data;
    // Only the engines served here: the Overture engines have no simulated site.
    data.removeEngine(engines::OvertureUK).removeEngine(engines::OvertureDE);
    data.pointAllAt(m_search.port());
    m_findWhat.writeInto(data);
    m_kanoodle.writeInto(data);
    m_sprinks.writeInto(data);
    m_xuppa.writeInto(data);
    m_espotting.writeInto(data);
    data.pointAt(QStringLiteral("SuggestTool"), m_suggestions->port());
    return data;
}

bool Simulator::start(const QString &home)
{
    // The accounts are set up before the servers start. The method returns false at the first
    // server that fails to start.
    setUpAccounts();
    if (!m_findWhat.start() || !m_kanoodle.start() || !m_sprinks.start() || !m_xuppa.start() || !m_espotting.start() ||
        !m_search.start(true) || !m_smtp.start())
        return false;
    // The suggestion service is created only after the other servers have started; engineData then
    // reads its port.
    m_suggestions = std::make_unique<FakeSuggestionService>();
    m_suggestions->setDefaultSuggestions({{QStringLiteral("cheap flights to rome"), QStringLiteral("4210")},
                                          {QStringLiteral("cheap last minute flights"), QStringLiteral("3180")},
                                          {QStringLiteral("family hotel deals"), QStringLiteral("1650")},
                                          {QStringLiteral("city breaks europe"), QStringLiteral("980")}});
    if (!m_suggestions->start())
        return false;

    const EngineDataFile data = engineData();
    // The search pages are cut by the engines' own markers: read them as the program will.
    if (!data.write())
        return false;
    // The cache is cleared before clsEngine loads, so the load follows the file just written.
    ini::clearCache();
    clsEngine table;
    bool loaded = false;
    table.loadEngineData(loaded);
    if (!loaded)
        return false;
    for (const QString &engine : data.engineNames()) {
        const int index = table.GetEngineIndex(engine);
        // Only engines whose index is above 0 get a search engine.
        if (index > 0)
            m_engines.push_back({engine, std::make_unique<FakeSearchEngine>(m_search, table.record(index))});
    }
    // The listings are filled from the held bids before any request arrives.
    for (SearchEntry &entry : m_engines)
        refreshListings(entry);
    // The account pages rank the rows by the bids the site holds, as the search results do. Each
    // site serves from one thread, so no post is taken between a gate and its page.
    m_findWhat.http().setGate([this](const FakeHttpRequest &) -> std::optional<FakeHttpResponse> {
        // The rows of every site are re-ranked from their held bids. Returning nullopt lets the
        // site answer the request itself.
        QList<fakefindwhat::Site> sites = m_findWhat.sites();
        for (fakefindwhat::Site &site : sites)
            rankRows(site.keywords, {});
        m_findWhat.setSites(sites);
        return std::nullopt;
    });
    // These answer a bid post with the posted page, right after taking its bids: the rows it
    // names are ranked at the posted amounts.
    for (fakesite::AdvertiserSite *site :
         {static_cast<fakesite::AdvertiserSite *>(&m_kanoodle), static_cast<fakesite::AdvertiserSite *>(&m_sprinks),
          static_cast<fakesite::AdvertiserSite *>(&m_xuppa)}) {
        // The gate runs before the site takes the post's bids, so the rows the post names are
        // ranked at the posted amounts and the rest at their held bids.
        site->http().setGate([site](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
            QList<fakesite::Keyword> rows = site->keywords();
            rankRows(rows, postedBids(request));
            site->setKeywords(rows);
            return std::nullopt;
        });
    }
    m_search.setGate([this](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        // Only an engine whose search path matches the request is refreshed, from the bids its
        // site holds now.
        for (SearchEntry &entry : m_engines) {
            if (entry.search->searchPath() == request.path)
                refreshListings(entry);
        }
        return std::nullopt;
    });
    // The feeds are built once here and rebuilt before each XML results request.
    refreshFeeds();
    m_espotting.http().setGate([this](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.path == "/search/xml/results.asp")
            refreshFeeds();
        return std::nullopt;
    });

    m_engineData.setFile(data);
    // An empty home leaves every program home untouched; otherwise a failure to point it here
    // makes start fail.
    if (!m_engineData.start() || (!home.isEmpty() && !pointHomeHere(home)))
        return false;

    // Each line is a space-separated record: "serving", "login" and "setting" lines, with "ready"
    // last, after which the report timer starts.
    for (const auto &[engine, address] :
         QList<std::pair<QString, QString>>{{engines::FindWhat, m_findWhat.baseUrl() + QStringLiteral("/login")},
                                            {engines::Kanoodle, m_kanoodle.baseUrl() + QStringLiteral("/login")},
                                            {engines::Sprinks, m_sprinks.baseUrl() + QStringLiteral("/login")},
                                            {engines::Xuppa, m_xuppa.baseUrl() + QStringLiteral("/login")},
                                            {engines::Espotting, m_espotting.baseUrl()}})
        line(QStringLiteral("serving ") + engine + QLatin1Char(' ') + address);
    line(QStringLiteral("serving search ") + m_search.baseUrl());
    line(QStringLiteral("serving enginedata ") + m_engineData.baseUrl() + QStringLiteral("/enginedata/qrveng.dat"));
    line(QStringLiteral("serving suggestions http://127.0.0.1:") + QString::number(m_suggestions->port()));
    line(QStringLiteral("serving smtp 127.0.0.1:") + QString::number(m_smtp.port()));
    for (const QString &engine :
         {engines::FindWhat, engines::Kanoodle, engines::Sprinks, engines::Xuppa, engines::Espotting})
        line(QStringLiteral("login ") + engine + QLatin1Char(' ') + demo::userName(engine) + QLatin1Char(' ') +
             demo::Password);
    for (const auto &[name, value] : settingValues())
        line(QStringLiteral("setting ") + name + QLatin1Char(' ') + value);
    line(QStringLiteral("ready"));
    m_reportTimer.start();
    return true;
}

QList<std::pair<QString, QString>> Simulator::settingValues() const
{
    // Each name is a key and a value name joined by a backslash; pointHomeHere splits them at the
    // first backslash.
    return {
        {kSettingKey + QLatin1Char('\\') + enginedata::kServerSetting, m_engineData.baseUrl()},
        {kSettingKey + QLatin1Char('\\') + frmConnectEspotting::XmlHostSetting, m_espotting.baseUrl()},
        {kSettingKey + QLatin1Char('\\') + frmConnectEspotting::PartnerIdSetting, m_espotting.partnerId()},
        {kSettingKey + QLatin1Char('\\') + frmConnectXuppa::AdvertiserHostSetting, m_xuppa.baseUrl()},
        {kPreferenceKey + QStringLiteral("\\SMTPServer"), QStringLiteral("127.0.0.1")},
        {kPreferenceKey + QStringLiteral("\\SMTPPort"), QString::number(m_smtp.port())},
    };
}

bool Simulator::pointHomeHere(const QString &home)
{
    // The data and config folders go under home/data and home/config.
    const AppPaths paths = AppPaths::underRoots(home + QStringLiteral("/data"), home + QStringLiteral("/config"));
    if (!QDir().mkpath(paths.configFolder()))
        return false;
    // Through the program's own store: its format, its lock and its atomic write, and every
    // other value kept.
    RegistryStore store(paths.registryPath());
    for (const QString &key : {kSettingKey, kPreferenceKey}) {
        QList<std::pair<QString, QString>> values;
        for (const auto &[name, value] : settingValues()) {
            // Keeps only the values under this key, named by what follows the first backslash.
            if (name.section(QLatin1Char('\\'), 0, 0) == key)
                values.append({name.section(QLatin1Char('\\'), 1), value});
        }
        if (!store.createKey(regkeys::Base + key) || !store.setValues(regkeys::Base + key, values))
            return false;
    }
    // A home without a report address (a fresh one) gets the demo's, so that a scheduled run's
    // report mail reaches the SMTP server here; an address the user set or cleared stays.
    const QString preferences = regkeys::Base + kPreferenceKey;
    // The demo address is written only when no value is stored, so an address the user set, or
    // cleared to empty, is kept.
    if (!store.value(preferences, kReportAddressName) &&
        !store.setValue(preferences, kReportAddressName, demo::ReportAddress))
        return false;
    // A home without the file gets none: the program's first start fetches it with its wizard.
    if (!QFileInfo::exists(paths.engineDataPath()))
        return true;
    QString error;
    // An existing engine-data file is replaced with the server's good bytes; a failure is printed
    // to stderr with the program's prefix.
    if (!writeBytesAtomic(paths.engineDataPath(), m_engineData.goodBytes(), &error)) {
        std::fputs(qPrintable(QStringLiteral("corvane-sim: ") + error + QLatin1Char('\n')), stderr);
        return false;
    }
    return true;
}

QHash<QString, int> Simulator::currentCents(const QString &engine) const
{
    QHash<QString, int> out;
    QList<fakesite::Keyword> rows;
    // The first engine reads its bids across all its sites, so a keyword in several sites keeps
    // the last site's bid, and it gets no defaults for missing keywords.
    if (engine == engines::FindWhat) {
        for (const fakefindwhat::Site &site : m_findWhat.sites()) {
            for (const fakefindwhat::Keyword &k : site.keywords)
                out.insert(k.keyword, demo::cents(k.bid));
        }
        return out;
    }
    if (engine == engines::Kanoodle)
        rows = m_kanoodle.keywords();
    else if (engine == engines::Sprinks)
        rows = m_sprinks.keywords();
    else if (engine == engines::Xuppa)
        rows = m_xuppa.keywords();
    else if (engine == engines::Espotting)
        rows = m_espotting.keywords();
    // For the other engines, each demo keyword missing from the rows gets its starting bid, so an
    // unknown engine gets starting bids only. A bid that doesn't parse becomes -1, which ranks the
    // own listing last.
    for (const fakesite::Keyword &k : rows)
        out.insert(k.keyword, demo::cents(k.bid));
    const QStringList keywords = demo::keywords();
    for (int i = 0; i < int(keywords.size()); ++i) {
        if (!out.contains(keywords.at(i)))
            out.insert(keywords.at(i), demo::startingCents(i));
    }
    return out;
}

void Simulator::refreshListings(SearchEntry &entry)
{
    const QHash<QString, int> own = currentCents(entry.engine);
    // One engine's listings show the pound sign and all the others the dollar sign.
    const QString currency = entry.engine == engines::Espotting ? QString(QChar(0x00A3)) : QStringLiteral("$");
    const QStringList keywords = demo::keywords();
    for (int i = 0; i < int(keywords.size()); ++i) {
        const QList<demo::Competitor> listings = demo::ranking(i, own.value(keywords.at(i)));
        QList<FakeListing> page;
        for (const demo::Competitor &l : listings) {
            const QString title = l.address == demo::OwnAddress ? QStringLiteral("Corvane Demo Travel")
                                                                : l.address.section(QLatin1Char('.'), 1, 1);
            page.append({l.address, title, currency + demo::centsText(l.cents)});
        }
        entry.search->setListings(keywords.at(i), page);
    }
}

void Simulator::refreshFeeds()
{
    const QHash<QString, int> own = currentCents(engines::Espotting);
    const QStringList keywords = demo::keywords();
    for (int i = 0; i < int(keywords.size()); ++i) {
        const QList<demo::Competitor> listings = demo::ranking(i, own.value(keywords.at(i)), demo::OwnUrl);
        QList<fakeespotting::FeedResult> results;
        for (int p = 0; p < int(listings.size()); ++p) {
            const demo::Competitor &l = listings.at(p);
            const QString url = l.address.startsWith(QStringLiteral("http"))
                                    ? l.address
                                    : QStringLiteral("http://") + l.address + QLatin1Char('/');
            // Positions are 1-based: the first listing is "1".
            results.append({QString::number(p + 1), l.address, url, demo::centsText(l.cents)});
        }
        m_espotting.setFeed(keywords.at(i), fakeespotting::feed(results));
    }
}

void Simulator::report()
{
    // Connectors post every row of a page or batch, most of them with the bid the site holds: only
    // a bid that changes the amount is reported.
    auto bid = [this](const QString &engine, const QString &keyword, const QString &amount) {
        // operator[] inserts an empty text for a keyword not yet held. That text doesn't parse, so
        // the first bid posted for such a keyword is always reported.
        QString &held = m_heldBids[engine][keyword];
        bool heldRead = false;
        bool amountRead = false;
        const double heldValue = held.toDouble(&heldRead);
        const double value = amount.toDouble(&amountRead);
        // The bids are compared as numbers, so "0.5" and "0.50" count as the same bid. An amount
        // that doesn't parse is always reported and becomes the held text.
        if (heldRead && amountRead && heldValue == value)
            return;
        held = amount;
        line(QStringLiteral("bid\t") + engine + QLatin1Char('\t') + keyword + QLatin1Char('\t') + amount);
    };
    const QList<fakefindwhat::Update> findWhat = m_findWhat.updates();
    // m_updatesSeen keeps each engine's update count at the last report, so only newer updates are
    // read; value() gives 0 for an engine not seen yet.
    for (qsizetype i = m_updatesSeen.value(engines::FindWhat); i < findWhat.size(); ++i) {
        for (const auto &[keyword, amount] : findWhat.at(i).bids)
            bid(engines::FindWhat, keyword, amount);
    }
    m_updatesSeen.insert(engines::FindWhat, int(findWhat.size()));
    const QList<std::pair<QString, fakesite::AdvertiserSite *>> sites = {
        {engines::Kanoodle, &m_kanoodle}, {engines::Sprinks, &m_sprinks}, {engines::Xuppa, &m_xuppa}};
    for (const auto &[engine, site] : sites) {
        const QList<fakesite::Update> updates = site->updates();
        for (qsizetype i = m_updatesSeen.value(engine); i < updates.size(); ++i) {
            for (const auto &[keyword, amount] : updates.at(i).bids)
                bid(engine, keyword, amount);
        }
        m_updatesSeen.insert(engine, int(updates.size()));
    }
    const QList<fakeespotting::Change> changes = m_espotting.changes();
    for (qsizetype i = m_changesSeen; i < changes.size(); ++i) {
        // Only changes the site accepted count as bids.
        if (changes.at(i).accepted)
            bid(engines::Espotting, changes.at(i).keyword, changes.at(i).bid);
    }
    m_changesSeen = int(changes.size());

    const QList<QByteArray> mails = m_smtp.messages();
    for (qsizetype i = m_mailsSeen; i < mails.size(); ++i) {
        line(QStringLiteral("mail begin"));
        QByteArray message = mails.at(i);
        // The SMTP end-of-data line is cut before the message is split into lines.
        if (message.endsWith(".\r\n"))
            message.chop(3);
        // The message is split at LF, and a CR left at a line's end is dropped.
        for (QByteArray text : message.split('\n')) {
            if (text.endsWith('\r'))
                text.chop(1);
            // Dot-stuffed lines are shown as sent in the mail.
            if (text.startsWith(".."))
                text.remove(0, 1);
            // Read as Latin-1, so each byte becomes exactly one character and none is lost.
            line(QString::fromLatin1(text));
        }
        line(QStringLiteral("mail end"));
    }
    m_mailsSeen = int(mails.size());
}

void Simulator::line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    // Flushed after each line, so a reader on a pipe sees each record at once.
    std::fflush(m_out);
}
