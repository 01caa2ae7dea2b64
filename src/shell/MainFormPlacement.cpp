#include "MainFormPlacement.h"

#include "data/DataText.h"
#include "platform/RuntimeError.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

[[noreturn]] void typeMismatch(const QString &source)
{
    throw RuntimeError(13, source, QStringLiteral("Type mismatch"));
}

} // namespace

std::optional<QRect> parseMainFormPos(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString part = parts[i].trimmed();
        if (!datatext::isNumberText(part))
            typeMismatch(QStringLiteral("frmMain.SetWindowPos"));
        const double n = datatext::numberValue(part);
        if (!std::isfinite(n) || std::fabs(n) > 1e7)
            throw RuntimeError(6, QStringLiteral("frmMain.SetWindowPos"), QStringLiteral("Overflow"));
        v[i] = int(std::lround(n));
    }
    return QRect(std::max(v[0], 0), std::max(v[1], 0), v[2], v[3]);
}

QString mainFormPosText(const QRect &geometry)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QRect keepTitleBarOnScreen(const QRect &client, int titleHeight, const QList<QRect> &screens)
{
    const int title = std::max(titleHeight, 1);
    const QRect titleBar(client.left(), client.top() - title, std::max(client.width(), 1), title);
    if (screens.isEmpty())
        return client;
    for (const QRect &screen : screens) {
        if (screen.intersects(titleBar))
            return client;
    }
    // The nearest screen: the least distance from the title bar's centre to the screen's area.
    const QPoint centre = titleBar.center();
    const auto distance = [&](const QRect &screen) {
        const int dx = std::max({screen.left() - centre.x(), 0, centre.x() - screen.right()});
        const int dy = std::max({screen.top() - centre.y(), 0, centre.y() - screen.bottom()});
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    const QRect *nearest = &screens.first();
    for (const QRect &screen : screens) {
        if (distance(screen) < distance(*nearest))
            nearest = &screen;
    }
    // The frame's top-left as far into the screen as the window's size lets it; a window larger
    // than the screen keeps its title bar at the screen's top-left.
    const QRect frame(client.left(), client.top() - title, client.width(), client.height() + title);
    const int left =
        std::clamp(frame.left(), nearest->left(), std::max(nearest->left(), nearest->right() + 1 - frame.width()));
    const int top =
        std::clamp(frame.top(), nearest->top(), std::max(nearest->top(), nearest->bottom() + 1 - frame.height()));
    return QRect(QPoint(left, top + title), client.size());
}

bool storedBoolean(const QString &text)
{
    if (const std::optional<bool> value = datatext::booleanValue(text))
        return *value;
    typeMismatch(QStringLiteral("frmMain.SetWindowPos"));
}

} // namespace mainwindow
