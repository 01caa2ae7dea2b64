// The tools of the connector frame that the engines share: engine keys, the sign-in post, new
// bids written into the rows read, the merge of a keyword read and the common update step.
#include "ConnectorErrorCode.h"
#include "EngineConnector.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "data/AmountText.h"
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

// Parses the text with QString::toShort, so an empty value, a value with non-digits or one outside
// the qint16 range (such as 40000) fails. On failure it logs and returns false, and `value` keeps
// whatever it held before.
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

// Copies the markers of the sign-in form and this engine's name into the given toolkit. Each
// marker is looked up through engineKey on every call, so the toolkit gets what the data file
// holds at that moment.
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
    // The check comes before the post body is built, so without an account nothing is formatted or
    // sent.
    if (!m_account)
        throw RuntimeError(91, formName(), QStringLiteral("no account is set"));
    const QString body = m_toolkit->CreatePostStringFromCollection(loginFields, userNameField, m_account->UserName(),
                                                                   passwordField, m_account->Password());
    // The form's action is formatted together with the URL of the page m_http holds now, and that
    // same URL decides the https check below.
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

// For each keyed row of the batch whose own record exists, the row is marked as carried and its
// post is logged. When the post kind is Posted, the row's sBidValue is overwritten with the post
// text and the key is recorded as approved. readReply and everyApprovedBidPosted later check the
// rows against these two sets.
void EngineConnector::EditNewBids(const FieldCollection &batch)
{
    if (!m_keywords)
        return;
    for (const auto &entry : batch) {
        if (entry.key.isEmpty())
            continue; // a row of the page's own, posted as read
        // Keys whose record is missing, or whose record's keyword text differs from the key, are
        // left out of m_carried. everyApprovedBidPosted can therefore still name them as not
        // posted.
        const KeywordPtr keyword = ownRecord(entry.key);
        if (!keyword)
            continue;
        // The key is inserted before the kind is tested, so a row whose bid is unchanged still
        // counts as carried.
        m_carried.insert(entry.key);
        const keywordbids::Post post = keywordbids::toPost(*keyword);
        if (const QString line = keywordbids::logText(*keyword, post); !line.isEmpty())
            WriteLog(formName() + QStringLiteral("_UpdateBids: ") + line);
        if (post.kind != keywordbids::Post::Kind::Posted)
            continue;
        // The record keeps the text it was given; only the post carries the plain form.
        entry.record->sBidValue = post.text;
        m_approved.insert(entry.key, post.text);
    }
}

// Copies the half-open range [from, to) together with its keys. If from >= to, the result is
// empty. Both bounds must lie within rows.
FieldCollection EngineConnector::rowsBetween(const FieldCollection &rows, qsizetype from, qsizetype to)
{
    FieldCollection batch;
    for (qsizetype i = from; i < to; ++i)
        batch.addAs(rows.at(i), rows.keyAt(i));
    return batch;
}

// Gathers the keywords whose text has no row in `rows` and whose post is not Unchanged. The
// toolkit is then handed these keywords together with the rows, and it is called even when the
// collection is empty.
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

// Buffers one row read from a page for fileListedRows. The current bid is also stored as the new
// bid, so the row starts out unchanged. Position bids the page lacks become empty strings through
// QStringList::value. The keyword stays unset until the row is filed.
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
    // std::exchange empties the buffer, so the next read's listRow calls start from nothing.
    const ListingRows listing = std::exchange(m_listingRows, ListingRows());
    const QList<ListingRows::Filed> filed = listing.keys();
    auto rows = FieldCollectionPtr::create();
    // Both lists are rebuilt on each filing, so they only ever describe the latest listing.
    m_listedAs.clear();
    m_takenOver.clear();
    // keys() is read index by index alongside rows(), so row i is filed under key i. Unkeyed rows
    // still go into `rows`, but nothing else is recorded for them.
    for (qsizetype i = 0; i < filed.size(); ++i) {
        const ListingRows::Row &row = listing.rows().at(i);
        const ListingRows::Filed &at = filed.at(i);
        rows->addAs(row.field, at.key);
        if (at.key.isEmpty())
            continue;
        // A row is noted as taken over when it takes another key than its own, or when the account
        // keywords hold its key aside.
        if (!at.takes.isEmpty() && (at.takes != at.key || (m_accountKeywords && m_accountKeywords->asideItem(at.key))))
            m_takenOver.append({at.takes, at.key});
        // The folded key maps to the text the row was listed with. readReply matches the rows of a
        // reply against this map.
        m_listedAs.insert(KeywordCollection::foldKey(at.key), row.text);
        row.values->setKeyword(at.key);
        keepKeywordRead(row.values);
    }
    takeListedRows(rows);
}

