#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Pure rules of the keyword suggestions: the service's query address and markers, the cut of a
// suggestion page into rows, and the line formats of the history and cache files. They touch no
// widget and no network, so tests drive them by table.
namespace suggestions {

// One suggested search term with its search count, both as plain text.
struct Suggestion
{
    QString keyword;
    QString count;
    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};

// The ten keys of a service's own section of the engine data file.
struct ServiceKeys
{
    QString QuerySuggest1;
    QString QuerySuggest2;
    QString SuggestStartString;
    QString SuggestEndString;
    QString SuggestSectionStart;
    QString SuggestSectionEnd;
    QString beginCountSection;
    QString endCountSection;
    QString begineKeywordSection; // the key is spelled so in the file
    QString endKeywordSection;
};

// The service's section read from the engine data file; a missing key reads as "".
ServiceKeys readServiceKeys(const QString &engineDataPath, const QString &service);

// The services of [KeywordBuilder]: keys "1", "2", ... up to the first missing or empty one.
QStringList readServiceNames(const QString &engineDataPath);

// QuerySuggest1, the keyword trimmed of blanks and query-encoded (a blank as "+"), QuerySuggest2.
QString queryAddress(const ServiceKeys &keys, const QString &keyword);

// A cut-out text made plain: a non-breaking space ("&nbsp;" once its references are read) removed,
// not made a blank; line breaks and tabs removed, blanks trimmed at both ends. Run on the text after
// its tags are stripped and its references read.
QString CleanText(const QString &text);

// The suggestions of a page in page order, repeats included, keyword and count made plain text as a
// browser shows it. The markers are found as the page scanner finds markup (never inside a comment,
// a script or a quoted value), with regard to case; an empty marker is never found. The part between
// SuggestStartString and SuggestEndString is used when both are there in that order, else the
// whole page. The walk ends at the first section that lacks its end, its count markers or its
// keyword markers.
QList<Suggestion> cutSuggestions(const QString &page, const ServiceKeys &keys);

// History file text: every non-empty entry followed by CR LF.
QString historyText(const QStringList &entries);
// History entries from the file's text: its non-empty lines.
QStringList historyEntries(const QString &text);

// Cache file text: "keyword;count" and CR LF per row; rows with an empty keyword are left out.
QString cacheText(const QList<Suggestion> &rows);
// Cache rows from the file's text: every non-empty line whose first ";" field is not empty and
// that has a second field; fields after the second are ignored.
QList<Suggestion> cacheRows(const QString &text);

// KeywordBuilder/Keywords.dat in the program folder.
QString historyFilePath();
// KeywordBuilder/<service>/<keyword>.dat in the program folder, the keyword escaped as a file
// name; "" when the service name is refused as a folder name or the keyword has no file name.
QString cacheFilePath(const QString &service, const QString &keyword);

} // namespace suggestions
