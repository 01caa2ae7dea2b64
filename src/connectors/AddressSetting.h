#pragma once

#include <QString>

namespace connectortext {

// A base address that is a setting (a string value under the registry key Setting), with its
// build default: trimmed, without a trailing "/", so paths can be appended.
QString baseAddressSetting(const QString &valueName, const QString &defaultAddress);

} // namespace connectortext
