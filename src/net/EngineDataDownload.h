#pragma once

#include "net/frmHTTP.h"

#include <QString>

// What the engine data update and the first-start wizard share: where the engine data file is
// downloaded from, which replies are taken, and how the file is written.
namespace enginedata {

inline const QString kPath = QStringLiteral("/enginedata/qrveng.dat");
inline const QString kServerSetting = QStringLiteral("EngineDataServer");
// The name of the engine list section; a reply without it is no engine data file.
inline const QString kMarker = QStringLiteral("[Engines]");

// The build's server: scheme and host, https unless the packager says otherwise.
QString defaultServer();
// The server in force: the "EngineDataServer" value under the registry key Setting, else the
// build's. Scheme and host only (a port allowed, and one trailing "/").
QString server();

// The address of the file on the server in force; "" when the server value is no http or https
// address of a host alone (it is never exchanged for another one). *error then says why.
QString downloadUrl(QString *error = nullptr);

// Starts the download on a fresh worker, a child of the owner (a QObject) that hears its reply.
// Null when the server value is unusable: then no request is made.
frmHTTP *startDownload(HttpReplyTarget *owner, const frmHTTP::Intervals &intervals);

// The first section the file names but does not hold: an engine of [Engines] or a service of
// [KeywordBuilder] without a section of its own; "" when none is missing. A reply the server
// closed mid-file still holds "[Engines]" but lacks sections.
QString missingSection(const QString &body);

// The update from the menu and at start-up: a status below 400, the marker in the body and no
// section missing (else a log line names the first one missing).
bool acceptedByUpdate(int status, const QString &body);
// The first-start wizard: status 200, the marker in the body and no section missing.
bool acceptedByWizard(int status, const QString &body);

// Replaces the engine data file with the body as Windows-1252 bytes and CR LF, atomically: on any
// failure the old file stays as it was, and one line "<object>_SaveEngineDataFile error: " with
// the reason is logged.
bool SaveEngineDataFile(const QString &object, const QString &body);

} // namespace enginedata
