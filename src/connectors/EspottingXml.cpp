#include "EspottingXml.h"

#include "data/modCommon.h"
#include "net/clsSearchKeywordRules.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace espottingxml {

namespace {

const QChar kPound(0x00A3);

// A line break inside a text never splits a record or a result file line.
QString clean(const QString &text)
{
    return lookup::trimBlanks(FlattenText(text));
}

// What one walk over a reply looks for: the elements of one tag name and, under each, the child
// elements of some local names.
struct Walk
{
    QString tag;
    // The element's whole text is read at its start tag (its children with it).
    std::function<void(const QString &text)> wholeText;
    // Or: the element's start, then the texts of its children of these local names.
    std::function<void(const QXmlStreamAttributes &attributes)> start;
    QStringList childNames;
    std::function<void(QStringView localName, const QString &text)> childText;
};

// A DTD anywhere in the reply, also inside an element whose text is read whole (a reading that
// passes over it), refuses the reply.
bool holdsDtd(const QString &reply)
{
    QXmlStreamReader xml(reply);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            return true;
    }
    return false;
}

bool isRefused(const QString &reply)
{
    return reply.size() > MaxReplyChars || reply.trimmed().isEmpty() || reply == QLatin1String("0") || holdsDtd(reply);
}

Parse walk(const QString &reply, const Walk &w)
{
    if (isRefused(reply))
        return Parse::NotWellFormed;
    QXmlStreamReader xml(reply);
    QList<bool> open; // per open element: whether it is one of the elements looked for
    bool rootHasChild = false;
    const auto atRootLevel = [&] { return open.size() == 1; };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (atRootLevel())
                rootHasChild = true;
            const bool underTarget = !open.isEmpty() && open.last();
            if (xml.qualifiedName() == w.tag) {
                if (w.wholeText) {
                    const bool isRoot = open.isEmpty();
                    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    // The root read whole: it holds something only when its text is not blank.
                    if (isRoot && !text.trimmed().isEmpty())
                        rootHasChild = true;
                    w.wholeText(text);
                    break;
                }
                w.start(xml.attributes());
                open.append(true);
                break;
            }
            const QString localName = xml.name().toString();
            if (underTarget && w.childNames.contains(localName)) {
                w.childText(localName, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                break;
            }
            open.append(false);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (atRootLevel() && !xml.isWhitespace())
                rootHasChild = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (atRootLevel())
                rootHasChild = true;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return Parse::NotWellFormed;
    return rootHasChild ? Parse::Read : Parse::Empty;
}

} // namespace

Balance readBalance(const QString &reply)
{
    Balance out;
    bool found = false;
    QString text;
    Walk w;
    w.tag = QStringLiteral("accountBalance");
    w.wholeText = [&](const QString &t) {
        if (found)
            return;
        found = true;
        text = t;
    };
    out.parse = walk(reply, w);
    if (out.parse == Parse::Read) {
        out.found = found;
        out.text = text;
    }
    return out;
}

Terms readTerms(const QString &reply)
{
    QList<Term> terms;
    Walk w;
    w.tag = QStringLiteral("term");
    w.start = [&](const QXmlStreamAttributes &) { terms.append(Term{}); };
    w.childNames = {QStringLiteral("value"), QStringLiteral("bid"), QStringLiteral("siteHost"), QStringLiteral("url")};
    w.childText = [&](QStringView name, const QString &text) {
        Term &term = terms.last();
        if (name == QLatin1String("value")) {
            term.value = clean(text);
            term.listed = text;
        } else if (name == QLatin1String("bid"))
            term.bid = clean(text);
        else
            term.url = clean(text); // siteHost or url: the later one counts
    };
    Terms out;
    out.parse = walk(reply, w);
    if (out.parse == Parse::Read)
        out.terms = std::move(terms);
    return out;
}

Results readResults(const QString &reply)
{
    QList<Result> results;
    Walk w;
    w.tag = QStringLiteral("RESULT");
    w.start = [&](const QXmlStreamAttributes &attributes) {
        Result result;
        result.hasPos = attributes.hasAttribute(QStringLiteral("POS"));
        result.pos = attributes.value(QStringLiteral("POS")).toString();
        results.append(result);
    };
    w.childNames = {QStringLiteral("TITLE"), QStringLiteral("URL"), QStringLiteral("COST")};
    w.childText = [&](QStringView name, const QString &text) {
        Result &result = results.last();
        if (name == QLatin1String("TITLE"))
            result.title = clean(text);
        else if (name == QLatin1String("URL"))
            result.url = clean(text);
        else
            result.cost = clean(text);
    };
    Results out;
    out.parse = walk(reply, w);
    if (out.parse == Parse::Read)
        out.results = std::move(results);
    return out;
}

QString bidTextForm(const QString &bid)
{
    if (bid.startsWith(QLatin1Char('.')))
        return kPound + QLatin1Char('0') + bid;
    if (!bid.isEmpty() && bid.at(0) >= QLatin1Char('0') && bid.at(0) <= QLatin1Char('9'))
        return kPound + bid;
    return bid;
}

} // namespace espottingxml
