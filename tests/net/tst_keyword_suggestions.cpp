/*
 * Exercises the keyword suggestion request at two levels. One level is the pure helpers in
 * suggestions: cutting a page into keyword/count rows with the marker strings from defaultKeys,
 * building the query address, and reading and writing cache and history text. The other is a whole
 * clsKeywordBuilder request run against FakeSuggestionService, with RecordingForm capturing every
 * row, progress step and completion. Each test row gets a fresh TestEnvironment and FakeUi from
 * init, and startService must run before any request so that the engine data file points kService
 * at the fake's port. run then drives one request until exactly one completion has been recorded.
 */
#include "BrowserReading.h"
#include "EngineDataFile.h"
#include "FakeSuggestionService.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "net/FormKeywordBuilder.h"
#include "net/KeywordSuggestions.h"
#include "net/clsKeywordBuilder.h"
#include "platform/Cp1252.h"

#include <QSet>
#include <QTest>

#include <memory>

namespace suggestions {
// Found by QCOMPARE through argument-dependent lookup.
char *toString(const Suggestion &s)
{
    // Formats a row as "(keyword | count)" so that a failed QCOMPARE on Rows prints both fields;
    // QTest takes ownership of the returned buffer.
    return QTest::toString(QString("(" + s.keyword + " | " + s.count + ")"));
}
} // namespace suggestions

using suggestions::Suggestion;
using Rows = QList<Suggestion>;
using FakeRows = QList<FakeSuggestion>;
// These registrations let the list types and the Reply enum serve as QTest data columns read back
// through QFETCH.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(FakeRows)
Q_DECLARE_METATYPE(FakeSuggestionService::Reply)

namespace {
// The same name is written into the engine data file, passed to setEngineName and used to look up
// service keys, so all of them must agree.
const QString kService = QStringLiteral("SuggestTool");

// A window that records what a request writes into it, keyed as the real list is.
class RecordingForm final : public FormKeywordBuilder
{
public:
    // Keeps every value in call order, so a successful request can be compared against {1, 2, 3}.
    void setProgress(int value) override { progress.append(value); }
    QString statusText() const override { return status; }
    void setStatusText(const QString &text) override { status = text; }
    // Returns false for a keyword already listed, so a duplicate reported by the request takes the
    // refusal path and does not add a second row.
    bool addListItem(const QString &keyword, const QString &count) override
    {
        if (keys.contains(keyword))
            return false;
        keys.insert(keyword);
        // Rows keep insertion order, while keys only answers the duplicate question; for example,
        // "shoes", "boots", "shoes" leaves two rows.
        rows.append({keyword, count});
        return true;
    }
    // Appends once per completion, so tests can compare the whole list and a second report would
    // show up as an extra entry.
    void DownLoadCompleted(bool ok) override { completed.append(ok); }

    QList<int> progress;
    QString status;
    QSet<QString> keys;
    Rows rows;
    QList<bool> completed;
};

// The markers match what row() emits: rows are cut from the region between the two comment
// markers, each row is a <tr> section, and the count cell (class=c) comes before the keyword cell
// (class=k). Both cells end at "</td>".
suggestions::ServiceKeys defaultKeys()
{
    suggestions::ServiceKeys k;
    k.SuggestStartString = QStringLiteral("<!-- s -->");
    k.SuggestEndString = QStringLiteral("<!-- e -->");
    k.SuggestSectionStart = QStringLiteral("<tr>");
    k.SuggestSectionEnd = QStringLiteral("</tr>");
    k.beginCountSection = QStringLiteral("<td class=c>");
    k.endCountSection = QStringLiteral("</td>");
    k.begineKeywordSection = QStringLiteral("<td class=k>");
    k.endKeywordSection = QStringLiteral("</td>");
    return k;
}

// For example, row("10", "alpha") gives "<tr><td class=c>10</td><td class=k>alpha</td></tr>", with
// the count first.
QString row(const QString &count, const QString &keyword)
{
    return QStringLiteral("<tr><td class=c>") + count + QStringLiteral("</td><td class=k>") + keyword +
           QStringLiteral("</td></tr>");
}
} // namespace

