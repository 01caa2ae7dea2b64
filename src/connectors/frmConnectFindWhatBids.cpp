// The FindWhat connector's keyword pages: the bid table parse, the update post per page and the
// read-back after the update.
#include "ConnectorErrorCode.h"
#include "ConnectorStateProtocol.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "PageText.h"
#include "data/modCommon.h"
#include "frmConnectFindWhat.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/modDeclaration.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <QHash>

#include <exception>

using connectortext::visibleText;

namespace {

using connectorstate::kNotChange;
const QString kConfirmation = QStringLiteral("We have received your bid change request");

// The rows of a page under the keys the lists file them under; the additional rows, and a row that
// names no keyword, have none.
FieldCollection keyedRows(const clsPage &page, const FieldCollection &lists)
{
    QHash<const clsField *, QString> keyOf;
    for (const auto &entry : lists) {
        if (!entry.key.isEmpty())
            keyOf.insert(entry.record.data(), entry.key);
    }
    FieldCollection rows;
    for (const FieldPtr &row : page.Rows())
        rows.addAs(row, keyOf.value(row.data()));
    return rows;
}

} // namespace

FieldPtr frmConnectFindWhat::inputOf(const htmlscan::PageCut &fieldText) const
{
    auto field = FieldPtr::create();
    field->sFieldName = toolkit().FindName(fieldText.view());
    field->sFieldValue = toolkit().FindValue(fieldText.view());
    return field;
}

frmConnectFindWhat::ParseResult frmConnectFindWhat::GetPageKeywordBids(const QString &page)
{
    try {
        const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
        htmlscan::Search search(whole, 0, Qt::CaseSensitive);
        const htmlscan::Match formStart = search.match(m_sKeywordFormStart, 0);
        const qsizetype start = formStart.begin;
        // The form runs to where a browser closes it, or on to the row of the last control it owns.
        const qsizetype end = start < 0 ? -1 : search.sectionEnd(m_sKeywordFormEnd, formStart).begin;
        if (start < 0 || end < 0) {
            WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: m_sKeywordFormStart or "
                                    "m_sKeywordFormEnd."));
            return ParseResult::NoKeywordForm;
        }
        htmlscan::PageCut form = whole.part(start, end);
        // The keyword form's element, where its start marker opens one: the rows' bid boxes are its own.
        m_bidForm = ListingTally::formOpenedAt(whole.reading(), start);

        auto record = PagePtr::create();
        const QString action = toolkit().FindActionURL(form);
        if (action.isEmpty()) {
            WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: ActionURL"));
            return ParseResult::Failed;
        }
        record->setPostURL(toolkit().FormatURL(action, http().url()));
        record->setPageURL(http().url());

        const QString fieldStart = toolkit().FieldStart();
        const QString fieldEnd = toolkit().FieldEnd();
        if (m_bFirstPage) {
            const htmlscan::PageCut first = toolkit().FindSection(form, fieldStart, fieldEnd);
            if (first.isEmpty()) {
                WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: Firstpage HiddenField not "
                                        "found."));
                return ParseResult::Failed;
            }
            FieldPtr input = inputOf(first);
            if (input->sFieldName.isEmpty())
                return ParseResult::Failed;
            m_oFirstPageField = input;
        }

        const htmlscan::PageCut table = toolkit().FindSection(form, m_sKeywordBidTableStart, m_sKeywordBidTableEnd);
        if (table.isEmpty()) {
            WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: Keyword table start and end not "
                                    "found."));
            return ParseResult::Failed;
        }
        // Rows are walked by position in the page's one reading.
        ListingTally tally(table, ListingTally::Where::Anywhere, m_bidForm);
        qsizetype at = table.begin();
        toolkit().FindSection(table, at, m_sRowStart, m_sRowEnd);
        int rows = 0;
        while (htmlscan::find(table, m_sRowStart, at, Qt::CaseSensitive) >= 0) {
            const htmlscan::PageCut row = toolkit().FindSection(table, at, m_sRowStart, m_sKeywordBidRowEnd);
            if (row.isEmpty())
                break;
            if (RetrieveKeywordAndField(row, *record))
                tally.rowRead(row);
            ++rows;
        }
        closeListing(tally);

        const htmlscan::PageCut addition = toolkit().FindSection(form, m_sAdditionKeywordStart, m_sAdditionKeywordEnd);
        if (addition.isEmpty()) {
            WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: addition 5 Keyword table start "
                                    "and end not found."));
            return ParseResult::Failed;
        }
        qsizetype additionAt = addition.begin();
        while (htmlscan::find(addition, m_sRowStart, additionAt) >= 0 &&
               htmlscan::find(addition, m_sRowEnd, additionAt) >= 0) {
            htmlscan::PageCut row = toolkit().FindSection(addition, additionAt, m_sRowStart, m_sRowEnd);
            if (row.isEmpty())
                break;
            const htmlscan::PageCut first = toolkit().FindSection(row, fieldStart, fieldEnd);
            if (first.isEmpty())
                continue;
            FieldPtr input = inputOf(first);
            const htmlscan::PageCut second = toolkit().FindSection(row, fieldStart, fieldEnd);
            if (second.isEmpty())
                continue;
            input->sBidName = toolkit().FindName(second.view());
            input->sBidValue = toolkit().FindValue(second.view());
            m_colFields->add(input);
            record->addRow(input);
        }

        const qsizetype closing = htmlscan::find(form, m_sLastFieldsStart, form.begin());
        if (closing < 0) {
            WriteLog(QStringLiteral("frmConnectFindWhat_GetPageKeywordBids error: hidden field in the end of page do "
                                    "not found."));
            return ParseResult::Failed;
        }
        htmlscan::PageCut rest = form.part(closing, form.end());
        const htmlscan::PageCut last = toolkit().FindSection(rest, fieldStart, fieldEnd);
        if (last.isEmpty())
            return ParseResult::Failed;
        FieldPtr term = inputOf(last);
        if (term->sFieldName.isEmpty())
            return ParseResult::Failed;
        record->setTermCount(term);

        record->setKeywordCount(qint16(rows));
        m_colPages.append(record);
        m_bFirstPage = false;
        return ParseResult::Parsed;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_GetPageKeywordBids error:  ") + errorDescription(e));
        return ParseResult::Failed;
    }
}

