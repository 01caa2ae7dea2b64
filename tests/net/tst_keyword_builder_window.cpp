/*
 * Qt Test suite that drives the keyword builder window only through its widgets, with a fake
 * suggestion service on loopback, a fake UI that records and answers message boxes, and a new test
 * environment for each test. init builds the environment, starts the service, points the engine
 * data file at the service's port and makes an empty keyword collection. open writes that data
 * file, creates the window, hands it the collection and engine, sets its timings, calls Prepare
 * and shows it. The helpers type into the keyword box, pick combo entries with arrow keys, click
 * buttons, and read back the rows, the selection, the history entries, and the cache and history
 * files under the KeywordBuilder folder. cleanup deletes the window first and flushes deferred
 * deletes before the service and collection are released.
 */
#include "EngineDataFile.h"
#include "FakeSuggestionService.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "net/clsKeywordBuilder.h"
#include "net/ui/frmKeywordBuilder.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {
// Used both as the service's section in the engine data file and as the name of its cache
// subfolder.
const QString kService = QStringLiteral("SuggestTool");

QString folder()
{
    return AppPaths::current().programFolder() + "KeywordBuilder/";
}
// One cache file per service and keyword: service "SuggestTool" and keyword "shoes" give
// KeywordBuilder/SuggestTool/shoes.dat under the program folder.
QString cachePath(const QString &service, const QString &file)
{
    return folder() + service + "/" + file + ".dat";
}
// A single history file that sits beside all the service folders.
QString historyPath()
{
    return folder() + "Keywords.dat";
}
} // namespace

// The "Keyword Builder" window, driven through its controls with the service on loopback and the
// message boxes answered by FakeUi.
class tst_keyword_builder_window : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_ui = std::make_unique<FakeUi>();
        m_service = std::make_unique<FakeSuggestionService>();
        // The service must be listening before its port is read at the pointAt call below.
        QVERIFY(m_service->start());
        // Any term without its own reply gets these two rows, which is why many tests expect "red
        // shoes;1200" and "blue shoes;830".
        m_service->setDefaultSuggestions({{"red shoes", "1200"}, {"blue shoes", "830"}});
        // A fresh data file, so that service lists or values set by an earlier test or data row do
        // not carry over.
        m_file = EngineDataFile();
        m_file.pointAt(kService, m_service->port());
        m_keywords = std::make_unique<clsKeywords>();
        m_keywords->setEngine("FindWhat");
        m_keywords->setAccountName("Shop");
    }
    void cleanup()
    {
        // The window holds a raw pointer to m_keywords, so it goes first; being a QPointer,
        // m_window is null here if a test already deleted it, and deleting null does nothing.
        // Flushing deferred deletes then destroys any objects queued with deleteLater while the
        // service and collection still exist.
        delete m_window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_service.reset();
        m_keywords.reset();
        m_ui.reset();
        m_env.reset();
    }

    void getRefusedWithoutKeywordOrService_data();
    void getRefusedWithoutKeywordOrService();
    void getToCompletion();
    void historyKeepsTypedKeywordsOnly();
    void stopShowsTheStoredList();
    void failedRequestKeepsTheStoredList_data();
    void failedRequestKeepsTheStoredList();
    void cacheLinesAsListed();
    void pickedServiceShowsItsList();
    void keywordsThatAreNoFileNames();
    void deleteSelection_data();
    void deleteSelection();
    void deleteAnsweredNoRewritesTheCacheOnly();
    void deleteKeyInTheKeywordBox();
    void addToList();
    void addToListWithoutSelectionDoesNothing();
    void closeBox();
    void unloadWhileBusy();

