#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A bid listing page as a browser shows it (gumbo's tree), in the terms a user reads it by: the
// table whose heading names a "Keyword" column, each of its rows that shows a bid box, and the pager.
// The tests hold what a connector read from the pages it was given to this reading.
namespace listingreading {

// How an engine's listing shows what is read from it.
struct Layout
{
    QString positionHeading; // the heading of the position's column: "Position", "Rank"
    QString topBidHeading;   // the heading of the first top bid's column: "#1", "Top bid"
    enum class Pager
    {
        CountLine, // an element of the class that shows "Page 2 of 5"
        PageLinks, // an element of the class that shows the pages' numbers, the page shown without a link
        NextLink,  // a link "Next" to the next page, wherever it stands
    };
    Pager pager = Pager::CountLine;
    QString pagerClass; // the class of the pager's element ("" for NextLink)
};

// A keyword row as it shows.
struct Row
{
    QString keyword; // the keyword cell's text, its blanks collapsed
    QString bidName; // the row's bid box: the first input of the row a browser shows for typing
    QString bidValue;
    QString position; // the position cell's text, or the option its list shows chosen
    QString topBid;   // the first top bid's cell text ("" for a blank cell)

    bool operator==(const Row &other) const = default;
    QString describe() const;
};

struct Listing
{
    bool table = false;  // the page shows a keyword table
    QList<Row> rows;     // the rows of the keyword table that show a bid box, in page order
    int page = 0;        // the page shown, as the pager shows it; 0 when it shows none
    int pageCount = 0;   // the pages the pager names; 1 for a page without a pager (CountLine, PageLinks)
    QString nextAddress; // the address of the link "Next" (NextLink); "" when there is none

    QString describe() const;
};

// The page's bytes as a browser reads UTF-8 (a byte-order mark dropped, a <noscript> hidden as a
// browser with scripts on hides it).
Listing read(const QByteArray &page, const Layout &layout);

// The addresses of the links the page shows with this text (its blanks collapsed), in page order,
// as the page writes them.
QStringList linkAddresses(const QByteArray &page, const QString &text);

} // namespace listingreading
