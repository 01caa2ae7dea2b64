#pragma once

class QWidget;

// Places a window at the program's usual spot on its screen; it keeps its size.
void CenterForm(QWidget *window);
