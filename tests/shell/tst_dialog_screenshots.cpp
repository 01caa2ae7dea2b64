#include "EngineDataFile.h"
#include "FakeEngineDataServer.h"
#include "FakeUi.h"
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
#include "shell/ui/frmPreference.h"
#include "shell/ui/frmURLs.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Pictures for a person to look at, beside the program.
QString reviewFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog-review/");
    QDir().mkpath(folder);
    return folder;
}

QString controlName(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(w))
        text = group->title();
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(40) + QStringLiteral("\"");
}

QRect rectIn(const QWidget *w, const QWidget *ancestor)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// What a control of the dialog shows is its own; its inner widgets (a list's scroll bars, a box's
// edit) are part of it and not checked apart.
bool isAtomicControl(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
        qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w) ||
        qobject_cast<const QProgressBar *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
        qobject_cast<const QTabBar *>(w))
        return true;
    auto *frame = qobject_cast<const QFrame *>(w);
    return frame && !qobject_cast<const QStackedWidget *>(w) &&
           (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// A label with neither text nor picture shows nothing that could be covered or cut.
bool showsNothing(const QWidget *w)
{
    auto *label = qobject_cast<const QLabel *>(w);
    return label && label->text().isEmpty() && label->pixmap().isNull();
}

QRect groupTitleRect(const QGroupBox *group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

QSize mnemonicTextSize(const QFontMetrics &metrics, const QString &text)
{
    return metrics.size(Qt::TextShowMnemonic, text);
}

// The room a label draws its text in, as a label lays it out: inside its frame, margin and indent.
QRect labelTextArea(const QLabel *label)
{
    QRect area = label->contentsRect();
    const int margin = label->margin();
    area.adjust(margin, margin, -margin, -margin);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    return area;
}

// The size a label's whole text needs in its font, wrapped to the width it has where it wraps.
QSize labelTextNeed(const QLabel *label, int width)
{
    const QString text = label->text();
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(width);
        return QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    }
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // A label shows "&" as a mnemonic only when it names a buddy.
    flags |= label->buddy() ? Qt::TextShowMnemonic : Qt::TextDontClip;
    const int room = label->wordWrap() ? width : 100000;
    return label->fontMetrics().boundingRect(QRect(0, 0, room, 100000), flags, text).size();
}

QRect buttonTextArea(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    QRect area = button->style()->subElementRect(element, &option, button);
    if (!button->icon().isNull())
        area.setLeft(area.left() + button->iconSize().width() + 4);
    return area;
}

// The faults a person would see in the dialog as it is shown now: a text cut by its control, a
// control outside its dialog or frame, a control covering another.
class ShownLayout
{
public:
    explicit ShownLayout(QWidget &dialog) : m_dialog(dialog)
    {
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            if (w->isWindow() || !w->isVisibleTo(&dialog) || showsNothing(w))
                continue;
            if (!isAtomicControl(w) && !qobject_cast<QGroupBox *>(w))
                continue;
            if (insideAtomicControl(w))
                continue;
            m_controls.append(w);
        }
    }

    QStringList faults() const
    {
        QStringList found;
        for (const QWidget *w : m_controls) {
            checkText(w, found);
            checkPlace(w, found);
        }
        for (qsizetype i = 0; i < m_controls.size(); ++i) {
            for (qsizetype j = i + 1; j < m_controls.size(); ++j) {
                const QWidget *a = m_controls.at(i);
                const QWidget *b = m_controls.at(j);
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QRect overlap = rectIn(a, &m_dialog).intersected(rectIn(b, &m_dialog));
                if (!overlap.isEmpty())
                    found << QStringLiteral("%1 and %2 cover each other (%3x%4 pixels)")
                                 .arg(controlName(a), controlName(b))
                                 .arg(overlap.width())
                                 .arg(overlap.height());
            }
        }
        return found;
    }

    qsizetype controlCount() const { return m_controls.size(); }

private:
    bool insideAtomicControl(const QWidget *w) const
    {
        for (const QWidget *p = w->parentWidget(); p && p != &m_dialog; p = p->parentWidget()) {
            if (isAtomicControl(p))
                return true;
        }
        return false;
    }

    void checkPlace(const QWidget *w, QStringList &found) const
    {
        if (w->width() <= 0 || w->height() <= 0) {
            found << QStringLiteral("%1 has no room: %2x%3").arg(controlName(w)).arg(w->width()).arg(w->height());
            return;
        }
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect r = rectIn(w, p);
            if (!p->rect().contains(r)) {
                found << QStringLiteral("%1 at (%2,%3 %4x%5) lies outside %6 (%7x%8)")
                             .arg(controlName(w))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(controlName(p))
                             .arg(p->width())
                             .arg(p->height());
                return;
            }
            if (auto *group = qobject_cast<const QGroupBox *>(p); group && !group->title().isEmpty()) {
                if (r.intersects(groupTitleRect(group))) {
                    found << QStringLiteral("%1 covers the title of %2").arg(controlName(w), controlName(p));
                    return;
                }
            }
            if (p == &m_dialog)
                return;
        }
    }

    static void checkText(const QWidget *w, QStringList &found)
    {
        if (auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty())
                return;
            const QRect area = labelTextArea(label);
            const QSize need = labelTextNeed(label, area.width());
            if (need.width() > area.width() || need.height() > area.height())
                found << cut(w, need, area.size());
        } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                return;
            const QRect area = buttonTextArea(button);
            const QSize need = mnemonicTextSize(button->fontMetrics(), button->text());
            if (need.width() > area.width() || need.height() > area.height())
                found << cut(w, need, area.size());
        } else if (auto *group = qobject_cast<const QGroupBox *>(w)) {
            if (group->title().isEmpty())
                return;
            const QRect title = groupTitleRect(group);
            const int need = mnemonicTextSize(group->fontMetrics(), group->title()).width();
            if (title.left() + need > group->rect().right() + 1)
                found << cut(w, QSize(need, title.height()), QSize(group->width() - title.left(), title.height()));
        } else if (auto *bar = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QString tabName = QStringLiteral("tab \"%1\" of %2").arg(bar->tabText(i), controlName(w));
                QStyleOptionTab option;
                option.initFrom(bar);
                option.rect = bar->tabRect(i);
                option.text = bar->tabText(i);
                option.shape = bar->shape();
                option.documentMode = bar->documentMode();
                option.icon = bar->tabIcon(i);
                option.iconSize = bar->iconSize();
                if (!bar->rect().contains(option.rect)) {
                    found << tabName + QStringLiteral(" lies outside its tab row");
                    continue;
                }
                const QRect area = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
                const QSize need = mnemonicTextSize(bar->fontMetrics(), bar->tabText(i));
                if (need.width() > area.width())
                    found << tabName +
                                 QStringLiteral(" is cut: needs %1 pixels, has %2").arg(need.width()).arg(area.width());
            }
        }
    }

    static QString cut(const QWidget *w, QSize need, QSize room)
    {
        return QStringLiteral("%1 is cut: its text needs %2x%3, it has %4x%5")
            .arg(controlName(w))
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    }

    QWidget &m_dialog;
    QList<const QWidget *> m_controls;
};

