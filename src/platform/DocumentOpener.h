#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opening a document or web address in the user's default program without waiting for it, and
// learning afterwards that no program took it. The desktop's opener program only ends once it
// knows, so the answer may come long after the call; the window never waits for it.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;
    // `failed` is called once when no program took the target: at once, or later when the
    // opener ends with a failure. Called only with targets already checked by the caller.
    virtual void open(const QUrl &url, std::function<void()> failed) = 0;

    // The opener in force, installed by the shell (or a test); null: the desktop service of the
    // UI seams opens, judged by its answer alone.
    static DocumentOpener *current();
    static void install(DocumentOpener *opener);
};

// The folder the program's own read-only files ship in (the user guide), ending in "/": the
// executable's folder unless set; "" before the application object exists. Files there may be
// opened as the program's own.
QString installFolder();
void setInstallFolder(const QString &folder);