// Returns a record only when its keyword text equals the key exactly. Otherwise it returns a null
// pointer, including when there is no keyword list at all.
KeywordPtr EngineConnector::ownRecord(const QString &key) const
{
    const KeywordPtr record = m_keywords ? m_keywords->item(key) : KeywordPtr();
    return record && record->Keyword() == key ? record : KeywordPtr();
}

// Every call is logged, but a key is listed in m_notLanded only once.
void EngineConnector::notLanded(const QString &key, const QString &why)
{
    WriteLog(formName() + QStringLiteral("_UpdateBids error:  ") + why);
    if (!m_notLanded.contains(key))
        m_notLanded.append(key);
}

namespace {

// Whether two bid texts are the same amount of money; texts that are no amounts must read alike.
bool sameBid(const QString &a, const QString &b)
{
    const std::optional<amounttext::Amount> x = amounttext::Amount::read(a);
    const std::optional<amounttext::Amount> y = amounttext::Amount::read(b);
    if (x && y)
        return *x == *y;
    return !x && !y && a.trimmed() == b.trimmed();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// First names the misses that readReply held back in m_unshown, then any approved key that no
// reply showed. Because m_notLanded was just filled, a key is never named twice.
void EngineConnector::nameBidsNotShown()
{
    for (auto it = m_unshown.cbegin(); it != m_unshown.cend(); ++it)
        notLanded(it.key(), it.value());
    m_unshown.clear();
    // A row a reply showed with another bid is named already: a row shown and not named shows its bid.
    for (auto it = m_approved.cbegin(); it != m_approved.cend(); ++it) {
        if (!m_shown.contains(it.key()) && !m_notLanded.contains(it.key()))
            notLanded(it.key(), QStringLiteral("the new bid ") + it.value() + QStringLiteral(" of ") +
                                    quoted(it.key()) +
                                    QStringLiteral(" was posted and no page of the site showed it before the update "
                                                   "ended"));
    }
}

bool EngineConnector::readReply(const FieldCollection &posted, const FieldCollection &listed, FieldCollection &renewed,
                                const std::function<bool()> &read)
{
    // The buffer is cleared so that only rows listed by `read` make up the reply.
    m_listingRows = ListingRows();
    const bool ok = read();
    const ListingRows reply = std::exchange(m_listingRows, ListingRows());
    if (!ok) {
        // A reply that could not be read is named against every approved row of this post, and the
        // reply is not matched.
        postNotConfirmed(posted, QStringLiteral("the reply could not be read"));
        return false;
    }
    // The rows of a list by what the engine names them by; a row is the one the read listed with the
    // text the reply shows.
    const auto byInput = [this](const FieldCollection &rows) {
        QHash<QString, QList<qsizetype>> out;
        for (qsizetype i = 0; i < rows.count(); ++i) {
            if (!rows.keyAt(i).isEmpty())
                out[rowIdentity(*rows.at(i))].append(i);
        }
        return out;
    };
    const auto listedAs = [this](const QString &key) { return m_listedAs.value(KeywordCollection::foldKey(key)); };
    // A row shown with another bid than the one it went out with, or was read with.
    const auto heldAgainst = [this](const QString &key, const QString &sent, const QString &bid) {
        if (sameBid(bid, sent))
            return;
        if (m_approved.contains(key))
            notLanded(key, QStringLiteral("the new bid ") + sent + QStringLiteral(" of ") + quoted(key) +
                               QStringLiteral(" was posted and the reply shows ") + bid);
        else
            notLanded(key, QStringLiteral("the reply shows the bid of ") + quoted(key) +
                               QStringLiteral(" changed to ") + bid +
                               QStringLiteral(" though nothing was posted for it"));
    };
    const QHash<QString, QList<qsizetype>> postedByInput = byInput(posted);
    QHash<QString, QList<qsizetype>> listedByInput;
    // One flag per posted row, so each posted row matches at most one reply row. For example, two
    // posted rows with the same identity listed as "a" and "b" are matched by text, and a second
    // "a" row in the reply finds no partner.
    QList<bool> shown(posted.count(), false);
    // Any reply row without a posted partner, or any posted row the reply lacks, makes the read
    // partial.
    bool whole = true;
    for (const ListingRows::Row &row : reply.rows()) {
        if (row.text.isEmpty())
            continue; // a row of the page's own, posted as it was read
        qsizetype at = -1;
        for (const qsizetype i : postedByInput.value(rowIdentity(*row.field))) {
            if (!shown.at(i) && listedAs(posted.keyAt(i)) == row.text) {
                at = i;
                break;
            }
        }
        const QString bid = row.values->CurBid();
        if (at < 0) {
            whole = false;
            // A row the lists hold but this post did not carry: its bid must be the one it was read
            // or posted with, or another row's bid landed on it.
            if (listedByInput.isEmpty())
                listedByInput = byInput(listed);
            for (const qsizetype i : listedByInput.value(rowIdentity(*row.field))) {
                const QString key = listed.keyAt(i);
                // Rows of this post were already tried above, so only rows from other lists are
                // checked here.
                if (listedAs(key) != row.text || posted.contains(key))
                    continue;
                // A row another post carried already, shown here: the engine took it where it stands.
                if (m_carried.contains(key)) {
                    m_shown.insert(key);
                    // A later reply showing the row withdraws the miss that an earlier readReply
                    // deferred for it.
                    m_unshown.remove(key);
                }
                heldAgainst(key, listed.at(i)->sBidValue, bid);
                break;
            }
            // The row's values are dropped even when a listed row was found and checked against
            // it.
            WriteLog(formName() + QStringLiteral("_UpdateBids: the reply shows \"") + row.text +
                     QStringLiteral("\" in no row posted with it; its values are not kept"));
            continue;
        }
        shown[at] = true;
        const QString key = posted.keyAt(at);
        m_shown.insert(key);
        heldAgainst(key, posted.at(at)->sBidValue, bid);
        row.values->setKeyword(key);
        // Passing false keeps the own record's source, as keepKeywordRead explains.
        keepKeywordRead(row.values, false);
        renewed.add(row.field, key);
    }
    for (qsizetype i = 0; i < posted.count(); ++i) {
        const QString key = posted.keyAt(i);
        if (key.isEmpty() || shown.at(i))
            continue;
        whole = false;
        // The miss is only deferred, because a later reply in the same update may still show the
        // row. nameBidsNotShown reports whatever is left in m_unshown.
        if (m_approved.contains(key) && !m_shown.contains(key))
            m_unshown.insert(key, QStringLiteral("the new bid ") + posted.at(i)->sBidValue + QStringLiteral(" of ") +
                                      quoted(key) + QStringLiteral(" was posted and the reply does not show its row"));
        else
            WriteLog(formName() + QStringLiteral("_UpdateBids: the reply does not show the row \"") + key +
                     QStringLiteral("\" posted with it"));
    }
    // The lists no longer hold what the engine shows: the next update reads them first.
    if (!whole)
        markReadPartly();
    return true;
}

void EngineConnector::postNotConfirmed(const FieldCollection &posted, const QString &why)
{
    for (const auto &entry : posted) {
        if (m_approved.contains(entry.key))
            notLanded(entry.key, QStringLiteral("the new bid ") + entry.record->sBidValue + QStringLiteral(" of ") +
                                     quoted(entry.key) + QStringLiteral(" was posted and ") + why);
    }
}

// With `joins` true, the read is added to the keyword list as it stands. With it false, only an
// existing own record is updated, and its source is put back afterwards.
void EngineConnector::keepKeywordRead(const KeywordPtr &record, bool joins)
{
    if (!m_keywords)
        return;
    if (joins) {
        clsConnect::AddKeywordValues(record, *m_keywords, m_engineName);
        return;
    }
    const KeywordPtr own = ownRecord(record->Keyword());
    if (!own)
        return;
    // A reply shows the keyword's values, not that a read listed it: the next read still decides
    // whether the engine lists it.
    const qint32 source = own->source();
    clsConnect::AddKeywordValues(record, *m_keywords, m_engineName);
    own->setSource(source);
}

// Names the bids no reply showed, then every keyword whose post is Posted but whose row no post
// carried. The result is true only when nothing was named.
bool EngineConnector::everyApprovedBidPosted(bool postsWent)
{
    nameBidsNotShown();
    if (!m_keywords)
        return m_notLanded.isEmpty();
    // Without a keyword list, only the rows named by readReply and nameBidsNotShown decide the
    // result.
    bool all = m_notLanded.isEmpty();
    for (const auto &entry : *m_keywords) {
        const clsKeyword &keyword = *entry.record;
        if (m_carried.contains(keyword.Keyword()))
            continue;
        const keywordbids::Post post = keywordbids::toPost(keyword);
        if (post.kind != keywordbids::Post::Kind::Posted)
            continue;
        WriteLog(formName() + QStringLiteral("_UpdateBids error:  the new bid ") + post.text +
                 QStringLiteral(" of \"") + keyword.Keyword() +
                 QStringLiteral("\" stands in no row posted and is not posted"));
        all = false;
    }
    // Posts that failed report their own failure; the keywords they left are named all the same.
    if (!all && postsWent)
        setFailure(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::bidsNotPostedText());
    return all;
}

void EngineConnector::runUpdateStep(const QString &sProgress, const QString &sMax, const FieldCollection &rows,
                                    const std::function<bool()> &post)
{
    try {
        emit State(QStringLiteral("Please wait while updating your keyword bids ...."), sProgress, sMax);
        noteKeywordsWithoutRow(rows);
        const bool posted = post();
        // everyApprovedBidPosted is evaluated first, so its misses are logged even when the post
        // itself failed.
        const bool ok = everyApprovedBidPosted(posted) && posted;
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

// `at` moves past each row's end marker and is shared with the caller. The walk stops when no
// further row start is found. A row with no end, or with only blanks between its markers, stops
// the walk at that row and marks the read partial.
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
        // The tally counts only the rows that `take` accepts.
        if (take(row))
            tally.rowRead(row);
    }
}

void EngineConnector::closeListing(const ListingTally &tally)
{
    // Any count other than 0 is logged with singular or plural wording, for example "3 bid boxes …
    // stand", and marks the read partial.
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
    // When no form was found (kNoForm), every bid box is accepted. Otherwise the box must belong
    // to the form at m_bidForm.
    if (m_bidForm == ListingTally::kNoForm || cell.owner == m_bidForm)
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
    // `form` may be null. When the section is missing, it receives kNoForm, which bidBoxOfTheForm
    // treats as accepting every box.
    if (form)
        *form = found.isEmpty() ? ListingTally::kNoForm : ListingTally::formOpenedAt(rest.reading(), found.begin());
    return found;
}

bool EngineConnector::readBidListing(qint32 manageBidsFailed, qint32 listingFailed,
                                     const std::function<bool(const QString &)> &readAllPages)
{
    const QString notChange = QStringLiteral("NotChange");
    emit State(QStringLiteral("Looking for Keywords in your account..."), notChange, notChange);
    QString page;
    // Each failure sets its own code and returns false. The login is recorded only when both the
    // page fetch and the page reading succeed.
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
