#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The spreadsheet writer of the keyword report: a workbook of named sheets kept in memory,
// written as one .xlsx file (libxlsxwriter) and then opened in the user's spreadsheet program.
//
// Cells, ranges and colours are given as the report has always given them: rows and columns from
// 1, ranges in "A9:I9" form. A value is a text cell or a number cell, never a formula, so a
// keyword such as "=HYPERLINK(...)" stays text. A member naming a sheet the workbook does not
// have, or a range it cannot read, does nothing, and the report goes on.
class clsVantorExcel final
{
public:
    struct Font
    {
        std::optional<double> size;
        std::optional<bool> bold;
    };

    clsVantorExcel() = default;

    // Adds an empty sheet (names are compared without regard to case; a second one is ignored).
    void addSheet(const QString &name);
    // The width of columns first to last, in characters.
    void setColumnWidth(const QString &sheet, int firstColumn, int lastColumn, double width);

    // Sets the cell's value. A text longer than a cell holds (32,767 characters) is skipped.
    void Enterxldata(const QString &sheet, qint32 row, qint16 column, const QString &value);
    // Sets the cell to a number shown with the number format ("0.00", "\"$\"0.00", "0").
    void Enterxlnumber(const QString &sheet, qint32 row, qint16 column, double value, const QString &numberFormat);
    // Merges the range; its top-left cell's value and look are the merged cell's.
    void Enterxlmerge(const QString &sheet, const QString &range);
    // Fills the range's background with the colour.
    void Enterxlinteriorcolor(const QString &sheet, const QString &range, qint16 red, qint16 green, qint16 blue);
    // Sets the given font properties of the range; properties not given stay as they are.
    void Enterxlfont(const QString &sheet, const QString &range, const Font &font);

    // Writes the workbook to the file: a temporary file beside it, renamed over it only once it is
    // complete, so a failed write leaves an earlier report as it was. False with the reason.
    bool save(const QString &fileName, QString *error) const;
    // Opens the written file in the program the desktop has for it, without waiting. When none
    // takes it, tells the user (title "Connect Excel"), now or once the desktop's opener has ended;
    // false when it failed at once. The file stays.
    static bool ConnectExcel(const QString &fileName);

private:
    struct Range
    {
        qint32 firstRow = 0;
        qint32 firstColumn = 0;
        qint32 lastRow = 0;
        qint32 lastColumn = 0;
        bool contains(qint32 row, qint32 column) const
        {
            return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
        }
    };
    struct Style
    {
        std::optional<quint32> fill; // 0xRRGGBB
        std::optional<bool> bold;
        std::optional<double> size;
        QString numberFormat; // of a number cell; never set by a range
    };
    struct RangeStyle
    {
        Range range;
        Style style;
    };
    struct ColumnWidth
    {
        int first = 0;
        int last = 0;
        double width = 0;
    };
    struct CellValue
    {
        quint64 key; // cellKey
        QString text;
        std::optional<double> number; // a number cell, shown with `text` as its number format
    };
    struct Sheet
    {
        QString name;
        std::vector<CellValue> values; // in the order written; a later write to a cell wins
        QList<RangeStyle> styles;      // in the order they were set; a later one wins
        QList<Range> merges;
        QList<ColumnWidth> widths;
    };

    static quint64 cellKey(qint32 row, qint32 column) { return (quint64(quint32(row)) << 16) | quint16(column); }
    static std::optional<Range> parseRange(const QString &text);
    Sheet *sheet(const QString &name);
    const Sheet *sheet(const QString &name) const;
    void addStyle(const QString &sheet, const QString &range, const Style &style);

    friend class WorkbookWriter;
    QList<Sheet> m_sheets;
};
