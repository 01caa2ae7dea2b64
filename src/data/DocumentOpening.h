#pragma once

#include <QString>

// What the user is told when no program opens a file: a message box's title and text.
struct OpenFailure
{
    QString title;
    QString text;
};

// "No program could open the file " followed by the file's full path.
QString noProgramForFile(const QString &path);

// OpenDocument (modCommon.h) that also tells the user, with `failure`, when no program opens the
// file: at once, or once the desktop's opener has ended. Either way a log line names the file.
qint16 OpenDocument(const QString &target, int showState, const OpenFailure &failure);
