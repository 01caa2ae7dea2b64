#include "ListingGenerator.h"

#include "data/EngineNames.h"

#include <QRandomGenerator>

#include <utility>

namespace listinggenerator {
namespace {

using fakesite::MetaCharset;
using fakesite::Nesting;
using fakesite::RelativeLinks;
using fakesite::RowClass;
using fakesite::RowSpelling;
using fakesite::Spelling;

// The generator's choices, each with the name of the spelling it makes. Every choice is asked in
// every run, whatever was drawn before it, so the names it knows are the same for every seed.
class Choices
{
public:
    Choices(const QString &engine, quint32 seed) : m_engine(engine), m_random(seed) {}

    bool is(const QString &engine) const { return m_engine == engine; }
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }
    bool chance(int percent) { return between(0, 99) < percent; }

    // A spelling switched on with the chance, where it changes the engine's pages.
    void flag(bool &value, const QString &name, int percent, bool applies = true)
    {
        const bool drawn = chance(percent);
        if (!applies)
            return;
        m_known.append(name);
        if (drawn) {
            value = true;
            chosen.append(name);
        }
    }

    // One of the named values with the chance, else `value` stays as it is.
    template <typename T>
    void oneOf(T &value, const QList<std::pair<T, QString>> &values, int percent, bool applies = true)
    {
        const bool drawn = chance(percent);
        const auto &[picked, name] = values.at(between(0, int(values.size()) - 1));
        if (!applies)
            return;
        for (const auto &v : values)
            m_known.append(v.second);
        if (drawn) {
            value = picked;
            chosen.append(name);
        }
    }

