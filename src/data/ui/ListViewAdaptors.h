#pragma once

#include <QStringList>

#include <optional>

class QListWidget;

// Thin adaptors between the data functions of clsEngine and clsURL and a list widget. An item's
// key ("Key" followed by its text) is kept in Qt::UserRole; the caller tells whether its list
// shows check boxes.

// Clears the list and fills it with every engine of the engine data file; with check boxes the
// switched-on engines are checked.
void PopulateAllEngine(QListWidget *lvwEngines, bool checkBoxes);
// Stores the check marks as the engine switches; nothing without check boxes.
bool Savesetting(const QListWidget *lvwEngines, bool checkBoxes);
// Adds one item per address whose key the list does not hold yet; the list is not cleared.
void AddURLList(const std::optional<QStringList> &urls, QListWidget *lvwURLs);

// The texts of the list's items, in order.
QStringList listItemTexts(const QListWidget *list);
