#include "KeywordSuggestions.h"

#include "FormEncoding.h"
#include "clsSearchKeywordRules.h"
#include "data/DataText.h"
#include "data/modCommon.h"
#include "modDeclaration.h"
#include "pagereading/PageReading.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

namespace suggestions {

namespace {
const QString kFolder = QStringLiteral("KeywordBuilder/");
using datatext::kCrLf;

// The services' markers, found in a page as the scanner finds markup (never in a comment, a script
// or a tag's quoted value, a tag in any spelling a browser reads alike) and with regard to case, as
// the services' pages are matched. One search walks forward through the page's one reading, so a
// page is read once however many rows it has.
class Markers
{
public:
    Markers(const htmlscan::PageCut &region) : m_region(region), m_search(region, region.begin(), Qt::CaseSensitive) {}

    // Where the marker stands first at or after `from`, the search having passed no later place;
    // an empty marker is never found.
    htmlscan::Match find(const QString &marker, qsizetype from)
    {
        if (marker.isEmpty())
            return {};
        return m_search.match(marker, from);
    }
    // Where the section `start` begins ends at the end marker, or where a browser ends it when the
    // page leaves that end tag out.
    htmlscan::Match findEnd(const QString &marker, const htmlscan::Match &start)
    {
        if (marker.isEmpty())
            return {};
        return m_search.sectionEnd(marker, start);
    }

    // The part between `begin` and the end after it, both found at or after `from` and ending no
    // later than `limit`, and where the text after that end begins.
    bool cutBetween(const QString &begin, const QString &end, qsizetype from, qsizetype limit, htmlscan::PageCut *inner,
                    qsizetype *after)
    {
        const htmlscan::Match at = find(begin, from);
        if (!at || at.end > limit)
            return false;
        const htmlscan::Match to = findEnd(end, at);
        if (!to || to.end > limit)
            return false;
        *inner = m_region.part(at.end, to.begin);
        *after = to.end;
        return true;
    }

private:
    htmlscan::PageCut m_region;
    htmlscan::Search m_search;
};

// A cut-out cell as the list shows it: its tags stripped, its characters read as a browser shows
// them, then cleaned.
QString plain(const htmlscan::PageCut &html)
{
    // What a browser never shows is left out: a script in a cell adds nothing to its keyword.
    return CleanText(ShownCharacters(StripHTML(html.shownMarkup())));
}
} // namespace

ServiceKeys readServiceKeys(const QString &engineDataPath, const QString &service)
{
    auto key = [&](const char *name) {
        return lookup::trimBlanks(GetIniValue(engineDataPath, service, QString::fromLatin1(name)));
    };
    ServiceKeys k;
    k.QuerySuggest1 = key("QuerySuggest1");
    k.QuerySuggest2 = key("QuerySuggest2");
    k.SuggestStartString = key("SuggestStartString");
    k.SuggestEndString = key("SuggestEndString");
    k.SuggestSectionStart = key("SuggestSectionStart");
    k.SuggestSectionEnd = key("SuggestSectionEnd");
    k.beginCountSection = key("beginCountSection");
    k.endCountSection = key("endCountSection");
    k.begineKeywordSection = key("begineKeywordSection");
    k.endKeywordSection = key("endKeywordSection");
    return k;
}

QStringList readServiceNames(const QString &engineDataPath)
{
    QStringList names;
    for (int i = 1;; ++i) {
        const QString name = GetIniValue(engineDataPath, QStringLiteral("KeywordBuilder"), QString::number(i));
        if (name.isEmpty())
            break;
        names.append(name);
    }
    return names;
}

QString queryAddress(const ServiceKeys &keys, const QString &keyword)
{
    return keys.QuerySuggest1 + formencoding::queryEncode(lookup::trimBlanks(keyword)) + keys.QuerySuggest2;
}

QString CleanText(const QString &text)
{
    QString out = text;
    // The services' lists join the words a non-breaking space stands between.
    out.remove(QChar(0xA0));
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\t'));
    return lookup::trimBlanks(out);
}

QList<Suggestion> cutSuggestions(const QString &page, const ServiceKeys &k)
{
    htmlscan::PageCut region = htmlscan::PageCut::of(page);
    {
        Markers markers(region);
        const htmlscan::Match start = markers.find(k.SuggestStartString, region.begin());
        if (start) {
            const htmlscan::Match end = markers.find(k.SuggestEndString, start.begin);
            if (end.begin > start.begin)
                region = region.part(start.begin, end.begin);
        }
    }

    // One search for the sections and one for what they hold: each only moves forward.
    Markers sections(region);
    Markers cells(region);
    QList<Suggestion> rows;
    qsizetype pos = region.begin();
    for (;;) {
        const htmlscan::Match sectionStart = sections.find(k.SuggestSectionStart, pos);
        if (!sectionStart)
            break;
        const htmlscan::Match sectionEnd = sections.findEnd(k.SuggestSectionEnd, sectionStart);
        if (!sectionEnd)
            break;
        // A section a browser ends where the next begins leaves nothing behind its end.
        pos = qMax(sectionEnd.end, sectionStart.end);

        htmlscan::PageCut count;
        htmlscan::PageCut keyword;
        qsizetype afterCount = 0;
        qsizetype afterKeyword = 0;
        if (!cells.cutBetween(k.beginCountSection, k.endCountSection, sectionStart.begin, sectionEnd.begin, &count,
                              &afterCount) ||
            !cells.cutBetween(k.begineKeywordSection, k.endKeywordSection, afterCount, sectionEnd.begin, &keyword,
                              &afterKeyword))
            break;
        rows.append(Suggestion{plain(keyword), plain(count)});
    }
    return rows;
}

QString historyText(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            text += entry + kCrLf;
    }
    return text;
}

QStringList historyEntries(const QString &text)
{
    return splitNonEmptyLines(text);
}

QString cacheText(const QList<Suggestion> &rows)
{
    QString text;
    for (const Suggestion &row : rows) {
        if (!row.keyword.isEmpty())
            text += row.keyword + QLatin1Char(';') + row.count + kCrLf;
    }
    return text;
}

QList<Suggestion> cacheRows(const QString &text)
{
    QList<Suggestion> rows;
    for (const QString &line : splitNonEmptyLines(text)) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() >= 2 && !fields.at(0).isEmpty())
            rows.append(Suggestion{fields.at(0), fields.at(1)});
    }
    return rows;
}

QString historyFilePath()
{
    return AppPaths::current().programFolder() + kFolder + QStringLiteral("Keywords.dat");
}

QString cacheFilePath(const QString &service, const QString &keyword)
{
    if (!safeFileComponent(service))
        return {};
    const QString name = keywordFileComponent(keyword);
    if (name.isEmpty())
        return {};
    return AppPaths::current().programFolder() + kFolder + service + QLatin1Char('/') + name + QStringLiteral(".dat");
}

} // namespace suggestions