bool frmConnectFindWhat::RetrieveKeywordAndField(htmlscan::PageCut row, clsPage &page)
{
    try {
        const QString fieldStart = toolkit().FieldStart();
        const QString fieldEnd = toolkit().FieldEnd();

        htmlscan::PageCut cell = toolkit().FindSection(row, m_sColumStart, m_sColumEnd);
        const QString keyword = visibleText(cell);
        auto input = FieldPtr::create();
        htmlscan::PageCut field = toolkit().FindSection(cell, fieldStart, fieldEnd);
        input->sFieldName = toolkit().FindName(field.view());
        input->sFieldValue = toolkit().FindValue(field.view());
        field = toolkit().FindSection(cell, fieldStart, fieldEnd);
        input->sFieldname2 = toolkit().FindName(field.view());
        input->sFieldValue2 = toolkit().FindValue(field.view());

        // The bid is the cell's first text input; a hidden one may come before it.
        const connectortext::BidCell bidCell =
            connectortext::readBidCell(toolkit(), toolkit().FindSection(row, m_sColumStart, m_sColumEnd));
        input->sBidName = bidCell.bidName;
        input->sBidValue = bidCell.bidValue;
        if (!bidCell.others.isEmpty()) {
            input->sBidName2 = bidCell.others.first().first;
            input->sBidValue2 = bidCell.others.first().second;
        }

        htmlscan::PageCut positions = toolkit().FindSection(row, m_sColumStart, m_sColumEnd);
        QString position;
        // Options are found as a browser finds them, by their tags in any case.
        for (htmlscan::PageCut option;
             !(option = toolkit().FindSection(positions, m_sOptionTagStart, m_sOptionTagEnd)).isEmpty();) {
            // The option a browser shows chosen: its tag holds the attribute "selected", whatever
            // other attributes (a class "unselected", a title) say; of several so marked, a list that
            // shows one choice shows the last.
            if (htmlattributes::value(option.view(), u"selected"))
                position = visibleText(option);
        }

        htmlscan::PageCut rest = toolkit().FindSection(row, m_sColumStart, m_sRowEnd);
        QString bids[5];
        for (QString &bid : bids)
            bid = visibleText(toolkit().FindSection(rest, m_sColumStart, m_sColumEnd));

        // A row without its keyword or its bid input was not read, whatever is kept of it; nor was one
        // whose keyword cell gave none of the hidden inputs that name the row's keyword to the engine
        // (a cell of a table inside the row's own first cell): its bid would be posted without them;
        // nor one whose bid box the keyword form does not own.
        const bool read =
            !keyword.isEmpty() && bidCell.found && !input->sFieldName.isEmpty() && bidBoxOfTheForm(bidCell, keyword);
        page.addRow(input);
        listRow(input, keyword, input->sBidValue, position, {bids[0], bids[1], bids[2], bids[3], bids[4]});
        return read;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindWhat_RetrieveKeywordAndField error: ") + errorDescription(e));
        return false;
    }
}

