/*
 * Tests how clsEngine loads the search-engine table from the engine data file, which
 * EngineDataFile writes before each load. The file's engine list sets the 1-based row order, and
 * per-user registry switches under regkeys::Engine remove engines from the table. The test covers
 * the lookups, URL and post-string building, and what happens with a missing file, an empty file,
 * a duplicate name or a refused name. Failures show up in the FakeUi message-box record, in the
 * environment's error log, or as a RuntimeError. The splash closer is a static hook, so a test
 * that sets it must clear it again.
 */
#include "EngineDataFile.h"
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/EngineNames.h"
#include "data/RegistryAPI.h"
#include "data/clsEngine.h"
#include "platform/RuntimeError.h"

#include <QTest>

namespace {
void setSwitch(const QString &engine, const QString &value)
{
    // The key is created first so that the value write has a key to go into.
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engine, REG_SZ, value);
}

QString switchOf(const QString &engine)
{
    // "missing" as the fallback lets a test tell an absent value apart from a stored "0" or "1".
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, engine, REG_SZ, QStringLiteral("missing"));
}

// Loads a new table. The success flag that loadEngineData sets by reference is passed on only when
// the caller asks for it.
clsEngine loaded(bool *ok = nullptr)
{
    clsEngine table;
    bool done = false;
    table.loadEngineData(done);
    if (ok)
        *ok = done;
    return table;
}
} // namespace

