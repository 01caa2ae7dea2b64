// The tools of the connector frame that the engines share: engine keys, the sign-in post, new
// bids written into the rows read, the merge of a keyword read and the common update step.
#include "ConnectorErrorCode.h"
#include "EngineConnector.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "data/KeywordBids.h"
#include "data/clsAccount.h"
#include "data/modCommon.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <QHash>
#include <QUrl>

#include <exception>
#include <utility>

QString EngineConnector::engineKey(const char *name) const
{
    return GetIniValue(m_engineDataFile, m_engineName, QString::fromLatin1(name));
}

bool EngineConnector::readWholeNumberKey(const char *name, qint16 &value) const
{
    bool ok = false;
    const qint16 number = engineKey(name).toShort(&ok);
    if (!ok) {
        WriteLog(prepareLogText() + QStringLiteral("Type mismatch: ") + QString::fromLatin1(name) +
                 QStringLiteral(" is not a whole number"));
        return false;
    }
    value = number;
    return true;
}

void EngineConnector::readLoginFormMarkers(clsConnect &toolkit) const
{
    toolkit.setLoginFormStart(engineKey("LoginFormStart"));
    toolkit.setLoginFormEnd(engineKey("LoginFormEnd"));
    toolkit.setActionStart(engineKey("ActionStart"));
    toolkit.setActionEnd(engineKey("ActionEnd"));
    toolkit.setFieldStart(engineKey("FieldStart"));
    toolkit.setFieldEnd(engineKey("FieldEnd"));
    toolkit.setNameStart(engineKey("NameStart"));
    toolkit.setValueStart(engineKey("ValueStart"));
    toolkit.setEngineName(m_engineName);
}

QString EngineConnector::PostSignIn(const FieldCollection &loginFields, const QString &actionURL,
                                    const QString &userNameField, const QString &passwordField)
{
    if (!m_account)
        throw RuntimeError(91, formName(), QStringLiteral("no account is set"));
    const QString body = m_toolkit->CreatePostStringFromCollection(loginFields, userNameField, m_account->UserName(),
                                                                   passwordField, m_account->Password());
    const QString postURL = m_toolkit->FormatURL(actionURL, m_http->url());
    const auto isHttps = [](const QString &url) {
        return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    };
    if (isHttps(m_http->url()) && !isHttps(postURL)) {
        WriteLog(formName() + QStringLiteral("_GetBids error: the sign-in form of ") + hostAndPath(postURL) +
                 QStringLiteral(" would send the password without https"));
        return {};
    }
    return PostToServer(postURL, body);
}

QList<EngineConnector::PostedRow> EngineConnector::EditNewBids(const FieldCollection &batch)
{
    QList<PostedRow> posted;
    if (!m_keywords)
        return posted;
    for (const auto &entry : batch) {
        if (entry.key.isEmpty())
            continue; // a row of the page's own, posted as read
        const KeywordPtr keyword = m_keywords->item(entry.key);
        if (!keyword)
            continue;
        m_carried.insert(KeywordCollection::foldKey(keyword->Keyword()));
        const keywordbids::Post post = keywordbids::toPost(*keyword);
        if (const QString line = keywordbids::logText(*keyword, post); !line.isEmpty())
            WriteLog(formName() + QStringLiteral("_UpdateBids: ") + line);
        if (post.kind != keywordbids::Post::Kind::Posted)
            continue;
        // The record keeps the text it was given; only the post carries the plain form.
        entry.record->sBidValue = post.text;
        posted.append({keyword, post.text});
    }
    return posted;
}

FieldCollection EngineConnector::rowsBetween(const FieldCollection &rows, qsizetype from, qsizetype to)
{
    FieldCollection batch;
    for (qsizetype i = from; i < to; ++i)
        batch.addAs(rows.at(i), rows.keyAt(i));
    return batch;
}

void EngineConnector::noteKeywordsWithoutRow(const FieldCollection &rows) const
{
    if (!m_keywords)
        return;
    KeywordCollection missing;
    for (const auto &entry : *m_keywords) {
        const KeywordPtr &keyword = entry.record;
        if (!rows.contains(keyword->Keyword()) &&
            keywordbids::toPost(*keyword).kind != keywordbids::Post::Kind::Unchanged)
            missing.add(keyword, entry.key);
    }
    m_toolkit->EditKeywordFields(missing, rows);
}

