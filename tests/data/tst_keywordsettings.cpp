/*
 * Checks the clsKeywords keyword settings file: one line per record with 19 fields, separated by ;
 * in the order fieldsOf gives them, written in Windows-1252 and ended by CR LF.
 * SaveKeywordsSetting takes upper and lower limits and a default URL and fills each record's gaps
 * with them before writing. Lines the load could not read are kept and written back where they
 * stood. LoadKeywordsetting takes the same three values to fill gaps in what it reads and accepts
 * older, shorter layouts. AddKeyword refuses keywords that would not come back from the file
 * unchanged, and failures show in the Description panel and the error log.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "FileSystemFaults.h"
#include "LocaleRuns.h"
#include "TestEnvironment.h"
#include "data/clsKeywords.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {
const QString kSettingsEngine = QStringLiteral("FindWhat");
// An account name with non-ASCII letters and a blank; every test's files lie under its folder.
const QString kAccount = QStringLiteral("Shop \u00e9t\u00e9");
// The default URL passed to every load and save; it fills an empty URL.
const QString kDefaultURL = QStringLiteral("www.default.example");
const QString kDescription = QStringLiteral("Description");

std::unique_ptr<clsKeywords> account()
{
    auto k = std::make_unique<clsKeywords>();
    k->setEngine(kSettingsEngine);
    k->setAccountName(kAccount);
    return k;
}

KeywordPtr settingsKeyword(const QString &text)
{
    auto k = KeywordPtr::create();
    k->setKeyword(text);
    return k;
}

// A fresh account has the same engine and account name, so it gives the path every test account
// reads and writes.
QString settingsPath()
{
    return account()->settingsFilePath();
}

void writeSettings(const QByteArray &bytes)
{
    QVERIFY(writeFileBytes(settingsPath(), bytes));
}

// Loads with the limits hi and lo, which fill a record's empty or unreadable MaxBid and MinBid.
std::unique_ptr<clsKeywords> load(float hi = 0.5f, float lo = 0.1f)
{
    auto k = account();
    k->LoadKeywordsetting(hi, lo, kDefaultURL);
    return k;
}

// Every field of a record, in the settings file's order, plus the fields it does not store.
QStringList fieldsOf(const clsKeyword &r)
{
    return {r.Keyword(),
            r.MaxBid(),
            r.MinBid(),
            r.AutoBid(),
            r.StartTime(),
            r.EndTime(),
            r.FirstUpdateTime(),
            r.UpdateNumber(),
            r.BidTo(),
            r.Range(),
            QString::number(r.Show()),
            QString::number(r.source()),
            r.URL(),
            r.BidType(),
            r.PreserveBidValue(),
            r.Competitorkiller(),
            r.NewBid(),
            r.AutoBidDate(),
            r.CompetitorAdvanced()};
}
} // namespace

class tst_keywordsettings : public QObject
{
    Q_OBJECT

private slots:
    // shoes has empty limits, URL and AutoBid. boots is hidden (Show 0), added locally, and has
    // its own values.
    void saveFillsGapsInRecordsAndFile()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto r = settingsKeyword(QStringLiteral("shoes"));
        r->setAutoBid(QString());
        r->setCurBid(QStringLiteral("0.25"));
        QVERIFY(k->AddKeyword(r));
        auto off = settingsKeyword(QStringLiteral("boots"));
        off->setShow(0);
        off->setSource(KeywordSource::AddedLocally);
        off->setMaxBid(QStringLiteral("2"));
        off->setMinBid(QStringLiteral("1"));
        off->setURL(QStringLiteral("www.boots.example"));
        QVERIFY(k->AddKeyword(off));

        // The save fills shoes from the arguments and defaults: MaxBid 0.5, MinBid 0.1, the
        // default URL, AutoBid True, and NewBid from CurBid 0.25. Its Show -1 and source 3 are the
        // defaults, while boots' AddedLocally source is written as 1.
        QVERIFY(k->SaveKeywordsSetting(0.5f, 0.1f, kDefaultURL));
        QCOMPARE(readFileBytes(settingsPath()),
                 QByteArray("shoes;0.5;0.1;True;;;;;;;-1;3;www.default.example;Fixed;0.01;False;0.25;1234567;False\r\n"
                            "boots;2;1;True;;;;;;;0;1;www.boots.example;Fixed;0.01;False;;1234567;False\r\n"));
        // The gaps are filled in the records themselves, not only in the file.
        QCOMPARE(r->MaxBid(), QStringLiteral("0.5"));
        QCOMPARE(r->MinBid(), QStringLiteral("0.1"));
        QCOMPARE(r->URL(), kDefaultURL);
        QCOMPARE(r->AutoBid(), QStringLiteral("True"));
        QCOMPARE(r->NewBid(), QStringLiteral("0.25"));
        // The save sets a wait message, clears it again, and changes the busy state at least once.
        QCOMPARE(ui.mainWindow.panelHistory.value(kDescription),
                 QStringList({"Please wait while saving keyword settings ...", ""}));
        QVERIFY(!ui.busy.busy);
        QVERIFY(ui.busy.changes > 0);
    }

    // Every stored field of one record is set, including non-ASCII text, and another record has
    // its optional settings emptied. Both must load back field for field.
    void roundTripEveryField()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto full = settingsKeyword(QStringLiteral("caf\u00e9 cr\u00e8me"));
        full->setMaxBid(QStringLiteral("\u00a31.50"));
        full->setMinBid(QStringLiteral("\u20ac0.20"));
        full->setAutoBid(QStringLiteral("False"));
        full->setStartTime(QStringLiteral("08:00"));
        full->setEndTime(QStringLiteral("18:30"));
        full->setFirstUpdateTime(QStringLiteral("2026-12-14 09:00:00"));
        full->setUpdateNumber(QStringLiteral("4"));
        full->setBidTo(QStringLiteral("2-5"));
        full->setRange(QStringLiteral("3-6"));
        full->setShow(0);
        full->setSource(KeywordSource::SeenOnEngine);
        full->setURL(QStringLiteral("www.caf\u00e9.example/p?a=1&b=2"));
        full->setBidType(QStringLiteral("auto"));
        full->setPreserveBidValue(QStringLiteral("\u20ac0.05"));
        full->setCompetitorkiller(QStringLiteral("True"));
        full->setNewBid(QStringLiteral("\u00a31.10"));
        full->setAutoBidDate(QStringLiteral("2345"));
        full->setCompetitorAdvanced(QStringLiteral("True"));
        QVERIFY(k->AddKeyword(full));
        auto sparse = settingsKeyword(QStringLiteral("plain"));
        sparse->setMaxBid(QStringLiteral("1"));
        sparse->setMinBid(QStringLiteral("0.5"));
        sparse->setUpdateNumber(QStringLiteral("0"));
        sparse->setBidType(QString());
        sparse->setPreserveBidValue(QString());
        sparse->setCompetitorkiller(QString());
        sparse->setAutoBidDate(QString());
        sparse->setCompetitorAdvanced(QString());
        QVERIFY(k->AddKeyword(sparse));
        // The limits 9 and 8 go unused, since both records have their own.
        QVERIFY(k->SaveKeywordsSetting(9, 8, kDefaultURL));

        const QByteArray bytes = readFileBytes(settingsPath());
        // é, è, £ and € each go to the file as one Windows-1252 byte.
        QVERIFY(bytes.contains("caf\xe9 cr\xe8me;\xa3"
                               "1.50;\x80"
                               "0.20;"));

        // Loading with other limits changes nothing either, and the emptied settings come back
        // empty rather than as defaults.
        auto loaded = load(3, 2);
        QCOMPARE(loaded->Count(), 2);
        QCOMPARE(fieldsOf(*loaded->Keywords()->at(0)), fieldsOf(*full));
        QCOMPARE(fieldsOf(*loaded->Keywords()->at(1)), fieldsOf(*sparse));
        QCOMPARE(loaded->Keywords()->at(1)->BidType(), QString());
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QString());
        QVERIFY(env.errorLog().isEmpty());
    }

    // With no settings file the load finds nothing, makes the account folder, and shows only the
    // wait message.
    void loadWithoutFileMakesTheFolder()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = load();
        QCOMPARE(k->Count(), 0);
        QVERIFY(QFileInfo(k->accountFolder()).isDir());
        QCOMPARE(ui.mainWindow.panelHistory.value(kDescription),
                 QStringList({"Please wait while loading keyword settings ...", ""}));
        QVERIFY(!ui.busy.busy);
    }

    void olderLayouts_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("line");
        // Each row is one line with fewer fields, which is read with defaults for the rest.
        QTest::addColumn<QStringList>("fields"); // in the settings file's order, as fieldsOf gives them
        QTest::addColumn<QString>("log");        // "" for none

        // With ten fields, Show becomes -1, source 3, and the later settings their defaults, while
        // the URL stays empty.
        QTest::addRow("10 fields") << QByteArray("k;1;0.2;False;08:00;17:00;t0;2;3;2-4")
                                   << QStringList{"k",    "1",     "0.2", "False",   "08:00", "17:00", "t0",
                                                  "2",    "3",     "2-4", "-1",      "3",     "",      "Fixed",
                                                  "0.01", "False", "",    "1234567", "False"} << QString();
        // A letter in Show gives -1, and an empty UpdateNumber becomes 0.
        QTest::addRow("11 fields, letter in Show")
            << QByteArray("k;1;0.2;False;;;;;;;x")
            << QStringList{"k",  "1", "0.2", "False", "",     "",      "", "0",       "",     "",
                           "-1", "3", "",    "Fixed", "0.01", "False", "", "1234567", "False"} << QString();
        QTest::addRow("11 fields, Show 0")
            << QByteArray("k;1;0.2;True;;;;5;;;0")
            << QStringList{"k", "1", "0.2", "True",  "",     "",      "", "5",       "",     "",
                           "0", "3", "",    "Fixed", "0.01", "False", "", "1234567", "False"} << QString();
        // With 13 fields an empty URL gets the default URL, unlike the ten-field line.
        QTest::addRow("13 fields, empty URL")
            << QByteArray("k;1;0.2;True;;;;;;;-1;1;") << QStringList{"k",
                                                                     "1",
                                                                     "0.2",
                                                                     "True",
                                                                     "",
                                                                     "",
                                                                     "",
                                                                     "0",
                                                                     "",
                                                                     "",
                                                                     "-1",
                                                                     "1",
                                                                     "www.default.example",
                                                                     "Fixed",
                                                                     "0.01",
                                                                     "False",
                                                                     "",
                                                                     "1234567",
                                                                     "False"} << QString();
        // With 18 fields only CompetitorAdvanced takes its default, False.
        QTest::addRow("18 fields") << QByteArray("k;1;0.2;True;;;;;;;-1;2;u;auto;0.02;True;0.9;17")
                                   << QStringList{"k",  "1", "0.2", "True", "",     "",     "",    "0",  "",     "",
                                                  "-1", "2", "u",   "auto", "0.02", "True", "0.9", "17", "False"} << QString();
        // A word as MaxBid is replaced by the upper limit and logged. The empty MinBid, AutoBid
        // and UpdateNumber become 0.1, True and 0 without a log line.
        QTest::addRow("word as upper limit, empty AutoBid and UpdateNumber")
            << QByteArray("k;lots;;;;;;;;;-1;3;u;Fixed;0.01;False;;1;True")
            << QStringList{"k",  "0.5", "0.1", "True",  "",     "",      "", "0", "",    "",
                           "-1", "3",   "u",   "Fixed", "0.01", "False", "", "1", "True"}
            << "clsKeywords_loadKeywordsetting: the upper limit \"lots\" of the keyword \"k\" is no amount; 0.5 is used\r\n";
        // clang-format on
    }
    void olderLayouts()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        TestEnvironment env;
        FakeUi ui;
        writeSettings(line + "\r\n");
        // load() passes the limits 0.5 and 0.1.
        auto k = load();
        QCOMPARE(k->Count(), 1);
        QCOMPARE(fieldsOf(*k->Keywords()->at(0)), fields);
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QString());
        // QTEST compares the log with the row's log column.
        QTEST(env.errorLog(), "log");
    }

    // A limit is kept when it is an amount as every other part of the program reads it, whatever the
    // desktop's locale; any other text becomes the account's default, with a log line.
    void limitsThatAreNoAmountsBecomeTheDefaults_data()
    {
        // Each row runs under one of three locales; an empty kept means the default 0.5 replaces
        // the upper limit.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("kept"); // "" when the default 0.5 is put in
        // clang-format off
        for (const char *l : {"en_US", "de_DE", "fr_FR"}) {
            // The .UTF-8 suffix picks the UTF-8 variant of each locale.
            const QString locale = QString::fromLatin1(l) + ".UTF-8";
            // Kept in every locale: a point or a comma as the decimal mark, a leading $, or a
            // trailing currency word.
            QTest::addRow("%s point", l) << locale << "1.50" << "1.50";
            QTest::addRow("%s comma", l) << locale << "1,50" << "1,50";
            QTest::addRow("%s dollar", l) << locale << "$1.50" << "$1.50";
            QTest::addRow("%s euro behind", l) << locale << "1,50 EUR" << "1,50 EUR";
            // Replaced in every locale: group separators, blanks inside the number, exponents, and
            // more than one separator.
            QTest::addRow("%s group separator", l) << locale << "$1,000.00" << "";
            QTest::addRow("%s group and decimal", l) << locale << "1.000,50" << "";
            QTest::addRow("%s blank group separator", l) << locale << "1 000" << "";
            QTest::addRow("%s exponent", l) << locale << "1e3" << "";
            QTest::addRow("%s three parts", l) << locale << "1.2.3" << "";
        }
        // clang-format on
    }
    void limitsThatAreNoAmountsBecomeTheDefaults()
    {
        QFETCH(QString, locale);
        QFETCH(QString, upper);
        QFETCH(QString, kept);
        // The locale is set before the environment, and it is reset right after the load and
        // before the comparisons, so a failing QCOMPARE cannot leave it set.
        QVERIFY(localeruns::use(locale));
        TestEnvironment env;
        FakeUi ui;
        // MinBid 0,2 uses a comma and must be kept in every locale.
        writeSettings(("k;" + upper + ";0,2;True;;;;;;;-1;3;u;Fixed;0.01;False;;1;True\r\n").toLatin1());
        auto k = load();
        localeruns::reset();
        QCOMPARE(k->Count(), 1);
        const KeywordPtr r = k->Keywords()->at(0);
        QCOMPARE(r->MaxBid(), kept.isEmpty() ? QStringLiteral("0.5") : kept);
        QCOMPARE(r->MinBid(), QStringLiteral("0,2"));
        QCOMPARE(env.errorLog(), kept.isEmpty() ? "clsKeywords_loadKeywordsetting: the upper limit \"" + upper +
                                                      "\" of the keyword \"k\" is no amount; 0.5 is used\r\n"
                                                : QString());
    }

    void badLinesAreSkipped_data()
    {
        // Each row is a bad middle line between two good 13-field lines. It is skipped with one
        // log line that names the file's second line.
        QTest::addColumn<QByteArray>("bad");
        // The reader accepts neither 12 nor 16 fields.
        QTest::addRow("12 fields") << QByteArray("bad;1;0.2;True;;;;;;;-1;3");
        QTest::addRow("16 fields") << QByteArray("bad;1;0.2;True;;;;;;;-1;3;u;Fixed;0.01;False");
        QTest::addRow("fewer than 10 fields") << QByteArray("bad;1;0.2;True");
        QTest::addRow("source not a number") << QByteArray("bad;1;0.2;True;;;;;;;-1;x;u");
        // FIRST repeats first in another letter case, and the earlier line keeps its record.
        QTest::addRow("duplicate in other case") << QByteArray("FIRST;1;0.2;True;;;;;;;-1;3;dup");
    }
    void badLinesAreSkipped()
    {
        QFETCH(QByteArray, bad);
        TestEnvironment env;
        FakeUi ui;
        writeSettings("first;1;0.2;True;;;;;;;-1;3;u\r\n" + bad + "\r\nlast;1;0.2;True;;;;;;;-1;3;u\r\n");
        auto k = load();
        QCOMPARE(k->Count(), 2);
        QCOMPARE(k->Keywords()->at(0)->Keyword(), QStringLiteral("first"));
        QCOMPARE(k->Keywords()->at(0)->URL(), QStringLiteral("u")); // the first of two duplicates wins
        QCOMPARE(k->Keywords()->at(1)->Keyword(), QStringLiteral("last"));
        // One skipped line is enough to make the panel report an error, even though the other
        // lines loaded.
        QCOMPARE(ui.mainWindow.panels.value(kDescription),
                 QStringLiteral("Error occur while loading keyword settings"));
        const QStringList log = env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].startsWith(QStringLiteral("clsKeywords_loadKeywordsetting error : ")));
        QVERIFY(log[0].endsWith(QStringLiteral("(line 2)")));
        QVERIFY(!ui.busy.busy);
    }

    // The load keeps the lines it refuses as raw bytes. The save writes them back unchanged in
    // their places and adds only the line end missing after the last one.
    void refusedLinesAreWrittenBackAsRead()
    {
        TestEnvironment env;
        FakeUi ui;
        // One line the writer would write itself and four it cannot read, the last without its
        // line end and with a byte the code page leaves undefined.
        const QByteArray file = "12 fields;1;0.2;True;;;;;;;-1;3\r\n"
                                "good;1;0.2;True;08:00;17:00;;0;2;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n"
                                "16 fields;1;0.2;True;;;;;;;-1;3;u;Fixed;0.01;False\r\n"
                                "bad source;1;0.2;True;;;;;;;-1;x;u\r\n"
                                "short \x81;1;0.2;True";
        writeSettings(file);
        auto k = load();
        QCOMPARE(k->Count(), 1);
        const QStringList log = env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The good second line is the only record loaded; each of the other four lines gives one
        // log line.
        QCOMPARE(log.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(log[i].endsWith(QStringLiteral("(line %1)").arg(QList<int>{1, 3, 4, 5}[i])), qPrintable(log[i]));

        // The limits 1 and 0 would change a record with gaps, but good has its own values, so the
        // file comes back byte for byte.
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QCOMPARE(readFileBytes(settingsPath()), file + "\r\n");
        // A second save, and a load and save, keep them too.
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QCOMPARE(readFileBytes(settingsPath()), file + "\r\n");
        // A fresh load refuses and keeps the same lines again, so the file stays the same after a
        // reload and a save.
        auto again = load();
        QVERIFY(again->SaveKeywordsSetting(1, 0, kDefaultURL));
        QCOMPARE(readFileBytes(settingsPath()), file + "\r\n");
    }

    // x and y are kept short lines that sit among the records a, b and c.
    void keptLinesKeepTheirPlace()
    {
        TestEnvironment env;
        FakeUi ui;
        const QByteArray a = "a;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        const QByteArray b = "b;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        const QByteArray c = "c;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        const QByteArray x = "x;1;0.2\r\n";
        const QByteArray y = "y;1;0.2\r\n";
        // The file order is x, a, b, y, c.
        writeSettings(x + a + b + y + c);
        auto k = load();
        QCOMPARE(k->Count(), 3);
        // y follows the nearest record before it that is still there; a new record goes last.
        QVERIFY(k->Keywords()->remove(QStringLiteral("b")));
        auto d = settingsKeyword(QStringLiteral("d"));
        d->setNewBid(QStringLiteral("0.3"));
        QVERIFY(k->AddKeyword(d));
        // x has no record before it and stays first, and y moves up behind a once b is gone.
        // Traced: x, a, y, c, then the new d.
        QVERIFY(k->SaveKeywordsSetting(1, 0.2f, QStringLiteral("u")));
        const QByteArray dLine = "d;1;0.2;True;;;;;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        QCOMPARE(readFileBytes(settingsPath()), x + a + y + c + dLine);
        // Keeping and moving lines writes no SaveKeywordsSetting log line.
        QVERIFY(!env.errorLog().contains(QStringLiteral("SaveKeywordsSetting")));

        // A keyword added since takes the place of its kept line; the log names the line as the
        // file last written has it.
        QVERIFY(k->AddKeyword(settingsKeyword(QStringLiteral("Y"))));
        // The y line goes once Y has a record. The log counts it as the third line of the file the
        // previous save wrote: x, a, y, c, d.
        QVERIFY(k->SaveKeywordsSetting(1, 0.2f, QStringLiteral("u")));
        const QByteArray file = readFileBytes(settingsPath());
        QCOMPARE(file.count("\r\ny;"), 0);
        QVERIFY(file.contains("\r\nY;1;0.2;"));
        QVERIFY(file.startsWith(QByteArray(x + a)));
        QVERIFY(env.errorLog().contains(QStringLiteral(
            "clsKeywords_SaveKeywordsSetting: line 3 of the keyword settings file is dropped: a record holds its "
            "keyword\r\n")));
    }

    void keptLineOfAKeywordWithARecordIsDropped_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("file");
        // Each row loads file and may remove or add a record before the save. It expects saved and
        // the number of the kept line that is dropped because a record holds its keyword.
        QTest::addColumn<QString>("removed"); // a record deleted before the save
        QTest::addColumn<QString>("added");   // a record added before the save
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<int>("droppedLine");
        const QByteArray first = "first;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        const QByteArray last = "last;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        const QByteArray repeat = "FIRST;1;0.2;True;;;;0;;;-1;3;u;Fixed;0.01;False;0.3;1234567;False\r\n";
        // FIRST is refused at load as a duplicate of first, and its kept line is dropped at the
        // save because first has a record.
        QTest::addRow("a repeat in other letter case") << first + repeat + last << QString() << QString()
                                                       << first + last << 2;
        // Removing first before the save does not bring FIRST's line back, so only last is
        // written.
        QTest::addRow("a repeat whose keyword was deleted")
            << first + repeat + last << QStringLiteral("first") << QString() << last << 2;
        // The short first line is kept at load and dropped at the save, because last is read from
        // the third line.
        QTest::addRow("a keyword read further down")
            << QByteArray("last;1\r\n") + first + last << QString() << QString() << first + last << 1;
        // new's short line is dropped once NEW is added. The written file is then checked only by
        // its line count.
        QTest::addRow("a keyword added since") << first + QByteArray("new;1\r\n") + last << QString()
                                               << QStringLiteral("NEW") << QByteArray() << 2;
        // clang-format on
    }
    void keptLineOfAKeywordWithARecordIsDropped()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, removed);
        QFETCH(QString, added);
        QFETCH(QByteArray, saved);
        QFETCH(int, droppedLine);
        TestEnvironment env;
        FakeUi ui;
        writeSettings(file);
        auto k = load(1, 0.2f);
        if (!removed.isEmpty())
            QVERIFY(k->Keywords()->remove(removed));
        if (!added.isEmpty())
            QVERIFY(k->AddKeyword(settingsKeyword(added)));
        QVERIFY(k->SaveKeywordsSetting(1, 0.2f, QStringLiteral("u")));
        const QByteArray written = readFileBytes(settingsPath());
        // Without saved bytes, each record must take exactly one line and no kept line may remain.
        if (!saved.isEmpty())
            QCOMPARE(written, saved);
        else
            QCOMPARE(written.count("\r\n"), k->Count());
        const QStringList log = env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One log line comes from the load and one from the save.
        QCOMPARE(log.size(), 2); // one at the load, one at the save
        QCOMPARE(log[1], QStringLiteral("clsKeywords_SaveKeywordsSetting: line %1 of the keyword settings file is "
                                        "dropped: a record holds its keyword")
                             .arg(droppedLine));
        // Dropped for good: the next save writes the same and logs nothing more.
        QVERIFY(k->SaveKeywordsSetting(1, 0.2f, QStringLiteral("u")));
        QCOMPARE(readFileBytes(settingsPath()), written);
        QCOMPARE(env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
    }

    // Empty lines and lines with an empty keyword are skipped silently. A bare LF ends a line too,
    // and a last line without a line end is still read.
    void emptyLinesAndEmptyKeywordsAreSkipped()
    {
        TestEnvironment env;
        FakeUi ui;
        writeSettings("a;1;0.2;True;;;;;;\r\n\r\n;1;0.2;True;;;;;;\r\nb;1;0.2;True;;;;;;\nc;1;0.2;True;;;;;;");
        auto k = load();
        QCOMPARE(k->Count(), 3);
        QCOMPARE(k->Keywords()->at(2)->Keyword(), QStringLiteral("c"));
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QString());
        QVERIFY(env.errorLog().isEmpty());
    }

    // A URL may hold ;. When the source field is a number, the extra fields are joined back into
    // the URL, so the six settings after it stay in place.
    void urlHoldingSemicolons_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::addRow("whole source: the URL is joined back")
            << QByteArray("k;1;0.2;True;;;;;;;0;2;www.x.example/p?a=1;b=2;c=3;auto;0.02;True;0.9;17;True")
            << QStringList{"k",
                           "1",
                           "0.2",
                           "True",
                           "",
                           "",
                           "",
                           "0",
                           "",
                           "",
                           "0",
                           "2",
                           "www.x.example/p?a=1;b=2;c=3",
                           "auto",
                           "0.02",
                           "True",
                           "0.9",
                           "17",
                           "True"};
        // With source x, only fields 1 to 11 and the 19th are taken. Source becomes 3, and the URL
        // and the fields from 14 to 18 keep their defaults.
        QTest::addRow("no whole source: only the first eleven and the 19th")
            << QByteArray("k;1;0.2;True;;;;;;;0;x;a;b;c;d;e;f;g;h;i")
            << QStringList{"k", "1", "0.2", "True",  "",     "",      "", "0",       "", "",
                           "0", "3", "",    "Fixed", "0.01", "False", "", "1234567", "g"};
        // clang-format on
    }
    void urlHoldingSemicolons()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        TestEnvironment env;
        FakeUi ui;
        writeSettings(line + "\r\n");
        auto k = load();
        QCOMPARE(k->Count(), 1);
        QCOMPARE(fieldsOf(*k->Keywords()->at(0)), fields);
    }

    // Even an empty piece between two ; in the URL survives a save and a load.
    void urlHoldingSemicolonsSurvivesSaveAndLoad()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto r = settingsKeyword(QStringLiteral("k"));
        r->setUpdateNumber(QStringLiteral("0"));
        r->setURL(QStringLiteral("www.x.example/;a;;b"));
        QVERIFY(k->AddKeyword(r));
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));
        auto loaded = load();
        QCOMPARE(fieldsOf(*loaded->Keywords()->at(0)), fieldsOf(*r));
    }

    // CR LF is written as two blanks and a bare LF as one, so the record stays on one line. The
    // empty limits become 1 and 0.
    void lineBreaksInFieldsAreWrittenAsBlanks()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto r = settingsKeyword(QStringLiteral("k"));
        r->setBidTo(QStringLiteral("1\r\n2"));
        r->setURL(QStringLiteral("www.x.example\n/p"));
        QVERIFY(k->AddKeyword(r));
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QCOMPARE(readFileBytes(settingsPath()),
                 QByteArray("k;1;0;True;;;;;1  2;;-1;3;www.x.example /p;Fixed;0.01;False;;1234567;False\r\n"));
    }

    // Only the URL may hold ";" (the reader joins it back); in any other field a ";" would shift
    // every later field of the line. It is written as a blank, so only that field changes.
    void semicolonOutsideTheURL_data()
    {
        // column indexes both fieldsOf and the setters table below.
        QTest::addColumn<int>("column"); // 0-based, in the file's order
        // The keyword as a connector adds it, past AddKeyword's refusal.
        QTest::addRow("Keyword") << 0;
        QTest::addRow("MaxBid") << 1;
        QTest::addRow("StartTime") << 4;
        QTest::addRow("BidTo") << 8;
        QTest::addRow("Range") << 9;
        QTest::addRow("BidType") << 13;
        QTest::addRow("PreserveBidValue") << 14;
        QTest::addRow("NewBid, a price with an entity") << 16;
        QTest::addRow("CompetitorAdvanced") << 18;
    }
    void semicolonOutsideTheURL()
    {
        QFETCH(int, column);
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto r = settingsKeyword(QStringLiteral("shoes"));
        r->setMaxBid(QStringLiteral("2"));
        r->setMinBid(QStringLiteral("1"));
        r->setUpdateNumber(QStringLiteral("3"));
        r->setBidTo(QStringLiteral("2-4"));
        r->setURL(QStringLiteral("www.shop.example/a;b"));
        r->setNewBid(QStringLiteral("0.75"));
        // MaxBid gets 1;5, and every other column gets a price whose HTML entity holds a ;.
        const QString value = column == 1 ? QStringLiteral("1;5") : QStringLiteral("&pound;0.50");
        const QString written = QString(value).replace(QLatin1Char(';'), QLatin1Char(' '));
        // The entries for Show and source are null because those fields are not strings; no row
        // picks them.
        const std::function<void(clsKeyword &, const QString &)> setters[] = {&clsKeyword::setKeyword,
                                                                              &clsKeyword::setMaxBid,
                                                                              &clsKeyword::setMinBid,
                                                                              &clsKeyword::setAutoBid,
                                                                              &clsKeyword::setStartTime,
                                                                              &clsKeyword::setEndTime,
                                                                              &clsKeyword::setFirstUpdateTime,
                                                                              &clsKeyword::setUpdateNumber,
                                                                              &clsKeyword::setBidTo,
                                                                              &clsKeyword::setRange,
                                                                              nullptr,
                                                                              nullptr,
                                                                              &clsKeyword::setURL,
                                                                              &clsKeyword::setBidType,
                                                                              &clsKeyword::setPreserveBidValue,
                                                                              &clsKeyword::setCompetitorkiller,
                                                                              &clsKeyword::setNewBid,
                                                                              &clsKeyword::setAutoBidDate,
                                                                              &clsKeyword::setCompetitorAdvanced};
        setters[column](*r, value);
        // The record is added with the collection's own add, so a keyword holding ; is not
        // refused.
        QVERIFY(k->Keywords()->add(r));
        // next shows that the following line still reads as a record of its own.
        QVERIFY(k->AddKeyword(settingsKeyword(QStringLiteral("next"))));
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));

        QStringList expected = fieldsOf(*r);
        // MaxBid "1 5" is written as it is, is no amount at load, and so takes the upper limit 1.
        expected[column] = column == 1 ? QStringLiteral("1") : written; // "1 5" is no limit
        // The load passes the same limits as the save.
        auto loaded = load(1, 0);
        QCOMPARE(loaded->Count(), 2);
        QCOMPARE(fieldsOf(*loaded->Keywords()->at(0)), expected);
        QCOMPARE(loaded->Keywords()->at(1)->Keyword(), QStringLiteral("next"));
    }

    // A duplicate in another letter case is refused silently. A ;, the line breaks and a null
    // record are refused with three log lines in all.
    void addKeywordRefusals()
    {
        TestEnvironment env;
        auto k = account();
        QVERIFY(k->AddKeyword(settingsKeyword(QStringLiteral("Red"))));
        QVERIFY(!k->AddKeyword(settingsKeyword(QStringLiteral("RED"))));
        QVERIFY(env.errorLog().isEmpty()); // a duplicate is not reported
        QVERIFY(!k->AddKeyword(settingsKeyword(QStringLiteral("a;b"))));
        QVERIFY(!k->AddKeyword(settingsKeyword(QStringLiteral("a\r\nb"))));
        QVERIFY(!k->AddKeyword(settingsKeyword(QStringLiteral("a\nb"))));
        QVERIFY(!k->AddKeyword(KeywordPtr()));
        QCOMPARE(k->Count(), 1);
        const QStringList log = env.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 3);
        QVERIFY(log[0].startsWith(QStringLiteral("clsKeywords_AddKeyword error: ")));
    }

    // The keyword files are in Windows-1252: a keyword it cannot hold would come back from them
    // changed ("?" in place of each such character), as another keyword, and two of them could come
    // back as one, so that one's settings vanish. Such a keyword is refused; any other comes back as
    // it went.
    void keywordsComeBackFromTheFileAsTheyWent_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        // taken says whether AddKeyword accepts the keyword.
        QTest::addColumn<bool>("taken");
        QTest::addRow("Latin-1") << QStringLiteral("caf\u00e9 cr\u00e8me") << true;
        QTest::addRow("Windows-1252 only") << QStringLiteral("\u20ac deals \u2013 \u201cnow\u201d") << true;
        QTest::addRow("question mark") << QStringLiteral("why?") << true;
        QTest::addRow("Polish") << QStringLiteral("\u017cuk") << false;
        QTest::addRow("Chinese") << QStringLiteral("\u978b shoes") << false;
        QTest::addRow("outside the 16-bit plane") << QStringLiteral("shoes \U0001F45F") << false;
        // A UTF-16 file imported as bytes gives NUL characters; no control character is a keyword.
        QTest::addRow("NUL") << QString(QStringLiteral("b\0o\0o\0t\0s")) << false;
        QTest::addRow("tab") << QStringLiteral("red\tshoes") << false;
        QTest::addRow("escape") << QStringLiteral("\x1b[0m shoes") << false;
        QTest::addRow("DEL") << QStringLiteral("shoes\x7f") << false;
        // clang-format on
    }
    void keywordsComeBackFromTheFileAsTheyWent()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        auto r = settingsKeyword(text);
        r->setMaxBid(QStringLiteral("7"));
        // AddKeyword's answer must match the row.
        QCOMPARE(k->AddKeyword(r), taken);
        // A keyword of the same letters but the one the file cannot hold.
        auto other = settingsKeyword(QStringLiteral("\u0142uk"));
        // This keyword is refused in every row, so it never reaches the files.
        other->setMaxBid(QStringLiteral("3"));
        // Its result goes unchecked here; the Count() comparison below covers it.
        k->AddKeyword(other);
        QVERIFY(k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QVERIFY(k->SaveKeywords());

        // Both files are written and read back, so the lookup merge is checked as well as the
        // settings load.
        auto loaded = load(1, 0);
        loaded->FillKeywordsLookupValue(true);
        QCOMPARE(loaded->Count(), k->Count());
        // Each accepted keyword must come back with the same text and its own MaxBid.
        for (const auto &entry : *k->Keywords()) {
            const KeywordPtr back = loaded->Keywords()->item(entry.record->Keyword());
            QVERIFY2(back, qPrintable(entry.record->Keyword()));
            QCOMPARE(back->Keyword(), entry.record->Keyword());
            QCOMPARE(back->MaxBid(), entry.record->MaxBid());
        }
        if (!taken)
            QVERIFY(env.errorLog().startsWith(QStringLiteral("clsKeywords_AddKeyword error: ")));
    }

    // Refused with its own log line, the control character shown as a blank.
    void aControlCharacterIsRefusedWithItsLogLine()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        // QStringLiteral keeps the embedded NUL, so the keyword has three characters and the log
        // shows it as "b o".
        QVERIFY(!k->AddKeyword(settingsKeyword(QString(QStringLiteral("b\0o")))));
        QCOMPARE(env.errorLog(), QStringLiteral("clsKeywords_AddKeyword error: a keyword holding a control character "
                                                "cannot be stored: b o\r\n"));
        QCOMPARE(k->Count(), 0);
    }

    // A settings line whose keyword holds a control character is refused at load too, and kept in
    // the file as it stands.
    void aControlCharacterLineIsKeptAsItStands()
    {
        TestEnvironment env;
        FakeUi ui;
        // The length is passed explicitly, so the embedded NUL bytes stay in the array.
        const QByteArray bad("\xff\xfe"
                             "b\0o\0o\0t\0s\0;1;0.1;True;;;;0;;;-1;3;www.x.example;Fixed;0.01;False;;1234567;False\r\n",
                             83);
        writeSettings("shoes;2;0.1;True;;;;0;;;-1;3;www.x.example;Fixed;0.01;False;;1234567;False\r\n" + bad);
        auto k = load();
        QCOMPARE(k->Count(), 1);
        QVERIFY(env.errorLog().contains(QStringLiteral("a keyword holding a control character cannot be stored; the "
                                                       "line is kept as it stands (line 2)")));
        QVERIFY(k->SaveKeywordsSetting(0.5f, 0.1f, kDefaultURL));
        // The refused line is written back unchanged after shoes.
        QVERIFY(readFileBytes(settingsPath()).endsWith(bad));
    }

    // A named pipe at the settings path makes the load fail. The save then refuses to replace it,
    // so the pipe is still there and no regular file takes its place.
    void unreadableFileIsNotOverwritten()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = settingsPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // A named pipe exists but is no file that can be read; renaming over it would succeed.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        auto k = load();
        QCOMPARE(k->Count(), 0);
        QCOMPARE(ui.mainWindow.panels.value(kDescription),
                 QStringLiteral("Error occur while loading keyword settings"));
        QVERIFY(k->AddKeyword(settingsKeyword(QStringLiteral("new"))));
        QVERIFY(!k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QVERIFY(!QFileInfo(path).isFile());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QStringLiteral("Error occur while saving keyword settings"));
        QVERIFY(env.errorLog().contains(QStringLiteral("clsKeywords_SaveKeywordsSetting: ")));
    }

    // The save fails part way through the file; the log line names the system's reason.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("diskFull"); // or the file-size limit
        QTest::addColumn<int>("errorNumber");
        // Both rows cap writing at the old file's size, which the 250-record file exceeds.
        QTest::addRow("file-size limit") << false << EFBIG;
        QTest::addRow("disk fills up") << true << ENOSPC;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, diskFull);
        QFETCH(int, errorNumber);
        TestEnvironment env;
        FakeUi ui;
        QByteArray old;
        for (int i = 0; i < 50; ++i)
            old += "old" + QByteArray::number(i) + ";1;0.2;True;;;;;;;-1;3;u;Fixed;0.01;False;;1234567;False\r\n";
        writeSettings(old);
        auto k = load();
        QCOMPARE(k->Count(), 50);
        for (int i = 0; i < 200; ++i)
            k->AddKeyword(settingsKeyword(QStringLiteral("new%1").arg(i)));
        {
            // Only one of the two is made, and it lasts until the block ends, before the file is
            // read back.
            std::optional<FileSizeLimit> limit;
            std::optional<FullDisk> disk;
            if (diskFull)
                disk.emplace(old.size());
            else
                limit.emplace(old.size());
            QVERIFY(!k->SaveKeywordsSetting(1, 0, kDefaultURL));
        }
        QCOMPARE(readFileBytes(settingsPath()), old);
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QStringLiteral("Error occur while saving keyword settings"));
        QVERIFY(env.errorLog().startsWith(QStringLiteral("clsKeywords_SaveKeywordsSetting: ")));
        // The log must carry the system's text for the error number, as strerror gives it.
        QVERIFY2(env.errorLog().contains(QString::fromLocal8Bit(std::strerror(errorNumber))),
                 qPrintable(env.errorLog()));
        QVERIFY(!ui.busy.busy);
    }

    // A folder at the settings path makes the save fail and stays a folder, and the lookup file
    // beside it is left as it was.
    void folderWhereTheFileShouldBe()
    {
        TestEnvironment env;
        FakeUi ui;
        auto k = account();
        QVERIFY(QDir().mkpath(k->settingsFilePath()));
        const QByteArray lookup = "k;;;;;;;;;;\r\n";
        QVERIFY(writeFileBytes(k->lookupFilePath(), lookup));
        QVERIFY(k->AddKeyword(settingsKeyword(QStringLiteral("k"))));
        QVERIFY(!k->SaveKeywordsSetting(1, 0, kDefaultURL));
        QVERIFY(QFileInfo(k->settingsFilePath()).isDir());
        QCOMPARE(readFileBytes(k->lookupFilePath()), lookup);
        QCOMPARE(ui.mainWindow.panels.value(kDescription), QStringLiteral("Error occur while saving keyword settings"));
    }

    // An account name that would leave Accounts gives no account folder. Records can still be
    // added, but both saves fail, the load reports an error, and nothing is made outside.
    void refusedNamesHaveNoFolder()
    {
        TestEnvironment env;
        FakeUi ui;
        clsKeywords k;
        k.setEngine(QStringLiteral("FindWhat"));
        k.setAccountName(QStringLiteral("../escape"));
        QCOMPARE(k.accountFolder(), QString());
        QVERIFY(k.AddKeyword(settingsKeyword(QStringLiteral("k"))));
        QVERIFY(!k.SaveKeywordsSetting(1, 0, kDefaultURL));
        QVERIFY(!k.SaveKeywords());
        k.LoadKeywordsetting(1, 0, kDefaultURL);
        QCOMPARE(ui.mainWindow.panels.value(kDescription),
                 QStringLiteral("Error occur while loading keyword settings"));
        QVERIFY(!QFileInfo::exists(env.paths().programFolder() + QStringLiteral("Accounts/escape")));
        QVERIFY(!QFileInfo::exists(env.paths().programFolder() + QStringLiteral("escape")));
    }
};

QTEST_GUILESS_MAIN(tst_keywordsettings)
#include "tst_keywordsettings.moc"
