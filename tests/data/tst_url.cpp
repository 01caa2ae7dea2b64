/*
 * Tests clsURL's address lists. ConverStrToCol splits text into trimmed, non-blank entries and
 * drops repeats, compared without case. SaveURL and GetURLCollection keep one list per engine and
 * account under the program folder, and LoadURLs reads a list file by its path. A missing, empty
 * or unreadable list gives no collection, and the optional failed flag tells an unreadable one
 * apart.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/clsURL.h"

#include <QTest>

namespace {
// Engine and account names that become folders of the account list's path.
const QString kUrlEngine = QStringLiteral("FindWhat");
const QString kUrlAccount = QStringLiteral("Shop");
} // namespace

class tst_url : public QObject
{
    Q_OBJECT

private slots:
    void converStrToCol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("parts");
        QTest::addRow("duplicates dropped") << "one,two,one"
                                            << "," << QStringList{"one", "two"};
        QTest::addRow("empty text") << ""
                                    << "," << QStringList{};
        // "A.BC " trims to a repeat of "a.bc" in other case and is dropped; the first spelling
        // stays.
        QTest::addRow("lines, blanks and case") << "a.bc\r\n\r\nA.BC \r\nd.ef\r\n"
                                                << "\r\n"
                                                << QStringList{"a.bc", "d.ef"};
        QTest::addRow("trimmed at both ends") << "  x.example  ;y.example"
                                              << ";" << QStringList{"x.example", "y.example"};
        QTest::addRow("blank parts are no entries") << "a,  ,b"
                                                    << "," << QStringList{"a", "b"};
        // Repeats are found without case, but the separator is compared exactly: "x" does not
        // split.
        QTest::addRow("separator compared exactly") << "aXbxc"
                                                    << "X" << QStringList{"a", "bxc"};
    }
    void converStrToCol()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, parts);
        QCOMPARE(clsURL::ConverStrToCol(text, separator), parts);
    }

    void accountListRoundTrip()
    {
        TestEnvironment env;
        FakeUi ui;
        clsURL urls;
        QVERIFY(!urls.GetURLCollection(kUrlEngine, kUrlAccount).has_value());
        QVERIFY(urls.SaveURL(kUrlEngine, kUrlAccount, QStringLiteral("a.bc\r\nd.ef\r\n")));
        const QString path = clsURL::accountListPath(kUrlEngine, kUrlAccount);
        QCOMPARE(path, env.paths().programFolder() + QStringLiteral("Accounts/FindWhat/Shop/URLs.dat"));
        // The saved file holds the text plus one more line break.
        QCOMPARE(readFileBytes(path), QByteArray("a.bc\r\nd.ef\r\n\r\n"));
        QCOMPARE(urls.GetURLCollection(kUrlEngine, kUrlAccount).value(), QStringList({"a.bc", "d.ef"}));
    }

    void listFileReading()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = clsURL::masterListPath();
        QCOMPARE(path, env.paths().windowsFolder() + QStringLiteral("wrlULs.dat"));
        // A missing file and an empty one both give no collection.
        QVERIFY(!clsURL().LoadURLs(path).has_value());
        QVERIFY(writeFileBytes(path, QByteArray()));
        QVERIFY(!clsURL().LoadURLs(path).has_value());
        QVERIFY(writeFileBytes(path, "a.bc\r\n\r\nA.BC \r\nd.ef\r\n\r\n"));
        QCOMPARE(clsURL().LoadURLs(path).value(), QStringList({"a.bc", "d.ef"}));
    }

    void refusedAccountName()
    {
        TestEnvironment env;
        FakeUi ui;
        // An account name with a slash is refused on save and on load, is logged, and creates no
        // folder under the engine.
        QVERIFY(!clsURL().SaveURL(kUrlEngine, QStringLiteral("a/b"), QStringLiteral("x.example")));
        QVERIFY(!clsURL().GetURLCollection(kUrlEngine, QStringLiteral("a/b")).has_value());
        QVERIFY(env.errorLog().contains(QStringLiteral("clsURL_GetURLCollection: ")));
        QVERIFY(!QFileInfo::exists(env.paths().programFolder() + QStringLiteral("Accounts/FindWhat/a")));
    }

    void failedSaveKeepsTheOldList()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = clsURL::accountListPath(kUrlEngine, kUrlAccount);
        // A directory at the list's path makes the save fail; the directory is left in place and
        // one message box is shown.
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!clsURL().SaveURL(kUrlEngine, kUrlAccount, QStringLiteral("x.example")));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Save File"));
    }

    // A list that exists but cannot be read gives no collection, like a missing one; the caller
    // is told the difference, so that it does not save a list over the one it could not read.
    void unreadableListIsTold()
    {
        TestEnvironment env;
        FakeUi ui;
        bool failed = true;
        QVERIFY(!clsURL().GetURLCollection(kUrlEngine, kUrlAccount, &failed).has_value());
        // A missing list sets the flag to false even when it held true before.
        QVERIFY(!failed);
        QVERIFY(!clsURL().LoadURLs(clsURL::masterListPath(), &failed).has_value());
        QVERIFY(!failed);

        QVERIFY(QDir().mkpath(clsURL::accountListPath(kUrlEngine, kUrlAccount)));
        QVERIFY(QDir().mkpath(clsURL::masterListPath()));
        QVERIFY(!clsURL().GetURLCollection(kUrlEngine, kUrlAccount, &failed).has_value());
        QVERIFY(failed);
        failed = false;
        QVERIFY(!clsURL().LoadURLs(clsURL::masterListPath(), &failed).has_value());
        QVERIFY(failed);
        // Each unreadable list shows its own message box.
        QCOMPARE(ui.messageBox.shown.size(), 2);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Open File"));
    }

    void addURLListSkipsListedKeys()
    {
        const std::optional<QStringList> urls = QStringList{"a.bc", "d.ef"};
        // Returns the addresses not already among the keys. Keys match without case, so "D.EF"
        // holds back "d.ef".
        QCOMPARE(clsURL::AddURLList(urls, {}), QStringList({"a.bc", "d.ef"}));
        QCOMPARE(clsURL::AddURLList(urls, {"a.bc", "d.ef"}), QStringList());
        QCOMPARE(clsURL::AddURLList(urls, {"x.example", "D.EF"}), QStringList({"a.bc"}));
        // No collection gives an empty list.
        QCOMPARE(clsURL::AddURLList(std::nullopt, {"x.example"}), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_url)
#include "tst_url.moc"
