#pragma once

#include <QString>

// Writes a string value through SetRegistryValue unless the stored text is already the same, and
// tells whether the store now holds it. False when the key is missing or the store cannot be
// written.
bool writeRegistryValueIfChanged(const QString &keyPath, const QString &valueName, const QString &value);
