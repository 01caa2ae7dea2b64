#include "KeywordSuggestions.h"

#include "FormEncoding.h"
#include "HtmlMarkers.h"
#include "clsSearchKeywordRules.h"
#include "data/DataText.h"
#include "data/modCommon.h"
#include "modDeclaration.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

namespace suggestions {

namespace {
const QString kFolder = QStringLiteral("KeywordBuilder/");
using datatext::kCrLf;

// The services' markers, found in a page as the scanner finds markup (never in a comment, a script
// or a tag's quoted value, a tag in any spelling a browser reads alike) and with regard to case, as
// the services' pages are matched. One search walks forward through the page, so a page is read
// once however many rows it has.
class Markers
{
public:
    Markers(QStringView page, qsizetype from) : m_search(page, from, Qt::CaseSensitive) {}

    // Where the marker stands first at or after `from`, the search having passed no later place;
    // an empty marker is never found.
    htmlscan::Match find(const QString &marker, qsizetype from)
    {
        if (marker.isEmpty())
            return {};
        return m_search.match(marker, from);
    }
    // Where a section begun before `from` ends at the end marker, or where a browser ends it when
    // the page leaves that end tag out.
    htmlscan::Match findEnd(const QString &marker, qsizetype from)
    {
        if (marker.isEmpty())
            return {};
        return m_search.sectionEnd(marker, from);
    }

    // The text between `begin` and the end after it, both found at or after `from` and ending no
    // later than `limit`, and where the text after that end begins.
    bool cutBetween(QStringView page, const QString &begin, const QString &end, qsizetype from, qsizetype limit,
                    QStringView *inner, qsizetype *after)
    {
        const htmlscan::Match at = find(begin, from);
        if (!at || at.end > limit)
            return false;
        const htmlscan::Match to = findEnd(end, at.end);
        if (!to || to.end > limit)
            return false;
        *inner = page.sliced(at.end, to.begin - at.end);
        *after = to.end;
        return true;
    }

private:
    htmlscan::Search m_search;
};

// A cut-out cell as the list shows it: its tags stripped, its characters read as a browser shows
// them, then cleaned.
QString plain(QStringView html)
{
    return CleanText(ShownCharacters(StripHTML(html.toString())));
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
    // What a browser never shows goes first: a script in a cell adds nothing to its keyword.
    const QString shown = WithoutHiddenContents(page);
    QStringView region(shown);
    {
        Markers markers(region, 0);
        const htmlscan::Match start = markers.find(k.SuggestStartString, 0);
        if (start) {
            const htmlscan::Match end = markers.find(k.SuggestEndString, start.begin);
            if (end.begin > start.begin)
                region = region.sliced(start.begin, end.begin - start.begin);
        }
    }

    // One search for the sections and one for what they hold: each only moves forward.
    Markers sections(region, 0);
    Markers cells(region, 0);
    QList<Suggestion> rows;
    qsizetype pos = 0;
    for (;;) {
        const htmlscan::Match sectionStart = sections.find(k.SuggestSectionStart, pos);
        if (!sectionStart)
            break;
        const htmlscan::Match sectionEnd = sections.findEnd(k.SuggestSectionEnd, sectionStart.end);
        if (!sectionEnd)
            break;
        // A section a browser ends where the next begins leaves nothing behind its end.
        pos = qMax(sectionEnd.end, sectionStart.end);

        QStringView count;
        QStringView keyword;
        qsizetype afterCount = 0;
        qsizetype afterKeyword = 0;
        if (!cells.cutBetween(region, k.beginCountSection, k.endCountSection, sectionStart.begin, sectionEnd.begin,
                              &count, &afterCount) ||
            !cells.cutBetween(region, k.begineKeywordSection, k.endKeywordSection, afterCount, sectionEnd.begin,
                              &keyword, &afterKeyword))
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