// The keyword suggestion request: its query address, the cut of a page into suggestions, the
// replies that fail, and the line formats of the history and cache files.
class tst_keyword_suggestions : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before each data row, so files, the error log and recorded message boxes
    // never carry over between rows.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
    }
    // Teardown runs in reverse order of setup, so the fake service goes before the UI and the
    // environment whose files it was registered in.
    void cleanup()
    {
        m_service.reset();
        m_ui.reset();
        m_env.reset();
    }

    void cutsPages_data();
    void cutsPages();
    void cleansText_data();
    void cleansText();

    void queryReachesTheServiceAsTyped_data();
    void queryReachesTheServiceAsTyped();
    void requestListsEachVariant_data();
    void requestListsEachVariant();
    void requestListsWhatABrowserShows_data();
    void requestListsWhatABrowserShows();
    void failedRepliesListNothing_data();
    void failedRepliesListNothing();
    void stoppedRequestEndsWithDisconnected();
    void unloadedWorkerFailsTheRequest();

    void cacheLines_data();
    void cacheLines();
    void cacheAndHistoryText();
    void cacheFileNames_data();
    void cacheFileNames();
    void readsServicesUpToTheFirstGap();

private:
    // Starts the fake and writes the engine data file pointing its service at it.
    void startService()
    {
        // The fake must be listening before its port is written, because the request reads that
        // address from the engine data file.
        m_service = std::make_unique<FakeSuggestionService>();
        QVERIFY(m_service->start());
        QVERIFY(EngineDataFile().pointAt(kService, m_service->port()).write());
    }
    // One request to completion.
    void run(clsKeywordBuilder &request, RecordingForm &form, const QString &keyword, int timeOutMs = 10000)
    {
        // Any earlier engine, keyword or form setting on the request is replaced here; the first
        // worker interval is the time-out passed in.
        request.setEngineName(kService);
        request.setKeyword(keyword);
        request.setFormKeywordBuilder(&form);
        request.setWorkerIntervals({timeOutMs, 10});
        request.Connect();
        // Waits while processing events until one completion has arrived; a request that never
        // completes fails at QTRY's own time limit.
        QTRY_COMPARE(form.completed.size(), 1);
    }

    // These are created in init and destroyed in cleanup; m_service stays null unless a test calls
    // startService.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeSuggestionService> m_service;
};

