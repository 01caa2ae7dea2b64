#include "ListingSpelling.h"

namespace fakesite {

QByteArray rowStartTag(const QByteArray &classValue, int index, const Spelling &spelling)
{
    QByteArray value = classValue;
    if (index >= 0) {
        switch (spelling.rowClass) {
        case RowClass::AsWritten:
            break;
        case RowClass::ExtraToken:
            value += " odd";
            break;
        case RowClass::TrailingBlank:
            value += ' ';
            break;
        case RowClass::Striped:
            if (index % 2 == 1)
                value += " odd";
            break;
        }
    }
    return "<tr class=\"" + value + "\">";
}

QByteArray keywordCell(const QByteArray &attributes, const QByteArray &keyword, int index, const Spelling &spelling,
                       const QByteArray &after)
{
    if (index == 0 && spelling.keywordCellAsTh)
        return "<th scope=\"row\"" + attributes + ">" + keyword + after + "</th>";
    if (index == 1 && spelling.nestedTableInKeywordCell)
        return "<td" + attributes + "><table class=\"kwt\"><tr><td>" + keyword + "</td></tr></table>" + after + "</td>";
    return "<td" + attributes + ">" + keyword + after + "</td>";
}

bool markedSelected(int option, int chosen, const Spelling &spelling)
{
    return option == chosen || (spelling.repeatedSelected && option == 1 && chosen > 1);
}

QByteArray rowEndMark(const QByteArray &mark, int index, const Spelling &spelling)
{
    return index == 0 && spelling.rowEndMarkMissing ? QByteArray() : mark;
}

QByteArray pagerLabel(const QByteArray &label, const Spelling &spelling)
{
    if (spelling.nestedPagerDiv)
        return "<div class=\"label\">" + label + "</div> ";
    return label + ' ';
}

} // namespace fakesite