void EngineConnector::listRow(const FieldPtr &field, const QString &keyword, const QString &bid,
                              const QString &position, const QStringList &positionBids)
{
    auto values = KeywordPtr::create();
    values->setCurBid(bid);
    values->setCurPos(position);
    values->setFirstBid(positionBids.value(0));
    values->setSecondBid(positionBids.value(1));
    values->setThirdBid(positionBids.value(2));
    values->setFourthBid(positionBids.value(3));
    values->setFifthBid(positionBids.value(4));
    values->setNewBid(bid);
    m_listingRows.add({keyword, field, values});
}

void EngineConnector::fileListedRows()
{
    const ListingRows listing = std::exchange(m_listingRows, ListingRows());
    const QStringList keys = listing.keys();
    auto rows = FieldCollectionPtr::create();
    m_listedAs.clear();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const ListingRows::Row &row = listing.rows().at(i);
        const QString &key = keys.at(i);
        rows->addAs(row.field, key);
        if (key.isEmpty())
            continue;
        m_listedAs.insert(KeywordCollection::foldKey(key), row.text);
        row.values->setKeyword(key);
        keepKeywordRead(row.values);
    }
    takeListedRows(rows);
}

bool EngineConnector::readReply(const FieldCollection &posted, FieldCollection &renewed,
                                const std::function<bool()> &read)
{
    m_listingRows = ListingRows();
    const bool ok = read();
    const ListingRows reply = std::exchange(m_listingRows, ListingRows());
    if (!ok)
        return false;
    QHash<QString, QList<qsizetype>> postedByInput;
    for (qsizetype i = 0; i < posted.count(); ++i) {
        if (!posted.keyAt(i).isEmpty())
            postedByInput[posted.at(i)->sBidName].append(i);
    }
    QList<bool> shown(posted.count(), false);
    bool whole = true;
    for (const ListingRows::Row &row : reply.rows()) {
        if (row.text.isEmpty())
            continue; // a row of the page's own, posted as it was read
        qsizetype at = -1;
        for (const qsizetype i : postedByInput.value(row.field->sBidName)) {
            if (!shown.at(i) && m_listedAs.value(KeywordCollection::foldKey(posted.keyAt(i))) == row.text) {
                at = i;
                break;
            }
        }
        if (at < 0) {
            WriteLog(formName() + QStringLiteral("_UpdateBids: the reply shows \"") + row.text +
                     QStringLiteral("\" in no row posted with it; its values are not kept"));
            whole = false;
            continue;
        }
        shown[at] = true;
        const QString key = posted.keyAt(at);
        row.values->setKeyword(key);
        keepKeywordRead(row.values);
        renewed.add(row.field, key);
    }
    for (qsizetype i = 0; i < posted.count(); ++i) {
        if (posted.keyAt(i).isEmpty() || shown.at(i))
            continue;
        WriteLog(formName() + QStringLiteral("_UpdateBids: the reply does not show the row \"") + posted.keyAt(i) +
                 QStringLiteral("\" posted with it"));
        whole = false;
    }
    // The lists no longer hold what the engine shows: the next update reads them first.
    if (!whole)
        markReadPartly();
    return true;
}

void EngineConnector::keepKeywordRead(const KeywordPtr &record)
{
    if (m_keywords)
        clsConnect::AddKeywordValues(record, *m_keywords, m_engineName);
}

bool EngineConnector::everyApprovedBidPosted()
{
    if (!m_keywords)
        return true;
    bool all = true;
    for (const auto &entry : *m_keywords) {
        const clsKeyword &keyword = *entry.record;
        if (m_carried.contains(KeywordCollection::foldKey(keyword.Keyword())))
            continue;
        const keywordbids::Post post = keywordbids::toPost(keyword);
        if (post.kind != keywordbids::Post::Kind::Posted)
            continue;
        WriteLog(formName() + QStringLiteral("_UpdateBids error:  the new bid ") + post.text +
                 QStringLiteral(" of \"") + keyword.Keyword() +
                 QStringLiteral("\" stands in no row posted and is not posted"));
        all = false;
    }
    if (!all)
        setFailure(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::bidsNotPostedText());
    return all;
}