// Lets the layouts that a page change asked for run, as the event loop would before painting.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// One dialog walked through its pages: each page is saved as a picture and checked.
class DialogWalk
{
public:
    explicit DialogWalk(QString fontTag) : m_fontTag(std::move(fontTag)) {}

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
        auto *tabs = dialog.findChild<QTabWidget *>(tabsName);
        if (!tabs) {
            m_faults << picture + QStringLiteral(": no tab control ") + tabsName;
            return;
        }
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            look(dialog, picture + QStringLiteral("_tab%1").arg(i));
        }
    }

    void fault(const QString &text) { m_faults << text; }
    const QStringList &faults() const { return m_faults; }

private:
    QString m_fontTag;
    QStringList m_faults;
};

// The program's state a dialog is opened in: a fresh program folder, the message boxes answered.
struct Scene
{
    TestEnvironment env;
    FakeUi ui;
};

void accountDialog(Scene &, DialogWalk &walk)
{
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

void configurationDialog(Scene &, DialogWalk &walk)
{
    frmPreference dialog;
    dialog.show();
    walk.lookAtTabs(dialog, "configuration", "SSTab1");
}

void competitorUrlsDialog(Scene &, DialogWalk &walk)
{
    EngineDataFile().write();
    writeFileBytes(clsURL::masterListPath(), "www.rival.example\r\nwww.other.example\r\nshop.example/offers\r\n");
    writeFileBytes(clsURL::accountListPath(engines::FindWhat, "Shop"), "www.rival.example\r\n");
    frmURLs dialog;
    dialog.setEngineName(engines::FindWhat);
    dialog.setAccountName("Shop");
    dialog.show();
    walk.look(dialog, "competitor_urls");
}

void engineSettingDialog(Scene &, DialogWalk &walk)
{
    EngineDataFile().write();
    frmEnginesetting dialog;
    dialog.Prepare();
    dialog.show();
    walk.look(dialog, "engine_setting");
}

void aboutBox(Scene &, DialogWalk &walk)
{
    DealerSettings::global().GetSettings();
    frmAbout dialog;
    dialog.show();
    walk.look(dialog, "about");
}

void addKeywordsDialog(Scene &, DialogWalk &walk)
{
    frmAddkeywords dialog;
    dialog.setNewKeywords("red shoes\r\nblue shoes");
    dialog.Prepare();
    dialog.show();
    walk.lookAtTabs(dialog, "add_keywords", "SSTab1");
}

void keywordSettingDialog(Scene &, DialogWalk &walk)
{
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

void keywordBuilderWindow(Scene &, DialogWalk &walk)
{
    EngineDataFile().write();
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

void updateEnginesWindow(Scene &, DialogWalk &walk)
{
    frmUpdateEngines dialog;
    dialog.show();
    walk.look(dialog, "update_engines");
}

void convertSettingsBox(Scene &, DialogWalk &walk)
{
    // It deletes itself when closed; the test closes it by deleting it.
    auto *box = new frmConvertSetting;
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<frmConvertSetting> owner(box);
    box->show();
    walk.look(*box, "convert_settings");
}

// The wizard's five steps, the download done against the simulated data server.
void firstStartWizard(Scene &, DialogWalk &walk)
{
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
    if (wizard.currentStep() != 5)
        walk.fault(QStringLiteral("wizard: step 5 was not reached"));
}

struct DialogCase
{
    const char *name;
    std::function<void(Scene &, DialogWalk &)> open;
};

const QList<DialogCase> &dialogCases()
{
    static const QList<DialogCase> cases{
        {"account", accountDialog},
        {"configuration", configurationDialog},
        {"competitor URLs", competitorUrlsDialog},
        {"engine setting", engineSettingDialog},
        {"about", aboutBox},
        {"add keywords", addKeywordsDialog},
        {"keyword setting", keywordSettingDialog},
        {"keyword builder", keywordBuilderWindow},
        {"update engines", updateEnginesWindow},
        {"convert settings", convertSettingsBox},
        {"first-start wizard", firstStartWizard},
    };
    return cases;
}

// The desktop fonts the dialogs are checked in: the usual one, and a large one people with poor
// sight choose; text widths and line heights differ, so a layout that fits one may cut the other.
struct DesktopFont
{
    const char *tag;
    const char *family;
    int pointSize;
};

const QList<DesktopFont> &desktopFonts()
{
    static const QList<DesktopFont> fonts{
        {"usual", "DejaVu Sans", 9},
        {"large", "DejaVu Sans", 13},
    };
    return fonts;
}

// Small windows laid out by hand, each with one fault a person would see, and one without.
struct FlawedWindow
{
    const char *name;
    void (*build)(QWidget &window);
    const char *fault; // a part of the fault found; empty for none
};

const QList<FlawedWindow> &flawedWindows()
{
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
             label->setGeometry(10, 10, 180, 24);
         },
         "is cut"},
        {"check box narrower than its text",
         [](QWidget &w) { (new QCheckBox(QStringLiteral("Enable scheduler"), &w))->setGeometry(10, 10, 70, 24); },
         "is cut"},
        {"radio button narrower than its text",
         [](QWidget &w) { (new QRadioButton(QStringLiteral("Direct to internet"), &w))->setGeometry(10, 10, 70, 24); },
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
             group->setGeometry(10, 10, 100, 60);
             (new QLineEdit(group))->setGeometry(20, 20, 120, 24);
         },
         "lies outside"},
        {"edit over a frame's title",
         [](QWidget &w) {
             auto *group = new QGroupBox(QStringLiteral("Login"), &w);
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
        {"tab that does not fit its row",
         [](QWidget &w) {
             auto *tabs = new QTabWidget(&w);
             tabs->setUsesScrollButtons(true);
             for (const char *tab : {"Account Details", "AutoBid Setting", "ROI"})
                 tabs->addTab(new QWidget, QString::fromLatin1(tab));
             tabs->setGeometry(5, 5, 150, 90);
         },
         "lies outside its tab row"},
        {"laid out by a layout",
         [](QWidget &w) {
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
    void initTestCase() { m_appFont = QApplication::font(); }
    void cleanup() { QApplication::setFont(m_appFont); }

    // The check itself: each kind of fault is found and named, and a sound window passes.
    void checkFindsWhatAPersonWouldSee_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < flawedWindows().size(); ++i)
            QTest::addRow("%s", flawedWindows().at(i).name) << i;
    }

    void checkFindsWhatAPersonWouldSee()
    {
        QFETCH(int, window);
        const FlawedWindow &flawed = flawedWindows().at(window);
        QWidget shown;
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
            for (const QString &fault : faults)
                QVERIFY2(fault.contains(expected), qPrintable(fault));
        }
    }

    void dialogShowsEveryControlWhole_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("font");
        for (int f = 0; f < desktopFonts().size(); ++f) {
            for (int d = 0; d < dialogCases().size(); ++d)
                QTest::addRow("%s, %s font", dialogCases().at(d).name, desktopFonts().at(f).tag) << d << f;
        }
    }

    void dialogShowsEveryControlWhole()
    {
        QFETCH(int, dialog);
        QFETCH(int, font);
        const DesktopFont &desktop = desktopFonts().at(font);
        QFont chosen(QString::fromLatin1(desktop.family));
        chosen.setPointSize(desktop.pointSize);
        QApplication::setFont(chosen);

        DialogWalk walk(QString::fromLatin1(desktop.tag));
        {
            Scene scene;
            dialogCases().at(dialog).open(scene, walk);
        }
        QVERIFY2(walk.faults().isEmpty(), qPrintable(QStringLiteral("\n") + walk.faults().join(QLatin1Char('\n'))));
    }

private:
    QFont m_appFont;
};

QTEST_MAIN(tst_dialog_screenshots)
#include "tst_dialog_screenshots.moc"