// The rows cover choosing the region, falling back to the whole page when the markers are missing
// or out of order, parsing the way a browser does (comments, scripts, quoted attributes, implied
// end tags) and the cases that end the walk early.
void tst_keyword_suggestions::cutsPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Rows>("expected");

    const QString two = row("10", "alpha") + row("20", "beta");
    // Only rows between the start and end markers are kept, so "outside" and "after" are dropped.
    QTest::addRow("region between the markers")
        << row("1", "outside") + "<!-- s -->" + two + "<!-- e -->" + row("2", "after")
        << Rows{{"alpha", "10"}, {"beta", "20"}};
    QTest::addRow("start marker missing: whole page")
        << row("1", "first") + two << Rows{{"first", "1"}, {"alpha", "10"}, {"beta", "20"}};
    QTest::addRow("end marker missing: whole page")
        << row("1", "before") + "<!-- s -->" + two << Rows{{"before", "1"}, {"alpha", "10"}, {"beta", "20"}};
    // An end marker found before the start marker counts as no region, so the row "first" that
    // sits between them is still listed.
    QTest::addRow("end marker before the start: whole page") << "<!-- e -->" + row("1", "first") + "<!-- s -->" + two
                                                             << Rows{{"first", "1"}, {"alpha", "10"}, {"beta", "20"}};
    // The row whose cell has class=C does not match the count marker class=c, so it is not listed.
    QTest::addRow("attribute values match with regard to case")
        << two + "<tr><td class=C>1</td><td class=k>upper</td></tr>" << Rows{{"alpha", "10"}, {"beta", "20"}};
    QTest::addRow("a commented-out row is no row")
        << "<!-- " + row("1", "old") + " -->" + two << Rows{{"alpha", "10"}, {"beta", "20"}};
    // Markup inside a script string is not part of the document, so "old" is not read as a row.
    QTest::addRow("a row a script writes is no row")
        << "<script>document.write('" + row("1", "old") + "')</script>" + two << Rows{{"alpha", "10"}, {"beta", "20"}};
    QTest::addRow("an end marker in a quoted value ends no keyword")
        << row("1", "<span title=\"a</td>b\">alpha</span>") << Rows{{"alpha", "1"}};
    QTest::addRow("a script in the keyword shows nothing")
        << row("1", "alpha<script>document.write('beta')</script>") << Rows{{"alpha", "1"}};
    QTest::addRow("a row left open ends with its table, as a browser ends it")
        << two + "<tr><td class=c>3</td><td class=k>open" << Rows{{"alpha", "10"}, {"beta", "20"}, {"open", "3"}};
    // One row without the count marker stops the cut there, so the well-formed "beta" row after it
    // is lost.
    QTest::addRow("count markers missing end the walk")
        << row("10", "alpha") + "<tr><td>5</td><td class=k>nocount</td></tr>" + row("20", "beta")
        << Rows{{"alpha", "10"}};
    // Each unclosed <td> ends at the next cell or row and each unclosed <tr> at the next <tr>,
    // giving three rows.
    QTest::addRow("cells and rows whose end tags are left out end where a browser ends them")
        << "<tr><td class=c>5<td class=k>x</tr><tr><td class=c>6<td class=k>y<tr><td class=c>7<td class=k>z"
        << Rows{{"x", "5"}, {"y", "6"}, {"z", "7"}};
    QTest::addRow("end tags with blanks") << "<tr ><td class=c>5</td ><td class=k>x</td\n></tr >" << Rows{{"x", "5"}};
    QTest::addRow("keyword markers missing end the walk")
        << row("10", "alpha") + "<tr><td class=c>5</td><td>nokeyword</td></tr>" + row("20", "beta")
        << Rows{{"alpha", "10"}};
    // The keyword cell is searched only after the count cell, so "early" is skipped and "late" is
    // paired with 5.
    QTest::addRow("keyword searched after the count")
        << "<tr><td class=k>early</td><td class=c>5</td><td class=k>late</td></tr>" << Rows{{"late", "5"}};
    // cutSuggestions keeps duplicates; refusing them is left to the form's addListItem.
    QTest::addRow("repeats are kept for the list to refuse")
        << row("1", "same") + row("2", "same") << Rows{{"same", "1"}, {"same", "2"}};
    // The count is cleaned like the keyword but never parsed as a number: "<b>1,200</b>" becomes
    // "1,200", and an empty count stays empty.
    QTest::addRow("count taken as text") << row("<b>1,200</b>", "big") + row("", "none")
                                         << Rows{{"big", "1,200"}, {"none", ""}};
    QTest::addRow("empty page") << QString() << Rows{};
}

void tst_keyword_suggestions::cutsPages()
{
    QFETCH(QString, page);
    QFETCH(Rows, expected);
    // Each row's markup stands in the list's table, as the services serve it.
    QCOMPARE(suggestions::cutSuggestions(QStringLiteral("<table>") + page + QStringLiteral("</table>"), defaultKeys()),
             expected);
}

// Each html value is placed in a keyword cell and compared after cleaning.
void tst_keyword_suggestions::cleansText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // Unlike a browser, &nbsp; is removed outright, so the two words join with no blank.
    QTest::addRow("entity joins the words") << "red&nbsp;shoes"
                                            << "redshoes";
    QTest::addRow("tags removed") << "<b>red</b> <i>shoes</i>"
                                  << "red shoes";
    // Tabs, CR and LF are deleted rather than replaced by a blank, so "red\r\nshoes" becomes
    // "redshoes".
    QTest::addRow("line breaks and tabs removed") << "\tred\r\nshoes\rnow\nthen"
                                                  << "redshoesnowthen";
    QTest::addRow("blanks trimmed at both ends") << "   red shoes  "
                                                 << "red shoes";
    QTest::addRow("references read as a browser reads them") << "AT&amp;T caf&#233; &#x201C;x&#8221;"
                                                             << "AT&T caf\u00e9 \u201Cx\u201D";
    // Decoding happens in one pass, so "&amp;amp;" becomes "&amp;" and not "&".
    QTest::addRow("references read once") << "&amp;amp;"
                                          << "&amp;";
    QTest::addRow("a NUL dropped, as a browser drops it") << QString("re") + QChar(0) + "d"
                                                          << "red";
    QTest::addRow("a comment removed whole") << "red<!-- <b>x</b> -->dish"
                                             << "reddish";
}

void tst_keyword_suggestions::cleansText()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    auto keys = defaultKeys();
    // Every case uses count "1", so only the cleaned keyword can differ.
    QCOMPARE(suggestions::cutSuggestions(row("1", html), keys), (Rows{{expected, "1"}}));
}

