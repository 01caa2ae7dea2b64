/*
 * Opens each dialog of the program in a fresh program folder, walks through its pages, saves a
 * picture of each beside the test program and has ShownLayout report cut text, controls outside
 * their dialog or frame, and controls covering each other. Every dialog is checked once in a usual
 * desktop font and once in a large one. A DialogWalk collects faults across all pages of a dialog
 * instead of stopping at the first, so one failing row lists every problem at once. Before the
 * dialogs are judged, hand-built windows with one known fault each confirm that the check names
 * that fault, and that a window laid out by a layout passes. The main window's status bar is
 * checked with every text its panels can show.
 */
#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeUi.h"
#include "ShellHarness.h"
#include "ShownLayout.h"
#include "TestEnvironment.h"
#include "bidmanager/ui/frmAddkeywords.h"
#include "bidmanager/ui/frmKeywordSetting.h"
#include "data/DealerSettings.h"
#include "data/EngineNames.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "data/clsURL.h"
#include "net/ui/frmKeywordBuilder.h"
#include "net/ui/frmUpdateEngines.h"
#include "net/ui/frmWizard.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmAccount.h"
#include "shell/ui/frmConvertSetting.h"
#include "shell/ui/frmEnginesetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPreference.h"
#include "shell/ui/frmURLs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using shownlayout::ShownLayout;

namespace {

// Pictures for a person to look at, beside the program.
QString reviewFolder()
{
    // The folder sits next to the test executable, so pictures from every run land in one place.
    // mkpath creates any missing parents and succeeds if the folder already exists, so each save
    // can call this without checking first.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog-review/");
    QDir().mkpath(folder);
    return folder;
}

// Lets the layouts that a page change asked for run, as the event loop would before painting.
void settle()
{
    // One round may not be enough, because a layout that runs can post a fresh LayoutRequest for
    // its parent. Three rounds let such chains finish before anything is grabbed or measured.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// One dialog walked through its pages: each page is saved as a picture and checked.
class DialogWalk
{
public:
    // The tag is appended to every picture name, so the usual-font and large-font runs of the same
    // page do not overwrite each other. For example, "account_tab0" becomes
    // "account_tab0_usual.png".
    explicit DialogWalk(QString fontTag) : m_fontTag(std::move(fontTag)) {}

    // Settling comes before the grab and the check. Without it, a page just made current could
    // still carry the geometry of the page shown before it.
    void look(QWidget &dialog, const QString &picture)
    {
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            m_faults << picture + QStringLiteral(": the window was never shown");
            return;
        }
        settle();
        const QPixmap shot = dialog.grab();
        if (shot.isNull() ||
            !shot.save(reviewFolder() + picture + QLatin1Char('_') + m_fontTag + QStringLiteral(".png")))
            m_faults << picture + QStringLiteral(": the picture could not be saved");
        // Each fault is prefixed with the dialog's size, such as "account_tab1 (420x310): …", so a
        // cut can be matched to the font that caused it. A count of zero controls is reported as a
        // fault, because an empty check would otherwise pass silently.
        const ShownLayout layout(dialog);
        if (layout.controlCount() == 0)
            m_faults << picture + QStringLiteral(": no control found to check");
        for (const QString &fault : layout.faults())
            m_faults << picture + QStringLiteral(" (") + QString::number(dialog.width()) + QLatin1Char('x') +
                            QString::number(dialog.height()) + QStringLiteral("): ") + fault;
    }

    // Every page of the dialog's tab control in turn, as the user opens them.
    void lookAtTabs(QWidget &dialog, const QString &picture, const QString &tabsName)
    {
        // findChild searches the whole widget tree by object name, so the tab control may be
        // nested at any depth.
        auto *tabs = dialog.findChild<QTabWidget *>(tabsName);
        if (!tabs) {
            m_faults << picture + QStringLiteral(": no tab control ") + tabsName;
            return;
        }
        // Pages are made current in index order before each look, and their pictures are named
        // with a suffix: "_tab0", "_tab1" and so on.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            look(dialog, picture + QStringLiteral("_tab%1").arg(i));
        }
    }

    // Lets a case report a fault of its own, for example a missing control, in the same list as
    // the layout faults.
    void fault(const QString &text) { m_faults << text; }
    const QStringList &faults() const { return m_faults; }

private:
    // Fixed at construction; it is part of every picture file name.
    QString m_fontTag;
    // Grows across every page of one dialog and is judged only once the whole walk is done.
    QStringList m_faults;
};

