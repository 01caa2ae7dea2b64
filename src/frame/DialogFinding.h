#pragma once

#include "platform/UiSeams.h"

#include <QString>

#include <exception>

// What a dialog shows when a check of its entries fails, and where it leads the user: the
// message box, the tab to bring forward and the control that gets the focus.
struct DialogFinding
{
    QString message;
    MsgIcon icon = MsgIcon::Information;
    QString title;
    // The tab to show; -1 leaves the tab shown as it is.
    int tab = -1;
    // The object name of the control that gets the focus.
    QString focus;
    // A question (Yes and No, No the default): the check fails only when the user answers No.
    bool question = false;

    friend bool operator==(const DialogFinding &, const DialogFinding &) = default;
};

// A failure's description for a dialog's log line, without the entry it was about: a conversion's
// description ends in the text it could not convert, which is the user's entry.
QString failureWithoutEntry(const std::exception &e);
