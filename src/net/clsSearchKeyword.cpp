#include "clsSearchKeyword.h"

#include "clsConnect.h"
#include "data/clsKeywords.h"
#include "data/clsPreference.h"
#include "data/modCommon.h"
#include "modDeclaration.h"
#include "pagereading/PageReading.h"
#include "platform/AppPaths.h"
#include "platform/RuntimeError.h"
#include "platform/SafeFileComponent.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

using lookup::Listing;

namespace {

// Engine names are compared without regard to case.
bool contains(QStringView text, const QString &what)
{
    return text.contains(what, Qt::CaseInsensitive);
}

// The parser uses the toolkit's marker searches only, which need no preferences.
const clsConnect &toolkit()
{
    static const clsConnect instance{clsPreference()};
    return instance;
}

// The markup between the markers as a browser has it, what it hides left out; "" when either marker
// is missing. With `toTheEnd`, an end marker the listing does not hold is taken to stand at its end.
QString element(const htmlscan::PageCut &listing, const QString &start, const QString &end, bool toTheEnd = false)
{
    htmlscan::PageCut between = toolkit().GetRankingElement(listing, start, end);
    if (between.isNull() && toTheEnd) {
        const htmlscan::Match at = htmlscan::Search(listing, listing.begin()).match(start, listing.begin());
        if (at)
            between = listing.part(at.end, listing.end()).trimmed();
    }
    return between.shownMarkup();
}

bool holdsTag(const QString &text)
{
    return text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>'));
}

QString clean(const QString &text)
{
    return lookup::trimBlanks(FlattenText(text));
}

} // namespace

clsSearchKeyword::clsSearchKeyword() : m_programFolder(AppPaths::current().programFolder()) {}

void clsSearchKeyword::setKeywordsObject(const QSharedPointer<clsKeywords> &keywords)
{
    m_keywords = keywords;
    m_engineName = keywords ? keywords->Engine() : QString();
}

QString clsSearchKeyword::resultFilePath() const
{
    return lookup::resultFilePath(m_programFolder, m_engineName, m_Keyword);
}

void clsSearchKeyword::logFailure(const QString &description) const
{
    WriteLog(QStringLiteral("clsSearchKeyword_GetResult: Engine Name = ") + m_engineName + QStringLiteral("Error= ") +
             description);
}

Listing clsSearchKeyword::readListing(const htmlscan::PageCut &listing, bool sectionEndAppended) const
{
    // Sprinks's listings are read with their section end marker after them: an element whose end
    // marker is that one runs to the listing's end.
    const auto cut = [&](const QString &start, const QString &end) {
        return element(listing, start, end, sectionEndAppended && end == m_SectionEnd);
    };
    Listing out;
    QString title = cut(m_beginTitle, m_endTitle);
    if (title.isEmpty())
        return out;
    QString address = cut(m_beginURL, m_endURL);
    if (address.isEmpty())
        address = cut(m_beginURL2, m_endURL2);
    const QString price = cut(m_beginPrice, m_endPrice);

    if (holdsTag(title))
        title = StripHTML(title);
    title = lookup::shownText(title);
    if (m_engineName.compare(QStringLiteral("Espotting"), Qt::CaseInsensitive) == 0) {
        // Espotting numbers its listings inside the title.
        qsizetype i = 0;
        while (i < title.size() && (title[i].isDigit() || title[i] == QLatin1Char('.') || title[i] == QLatin1Char(' ')))
            ++i;
        title = title.mid(i);
    }
    out.title = clean(title);

    if (holdsTag(address)) {
        // The address markers may cut into a tag: close it so the tag is stripped whole.
        if (address.indexOf(QLatin1Char('<')) > address.indexOf(QLatin1Char('>')))
            address.prepend(QLatin1Char('<'));
        address = StripHTML(address);
    }
    address = clean(lookup::shownText(address));
    if (contains(m_engineName, QStringLiteral("7SEARCH")))
        address = lookup::DecodeHTMLString(address);
    out.address = address;

    out.price = lookup::readPrice(price, m_engineName);
    return out;
}

