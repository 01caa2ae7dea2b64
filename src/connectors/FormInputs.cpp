/*
 * Reads the inputs of a piece of an engine's form for posting back. Both walks repeat the same
 * step: find the toolkit's next FieldStart in the cut, take the section up to FieldEnd with
 * FindSection, and read its name and value. readBidCell splits a bid cell into its bid box and the
 * other inputs. appendInputs adds each named input to a FieldCollection. isBidBox judges an input
 * by its type attribute alone.
 */
#include "FormInputs.h"

#include "net/FieldCollection.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

namespace connectortext {

bool isBidBox(QStringView input)
{
    // A browser matches the type without ASCII case and without trimming it; a value it does not know
    // (a misspelling, "text " with a blank) is the text state.
    static constexpr QStringView otherTypes[] = {u"hidden",         u"search", u"tel",   u"url",      u"email",
                                                 u"password",       u"date",   u"month", u"week",     u"time",
                                                 u"datetime-local", u"range",  u"color", u"checkbox", u"radio",
                                                 u"file",           u"submit", u"image", u"reset",    u"button"};
    // No type attribute at all makes the text state, so the input is a bid box; "text" and
    // "number" are absent from the list and so also pass.
    const std::optional<QString> type = htmlattributes::value(input, u"type");
    if (!type)
        return true;
    for (QStringView other : otherTypes) {
        if (htmlscan::isName(*type, other))
            return false;
    }
    return true;
}

BidCell readBidCell(const clsConnect &toolkit, htmlscan::PageCut cell)
{
    BidCell out;
    const QString fieldStart = toolkit.FieldStart();
    const QString fieldEnd = toolkit.FieldEnd();
    // The walk ends when no FieldStart is left in the cell or FindSection yields an empty cut.
    while (!cell.isEmpty() && htmlscan::find(cell, fieldStart, cell.begin()) >= 0) {
        const htmlscan::PageCut input = toolkit.FindSection(cell, fieldStart, fieldEnd);
        if (input.isEmpty())
            break;
        // Only the first bid box becomes the bid; a second bid box goes to `others` like a hidden
        // input.
        if (!out.found && isBidBox(input.view())) {
            out.found = true;
            out.bidName = toolkit.FindName(input.view());
            out.bidValue = toolkit.FindValue(input.view());
            const htmlscan::PageReading &reading = input.reading();
            // An input token that made no element in the reading gives -1 as its owner.
            const qsizetype element = reading.elementOf(reading.tokenAt(input.begin()));
            out.owner = element >= 0 ? reading.element(element).owner : -1;
        } else {
            out.others.append({toolkit.FindName(input.view()), toolkit.FindValue(input.view())});
        }
    }
    return out;
}

void appendInputs(const clsConnect &toolkit, htmlscan::PageCut text, FieldCollection &fields, bool stopAtNameless)
{
    const QString fieldStart = toolkit.FieldStart();
    const QString fieldEnd = toolkit.FieldEnd();
    while (!text.isEmpty() && htmlscan::find(text, fieldStart, text.begin()) >= 0) {
        const htmlscan::PageCut input = toolkit.FindSection(text, fieldStart, fieldEnd);
        if (input.isEmpty())
            break;
        auto field = FieldPtr::create();
        field->sFieldName = toolkit.FindName(input.view());
        // The empty field made for a nameless input is dropped without being added.
        if (field->sFieldName.isEmpty()) {
            if (stopAtNameless)
                break;
            continue;
        }
        field->sFieldValue = toolkit.FindValue(input.view());
        fields.add(field);
    }
}

} // namespace connectortext
