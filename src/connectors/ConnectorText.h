#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <exception>

class FieldCollection;
class clsConnect;

// Small text tools the engine connectors share.
namespace connectortext {

// The visible text of a piece of a page's markup, as a browser shows it: tags removed, entities
// decoded, and every run of blanks, line breaks and non-breaking spaces one blank; no blank at
// either end.
QString visibleText(const QString &markup);

// A link of a page: its address (entities decoded) and its visible text.
struct Link
{
    QString address;
    bool hasAddress = false;
    QString text;
};
// The links ("<a ...>...</a>") of a piece of markup, in page order.
QList<Link> links(QStringView markup);

// The inputs of a keyword row's bid cell (each from the toolkit's FieldStart to FieldEnd): the bid is
// the cell's first text input; the others (hidden ones before or after it) in page order.
struct BidCell
{
    bool found = false;
    QString bidName;
    QString bidValue;
    QList<QPair<QString, QString>> others;
};
BidCell readBidCell(const clsConnect &toolkit, QString cell);

// The description of a failure caught at a procedure's boundary, for its log line.
QString describe(const std::exception &e);

// The leading whole number of a text ("12 pages" gives 12); false when the text does not begin
// with a digit or the number leaves the 16-bit signed range.
bool leadingNumber(const QString &text, int &number);

// Appends the inputs of a piece of a form (each from the toolkit's FieldStart to FieldEnd) to the
// fields, as name and value. An input without a name ends the walk, or is passed over.
void appendInputs(const clsConnect &toolkit, QString text, FieldCollection &fields, bool stopAtNameless);

// A base address that is a setting (a string value under the registry key Setting), with its
// build default: trimmed, without a trailing "/", so paths can be appended.
QString baseAddressSetting(const QString &valueName, const QString &defaultAddress);

} // namespace connectortext
