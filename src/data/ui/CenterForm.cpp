/*
 * Moves a window so its frame sits where CenterFormPosition puts it, measured from its own
 * screen's corner.
 */
#include "CenterForm.h"

#include "data/modCommon.h"

#include <QScreen>
#include <QWidget>

void CenterForm(QWidget *window)
{
    if (!window || !window->screen())
        return;
    const QRect screen = window->screen()->geometry();
    window->move(screen.topLeft() + CenterFormPosition(screen.size(), window->frameGeometry().size()));
}
