#include "ReportMailBodies.h"

#include "BidMoney.h"
#include "BidOptimiser.h"
#include "KeywordReports.h"

#include "data/KeywordBids.h"
#include "data/KeywordCollection.h"
#include "data/modCommon.h"

namespace reportmail {
namespace {

const QLatin1String kCrLf("\r\n");
constexpr qsizetype kKeywordWidth = 38;
constexpr qsizetype kCellWidth = 7;
const std::array<QLatin1String, 6> kHeadings = {QLatin1String("CurBid"), QLatin1String("NewBid"),
                                                QLatin1String("Change"), QLatin1String("CurPos"),
                                                QLatin1String("NewPos"), QLatin1String("Change")};

QString dollars(float value)
{
    return QLatin1Char('$') + money::twoDecimalText(value);
}

// The decimals of a plain decimal text ("0.555" has three).
qsizetype decimalsOf(const QString &plain)
{
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : plain.size() - point - 1;
}

// An amount the posting rule sends: in cents where it is whole cents, as sent where it has more
// decimals ("0.555" is not shown as "$0.56").
QString dollarsOf(const QString &sent)
{
    return QLatin1Char('$') + (decimalsOf(sent) <= 2 ? money::twoDecimalText(sent) : sent);
}

// A row's NewBid and Change as the update will post: the amount the posting rule sends, in cents
// where it is whole cents and as sent where it has more decimals; a bid the rule does not send shows
// no new bid and no change.
void fillNewBid(ListedKeyword &row, const clsKeyword &k, const std::optional<amounttext::Amount> &read)
{
    const keywordbids::Post post = keywordbids::toPost(k);
    if (post.kind != keywordbids::Post::Kind::Posted) {
        // The engine keeps the bid read: the row shows it again, or no new bid where one was kept back.
        const bool unchanged = !keywordbids::changed(k);
        row.newBid = unchanged ? row.curBid : QString();
        row.change = 0;
        row.changeText = unchanged && read ? money::twoDecimalText(0.0f) : QString();
        return;
    }
    row.newBid = dollarsOf(post.text);
    // A bid read that is no amount gives nothing to count a change from.
    if (!read) {
        row.change = 0;
        row.changeText.clear();
        return;
    }
    const float current = read->value();
    const float sent = CsngX(post.text);
    row.change = money::roundToCents(sent - current);
    const qsizetype decimals = decimalsOf(post.text);
    if (decimals <= 2) {
        row.changeText = money::twoDecimalText(row.change);
        return;
    }
    // Finer than a cent: the change to as many places as the amount sent.
    const QString readText = read->plainText();
    const qsizetype places = qMax(decimals, decimalsOf(readText));
    row.changeText = QString::number(post.text.toDouble() - readText.toDouble(), 'f', int(places));
    if (row.changeText.startsWith(QLatin1Char('-')) && row.changeText.toDouble() == 0)
        row.changeText.remove(0, 1); // no "-0.000"
}

std::optional<QString> positionChange(const QString &curPos, const QString &newPos)
{
    const std::optional<double> current = money::plainNumber(curPos);
    const std::optional<double> next = money::plainNumber(newPos);
    if (!current || !next)
        return std::nullopt;
    return money::plainText(float(*current - *next));
}

void appendHtmlHeadingRow(QString &out)
{
    out += QLatin1String("<th width=40%><font face=arial size=2 color=#FFFFFF>Keywords</font></th>") + kCrLf;
    for (QLatin1String heading : kHeadings) {
        out += QLatin1String("<th width=10%><font face=arial size=2 color=#FFFFFF>") + heading +
               QLatin1String("</font></th>") + kCrLf;
    }
}

void appendHtmlCell(QString &out, QStringView text)
{
    out += QLatin1String("<td align=center><font face=arial size=2>");
    appendHtmlText(out, text);
    out += QLatin1String("</font></td>") + kCrLf;
}

} // namespace

qsizetype forEachListed(const KeywordCollection &keywords, const std::function<void(const ListedKeyword &)> &emitRow)
{
    qsizetype listed = 0;
    qsizetype position = 0;
    ListedKeyword row;
    for (const KeywordCollection::Entry &entry : keywords) {
        ++position;
        clsKeyword &k = *entry.record;
        // The working values the following bid update reads as well.
        if (k.NewPos().isEmpty())
            k.setNewPos(k.CurPos());
        if (k.NewBid().isEmpty())
            k.setNewBid(k.CurBid());
        // An empty AutoBid counts as on, as the optimiser reads it.
        if (!k.AutoBid().isEmpty() && !BidOptimiser::autoBidValue(k.AutoBid()))
            continue;
        const std::optional<amounttext::Amount> read = amounttext::Amount::read(k.CurBid());
        const bool outbid = !k.BidTo().isEmpty() && !BidOptimiser::InPositionRange(k.NewPos(), k.BidTo());
        if (!keywordbids::changed(k) && !outbid)
            continue;
        row.position = position;
        row.keyword = k.Keyword();
        // A bid read that is no amount ("n/a") as it was read, not as the zero it counts as.
        row.curBid = read ? dollars(read->value()) : k.CurBid();
        fillNewBid(row, k, read);
        row.curPos = k.CurPos();
        row.newPos = k.NewPos();
        row.outbid = outbid;
        row.positionChange = positionChange(row.curPos, row.newPos);
        // Each row is written out while its texts are at hand.
        emitRow(row);
        ++listed;
    }
    return listed;
}

QString htmlBody(const KeywordCollection &keywords, const ReportBranding &branding, const QString &accountName,
                 const QString &engineName, const QString &date)
{
    using namespace reportpieces;
    QString out;
    out.reserve(4096 + keywords.size() * 600);
    out += QLatin1String("<html><body bgcolor = #FFFFFF><table border = 0 width =700><tr><td>") + kCrLf;
    appendTitleBar(out, QLatin1String("AutoBid Report"));
    appendAccountTable(out, accountName, engineName, date);
    out += QLatin1String("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%><tr bgcolor=#0080C0>");
    appendHtmlHeadingRow(out);
    out += QLatin1String("</tr>");
    const qsizetype listed = forEachListed(keywords, [&out](const ListedKeyword &row) {
        out += row.position % 2 != 0 ? QLatin1String("<tr bgcolor=#E8E8E8 valign=top>")
                                     : QLatin1String("<tr bgcolor=#FFFFFF valign=top>");
        out += QLatin1String("<td><font face=arial size=2>");
        appendHtmlText(out, row.keyword);
        out += QLatin1String("</font></td>");
        appendHtmlCell(out, row.curBid);
        appendHtmlCell(out, row.newBid);
        appendHtmlCell(out, row.changeText);
        appendHtmlCell(out, row.curPos);
        out += QLatin1String("<td align=center><font face=arial size=2>");
        appendHtmlText(out, row.newPos);
        if (row.outbid)
            out += QLatin1String("<b><font face=arial color=#FF0000>(Outbid)</font></b>");
        out += QLatin1String("</font></td>") + kCrLf;
        appendHtmlCell(out, row.positionChange.value_or(QString()));
        out += QLatin1String("</tr>");
    });
    out += QLatin1String("<br><tr bgcolor=#0080C0>") + kCrLf;
    appendHtmlHeadingRow(out);
    out += QLatin1String("</tr></table><br>");
    if (listed == 0)
        out +=
            QLatin1String("<font face=arial size=2><b>No Keyword bid has been changed during this session.</b></font>");
    out += QLatin1String("<center>") + kCrLf;
    appendHtmlFooter(out, branding);
    out += QLatin1String("</center>") + kCrLf + QLatin1String("<hr></body></html>");
    return out;
}

QString textBody(const KeywordCollection &keywords, const ReportBranding &branding, const QString &accountName,
                 const QString &engineName, const QString &time)
{
    using namespace reportpieces;
    QString rows;
    rows.reserve(keywords.size() * 100);
    const qsizetype listed = forEachListed(keywords, [&rows](const ListedKeyword &row) {
        appendFilled(rows, QStringView(row.keyword).left(kKeywordWidth), kKeywordWidth);
        appendFilled(rows, row.curBid, kCellWidth);
        appendFilled(rows, row.newBid, kCellWidth);
        // The "+" of a raised bid is not counted: that cell is one wider.
        if (row.change > 0)
            rows += QLatin1Char('+');
        appendFilled(rows, row.changeText, kCellWidth);
        appendFilled(rows, row.curPos, kCellWidth);
        rows += row.newPos;
        if (row.outbid)
            rows += QLatin1String("(Outbid)");
        if (row.newPos.size() < kCellWidth)
            rows.resize(rows.size() + kCellWidth - row.newPos.size(), QLatin1Char(' '));
        appendFilled(rows, row.positionChange.value_or(QString()), kCellWidth);
        rows += kCrLf;
        if (row.keyword.size() > kKeywordWidth)
            rows += QStringView(row.keyword).mid(kKeywordWidth) + kCrLf;
    });

    QString out;
    out.reserve(2048 + rows.size());
    out += QLatin1String("Account Name:  ") + accountName + kCrLf;
    out += QLatin1String("Engine Name:  ") + engineName + kCrLf;
    out += QLatin1String("Time AutoBid:  ") + time + kCrLf + kCrLf;
    if (listed == 0) {
        out += QLatin1String("No Keyword bid has been changed during this session.") + kCrLf;
    } else {
        out += QLatin1String("Following Keyword bids have been changed:") + kCrLf + kCrLf;
        appendFilled(out, QStringLiteral("Keyword"), kKeywordWidth);
        for (QLatin1String heading : kHeadings)
            out += heading + QLatin1Char(' ');
        out += kCrLf + QString(76, QLatin1Char('=')) + kCrLf;
        out += rows;
    }
    appendRule(out);
    out += kCrLf;
    appendTextFooter(out, branding);
    return out;
}

} // namespace reportmail
