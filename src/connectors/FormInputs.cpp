#include "FormInputs.h"

#include "net/FieldCollection.h"
#include "net/HtmlAttributes.h"
#include "net/clsConnect.h"

namespace connectortext {

BidCell readBidCell(const clsConnect &toolkit, QString cell)
{
    BidCell out;
    const QString fieldStart = toolkit.FieldStart();
    const QString fieldEnd = toolkit.FieldEnd();
    while (cell.contains(fieldStart, Qt::CaseInsensitive)) {
        const QString input = toolkit.FindSection(cell, fieldStart, fieldEnd);
        if (input.isEmpty())
            break;
        const QString type = htmlattributes::value(input, u"type").value_or(QString()).trimmed().toLower();
        // An input without a type is a text box, as in a browser.
        if (!out.found && (type.isEmpty() || type == QLatin1String("text"))) {
            out.found = true;
            out.bidName = toolkit.FindName(input);
            out.bidValue = toolkit.FindValue(input);
        } else {
            out.others.append({toolkit.FindName(input), toolkit.FindValue(input)});
        }
    }
    return out;
}

void appendInputs(const clsConnect &toolkit, QString text, FieldCollection &fields, bool stopAtNameless)
{
    const QString fieldStart = toolkit.FieldStart();
    const QString fieldEnd = toolkit.FieldEnd();
    while (!text.isEmpty() && text.contains(fieldStart, Qt::CaseInsensitive)) {
        const QString input = toolkit.FindSection(text, fieldStart, fieldEnd);
        if (input.isEmpty())
            break;
        auto field = FieldPtr::create();
        field->sFieldName = toolkit.FindName(input);
        if (field->sFieldName.isEmpty()) {
            if (stopAtNameless)
                break;
            continue;
        }
        field->sFieldValue = toolkit.FindValue(input);
        fields.add(field);
    }
}

} // namespace connectortext
