#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The main window's stored placement ("MainFormPos") and the state of its URL box ("URLBoxStatus").
namespace mainwindow {

// "MainFormPos": left, top, width and height joined by ",". Nothing when the text is empty or
// has not exactly four parts; a negative left or top becomes 0. Raises RuntimeError (type
// mismatch) when a part is no number.
std::optional<QRect> parseMainFormPos(const QString &text);
QString mainFormPosText(const QRect &geometry);

// The stored placement, which is the client area (without the window manager's frame), moved
// back onto the screens when its title bar, the `titleHeight` pixels above it, would lie on none
// of them: then the window goes onto the screen nearest to it, as far as it fits, keeping its
// size. `screens` are the screens' available areas; without any the placement stays.
QRect keepTitleBarOnScreen(const QRect &client, int titleHeight, const QList<QRect> &screens);

// A stored Boolean ("True", "False" in any capitals, or a number); raises RuntimeError (type
// mismatch) for anything else.
bool storedBoolean(const QString &text);

} // namespace mainwindow
