#include "clsVantorExcel.h"

#include "data/DocumentOpening.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"
#include "platform/UiSeams.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {
// The largest row and column numbers and the longest cell text a sheet takes; kOpenMaximised is
// the window mode handed to OpenDocument.
constexpr qint32 kMaxRows = 1048576;
constexpr qint32 kMaxColumns = 16384;
constexpr qsizetype kMaxCellText = 32767;
constexpr int kOpenMaximised = 3;

// "A" is 1, "Z" 26, "AA" 27; 0 when the letters are no column.
qint32 columnNumber(QStringView letters)
{
    // Letters are read as base 26 with no zero digit and any case, so "ab" gives 1 * 26 + 2 = 28;
    // the loop gives up once the number passes kMaxColumns, so a long run of letters never
    // overflows, and empty letters give 0.
    qint32 column = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        column = column * 26 + (u - 'A' + 1);
        if (column > kMaxColumns)
            return 0;
    }
    return column;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The workbook in memory

std::optional<clsVantorExcel::Range> clsVantorExcel::parseRange(const QString &text)
{
    // "C4" or "A9:I9": letters, then digits, once or twice.
    const auto cell = [](QStringView part, qint32 &row, qint32 &column) {
        // The first non-letter splits the column letters from the row; at least one letter and at
        // least one more character are required, and that character must be a digit, so a sign
        // after the letters is refused. A non-ASCII letter passes isLetter but makes columnNumber
        // return 0, which is refused too.
        qsizetype split = 0;
        while (split < part.size() && part[split].isLetter())
            ++split;
        if (split == 0 || split == part.size())
            return false;
        column = columnNumber(part.left(split));
        bool ok = false;
        row = part.mid(split).toInt(&ok);
        return ok && column >= 1 && row >= 1 && row <= kMaxRows && part[split].isDigit();
    };
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    Range range;
    const QStringView first = colon < 0 ? QStringView(trimmed) : QStringView(trimmed).left(colon);
    if (!cell(first, range.firstRow, range.firstColumn))
        return std::nullopt;
    // A lone cell such as "C4" is a one-cell range with equal first and last corners.
    range.lastRow = range.firstRow;
    range.lastColumn = range.firstColumn;
    if (colon >= 0 && !cell(QStringView(trimmed).mid(colon + 1), range.lastRow, range.lastColumn))
        return std::nullopt;
    // Reversed corners are put in order, so "I9:A1" gives rows 1 to 9 and columns 1 to 9.
    if (range.lastRow < range.firstRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.lastColumn < range.firstColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return range;
}

clsVantorExcel::Sheet *clsVantorExcel::sheet(const QString &name)
{
    // Names match in any case, and the first match is the one returned.
    for (Sheet &s : m_sheets) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const clsVantorExcel::Sheet *clsVantorExcel::sheet(const QString &name) const
{
    // The const lookup reuses the other one; it only searches and changes nothing.
    return const_cast<clsVantorExcel *>(this)->sheet(name);
}

void clsVantorExcel::addSheet(const QString &name)
{
    // A name already present in any case adds no second sheet.
    if (!sheet(name))
        m_sheets.append(Sheet{name, {}, {}, {}, {}});
}

void clsVantorExcel::setColumnWidth(const QString &sheetName, int firstColumn, int lastColumn, double width)
{
    Sheet *s = sheet(sheetName);
    // A span with a first column below 1, a last column before the first or past kMaxColumns, or a
    // negative width is dropped.
    if (s && firstColumn >= 1 && lastColumn >= firstColumn && lastColumn <= kMaxColumns && width >= 0)
        s->widths.append({firstColumn, lastColumn, width});
}

void clsVantorExcel::Enterxldata(const QString &sheetName, qint32 row, qint16 column, const QString &value)
{
    Sheet *s = sheet(sheetName);
    // Every write is appended, even for a cell written before; when the sheet is written the last
    // value of a cell wins.
    if (!s || row < 1 || row > kMaxRows || column < 1 || value.size() > kMaxCellText)
        return;
    s->values.push_back({cellKey(row, column), value, std::nullopt});
}

void clsVantorExcel::Enterxlnumber(const QString &sheetName, qint32 row, qint16 column, double value,
                                   const QString &numberFormat)
{
    Sheet *s = sheet(sheetName);
    if (!s || row < 1 || row > kMaxRows || column < 1 || !std::isfinite(value))
        return;
    // For a number the text field carries its number format; NaN and infinite values are dropped.
    s->values.push_back({cellKey(row, column), numberFormat, value});
}

void clsVantorExcel::Enterxlmerge(const QString &sheetName, const QString &range)
{
    Sheet *s = sheet(sheetName);
    const std::optional<Range> r = parseRange(range);
    if (!s || !r)
        return;
    // A range that overlaps one merged already cannot be merged.
    for (const Range &m : std::as_const(s->merges)) {
        if (r->firstRow <= m.lastRow && m.firstRow <= r->lastRow && r->firstColumn <= m.lastColumn &&
            m.firstColumn <= r->lastColumn)
            return;
    }
    // A one-cell range is not recorded as a merge.
    if (r->firstRow != r->lastRow || r->firstColumn != r->lastColumn)
        s->merges.append(*r);
}

void clsVantorExcel::addStyle(const QString &sheetName, const QString &range, const Style &style)
{
    Sheet *s = sheet(sheetName);
    const std::optional<Range> r = parseRange(range);
    if (s && r)
        s->styles.append({*r, style});
}

void clsVantorExcel::Enterxlinteriorcolor(const QString &sheetName, const QString &range, qint16 red, qint16 green,
                                          qint16 blue)
{
    // Each component is clamped to 0..255 and packed as red, green, blue bytes, so red 300, green
    // 0, blue 0 gives 0xFF0000.
    const auto component = [](qint16 v) { return quint32(std::clamp<int>(v, 0, 255)); };
    Style style;
    style.fill = (component(red) << 16) | (component(green) << 8) | component(blue);
    addStyle(sheetName, range, style);
}

void clsVantorExcel::Enterxlfont(const QString &sheetName, const QString &range, const Font &font)
{
    // Only the font's bold and size are carried into the style.
    Style style;
    style.bold = font.bold;
    style.size = font.size;
    addStyle(sheetName, range, style);
}

// ---------------------------------------------------------------------------------------------
// Writing the file

// One workbook file being written: the cells' looks turned into the library's formats, one per
// distinct look, and every cell written in row and column order, so that a large sheet can be
// streamed to the file (constant memory) instead of being held in the library's trees.
class WorkbookWriter
{
public:
    explicit WorkbookWriter(lxw_workbook *book) : m_book(book) {}

    // Whether every merged range lies in one row: only then can the cells go out row by row.
    static bool streamable(const QList<clsVantorExcel::Sheet> &sheets)
    {
        for (const clsVantorExcel::Sheet &sheet : sheets) {
            for (const clsVantorExcel::Range &m : sheet.merges) {
                if (m.firstRow != m.lastRow)
                    return false;
            }
        }
        return true;
    }

    lxw_error writeSheet(const clsVantorExcel::Sheet &sheet)
    {
        // The name goes to the library as UTF-8; a worksheet the library refuses ends the sheet
        // with a parameter-validation error.
        lxw_worksheet *ws = workbook_add_worksheet(m_book, sheet.name.toUtf8().constData());
        if (!ws)
            return LXW_ERROR_PARAMETER_VALIDATION;
        for (const clsVantorExcel::ColumnWidth &w : sheet.widths)
            worksheet_set_column(ws, lxw_col_t(w.first - 1), lxw_col_t(w.last - 1), w.width, nullptr);

        // Every cell that shows something: those with a value (the last write of a cell wins),
        // the empty ones of a fill and the first cell of each merged range.
        struct Item
        {
            quint64 key;
            const clsVantorExcel::CellValue *value; // null: empty
        };
        std::vector<Item> items;
        items.reserve(sheet.values.size() + 64);
        // Values go in first, then a blank for each cell of a filled range and one for the
        // top-left cell of each merge, so that fills and merges appear even where nothing was
        // written.
        for (const clsVantorExcel::CellValue &v : sheet.values)
            items.push_back({v.key, &v});
        for (const clsVantorExcel::RangeStyle &rs : sheet.styles) {
            if (!rs.style.fill)
                continue;
            for (qint32 r = rs.range.firstRow; r <= rs.range.lastRow; ++r) {
                for (qint32 c = rs.range.firstColumn; c <= rs.range.lastColumn; ++c)
                    items.push_back({clsVantorExcel::cellKey(r, c), nullptr});
            }
        }
        for (const clsVantorExcel::Range &m : sheet.merges)
            items.push_back({clsVantorExcel::cellKey(m.firstRow, m.firstColumn), nullptr});
        // The key holds the row above bit 16 and the column in the low 16 bits, as decoded below,
        // so sorting by key gives row then column order, which constant-memory mode needs; the
        // stable sort keeps equal keys in the order they were pushed.
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.key < b.key; });

        QByteArray utf8;
        for (size_t i = 0; i < items.size();) {
            const quint64 key = items[i].key;
            const clsVantorExcel::CellValue *value = nullptr;
            // All items of one cell are taken together, and the last non-null value, which is the
            // last write of that cell, wins over earlier ones and over blanks.
            for (; i < items.size() && items[i].key == key; ++i) {
                if (items[i].value)
                    value = items[i].value;
            }
            const bool isNumber = value && value->number;
            const QString *text = value && !isNumber ? &value->text : nullptr;
            const auto row = qint32(key >> 16);
            const auto column = qint32(key & 0xFFFF);
            const clsVantorExcel::Range *merge = mergeAt(sheet, row, column);
            // A merge is written once, from its top-left cell; its other cells are skipped here.
            if (merge && (merge->firstRow != row || merge->firstColumn != column))
                continue; // written with its range
            utf8 = text ? text->toUtf8() : QByteArray();
            // A number cell passes its own format string, which is kept in the value's text field.
            lxw_format *look = format(sheet, row, column, isNumber ? value->text : QString());
            lxw_error error = LXW_NO_ERROR;
            if (merge) {
                // A merged number is written as an empty merged range, and the number then goes
                // into its top-left cell with the same look.
                error = worksheet_merge_range(ws, lxw_row_t(merge->firstRow - 1), lxw_col_t(merge->firstColumn - 1),
                                              lxw_row_t(merge->lastRow - 1), lxw_col_t(merge->lastColumn - 1),
                                              utf8.constData(), look);
                if (error == LXW_NO_ERROR && isNumber)
                    error = worksheet_write_number(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), *value->number, look);
            } else if (isNumber)
                error = worksheet_write_number(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), *value->number, look);
            else if (text)
                error = worksheet_write_string(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), look);
            else
                error = worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), look);
            // The first library error ends the sheet and is returned to save.
            if (error != LXW_NO_ERROR)
                return error;
        }
        return LXW_NO_ERROR;
    }