private:
    // With withEngineFile false the data file is not written, so the window finds no service and
    // the engine combo stays empty.
    void open(bool withEngineFile = true)
    {
        if (withEngineFile)
            QVERIFY(m_file.write());
        m_window = new frmKeywordBuilder;
        m_window->setKeywordsObject(m_keywords.get());
        m_window->setEngineObject(&m_engine);
        m_window->setDisconnectPollMs(10);
        m_window->setWorkerIntervals({10000, 10});
        m_window->Prepare();
        m_window->show();
        // Waiting for activation lets the simulated key clicks reach the focused widget.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    template <typename T> T *child(const char *name) const
    {
        // Looks the widget up by object name; Q_ASSERT fires only in debug builds, so in release
        // builds a wrong name yields null.
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        return w;
    }
    QComboBox *cboEngine() const { return child<QComboBox>("cboEngine"); }
    QComboBox *cboKeyword() const { return child<QComboBox>("cboKeyword"); }
    // The keyword combo is editable, and its line edit is what receives typed keys and the Delete
    // key.
    QLineEdit *keywordEdit() const { return cboKeyword()->lineEdit(); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QTreeWidget *list() const { return child<QTreeWidget>("lvwKeywords"); }
    QString status() const { return child<QLabel>("Status")->text(); }

    void type(const QString &text)
    {
        keywordEdit()->setFocus();
        // Selecting everything first makes the typed keys replace the current text; an empty
        // string becomes one Backspace over that selection, which clears the box.
        keywordEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(keywordEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(keywordEdit(), text);
    }
    // The user picks the entry below or above the one shown.
    void pick(QComboBox *box, Qt::Key direction) { QTest::keyClick(box, direction); }
    // The user picks an entry with the arrow keys.
    void pickEntry(QComboBox *box, int index)
    {
        // When the box already shows the wanted entry, it first steps away so that the last key
        // press lands on it as a real pick: at index 2 it goes Up to 1, and the Down loop then
        // returns to 2.
        if (box->currentIndex() == index)
            pick(box, index > 0 ? Qt::Key_Up : Qt::Key_Down);
        while (box->currentIndex() < index)
            pick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            pick(box, Qt::Key_Up);
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Get, then the end of the request.
    void get()
    {
        click("cmdGet");
        // Busy must already be true right after the click; QTRY_VERIFY then runs the event loop
        // until the reply or failure ends the request.
        QVERIFY(m_window->busy());
        QTRY_VERIFY(!m_window->busy());
    }
    QStringList rowTexts() const
    {
        QStringList out;
        // Reads the window's own rows rather than the tree items, each joined as "keyword;count",
        // the same shape as a cache line.
        for (const auto &row : m_window->rows())
            out.append(row.keyword + ";" + row.count);
        return out;
    }
    QString selectedRow() const
    {
        const auto selected = list()->selectedItems();
        // Gives the first column of the single selected row, or else a count such as "0 selected"
        // or "3 selected", so a wrong selection shows up in the comparison message.
        return selected.size() == 1 ? selected.first()->text(0) : QString("%1 selected").arg(selected.size());
    }
    QStringList historyItems() const
    {
        QStringList out;
        for (int i = 0; i < cboKeyword()->count(); ++i)
            out.append(cboKeyword()->itemText(i));
        return out;
    }
    void writeCache(const QString &keyword, const QByteArray &bytes)
    {
        // Writes the stored list the window reads for this service and keyword.
        QVERIFY(writeFileBytes(cachePath(kService, keyword), bytes));
    }
    void writeHistory(const QByteArray &bytes) { QVERIFY(writeFileBytes(historyPath(), bytes)); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<FakeSuggestionService> m_service;
    std::unique_ptr<clsKeywords> m_keywords;
    // Held by value; the window only gets its address, which stays valid for the whole test
    // object.
    clsEngine m_engine;
    EngineDataFile m_file;
    // A QPointer, so tests and cleanup can tell whether the window still exists, as checked after
    // close in closeBox.
    QPointer<frmKeywordBuilder> m_window;
};

void tst_keyword_builder_window::getRefusedWithoutKeywordOrService_data()
{
    QTest::addColumn<bool>("engineFile");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    // An empty keyword is refused although a service is listed; nothing is logged.
    QTest::addRow("no keyword") << true << ""
                                << "Please enter a Keyword."
                                << "";
    // Without the data file the combo is empty, so the keyword is refused for lack of a service
    // and one line is logged while filling the combo.
    QTest::addRow("no service: engine data file missing") << false << "shoes"
                                                          << "Please select a Search Engine."
                                                          << "frmKeywordBulider_PopulateEngine:  - \r\n";
}

void tst_keyword_builder_window::getRefusedWithoutKeywordOrService()
{
    QFETCH(bool, engineFile);
    QFETCH(QString, keyword);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    open(engineFile);
    QCOMPARE(cboEngine()->count(), engineFile ? 1 : 0);
    type(keyword);
    click("cmdGet");
    QCOMPARE(m_ui->messageBox.texts(), QStringList{message});
    QCOMPARE(m_ui->messageBox.shown.first().icon, MsgIcon::Exclamation);
    QCOMPARE(m_ui->messageBox.shown.first().title, QStringLiteral("Keyword Builder"));
    // A refused Get leaves the window idle, adds no history entry and sends the service no term.
    QVERIFY(!m_window->busy());
    QCOMPARE(button("cmdGet")->text(), QStringLiteral("&Get..."));
    QVERIFY(historyItems().isEmpty());
    QCOMPARE(m_env->errorLog(), logged);
    QCOMPARE(m_service->terms(), QStringList{});
}

void tst_keyword_builder_window::getToCompletion()
{
    // The third suggestion has an empty keyword and the second contains a slash, which only
    // matters for file names, not for row text.
    m_service->setDefaultSuggestions({{"red shoes", "1200"}, {"a/b shoes", "830"}, {"", "1"}});
    open();
    QVERIFY(!button("cmdAddToList")->isEnabled());
    type("shoes");
    click("cmdGet");
    // Busy until the reply, which comes from the event loop.
    QCOMPARE(button("cmdGet")->text(), QStringLiteral("S&top"));
    // During the request these buttons and both combos are disabled; only cmdGet, now labelled
    // Stop, can be used.
    for (const char *name : {"cmdAddToList", "cmdDelete", "cmdClose"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!cboEngine()->isEnabled());
    QVERIFY(!cboKeyword()->isEnabled());
    QCOMPARE(status(), QStringLiteral("Retrieving data from the search engine ..."));
    QCOMPARE(child<QProgressBar>("pbrSearch")->value(), 1);
    QCOMPARE(child<QProgressBar>("pbrSearch")->maximum(), 3);

    QTRY_VERIFY(!m_window->busy());
    QCOMPARE(m_service->terms(), QStringList{"shoes"});
    QCOMPARE(m_ui->messageBox.texts(), QStringList{"Retrieving data completed."});
    QCOMPARE(status(), QStringLiteral(" Download completed."));
    QCOMPARE(child<QProgressBar>("pbrSearch")->value(), 0);
    QCOMPARE(button("cmdGet")->text(), QStringLiteral("&Get..."));
    for (const char *name : {"cmdAddToList", "cmdDelete", "cmdClose"})
        QVERIFY2(button(name)->isEnabled(), name);
    QVERIFY(cboEngine()->isEnabled() && cboKeyword()->isEnabled());
    // The row without a keyword is listed, but not stored: the stored list is what is shown.
    QCOMPARE(readFileBytes(cachePath(kService, "shoes")), QByteArray("red shoes;1200\r\na/b shoes;830\r\n\r\n"));
    QCOMPARE(rowTexts(), (QStringList{"red shoes;1200", "a/b shoes;830"}));
    // After a load the first row is selected.
    QCOMPARE(selectedRow(), QStringLiteral("red shoes"));
    QCOMPARE(historyItems(), QStringList{"shoes"});
    QVERIFY(!QFile::exists(historyPath())); // written on Close
}

void tst_keyword_builder_window::historyKeepsTypedKeywordsOnly()
{
    // The blank line is dropped when the history is loaded, leaving two entries.
    writeHistory("boots\r\n\r\nsocks\r\n");
    open();
    QCOMPARE(historyItems(), (QStringList{"boots", "socks"}));
    QCOMPARE(cboKeyword()->currentText(), QStringLiteral("boots"));

    get(); // the first entry, shown at the start, counts as picked
    // Getting with a picked entry leaves the history unchanged.
    QCOMPARE(historyItems(), (QStringList{"boots", "socks"}));
    type("red shoes");
    get();
    QCOMPARE(historyItems(), (QStringList{"boots", "socks", "red shoes"}));
    type("socks"); // typed, though it equals an entry
    get();
    // Typed keywords are appended even when they duplicate an entry.
    QCOMPARE(historyItems(), (QStringList{"boots", "socks", "red shoes", "socks"}));
    pickEntry(cboKeyword(), 2);
    QCOMPARE(cboKeyword()->currentText(), QStringLiteral("red shoes"));
    get();
    QCOMPARE(historyItems(), (QStringList{"boots", "socks", "red shoes", "socks"}));
    // The service records every requested term in order, including those for picked entries.
    QCOMPARE(m_service->terms(), (QStringList{"boots", "red shoes", "socks", "red shoes"}));

    click("cmdClose");
    QVERIFY(!m_window->isVisible());
    // Close writes all four entries, the duplicate included, followed by the extra CRLF.
    QCOMPARE(readFileBytes(historyPath()), QByteArray("boots\r\nsocks\r\nred shoes\r\nsocks\r\n\r\n"));
}

void tst_keyword_builder_window::stopShowsTheStoredList()
{
    writeHistory("shoes\r\n");
    writeCache("shoes", "old shoes;5\r\n");
    // Hang makes the service never reply, so the request stays busy until stopped.
    m_service->setReply("shoes", FakeSuggestionService::Reply::Hang);
    open();
    QCOMPARE(rowTexts(), QStringList{"old shoes;5"});
    click("cmdGet");
    // The list empties as soon as Get is clicked, before any reply.
    QVERIFY(rowTexts().isEmpty());
    // Waiting for the term to arrive makes Stop cancel a request that is really in flight.
    QTRY_COMPARE(m_service->terms().size(), 1);

    click("cmdGet"); // now "S&top"
    QVERIFY(m_window->busy());
    QTRY_VERIFY(!m_window->busy());
    // After Stop the stored list is shown again, its file is untouched, the busy indicator is off
    // and no message box appears.
    QCOMPARE(status(), QStringLiteral("Stop."));
    QCOMPARE(rowTexts(), QStringList{"old shoes;5"});
    QCOMPARE(readFileBytes(cachePath(kService, "shoes")), QByteArray("old shoes;5\r\n"));
    QVERIFY(!m_ui->busy.busy);
    QVERIFY(m_ui->messageBox.shown.isEmpty());

    // A new request after a stop gets a new worker.
    m_service->setReply("shoes", FakeSuggestionService::Reply::Page);
    get();
    QCOMPARE(rowTexts(), (QStringList{"red shoes;1200", "blue shoes;830"}));
}

void tst_keyword_builder_window::failedRequestKeepsTheStoredList_data()
{
    QTest::addColumn<FakeSuggestionService::Reply>("reply");
    QTest::addColumn<bool>("stored");
    // Each row sets the service's failure and whether a cache file exists beforehand; both
    // failures yield the same critical message.
    QTest::addRow("empty body, stored list") << FakeSuggestionService::Reply::EmptyBody << true;
    QTest::addRow("status 500, stored list") << FakeSuggestionService::Reply::ServerError << true;
    QTest::addRow("status 500, nothing stored") << FakeSuggestionService::Reply::ServerError << false;
}

void tst_keyword_builder_window::failedRequestKeepsTheStoredList()
{
    QFETCH(FakeSuggestionService::Reply, reply);
    QFETCH(bool, stored);
    writeHistory("shoes\r\n");
    if (stored)
        writeCache("shoes", "old shoes;5\r\n");
    m_service->setReply("shoes", reply);
    open();
    get();
    QCOMPARE(m_ui->messageBox.texts(), QStringList{"Connection error. Please try again"});
    QCOMPARE(m_ui->messageBox.shown.first().icon, MsgIcon::Critical);
    QCOMPARE(status(), QStringLiteral(" Download failed."));
    QCOMPARE(rowTexts(), stored ? QStringList{"old shoes;5"} : QStringList{});
    // With nothing stored no cache file is created, the list stays empty and Add To List stays
    // disabled.
    QCOMPARE(readFileBytes(cachePath(kService, "shoes")), stored ? QByteArray("old shoes;5\r\n") : QByteArray());
    QCOMPARE(QFile::exists(cachePath(kService, "shoes")), stored);
    QCOMPARE(button("cmdAddToList")->isEnabled(), stored);
}

void tst_keyword_builder_window::cacheLinesAsListed()
{
    writeHistory("shoes\r\n");
    // Traced to the rows: "alone" has no separator and is dropped, ";5" has no keyword and is
    // dropped, "socks;3;extra" keeps its first two fields, the blank line is dropped, "boots;2" is
    // kept, "socks;9" repeats a keyword and is rejected with the logged error, and "last;" is kept
    // with an empty count.
    writeCache("shoes", "alone\r\n;5\r\nsocks;3;extra\r\n\r\nboots;2\r\nsocks;9\r\nlast;\r\n");
    open();
    QCOMPARE(rowTexts(), (QStringList{"socks;3", "boots;2", "last;"}));
    QCOMPARE(selectedRow(), QStringLiteral("socks"));
    QVERIFY(button("cmdAddToList")->isEnabled() && button("cmdDelete")->isEnabled());
    QCOMPARE(m_env->errorLog(), QStringLiteral("addListItem_Error: Key is not unique in collection: socks\r\n"));
}

void tst_keyword_builder_window::pickedServiceShowsItsList()
{
    // The services follow this order in the combo, so Down from the first picks Wordtracker.
    m_file.setKeywordBuilderServices({kService, "Wordtracker"});
    writeHistory("shoes\r\nboots\r\n");
    writeCache("shoes", "from suggest tool;1\r\n");
    QVERIFY(writeFileBytes(cachePath("Wordtracker", "shoes"), "from wordtracker;2\r\n"));
    QVERIFY(writeFileBytes(cachePath("Wordtracker", "boots"), "wordtracker boots;3\r\n"));
    open();
    QCOMPARE(rowTexts(), QStringList{"from suggest tool;1"});
    pick(cboEngine(), Qt::Key_Down);
    QCOMPARE(cboEngine()->currentText(), QStringLiteral("Wordtracker"));
    QCOMPARE(rowTexts(), QStringList{"from wordtracker;2"});
    // The keyword pick reads Wordtracker/boots, the cache of the service now shown.
    pick(cboKeyword(), Qt::Key_Down);
    QCOMPARE(rowTexts(), QStringList{"wordtracker boots;3"});
    type("nothing stored");
    // After typing a keyword that has no cache, Up picks the first entry again and its list for
    // the current service is shown.
    pick(cboKeyword(), Qt::Key_Up);
    QCOMPARE(rowTexts(), QStringList{"from wordtracker;2"});
    QVERIFY(button("cmdDelete")->isEnabled());
}

void tst_keyword_builder_window::keywordsThatAreNoFileNames()
{
    // The service's name cannot be a folder name; its address is the simulated service's.
    const QString bad = "Bad:Name";
    m_file.setKeywordBuilderServices({bad, kService});
    // Copies the QuerySuggest1 value so that requests for the bad name go to the fake service.
    m_file.set(bad, "QuerySuggest1", m_file.value(kService, "QuerySuggest1"));
    open();
    type("what?");
    get();
    QCOMPARE(rowTexts(), (QStringList{"red shoes;1200", "blue shoes;830"}));
    QCOMPARE(status(), QStringLiteral(" Download completed."));
    QVERIFY(button("cmdAddToList")->isEnabled());
    // The bad name is listed first and so in use: its rows are shown, but no cache folder, not
    // even the KeywordBuilder folder, is created.
    QVERIFY(!QDir(folder()).exists());

    // Picking the service again reads nothing.
    pick(cboEngine(), Qt::Key_Down);
    // Back on the bad name after visiting SuggestTool, nothing is read from a file.
    pick(cboEngine(), Qt::Key_Up);
    QVERIFY(rowTexts().isEmpty());

    // A keyword a file name cannot hold is escaped.
    pick(cboEngine(), Qt::Key_Down);
    type("a/b: what?");
    get();
    // Traced escape: "/" becomes %2F, ":" becomes %3A and "?" becomes %3F, while the space stays
    // as it is.
    QCOMPARE(readFileBytes(cachePath(kService, "a%2Fb%3A what%3F")),
             QByteArray("red shoes;1200\r\nblue shoes;830\r\n\r\n"));
    // Only the SuggestTool folder exists; the bad name got none.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kService});
    QCOMPARE(m_service->terms(), (QStringList{"what?", "a/b: what?"}));
}

void tst_keyword_builder_window::deleteSelection_data()
{
    QTest::addColumn<int>("row"); // 0-based
    QTest::addColumn<bool>("key");
    QTest::addColumn<QString>("selected");
    // With five rows, deleting the last or the second-to-last moves the selection to r1, while
    // deleting row 1 or row 0 selects the row that moves into that place; the Delete key row
    // removes r3 from the list widget itself.
    QTest::addRow("last row: the first is selected") << 4 << false << "r1";
    QTest::addRow("second-to-last row: the first is selected") << 3 << false << "r1";
    QTest::addRow("middle row: the next takes its place") << 1 << false << "r3";
    QTest::addRow("first row: the next takes its place") << 0 << false << "r2";
    QTest::addRow("Delete key in the list") << 2 << true << "r4";
}

void tst_keyword_builder_window::deleteSelection()
{
    QFETCH(int, row);
    QFETCH(bool, key);
    QFETCH(QString, selected);
    writeHistory("shoes\r\n");
    writeCache("shoes", "r1;1\r\nr2;2\r\nr3;3\r\nr4;4\r\nr5;5\r\n");
    open();
    list()->setCurrentItem(list()->topLevelItem(row));
    const QString removed = list()->topLevelItem(row)->text(0);
    // The fake UI answers the next message box with Yes.
    m_ui->messageBox.script = {MsgAnswer::Yes};
    if (key)
        QTest::keyClick(list(), Qt::Key_Delete);
    else
        click("cmdDelete");
    QCOMPARE(m_ui->messageBox.texts(), QStringList{"Are you sure you want to remove selected Keywords?"});
    QCOMPARE(m_ui->messageBox.shown.first().buttons, MsgButtons::YesNo);
    QCOMPARE(m_ui->messageBox.shown.first().icon, MsgIcon::Question);
    QCOMPARE(selectedRow(), selected);
    QStringList expected{"r1;1", "r2;2", "r3;3", "r4;4", "r5;5"};
    expected.removeAt(row);
    QCOMPARE(rowTexts(), expected);
    // The cache file is rewritten from the remaining rows with the extra CRLF.
    QCOMPARE(QString::fromLatin1(readFileBytes(cachePath(kService, "shoes"))), expected.join("\r\n") + "\r\n\r\n");
    QVERIFY(!rowTexts().join(',').contains(removed + ";"));

    // Removing every row leaves the buttons as they are until the list is refreshed.
    list()->selectAll();
    m_ui->messageBox.script = {MsgAnswer::Yes};
    click("cmdDelete");
    QVERIFY(rowTexts().isEmpty());
    QVERIFY(button("cmdDelete")->isEnabled() && button("cmdAddToList")->isEnabled());
    // An empty list is stored as a lone CRLF.
    QCOMPARE(readFileBytes(cachePath(kService, "shoes")), QByteArray("\r\n"));
}

void tst_keyword_builder_window::deleteAnsweredNoRewritesTheCacheOnly()
{
    writeHistory("shoes\r\n");
    writeCache("shoes", "alone\r\nr1;1\r\nr2;2;x\r\n");
    open();
    list()->selectAll();
    m_ui->messageBox.script = {MsgAnswer::No};
    click("cmdDelete");
    QCOMPARE(rowTexts(), (QStringList{"r1;1", "r2;2"}));
    // Answering No keeps every row, yet the file is still rewritten from the parsed rows, so
    // "alone" and the extra field ";x" are gone.
    QCOMPARE(readFileBytes(cachePath(kService, "shoes")), QByteArray("r1;1\r\nr2;2\r\n\r\n"));
}

void tst_keyword_builder_window::deleteKeyInTheKeywordBox()
{
    writeHistory("boots\r\nsocks\r\nshoes\r\n");
    open();
    // Down moves from the first entry, boots, to socks.
    pick(cboKeyword(), Qt::Key_Down);
    QCOMPARE(cboKeyword()->currentText(), QStringLiteral("socks"));
    // Delete in the box removes the shown history entry and clears the text.
    QTest::keyClick(keywordEdit(), Qt::Key_Delete);
    QCOMPARE(historyItems(), (QStringList{"boots", "shoes"}));
    QCOMPARE(cboKeyword()->currentText(), QString());

    type("typed text");
    QTest::keyClick(keywordEdit(), Qt::Key_Home);
    // With typed text that is no entry, Delete clears the box and the history keeps its entries.
    QTest::keyClick(keywordEdit(), Qt::Key_Delete);
    QCOMPARE(cboKeyword()->currentText(), QString());
    QCOMPARE(historyItems(), (QStringList{"boots", "shoes"}));

    QVERIFY(QFile::exists(historyPath()));
    // Removals from the history reach its file only on Close.
    QCOMPARE(readFileBytes(historyPath()), QByteArray("boots\r\nsocks\r\nshoes\r\n")); // until Close
    click("cmdClose");
    QCOMPARE(readFileBytes(historyPath()), QByteArray("boots\r\nshoes\r\n\r\n"));
}

void tst_keyword_builder_window::addToList()
{
    // A keyword already in the collection, with its own count and bid.
    auto known = KeywordPtr::create();
    known->setKeyword("Red Shoes");
    known->setCount("5");
    known->setCurBid("0.40");
    QVERIFY(m_keywords->AddKeyword(known));
    writeHistory("shoes\r\n");
    writeCache("shoes", "red shoes;1200\r\nblue shoes;830\r\nsocks;7\r\n");
    open();
    // Appends a fourth row, so indexes 0, 1 and 3 select red shoes, blue shoes and AT;T, leaving
    // socks unselected.
    QVERIFY(m_window->addListItem("AT;T", "9"));
    list()->clearSelection();
    for (int i : {0, 1, 3})
        list()->topLevelItem(i)->setSelected(true);
    click("cmdAddToList");

    QCOMPARE(m_ui->messageBox.texts(), QStringList{"2 selected Keywords have been added to the Account."});
    QCOMPARE(m_ui->messageBox.shown.first().icon, MsgIcon::Exclamation);
    QVERIFY(m_window->AddToList());
    // The selected red shoes updated the existing Red Shoes, taking the new count but keeping its
    // bid and stored source; blue shoes was added; the log shows an AddKeyword error.
    QCOMPARE(m_keywords->Count(), 2);
    QCOMPARE(known->Count(), QStringLiteral("1200"));
    QCOMPARE(known->source(), KeywordSource::Stored);
    QCOMPARE(known->CurBid(), QStringLiteral("0.40"));
    const KeywordPtr added = m_keywords->Keywords()->item("blue shoes");
    QVERIFY(added);
    QCOMPARE(added->Keyword(), QStringLiteral("blue shoes"));
    QCOMPARE(added->Count(), QStringLiteral("830"));
    QCOMPARE(added->source(), KeywordSource::AddedLocally);
    // A default-constructed keyword gives the AutoBid and BidType an added keyword should have.
    const clsKeyword defaults;
    QCOMPARE(added->AutoBid(), defaults.AutoBid());
    QCOMPARE(added->BidType(), defaults.BidType());
    QCOMPARE(added->MaxBid(), QString());
    QVERIFY(!m_keywords->Keywords()->item("socks"));
    QVERIFY(m_env->errorLog().startsWith("clsKeywords_AddKeyword error: "));
    // The window writes no keyword file: the collection's owner saves it.
    QVERIFY(!QFile::exists(m_keywords->lookupFilePath()));
    QVERIFY(!QFile::exists(m_keywords->settingsFilePath()));
}

void tst_keyword_builder_window::addToListWithoutSelectionDoesNothing()
{
    writeHistory("shoes\r\n");
    writeCache("shoes", "red shoes;1200\r\n");
    open();
    list()->clearSelection();
    click("cmdAddToList");
    QVERIFY(m_ui->messageBox.shown.isEmpty());
    // Without a selection no message appears, AddToList returns false and the collection stays
    // empty.
    QVERIFY(!m_window->AddToList());
    QCOMPARE(m_keywords->Count(), 0);
}

void tst_keyword_builder_window::closeBox()
{
    // Every term hangs, so the first Get stays busy until stopped.
    m_service->setDefaultReply(FakeSuggestionService::Reply::Hang);
    writeHistory("shoes\r\n");
    open();
    click("cmdGet");
    // While busy both close() and Escape are refused, and the history file is not written.
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QCOMPARE(readFileBytes(historyPath()), QByteArray("shoes\r\n"));

    // This click is Stop.
    click("cmdGet");
    QTRY_VERIFY(!m_window->busy());
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window); // hidden, not unloaded
    QCOMPARE(readFileBytes(historyPath()), QByteArray("shoes\r\n\r\n"));

    // Also with an empty history.
    QVERIFY(QFile::remove(historyPath()));
    m_window->show();
    keywordEdit()->setFocus();
    QTest::keyClick(keywordEdit(), Qt::Key_Delete);
    QCOMPARE(historyItems(), QStringList{});
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(readFileBytes(historyPath()), QByteArray("\r\n"));
}

void tst_keyword_builder_window::unloadWhileBusy()
{
    m_service->setDefaultReply(FakeSuggestionService::Reply::Hang);
    open();
    type("shoes");
    click("cmdGet");
    // Both are held by QPointer, which becomes null once the object is deleted.
    QPointer<clsKeywordBuilder> request = m_window->request();
    QPointer<frmHTTP> worker = request->worker();
    QVERIFY(request && worker);
    delete m_window;
    // Deleting the window while busy also removes the request and its worker, possibly only once
    // the event loop has run, and shows no message.
    QTRY_VERIFY(!request && !worker);
    QVERIFY(m_ui->messageBox.shown.isEmpty());
}

// QTEST_MAIN supplies the application and runs every private slot as a test.
QTEST_MAIN(tst_keyword_builder_window)
#include "tst_keyword_builder_window.moc"