// The program's state a dialog is opened in: a fresh program folder, the message boxes answered.
struct Scene
{
    // Declared before ui, so it is built first and destroyed last.
    TestEnvironment env;
    FakeUi ui;
};

void accountDialog(DialogWalk &walk)
{
    // The engine data file is written into the fresh program folder before the account is set up.
    EngineDataFile().write();
    clsAccount account;
    account.setEngine(engines::FindWhat);
    account.setAccountName("Shop");
    account.setUserName("bob");
    account.setPassword("secret");
    account.setMaxBid(1);
    account.setMinBid(0.1f);
    account.setURL("www.shop.example");
    account.setSchedulerEnable(true);
    account.setHours(2);
    account.setJanuary("100;50;2.00;150;50.00%");
    account.setFebruary("80;40;2.00;60;-25.00%");
    frmAccount dialog(account, nullptr);
    dialog.show();
    walk.lookAtTabs(dialog, "account", "SSTab1");
}

// A run every few minutes, as the period under an hour is typed and shown again.
void accountDialogShortPeriod(DialogWalk &walk)
{
    EngineDataFile().write();
    clsAccount account;
    account.setEngine(engines::Kanoodle);
    account.setAccountName("demo");
    account.setSchedulerEnable(true);
    // A period of 0.02 hours, which the test then expects to read back exactly as "0.02" in the
    // period box.
    account.setHours(0.02f);
    frmAccount dialog(account, nullptr);
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    auto *hours = dialog.findChild<QComboBox *>(QStringLiteral("cboHours"));
    if (!tabs || !hours) {
        walk.fault(QStringLiteral("account_short_period: no tab control or no period box"));
        return;
    }
    // The second page is made current before the period is read and before the pictures are taken.
    tabs->setCurrentIndex(1);
    if (hours->currentText() != QStringLiteral("0.02"))
        walk.fault(QStringLiteral("account_short_period: the period reads \"%1\"").arg(hours->currentText()));
    walk.look(dialog, "account_short_period");
    hours->setFocus();
    // Selecting all first means the typed text replaces "0.02". The second picture then shows the
    // longer "12.25" in the box.
    hours->lineEdit()->selectAll();
    QTest::keyClicks(hours->lineEdit(), QStringLiteral("12.25"));
    walk.look(dialog, "account_typed_period");
}

void configurationDialog(DialogWalk &walk)
{
    frmPreference dialog;
    dialog.show();
    walk.lookAtTabs(dialog, "configuration", "SSTab1");
}

void competitorUrlsDialog(DialogWalk &walk)
{
    EngineDataFile().write();
    // The master list holds three lines separated by CR LF; the account's own list holds one of
    // them.
    writeFileBytes(clsURL::masterListPath(), "www.rival.example\r\nwww.other.example\r\nshop.example/offers\r\n");
    writeFileBytes(clsURL::accountListPath(engines::FindWhat, "Shop"), "www.rival.example\r\n");
    frmURLs dialog;
    dialog.setEngineName(engines::FindWhat);
    dialog.setAccountName("Shop");
    dialog.show();
    walk.look(dialog, "competitor_urls");
}

void engineSettingDialog(DialogWalk &walk)
{
    EngineDataFile().write();
    frmEnginesetting dialog;
    dialog.Prepare();
    dialog.show();
    walk.look(dialog, "engine_setting");
}

void aboutBox(DialogWalk &walk)
{
    DealerSettings::global().GetSettings();
    frmAbout dialog;
    dialog.show();
    walk.look(dialog, "about");
}

void addKeywordsDialog(DialogWalk &walk)
{
    frmAddkeywords dialog;
    dialog.setNewKeywords("red shoes\r\nblue shoes");
    dialog.Prepare();
    dialog.show();
    walk.lookAtTabs(dialog, "add_keywords", "SSTab1");
}

void keywordSettingDialog(DialogWalk &walk)
{
    // The keyword collection is shared through a QSharedPointer, because the dialog is handed the
    // pointer itself.
    auto keywords = QSharedPointer<clsKeywords>::create();
    keywords->setEngine(engines::FindWhat);
    keywords->setAccountName("Shop");
    auto record = KeywordPtr::create();
    record->setKeyword("red shoes");
    record->setMaxBid("1.00");
    record->setMinBid("0.10");
    record->setURL("www.shop.example");
    keywords->AddKeyword(record);
    frmKeywordSetting dialog;
    dialog.setLastPos(10);
    dialog.setEngineMin("0.10");
    dialog.setKeywordObjects(keywords);
    dialog.setSettingKeywords({"red shoes"});
    dialog.show();
    walk.lookAtTabs(dialog, "keyword_setting", "sstSetting");
}