private:
    static const clsVantorExcel::Range *mergeAt(const clsVantorExcel::Sheet &sheet, qint32 row, qint32 column)
    {
        // Merges cannot overlap, as Enterxlmerge refuses them, so at most one range contains the
        // cell.
        for (const clsVantorExcel::Range &m : sheet.merges) {
            if (m.contains(row, column))
                return &m;
        }
        return nullptr;
    }

    // The look of a cell: every range style that covers it, in order, and a number cell's format.
    lxw_format *format(const clsVantorExcel::Sheet &sheet, qint32 row, qint32 column, const QString &numberFormat)
    {
        // Styles are applied in the order they were added, so a later style overrides only the
        // properties it sets; a cell with no fill, no bold, no size and no number format gets no
        // format at all.
        clsVantorExcel::Style look;
        for (const clsVantorExcel::RangeStyle &rs : sheet.styles) {
            if (!rs.range.contains(row, column))
                continue;
            if (rs.style.fill)
                look.fill = rs.style.fill;
            if (rs.style.bold)
                look.bold = rs.style.bold;
            if (rs.style.size)
                look.size = rs.style.size;
        }
        const bool bold = look.bold.value_or(false);
        if (!look.fill && !bold && !look.size && numberFormat.isEmpty())
            return nullptr;
        // One library format is made for each distinct look and reused afterwards; no fill is
        // keyed as 0xFFFFFFFF, which a packed colour, at most 0xFFFFFF, never reaches.
        const auto key = std::make_tuple(look.fill.value_or(0xFFFFFFFFu), bold, look.size.value_or(0.0), numberFormat);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format *f = workbook_add_format(m_book);
        if (look.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(*look.fill));
        }
        if (bold)
            format_set_bold(f);
        if (look.size)
            format_set_font_size(f, *look.size);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        m_formats.emplace(key, f);
        return f;
    }

    lxw_workbook *m_book;
    // The library formats made so far, keyed by fill, bold, size and number format; they belong to
    // the workbook.
    std::map<std::tuple<quint32, bool, double, QString>, lxw_format *> m_formats;
};