// There are three views of one keyword: as typed, as the raw query sent on the wire, and as the
// term the fake decoded from it.
void tst_keyword_suggestions::queryReachesTheServiceAsTyped_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("query"); // as sent
    QTest::addColumn<QString>("received");
    QTest::addRow("plain") << "shoes"
                           << "term=shoes&max=100"
                           << "shoes";
    // The keyword is trimmed first and its inner blank becomes '+', so "  red shoes " is sent as
    // "red+shoes".
    QTest::addRow("blanks trimmed, inner blank as plus") << "  red shoes "
                                                         << "term=red+shoes&max=100"
                                                         << "red shoes";
    QTest::addRow("ampersand") << "AT&T"
                               << "term=AT%26T&max=100"
                               << "AT&T";
    // Reserved characters are percent-escaped so the service reads them literally; for example,
    // '+' becomes %2B and is not taken as a blank.
    QTest::addRow("plus signs") << "c++"
                                << "term=c%2B%2B&max=100"
                                << "c++";
    QTest::addRow("hash") << "#1"
                          << "term=%231&max=100"
                          << "#1";
    QTest::addRow("percent") << "100%"
                             << "term=100%25&max=100"
                             << "100%";
    // Non-ASCII text is encoded as Windows-1252 bytes, so '£' travels as the single byte %A3 and
    // not as a UTF-8 pair.
    QTest::addRow("pound sign as its Windows-1252 byte") << "£5 off"
                                                         << "term=%A35+off&max=100"
                                                         << "£5 off";
}

void tst_keyword_suggestions::queryReachesTheServiceAsTyped()
{
    QFETCH(QString, keyword);
    QFETCH(QString, query);
    QFETCH(QString, received);
    startService();
    const auto keys = suggestions::readServiceKeys(AppPaths::current().engineDataPath(), kService);
    // mid(5) drops "term=" from the expected query, so for "c++" the address must be QuerySuggest1
    // followed by "c%2B%2B&max=100".
    QCOMPARE(suggestions::queryAddress(keys, keyword), keys.QuerySuggest1 + query.mid(5));

    clsKeywordBuilder request;
    RecordingForm form;
    run(request, form, keyword);
    // The fake records one decoded term per request it received, so this also checks that exactly
    // one request was sent.
    QCOMPARE(m_service->terms(), QStringList{received});
    const auto sent = m_service->server().lastRequest();
    QVERIFY(sent);
    // The raw bytes are compared as Latin-1, so the percent escapes are checked exactly as they
    // were sent.
    QCOMPARE(QString::fromLatin1(sent->rawQuery), query);
}

// The third FakeSuggestion field set to false serves a section without its count marker; logged is
// the exact text expected in the error log.
void tst_keyword_suggestions::requestListsEachVariant_data()
{
    QTest::addColumn<FakeRows>("page");
    QTest::addColumn<Rows>("listed");
    QTest::addColumn<QString>("logged");

    QTest::addRow("rows in page order") << FakeRows{{"red shoes", "1200"}, {"blue shoes", "830"}}
                                        << Rows{{"red shoes", "1200"}, {"blue shoes", "830"}} << QString();
    QTest::addRow("red&nbsp;shoes") << FakeRows{{"red&nbsp;shoes", "40"}} << Rows{{"redshoes", "40"}} << QString();
    QTest::addRow("tags around a keyword")
        << FakeRows{{"<a href=\"/s?q=red\"><b>red</b> shoes</a>", "<b>7</b>"}} << Rows{{"red shoes", "7"}} << QString();
    // The form refuses the second "shoes", the refusal is logged with a CRLF ending, and "socks"
    // after it is still listed.
    QTest::addRow("a repeated keyword is skipped, the parse goes on")
        << FakeRows{{"shoes", "5"}, {"boots", "4"}, {"shoes", "3"}, {"socks", "2"}}
        << Rows{{"shoes", "5"}, {"boots", "4"}, {"socks", "2"}}
        << "clsKeywordBuilder_GetResult: Key is not unique in collection: shoes\r\n";
    // The incomplete first section ends the walk at once, so nothing is listed even though two
    // complete sections follow.
    QTest::addRow("a section without its count marker before complete ones")
        << FakeRows{{"first", "9", false}, {"second", "8"}, {"third", "7"}} << Rows{} << QString();
    QTest::addRow("a section without its count marker after a complete one")
        << FakeRows{{"first", "9"}, {"second", "8", false}, {"third", "7"}} << Rows{{"first", "9"}} << QString();
    QTest::addRow("no rows") << FakeRows{} << Rows{} << QString();
}

