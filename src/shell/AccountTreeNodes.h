#pragma once

#include <QString>

class MainWindowPort;

// The log line of AddNewNode when the key is taken already.
inline const QString AddNewNodeKeyTaken = QStringLiteral("modCommon_AddNewNodeError: Key is not unique in collection");

// Adds an account node under the parent node of the main window's account tree.
bool AddNewNode(const QString &parentKey, const QString &key, const QString &text, const QString &imageKey);
// The same on a given window.
bool AddNewNode(MainWindowPort &window, const QString &parentKey, const QString &key, const QString &text,
                const QString &imageKey);