bool clsVantorExcel::save(const QString &fileName, QString *error) const
{
    // Reports a failure through the optional error text and always returns false.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The temporary file beside the target, so that the rename replaces it in one step.
    const QString folder = QFileInfo(fileName).absolutePath();
    removeStaleTemporaries(folder);
    QFile temp;
    // Up to 16 new names are tried; NewOnly refuses a file that exists already, so no existing
    // file is overwritten, and the file is only created here to hold its name for the library.
    for (int attempt = 0; attempt < 16 && !temp.isOpen(); ++attempt) {
        temp.setFileName(newTemporaryPath(folder, QStringLiteral(".xlsx")));
        temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!temp.isOpen())
        return fail(temp.errorString());
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook_options options{};
    // Constant-memory mode is used only when every merge lies in one row; otherwise the library
    // keeps the whole sheet in memory.
    options.constant_memory = WorkbookWriter::streamable(m_sheets) ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        QFile::remove(temp.fileName());
        return fail(QStringLiteral("The workbook could not be made"));
    }
    lxw_error written = LXW_NO_ERROR;
    {
        WorkbookWriter writer(book);
        for (const Sheet &s : m_sheets) {
            written = writer.writeSheet(s);
            if (written != LXW_NO_ERROR)
                break;
        }
    }
    // Closing writes the file and frees the workbook, also after a failed sheet.
    const lxw_error closed = workbook_close(book);
    // A sheet error is reported before a close error; either one removes the temporary file.
    const lxw_error result = written != LXW_NO_ERROR ? written : closed;
    if (result != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        return fail(QString::fromUtf8(lxw_strerror(result)));
    }
    if (std::rename(tempName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        // The error text is read before the removal, which could change errno.
        const QString why = systemErrorText(errno);
        QFile::remove(temp.fileName());
        return fail(why + QStringLiteral(": ") + fileName);
    }
    return true;
}

bool clsVantorExcel::ConnectExcel(const QString &fileName)
{
    // A failed open shows this title and a text made by noProgramForFile followed by the request
    // to install a spreadsheet program.
    const OpenFailure failure{
        QStringLiteral("Connect Excel"),
        noProgramForFile(fileName) +
            QStringLiteral("\r\n\r\nYou are requested to install a spreadsheet program (LibreOffice Calc, for "
                           "example) on this PC before using this feature.")};
    // A nonzero result from OpenDocument counts as opened.
    return OpenDocument(fileName, kOpenMaximised, failure) != 0;
}
