#include "PageText.h"

#include "net/HtmlAttributes.h"
#include "net/modDeclaration.h"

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

} // namespace connectortext
