#include "KeywordReports.h"

#include "BidMoney.h"
#include "KeywordGridModel.h"
#include "clsVantorExcel.h"

#include "data/AmountText.h"
#include "data/clsPreference.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileComponent.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QLatin1String kCrLf("\r\n");

constexpr std::array<BidGridColumn, ReportSnapshot::kColumns> kReportColumns = {
    BidGridColumn::Keyword, BidGridColumn::CurBid, BidGridColumn::NextBid, BidGridColumn::Bid1, BidGridColumn::Bid2,
    BidGridColumn::Bid3,    BidGridColumn::CurPos, BidGridColumn::NewBid,  BidGridColumn::URL,
};

// The text file's columns: the heading and the width it is filled to, and the width of the data.
struct TextColumn
{
    QLatin1String heading;
    int headingWidth;
    int dataWidth;
};
constexpr std::array<TextColumn, ReportSnapshot::kColumns> kTextColumns = {{
    {QLatin1String("Keywords"), 30, 30},
    {QLatin1String("Cur_Bid"), 9, 9},
    {QLatin1String("Next_Bid"), 9, 9},
    {QLatin1String("1st_Bid"), 9, 9},
    {QLatin1String("2nd_Bid"), 9, 9},
    {QLatin1String("3rd_Bid"), 9, 9},
    // The heading starts one character left of its data column; "URL" lines up again.
    {QLatin1String("CurPos"), 8, 9},
    {QLatin1String("New Bid"), 10, 9},
    {QLatin1String("URL"), 17, 20},
}};

const std::array<QLatin1String, ReportSnapshot::kColumns> kSheetHeadings = {
    QLatin1String("Keywords"), QLatin1String("Cur_Bid"), QLatin1String("Next_Bid"),
    QLatin1String("1st_Bid"),  QLatin1String("2nd_Bid"), QLatin1String("3rd_Bid"),
    QLatin1String("Position"), QLatin1String("New Bid"), QLatin1String("URL"),
};

void appendHtmlHeadingRow(QString &out)
{
    out += QLatin1String("<th width=35%><font face=arial size=2 color=#FFFFFF>Keywords</font></th>") + kCrLf;
    for (const char *heading : {"Cur bid", "Next Bid", "1st Bid", "2nd Bid", "3rd Bid", "Pos", "New Bids"}) {
        out += QLatin1String("<th width=6%><font face=arial size=2 color=#FFFFFF>") + QLatin1String(heading) +
               QLatin1String("</font></th>") + kCrLf;
    }
    out += QLatin1String("<th ><font face=arial size=2 color=#FFFFFF>URL</font></th>") + kCrLf;
}

bool logoAt(const ReportBranding &branding, QLatin1String position)
{
    return !branding.LogoURL.isEmpty() && branding.LogoPosition.compare(position, Qt::CaseInsensitive) == 0;
}

void appendLogo(QString &out, const ReportBranding &branding)
{
    out += QLatin1String(" <img src =\"");
    appendHtmlText(out, branding.LogoURL);
    out += QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Snapshot and branding

ReportSnapshot ReportSnapshot::fromGrid(const KeywordGridModel &grid)
{
    ReportSnapshot snapshot;
    const int count = grid.keywordRowCount();
    snapshot.m_ends.reserve(qsizetype(count) * kColumns);
    snapshot.m_text.reserve(qsizetype(count) * kColumns * 12);
    for (int row = 0; row < count; ++row) {
        for (BidGridColumn column : kReportColumns) {
            snapshot.m_text += grid.cellText(row, column);
            snapshot.m_ends.append(snapshot.m_text.size());
        }
    }
    return snapshot;
}

void ReportSnapshot::appendRow(const std::array<QStringView, kColumns> &cells)
{
    for (QStringView cell : cells) {
        m_text += cell;
        m_ends.append(m_text.size());
    }
}

ReportBranding ReportBranding::fromPreference(const clsPreference &p)
{
    return {p.ReporterName(), p.CompanyName(), p.WebSite(), p.Email(), p.LogoURL(), p.LogoPosition()};
}

ReportBranding ReportBranding::load()
{
    clsPreference preference;
    preference.GetSettings();
    return fromPreference(preference);
}

// ---------------------------------------------------------------------------------------------
// Shared pieces of the HTML page and the HTML mail

void appendHtmlText(QString &out, QStringView text)
{
    // Runs of characters that need nothing go in one piece.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 && u != '&' && u != '<' && u != '>' && u != '"')
            continue;
        out += text.mid(run, i - run);
        switch (u) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default: {
            char32_t code = u;
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(u, text[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(u)) {
                code = QChar::ReplacementCharacter;
            }
            out += QLatin1String("&#") + QString::number(quint32(code)) + QLatin1Char(';');
            break;
        }
        }
        run = i + 1;
    }
    out += text.mid(run);
}