void frmConnectFindWhat::takeListedRows(const FieldCollectionPtr &rows)
{
    for (const auto &entry : *rows)
        m_colFields->addAs(entry.record, entry.key);
}

void frmConnectFindWhat::UpdateBids()
{
    try {
        emit State(QStringLiteral("Please wait while updating your keyword bids ...."), QStringLiteral("0"),
                   QStringLiteral("18"));
        noteKeywordsWithoutRow(*m_colFields);

        if (!SentBidsToServer()) {
            everyApprovedBidPosted(false);
            finishUpdate(false, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
            return;
        }
        emit State(QStringLiteral("Update suceessfully. Retrieving new bid details..."), kNotChange, kNotChange);
        if (!GetBidsAfterUpdate()) {
            everyApprovedBidPosted(false);
            finishUpdate(false, ReReadFailed, QStringLiteral("Unable to retrieve new bid."));
            return;
        }
        if (!everyApprovedBidPosted()) {
            finishUpdate(false, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
            return;
        }
        emit State(QStringLiteral("Keyword bids have been updated successfully."), QStringLiteral("0"), kNotChange);
        finishUpdate(true, ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindWhat_UpdateBids error:  ") + errorDescription(e));
        completeUpdate(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    }
}

bool frmConnectFindWhat::SentBidsToServer()
{
    try {
        emit State(QStringLiteral("Updating bids ..."), kNotChange, kNotChange);
        for (const PagePtr &page : std::as_const(m_colPages)) {
            QString shown;
            if (!GetPage(shown, page->PageURL())) {
                setFailure(PageBeforePostFailed, QStringLiteral("Unable go to web page: ") + page->PageURL());
                return false;
            }
            // Each page posts the rows read from it, whatever number of additional rows it had;
            // its new bids are decided as it goes out, so an edit made meanwhile counts.
            FieldCollection post = keyedRows(*page, *m_colFields);
            EditNewBids(post);
            if (m_oFirstPageField)
                post.add(m_oFirstPageField);
            post.add(page->TermCount());
            const QString body =
                toolkit().CreatePostStringFromCollection(post, QString(), QString(), QString(), QString());
            const QString reply = PostToServer(page->PostURL(), body);
            if (!connectortext::shows(reply, kConfirmation)) {
                postNotConfirmed(post, QStringLiteral("the engine did not confirm its page"));
                return false;
            }
        }
        emit State(QStringLiteral("Keyword bids have been successfully updated"), kNotChange, kNotChange);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_SentBidsToServer Error:  ") + errorDescription(e));
        return false;
    }
}

bool frmConnectFindWhat::GetBidsAfterUpdate()
{
    try {
        emit State(kNotChange, QStringLiteral("0"), QString::number(2 * m_colPages.size()));
        const QList<PagePtr> kept = m_colPages;
        const FieldCollectionPtr posted = m_colFields;
        m_colPages.clear();
        m_colFields = FieldCollectionPtr::create();
        emit State(QStringLiteral("Retrieve new bid data from the server"), kNotChange, kNotChange);
        // The new bids of the pages not read again are not known to have landed.
        const auto unread = [&](qsizetype from) {
            for (qsizetype i = from; i < kept.size(); ++i)
                postNotConfirmed(keyedRows(*kept.at(i), *posted), QStringLiteral("its page could not be read again"));
        };
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const PagePtr &page = kept.at(i);
            m_bFirstPage = true;
            QString shown;
            if (!GetPage(shown, page->PageURL())) {
                unread(i);
                setFailure(ReReadPageFailed, QStringLiteral("Unable to get page ") + page->PageURL());
                return false;
            }
            // Each page read again is matched to the rows posted from it.
            if (!readReply(keyedRows(*page, *posted), *posted, *m_colFields,
                           [&] { return GetPageKeywordBids(shown) == ParseResult::Parsed; })) {
                unread(i + 1);
                setFailure(ReReadParseFailed, QStringLiteral("Unable to retrieve new bid from ") + page->PageURL());
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectFindwhat_GetBidsAfterUpdate error: ") + errorDescription(e));
        return false;
    }
}
