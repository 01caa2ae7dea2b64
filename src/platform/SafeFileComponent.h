#pragma once

#include <QString>

// The one gate for names that become folder or file names (keywords, engine, account and
// service names). Refuses empty, ".", "..", dots only, "/", "\", ":", NUL, control characters,
// <>"|?* and names longer than 200 bytes.
bool safeFileComponent(const QString &name);

// A keyword's file name (without extension): / \ : * ? " < > |, "%" and control characters become
// "%" and two hex digits of their Windows-1252 byte, a dots-only name has its dots as "%2E", so
// no two keywords share a name. A keyword without any of them keeps its name as it is, and with it
// the files of older installations. A keyword over 200 bytes has no file name: "".
QString keywordFileComponent(const QString &keyword);