QString htmlText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    appendHtmlText(out, text);
    return out;
}

namespace reportpieces {

void appendTitleBar(QString &out, QLatin1String title)
{
    out += QLatin1String("<table border = 0 width = 100%>") +
           QLatin1String("<tr bgcolor = #000000><td><font face = arial color = #FFFFFF> <b> ") + title +
           QLatin1String("</b></font></td><tr></table><br>") + kCrLf;
}

void appendAccountTable(QString &out, const QString &accountName, const QString &engineName, const QString &date)
{
    out += QLatin1String("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") + kCrLf;
    out += QLatin1String("<tr bgcolor=#CCD8EA><td width= 130><font face=arial size=2>Account name:</font></td><td  "
                         "width= 420><font face=arial size=2>");
    appendHtmlText(out, accountName);
    out += QLatin1String("</font></td></tr>") + kCrLf;
    out += QLatin1String("<tr bgcolor=#E8E8E8><td width= 130 valign = top><font face=arial size=2> Engine "
                         "name:</font></td><td  width= 420><font face=arial size=2>");
    appendHtmlText(out, engineName);
    out += QLatin1String("</font></td><tr>") + kCrLf;
    out += QLatin1String("<tr bgcolor=#CCD8EA><td width= 130 valign = top><font face=arial size=2>Date "
                         "search:</font></td><td width= 420><font face=arial size=2>");
    appendHtmlText(out, date);
    out += QLatin1String("</font></td><tr>") + kCrLf;
    out += QLatin1String("</table>") + kCrLf;
}

void appendHtmlFooter(QString &out, const ReportBranding &b)
{
    if (logoAt(b, QLatin1String("Bottom"))) {
        appendLogo(out, b);
        out += QLatin1String("><br>");
    }
    out += QLatin1String("<font face=arial size =1>This report is generated by : ");
    appendHtmlText(out, b.ReporterName);
    out += QLatin1String("<br><a href =\"");
    appendHtmlText(out, b.WebSite);
    out += QLatin1String("\">");
    appendHtmlText(out, b.CompanyName);
    out += QLatin1String("</a><br><a href=\"mailto:");
    appendHtmlText(out, b.Email);
    out += QLatin1String("\">");
    appendHtmlText(out, b.Email);
    out += QLatin1String("</a><br></font>");
}

void appendRule(QString &out)
{
    out += QString(114, QLatin1Char('=')) + kCrLf;
}

void appendTextFooter(QString &out, const ReportBranding &b)
{
    const QLatin1String tabs("\t\t\t\t\t");
    out += tabs + QLatin1String("This report is generated by: ") + b.ReporterName + kCrLf;
    out += tabs + b.CompanyName + kCrLf;
    out += tabs + b.WebSite;
}

void appendFilled(QString &out, QStringView text, qsizetype width)
{
    out += text;
    if (text.size() < width)
        out.resize(out.size() + width - text.size(), QLatin1Char(' '));
}

} // namespace reportpieces

// ---------------------------------------------------------------------------------------------
// The HTML page and the text file

