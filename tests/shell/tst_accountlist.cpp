/*
 * Tests the reader and writer of the Account.vtx account list, and the keys of the account tree's
 * nodes. The readAccounts rows write one section under a fresh TestEnvironment root and read it
 * back by section name. The build rows compare the generated text exactly. namesReadBack saves
 * build's output through clsFileController, then reads it with readAccounts. Every test creates
 * its own environment, so no file is shared between rows.
 */
#include "TestEnvironment.h"
#include "data/clsFileController.h"
#include "platform/IniFile.h"
#include "shell/AccountList.h"

#include <QTest>

// The account list file Account.vtx and the keys of the account tree's nodes.
class tst_accountlist : public QObject
{
    Q_OBJECT

private slots:
    void sectionAccounts_data()
    {
        // clang-format off
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("accounts");
        QTest::addRow("in order") << "1=Alpha\r\n2=Beta\r\nLast=2\r\n" << QStringList{"Alpha", "Beta"};
        // Keys are read from 1 up to Last, and a missing key is skipped: Last=3 looks at 1, 2 and
        // 3, and finds only Alpha and Gamma.
        QTest::addRow("keys 1 and 3, Last 3") << "1=Alpha\r\n3=Gamma\r\nLast=3\r\n" << QStringList{"Alpha", "Gamma"};
        QTest::addRow("Last too large") << "1=Alpha\r\n2=Beta\r\nLast=40\r\n" << QStringList{"Alpha", "Beta"};
        // Even the largest int as Last gives back only the keys that are present.
        QTest::addRow("Last huge") << "1=Alpha\r\nLast=2147483647\r\n" << QStringList{"Alpha"};
        QTest::addRow("keys above Last unread") << "1=Alpha\r\n2=Beta\r\n3=Gamma\r\nLast=2\r\n"
                                                << QStringList{"Alpha", "Beta"};
        QTest::addRow("blanks trimmed, empty skipped") << "1=  Alpha  \r\n2=\r\n3=Beta\r\nLast=3\r\n"
                                                       << QStringList{"Alpha", "Beta"};
        // Without a Last key nothing is read, even though key 1 exists.
        QTest::addRow("no Last") << "1=Alpha\r\n" << QStringList{};
        QTest::addRow("Last no number") << "1=Alpha\r\nLast=x\r\n" << QStringList{};
        // Last=1.9 counts as 1, so Beta at key 2 is not returned.
        QTest::addRow("Last with a fraction") << "1=Alpha\r\n2=Beta\r\nLast=1.9\r\n" << QStringList{"Alpha"};
        QTest::addRow("Last negative") << "1=Alpha\r\nLast=-1\r\n" << QStringList{};
        // Keys are matched as text, so "01" does not match key 1.
        QTest::addRow("key 01 is not key 1") << "01=Alpha\r\nLast=1\r\n" << QStringList{};
        QTest::addRow("keys without case") << "1=Alpha\r\nLAST=1\r\n" << QStringList{"Alpha"};
        // Duplicate names are not removed.
        QTest::addRow("a duplicate is read twice") << "1=Shop\r\n2=Shop\r\nLast=2\r\n" << QStringList{"Shop", "Shop"};
        // clang-format on
    }
    void sectionAccounts()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, accounts);
        TestEnvironment env;
        const QString path = env.root() + "/Account.vtx";
        // The rows are plain ASCII, so toLatin1 keeps them unchanged after the section header
        // line.
        QVERIFY(writeFileBytes(path, "[FindWhat]\r\n" + section.toLatin1()));
        QCOMPARE(accountlist::readAccounts(path, "FindWhat"), accounts);
        QCOMPARE(accountlist::readAccounts(path, "findwhat"), accounts); // sections without case
        // A section that is not in the file gives an empty list, not an error.
        QCOMPARE(accountlist::readAccounts(path, "Espotting"), QStringList{});
    }

    void build_data()
    {
        // clang-format off
        QTest::addColumn<QList<accountlist::EngineAccounts>>("engines");
        QTest::addColumn<QString>("text");
        using E = accountlist::EngineAccounts;
        // Each engine becomes a section with keys numbered from 1, a Last equal to its account
        // count, and a blank line after it.
        QTest::addRow("example") << QList<E>{{"Espotting", {"Alpha", "Beta"}}, {"FindWhat", {"Main"}}}
                                 << "[Espotting]\r\n1=Alpha\r\n2=Beta\r\nLast=2\r\n\r\n[FindWhat]\r\n1=Main\r\nLast=1\r\n\r\n";
        QTest::addRow("engine without accounts left out")
            << QList<E>{{"Espotting", {}}, {"FindWhat", {"Main"}}} << "[FindWhat]\r\n1=Main\r\nLast=1\r\n\r\n";
        // With no accounts anywhere, build returns an empty string, not an empty section.
        QTest::addRow("all empty") << QList<E>{{"Espotting", {}}} << "";
        // clang-format on
    }
    void build()
    {
        QFETCH(QList<accountlist::EngineAccounts>, engines);
        QFETCH(QString, text);
        QCOMPARE(accountlist::build(engines), text);
    }

    // The names the list's writer writes come back from its reader as they were: a name in quotes
    // finds its folder.
    void namesReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::addRow("plain") << "Summer" << QByteArray("2=Summer");
        // A name that starts and ends with a single quote is written inside double quotes, so the
        // reader returns it with its quotes.
        QTest::addRow("in single quotes") << "'Summer'" << QByteArray("2=\"'Summer'\"");
        QTest::addRow("two quotes") << "''" << QByteArray("2=\"''\"");
        // A single leading quote, with no quote at the end, is written bare.
        QTest::addRow("quote in front") << "'Summer" << QByteArray("2='Summer");
        QTest::addRow("quote inside") << "O'Brien" << QByteArray("2=O'Brien");
        // The file is stored in windows-1252, where é is the byte E9 and the euro sign is 80.
        QTest::addRow("windows-1252") << QStringLiteral("Caf\u00e9 \u20ac") << QByteArray("2=Caf\xe9 \x80");
    }
    void namesReadBack()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, line);
        TestEnvironment env;
        const QString path = env.root() + "/Account.vtx";
        const QString text = accountlist::build({{"FindWhat", {"Alpha", name}}});
        QVERIFY(clsFileController().saveTextFile(path, text));
        // The CRLF on both sides checks that the whole line is there as the second key, after
        // Alpha.
        QVERIFY(readFileBytes(path).contains(QByteArray("\r\n" + line + "\r\n")));
        QCOMPARE(accountlist::readAccounts(path, "FindWhat"), (QStringList{"Alpha", name}));
    }

    void sectionNames()
    {
        // Only a trimmed line wholly inside brackets counts as a section. "[a]" repeats A without
        // regard to case and is dropped, "1=[C]" is a value, and "[Broken" has no closing bracket.
        QCOMPARE(accountlist::sectionNames("[A]\r\n1=x\r\n [B] \r\n[a]\r\n1=[C]\r\n[Broken\r\n"),
                 (QStringList{"A", "B"}));
    }

    void nodeKinds_data()
    {
        // clang-format off
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("root");
        QTest::addRow("root") << "Root" << false << false << true;
        QTest::addRow("root in other capitals") << "ROOT" << false << false << true;
        QTest::addRow("engine") << accounttree::engineKey("FindWhat") << false << true << false;
        QTest::addRow("account") << accounttree::childKey("FindWhat", "Shop") << true << false << false;
        // The Child prefix is matched without regard to case.
        QTest::addRow("account in other capitals") << "childFindWhatShop" << true << false << false;
        // An account named Engine still classifies as an account, because its key begins with
        // Child.
        QTest::addRow("account named Engine") << accounttree::childKey("FindWhat", "Engine") << true << false << false;
        // clang-format on
    }
    void nodeKinds()
    {
        QFETCH(QString, key);
        QFETCH(bool, account);
        QFETCH(bool, engine);
        QFETCH(bool, root);
        QCOMPARE(accounttree::isAccountKey(key), account);
        QCOMPARE(accounttree::isEngineKey(key), engine);
        QCOMPARE(accounttree::isRootKey(key), root);
    }

    void keys()
    {
        // The prefix and the names are joined with no separator, and parentheses are kept as they
        // are.
        QCOMPARE(accounttree::engineKey("Overture(UK)"), QStringLiteral("EngineOverture(UK)"));
        QCOMPARE(accounttree::childKey("Overture(UK)", "Shop"), QStringLiteral("ChildOverture(UK)Shop"));
    }
};

// The slots run without a GUI application.
QTEST_GUILESS_MAIN(tst_accountlist)
#include "tst_accountlist.moc"
