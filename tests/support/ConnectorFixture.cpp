/*
 * Test helpers for the connector suites. They list keyword texts and State events, name an
 * action's completion event, and add data rows for login reuse. They also build the site faults
 * used in the read failure tables, and seed or check a keyword collection. The seeding and
 * checking functions share one unlisted keyword text, so the two checks only mean something for a
 * collection filled by addStoredKeywords.
 */
#include "ConnectorFixture.h"

#include "data/KeywordSource.h"

#include <QTest>

namespace connectortest {

namespace {
// The text of the stored keyword the engine does not list. addStoredKeywords adds it, and both
// checks look it up by this text.
const QString kRetired = QStringLiteral("retired keyword");
}

QStringList keywordTexts(const KeywordCollection &keywords)
{
    QStringList out;
    for (const auto &entry : keywords)
        out.append(entry.record->Keyword());
    return out;
}

QList<QStringList> stateTexts(const ConnectorHost &host)
{
    QList<QStringList> out;
    for (const auto &s : host.states)
        out.append({s.sMsg, s.sProgress, s.sMax});
    return out;
}

// Any action other than "GetBids", "Update" included, maps to the update's completion event.
QString completionEvent(const QString &action)
{
    return action == QStringLiteral("GetBids") ? QStringLiteral("GetBidsCompleted")
                                               : QStringLiteral("UpdateBidsCompleted");
}

void addLoginReuseRows(int reuseMinutes)
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("reads");

    // For reuseMinutes 20 the rows are "19 minutes" (reads false), "20 minutes" (reads true) and
    // "after Disconnect" at 1 minute (reads true).
    QTest::addRow("%d minutes", reuseMinutes - 1) << reuseMinutes - 1 << false << false;
    QTest::addRow("%d minutes", reuseMinutes) << reuseMinutes << false << true;
    QTest::addRow("after Disconnect") << 1 << true << true;
}

fakesite::Fault noFault()
{
    fakesite::Fault none;
    // Restricted by queryContains so that, as the read failure tables need, the fault never
    // applies.
    none.queryContains = QStringLiteral("never");
    return none;
}

fakesite::Fault statusFault(int status)
{
    fakesite::Fault fault;
    fault.status = status;
    return fault;
}

fakesite::Fault emptyBodyFault()
{
    fakesite::Fault empty;
    empty.emptyBody = true;
    return empty;
}

void addStoredKeywords(KeywordCollection &keywords, const QString &listed)
{
    // The listed keyword gets every bid setting, so storedKeywordsMerged can tell which ones a
    // read replaces (CurBid, NewBid) and which it keeps (MaxBid, BidTo).
    auto record = KeywordPtr::create();
    record->setKeyword(listed);
    record->setCurBid(QStringLiteral("0.11"));
    record->setNewBid(QStringLiteral("0.33"));
    record->setMaxBid(QStringLiteral("1.50"));
    record->setBidTo(QStringLiteral("2"));
    keywords.add(record);
    // Only a current bid is set here; a successful full read is expected to drop this record.
    auto gone = KeywordPtr::create();
    gone->setKeyword(kRetired);
    gone->setCurBid(QStringLiteral("0.20"));
    keywords.add(gone);
}

void addUnlistedApprovedBid(KeywordCollection &keywords)
{
    auto unlisted = KeywordPtr::create();
    unlisted->setKeyword(QStringLiteral("red shoes"));
    unlisted->setCurBid(QStringLiteral("0.40"));
    unlisted->setNewBid(QStringLiteral("0.45"));
    unlisted->setMaxBid(QStringLiteral("1"));
    unlisted->setMinBid(QStringLiteral("0.05"));
    // Marked Stored, so RemoveInActiveKeyword removes it after a full read because the engine
    // never lists it.
    unlisted->setSource(KeywordSource::Stored);
    keywords.add(unlisted);
}

bool storedKeywordsUnchanged(const KeywordCollection &keywords, const QString &listed)
{
    // Exactly two records are required, so an added record fails the check even when both
    // originals are intact.
    if (keywords.count() != 2)
        return false;
    const KeywordPtr first = keywords.item(listed);
    return first && first->CurBid() == QStringLiteral("0.11") && first->NewBid() == QStringLiteral("0.33") &&
           first->MaxBid() == QStringLiteral("1.50") && first->source() == KeywordSource::Stored &&
           keywords.contains(kRetired);
}

bool storedKeywordsMerged(const KeywordCollection &keywords, const QString &listed, const QString &bidRead)
{
    const KeywordPtr first = keywords.item(listed);
    // CurBid and NewBid must both equal the bid read. MaxBid 1.50 and BidTo 2 must survive, and
    // the listed keyword must still be first. The count is not checked.
    return !keywords.contains(kRetired) && first && first->CurBid() == bidRead && first->NewBid() == bidRead &&
           first->MaxBid() == QStringLiteral("1.50") && first->BidTo() == QStringLiteral("2") &&
           keywords.indexOf(listed) == 0;
}

} // namespace connectortest