void keywordBuilderWindow(DialogWalk &walk)
{
    EngineDataFile().write();
    // The keywords and the engine are declared before the dialog. Locals are destroyed in reverse
    // order, so both outlive the dialog that holds their addresses.
    clsKeywords keywords;
    keywords.setEngine(engines::FindWhat);
    keywords.setAccountName("Shop");
    clsEngine engine;
    frmKeywordBuilder dialog;
    dialog.setKeywordsObject(&keywords);
    dialog.setEngineObject(&engine);
    dialog.Prepare();
    dialog.show();
    walk.look(dialog, "keyword_builder");
}

void updateEnginesWindow(DialogWalk &walk)
{
    frmUpdateEngines dialog;
    dialog.show();
    walk.look(dialog, "update_engines");
}

// The window after the user pressed Start and the download from the simulated data server ended:
// with the file taken, or refused (a sign-in page in its place).
void updateEnginesAfterDownload(DialogWalk &walk, FakeEngineDataServer::Mode mode, const QString &picture)
{
    // The server lives until the function returns, so it stays up for the whole download.
    FakeEngineDataServer server(mode);
    if (!server.start()) {
        walk.fault(picture + QStringLiteral(": the engine data server did not start"));
        return;
    }
    frmUpdateEngines dialog;
    dialog.update()->setWorkerIntervals(-1, 10);
    dialog.show();
    // This uses the same picture name as updateEnginesWindow. With the same font tag, this picture
    // replaces that one on disk.
    walk.look(dialog, QStringLiteral("update_engines"));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdStart"))->click();
    // qWaitFor keeps processing events while it polls, for up to 10000 ms. On a timeout only the
    // fault is recorded, and no after-download picture is taken.
    if (!QTest::qWaitFor([&dialog] { return !dialog.update()->busy(); }, 10000)) {
        walk.fault(picture + QStringLiteral(": the download did not end"));
        return;
    }
    walk.look(dialog, picture);
}

void updateEnginesDownloaded(DialogWalk &walk)
{
    updateEnginesAfterDownload(walk, FakeEngineDataServer::Mode::Good, QStringLiteral("update_engines_downloaded"));
}

void updateEnginesFailed(DialogWalk &walk)
{
    updateEnginesAfterDownload(walk, FakeEngineDataServer::Mode::CaptivePortal,
                               QStringLiteral("update_engines_failed"));
}

void convertSettingsBox(DialogWalk &walk)
{
    // It deletes itself when closed; the test closes it by deleting it.
    auto *box = new frmConvertSetting;
    // With the attribute left on, a close during the walk would delete the box, and the unique_ptr
    // would then delete it a second time.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<frmConvertSetting> owner(box);
    box->show();
    walk.look(*box, "convert_settings");
}

// The wizard's five steps, the download done against the simulated data server.
void firstStartWizard(DialogWalk &walk)
{
    // Built in its default mode and running for the whole wizard walk.
    FakeEngineDataServer server;
    if (!server.start()) {
        walk.fault(QStringLiteral("wizard: the engine data server did not start"));
        return;
    }
    frmWizard wizard;
    wizard.setWorkerIntervals(-1, 10);
    wizard.show();
    walk.look(wizard, "wizard_step1");
    wizard.navButton(frmWizard::Next)->click();
    walk.look(wizard, "wizard_step2");
    wizard.navButton(frmWizard::Next)->click();
    walk.look(wizard, "wizard_step3");
    // The download button is on the third step; the wizard is pictured again only after it reports
    // that it is no longer busy.
    wizard.findChild<QPushButton *>(QStringLiteral("cmdStart"))->click();
    if (!QTest::qWaitFor([&wizard] { return !wizard.busy(); }, 10000)) {
        walk.fault(QStringLiteral("wizard: the download did not end"));
        return;
    }
    walk.look(wizard, "wizard_step3_done");
    wizard.navButton(frmWizard::Next)->click();
    walk.look(wizard, "wizard_step4");
    wizard.navButton(frmWizard::Next)->click();
    walk.look(wizard, "wizard_step5");
    // Steps count from 1. Two Next clicks from step 3's "done" state should end on step 5.
    if (wizard.currentStep() != 5)
        walk.fault(QStringLiteral("wizard: step 5 was not reached"));
}