    QStringList known() const { return m_known; }
    QStringList chosen;

private:
    QString m_engine;
    QRandomGenerator m_random;
    QStringList m_known;
};

QList<std::pair<Nesting, QString>> nestings(const QString &what)
{
    return {{Nesting::Div, what + QStringLiteral(" in a <div>")},
            {Nesting::Table, what + QStringLiteral(" in a <table>")},
            {Nesting::DivInTable, what + QStringLiteral(" in a <div> in a <table>")}};
}

// One keyword row's spelling; `n` names the row among the spelled ones.
RowSpelling rowSpelling(Choices &c, int n)
{
    RowSpelling row;
    const QString name = QStringLiteral("row %1: ").arg(n);
    QString before;
    QString after;
    // Class tokens and blanks around the row marker's class value; every row is still the site's.
    const QList<std::pair<QByteArray, QString>> tokensBefore = {{"odd ", QStringLiteral("a class token before")},
                                                                {" ", QStringLiteral("a blank before the class")}};
    const QList<std::pair<QByteArray, QString>> tokensAfter = {{" odd", QStringLiteral("a class token after")},
                                                               {" ", QStringLiteral("a trailing blank on the class")},
                                                               {" sel\t", QStringLiteral("a token and a tab after")}};
    const int sizeBefore = int(c.chosen.size());
    c.oneOf(row.classBefore, tokensBefore, 10);
    c.oneOf(row.classAfter, tokensAfter, 12);
    c.flag(row.keywordTh, QStringLiteral("keyword cell a <th scope=row>"), 5);
    c.oneOf(row.keyword, nestings(QStringLiteral("keyword")), 25);
    c.oneOf(row.bid, nestings(QStringLiteral("bid inputs")), 25);
    c.oneOf(row.position, nestings(QStringLiteral("position")), 25);
    c.oneOf(row.status, nestings(QStringLiteral("status")), 25);
    const bool findWhat = c.is(engines::FindWhat);
    c.flag(row.endMarkMissing, QStringLiteral("no row end mark"), 8, findWhat);
    bool moreSelected = false;
    c.flag(moreSelected, QStringLiteral("earlier options selected too"), 30, findWhat);
    const int selected = c.between(1, 3);
    if (moreSelected)
        row.selectedBefore = selected;
    // The row's choices are named as the row's.
    for (qsizetype i = sizeBefore; i < c.chosen.size(); ++i)
        c.chosen[i].prepend(name);
    return row;
}

// Keywords whose texts a page writes with references, quotes, markup characters or letters past
// ASCII, and some named like the listing's columns; every one a keyword the keyword files store.
const QStringList &specialTexts()
{
    static const QStringList texts = {
        QStringLiteral("b&b 2"),
        QStringLiteral("fish & chips"),
        QStringLiteral("\"quoted\" words"),
        QStringLiteral("it's a <tag>"),
        QStringLiteral("caf\u00e9 cr\u00e8me"),
        QStringLiteral("\u00fcber stra\u00dfe"),
        QStringLiteral("Keyword"),
        QStringLiteral("rank"),
        QStringLiteral("Position"),
        QStringLiteral("joe\u2019s coffee"),
    };
    return texts;
}

Generated generateWith(Choices &c)
{
    const bool findWhat = c.is(engines::FindWhat);
    const bool kanoodle = c.is(engines::Kanoodle);
    const bool sprinks = c.is(engines::Sprinks);
    const bool xuppa = c.is(engines::Xuppa);
    Generated g;
    Spelling &s = g.spelling;

    c.flag(s.lineBreaks, QStringLiteral("line breaks"), 25);
    c.flag(s.nbsp, QStringLiteral("&nbsp; in pager lines"), 25, !sprinks);
    c.flag(s.inlineTags, QStringLiteral("inline tags"), 25);
    c.flag(s.upperCase, QStringLiteral("upper-case inputs"), 25);
    c.flag(s.attributeQuotes, QStringLiteral("attribute quotes and blanks"), 25);
    c.flag(s.addressWithQuery, QStringLiteral("listing address with a query"), 25, kanoodle || sprinks);
    c.flag(s.disabledNext, QStringLiteral("disabled next"), 25);
    c.flag(s.summaryRow, QStringLiteral("summary row"), 25);
    c.flag(s.hiddenInputFirst, QStringLiteral("hidden input before the bid"), 25);
    c.flag(s.quotedGtInInputs, QStringLiteral("> in quoted input values"), 25);
    c.flag(s.quotedGtInLinks, QStringLiteral("> in quoted link values"), 25);
    c.oneOf(s.tagAttributes,
            {{Spelling::TagAttributes::AfterLineBreak, QStringLiteral("attributes after line breaks")},
             {Spelling::TagAttributes::Unquoted, QStringLiteral("attributes unquoted")},
             {Spelling::TagAttributes::SingleQuoted, QStringLiteral("attributes single-quoted")}},
            35);
    c.flag(s.omittedEnds, QStringLiteral("omitted end tags"), 25);
    c.flag(s.blanksInEndTags, QStringLiteral("blanks in end tags"), 25);
    c.flag(s.upperCaseEveryTag, QStringLiteral("every tag in upper case"), 25);
    c.flag(s.numberBidInputs, QStringLiteral("bid inputs of type number"), 25);
    c.flag(s.noscriptCopies, QStringLiteral("noscript copies"), 25);
    c.flag(s.referencedPagerClass, QStringLiteral("reference in the pager's class"), 25, kanoodle || sprinks);
    c.flag(s.signInTextsInAttributes, QStringLiteral("sign-in texts in attributes"), 25, !findWhat);
    c.flag(s.hiddenCellText, QStringLiteral("comments and titles in cells"), 25);
    c.flag(s.commentedOut, QStringLiteral("commented-out rows and links"), 25);
    c.flag(s.scripts, QStringLiteral("scripts and styles holding markup"), 25);
    c.flag(s.nulInCells, QStringLiteral("NUL in cells"), 25);
    c.flag(s.templates, QStringLiteral("templates"), 25);
    c.flag(s.scriptedAddresses, QStringLiteral("handlers naming other addresses"), 25);
    c.flag(s.otherSelectedAttributes, QStringLiteral("options whose other attributes speak of selection"), 25,
           findWhat);
    // How the page names its encoding: a mark, a <meta> early or late, or none.
    c.flag(s.byteOrderMark, QStringLiteral("byte-order mark"), 15);
    c.oneOf(s.metaCharset,
            {{MetaCharset::Charset, QStringLiteral("meta charset")},
             {MetaCharset::HttpEquiv, QStringLiteral("meta http-equiv")},
             {MetaCharset::Late, QStringLiteral("meta charset after a script and a long comment")},
             {MetaCharset::AfterComment, QStringLiteral("meta charset after a long comment")},
             {MetaCharset::AfterScript, QStringLiteral("meta charset after a script")}},
            45);
    c.oneOf(s.relativeLinks,
            {{RelativeLinks::QueryOnly, QStringLiteral("links as their query")},
             {RelativeLinks::SegmentOnly, QStringLiteral("links as their last segment")},
             {RelativeLinks::DotDot, QStringLiteral("links up a folder and down")},
             {RelativeLinks::SchemeRelative, QStringLiteral("links without a scheme")}},
            35, !findWhat);
    c.oneOf(s.rowClass,
            {{RowClass::ExtraToken, QStringLiteral("an extra class token on every row")},
             {RowClass::TrailingBlank, QStringLiteral("a trailing blank on every row's class")},
             {RowClass::Striped, QStringLiteral("striped rows")}},
            15);
    c.flag(s.keywordCellAsTh, QStringLiteral("first row's keyword cell a <th>"), 5);
    c.flag(s.nestedTableInKeywordCell, QStringLiteral("second row's keyword in a table"), 20);
    c.flag(s.repeatedSelected, QStringLiteral("the first option selected too"), 25, findWhat);
    c.flag(s.rowEndMarkMissing, QStringLiteral("no end mark after each page's first row"), 8, findWhat);
    c.flag(s.nestedPagerDiv, QStringLiteral("pager's label in a <div>"), 25, findWhat || sprinks);
    c.oneOf(s.pagerLabel, nestings(QStringLiteral("pager label")), 35, !xuppa);

    // Rows spelled each their own way, the pattern repeating down every page.
    const int spelledRows = c.chance(60) ? c.between(1, 3) : 0;
    for (int n = 1; n <= 3; ++n) {
        const qsizetype before = c.chosen.size();
        const RowSpelling row = rowSpelling(c, n);
        if (n <= spelledRows)
            s.rows.append(row);
        else
            c.chosen.resize(before);
    }
    // The pattern names the rows it spells: rows of the plain spelling among them are written as the site does.
    if (!s.rows.isEmpty())
        c.chosen.append(QStringLiteral("rows spelled in a pattern of %1").arg(s.rows.size()));

    // The keywords: plain ones with some of the special texts among them.
    const int count = c.between(1, 10);
    QStringList specials = specialTexts();
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("keyword %1").arg(i + 1);
        if (!specials.isEmpty() && c.chance(30))
            text = specials.takeAt(c.between(0, int(specials.size()) - 1));
        const QString bid = QStringLiteral("0.%1").arg(c.between(10, 99));
        const QString position = QString::number(c.between(1, 10));
        const QString topBid = QStringLiteral("1.%1").arg(c.between(10, 99));
        g.keywords.append(fakesite::Keyword{text, bid, position, {topBid}, {}});
    }
    // Texts written in references of the page's own choosing.
    bool references = false;
    c.flag(references, QStringLiteral("keywords in references without ;"), 50);
    if (references) {
        s.browserReferences.insert(QStringLiteral("caf\u00e9 cr\u00e8me"), "caf&#233 cr&#232me");
        s.browserReferences.insert(QStringLiteral("joe\u2019s coffee"), "joe&#146;s coffee");
        s.browserReferences.insert(QStringLiteral("fish & chips"), "fish &amp chips");
    }

