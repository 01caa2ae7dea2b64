/*
 * Drives the configuration dialog against the settings store of a test environment. Each test
 * builds a Stored fixture, which saves the defaults through clsPreference so every value exists,
 * and overrides single values with setPreference. It then opens frmPreference, edits named child
 * widgets, and clicks OK or Cancel or closes the window. Results are read back with preference,
 * with a fresh clsPreference, or by comparing the store's raw bytes before and after. FakeUi
 * records message boxes instead of showing them, so each refusal is checked by its text, title and
 * icon, the tab left current and the focused box.
 */
#include "FakeUi.h"
#include "MockClock.h"
#include "TestEnvironment.h"
#include "data/RegistryAPI.h"
#include "data/clsPreference.h"
#include "net/ConnectionSettings.h"
#include "shell/ui/frmPreference.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

QString preference(const QString &name)
{
    return GetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, QStringLiteral("<none>"));
}

void setPreference(const QString &name, const QString &value)
{
    // Creating the key before writing lets this be called whether or not the key already exists.
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Preference);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Preference, name, REG_SZ, value);
}

template <typename T> T *namedChild(QWidget &w, const QString &name)
{
    // findChild searches all descendants and returns null when no child has the name; callers
    // dereference the result at once, so each name used here must match an objectName in the
    // dialog.
    return w.findChild<T *>(name);
}

QLineEdit *box(QWidget &w, const QString &name)
{
    return namedChild<QLineEdit>(w, name);
}

// The preferences as a user who has used the program before has them: every value stored.
struct Stored
{
    // The members are constructed before this body runs, so the environment and the mock clock
    // exist here. The clock is installed before GetSettings because that call stamps today's check
    // date.
    Stored()
    {
        Clock::setCurrent(&clock);
        clsPreference p;
        p.GetSettings(); // the defaults, the version stamp and today's check date
        QVERIFY(p.SaveSettings());
    }
    // The pointer is cleared before the members are destroyed, so nothing is left pointing at the
    // destroyed mock clock.
    ~Stored() { Clock::setCurrent(nullptr); }
    // The raw bytes of the store file; comparing them before and after an action shows that
    // nothing at all was written, not just that one value kept its text.
    QByteArray store() const { return readFileBytes(env.paths().registryPath()); }

    TestEnvironment env;
    FakeUi ui;
    MockClock clock;
};

} // namespace

