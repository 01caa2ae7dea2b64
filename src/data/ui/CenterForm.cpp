#include "CenterForm.h"

#include "data/modCommon.h"

#include <QScreen>
#include <QWidget>

void CenterForm(QWidget *window)
{
    if (!window || !window->screen())
        return;
    window->move(CenterFormPosition(window->screen()->geometry().size(), window->frameGeometry().size()));
}
