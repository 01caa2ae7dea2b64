#include "ConnectorText.h"

#include "data/RegistryAPI.h"
#include "data/modCommon.h"
#include "net/HtmlAttributes.h"
#include "net/clsConnect.h"
#include "net/modDeclaration.h"
#include "platform/RuntimeError.h"

#include <limits>

namespace connectortext {

QString visibleText(const QString &markup)
{
    const QString text = htmlattributes::decodeEntities(StripHTML(markup));
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        // A browser shows a run of blanks, line breaks and non-breaking spaces as one blank.
        if (htmlattributes::isBlank(c) || c == QChar(0xA0)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

QList<Link> links(QStringView markup)
{
    QList<Link> out;
    qsizetype from = 0;
    for (;;) {
        qsizetype start = markup.indexOf(QLatin1String("<a"), from, Qt::CaseInsensitive);
        // "<abbr>" and the like are no links.
        while (start >= 0 && start + 2 < markup.size() && !htmlattributes::isBlank(markup.at(start + 2)) &&
               markup.at(start + 2) != QLatin1Char('>'))
            start = markup.indexOf(QLatin1String("<a"), start + 2, Qt::CaseInsensitive);
        if (start < 0 || start + 2 >= markup.size())
            break;
        const qsizetype tagEnd = markup.indexOf(QLatin1Char('>'), start);
        if (tagEnd < 0)
            break;
        const qsizetype end = markup.indexOf(QLatin1String("</a>"), tagEnd, Qt::CaseInsensitive);
        if (end < 0)
            break;
        const QStringView tag = markup.sliced(start, tagEnd - start);
        Link link;
        link.hasAddress = htmlattributes::value(tag, u"href").has_value();
        link.address = htmlattributes::value(tag, u"href").value_or(QString());
        link.text = visibleText(markup.sliced(tagEnd + 1, end - tagEnd - 1).toString());
        out.append(link);
        from = end + 4;
    }
    return out;
}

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

QString describe(const std::exception &e)
{
    if (const auto *runtime = dynamic_cast<const RuntimeError *>(&e))
        return runtime->description;
    return QString::fromLocal8Bit(e.what());
}

bool leadingNumber(const QString &text, int &number)
{
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint16>::max())
            return false;
    }
    if (i == 0)
        return false;
    number = int(value);
    return true;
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

QString baseAddressSetting(const QString &valueName, const QString &defaultAddress)
{
    QString address =
        GetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, valueName, REG_SZ, defaultAddress).trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace connectortext
