#pragma once

#include <QString>

// Titles every message box that names none of its own, and heads the error log.
inline const QString AppTitle = QStringLiteral("Corvane");