// The configuration dialog: what it shows of the stored preferences, OK's checks in their order,
// what OK stores and that Cancel and the close box store nothing.
class tst_preference_dialog : public QObject
{
    Q_OBJECT

private slots:
    // Rows pair the stored AccessType with the option the dialog checks, whether the proxy and
    // port boxes are enabled, and what OK writes back. For example, stored "0" checks optProxy1,
    // so OK stores "1".
    void connectionModeAtLoad_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("boxesOn");
        QTest::addColumn<QString>("savedAs");
        QTest::addRow("default") << "0" << "optProxy1" << false << "1";
        QTest::addRow("direct") << "1" << "optProxy1" << false << "1";
        QTest::addRow("proxy") << "2" << "optProxy2" << true << "2";
        // clang-format on
    }
    void connectionModeAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(bool, boxesOn);
        QFETCH(QString, savedAs);
        // The fixture comes first so that the values set next overwrite its saved defaults.
        Stored s;
        setPreference("AccessType", stored);
        setPreference("Proxy", "cache.example");
        setPreference("Port", "3128");
        // The dialog is checked without being shown, so it must read the stored values while it is
        // constructed.
        frmPreference dialog;
        QCOMPARE(dialog.windowTitle(), "Configuration");
        QCOMPARE(namedChild<QTabWidget>(dialog, "SSTab1")->currentIndex(), 0);
        QVERIFY(namedChild<QRadioButton>(dialog, chosen)->isChecked());
        QCOMPARE(box(dialog, "txtProxy")->isEnabled(), boxesOn);
        QCOMPARE(box(dialog, "txtPort")->isEnabled(), boxesOn);
        // In direct mode the boxes show empty text even though a proxy is stored; the checks after
        // OK show that the stored proxy survives.
        QCOMPARE(box(dialog, "txtProxy")->text(), boxesOn ? "cache.example" : "");
        QCOMPARE(box(dialog, "txtPort")->text(), boxesOn ? "3128" : "");
        // OK on a dialog that was never shown must still accept it and show no message box.
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        QVERIFY(s.ui.messageBox.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(preference("AccessType"), savedAs);
        // Direct keeps the stored proxy unchecked and unchanged.
        QCOMPARE(preference("Proxy"), "cache.example");
        QCOMPARE(preference("Port"), "3128");
    }

    // A radio click takes effect at once. optProxy2 enables both boxes, and optProxy0 disables
    // them but keeps the typed text. The dialog's own preference object reads AccessType 0 before
    // any OK.
    void choosingAnOptionSwitchesTheBoxes()
    {
        Stored s;
        frmPreference dialog;
        auto *proxy = box(dialog, "txtProxy");
        namedChild<QRadioButton>(dialog, "optProxy2")->click();
        QVERIFY(proxy->isEnabled());
        QVERIFY(box(dialog, "txtPort")->isEnabled());
        proxy->setText("typed.example");
        namedChild<QRadioButton>(dialog, "optProxy0")->click();
        QVERIFY(!proxy->isEnabled());
        QCOMPARE(proxy->text(), "typed.example");
        QCOMPARE(dialog.preference().AccessType(), 0);
    }

    // An empty message column means OK saves; storedProxy and storedSmtpPort are then the stored
    // results. Otherwise, tab and focus give where the refusal leaves the user.
    void okChecks_data()
    {
        // clang-format off
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("smtpPort");
        QTest::addColumn<QString>("timeOut");
        QTest::addColumn<QString>("message"); // "" when OK saves
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("storedProxy");
        QTest::addColumn<QString>("storedSmtpPort");

        const QString address = "Invalid Proxy Server address.";
        const QString port = "Invalid Proxy Port Number.";
        // Each proxy refusal shows the address message on tab 0 with focus in txtProxy.
        QTest::addRow("empty proxy") << "" << "8080" << "25" << "30" << address << 0 << "txtProxy" << "" << "";
        QTest::addRow("scheme only") << "http://" << "8080" << "25" << "30" << address << 0 << "txtProxy" << ""
                                     << "";
        QTest::addRow("http://p") << "http://p" << "8080" << "25" << "30" << "" << 0 << "" << "p" << "25";
        QTest::addRow("HTTP://p") << "HTTP://p" << "8080" << "25" << "30" << "" << 0 << "" << "p" << "25";
        QTest::addRow("scheme inside") << "x http://y" << "8080" << "25" << "30" << "" << 0 << "" << "x http://y"
                                       << "25";
        // Letters, a fraction, 0, a value above 65535 and an empty box are all refused as a proxy
        // port, with focus in txtPort.
        for (const char *bad : {"a", "1.5", "0", "70000", ""})
            QTest::addRow("port '%s'", bad) << "p" << bad << "25" << "30" << port << 0 << "txtPort" << "" << "";
        // An empty SMTP box is accepted and the stored SMTP port then reads "25".
        QTest::addRow("empty SMTP port") << "p" << "8080" << "" << "30" << "" << 0 << "" << "p" << "25";
        QTest::addRow("SMTP port words") << "p" << "8080" << "smtp" << "30" << "InVaid SMTP Port number." << 0
                                         << "txtSMTPPort" << "" << "";
        // The time-out box lives on tab 1, so its refusal switches to tab 1; the proxy and SMTP
        // refusals go to tab 0.
        QTest::addRow("time-out words") << "p" << "8080" << "25" << "long" << "Invaid Time out Valid." << 1
                                        << "txtTimeOut" << "" << "";
        // Values nothing can use are refused here, not found later by a report mail that stops.
        for (const char *bad : {"0", "65536", "-25", "25.5", "99999"})
            QTest::addRow("SMTP port %s", bad) << "p" << "8080" << bad << "30" << "InVaid SMTP Port number." << 0
                                               << "txtSMTPPort" << "" << "";
        // The SMTP port range is 1 to 65535 inclusive; 0 and 65536 in the row above are refused.
        for (const char *good : {"1", "65535", "587"})
            QTest::addRow("SMTP port %s", good) << "p" << "8080" << good << "30" << "" << 0 << "" << "p" << good;
        // Other spellings of a port are stored as the number the report mail then uses.
        for (const char *spelling : {"2525.0", " 2525.00 ", "2525.", " 2525", "02525"})
            QTest::addRow("SMTP port '%s'", spelling) << "p" << "8080" << spelling << "30" << "" << 0 << "" << "p"
                                                      << "2525";
        QTest::addRow("time-out below 0") << "p" << "8080" << "25" << "-1" << "Invaid Time out Valid." << 1
                                          << "txtTimeOut" << "" << "";
        // A time-out of 0 is accepted, while -1 above is refused.
        QTest::addRow("time-out 0") << "p" << "8080" << "25" << "0" << "" << 0 << "" << "p" << "25";
        // All four boxes are invalid here, yet only the proxy message shows. The proxy is checked
        // before the port, SMTP port and time-out, and checking stops at the first refusal.
        QTest::addRow("proxy first") << "" << "x" << "x" << "x" << address << 0 << "txtProxy" << "" << "";
        // clang-format on
    }
    // The proxy option is chosen so that the proxy and port checks apply. The test starts on tab 3
    // so that a refusal's switch to tab 0 or 1 shows as a change.
    void okChecks()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, port);
        QFETCH(QString, smtpPort);
        QFETCH(QString, timeOut);
        QFETCH(QString, message);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, storedProxy);
        QFETCH(QString, storedSmtpPort);
        Stored s;
        const QByteArray before = s.store();
        frmPreference dialog;
        // The dialog is shown because focusWidget and isVisible only mean something for a visible
        // window.
        dialog.show();
        namedChild<QRadioButton>(dialog, "optProxy2")->click();
        box(dialog, "txtProxy")->setText(proxy);
        box(dialog, "txtPort")->setText(port);
        box(dialog, "txtSMTPPort")->setText(smtpPort);
        box(dialog, "txtTimeOut")->setText(timeOut);
        namedChild<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(3);
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        if (message.isEmpty()) {
            // On failure, QVERIFY2 prints the texts of any boxes that were shown.
            QVERIFY2(s.ui.messageBox.shown.isEmpty(), qPrintable(s.ui.messageBox.texts().join(" | ")));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(preference("AccessType"), "2");
            QCOMPARE(preference("Proxy"), storedProxy);
            QCOMPARE(preference("Port"), "8080");
            QCOMPARE(preference("SMTPPort"), storedSmtpPort);
            return;
        }
        // Exactly one box: the checks stop at the first refusal.
        QCOMPARE(s.ui.messageBox.shown.size(), 1);
        const FakeMessageBox::Shown &shown = s.ui.messageBox.shown.first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.title, "Preference");
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QCOMPARE(namedChild<QTabWidget>(dialog, "SSTab1")->currentIndex(), tab);
        QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), focus);
        QVERIFY(dialog.isVisible());
        // A refused OK leaves the store byte for byte unchanged, so no box is written, even one
        // that passed its own check, until every check passes.
        QCOMPARE(s.store(), before);
    }

    // The time-out is stored as the whole number of seconds the requests then wait, read as they
    // read it, in the user's locale too; any other text is refused where it was typed.
    void timeOutSpellings_data()
    {
        // An empty stored column means refused; requestMs is the wait that readConnectionSettings
        // then reports for the stored text.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused
        QTest::addColumn<int>("requestMs");
        // clang-format off
        for (const char *locale : {"C", "de_DE", "fr_FR"}) {
            // The lambda captures the locale, so each spelling below is added once for each of the
            // three locales.
            auto row = [locale](const char *typed, const char *stored, int ms) {
                QTest::addRow("%s '%s'", locale, typed) << locale << typed << stored << ms;
            };
            row("45", "45", 45000);
            row("45.0", "45", 45000);
            row(" 45 ", "45", 45000);
            row("045", "45", 45000);
            row("+45", "45", 45000);
            // The stored number and the request's wait are separate columns. "1e2" is stored as
            // "100" but gives 60000 ms, as do "90" and the eleven-digit value, while "62" gives
            // 62000 ms.
            row("1e2", "100", 60000);
            row("0", "0", 0);
            row("62", "62", 62000);
            row("90", "90", 60000);
            row("99999999999", "99999999999", 60000);
            // Refused in every locale: a fraction, a negative, an exponent out of range, inf, nan,
            // an empty box and a trailing unit.
            row("45.5", "", 0);
            row("-1", "", 0);
            row("-0.5", "", 0);
            row("1e300", "", 0);
            row("inf", "", 0);
            row("nan", "", 0);
            row("", "", 0);
            row("45 s", "", 0);
        }
        // Where the user's numbers take a decimal comma.
        for (const char *locale : {"de_DE", "fr_FR"}) {
            // "45,0" is a whole number where the comma is the decimal separator, so it is stored
            // as "45". "45,5" is a fraction and refused. Under C the comma is not a separator, and
            // "45,0" is refused.
            QTest::addRow("%s '45,0'", locale) << locale << "45,0" << "45" << 45000;
            QTest::addRow("%s '45,5'", locale) << locale << "45,5" << "" << 0;
        }
        QTest::addRow("C '45,0'") << "C" << "45,0" << "" << 0;
        // clang-format on
    }
    // The locale is set before the dialog exists and put back to C right after OK, before any
    // check can return early. A failing row then cannot leave its locale for the next row.
    void timeOutSpellings()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, requestMs);
        QLocale::setDefault(QLocale(locale));
        Stored s;
        // A known time-out of 30 makes a refusal visible as an unchanged store.
        setPreference("TimeOut", "30");
        const QByteArray before = s.store();
        frmPreference dialog;
        dialog.show();
        box(dialog, "txtTimeOut")->setText(typed);
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        QLocale::setDefault(QLocale::c());
        if (stored.isEmpty()) {
            QCOMPARE(s.ui.messageBox.texts(), QStringList{"Invaid Time out Valid."});
            QCOMPARE(s.ui.messageBox.shown.first().icon, MsgIcon::Critical);
            QCOMPARE(namedChild<QTabWidget>(dialog, "SSTab1")->currentIndex(), 1);
            QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), "txtTimeOut");
            QCOMPARE(s.store(), before);
            return;
        }
        QVERIFY2(s.ui.messageBox.shown.isEmpty(), qPrintable(s.ui.messageBox.texts().join(" | ")));
        QCOMPARE(preference("TimeOut"), stored);
        // Every request reads the stored value, under the same locale, to the same time-out.
        QLocale::setDefault(QLocale(locale));
        // Reading is done under the row's locale, as a request would read the stored text.
        const ConnectionSettings settings = readConnectionSettings("frmHTTP");
        QLocale::setDefault(QLocale::c());
        QCOMPARE(settings.timeOutMs, requestMs);
        // Reading the stored value must log no error.
        QCOMPARE(s.env.errorLog(), QString());
        // A new dialog shows the stored text, not the typed one; for example, "045" typed comes
        // back as "45".
        frmPreference again;
        QCOMPARE(box(again, "txtTimeOut")->text(), stored);
    }

    // Every text the dialog stores comes back from the settings store as it was typed, or is
    // refused where it was typed: the store gives back values of up to 1023 characters.
    void storedTexts_data()
    {
        // value names the stored value that the box writes, and label is the word used in its
        // too-long message.
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" when stored
        QTest::addColumn<int>("tab");
        // Ties each box to its stored value name, its message label and the tab that holds it.
        struct Box
        {
            const char *name;
            const char *value;
            const char *label;
            int tab;
        };
        // clang-format off
        const Box boxes[] = {
            {"txtProxy", "Proxy", "Proxy Server", 0},
            {"txtMailServer", "SMTPServer", "Outgoing Mail (SMTP) Server", 0},
            {"txtHTTPUsername", "Auth_Username", "Username", 1},
            {"txtReporterName", "ReporterName", "Name", 2},
            {"txtCompanyName", "CompanyName", "Company name", 2},
            {"txtReporterWeb", "WebSite", "Web site", 2},
            {"txtLogoURL", "LogoURL", "Logo URL", 2},
            {"txtMaxListing", "MaxListing", "Number of keywords per page", 3},
        };
        for (const Box &b : boxes) {
            // The label fills both %1 places, giving for example "The Proxy Server is too long to
            // be stored. Please specify a shorter Proxy Server."
            const QString tooLong = QStringLiteral("The %1 is too long to be stored. Please specify a shorter %1.")
                                        .arg(QString::fromLatin1(b.label));
            auto row = [&](const char *spelling, const QString &typed, const QString &message) {
                QTest::addRow("%s %s", b.name, spelling) << b.name << b.value << typed << message << b.tab;
            };
            // 1023 characters is the longest text the store gives back; one more is refused.
            row("1023 characters", QString(1023, 'n'), "");
            row("1024 characters", QString(1024, 'n'), tooLong);
            row("cyrillic", QStringLiteral("\u0418\u0432\u0430\u043d \U0001F600"), "");
            // Quotes and surrounding blanks must come back exactly as typed.
            row("in quotes", "'Carol'", "");
            row("blanks around", "  Carol  ", "");
        }
        // The password is stored as "CVP1:" and the base64 of a 24-byte nonce, a 16-byte tag and
        // its UTF-8: at most 722 bytes fit in 1023 characters.
        const QString tooLong = "The Password is too long to be stored. Please specify a shorter Password.";
        // Worked limit: 24 + 16 + 722 = 762 bytes, whose base64 is 4 × 254 = 1016 characters, plus
        // 5 for "CVP1:" makes 1021, which fits. 723 bytes give 763, whose base64 is 1020
        // characters, plus 5 makes 1025, which does not fit.
        QTest::addRow("password 722 bytes") << "txtHTTPPassword" << "Auth_Password" << QString(722, 'p') << "" << 1;
        QTest::addRow("password 723 bytes") << "txtHTTPPassword" << "Auth_Password" << QString(723, 'p') << tooLong
                                            << 1;
        // Each of these letters takes two bytes in UTF-8, so 361 letters are 722 bytes and fit,
        // while 362 letters are 724 bytes and do not.
        QTest::addRow("password 361 two-byte letters")
            << "txtHTTPPassword" << "Auth_Password" << QString(361, QChar(0x043F)) << "" << 1;
        QTest::addRow("password 362 two-byte letters")
            << "txtHTTPPassword" << "Auth_Password" << QString(362, QChar(0x043F)) << tooLong << 1;
        // clang-format on
    }
    // The proxy mode and a valid proxy are stored so that OK passes the proxy checks in every row,
    // leaving only the tested box's length to decide. The tab is not changed, so a refusal must
    // switch to the box's own tab.
    void storedTexts()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, tab);
        Stored s;
        setPreference("AccessType", "2");
        setPreference("Proxy", "cache.example");
        const QByteArray before = s.store();
        frmPreference dialog;
        dialog.show();
        box(dialog, boxName)->setText(typed);
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        if (!message.isEmpty()) {
            QCOMPARE(s.ui.messageBox.texts(), QStringList{message});
            QCOMPARE(s.ui.messageBox.shown.first().title, "Preference");
            QCOMPARE(s.ui.messageBox.shown.first().icon, MsgIcon::Critical);
            QCOMPARE(namedChild<QTabWidget>(dialog, "SSTab1")->currentIndex(), tab);
            QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), boxName);
            QVERIFY(dialog.isVisible());
            QCOMPARE(s.store(), before);
            return;
        }
        QVERIFY2(s.ui.messageBox.shown.isEmpty(), qPrintable(s.ui.messageBox.texts().join(" | ")));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The proxy box drops the blanks around the address; every other box stores its text.
        const QString expected = boxName == "txtProxy" ? typed.trimmed() : typed;
        clsPreference read;
        read.GetSettings();
        // The password is read through clsPreference because the store holds only its encoded
        // form; every other value is compared as the raw stored text.
        const QString readBack = value == "Auth_Password" ? read.HTTPPassword() : preference(value);
        QCOMPARE(readBack, expected);
        // A reopened dialog must show the same text in the box.
        frmPreference again;
        QCOMPARE(box(again, boxName)->text(), expected);
    }

    // The report address is the report mail's sender and its recipient: OK takes an empty box (no
    // report mails) or one address as SMTP's MAIL FROM takes it (RFC 5321 section 4.1.2: dot-separated
    // atoms, "@", a host name or a bracketed IP address, at most 64 characters before the "@", 255
    // after it, 254 in all) and stores it as typed; anything else it refuses on the Profile tab.
    void reportAddressCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        // 64 is the longest local part the rows below accept.
        const QString local64 = QString(64, u'l');
        // A domain of 189 characters: 64 + 1 + 189 = 254.
        const QString domain189 = QString(63, u'a') + "." + QString(63, u'b') + "." + QString(61, u'c');
        const QList<std::pair<const char *, QString>> taken{
            {"one address", "anna@shop.example"},
            {"empty", ""},
            {"capitals", "Anna.Wei@Shop.Example"},
            {"signs an atom may hold", "o'brien+reports_1!#$%&*/=?^`{|}~-@shop.example"},
            {"dotted local part", "anna.wei@shop.example"},
            {"hyphens and digits inside labels", "anna@shop-1.example-2.com"},
            {"a host name of one label", "anna@localhost"},
            {"an IPv4 address", "anna@[192.0.2.1]"},
            {"an IPv6 address", "anna@[IPv6:2001:db8::1]"},
            {"64 characters before the @", local64 + "@shop.example"},
            {"a label of 63 characters", "anna@" + QString(63, u'a') + ".example"},
            {"254 characters", local64 + "@" + domain189},
        };
        for (const auto &[label, address] : taken)
            QTest::addRow("taken: %s", label) << address << true;
        // Refused: display names and brackets, lists of addresses, non-ASCII text, surrounding
        // blanks, quoted local parts, misplaced dots and hyphens, bad bracketed addresses and
        // parts one character too long.
        const QList<std::pair<const char *, QString>> refused{
            {"a name and brackets", "Anna <anna@shop.example>"},
            {"brackets", "<anna@shop.example>"},
            {"two addresses with a comma", "a@x.example, b@y.example"},
            {"two addresses with a blank", "a@x.example b@y.example"},
            {"two addresses with a semicolon", "a@x.example;b@y.example"},
            {"Cyrillic before the @", "\u0430\u043d\u044f@shop.example"},
            {"Cyrillic after the @", "anna@\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444"},
            {"nothing after the @", "anna@"},
            {"nothing before the @", "@shop.example"},
            {"no @", "anna"},
            {"two @", "anna@wei@shop.example"},
            {"a blank before", " anna@shop.example"},
            {"a blank after", "anna@shop.example "},
            {"a tab after", "anna@shop.example\t"},
            {"a quoted local part", "\"anna wei\"@shop.example"},
            {"a dot first", ".anna@shop.example"},
            {"a dot last before the @", "anna.@shop.example"},
            {"two dots", "anna..wei@shop.example"},
            {"an empty label", "anna@shop..example"},
            {"a dot at the end", "anna@shop.example."},
            {"a hyphen opening a label", "anna@-shop.example"},
            {"a hyphen ending a label", "anna@shop-.example"},
            {"an underscore in the host", "anna@shop_1.example"},
            {"a number past 255", "anna@[192.0.2.256]"},
            {"three numbers", "anna@[192.0.2]"},
            {"an IPv6 address without its tag", "anna@[2001:db8::1]"},
            {"an IPv6 address with a zone", "anna@[IPv6:fe80::1%eth0]"},
            {"a host name in brackets", "anna@[shop.example]"},
            {"65 characters before the @", local64 + "l@shop.example"},
            {"a label of 64 characters", "anna@" + QString(64, u'a') + ".example"},
            {"255 characters", local64 + "@" + domain189 + "c"},
        };
        for (const auto &[label, address] : refused)
            QTest::addRow("refused: %s", label) << address << false;
    }
    // A prior address is stored so that a refusal shows as an unchanged store. Tab 0 is made
    // current so that the switch to the Profile tab, 2, is visible.
    void reportAddressCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        Stored s;
        setPreference("Email", "before@shop.example");
        const QByteArray before = s.store();
        frmPreference dialog;
        dialog.show();
        box(dialog, "txtReporterEmail")->setText(address);
        namedChild<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(0);
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        if (taken) {
            QVERIFY2(s.ui.messageBox.shown.isEmpty(), qPrintable(s.ui.messageBox.texts().join(" | ")));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            clsPreference read;
            read.GetSettings();
            // The address comes back exactly as typed, capitals included, and an empty box stores
            // an empty address.
            QCOMPARE(read.Email(), address);
            return;
        }
        QCOMPARE(s.ui.messageBox.shown.size(), 1);
        const FakeMessageBox::Shown &shown = s.ui.messageBox.shown.first();
        QCOMPARE(shown.text, "Invalid Email address. Type one address such as name@example.com, without a name, "
                             "brackets or blanks.");
        QCOMPARE(shown.title, "Preference");
        QCOMPARE(shown.icon, MsgIcon::Critical);
        QCOMPARE(namedChild<QTabWidget>(dialog, "SSTab1")->currentIndex(), 2);
        QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), "txtReporterEmail");
        QVERIFY(dialog.isVisible());
        QCOMPARE(s.store(), before);
    }

    // "Middle" matches neither logo position option, so both start unchecked. The checks below
    // show which values are stored as typed and how each check box is spelt in the store.
    void okStoresEveryControl()
    {
        Stored s;
        setPreference("LogoPosition", "Middle");
        frmPreference dialog;
        QVERIFY(!namedChild<QRadioButton>(dialog, "optPosition1")->isChecked());
        QVERIFY(!namedChild<QRadioButton>(dialog, "optPosition2")->isChecked());
        box(dialog, "txtMailServer")->setText("mail.example");
        box(dialog, "txtHTTPUsername")->setText("carol");
        box(dialog, "txtHTTPPassword")->setText("hunter2");
        // The password box hides what is typed.
        QCOMPARE(box(dialog, "txtHTTPPassword")->echoMode(), QLineEdit::Password);
        box(dialog, "txtReporterName")->setText("Carol");
        box(dialog, "txtCompanyName")->setText("Carol & Co");
        box(dialog, "txtReporterEmail")->setText("carol@co.example");
        box(dialog, "txtReporterWeb")->setText("www.co.example");
        box(dialog, "txtLogoURL")->setText("http://co.example/logo.png");
        box(dialog, "txtMaxListing")->setText("fifty");
        box(dialog, "txtTimeOut")->setText("45");
        namedChild<QCheckBox>(dialog, "chkConfirmConnection")->setChecked(false);
        namedChild<QCheckBox>(dialog, "chkUpdateEngineData")->setChecked(true);
        namedChild<QCheckBox>(dialog, "chkSchedulerEnable")->setChecked(false);
        namedChild<QPushButton>(dialog, "cmdOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(preference("SMTPServer"), "mail.example");
        QCOMPARE(preference("Auth_Username"), "carol");
        clsPreference read;
        read.GetSettings();
        QCOMPARE(read.HTTPPassword(), "hunter2");
        // The raw store never holds the password as plain text, though it reads back through
        // clsPreference.
        QVERIFY(!s.store().contains("hunter2"));
        QCOMPARE(preference("ReporterName"), "Carol");
        QCOMPARE(preference("CompanyName"), "Carol & Co");
        QCOMPARE(preference("Email"), "carol@co.example");
        QCOMPARE(preference("WebSite"), "www.co.example");
        QCOMPARE(preference("LogoURL"), "http://co.example/logo.png");
        QCOMPARE(preference("LogoPosition"), "Middle"); // neither option chosen: kept
        // The keywords-per-page box is not checked as a number: "fifty" is stored as typed.
        QCOMPARE(preference("MaxListing"), "fifty");
        QCOMPARE(preference("TimeOut"), "45");
        QCOMPARE(preference("ConfirmConnection"), "0");
        QCOMPARE(preference("UpdateEngineData"), "1");
        // The scheduler box is stored as "False", whereas the other two check boxes are stored as
        // "0" and "1".
        QCOMPARE(preference("SchedlerEnable"), "False");

        frmPreference again;
        QVERIFY(!namedChild<QCheckBox>(again, "chkConfirmConnection")->isChecked());
        QVERIFY(namedChild<QCheckBox>(again, "chkUpdateEngineData")->isChecked());
        QCOMPARE(box(again, "txtHTTPPassword")->text(), "hunter2");
        // Choosing the second position and pressing OK replaces the kept "Middle" with "Bottom".
        namedChild<QRadioButton>(again, "optPosition2")->click();
        namedChild<QPushButton>(again, "cmdOK")->click();
        QCOMPARE(preference("LogoPosition"), "Bottom");
    }

    void cancelAndCloseStoreNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("Cancel") << false;
        QTest::addRow("close box") << true;
    }
    // The dialog's proxy choice, boxes and scheduler box are all changed before leaving. Both ways
    // out must hide the dialog, report Rejected, show no message box and leave the store
    // untouched.
    void cancelAndCloseStoreNothing()
    {
        QFETCH(bool, closeBox);
        Stored s;
        setPreference("AccessType", "0");
        const QByteArray before = s.store();
        frmPreference dialog;
        dialog.show();
        namedChild<QRadioButton>(dialog, "optProxy2")->click();
        box(dialog, "txtProxy")->setText("p");
        box(dialog, "txtPort")->setText("80");
        box(dialog, "txtMailServer")->setText("mail.example");
        // click toggles the box from whatever state was loaded, so the row changes it without
        // depending on the stored scheduler value.
        namedChild<QCheckBox>(dialog, "chkSchedulerEnable")->click();
        if (closeBox)
            dialog.close();
        else
            namedChild<QPushButton>(dialog, "cmdCancel")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Byte-for-byte equality shows that the radio click, which changes the dialog's preference
        // object at once, stays in memory until OK.
        QCOMPARE(s.store(), before);
        QVERIFY(s.ui.messageBox.shown.isEmpty());
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_preference_dialog)
#include "tst_preference_dialog.moc"
