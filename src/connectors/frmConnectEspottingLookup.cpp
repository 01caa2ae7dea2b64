// The Espotting connector's position look-up through the engine's XML search feed.
#include "frmConnectEspotting.h"

#include "EspottingXml.h"
#include "data/modCommon.h"
#include "net/FormEncoding.h"
#include "net/clsSearchKeywordRules.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

// Set before each result's cost, so a cost of "0.30" shows as "£0.30" in the record and in the
// result file.
const QChar kPound(0x00A3);

// Reads a result's POS as a 16-bit whole number, ignoring blanks around it. A missing or
// unreadable POS throws error 13, which ProcessLookupResult catches and logs. Position bids set by
// earlier results stay, but that keyword's current bid, position, next bid, status and result file
// are not written.
qint16 positionOf(const espottingxml::Result &result)
{
    if (!result.hasPos)
        throw RuntimeError(13, QStringLiteral("frmConnectEspotting"), QStringLiteral("a RESULT has no POS"));
    bool ok = false;
    const qint16 position = result.pos.trimmed().toShort(&ok);
    if (!ok)
        throw RuntimeError(13, QStringLiteral("frmConnectEspotting"),
                           QStringLiteral("Type mismatch: POS \"") + result.pos + QStringLiteral("\" is no position"));
    return position;
}

// Positions 1 to 5 fill the record's matching position bid, and any other position leaves the
// record as it is. A later result with the same position overwrites the earlier bid.
void setPositionBid(clsKeyword &record, qint16 position, const QString &bid)
{
    switch (position) {
    case 1:
        record.setFirstBid(bid);
        break;
    case 2:
        record.setSecondBid(bid);
        break;
    case 3:
        record.setThirdBid(bid);
        break;
    case 4:
        record.setFourthBid(bid);
        break;
    case 5:
        record.setFifthBid(bid);
        break;
    default:
        break;
    }
}

} // namespace

// Runs the loop through runSynchronousAction, so it returns once every keyword is done or the run
// is cancelled. Cancelling is checked only before each request, so a request already sent is still
// processed. A missing Prepare or collection throws before any request and is only logged. A
// failure while processing one keyword is caught inside ProcessLookupResult, and the next keyword
// still goes on.
void frmConnectEspotting::Lookup(const QStringList &keywords)
{
    runSynchronousAction([&] {
        try {
            if (!m_prepared)
                throw RuntimeError(91, formName(), QStringLiteral("the look-up was not prepared"));
            if (!KeywordsCollection())
                throw RuntimeError(91, formName(), QStringLiteral("no keyword records are set"));
            for (const QString &keyword : keywords) {
                if (Cancelled())
                    break;
                // The feed query carries only the keyword and the partner identifier, not the
                // account's credentials. Both are encoded so that a "&" in a keyword cannot end
                // its value.
                const QString address = m_xmlHost + FeedPath + QStringLiteral("?keyword=") +
                                        formencoding::queryEncode(keyword) + QStringLiteral("&PartnerId=") +
                                        formencoding::queryEncode(m_partnerId);
                QString reply;
                // A failed request leaves the reply empty, which changes nothing.
                GetPage(reply, address);
                ProcessLookupResult(reply, keyword);
            }
        } catch (const std::exception &e) {
            WriteLog(formName() + QStringLiteral("_lookup error: ") + errorDescription(e));
        }
    });
}

void frmConnectEspotting::ProcessLookupResult(const QString &reply, const QString &keyword)
{
    try {
        const KeywordCollectionPtr keywords = KeywordsCollection();
        const KeywordPtr record = keywords ? keywords->item(keyword) : KeywordPtr();
        if (!record)
            throw RuntimeError(5, formName(), QStringLiteral("the keyword is not in the account: ") + keyword);
        const espottingxml::Results read = espottingxml::readResults(reply);
        // A reply that does not read keeps the record and its result file as they were.
        if (read.parse != espottingxml::Parse::Read)
            return;

        const QString own = record->URL();
        QString curBid;
        QString curPos;
        QString nextBid;
        bool matched = false;
        QList<lookup::Listing> lines;
        for (const espottingxml::Result &result : read.results) {
            const qint16 position = positionOf(result);
            const QString bid = kPound + result.cost;
            lines.append({result.url, result.title, bid});
            // Both addresses must be non-empty. An empty text is contained in every text, so an
            // empty address would otherwise match every listing.
            if (!own.isEmpty() && !result.url.isEmpty()) {
                // The engine's addresses are compared as they are written, letter case included.
                const bool ownListing = own.contains(result.url) || result.url.contains(own);
                // Only the first overlapping result is taken as the own listing. The first result
                // with an address after it gives the next bid, whether or not that result overlaps
                // too.
                if (ownListing && !matched) {
                    matched = true;
                    if (curBid.isEmpty()) {
                        curBid = bid;
                        curPos = QString::number(position);
                    }
                } else if (matched && nextBid.isEmpty()) {
                    nextBid = bid;
                }
            }
            setPositionBid(*record, position, bid);
        }
        // These are set even when no listing matched, so the empty texts then clear a bid,
        // position and next bid left from an earlier look-up. The status is the clock's time of
        // day.
        record->setCurBid(curBid);
        record->setCurPos(curPos);
        record->setNextBid(nextBid);
        record->setStatus(clock().now().time().toString(QStringLiteral("HH:mm:ss")));
        // The file ends with one more line break, as the engine's result files always did.
        writeResultFile(keyword, lookup::resultFileBytes(lines) + QByteArrayLiteral("\r\n"));
    } catch (const std::exception &e) {
        WriteLog(formName() + QStringLiteral("_ProcessLookupResult error: ") + errorDescription(e));
    }
}

// The path is built from the program folder, the Espotting results folder and the keyword,
// whatever the account's engine is named. An empty path means the keyword cannot form a file name.
void frmConnectEspotting::writeResultFile(const QString &keyword, const QByteArray &bytes) const
{
    // Written as the position look-up writes its files: atomically, and a failure is a log line,
    // never a message box that would stop an unattended run.
    const QString path = lookup::resultFilePath(AppPaths::current().programFolder(), ResultsFolder, keyword);
    if (path.isEmpty()) {
        WriteLog(formName() + QStringLiteral("_ProcessLookupResult error: keyword too long for a result file: ") +
                 keyword.left(40));
        return;
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        WriteLog(formName() + QStringLiteral("_ProcessLookupResult error: cannot create the folder ") + folder);
        return;
    }
    QString error;
    if (!writeBytesAtomic(path, bytes, &error, false, WriteSync::None))
        WriteLog(formName() + QStringLiteral("_ProcessLookupResult error: ") + error);
}
