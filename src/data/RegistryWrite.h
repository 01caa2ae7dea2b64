#pragma once

#include <QList>
#include <QString>

#include <utility>

// Writes a string value through SetRegistryValue unless the stored text is already the same, and
// tells whether the store now holds it. False when the key is missing or the store cannot be
// written.
bool writeRegistryValueIfChanged(const QString &keyPath, const QString &valueName, const QString &value);

// The same for several values of one key, written in one write of the store: after a failure
// the store holds all of them or none. False when the key is missing or the store cannot be
// written (logged).
bool writeRegistryValuesIfChanged(const QString &keyPath, const QList<std::pair<QString, QString>> &values);

// Why the settings store's last write failed, as ": " and the reason (": No space left on device",
// ": the settings store is locked by another program"), or "" when it gave none: to follow a
// failure's description.
QString settingsStoreFailureReason();