htmlscan::PageCut clsSearchKeyword::nextListing(const htmlscan::PageCut &region, qsizetype &offset) const
{
    htmlscan::Search search(region, offset);
    const htmlscan::Match start = search.match(m_SectionStart, offset);
    if (!start)
        return {};
    // The next listing's start ends a listing that an element left open inside it would otherwise
    // run on into, as a list item ends the one before it: every listing the page shows is read as
    // one of its own. The last one ends with the listings at the latest.
    htmlscan::Match end = search.sectionEnd(m_SectionEnd, start, m_SectionStart);
    if (!end)
        end = {region.end(), region.end()};
    offset = end.end;
    return region.part(start.begin, end.begin).trimmed();
}

QList<Listing> clsSearchKeyword::cutListings(const QString &page, bool *regionFound) const
{
    QList<Listing> listings;
    // What a browser never shows is never searched: a script in a listing that writes another
    // address must not give that listing the address.
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    htmlscan::PageCut region;
    if (!m_ResultStartString.isEmpty() && !m_ResultEndString.isEmpty()) {
        qsizetype from = 0;
        region = toolkit().FindSection(whole, from, m_ResultStartString, m_ResultEndString);
    } else {
        region = whole;
    }
    const bool found = !region.isEmpty() && !(m_SectionStart.isEmpty() && m_SectionEnd.isEmpty());
    if (regionFound)
        *regionFound = found;
    if (!found)
        return listings;

    const bool sprinks = contains(m_engineName, QStringLiteral("Sprinks"));
    // The rest of the region is walked by offset: a long page is never copied per listing.
    qsizetype offset = region.begin();
    while (offset < region.end()) {
        // The markers are sought as the scanner finds them, never by a plain text search: a region
        // whose listing markers are missing yields no listing here.
        const htmlscan::PageCut listing = nextListing(region, offset);
        if (listing.isEmpty())
            break;
        Listing item = readListing(listing, sprinks);
        if (!item.title.isEmpty())
            listings.append(item);
    }
    return listings;
}

bool clsSearchKeyword::GetResult(const QString &page)
{
    try {
        // Listings the reading could not take would be missing from a result read as whole: the own
        // listing taken for gone, the bids of the positions after them moved up.
        const std::shared_ptr<const htmlscan::PageReading> reading = htmlscan::PageReading::of(page);
        if (!reading->whole()) {
            logFailure(QStringLiteral("the page of \"") + m_Keyword + QStringLiteral("\" ") +
                       reading->notWholeBecause() + QStringLiteral("; the keyword keeps its look-up values"));
            return false;
        }
        if (!safeFileComponent(m_engineName)) {
            logFailure(QStringLiteral("the engine name cannot be a folder name"));
            return true;
        }
        const QString folder = m_programFolder + QStringLiteral("Results/") + m_engineName;
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            logFailure(QStringLiteral("cannot create the folder ") + folder);
            return true;
        }
        const QString path = resultFilePath();

        bool regionFound = false;
        const QList<Listing> listings = cutListings(page, &regionFound);
        KeywordPtr record;
        if (regionFound && m_keywords)
            record = m_keywords->Keywords()->item(m_Keyword);

        QString error;
        const QList<Listing> written = regionFound && record ? listings : QList<Listing>();
        if (path.isEmpty()) {
            WriteLog(QStringLiteral("clsSearchKeyword_GetResult: Engine Name = ") + m_engineName +
                     QStringLiteral(" keyword too long for a result file: ") + m_Keyword.left(40));
        } else if (!writeBytesAtomic(path, lookup::resultFileBytes(written), &error, false, WriteSync::None)) {
            logFailure(error);
            return true;
        }
        if (!regionFound)
            return true;
        if (!record) {
            logFailure(QStringLiteral("the keyword is not in the account: ") + m_Keyword);
            return true;
        }

        const lookup::ListingFindings findings = lookup::findOwnListing(listings, record->URL(), m_engineName);
        m_keywords->CleanBids(m_Keyword);
        for (int i = 0; i < findings.positionBids.size(); ++i)
            m_keywords->UpdateObject(m_Keyword, QString::number(i + 1), findings.positionBids[i]);
        if (findings.ownFound) {
            m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurBid"), findings.curBid);
            m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurPos"), QString::number(findings.ownPosition));
        }
        m_keywords->UpdateObject(m_Keyword, QStringLiteral("NextBid"), findings.nextBid);
    } catch (const std::exception &e) {
        logFailure(errorDescription(e));
    }
    return true;
}