class tst_engine : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheSimulatedEngines()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        // Points Kanoodle's URLs at local port 4321. Engines that are not redirected keep port 9,
        // as the FindWhat check below shows.
        file.pointAt(engines::Kanoodle, 4321);
        QVERIFY(file.write());
        bool ok = false;
        const clsEngine table = loaded(&ok);
        QVERIFY(ok);
        QCOMPARE(table.GetEngineNameCol().value(), QStringList({"FindWhat", "Kanoodle", "Sprinks", "Xuppa(Bay9)",
                                                                "Espotting", "Overture(UK)", "Overture(DE)"}));
        // Indices are 1-based in list order, so Kanoodle, the second entry, gets 2.
        const int kanoodle = table.GetEngineIndex(engines::Kanoodle);
        QCOMPARE(kanoodle, 2);
        QCOMPARE(table.GetEngineURL(kanoodle), QStringLiteral("http://127.0.0.1:4321/kanoodle/search"));
        QCOMPARE(table.GetLoginURL(kanoodle), QStringLiteral("http://127.0.0.1:4321/kanoodle/login"));
        QCOMPARE(table.GetResultStartString(kanoodle), QStringLiteral("<!-- paid listings -->"));
        QCOMPARE(table.GetResultEndString(kanoodle), QStringLiteral("<!-- end paid listings -->"));
        QCOMPARE(table.GetSectionStart(kanoodle), QStringLiteral("<div class=\"listing\">"));
        QCOMPARE(table.GetSectionEnd(kanoodle), QStringLiteral("</div>"));
        QCOMPARE(table.GetBeginTitle(kanoodle), QStringLiteral("<b>"));
        QCOMPARE(table.GetEndTitle(kanoodle), QStringLiteral("</b>"));
        QCOMPARE(table.GetBeginURL(kanoodle), QStringLiteral("<cite>"));
        QCOMPARE(table.GetEndURL(kanoodle), QStringLiteral("</cite>"));
        QCOMPARE(table.GetBeginURL2(kanoodle), QStringLiteral("<span class=\"url\">"));
        QCOMPARE(table.GetEndURL2(kanoodle), QStringLiteral("</span>"));
        QCOMPARE(table.GetBeginPrice(kanoodle), QStringLiteral("<em class=\"bid\">"));
        QCOMPARE(table.GetEndPrice(kanoodle), QStringLiteral("</em>"));
        QCOMPARE(table.GetSubmitMethod(kanoodle), QStringLiteral("GET"));
        QCOMPARE(table.GetEngineURL(1), QStringLiteral("http://127.0.0.1:9/findwhat/search"));
        QVERIFY(ui.messageBox.shown.isEmpty());
    }

    void listEndsAtTheFirstGap()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        // The empty third name ends the list, so Espotting after the gap is never loaded, yet
        // loading still reports success.
        file.setEngines({engines::FindWhat, engines::Sprinks, QString(), engines::Espotting});
        QVERIFY(file.write());
        bool ok = false;
        QCOMPARE(loaded(&ok).GetEngineNameCol().value(), QStringList({"FindWhat", "Sprinks"}));
        QVERIFY(ok);
    }

    void switchedOffEngines()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().setEngines({engines::FindWhat, engines::Sprinks, engines::Espotting}).write());
        // A switch of "0" drops Sprinks from the loaded table. FindWhat has no registry value and
        // stays in, so an absent switch counts as on.
        setSwitch(engines::Sprinks, QStringLiteral("0"));
        setSwitch(engines::Espotting, QStringLiteral("1"));
        QCOMPARE(loaded().GetEngineNameCol().value(), QStringList({"FindWhat", "Espotting"}));
        bool ok = false;
        // PopulateAllEngine lists every engine in the file with its switch state, including those
        // the table left out.
        const QList<EngineSwitch> rows = clsEngine::PopulateAllEngine(&ok);
        QVERIFY(ok);
        QCOMPARE(rows, QList<EngineSwitch>({{"FindWhat", true}, {"Sprinks", false}, {"Espotting", true}}));
    }

    void saveSwitches()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().setEngines({engines::FindWhat, engines::Sprinks}).write());
        // Savesetting stores each switch as the string "0" or "1", which the next load then
        // honours.
        QVERIFY(clsEngine::Savesetting({{"FindWhat", false}, {"Sprinks", true}}));
        QCOMPARE(switchOf(engines::FindWhat), QStringLiteral("0"));
        QCOMPARE(switchOf(engines::Sprinks), QStringLiteral("1"));
        QCOMPARE(loaded().GetEngineNameCol().value(), QStringList({"Sprinks"}));
        QCOMPARE(clsEngine::PopulateAllEngine(), QList<EngineSwitch>({{"FindWhat", false}, {"Sprinks", true}}));
    }

    void emptyTable()
    {
        TestEnvironment env;
        FakeUi ui;
        // This file has an engine section but no engine list. Loading succeeds, but the name
        // column is nullopt rather than an empty list.
        QVERIFY(writeFileBytes(env.paths().engineDataPath(), "[FindWhat]\r\nEngineURL=x\r\n"));
        bool ok = false;
        clsEngine table = loaded(&ok);
        QVERIFY(ok);
        QVERIFY(!table.GetEngineNameCol().has_value());
        // 0 is the "not found" index, since real indices start at 1.
        QCOMPARE(table.GetEngineIndex(engines::FindWhat), 0);
        QCOMPARE(table.GetURL(engines::FindWhat, QStringLiteral("k")), QString());
        // GetURL on an empty table does not throw: it logs this line and returns an empty string.
        // The row getter below throws instead.
        QCOMPARE(env.errorLog(), QStringLiteral("clsEngine_GetURL error:  Subscript out of range\r\n"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, table.GetSubmitMethod(1));
    }

    void missingOrUnreadableFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addRow("missing") << false;
        QTest::addRow("a folder where the file should be") << true;
    }
    void missingOrUnreadableFile()
    {
        QFETCH(bool, folder);
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().write());
        clsEngine table;
        bool ok = false;
        table.loadEngineData(ok);
        // A first good load fills 7 rows, so the check after the failed reload shows that the
        // table was cleared, not just left unfilled.
        QCOMPARE(table.count(), 7);

        QVERIFY(QFile::remove(env.paths().engineDataPath()));
        // The folder row puts a directory at the file path, so the file exists by name but cannot
        // be read as a file.
        if (folder)
            QVERIFY(QDir().mkpath(env.paths().engineDataPath()));
        int splashClosed = 0;
        // The lambda captures a local counter, so the hook is reset straight after the load to
        // leave no dangling capture behind.
        clsEngine::setSplashCloser([&] { ++splashClosed; });
        table.loadEngineData(ok);
        clsEngine::setSplashCloser({});
        QVERIFY(!ok);
        QCOMPARE(table.count(), 0); // emptied also when the file is missing
        QCOMPARE(splashClosed, 1);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(ui.messageBox.shown[0].icon, MsgIcon::Information);
        QCOMPARE(ui.messageBox.shown[0].text,
                 QStringLiteral("Engine data file is corrupted or missing, you need to download the new engine data "
                                "file from our web site by click on the 'File/Update Engine Data' menu item from the "
                                "main menu bar and following the instruction on the screen."));

        bool listed = true;
        // PopulateAllEngine re-reads the file on its own. It fails, clears the flag and shows a
        // second message box.
        QVERIFY(clsEngine::PopulateAllEngine(&listed).isEmpty());
        QVERIFY(!listed);
        QCOMPARE(ui.messageBox.shown.size(), 2);
    }

    void nameListedTwice()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().setEngines({engines::FindWhat, engines::Sprinks, engines::FindWhat}).write());
        clsEngine table = loaded();
        // Both FindWhat rows are kept, and the lookup returns the first one, index 1.
        QCOMPARE(table.count(), 3);
        QCOMPARE(table.GetEngineIndex(engines::FindWhat), 1);
        bool ok = true;
        // The listing drops the repeated name but reports failure and shows an "Error" box.
        QCOMPARE(clsEngine::PopulateAllEngine(&ok), QList<EngineSwitch>({{"FindWhat", true}, {"Sprinks", true}}));
        QVERIFY(!ok);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Error"));
    }

    void refusedEngineNamesAreSkipped()
    {
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        // A name holding path parts or a colon is skipped with a logged message, and loading still
        // succeeds. The log names the skipped entry by its position, 1.
        file.setEngines({QStringLiteral("../../etc"), engines::Sprinks, QStringLiteral("a:b")});
        QVERIFY(file.write());
        bool ok = false;
        QCOMPARE(loaded(&ok).GetEngineNameCol().value(), QStringList({"Sprinks"}));
        QVERIFY(ok);
        QCOMPARE(clsEngine::PopulateAllEngine(), QList<EngineSwitch>({{"Sprinks", true}}));
        QVERIFY(env.errorLog().startsWith(QStringLiteral("clsEngine_loadEngineData error: engine 1 is skipped")));
    }

    void indexIsCaseSensitive()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().write());
        const clsEngine table = loaded();
        // Matching is exact: the lower-case name and the empty name both give 0, while Espotting,
        // the sixth entry, gives 5.
        QCOMPARE(table.GetEngineIndex(QStringLiteral("findwhat")), 0);
        QCOMPARE(table.GetEngineIndex(engines::Espotting), 5);
        QCOMPARE(table.GetEngineIndex(QString()), 0);
    }

    void postString_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("post");
        // Every space is encoded as %20, including the one in the template itself:
        // "q=[KEYWORD]&x=a b" with "red shoes" gives "q=red%20shoes&x=a%20b".
        QTest::addRow("keyword and a blank of its own") << "q=[KEYWORD]&x=a b"
                                                        << "red shoes"
                                                        << "q=red%20shoes&x=a%20b";
        QTest::addRow("twice") << "a=[KEYWORD]&b=[KEYWORD]"
                               << "k"
                               << "a=k&b=k";
        QTest::addRow("no placeholder") << "static form"
                                        << "red shoes"
                                        << "static%20form";
        // Only the upper-case placeholder is replaced. A lower-case one is left as literal text.
        QTest::addRow("placeholder in small letters") << "q=[keyword]"
                                                      << "k"
                                                      << "q=[keyword]";
    }
    void postString()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, keyword);
        QFETCH(QString, post);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        file.set(engines::Sprinks, QStringLiteral("PostString"), templateText);
        QVERIFY(file.write());
        const clsEngine table = loaded();
        QCOMPARE(table.GetPostString(table.GetEngineIndex(engines::Sprinks), keyword), post);
    }

    void searchURL_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("url");
        QTest::addRow("GET") << "GET"
                             << "Sprinks"
                             << "http://127.0.0.1:9/sprinks/search?q=red+shoes&src=corvane";
        // Only the exact string "POST" leaves the keyword out of the URL, so the query stops at
        // "q=". The lower-case row is treated as GET.
        QTest::addRow("POST ignores the keyword") << "POST"
                                                  << "Sprinks"
                                                  << "http://127.0.0.1:9/sprinks/search?q=";
        QTest::addRow("post in small letters is GET") << "post"
                                                      << "Sprinks"
                                                      << "http://127.0.0.1:9/sprinks/search?q=red+shoes&src=corvane";
        QTest::addRow("engine not loaded") << "GET"
                                           << "Google"
                                           << "";
    }
    void searchURL()
    {
        QFETCH(QString, method);
        QFETCH(QString, engine);
        QFETCH(QString, url);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        file.set(engines::Sprinks, QStringLiteral("SubmitMethod"), method);
        QVERIFY(file.write());
        // The keyword goes in exactly as given, so "red+shoes" keeps its plus sign.
        QCOMPARE(loaded().GetURL(engine, QStringLiteral("red+shoes")), url);
        QVERIFY(env.errorLog().isEmpty());
    }

    void valuesAreTrimmed()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(writeFileBytes(env.paths().engineDataPath(),
                               "[Engines]\r\n1=  Sprinks  \r\n[Sprinks]\r\nEngineURL=  http://h.example/s  \r\n"));
        const clsEngine table = loaded();
        QCOMPARE(table.GetEngineNameCol().value(), QStringList({"Sprinks"}));
        QCOMPARE(table.GetEngineURL(1), QStringLiteral("http://h.example/s"));
        // A key that is absent from an engine's section reads as an empty string.
        QCOMPARE(table.GetBeginPrice(1), QString());
    }

    void overtureSignInFixUp_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("stored");
        // On load, the lower-case secure host is rewritten to the a-secure host.
        // undoOvertureLoginFixup turns it back, so every row round-trips to its input.
        QTest::addRow("secure host") << "https://secure.overture.com/s/dtc/center/"
                                     << "https://a-secure.overture.com/s/dtc/center/";
        QTest::addRow("other host") << "https://www.overture.com/login"
                                    << "https://www.overture.com/login";
        // The rewrite matches case-sensitively, so the capitalised URL is stored unchanged.
        QTest::addRow("capitals are not matched") << "https://SECURE.OVERTURE.COM/login"
                                                  << "https://SECURE.OVERTURE.COM/login";
    }
    void overtureSignInFixUp()
    {
        QFETCH(QString, login);
        QFETCH(QString, stored);
        TestEnvironment env;
        FakeUi ui;
        EngineDataFile file;
        file.set(engines::OvertureUK, QStringLiteral("LoginURL"), login);
        QVERIFY(file.write());
        const clsEngine table = loaded();
        QCOMPARE(table.GetLoginURL(table.GetEngineIndex(engines::OvertureUK)), stored);
        QCOMPARE(clsEngine::undoOvertureLoginFixup(stored), login);
    }

    void indexOutOfRangeRaises()
    {
        TestEnvironment env;
        FakeUi ui;
        QVERIFY(EngineDataFile().write());
        const clsEngine table = loaded();
        // With the 7 default engines the valid range is 1 to 7, so 0 and 8 both raise
        // RuntimeError.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, table.GetEngineURL(0));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, table.GetPostString(8, QStringLiteral("k")));
    }
};

QTEST_GUILESS_MAIN(tst_engine)
#include "tst_engine.moc"