// name becomes the test row's title; open builds the dialog in the row's Scene and walks it.
struct DialogCase
{
    const char *name;
    void (*open)(DialogWalk &walk);
};

const QList<DialogCase> &dialogCases()
{
    // Built once on first use. A row stores only an index into this list, so the order here fixes
    // which index is which dialog.
    static const QList<DialogCase> cases{
        {"account", accountDialog},
        {"account, a period under an hour", accountDialogShortPeriod},
        {"configuration", configurationDialog},
        {"competitor URLs", competitorUrlsDialog},
        {"engine setting", engineSettingDialog},
        {"about", aboutBox},
        {"add keywords", addKeywordsDialog},
        {"keyword setting", keywordSettingDialog},
        {"keyword builder", keywordBuilderWindow},
        {"update engines", updateEnginesWindow},
        {"update engines, downloaded", updateEnginesDownloaded},
        {"update engines, download failed", updateEnginesFailed},
        {"convert settings", convertSettingsBox},
        {"first-start wizard", firstStartWizard},
    };
    return cases;
}

// The desktop fonts the dialogs are checked in: the usual one, and a large one people with poor
// sight choose; text widths and line heights differ, so a layout that fits one may cut the other.
struct DesktopFont
{
    // Appended to picture names and row titles.
    const char *tag;
    const char *family;
    int pointSize;
};

const QList<DesktopFont> &desktopFonts()
{
    // The same family in both entries, at 9 and 13 points; only the size changes between runs.
    static const QList<DesktopFont> fonts{
        {"usual", "DejaVu Sans", 9},
        {"large", "DejaVu Sans", 13},
    };
    return fonts;
}

// The texts each status bar panel shows: the scheduler's states (a time of day as "hh:mm AM/PM"),
// the balance as "Balance: " and a dollar amount, the keyword count as a number and " keywords".
const QList<std::pair<const char *, QStringList>> &panelTexts()
{
    // Each key names the panel passed to setPanelText; the texts are shown in that panel one after
    // another.
    static const QList<std::pair<const char *, QStringList>> texts{
        {"AutoRun",
         {"Scheduler On", "Scheduler off", "AutoBid is off", "AutoBid is running...", "AutoBid is running ...",
          "Next AutoBid: 02:42 AM", "Next AutoBid: 10:08 PM", "AutoBid is in queue"}},
        {"Balance", {"Balance: $12345.67"}},
        {"KeywordCount", {"12345 keywords"}},
    };
    return texts;
}

// Makes the font-th desktop font the application's, and returns it.
const DesktopFont &useDesktopFont(int font)
{
    // The index always comes from a data row built over this same list, so at() stays in range.
    const DesktopFont &desktop = desktopFonts().at(font);
    QFont chosen(QString::fromLatin1(desktop.family));
    chosen.setPointSize(desktop.pointSize);
    // Sets the default font for all widgets, including those built afterwards. cleanup puts the
    // original back.
    QApplication::setFont(chosen);
    return desktop;
}

// Small windows laid out by hand, each with one fault a person would see, and one without.
struct FlawedWindow
{
    const char *name;
    void (*build)(QWidget &window);
    // Each fault reported for the window must contain this text. An empty string means no fault
    // may be reported at all.
    const char *fault; // a part of the fault found; empty for none
};