void EngineConnector::runUpdateStep(const QString &sProgress, const QString &sMax, const FieldCollection &rows,
                                    const std::function<bool()> &post)
{
    try {
        emit State(QStringLiteral("Please wait while updating your keyword bids ...."), sProgress, sMax);
        noteKeywordsWithoutRow(rows);
        const bool ok = post() && everyApprovedBidPosted();
        recordLogin();
        if (ok)
            emit State(QStringLiteral("Keyword bids have been successfully updated"), QStringLiteral("0"),
                       QStringLiteral("Notchange"));
        finishUpdate(ok, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    } catch (const std::exception &e) {
        WriteLog(formName() + QStringLiteral("_UpdateBids error:  ") + errorDescription(e));
        recordLogin();
        completeUpdate(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    }
}

EngineConnector::ListingMarkers EngineConnector::readListingMarkers() const
{
    return {engineKey("MbFormStart"), engineKey("MbFormEnd"), engineKey("RowStart"),     engineKey("RowEnd"),
            engineKey("ColumStart"),  engineKey("ColumEnd"),  engineKey("PageFieldName")};
}

void EngineConnector::forEachRow(const htmlscan::PageCut &text, qsizetype &at, const ListingMarkers &markers,
                                 ListingTally &tally, const std::function<bool(const htmlscan::PageCut &)> &take)
{
    // One search walks every row, each cut as the toolkit's FindSection cuts a section (blanks
    // trimmed), so the tally learns where each row begins without searching for it again.
    htmlscan::Search search(text, at);
    while (at < text.end()) {
        const htmlscan::Match start = search.match(markers.sRowStart, at);
        if (!start)
            return;
        const htmlscan::Match end = search.sectionEnd(markers.sRowEnd, start);
        const htmlscan::PageCut row = end ? text.part(start.begin, end.begin).trimmed() : htmlscan::PageCut();
        if (row.isEmpty()) {
            WriteLog(formName() + QStringLiteral("_GetPageKeywordBids: a keyword row has no end; the rows from it on "
                                                 "are not read"));
            markReadPartly();
            return;
        }
        at = end.end;
        if (take(row))
            tally.rowRead(row);
    }
}

void EngineConnector::closeListing(const ListingTally &tally)
{
    const qsizetype unread = tally.unread();
    if (unread == 0)
        return;
    WriteLog(formName() + QStringLiteral("_GetPageKeywordBids: ") + QString::number(unread) +
             (unread == 1 ? QStringLiteral(" bid box of the listing stands")
                          : QStringLiteral(" bid boxes of the listing stand")) +
             QStringLiteral(" in no row read; the read counts as partial"));
    markReadPartly();
}

bool EngineConnector::bidBoxOfTheForm(const connectortext::BidCell &cell, const QString &keyword) const
{
    if (m_bidForm < 0 || cell.owner == m_bidForm)
        return true;
    WriteLog(formName() + QStringLiteral("_RetrieveKeywordAndField: the bid input of the row \"") + keyword +
             QStringLiteral("\" is not one the bid form posts; the row is not read"));
    return false;
}

htmlscan::PageCut EngineConnector::findBidForm(const QString &page, const ListingMarkers &markers,
                                               qsizetype *form) const
{
    htmlscan::PageCut rest = htmlscan::PageCut::of(page);
    const htmlscan::PageCut found = m_toolkit->FindSection(rest, markers.sMbFormStart, markers.sMbFormEnd);
    if (found.isEmpty())
        WriteLog(formName() + QStringLiteral("_GetPageKeywordBids error: m_sMbFormStart or m_sMbFormEnd."));
    if (form) {
        const htmlscan::PageReading &reading = rest.reading();
        const qsizetype opened = found.isEmpty() ? -1 : reading.elementOf(reading.tokenAt(found.begin()));
        *form = opened >= 0 && reading.element(opened).tag == htmlscan::HtmlTag::Form ? opened : -1;
    }
    return found;
}

bool EngineConnector::readBidListing(qint32 manageBidsFailed, qint32 listingFailed,
                                     const std::function<bool(const QString &)> &readAllPages)
{
    const QString notChange = QStringLiteral("NotChange");
    emit State(QStringLiteral("Looking for Keywords in your account..."), notChange, notChange);
    QString page;
    if (!GetPage(page, engineKey("ManageBidsURL"))) {
        setFailure(manageBidsFailed, QString());
        return false;
    }
    emit State(QStringLiteral("Retrieving keyword bid data ... "), notChange, notChange);
    if (!readAllPages(page)) {
        setFailure(listingFailed, QStringLiteral("Retrieving keyword bid failed."));
        return false;
    }
    recordLogin();
    return true;
}