void tst_keyword_suggestions::requestListsEachVariant()
{
    QFETCH(FakeRows, page);
    QFETCH(Rows, listed);
    QFETCH(QString, logged);
    startService();
    m_service->setSuggestions("shoes", page);

    clsKeywordBuilder request;
    RecordingForm form;
    run(request, form, "shoes");
    QCOMPARE(form.rows, listed);
    QCOMPARE(form.completed, QList<bool>{true});
    // The same three progress steps appear even when no row is found, as in the "no rows" case.
    QCOMPARE(form.progress, (QList<int>{1, 2, 3}));
    // The status text is left at the retrieving message after completion.
    QCOMPARE(form.status, clsKeywordBuilder::kRetrieving);
    // Exactly one information box with this text and title is shown per successful request.
    QCOMPARE(m_ui->messageBox.texts(), QStringList{"Retrieving data completed."});
    QCOMPARE(m_ui->messageBox.shown.first().title, QStringLiteral("Keyword Builder"));
    QCOMPARE(m_ui->messageBox.shown.first().icon, MsgIcon::Information);
    QCOMPARE(m_env->errorLog(), logged);
}

void tst_keyword_suggestions::requestListsWhatABrowserShows_data()
{
    QTest::addColumn<FakeRows>("page");
    QTest::addColumn<Rows>("listed");

    using Hidden = FakeSuggestion::Hidden;
    // The fourth FakeSuggestion field hides a row from a browser, here in a comment and below in a
    // script.
    QTest::addRow("a commented-out row") << FakeRows{{"red shoes", "120"},
                                                     {"old shoes", "99", true, Hidden::InComment},
                                                     {"blue shoes", "80"}}
                                         << Rows{{"red shoes", "120"}, {"blue shoes", "80"}};
    QTest::addRow("a row a script writes")
        << FakeRows{{"red shoes", "120"}, {"old shoes", "99", true, Hidden::InScript}, {"blue shoes", "80"}}
        << Rows{{"red shoes", "120"}, {"blue shoes", "80"}};
    QTest::addRow("fish &amp; chips") << FakeRows{{"fish &amp; chips", "40"}} << Rows{{"fish & chips", "40"}};
    QTest::addRow("caf&#233;") << FakeRows{{"caf&#233; au lait", "12"}} << Rows{{"caf\u00e9 au lait", "12"}};
    QTest::addRow("a title holding </td>")
        << FakeRows{{"<span title=\"x</td>\">fish</span> chips", "40"}, {"chips", "30"}}
        << Rows{{"fish chips", "40"}, {"chips", "30"}};
}

void tst_keyword_suggestions::requestListsWhatABrowserShows()
{
    QFETCH(FakeRows, page);
    QFETCH(Rows, listed);
    startService();
    m_service->setSuggestions("shoes", page);

    // The rows listed are the rows a browser shows, in its words.
    const QString shown = browserreading::compare(cp1252::decode(m_service->page(page))).browser.text;
    for (const Suggestion &row : listed)
        QVERIFY2(shown.contains(row.count + row.keyword), qPrintable(shown)); // cells join without a blank
    // A hidden keyword must be absent from the rendered text, which shows the case hides it from a
    // browser as well as from the cut.
    for (const FakeSuggestion &row : page) {
        if (row.hidden != FakeSuggestion::Hidden::No)
            QVERIFY2(!shown.contains(row.keyword), qPrintable(shown));
    }

    clsKeywordBuilder request;
    RecordingForm form;
    run(request, form, "shoes");
    QCOMPARE(form.rows, listed);
    QCOMPARE(form.completed, QList<bool>{true});
    QCOMPARE(m_env->errorLog(), QString());
}

// A page without markers still completes with ok true and no rows, while an empty body, a server
// error or a hung service completes with ok false and the connection-error box.
void tst_keyword_suggestions::failedRepliesListNothing_data()
{
    QTest::addColumn<FakeSuggestionService::Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addRow("page without markers") << FakeSuggestionService::Reply::NoMarkers << true;
    QTest::addRow("empty body") << FakeSuggestionService::Reply::EmptyBody << false;
    QTest::addRow("status 500") << FakeSuggestionService::Reply::ServerError << false;
    QTest::addRow("no answer") << FakeSuggestionService::Reply::Hang << false;
}