const QList<FlawedWindow> &flawedWindows()
{
    // Every window is 200x100. For example, "OK" at x=150 with width 80 ends at x=230, past the
    // edge. The edits over each other span x 10–110 and 60–160, and y 10–34 and 20–44, so they
    // overlap. The list spans x 10–130 and the button starts at x=100.
    static const QList<FlawedWindow> windows{
        {"label narrower than its text",
         [](QWidget &w) { (new QLabel(QStringLiteral("Default maximum bid: $"), &w))->setGeometry(10, 10, 60, 24); },
         "is cut"},
        {"wrapped label given one line",
         [](QWidget &w) {
             auto *label = new QLabel(QStringLiteral("Scheduler allows you to perform keyword Look Up and AutoBid "
                                                     "automatically at the time you specified below."),
                                      &w);
             label->setWordWrap(true);
             // The word-wrapped sentence needs several lines at 180 pixels wide, but the label is
             // only 24 pixels high.
             label->setGeometry(10, 10, 180, 24);
         },
         "is cut"},
        {"check box narrower than its text",
         [](QWidget &w) { (new QCheckBox(QStringLiteral("Enable scheduler"), &w))->setGeometry(10, 10, 70, 24); },
         "is cut"},
        {"radio button narrower than its text",
         [](QWidget &w) { (new QRadioButton(QStringLiteral("Direct to internet"), &w))->setGeometry(10, 10, 70, 24); },
         "is cut"},
        {"box narrower than the period typed in it",
         [](QWidget &w) {
             auto *box = new QComboBox(&w);
             box->setEditable(true);
             box->addItems({QStringLiteral("1"), QStringLiteral("24")});
             // "0.02" is set as edit text only and is not one of the items; the box is 40 pixels
             // wide.
             box->setEditText(QStringLiteral("0.02"));
             box->setGeometry(10, 10, 40, 24);
         },
         "is cut"},
        {"button text cut",
         [](QWidget &w) { (new QPushButton(QStringLiteral("Delete All URLs"), &w))->setGeometry(10, 10, 40, 30); },
         "is cut"},
        {"group box title cut",
         [](QWidget &w) {
             (new QGroupBox(QStringLiteral("Internet Connection Setup"), &w))->setGeometry(10, 10, 60, 80);
         },
         "is cut"},
        {"button beyond the window's edge",
         [](QWidget &w) { (new QPushButton(QStringLiteral("OK"), &w))->setGeometry(150, 60, 80, 30); }, "lies outside"},
        {"edit beyond its frame",
         [](QWidget &w) {
             auto *group = new QGroupBox(&w);
             // The group is 100 pixels wide, but the edit inside reaches x=20+120=140 in the
             // group's coordinates.
             group->setGeometry(10, 10, 100, 60);
             (new QLineEdit(group))->setGeometry(20, 20, 120, 24);
         },
         "lies outside"},
        {"edit over a frame's title",
         [](QWidget &w) {
             auto *group = new QGroupBox(QStringLiteral("Login"), &w);
             // The edit is placed at y=0 inside a titled group, where the title is drawn.
             group->setGeometry(10, 10, 180, 80);
             (new QLineEdit(group))->setGeometry(2, 0, 120, 24);
         },
         "covers the title"},
        {"edits over each other",
         [](QWidget &w) {
             (new QLineEdit(&w))->setGeometry(10, 10, 100, 24);
             (new QLineEdit(&w))->setGeometry(60, 20, 100, 24);
         },
         "cover each other"},
        {"button over a list",
         [](QWidget &w) {
             (new QListWidget(&w))->setGeometry(10, 10, 120, 80);
             (new QPushButton(QStringLiteral("Add"), &w))->setGeometry(100, 20, 80, 30);
         },
         "cover each other"},
        {"list column narrower than its title",
         [](QWidget &w) {
             auto *list = new QTreeWidget(&w);
             list->setHeaderLabels({QStringLiteral("Keywords"), QStringLiteral("Count")});
             // Column 0 is narrowed to 30 pixels, less than the header "Keywords" needs.
             list->setColumnWidth(0, 30);
             list->setGeometry(10, 10, 180, 80);
         },
         "column \"Keywords\""},
        {"tab that does not fit its row",
         [](QWidget &w) {
             auto *tabs = new QTabWidget(&w);
             // Scroll buttons let the three titles share 150 pixels, so at least one tab is
             // expected to lie outside the visible row.
             tabs->setUsesScrollButtons(true);
             for (const char *tab : {"Account Details", "AutoBid Setting", "ROI"})
                 tabs->addTab(new QWidget, QString::fromLatin1(tab));
             tabs->setGeometry(5, 5, 150, 90);
         },
         "lies outside its tab row"},
        {"laid out by a layout",
         [](QWidget &w) {
             // The layout gives every widget its size, so nothing should be reported for this
             // window.
             auto *layout = new QVBoxLayout(&w);
             layout->addWidget(new QLabel(QStringLiteral("Default URL:"), &w));
             layout->addWidget(new QLineEdit(&w));
             layout->addWidget(new QCheckBox(QStringLiteral("Enable scheduler"), &w));
         },
         ""},
    };
    return windows;
}

} // namespace

// Every dialog as the user first sees it, in every page it has: each text whole in its control,
// each control inside the dialog and its frame, none covering another. The pictures are kept for
// a person to look at.
class tst_dialog_screenshots : public QObject
{
    Q_OBJECT

private slots:
    // Taken before any test changes the font, so cleanup can restore it.
    void initTestCase() { m_appFont = QApplication::font(); }
    // cleanup runs after each row, so a large font set by one row never carries over into the
    // next.
    void cleanup() { QApplication::setFont(m_appFont); }

