#pragma once

#include "net/pagereading/PageReading.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

class FieldCollection;
class clsConnect;

// The inputs of a piece of an engine's form, as the connectors post them back.
namespace connectortext {

// Whether an input tag (from its "<input" on) is one a browser shows as an edit box for a bid: one
// without a type, of the type "text" or "number", or of a type HTML does not know.
bool isBidBox(QStringView input);

// The inputs of a keyword row's bid cell (each from the toolkit's FieldStart to FieldEnd): the bid is
// the cell's first bid box (isBidBox); the others (hidden ones before or after it) in page order.
struct BidCell
{
    bool found = false;
    QString bidName;
    QString bidValue;
    // The form a browser submits the bid box with (its owner in the page's reading); -1 for none.
    qsizetype owner = -1;
    QList<QPair<QString, QString>> others;
};
BidCell readBidCell(const clsConnect &toolkit, htmlscan::PageCut cell);

// Appends the inputs of a part of a form (each from the toolkit's FieldStart to FieldEnd) to the
// fields, as name and value. An input without a name ends the walk, or is passed over.
void appendInputs(const clsConnect &toolkit, htmlscan::PageCut text, FieldCollection &fields, bool stopAtNameless);

} // namespace connectortext
