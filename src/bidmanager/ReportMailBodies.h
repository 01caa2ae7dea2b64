#pragma once

#include <QString>

#include <functional>
#include <optional>

class KeywordCollection;
struct ReportBranding;

// The bodies of the AutoBid report mail: the keywords whose bid is about to change or which are
// out of their target positions, as an HTML page or as fixed-width text.
namespace reportmail {

// One listed keyword with the texts its row shows.
struct ListedKeyword
{
    qsizetype position = 0; // in the whole collection, from 1: odd rows are grey, even ones white
    QString keyword;
    QString curBid; // "$" and the two-decimal text of the bid read; a bid read that is no amount as read
    // What the posting rule sends (keywordbids::toPost): "$" and its two-decimal text, or the amount
    // as sent where it has more decimals; curBid again where the bid does not change; "" for a new
    // bid the rule does not send.
    QString newBid;
    // The bid sent minus the bid read, rounded to cents; 0 when none is sent or the bid read is no
    // amount.
    float change = 0;
    // Its two-decimal text (as many places as the bid sent), without a "+"; "" as newBid, and where
    // the bid read is no amount.
    QString changeText;
    QString curPos; // the record's texts as they stand
    QString newPos;
    bool outbid = false;
    std::optional<QString> positionChange; // CurPos - NewPos when both are numbers
};

// Fills every record's empty NewPos with its CurPos and empty NewBid with its CurBid (the records
// keep them) and calls `row` for each keyword to list, in the collection's order: those whose
// AutoBid is on and whose bid changes or which are outbid (a BidTo whose range the new position
// is not in). Raises RuntimeError on an AutoBid that is no Boolean or a bid too large for a
// number. Returns how many were listed.
qsizetype forEachListed(const KeywordCollection &keywords, const std::function<void(const ListedKeyword &)> &row);

// The bodies of the keywords' listing (records filled as above; the same failures raised).
// `date` is today's date in the short form, `time` the current date and time. The text body has
// no line end after its last line.
QString htmlBody(const KeywordCollection &keywords, const ReportBranding &branding, const QString &accountName,
                 const QString &engineName, const QString &date);
QString textBody(const KeywordCollection &keywords, const ReportBranding &branding, const QString &accountName,
                 const QString &engineName, const QString &time);

} // namespace reportmail
