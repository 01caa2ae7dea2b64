#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tests of the addresses the main window's tree and competitor list open.
namespace mainwindowstate {

// Whether an engine's home or login page address may be opened: its first "." at position 9 or
// later and its first "://" at position 4 or later (1-based), and an http or https address with a
// host.
bool engineAddressAccepted(const QString &address);

// A competitor's address as it is opened: "http://" in front of a text without a scheme.
QString competitorSiteAddress(const QString &text);
// Whether a ranking row's "URL" cell belongs to the competitor: an empty cell never; else the
// trimmed cell contains the trimmed address, or the trimmed address contains the cell as it
// stands, both without regard to case.
bool competitorMatches(const QString &urlCell, const QString &competitor);
// The 0-based rows of the ranking list whose "URL" cell matches, in order.
QList<int> competitorRows(const QStringList &urlCells, const QString &competitor);

} // namespace mainwindowstate
