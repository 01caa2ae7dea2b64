#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>

// The seeds a generated suite runs in place of its fixed ones, as `make fuzz` names them in the
// environment variable: "first:count" (CORVANE_LISTING_SEEDS=1000:500). None when the variable
// names none.
inline std::optional<std::pair<quint32, quint32>> seedRange(const char *variable)
{
    const QStringList parts = qEnvironmentVariable(variable).split(QLatin1Char(':'));
    bool firstOk = false;
    bool countOk = false;
    const quint32 first = parts.value(0).toUInt(&firstOk);
    const quint32 count = parts.value(1).toUInt(&countOk);
    if (parts.size() != 2 || !firstOk || !countOk)
        return std::nullopt;
    return std::make_pair(first, count);
}
