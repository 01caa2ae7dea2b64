#include "MainWindowRules.h"

#include "AccountList.h"
#include "data/DataText.h"
#include "frame/MainMenus.h"
#include "platform/RuntimeError.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

int clampLength(double x)
{
    const long v = std::lround(x);
    return v >= 1 ? int(v) : 0;
}

[[noreturn]] void typeMismatch(const QString &source)
{
    throw RuntimeError(13, source, QStringLiteral("Type mismatch"));
}

} // namespace

LeftPaneLayout resizeControl(int paneWidth, int height, bool collapsed)
{
    constexpr int kCaptionHeight = 255;
    constexpr int kArrowSize = 255;
    constexpr int kTreeTop = 300;
    LeftPaneLayout l;
    l.title = QRect(0, 0, clampLength(paneWidth - 25), kCaptionHeight);
    const int arrowLeft = clampLength(paneWidth - kArrowSize - 25);
    const int urlTop = collapsed ? height - kCaptionHeight : int(std::lround(2.0 * height / 3));
    l.urlTitle = QRect(0, urlTop, clampLength(arrowLeft - 20), kCaptionHeight);
    l.arrow = QRect(arrowLeft, urlTop, kArrowSize, kArrowSize);
    l.tree = QRect(0, kTreeTop, l.title.width(), clampLength(urlTop - kCaptionHeight - 110));
    const int listTop = urlTop + kCaptionHeight + 20;
    const int listHeight = height - listTop - 100;
    l.urlList = QRect(0, listTop, l.tree.width(), listHeight > 0 ? listHeight : 0);
    l.urlColumnWidth = clampLength(l.urlList.width() - 350);
    return l;
}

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

QString locateHelpFile(const QString &programFolder, const QString &installFolder)
{
    for (const QString &folder : {programFolder, installFolder}) {
        if (!folder.isEmpty() && QFileInfo(folder + HelpFileName).isFile())
            return folder + HelpFileName;
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("Quennet/Corvane/") + HelpFileName);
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
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (datatext::isNumberText(t))
        return datatext::numberValue(t) != 0;
    typeMismatch(QStringLiteral("frmMain.SetWindowPos"));
}

bool engineUpdateDue(int updateEngineData, const QString &lastUpdate, const QDate &today, bool firstStart)
{
    if (firstStart)
        return true;
    if (updateEngineData <= 0)
        return false;
    const QDate last = datatext::readDate(lastUpdate);
    return !last.isValid() || last.daysTo(today) != 0;
}

MenuCommand toolbarFaceCommand(const QString &buttonKey)
{
    using namespace menus;
    static const struct
    {
        const char *key;
        const QString &menu;
        int index;
    } table[] = {
        {"NewAccount", FileItems, 1}, {"LoadKW", KeywordsItem, 8}, {"Property", KeywordsItem, 9},
        {"Show", ViewItems, 1},       {"AutoBid", RunItems, 1},    {"MenuBid", RunMenuBidsItems, 1},
        {"Stop", RunItems, 4},        {"Report", ReportItems, 1},  {"Help", HelpItems, 1},
    };
    for (const auto &row : table) {
        if (buttonKey.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return {row.menu, row.index};
    }
    return {};
}

MenuCommand toolbarEntryCommand(const QString &buttonKey, int position, const QString &selectedNodeKey)
{
    using namespace menus;
    auto is = [&buttonKey](const char *key) { return buttonKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    if (is("NewAccount")) {
        if (position == 1)
            return {FileItems, 1};
        if (position == 2 && accounttree::isAccountKey(selectedNodeKey))
            return {FileItems, 2};
        return {};
    }
    if (is("Show"))
        return {ViewItems, position};
    if (is("MenuBid"))
        return {RunMenuBidsItems, position};
    if (is("Report"))
        return {ReportItems, position};
    return {};
}

} // namespace mainwindow
