#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts of the competitor URL dialog's entry box and of the about box, apart from their
// widgets.
namespace competitorurls {

// The entry box's lines: CR LF, LF alone and CR alone each end an address.
QString normalisedEntry(const QString &text);
// The first non-empty line of the entry (blanks around the whole entry dropped) that is no valid
// address, or one the lists' code page cannot hold; none when every line is valid.
std::optional<QString> firstInvalidLine(const QString &entry);
inline QString invalidMessage(const QString &line)
{
    return QStringLiteral("Invalid URL: ") + line + QStringLiteral(".");
}
// The addresses to list, in order: each line without blanks around it, empty lines and repeats
// (without regard to case) dropped, and everything up to the first "://" taken off.
QStringList entryAddresses(const QString &entry);

} // namespace competitorurls

namespace aboutbox {

QString caption(); // "About Vantor Corvane"
QString title();   // "Vantor Corvane"
QString version(); // "Version: " and the running version
// The reseller's lines joined by CR LF: "Authorized Distributor:" unless the name holds the maker's
// "Quennet" (case-sensitive), the name, "Email: " and the address, "Web: " and the home page.
QString resellerBlock(const QString &name, const QString &email, const QString &web);

} // namespace aboutbox
