#include "frmConnectKanoodle.h"

#include "ConnectorStateProtocol.h"
#include "FormInputs.h"
#include "ListingTally.h"
#include "PageText.h"
#include "data/modCommon.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"
#include "platform/RuntimeError.h"

#include <exception>

using connectortext::visibleText;

namespace {

using connectorstate::kNotChange;
const QString kNumberPagesZero = QStringLiteral("Kanoodle FindNumberPages is 0");

// A blank cell of the competitors' bids.
bool isBlankCell(const QString &text)
{
    return text.compare(QLatin1String("&nbsp"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("&nbsp;"), Qt::CaseInsensitive) == 0;
}

} // namespace

frmConnectKanoodle::frmConnectKanoodle(QObject *parent) : EngineConnector(parent) {}

frmConnectKanoodle::~frmConnectKanoodle() = default;

QString frmConnectKanoodle::connectLogText() const
{
    return QStringLiteral("frmConnectKanoodle_Connect error:  ");
}

bool frmConnectKanoodle::readEngineKeys(clsConnect &toolkit, const QString &)
{
    readLoginFormMarkers(toolkit);
    m_listing = readListingMarkers();
    m_sAddKeywordPortStart = engineKey("AddKeywordPortStart");
    return readWholeNumberKey("DefaultKeywordSize", m_iDefaultKeywordSize);
}

bool frmConnectKanoodle::GetBids()
{
    // No trap of its own: a run-time failure ends the action in the dispatcher's.
    QString page;
    if (!GetPage(page, engineKey("LoginURL")) || page.isEmpty())
        return false;

    // A page with both texts is a login page: the engine asks for the login again.
    if (connectortext::shows(page, u"Log Me In!")) {
        emit State(QStringLiteral("Connect to Kanodle successfully..."), kNotChange, kNotChange);
        QString actionURL;
        const FieldCollectionPtr loginFields = toolkit().GetLoginFormFields(page, actionURL);
        if (!loginFields) {
            setFailure(NoLoginForm, QStringLiteral("Unable to get login page"));
            return false;
        }
        emit State(QStringLiteral("Log in..."), kNotChange, kNotChange);
        const QString reply =
            PostSignIn(*loginFields, actionURL, engineKey("LoginUserNameField"), engineKey("LoginPasswordField"));
        if (reply.isEmpty()) {
            setFailure(LoginFailed, QStringLiteral("login failed"));
            return false;
        }
        // The engine's own spelling.
        if (connectortext::shows(reply, u"Login incurrect")) {
            setFailure(LoginRefused,
                       QStringLiteral("Unable to login, please check you user name and password then try again."));
            return false;
        }
        emit State(QStringLiteral("Log in Successfully"), kNotChange, kNotChange);
        recordLogin();
    } else if (!page.contains(QLatin1String("managebids.cool"), Qt::CaseInsensitive)) {
        setFailure(NoLoginPage, QStringLiteral("Unable to Connect to server"));
        return false;
    }

    return readBidListing(ManageBidsFailed, ListingFailed,
                          [this](const QString &listing) { return GetAllPageKeywordBids(listing); });
}

QString frmConnectKanoodle::postListing(const QString &url, const QString &body)
{
    const QString reply = PostToServer(url, body);
    return reply.isEmpty() ? PostToServer(url, body) : reply;
}

bool frmConnectKanoodle::GetAllPageKeywordBids(QString page)
{
    try {
        int n = FindNumberPages(page);
        if (n == 0) {
            WriteLog(kNumberPagesZero);
            return false;
        }
        // Every post of the walk goes to the listing's own address.
        const QString address = http().url();
        auto pageField = FieldPtr::create();
        pageField->sFieldName = m_listing.sPageFieldName;
        pageField->sFieldValue = QStringLiteral("1");

        const bool switchSize = n > 1;
        int maxSize = 0;
        if (switchSize) {
            bool ok = false;
            const QString maxText = engineKey("MaxKeywordSize");
            maxSize = maxText.toShort(&ok);
            if (!ok || maxSize < 1)
                throw RuntimeError(13, formName(), QStringLiteral("Type mismatch: MaxKeywordSize is no page size"));
            const QString sizeInput = engineKey("KeywordSizeInputName");
            auto sizeField = FieldPtr::create();
            sizeField->sFieldName = sizeInput;
            sizeField->sFieldValue = QString::number(m_iDefaultKeywordSize);
            FieldCollection post;
            post.add(sizeField, QStringLiteral("Key=KeywordSize"));
            post.add(pageField, QStringLiteral("Key=PageNum"));
            page = postListing(
                address, toolkit().CreatePostStringFromCollection(post, sizeInput, maxText, QString(), QString()));
            if (page.isEmpty())
                return false;
            n = FindNumberPages(page);
            if (n == 0) {
                // Without a count after the switch the walk cannot know its pages.
                WriteLog(kNumberPagesZero);
                return false;
            }
        }
        if (!GetPageKeywordBids(page, true))
            return false;
        const int firstPageRows = int(listedRowCount());

        if (n > 1) {
            emit State(kNotChange, kNotChange, QStringLiteral("+") + QString::number((n - 1) * 2));
            FieldCollection post;
            post.add(pageField, QStringLiteral("Key=PageNum"));
            for (int i = 2; i <= n; ++i) {
                const QString reply =
                    postListing(address, toolkit().CreatePostStringFromCollection(
                                             post, m_listing.sPageFieldName, QString::number(i), QString(), QString()));
                if (reply.isEmpty() || !GetPageKeywordBids(reply, false))
                    return false;
                const int stated = FindNumberPages(reply);
                if (stated != n) {
                    WriteLog(QStringLiteral("frmConnectKanoodle_GetAllPageKeywordBids: page ") + QString::number(i) +
                             QStringLiteral(" counts ") + QString::number(stated) + QStringLiteral(" pages, page 1 ") +
                             QString::number(n));
                    markReadPartly();
                }
            }
        }
        // The update cuts its posts by the page size of these lists: the large size after a switch,
        // else one page holding every row read.
        m_iKeywordSize = switchSize ? maxSize : qMax(int(m_iDefaultKeywordSize), firstPageRows);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectKanoodle_GetAllPageKeywordBids error: ") + errorDescription(e));
        return false;
    }
}

int frmConnectKanoodle::FindNumberPages(const QString &page) const
{
    try {
        // The pager stands in the bid form.
        htmlscan::PageCut form = findBidForm(page, m_listing);
        if (form.isEmpty())
            return 0;
        const htmlscan::PageCut pager =
            toolkit().FindSection(form, engineKey("PageNumInforStart"), engineKey("PageNumInforEnd"));
        const QString t = visibleText(pager);
        if (!t.contains(QLatin1String("Page"), Qt::CaseInsensitive))
            return 0;
        // "Page 1 of 12", read as it shows: the count is the word after "of".
        const qsizetype of = t.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
        if (of < 0)
            return 0;
        const QString rest = t.mid(of + 4);
        bool ok = false;
        const double count = rest.left(rest.indexOf(QLatin1Char(' '))).toDouble(&ok);
        if (!ok || count < 1)
            return 0;
        if (count > 32767)
            throw RuntimeError(6, formName(), QStringLiteral("Overflow"));
        return qRound(count);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectKanoodle_FindNumberPages error: ") + errorDescription(e));
        return 0;
    }
}

bool frmConnectKanoodle::GetPageKeywordBids(const QString &page, bool firstPage)
{
    try {
        const htmlscan::PageCut form = findBidForm(page, m_listing, &m_bidForm);
        if (form.isEmpty())
            return false;
        const qsizetype firstRow = htmlscan::find(form, m_listing.sRowStart, form.begin());
        // The listing's bid boxes stand in the tables of the bid form; its add-keyword part, after the
        // rows, holds the box of a keyword to add, no bid.
        ListingTally tally(form, ListingTally::Where::InTables, m_bidForm);
        const auto leaveOutAddKeywordPart = [&](qsizetype from) {
            const qsizetype addPart =
                m_sAddKeywordPortStart.isEmpty() ? -1 : htmlscan::find(form, m_sAddKeywordPortStart, from);
            if (addPart >= 0)
                tally.leaveOut(addPart);
            return addPart;
        };
        if (firstPage) {
            m_colPageFields = FieldCollectionPtr::create();
            // A listing without keywords, unless its tables show bid boxes the row marker missed.
            if (firstRow < 0) {
                leaveOutAddKeywordPart(form.begin());
                closeListing(tally);
                return true;
            }
            connectortext::appendInputs(toolkit(), form.part(form.begin(), firstRow).trimmed(), *m_colPageFields, true);
        }
        qsizetype at = firstRow < 0 ? form.end() : firstRow;
        forEachRow(form, at, m_listing, tally,
                   [this](const htmlscan::PageCut &row) { return RetrieveKeywordAndField(row); });
        const qsizetype addPart = leaveOutAddKeywordPart(firstRow < 0 ? form.begin() : at);
        closeListing(tally);
        // The inputs after the rows, up to the form's add-keyword part, are posted too.
        if (firstPage && addPart > at)
            connectortext::appendInputs(toolkit(), form.part(at, addPart), *m_colPageFields, false);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectKanoodle_GetPageKeywordBids: error") + errorDescription(e));
        return false;
    }
}

bool frmConnectKanoodle::RetrieveKeywordAndField(htmlscan::PageCut row)
{
    try {
        const auto nextCell = [&] { return toolkit().FindSection(row, m_listing.sColumStart, m_listing.sColumEnd); };
        nextCell();
        nextCell();
        const QString keyword = visibleText(nextCell());
        if (keyword.isEmpty())
            return false;
        const QString position = visibleText(nextCell());

        // The bid is the cell's first text input; a hidden one may come before it.
        const connectortext::BidCell bidCell = connectortext::readBidCell(toolkit(), nextCell());
        if (!bidCell.found) {
            WriteLog(QStringLiteral("frmConnectKanoodle_RetrieveKeywordAndField: the row \"") + keyword +
                     QStringLiteral("\" has no bid input and is passed over"));
            return false;
        }
        if (!bidBoxOfTheForm(bidCell, keyword))
            return false;
        auto field = FieldPtr::create();
        field->sBidName = bidCell.bidName;
        field->sBidValue = bidCell.bidValue;
        if (!bidCell.others.isEmpty()) {
            field->sBidName2 = bidCell.others.first().first;
            field->sBidValue2 = bidCell.others.first().second;
        }
        nextCell();
        QStringList bids;
        for (int i = 0; i < 5; ++i) {
            const QString text = visibleText(nextCell());
            bids.append(isBlankCell(text) ? QString() : text);
        }
        listRow(field, keyword, field->sBidValue, position, bids);
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectKanoodle_RetrieveKeywordAndField error: ") + errorDescription(e));
        return false;
    }
}

void frmConnectKanoodle::UpdateBids()
{
    runUpdateStep(QStringLiteral("0"), QStringLiteral("4"), *m_colFields, [this] { return SentBidsToServer(); });
}

bool frmConnectKanoodle::SentBidsToServer()
{
    try {
        // The update posts from the lists it took at its start; the replies, each matched to the rows
        // posted with it, renew the lists.
        const FieldCollectionPtr rows = m_colFields;
        const FieldCollectionPtr pageFields = m_colPageFields;
        const auto renewed = FieldCollectionPtr::create();
        FieldCollection batch;
        const qsizetype count = rows->count();
        const qsizetype size = m_iKeywordSize;
        if (count > 0 && size < 1)
            throw RuntimeError(5, formName(), QStringLiteral("no page size for the bids read"));
        const QString address = http().url();
        qsizetype posted = 0;
        const auto post = [&](int pageNumber, qsizetype rowCount) {
            // Each page's new bids are decided as it goes out: an edit made meanwhile counts.
            batch = rowsBetween(*rows, posted, posted + rowCount);
            EditNewBids(batch);
            posted += rowCount;
            const FieldCollectionPtr fields = clsConnect::AddCollection(batch, *pageFields);
            const QString body = toolkit().CreatePostStringFromCollection(
                *fields, m_listing.sPageFieldName, QString::number(pageNumber), QString(), QString());
            if (pageNumber == 1)
                emit State(QStringLiteral("Updating bids..."), QStringLiteral("Notchange"),
                           QStringLiteral("Notchange"));
            return PostToServer(address, body);
        };
        // A reply without the bid form is no confirmation: the engine did not take the page.
        const auto readBack = [&](const QString &reply, bool firstPage) {
            if (reply.isEmpty())
                postNotConfirmed(batch, QStringLiteral("the engine gave no reply"));
            return !reply.isEmpty() &&
                   readReply(batch, *rows, *renewed, [&] { return GetPageKeywordBids(reply, firstPage); });
        };

        QString reply = post(1, qMin(size, count));
        if (!readBack(reply, true))
            return false;
        const int n = FindNumberPages(reply);
        if (n > 1) {
            emit State(QStringLiteral("Notchange"), QStringLiteral("Notchange"),
                       QStringLiteral("+") + QString::number((n - 1) * 2));
            for (int p = 2; p <= n; ++p) {
                const qsizetype rowCount = p == n ? count - posted : size;
                if (posted + rowCount > count)
                    throw RuntimeError(9, formName(),
                                       QStringLiteral("the engine shows more pages than the bids read fill"));
                reply = post(p, rowCount);
                if (!readBack(reply, false))
                    return false;
            }
        }
        // The engine shows fewer pages than were read: the rows of the pages it no longer shows go
        // unposted. A new bid among them is named as not posted, and the next update reads first.
        if (posted < count) {
            WriteLog(QStringLiteral("frmConnectKanoodle_SentBidsToServer: ") + QString::number(count - posted) +
                     QStringLiteral(" rows read stand on pages the engine no longer shows; they are not posted"));
            markReadPartly();
        }
        m_colFields = renewed;
        return true;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("frmConnectKanoodle_SentBidsToServer Error:  ") + errorDescription(e));
        return false;
    }
}
