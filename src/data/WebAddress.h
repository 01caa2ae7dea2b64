#pragma once

#include <QString>
#include <QUrl>

// The one test of a web address the program fetches or opens, and the one resolution of a link
// against the page it came from, as a browser does both.
namespace webaddress {

enum class Check
{
    Fetchable, // an http or https address with a host
    NotWeb,    // no valid address, or of another scheme
    NoHost,    // http or https without a host
};

// What the address (parsed by the caller in the mode it reads its source in) is to the program.
Check check(const QUrl &url);
inline bool fetchable(const QUrl &url)
{
    return check(url) == Check::Fetchable;
}

// The link as a browser resolves it against the address of the page it came from (references
// already read): blanks and control characters around it and tabs and line breaks in it dropped,
// "\" read as "/" in an http or https address, then resolved by RFC 3986 ("?q", "page2", "../x",
// "//host/x"). A page address without "://" is read as https. "" for an empty link.
QString resolved(const QString &link, const QString &pageAddress);

} // namespace webaddress
