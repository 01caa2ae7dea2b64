// One start of a program for the start-up benchmark: "program" starts Corvane as main.cpp does,
// "bare" the plain main window with the same chrome and tree (PlainChrome.h). Either prints
// "painted" once its main window has been painted for the first time, and ends there.
#include "PlainChrome.h"

#include "bidmanager/ui/BidSessionWindow.h"
#include "platform/Clock.h"
#include "shell/ui/CorvaneShell.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Waits for the first paint of a main window, then reports once the paint has ended.
class FirstPaint final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget *window = static_cast<QWidget *>(watched)->window();
            if (qobject_cast<const QMainWindow *>(window) && window->isVisible()) {
                m_seen = true;
                QTimer::singleShot(0, [] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("bare")) {
        // argv: bare <accounts> <width> <height> <engine>...
        PlainTree tree;
        tree.engines = args.mid(5);
        tree.accounts.resize(tree.engines.size());
        const int count = args.value(2).toInt();
        for (int i = 0; i < count && !tree.engines.isEmpty(); ++i)
            tree.accounts[i % tree.engines.size()].append(QStringLiteral("account %1").arg(i, 5, 10, QLatin1Char('0')));
        QMainWindow *window = plainMainWindow(tree, QSize(args.value(3).toInt(), args.value(4).toInt()));
        window->show();
        return QApplication::exec();
    }
    BidSessionWindows bidWindows;
    CorvaneShell::Options options;
    options.window.bidWindows = &bidWindows;
    CorvaneShell shell(options);
    return shell.run(Clock::current());
}
