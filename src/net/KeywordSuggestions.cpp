#include "KeywordSuggestions.h"

#include "FormEncoding.h"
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

// Case-sensitive, as the services' pages are matched; an empty marker matches nothing.
qsizetype findMarker(QStringView text, const QString &marker, qsizetype from)
{
    if (marker.isEmpty())
        return -1;
    return text.indexOf(marker, from, Qt::CaseSensitive);
}

// The text between `begin` and the next `end` after it, and where that end marker stops.
bool cutBetween(QStringView text, const QString &begin, const QString &end, QStringView *inner, qsizetype *after)
{
    const qsizetype at = findMarker(text, begin, 0);
    if (at < 0)
        return false;
    const qsizetype from = at + begin.size();
    const qsizetype to = findMarker(text, end, from);
    if (to < 0)
        return false;
    *inner = text.sliced(from, to - from);
    *after = to + end.size();
    return true;
}

QString plain(QStringView html)
{
    return CleanText(StripHTML(html.toString()));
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
    out.remove(QStringLiteral("&nbsp;"));
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\t'));
    return lookup::trimBlanks(out);
}

QList<Suggestion> cutSuggestions(const QString &page, const ServiceKeys &k)
{
    QStringView region(page);
    const qsizetype start = findMarker(region, k.SuggestStartString, 0);
    if (start >= 0) {
        const qsizetype end = findMarker(region, k.SuggestEndString, start);
        if (end > start)
            region = region.sliced(start, end - start);
    }

    QList<Suggestion> rows;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype sectionStart = findMarker(region, k.SuggestSectionStart, pos);
        if (sectionStart < 0)
            break;
        const qsizetype sectionEnd = findMarker(region, k.SuggestSectionEnd, sectionStart);
        if (sectionEnd < 0)
            break;
        const QStringView section = region.sliced(sectionStart, sectionEnd - sectionStart);
        pos = sectionEnd + k.SuggestSectionEnd.size();

        QStringView count;
        QStringView keyword;
        qsizetype afterCount = 0;
        qsizetype afterKeyword = 0;
        if (!cutBetween(section, k.beginCountSection, k.endCountSection, &count, &afterCount) ||
            !cutBetween(section.sliced(afterCount), k.begineKeywordSection, k.endKeywordSection, &keyword,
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