void tst_keyword_suggestions::failedRepliesListNothing()
{
    QFETCH(FakeSuggestionService::Reply, reply);
    QFETCH(bool, ok);
    startService();
    // Gives the fake a row to serve, so that an empty list reflects how each reply kind is
    // handled.
    m_service->setDefaultSuggestions({{"never", "1"}});
    m_service->setReply("shoes", reply);

    clsKeywordBuilder request;
    RecordingForm form;
    // A short time-out for the service that never answers; its retries follow at once.
    run(request, form, "shoes", reply == FakeSuggestionService::Reply::Hang ? 150 : 10000);
    QVERIFY(form.rows.isEmpty());
    QCOMPARE(form.completed, QList<bool>{ok});
    QCOMPARE(m_ui->messageBox.texts(),
             QStringList{ok ? "Retrieving data completed." : "Connection error. Please try again"});
    QCOMPARE(m_ui->messageBox.shown.first().icon, ok ? MsgIcon::Information : MsgIcon::Critical);
}

// A hung reply keeps the request in flight, so Disconnect interrupts a live request.
void tst_keyword_suggestions::stoppedRequestEndsWithDisconnected()
{
    startService();
    m_service->setReply("shoes", FakeSuggestionService::Reply::Hang);
    clsKeywordBuilder request;
    RecordingForm form;
    request.setEngineName(kService);
    request.setKeyword("shoes");
    request.setFormKeywordBuilder(&form);
    request.Connect();
    // Waiting until the fake has seen the term ensures the request was actually sent before it is
    // stopped.
    QTRY_COMPARE(m_service->terms().size(), 1);
    QVERIFY(!request.Disconnected());
    request.Disconnect();
    // Disconnected() turns true only after events are processed, so it is polled here.
    QTRY_VERIFY(request.Disconnected());
    // A stopped request reports no completion and shows no message box.
    QVERIFY(form.completed.isEmpty());
    QVERIFY(m_ui->messageBox.shown.isEmpty());
}

void tst_keyword_suggestions::unloadedWorkerFailsTheRequest()
{
    startService();
    clsKeywordBuilder request;
    RecordingForm form;
    request.setEngineName(kService);
    request.setKeyword("shoes");
    request.setFormKeywordBuilder(&form);
    // CloseHTTPForm before Connect leaves the request without a worker, so Connect cannot send
    // anything.
    request.CloseHTTPForm();
    request.Connect();
    QVERIFY(form.completed.isEmpty()); // never from inside Connect
    // The failure arrives later through the event loop as a single false completion.
    QTRY_COMPARE(form.completed, QList<bool>{false});
    QCOMPARE(m_ui->messageBox.texts(), QStringList{"Connection error. Please try again"});
    // The log entry starts with this prefix and is followed by the error text.
    QVERIFY(m_env->errorLog().startsWith("clsKeywordBuilder_Connect Error:  "));
    QCOMPARE(m_service->terms(), QStringList{});
    // A stop of a request without a worker ends at once.
    request.Disconnect();
    QVERIFY(request.Disconnected());
}

// Lines split on CRLF or a bare LF and fields on ';'. A line needs at least two fields and a
// non-empty first field, further fields are ignored, and blank lines are skipped.
void tst_keyword_suggestions::cacheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addRow("two fields") << "red shoes;120\r\nboots;7\r\n\r\n" << Rows{{"red shoes", "120"}, {"boots", "7"}};
    QTest::addRow("one field skipped") << "alone\r\nok;1\r\n" << Rows{{"ok", "1"}};
    QTest::addRow("empty first field skipped") << ";5\r\nok;1\r\n" << Rows{{"ok", "1"}};
    QTest::addRow("three fields use the first two") << "a;1;extra\r\n" << Rows{{"a", "1"}};
    QTest::addRow("empty count kept") << "a;\r\n" << Rows{{"a", ""}};
    QTest::addRow("a repeat is read, the list refuses it") << "a;1\r\na;2\r\n" << Rows{{"a", "1"}, {"a", "2"}};
    QTest::addRow("LF alone") << "a;1\nb;2" << Rows{{"a", "1"}, {"b", "2"}};
}

void tst_keyword_suggestions::cacheLines()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(suggestions::cacheRows(text), rows);
}