    // The check itself: each kind of fault is found and named, and a sound window passes.
    void checkFindsWhatAPersonWouldSee_data()
    {
        // One row per flawed window; the row carries only the index.
        QTest::addColumn<int>("window");
        for (int i = 0; i < flawedWindows().size(); ++i)
            QTest::addRow("%s", flawedWindows().at(i).name) << i;
    }

    void checkFindsWhatAPersonWouldSee()
    {
        QFETCH(int, window);
        const FlawedWindow &flawed = flawedWindows().at(window);
        QWidget shown;
        // The size is set before the children are built, so their fixed geometries measure against
        // 200x100.
        shown.resize(200, 100);
        flawed.build(shown);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        settle();
        const QStringList faults = ShownLayout(shown).faults();
        const QString expected = QString::fromLatin1(flawed.fault);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!faults.isEmpty());
            // Every fault must contain the expected text. A window built to show one fault
            // therefore fails if anything unrelated is also reported.
            for (const QString &fault : faults)
                QVERIFY2(fault.contains(expected), qPrintable(fault));
        }
    }

    void dialogShowsEveryControlWhole_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("font");
        // Rows are grouped by font and then by dialog, titled for example "account, usual font".
        for (int f = 0; f < desktopFonts().size(); ++f) {
            for (int d = 0; d < dialogCases().size(); ++d)
                QTest::addRow("%s, %s font", dialogCases().at(d).name, desktopFonts().at(f).tag) << d << f;
        }
    }

    void dialogShowsEveryControlWhole()
    {
        QFETCH(int, dialog);
        QFETCH(int, font);
        // The font is set before the case builds its dialog, so the dialog is created in that
        // font.
        const DesktopFont &desktop = useDesktopFont(font);

        DialogWalk walk(QString::fromLatin1(desktop.tag));
        {
            // The scene stays up while the case opens and walks its dialog, and ends before the
            // faults are judged.
            Scene scene;
            dialogCases().at(dialog).open(walk);
        }
        // The leading newline puts each fault on its own line in the failure message.
        QVERIFY2(walk.faults().isEmpty(), qPrintable(QStringLiteral("\n") + walk.faults().join(QLatin1Char('\n'))));
    }

    // The main window's status bar with each text its panels show, one after the other: each whole
    // in its panel, each panel inside the window. The picture shows the widest of each.
    void statusBarShowsEveryTextWhole_data()
    {
        QTest::addColumn<int>("font");
        for (int f = 0; f < desktopFonts().size(); ++f)
            QTest::addRow("%s font", desktopFonts().at(f).tag) << f;
    }

    void statusBarShowsEveryTextWhole()
    {
        QFETCH(int, font);
        const DesktopFont &desktop = useDesktopFont(font);

        ShellHarness h;
        // startLater brings up the program's main window through the harness. The status bar is
        // checked only once that window is exposed.
        QVERIFY(h.startLater());
        frmMain &w = h.window();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList faults;
        for (const auto &[key, texts] : panelTexts()) {
            const QString panel = QString::fromLatin1(key);
            QString widest;
            for (const QString &text : texts) {
                w.setPanelText(panel, text);
                settle();
                // Only the status bar is checked, after settling, so each text is judged in the
                // panel size it actually gets.
                for (const QString &fault : ShownLayout(*w.statusBar()).faults())
                    faults << panel + QStringLiteral(" showing \"") + text + QStringLiteral("\": ") + fault;
                // widest starts empty, with a width of 0, so the first text always takes its
                // place. After that, a text wins only if it is strictly wider in the window's font
                // metrics.
                if (w.fontMetrics().horizontalAdvance(text) > w.fontMetrics().horizontalAdvance(widest))
                    widest = text;
            }
            // Each panel is left showing its widest text, so the final picture shows the worst
            // case of all three panels together.
            w.setPanelText(panel, widest);
        }
        settle();
        // Unlike DialogWalk, a picture that cannot be saved fails the row here at once.
        QVERIFY(w.statusBar()->grab().save(reviewFolder() + QStringLiteral("status_bar_") +
                                           QString::fromLatin1(desktop.tag) + QStringLiteral(".png")));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
    }

private:
    // The application font as it stood before the first test.
    QFont m_appFont;
};

// Provides main: it builds the application object and runs every private slot, with its data rows.
QTEST_MAIN(tst_dialog_screenshots)
#include "tst_dialog_screenshots.moc"
