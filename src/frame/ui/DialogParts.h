#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
struct DialogFinding;

// Pieces the main window's dialogs share.

// A text box with the object name the dialog's checks know it by.
QLineEdit *namedLineEdit(const QString &name, QWidget *parent);

// The OK (default) and Cancel buttons at the foot of a dialog, "cmdOK" and "cmdCancel".
struct OkCancelRow
{
    QHBoxLayout *layout;
    QPushButton *ok;
    QPushButton *cancel;
};
OkCancelRow okCancelRow(QWidget *dialog);

// Opens the dialog as tall as its word-wrapped texts need at the width it opens with, on every tab
// page: a window's minimum size counts each such text as one line, so a larger desktop font would
// cut them.
void fitHeightToWrappedText(QWidget *dialog);

// A failed check as the dialogs show it: the tab first, then the message, then the focus in the
// control it names.
void showFinding(QWidget *dialog, QTabWidget *tabs, const DialogFinding &finding);
void focusControl(QWidget *dialog, const QString &controlName);
