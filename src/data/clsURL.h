#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The competitor URL lists: URLs.dat in an account's folder and the master list wrlULs.dat in
// the machine-wide folder, one address a line. In memory a list holds each address once,
// whatever its letter case.
class clsURL final
{
public:
    // The account's addresses; no collection when its file is missing (or cannot be had).
    // *readFailed is set when the file exists but could not be read (the user has been told), so
    // that the caller does not save a list over it.
    std::optional<QStringList> GetURLCollection(const QString &engineName, const QString &accountName,
                                                bool *readFailed = nullptr) const;
    // The file's addresses; no collection when the file is missing or empty. *readFailed as above.
    std::optional<QStringList> LoadURLs(const QString &path, bool *readFailed = nullptr) const;
    // The addresses of a collection that a list holding `listed` would gain, in order: those
    // whose key ("Key" + address) it does not hold yet. The widget adaptor adds them.
    static QStringList AddURLList(const std::optional<QStringList> &urls, const QStringList &listed);
    // The non-empty parts of the text between separators, trimmed; a part equal to an earlier
    // one without regard to case is dropped.
    static QStringList ConverStrToCol(const QString &text, const QString &separator);
    // Makes the account folders and writes the text (followed by CR LF) to URLs.dat. False on
    // failure; the file utility has told the user.
    bool SaveURL(const QString &engineName, const QString &accountName, const QString &text) const;

    // Accounts/<engine>/<account>/URLs.dat; "" when a name cannot be a file name.
    static QString accountListPath(const QString &engineName, const QString &accountName);
    static QString masterListPath();
};