QString buildHtmlReport(const ReportSnapshot &snapshot, const ReportBranding &branding, const QString &accountName,
                        const QString &engineName, const QString &date)
{
    using namespace reportpieces;
    const qsizetype textSize = snapshot.textSize();
    QString out;
    out.reserve(4096 + snapshot.rowCount() * 420 + textSize + textSize / 4);

    out += QLatin1String("<html><head><title>Vantor Keyword Report</title></head><body bgcolor = #FFFFFF>");
    if (logoAt(branding, QLatin1String("Top"))) {
        appendLogo(out, branding);
        out += QLatin1Char('>');
    }
    out += QLatin1String("<table border = 0 width =900><tr><td>") + kCrLf;
    appendTitleBar(out, QLatin1String("Keyword Report"));
    appendAccountTable(out, accountName, engineName, date);
    out += QLatin1String("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%><tr bgcolor=#0080C0>");
    appendHtmlHeadingRow(out);
    out += QLatin1String("</tr>");
    for (qsizetype row = 0; row < snapshot.rowCount(); ++row) {
        out += row % 2 == 0 ? QLatin1String("<tr bgcolor=#FFFFFF valign=top>")
                            : QLatin1String("<tr bgcolor=#E8E8E8 valign=top>");
        for (int c = 0; c < ReportSnapshot::kColumns; ++c) {
            out += QLatin1String("<td><font face=arial size=2>");
            appendHtmlText(out, snapshot.cell(row, c));
            out += QLatin1String("</font></td>");
            if (c > 0)
                out += kCrLf;
        }
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("<br><tr bgcolor=#0080C0>") + kCrLf;
    appendHtmlHeadingRow(out);
    out += QLatin1String("</tr></table><br><hr>");
    out += QLatin1String("<center>") + kCrLf;
    appendHtmlFooter(out, branding);
    out += QLatin1String("</center>") + kCrLf + QLatin1String("</td></tr></table></body></html>");
    return out;
}

QString buildTextReport(const ReportSnapshot &snapshot, const ReportBranding &branding, const QString &accountName,
                        const QString &engineName)
{
    using namespace reportpieces;
    const qsizetype textSize = snapshot.textSize();
    QString out;
    out.reserve(1024 + snapshot.rowCount() * 120 + textSize);

    out += QLatin1String("\t\t\t\t\tKeyword report") + kCrLf + kCrLf;
    out += QLatin1String("Account Name: \t") + accountName + kCrLf;
    out += QLatin1String("Engine Name: \t") + engineName + kCrLf + kCrLf;
    for (const TextColumn &column : kTextColumns)
        appendFilled(out, QString(column.heading), column.headingWidth);
    out += kCrLf;
    appendRule(out);
    for (qsizetype row = 0; row < snapshot.rowCount(); ++row) {
        for (int c = 0; c < ReportSnapshot::kColumns; ++c) {
            const QStringView cell = snapshot.cell(row, c);
            if (cell.size() > kTextColumns[size_t(c)].dataWidth) {
                out += cell;
                out += QLatin1Char('\t');
            } else
                appendFilled(out, cell, kTextColumns[size_t(c)].dataWidth);
        }
        out += kCrLf;
    }
    appendRule(out);
    out += kCrLf;
    appendTextFooter(out, branding);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The spreadsheet

namespace {

// The amount a cell's text holds, by the program's amount reader; nothing when it holds none.
std::optional<float> sheetAmount(QStringView text)
{
    return amounttext::read(text);
}

// A number format that shows the amount as its text did: the currency sign or word around the
// number kept as literal text, as many decimals as the text has ("$0.40" gives "\"$\"0.00").
QString amountFormat(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype start = 0;
    while (start < t.size() && !t[start].isDigit() && t[start] != u'.' && t[start] != u',' && t[start] != u'-')
        ++start;
    qsizetype end = start;
    if (end < t.size() && t[end] == u'-')
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    qsizetype decimals = 0;
    if (end < t.size() && (t[end] == u'.' || t[end] == u',')) {
        ++end;
        while (end < t.size() && t[end].isDigit()) {
            ++end;
            ++decimals;
        }
    }
    const auto literal = [](QStringView part) -> QString {
        if (part.isEmpty())
            return {};
        return QLatin1Char('"') + part.toString() + QLatin1Char('"');
    };
    const QStringView prefix = t.left(start);
    const QStringView suffix = t.mid(end);
    const QString number = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    if (prefix.contains(u'"') || suffix.contains(u'"'))
        return number;
    return literal(prefix) + number + literal(suffix);
}

// A whole position number such as "3"; nothing for "-", "2-4" or "".
std::optional<int> wholePosition(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (QChar c : t) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    return t.toInt();
}

bool isAmountColumn(int column)
{
    // Cur_Bid, Next_Bid, 1st_Bid, 2nd_Bid, 3rd_Bid and New Bid.
    return (column >= 1 && column <= 5) || column == 7;
}

// One data cell: amounts and whole positions as numbers (so they can be summed and sorted), every
// other text, keywords such as "=1+1" or "100" included, as a text cell.
void enterReportCell(clsVantorExcel &book, const QString &sheet, qint32 row, int column, QStringView text)
{
    const auto at = qint16(column + 1);
    if (isAmountColumn(column)) {
        if (const std::optional<float> amount = sheetAmount(text)) {
            // Through the amount's shortest text, so 0.4f is 0.4 in the sheet, not 0.4000000059604645.
            book.Enterxlnumber(sheet, row, at, money::plainText(*amount).toDouble(), amountFormat(text));
            return;
        }
    } else if (column == 6) {
        if (const std::optional<int> position = wholePosition(text)) {
            book.Enterxlnumber(sheet, row, at, *position, QStringLiteral("0"));
            return;
        }
    }
    book.Enterxldata(sheet, row, at, text.toString());
}

} // namespace

void addReportSheet(clsVantorExcel &book)
{
    // What a template would hold: the title above the account header, the labels beside it and
    // columns wide enough for their texts.
    book.addSheet(ReportSheet);
    book.Enterxldata(ReportSheet, 1, 1, QStringLiteral("Keyword Report"));
    book.Enterxlfont(ReportSheet, QStringLiteral("A1"), {14.0, true});
    book.Enterxldata(ReportSheet, 4, 2, QStringLiteral("Account name:"));
    book.Enterxldata(ReportSheet, 5, 2, QStringLiteral("Engine name:"));
    book.Enterxldata(ReportSheet, 6, 2, QStringLiteral("Date:"));
    book.setColumnWidth(ReportSheet, 1, 1, 36);
    book.setColumnWidth(ReportSheet, 2, 2, 14);
    book.setColumnWidth(ReportSheet, 3, 8, 10);
    book.setColumnWidth(ReportSheet, 9, 9, 40);
}

void fillReportSheet(clsVantorExcel &book, const ReportSnapshot &snapshot, const ReportBranding &branding,
                     const QString &accountName, const QString &engineName, const QString &longDate)
{
    const QString &sheet = ReportSheet;
    book.Enterxlfont(sheet, QStringLiteral("A3:J200"), {std::nullopt, false});
    book.Enterxldata(sheet, 4, 3, accountName);
    book.Enterxldata(sheet, 5, 3, engineName);
    book.Enterxldata(sheet, 6, 3, longDate);
    book.Enterxlinteriorcolor(sheet, QStringLiteral("A9:I9"), 97, 196, 243);
    for (size_t c = 0; c < kSheetHeadings.size(); ++c)
        book.Enterxldata(sheet, 9, qint16(c + 1), kSheetHeadings[c]);
    qint32 row = 10;
    for (qsizetype r = 0; r < snapshot.rowCount(); ++r) {
        ++row;
        for (int c = 0; c < ReportSnapshot::kColumns; ++c)
            enterReportCell(book, sheet, row, c, snapshot.cell(r, c));
    }
    const QString bar = QStringLiteral("A%1:I%1").arg(row + 1);
    book.Enterxlinteriorcolor(sheet, bar, 97, 196, 243);
    const QStringList footer = {QStringLiteral("This report is generated by: ") + branding.ReporterName,
                                branding.CompanyName, branding.WebSite};
    qint32 footerRow = row + 4;
    for (const QString &text : footer) {
        book.Enterxlmerge(sheet, QStringLiteral("A%1:I%1").arg(footerRow));
        book.Enterxldata(sheet, footerRow, 1, text);
        ++footerRow;
    }
}

// ---------------------------------------------------------------------------------------------
// Files

QString keywordReportFile(const QString &engineName, const QString &accountName, const QString &extension)
{
    if (!safeFileComponent(engineName) || !safeFileComponent(accountName))
        return {};
    return AppPaths::current().programFolder() + QStringLiteral("reports/") + engineName + QLatin1Char('/') +
           accountName + extension;
}

bool makeReportFolders(const QString &reportFile, QString *error)
{
    const QString engineFolder = QFileInfo(reportFile).absolutePath();
    const QString reportsFolder = QFileInfo(engineFolder).absolutePath();
    for (const QString &folder : {reportsFolder, engineFolder}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkdir(folder)) {
            if (error)
                *error = QStringLiteral("Path/File access error: the folder ") + folder +
                         QStringLiteral(" could not be made");
            return false;
        }
    }
    return true;
}
