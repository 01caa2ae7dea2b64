/*
 * Table-driven tests for the shared helper procedures: time, address and Boolean parsing, text
 * flattening, window centring, ini and registry settings, document opening and tree nodes. Each
 * test builds its own TestEnvironment and, where a dialog or desktop call is involved, a FakeUi,
 * and reads their recorded state afterwards. It checks the error log for the text the procedures
 * write. Several data tables are also run once per system locale, so that the separators of that
 * locale cannot leak into the result.
 */
#include "FakeDocumentOpener.h"
#include "FakeUi.h"
#include "LocaleRuns.h"
#include "TestEnvironment.h"
#include "data/DataText.h"
#include "data/DocumentOpening.h"
#include "data/RegistryAPI.h"
#include "data/SettingKeys.h"
#include "data/modCommon.h"
#include "shell/AccountTreeNodes.h"

#include <QTest>

#include <functional>

using SettingRead = std::function<QString()>;
using SettingWrite = std::function<void(const QString &)>; // empty where a store is only read
// The settings tests keep readers and writers as std::function values in QTest data columns, and
// these declarations let QTest store and fetch those types.
Q_DECLARE_METATYPE(SettingRead)
Q_DECLARE_METATYPE(SettingWrite)

class tst_commonprocedures : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, because booleanValue changes the default QLocale and later
    // tests would otherwise parse under that locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void isValidTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        for (const QString &name : localeruns::names()) {
            // Locale names may carry an encoding suffix after a dot, and only the part before it
            // becomes the locale column and the row prefix.
            const QString l = name.section('.', 0, 0);
            // The QByteArray has to outlive the addRow calls below, since constData points into
            // it.
            const QByteArray tag = l.toLatin1();
            const char *locale = tag.constData();
            QTest::addRow("%s 23:59", locale) << l << "23:59" << true;
            QTest::addRow("%s 9:05", locale) << l << "9:05" << true;
            QTest::addRow("%s 00:00", locale) << l << "00:00" << true;
            QTest::addRow("%s 24:00", locale) << l << "24:00" << false;
            QTest::addRow("%s 12:60", locale) << l << "12:60" << false;
            QTest::addRow("%s 10:60", locale) << l << "10:60" << false;
            QTest::addRow("%s no colon", locale) << l << "1230" << false;
            QTest::addRow("%s ab:30", locale) << l << "ab:30" << false;
            // A third part is accepted only when it is a valid seconds field: "10:30:15" passes,
            // but "10:30:99", an empty third part and a fourth part all fail.
            QTest::addRow("%s seconds ignored", locale) << l << "10:30:15" << true;
            QTest::addRow("%s bad seconds", locale) << l << "10:30:99" << false;
            QTest::addRow("%s two colons, no seconds", locale) << l << "10:30:" << false;
            QTest::addRow("%s four parts", locale) << l << "10:30:15:00" << false;
            // These rows make sure the hour must be digits only, so a decimal point or comma from
            // any locale, an exponent or a sign makes the time invalid.
            QTest::addRow("%s decimal hour", locale) << l << "1.5:30" << false;
            QTest::addRow("%s decimal comma hour", locale) << l << "1,5:30" << false;
            QTest::addRow("%s half hour", locale) << l << "9.5:30" << false;
            QTest::addRow("%s exponent hour", locale) << l << "1e1:30" << false;
            QTest::addRow("%s plus sign", locale) << l << "+9:30" << false;
            QTest::addRow("%s three-digit hour", locale) << l << "009:30" << false;
            QTest::addRow("%s three-digit minutes", locale) << l << "9:030" << false;
            QTest::addRow("%s one-digit minutes", locale) << l << "9:5" << true;
            QTest::addRow("%s empty minutes", locale) << l << "10:" << false;
            QTest::addRow("%s empty hour", locale) << l << ":30" << false;
            QTest::addRow("%s negative hour", locale) << l << "-1:30" << false;
            QTest::addRow("%s letters after", locale) << l << "10:3x" << false;
            // Blanks around each part are tolerated, while "009" and "030" show that each part is
            // limited to two digits.
            QTest::addRow("%s blanks around", locale) << l << " 9 : 05 " << true;
        }
    }
    void isValidTime()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The locale is switched before the call and reset afterwards, so a failing QVERIFY here
        // leaves the locale unchanged for the next row.
        QVERIFY(localeruns::use(locale + ".UTF-8"));
        QCOMPARE(IsValidTime(text), valid);
        localeruns::reset();
    }

    void isValidURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("a.bc") << "a.bc" << true;
        // The expectations ask for at least two characters after the last dot: "a.b" fails and
        // "a.bc" passes.
        QTest::addRow("a.b") << "a.b" << false;
        QTest::addRow("no dot") << "localhost" << false;
        QTest::addRow("double dot") << "a..com" << false;
        QTest::addRow("scheme and path without dot") << "http://host/path" << false;
        QTest::addRow("full address") << "http://www.example.com/x" << true;
        // Passes because the trailing blank is counted as a second character after the dot; the
        // text is not trimmed first.
        QTest::addRow("not trimmed") << "a.b " << true;
    }
    void isValidURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidURL(text), valid);
    }

    void getHostFromURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addRow("scheme and path") << "http://h.x/p/q"
                                         << "h.x";
        QTest::addRow("no scheme") << "h.x/p"
                                   << "h.x";
        QTest::addRow("no path") << "https://h.x"
                                 << "h.x";
        // The host keeps its port, so everything up to the next "/" after the scheme belongs to
        // it.
        QTest::addRow("port kept") << "http://h.x:8080/p"
                                   << "h.x:8080";
        QTest::addRow("empty") << ""
                               << "";
        // A 40000-character prefix before "//" is skipped, so only the text between "//" and the
        // next "/" comes back.
        QTest::addRow("long address") << QString(40000, QLatin1Char('a')) + QStringLiteral("//h.x/p") << "h.x";
    }
    void getHostFromURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QCOMPARE(GetHostFromURL(url), host);
    }

    void flattenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flat");
        // CR followed by LF becomes one blank, but "\r\r" and "\n\r" each become two blanks, so
        // only that exact pair is merged.
        QTest::addRow("crlf") << "a\r\nb"
                              << "a b";
        QTest::addRow("two cr") << "a\r\rb"
                                << "a  b";
        QTest::addRow("lf and tab") << "a\nb\tc"
                                    << "a b c";
        QTest::addRow("lfcr") << "a\n\rb"
                              << "a  b";
        // A non-breaking space is removed rather than turned into a blank, so "1 000" with one
        // becomes "1000".
        QTest::addRow("nbsp removed") << QStringLiteral("1\u00a0000") << "1000";
    }
    void flattenText()
    {
        QFETCH(QString, text);
        QFETCH(QString, flat);
        QCOMPARE(FlattenText(text), flat);
    }

    void centerForm_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        // Horizontally the window is centred: (1280 - 400) / 2 = 440.
        QTest::addRow("1280x1024") << QSize(1280, 1024) << QSize(400, 300) << QPoint(440, 311);
        // (1025 - 400) / 2 = 312.5, and the expected 312 shows that the half is dropped.
        QTest::addRow("odd width truncates") << QSize(1025, 768) << QSize(400, 300) << QPoint(312, 195);
        // A window taller than the screen gets a negative top coordinate; nothing clamps it to
        // zero.
        QTest::addRow("taller than screen") << QSize(800, 600) << QSize(200, 700) << QPoint(300, -80);
        QTest::addRow("half rounds to even") << QSize(800, 605) << QSize(200, 100) << QPoint(300, 222);
    }
    void centerForm()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        QCOMPARE(CenterFormPosition(screen, window), position);
    }

    void isOnlineEngine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("online");
        QTest::addRow("findwhat lower case") << "findwhat" << true;
        QTest::addRow("Overture") << "Overture" << true;
        // A fragment of a listed name and the empty string both count as online, so the check is
        // not for a whole name.
        QTest::addRow("fragment") << "Over" << true;
        QTest::addRow("empty") << "" << true;
        // A longer name that merely contains a listed one is not online, and the same goes for any
        // unlisted name.
        QTest::addRow("Overture(FR)") << "Overture(FR)" << false;
        QTest::addRow("Kanoodle") << "Kanoodle" << true;
        QTest::addRow("Sprinks") << "SPRINKS" << true;
        QTest::addRow("Xuppa") << "Xuppa(Bay9)" << true;
        QTest::addRow("other engine") << "7SEARCH" << false;
    }
    void isOnlineEngine()
    {
        QFETCH(QString, name);
        QFETCH(bool, online);
        QCOMPARE(IsOnlineEngine(name), online);
    }

    void isEngineEnabled_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>" for no value
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("logged");
        // A missing value means enabled and is not an error; only text that is neither a number
        // nor a Boolean word writes to the log.
        QTest::addRow("missing") << "<missing>" << true << false;
        QTest::addRow("one") << "1" << true << false;
        QTest::addRow("zero") << "0" << false << false;
        QTest::addRow("other number") << "2" << true << false;
        QTest::addRow("True") << "True" << true << false;
        QTest::addRow("false") << "false" << false << false;
        // Damaged text still counts as enabled, and the error line is written to the log as well.
        QTest::addRow("damaged counts as on") << "maybe" << true << true;
    }
    void isEngineEnabled()
    {
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        QFETCH(bool, logged);
        TestEnvironment env;
        // The key is created even for the missing row, so that the test exercises a missing value
        // rather than a missing key.
        CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Engine);
        if (stored != QLatin1String("<missing>"))
            SetRegistryValue(HKEY_CURRENT_USER, regkeys::Engine, QStringLiteral("FindWhat"), REG_SZ, stored);
        QCOMPARE(IsEngineEnabled(QStringLiteral("FindWhat")), enabled);
        QCOMPARE(env.errorLog().contains(QStringLiteral("modCommon_IsEngineEnabled error")), logged);
    }

    void iniProcedures()
    {
        TestEnvironment env;
        const QString path = env.root() + QStringLiteral("/a.dat");
        // SetIniValue reports success as the string "1" and failure as "0", not as a bool.
        QCOMPARE(SetIniValue(path, QStringLiteral("Login Detail"), QStringLiteral("UserName"), QStringLiteral("bob  ")),
                 QStringLiteral("1"));
        // Blanks at the right end are removed by the reader.
        QCOMPARE(GetIniValue(path, QStringLiteral("login detail"), QStringLiteral("username")), QStringLiteral("bob"));
        // Written by hand with CRLF line ends so that the reader is tested on a value longer than
        // it returns.
        QVERIFY(writeFileBytes(path, "[s]\r\nk=" + QByteArray(600, 'v') + "\r\nz=a\0b\r\n"));
        // The 600-character value comes back cut to 559 characters.
        QCOMPARE(GetIniValue(path, QStringLiteral("s"), QStringLiteral("k")).size(), 559);
        // Section and key names are matched without regard to case, and a missing key gives a null
        // QString.
        QCOMPARE(GetIniValue(path, QStringLiteral("s"), QStringLiteral("missing")), QString());
        // Writing into a folder that does not exist fails and returns "0"; no folder is created.
        QCOMPARE(SetIniValue(env.root() + QStringLiteral("/none/x.dat"), QStringLiteral("s"), QStringLiteral("k"),
                             QStringLiteral("v")),
                 QStringLiteral("0"));
    }

    void trimNull()
    {
        // Everything from the first NUL character onwards is dropped; text without one is returned
        // unchanged.
        QCOMPARE(TrimNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
        QCOMPARE(TrimNull(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void windowsDirectoryEndsWithSlash()
    {
        TestEnvironment env;
        QVERIFY(GetWindowsDirectoryPath().endsWith(QLatin1Char('/')));
        // The path comes from the environment's paths, not from the real system, and it must
        // already exist as a folder.
        QCOMPARE(GetWindowsDirectoryPath(), env.paths().windowsFolder());
        QVERIFY(QFileInfo(GetWindowsDirectoryPath()).isDir());
    }

    void openFailureIsToldOnce()
    {
        TestEnvironment env;
        FakeUi ui;
        FakeDocumentOpener opener;
        // The canonical path is used because the opener compares file paths after resolving links;
        // the blank in the name checks that the message keeps it as is.
        const QString file = QDir(env.paths().programFolder()).canonicalPath() + "/reports/FindWhat/a b.html";
        QVERIFY(writeFileBytes(file, "<html></html>"));

        // Handed over: nothing is said until the opener has ended.
        QVERIFY(OpenDocument(file, 1, OpenFailure{"Report", noProgramForFile(file)}) != 0);
        QVERIFY(ui.messageBox.shown.isEmpty());
        // The fake opener's failure is what triggers the message box, exactly one, with the title
        // given in OpenFailure.
        opener.fail(0);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown.first().title, QString("Report"));
        QCOMPARE(ui.messageBox.shown.first().text, "No program could open the file " + file);
        QVERIFY(
            env.errorLog().contains("modCommon_OpenDocument error: No program could open the file " + file + "\r\n"));

        // A web address no program takes is logged without its query, and shows nothing.
        QVERIFY(OpenDocument("http://www.example.com/a?session=secret", 1) != 0);
        opener.fail(1);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        // The logged address stops before "?", so query values never reach the log.
        QVERIFY(env.errorLog().contains(
            "modCommon_OpenDocument error: No program could open the address http://www.example.com/a\r\n"));
        QVERIFY(!env.errorLog().contains("secret"));
    }

    void openDocument_data()
    {
        // The placeholder is swapped for the canonical program folder in both columns before the
        // call.
        QTest::addColumn<QString>("target"); // "<program>" stands for a file in the program folder
        QTest::addColumn<QString>("opened"); // "" when refused
        QTest::addRow("http") << "http://www.example.com/a?b=1"
                              << "http://www.example.com/a?b=1";
        QTest::addRow("https") << "https://example.com"
                               << "https://example.com";
        QTest::addRow("www without scheme") << "www.example.com"
                                            << "http://www.example.com";
        // Blanks and braces are percent-encoded before the address is passed on, as the encoded
        // comparison below shows.
        QTest::addRow("unencoded blank and braces") << "http://www.example.com/a b?x={y}"
                                                    << "http://www.example.com/a%20b?x=%7By%7D";
        // Only http and https with a host are passed on; every other scheme, and an address
        // without a host, is refused and logged.
        QTest::addRow("no host") << "http:///etc/passwd"
                                 << "";
        QTest::addRow("file scheme") << "file:///etc/passwd"
                                     << "";
        QTest::addRow("javascript") << "javascript://alert(1)"
                                    << "";
        QTest::addRow("ftp") << "ftp://example.com/x"
                             << "";
        // Local files are opened only when they exist inside the program folder.
        QTest::addRow("outside file") << "/etc/hostname"
                                      << "";
        QTest::addRow("missing program file") << "<program>/reports/none.html"
                                              << "";
        QTest::addRow("program file") << "<program>/reports/FindWhat/a.html"
                                      << "<program>/reports/FindWhat/a.html";
        // A path that climbs out of the program folder through ".." is refused, even though it
        // begins with the folder.
        QTest::addRow("escape from program folder") << "<program>/reports/../../../../etc/hostname"
                                                    << "";
    }
    void openDocument()
    {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        TestEnvironment env;
        FakeUi ui;
        const QString program = QDir(env.paths().programFolder()).canonicalPath();
        QVERIFY(writeFileBytes(program + QStringLiteral("/reports/FindWhat/a.html"), "<html></html>"));
        // The canonical path matches what OpenDocument resolves, so the comparison also holds
        // where the temporary folder is reached through a link.
        target.replace(QStringLiteral("<program>"), program);
        opened.replace(QStringLiteral("<program>"), program);
        const qint16 result = OpenDocument(target, 1);
        if (opened.isEmpty()) {
            QCOMPARE(result, qint16(0));
            QVERIFY(ui.desktop.opened.isEmpty());
            QVERIFY(env.errorLog().contains(QStringLiteral("modCommon_OpenDocument error")));
        } else {
            QVERIFY(result != 0);
            QCOMPARE(ui.desktop.opened.size(), 1);
            const QUrl url = ui.desktop.opened.constFirst();
            // Local files are compared as paths and web addresses in their encoded form, so
            // percent-encoding is part of the check.
            QCOMPARE(url.isLocalFile() ? url.toLocalFile() : QString::fromLatin1(url.toEncoded()), opened);
            QVERIFY(!ui.busy.busy);
            // The busy indicator must be switched on and back off, at least two changes, and end
            // up off.
            QVERIFY(ui.busy.changes >= 2);
        }
    }

    void addNewNode()
    {
        TestEnvironment env;
        FakeUi ui;
        // The parent node has to exist in the main window's tree before a child can be added under
        // it.
        ui.mainWindow.nodes.insert(QStringLiteral("EngineFindWhat"), QStringLiteral("Root"));
        QVERIFY(AddNewNode(QStringLiteral("EngineFindWhat"), QStringLiteral("ChildFindWhatacc1"),
                           QStringLiteral("acc1"), QStringLiteral("AccountFolder")));
        QCOMPARE(ui.mainWindow.nodes.value(QStringLiteral("ChildFindWhatacc1")), QStringLiteral("EngineFindWhat"));
        // Adding the same child key again fails, and so does adding under a parent that does not
        // exist.
        QVERIFY(!AddNewNode(QStringLiteral("EngineFindWhat"), QStringLiteral("ChildFindWhatacc1"),
                            QStringLiteral("acc1"), QStringLiteral("AccountFolder")));
        QVERIFY(!AddNewNode(QStringLiteral("EngineNone"), QStringLiteral("ChildNoneacc"), QStringLiteral("acc"),
                            QStringLiteral("AccountFolder")));
        // Each of the two failures writes one log line, so exactly two are expected.
        QCOMPARE(env.errorLog().count(QStringLiteral("modCommon_AddNewNodeError: ")), 2);
    }

    // One reader of stored Booleans serves the preferences, the account files, the keywords' AutoBid
    // and the main window; each caller decides what "nothing" means to it.
    void booleanValue_data()
    {
        // clang-format off
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // An int column lets one table express true, false and "no Boolean at all".
        QTest::addColumn<int>("value"); // -1: no Boolean
        QTest::addRow("True") << "C" << "True" << 1;
        QTest::addRow("False in mixed capitals") << "C" << "fAlSe" << 0;
        QTest::addRow("blanks around") << "C" << "  TRUE " << 1;
        // Numbers follow the rule that zero is false and any other value is true, so "-1" and
        // "0.5" are true and "0.0" is false.
        QTest::addRow("minus one") << "C" << "-1" << 1;
        QTest::addRow("zero") << "C" << "0" << 0;
        QTest::addRow("zero with decimals") << "C" << "0.0" << 0;
        QTest::addRow("a fraction") << "C" << "0.5" << 1;
        QTest::addRow("empty") << "C" << "" << -1;
        QTest::addRow("blanks only") << "C" << "   " << -1;
        QTest::addRow("another word") << "C" << "yes" << -1;
        // Text is accepted only when, after trimming, it is a whole Boolean word or a number;
        // "True1" and "yes" give no value.
        QTest::addRow("word and digit") << "C" << "True1" << -1;
        // Numbers are parsed in the default QLocale, so "0,5" is read as one half under German.
        QTest::addRow("German fraction") << "de_DE" << "0,5" << 1;
        QTest::addRow("German zero") << "de_DE" << "0,0" << 0;
        // clang-format on
    }
    void booleanValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, value);
        // The locale is set through the default, so cleanup must restore it afterwards.
        QLocale::setDefault(QLocale(locale));
        const std::optional<bool> read = datatext::booleanValue(text);
        QCOMPARE(read.has_value(), value >= 0);
        if (read)
            QCOMPARE(int(*read), value);
    }

    // The three readers of a leading number, each with its own rule: a decimal part ("." and a
    // sign, nothing after the first other character), a number with blanks inside skipped and an
    // exponent read, and a 16-bit count of digits alone.
    void leadingNumbers_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("decimal");
        QTest::addColumn<double>("skippingBlanks");
        QTest::addColumn<int>("int16"); // -1: none
        QTest::addRow("count and word") << "12 pages" << 12.0 << 12.0 << 12;
        QTest::addRow("fraction and word") << "1.5abc" << 1.5 << 1.5 << 1;
        QTest::addRow("range") << "2-4" << 2.0 << 2.0 << 2;
        // The decimal readers skip a leading blank and accept a sign, but the 16-bit reader
        // rejects both.
        QTest::addRow("blank before") << " 7" << 7.0 << 7.0 << -1;
        QTest::addRow("negative") << "-3" << -3.0 << -3.0 << -1;
        // Only LeadingNumberSkippingBlanks reads across the inner blank and the exponent, giving
        // 1000; the others stop at 1.
        QTest::addRow("blank inside") << "1 000" << 1.0 << 1000.0 << 1;
        QTest::addRow("exponent") << "1e3" << 1.0 << 1000.0 << 1;
        QTest::addRow("largest 16-bit") << "32767" << 32767.0 << 32767.0 << 32767;
        // 32768 does not fit in 16 bits, so leadingInt16 returns false and leaves the number
        // unchecked.
        QTest::addRow("beyond 16 bits") << "32768" << 32768.0 << 32768.0 << -1;
        QTest::addRow("no number") << "abc" << 0.0 << 0.0 << -1;
        QTest::addRow("empty") << "" << 0.0 << 0.0 << -1;
        // clang-format on
    }
    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, decimal);
        QFETCH(double, skippingBlanks);
        QFETCH(int, int16);
        QCOMPARE(datatext::leadingDecimal(text), decimal);
        QCOMPARE(LeadingNumberSkippingBlanks(text), skippingBlanks);
        int number = -1;
        // number starts at -1, so for a failed read only the return value is compared.
        QCOMPARE(datatext::leadingInt16(text, number), int16 >= 0);
        if (int16 >= 0)
            QCOMPARE(number, int16);
    }

    // A store read under two spellings of one key would keep two values apart on a store that
    // tells case, and the Windows rules make them one: every name of a table is its own.
    void settingKeysAreDistinct()
    {
        for (const QList<SettingKey> &table : {preferencekeys::table(), versionkeys::table()}) {
            QSet<QString> names;
            for (const SettingKey &key : table) {
                // Names are compared case-folded, and the failure message shows the duplicate
                // name.
                QVERIFY2(!names.contains(key.name.toCaseFolded()), qPrintable(key.name));
                names.insert(key.name.toCaseFolded());
            }
        }
    }

    // Every store reads its own registry key under the name the stored values carry, a missing
    // value as the key's default; a write makes the key first.
    void settingKeysUseTheirStore_data()
    {
        QTest::addColumn<QString>("registryKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<SettingRead>("read");
        QTest::addColumn<SettingWrite>("write");

        const auto preference = [](preferencekeys::Key k) {
            // Each lambda wraps one key in a SettingRead or SettingWrite, so every row can call
            // the store's reader and writer without knowing its key type.
            return SettingRead([k] { return preferencekeys::read(k); });
        };
        const auto writePreference = [](preferencekeys::Key k) {
            return SettingWrite([k](const QString &v) { preferencekeys::write(k, v); });
        };
        const auto version = [](versionkeys::Key k) { return SettingRead([k] { return versionkeys::read(k); }); };
        using namespace preferencekeys;
        QTest::addRow("first Preference key") << regkeys::Preference << "AccessType"
                                              << "1" << preference(AccessType) << writePreference(AccessType);
        QTest::addRow("SMTPPort") << regkeys::Preference << "SMTPPort"
                                  << "25" << preference(SMTPPort) << writePreference(SMTPPort);
        QTest::addRow("LogoPosition") << regkeys::Preference << "LogoPosition"
                                      << "Top" << preference(LogoPosition) << writePreference(LogoPosition);
        QTest::addRow("ColumOrder") << regkeys::Preference << "ColumOrder"
                                    << "" << preference(ColumOrder) << writePreference(ColumOrder);
        QTest::addRow("last Preference key") << regkeys::Preference << "URLBoxStatus"
                                             << "False" << preference(URLBoxStatus) << writePreference(URLBoxStatus);
        // The Version store is only read here, so an empty SettingWrite tells the test to skip the
        // write step.
        QTest::addRow("Version") << regkeys::Version << "Version"
                                 << "" << version(versionkeys::Version) << SettingWrite();
        QTest::addRow("Location") << regkeys::Version << "Location"
                                  << "" << version(versionkeys::Location) << SettingWrite();
    }
    void settingKeysUseTheirStore()
    {
        QFETCH(QString, registryKey);
        QFETCH(QString, name);
        QFETCH(QString, defaultValue);
        QFETCH(SettingRead, read);
        QFETCH(SettingWrite, write);
        TestEnvironment env;
        // A fresh TestEnvironment has no stored values, so the first read must give the key's
        // default.
        QCOMPARE(read(), defaultValue);

        if (write) {
            write(QStringLiteral("written"));
            // The written value is read back directly from the registry under the row's key and
            // name, showing that the writer created the key.
            QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, registryKey, name, REG_SZ, QString()),
                     QStringLiteral("written"));
        }

        // The key is created first so that the direct write also works for read-only stores, where
        // no writer made it.
        CreateRegistryKey(HKEY_CURRENT_USER, registryKey);
        SetRegistryValue(HKEY_CURRENT_USER, registryKey, name, REG_SZ, QStringLiteral("stored"));
        QCOMPARE(read(), QStringLiteral("stored"));
    }

    void appendCollection()
    {
        QStringList target{QStringLiteral("a")};
        const QStringList source{QStringLiteral("b"), QStringLiteral("a")};
        QStringList &result = AppendCollection(target, source);
        // AppendCollection returns the same list it was given, not a copy.
        QCOMPARE(&result, &target);
        // Items are appended in source order, and duplicates of items already in the list are
        // kept.
        QCOMPARE(target, (QStringList{"a", "b", "a"}));
    }
};

QTEST_GUILESS_MAIN(tst_commonprocedures)
#include "tst_commonprocedures.moc"
