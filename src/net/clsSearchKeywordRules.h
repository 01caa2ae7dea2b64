#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Pure rules of the search result parser: prices, address decoding, the own-listing walk and the
// result file's name and bytes. They touch no file and no record, so tests can drive them by table.
namespace lookup {

// One listing of a result page as it is written to the result file.
struct Listing
{
    QString address;
    QString title;
    QString price;
};

// What a page's listings say about one keyword.
struct ListingFindings
{
    bool ownFound = false;
    int ownPosition = 0;
    QString curBid;
    QString nextBid;             // "" when the own listing is not on the page
    QList<QString> positionBids; // the prices of positions 1 to 5, as many as the page has
};

// Trims the space character only, as page text is trimmed everywhere else.
QString trimBlanks(const QString &text);

// Reads "$1,234.5", "£0.25", "€ 3", ".5" strictly: an optional leading currency sign, "," only
// between groups of three digits, "." as the decimal point. Returns the amount with at least one
// digit before the point and exactly two after it, a third decimal rounded half away from zero;
// false when the text is not such a number.
bool readStrictAmount(const QString &text, QString *amount);

// The engine's zero amount: "£0.00", "€0.00" or "$0.00".
QString zeroAmount(const QString &engineName);

// The text a browser shows for a piece of a result page whose tags are stripped: its character
// references read, once, the NULs a browser drops dropped, and a non-breaking space the blank it
// shows.
QString shownText(const QString &stripped);

// A listing's price as the result file holds it, from the price as a browser shows it (shownText):
// an amount in the engine's currency, or the text itself. Never holds ";", which would break the
// lookup file.
QString formatPrice(const QString &shownPrice, const QString &engineName);

// A listing's price as the result file holds it, from the markup between its price markers (the
// page's hidden contents already taken out): its tags stripped, read as a browser shows it,
// flattened to one line and formatted.
QString readPrice(const QString &markup, const QString &engineName);

// Decodes the percent escapes of the punctuation an engine's tracking addresses carry; any other
// escape, "%20" too, is dropped.
QString DecodeHTMLString(const QString &text);

// Walks the listings in page order: the first listing whose address holds the own address (or is
// held by it) is the own listing, the next listing with an address gives the next bid.
ListingFindings findOwnListing(const QList<Listing> &listings, const QString &ownAddress, const QString &engineName);

// Result file lines: address ";#" title ";#" price, CR LF, Windows-1252. A ";#" inside a field is
// written as "; #", a line end inside one as a blank.
QByteArray resultFileBytes(const QList<Listing> &listings);

// Results/<engine>/<keyword>.dat under the program folder; "" when the engine or keyword cannot
// be a file name.
QString resultFilePath(const QString &programFolder, const QString &engineName, const QString &keyword);

} // namespace lookup