void tst_keyword_suggestions::cacheAndHistoryText()
{
    // A row with an empty keyword is dropped, an empty count is written as "boots;", and every
    // line ends in CRLF; an empty list gives an empty string.
    QCOMPARE(suggestions::cacheText({{"red shoes", "120"}, {"", "5"}, {"boots", ""}}),
             QStringLiteral("red shoes;120\r\nboots;\r\n"));
    QCOMPARE(suggestions::cacheText({}), QString());
    // Empty entries are dropped but repeats are written, and a blank history line is skipped on
    // reading.
    QCOMPARE(suggestions::historyText({"shoes", "", "shoes", "AT&T"}), QStringLiteral("shoes\r\nshoes\r\nAT&T\r\n"));
    QCOMPARE(suggestions::historyEntries("shoes\r\n\r\nboots\r\n\r\n"), (QStringList{"shoes", "boots"}));
}

// The keyword is escaped with '%' for '/', '?', '%' and a name made only of dots; service names
// containing "..", '/' or ':' are refused, as are empty keywords and keywords over 200 bytes, all
// with an empty path.
void tst_keyword_suggestions::cacheFileNames_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("file"); // under KeywordBuilder/, "" for none
    QTest::addRow("plain") << "SuggestTool"
                           << "red shoes"
                           << "SuggestTool/red shoes.dat";
    QTest::addRow("slash escaped") << "SuggestTool"
                                   << "a/b"
                                   << "SuggestTool/a%2Fb.dat";
    QTest::addRow("question mark escaped") << "SuggestTool"
                                           << "what?"
                                           << "SuggestTool/what%3F.dat";
    QTest::addRow("dots only escaped") << "SuggestTool"
                                       << ".."
                                       << "SuggestTool/%2E%2E.dat";
    QTest::addRow("percent escaped") << "SuggestTool"
                                     << "100%"
                                     << "SuggestTool/100%25.dat";
    QTest::addRow("service going up refused") << ".."
                                              << "shoes"
                                              << "";
    QTest::addRow("service with a slash refused") << "a/b"
                                                  << "shoes"
                                                  << "";
    QTest::addRow("service with a colon refused") << "c:x"
                                                  << "shoes"
                                                  << "";
    // These ASCII keywords use one byte per character, so 200 is the largest length accepted and
    // 201 is refused.
    QTest::addRow("keyword over 200 bytes") << "SuggestTool" << QString(201, 'k') << "";
    QTest::addRow("keyword of 200 bytes")
        << "SuggestTool" << QString(200, 'k') << "SuggestTool/" + QString(200, 'k') + ".dat";
    QTest::addRow("empty keyword") << "SuggestTool"
                                   << ""
                                   << "";
}

void tst_keyword_suggestions::cacheFileNames()
{
    QFETCH(QString, service);
    QFETCH(QString, keyword);
    QFETCH(QString, file);
    const QString folder = AppPaths::current().programFolder() + "KeywordBuilder/";
    // An empty expected file means cacheFilePath must return an empty QString; otherwise the path
    // is the program folder, "KeywordBuilder/" and the file.
    QCOMPARE(suggestions::cacheFilePath(service, keyword), file.isEmpty() ? QString() : folder + file);
    QCOMPARE(suggestions::historyFilePath(), folder + "Keywords.dat");
}

void tst_keyword_suggestions::readsServicesUpToTheFirstGap()
{
    EngineDataFile file;
    // Entry "2" is blanked after three names are written, leaving a gap; reading stops at that
    // gap, so only "SuggestTool" is returned.
    file.setKeywordBuilderServices({"SuggestTool", "Wordtracker", "Third"});
    file.set("KeywordBuilder", "2", "");
    QVERIFY(file.write());
    QCOMPARE(suggestions::readServiceNames(AppPaths::current().engineDataPath()), QStringList{"SuggestTool"});
    // An unknown service yields empty keys rather than an error.
    const auto keys = suggestions::readServiceKeys(AppPaths::current().engineDataPath(), "Missing");
    QCOMPARE(keys.QuerySuggest1, QString());
    QCOMPARE(keys.begineKeywordSection, QString());
}

// This runs without a GUI application; message boxes are only recorded by FakeUi.
QTEST_GUILESS_MAIN(tst_keyword_suggestions)
#include "tst_keyword_suggestions.moc"