    // Sizes the sites offer: Kanoodle's page-size list, FindWhat's "keywords per page" links.
    QList<int> sizes = {2, 3, 4, 50};
    if (kanoodle)
        sizes = {2, 4, 10};
    else if (findWhat)
        sizes = {2, 10, 25};
    g.pageSize = sizes.at(c.between(0, int(sizes.size()) - 1));
    g.webSites = findWhat && count > 1 ? c.between(1, 2) : 1;
    // Drawn after the rest, so the seeds before keep their listings.
    c.oneOf(s.strayFormEnd,
            {{Spelling::StrayFormEnd::AfterHeadingRow, QStringLiteral("a stray </form> after the heading row")},
             {Spelling::StrayFormEnd::InRowCell, QStringLiteral("a stray </form> in a row's cell")},
             {Spelling::StrayFormEnd::InNestedTable, QStringLiteral("a stray </form> in a table in a row's cell")}},
            25);
    c.oneOf(s.firstTopBid, nestings(QStringLiteral("first top bid")), 25);
    g.chosen = c.chosen;
    return g;
}

Choices choicesFor(const QString &engine, quint32 seed)
{
    // Each engine draws its own listing from the seed.
    return Choices(engine, seed * 8u + quint32(engines::bidManaged().indexOf(engine)));
}

} // namespace

Generated generate(const QString &engine, quint32 seed)
{
    Choices c = choicesFor(engine, seed);
    return generateWith(c);
}

QStringList spellingsOf(const QString &engine)
{
    // Every run asks every choice: the names one run knows are all there are.
    Choices c = choicesFor(engine, 0);
    generateWith(c);
    QStringList names = c.known();
    names.removeDuplicates();
    return names;
}

} // namespace listinggenerator
