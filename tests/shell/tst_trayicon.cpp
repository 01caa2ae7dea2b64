/*
 * Checks the main window's icon in the notification area through a ShellHarness started with or
 * without a tray. A minimised window should be hidden and brought back by activating the icon,
 * while activating the icon or picking a menu item should leave a window that isn't minimised
 * alone. The tests also cover the menu's captions, its bold default item and its About action, the
 * cut of tooltips, and the question that Exit asks before quitting. Tray starts the harness and
 * gives access to the window and its icon. WindowEvents records the window's show, hide and state
 * changes, so a test can see what followed the hide.
 */
#include "ShellHarness.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmTrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace {

struct Tray
{
    // Availability is set before the harness starts, and ok keeps the start's result so the test
    // checks it with QVERIFY.
    explicit Tray(bool available)
    {
        h.trayAvailable = available;
        ok = h.startLater();
    }
    frmMain &w() { return h.window(); }
    frmTrayIcon *tray() { return w().trayIcon(); }

    ShellHarness h;
    bool ok = false;
};

// The main window's showing, hiding and state changes, in order.
class WindowEvents final : public QObject
{
public:
    explicit WindowEvents(QWidget *window) { window->installEventFilter(this); }
    // The filter only records: returning false passes every event on to the window unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
            event->type() == QEvent::WindowStateChange)
            seen.append(event->type());
        return false;
    }
    // What came after the window was hidden.
    QList<QEvent::Type> afterHide() const
    {
        // Counts from the last Hide only, so events before a later hide don't count. With no Hide
        // at all the result is empty, the same as when nothing followed the hide.
        const qsizetype hidden = seen.lastIndexOf(QEvent::Hide);
        return hidden < 0 ? QList<QEvent::Type>{} : seen.mid(hidden + 1);
    }
    QList<QEvent::Type> seen;
};

} // namespace

// The icon in the notification area: hiding the minimised window there, bringing it back, and
// the icon's menu.
class tst_trayicon : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover a tray that is present, one that is absent, and a window that was maximised
    // before it was minimised.
    void minimised_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("maximisedBefore");
        QTest::addRow("with a notification area") << true << false;
        QTest::addRow("maximised before") << true << true;
        QTest::addRow("without one") << false << false;
    }
    void minimised()
    {
        QFETCH(bool, available);
        QFETCH(bool, maximisedBefore);
        Tray t(available);
        QVERIFY(t.ok);
        QVERIFY(t.tray());
        QCOMPARE(t.tray()->isShown(), available);
        // Maximising happens before the filter is installed, so its state change stays out of the
        // recorded events.
        if (maximisedBefore)
            t.w().showMaximized();

        WindowEvents events(&t.w());
        t.w().showMinimized();

        if (available) {
            // Polled, as the hide may come through the event loop after showMinimized returns.
            QTRY_VERIFY(!t.w().isVisible());
            QVERIFY(t.tray()->isShown());
            // Nothing touches the hidden window until Open: a state change would map it again.
            QCoreApplication::processEvents();
            QVERIFY(events.seen.contains(QEvent::Hide));
            QCOMPARE(events.afterHide(), QList<QEvent::Type>{});
            // The native window, where one exists, must be unmapped too, not just the widget
            // flagged hidden.
            QVERIFY(!t.w().windowHandle() || !t.w().windowHandle()->isVisible());
            // Many desktops send a single click only.
            emit t.tray()->icon()->activated(QSystemTrayIcon::Trigger);
            // The activation alone must show the window, with no event processing in between.
            QVERIFY(t.w().isVisible());
            // It comes back in normal size, also when it was maximised before.
            QCOMPARE(t.w().windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState);
        } else {
            QCoreApplication::processEvents();
            QVERIFY(t.w().isVisible());
            QVERIFY(t.w().isMinimized());
            QVERIFY(!t.tray()->isShown());
        }
    }

    void openActsOnlyOnAMinimisedWindow()
    {
        Tray t(true);
        t.w().showMaximized();
        // Neither the double click nor mnuPopupItem_Click(1) may change a window that is maximised
        // rather than minimised.
        emit t.tray()->icon()->activated(QSystemTrayIcon::DoubleClick);
        t.tray()->mnuPopupItem_Click(1);
        QVERIFY(t.w().isMaximized());
        QVERIFY(t.w().isVisible());
    }

    void popupMenu()
    {
        Tray t(true);
        QMenu *menu = t.tray()->popupMenu();
        QVERIFY(menu);
        QCOMPARE(t.tray()->icon()->contextMenu(), menu);
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(captions, (QStringList{"O&pen", "&About Vantor Corvane", "-", "&Exit"}));
        // The default item is the About action at index 1, which is bold, while Open at index 0 is
        // not.
        QCOMPARE(menu->defaultAction(), menu->actions().at(1));
        QVERIFY(menu->actions().at(1)->font().bold());
        QVERIFY(!menu->actions().at(0)->font().bold());
        QCOMPARE(t.tray()->toolTipText(), QStringLiteral("Corvane"));
        QVERIFY(!t.tray()->icon()->icon().isNull());

        menu->actions().at(1)->trigger();
        // The harness's dialogs record "about" as their only call instead of showing a dialog.
        QCOMPARE(t.h.dialogs.calls, QStringList{"about"});
    }

    void tipCut()
    {
        // Text longer than the limit is cut to its first 63 characters, and a short text comes
        // back unchanged.
        QCOMPARE(frmTrayIcon::tipText(QString(70, 'x')), QString(63, 'x'));
        QCOMPARE(frmTrayIcon::tipText("Corvane"), QStringLiteral("Corvane"));
    }

    void exitAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("No keeps the program") << false;
        QTest::addRow("Yes ends it") << true;
    }
    void exitAsks()
    {
        QFETCH(bool, yes);
        Tray t(true);
        // The scripted answer goes to the confirmation that the Exit item asks for.
        t.h.ui.messageBox.script = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        // Index 3 is Exit, after Open, About and the separator.
        t.tray()->popupMenu()->actions().at(3)->trigger();
        QCOMPARE(t.h.messageTexts(), QStringList{"Are you sure you want to exit?"});
        // Yes quits with code 0 and leaves the window with no tray icon, while No records no quit
        // code and keeps both the icon and the window.
        QCOMPARE(t.h.quitCodes, yes ? QList<int>{0} : QList<int>{});
        if (yes) {
            QVERIFY(!t.w().trayIcon());
        } else {
            QVERIFY(t.tray()->isShown());
            QVERIFY(t.w().isVisible());
        }
    }
};

QTEST_MAIN(tst_trayicon)
#include "tst_trayicon.moc"
