#pragma once

#include <QString>
#include <QStringList>

// The built-in names of the bid-managed engines. The simulated engines' data file uses exactly
// these names.
namespace engines {
inline const QString Overture = QStringLiteral("Overture");
inline const QString OvertureUK = QStringLiteral("Overture(UK)");
inline const QString OvertureDE = QStringLiteral("Overture(DE)");
inline const QString FindWhat = QStringLiteral("FindWhat");
inline const QString Kanoodle = QStringLiteral("Kanoodle");
inline const QString Espotting = QStringLiteral("Espotting");
inline const QString Xuppa = QStringLiteral("Xuppa(Bay9)");
inline const QString Sprinks = QStringLiteral("Sprinks");

// In the order of the bid-managed list.
inline QStringList bidManaged()
{
    return {Overture, OvertureUK, OvertureDE, FindWhat, Kanoodle, Espotting, Xuppa, Sprinks};
}
} // namespace engines
