#include "EngineConnector.h"

#include "ConnectorErrorCode.h"
#include "data/KeywordSource.h"
#include "data/clsAccount.h"
#include "data/clsEngine.h"
#include "data/modCommon.h"
#include "net/BlockingDepth.h"
#include "net/HttpControl.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/RuntimeError.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

const QString kGetBids = QStringLiteral("GetBids");
const QString kUpdate = QStringLiteral("Update");

// Puts the caller's keyword records back however the re-read ends.
class CollectionSwap final
{
public:
    CollectionSwap(KeywordCollectionPtr &slot, KeywordCollectionPtr replacement)
        : m_slot(slot), m_kept(std::exchange(slot, std::move(replacement)))
    {}
    ~CollectionSwap() { m_slot = m_kept; }
    Q_DISABLE_COPY_MOVE(CollectionSwap)

private:
    KeywordCollectionPtr &m_slot;
    KeywordCollectionPtr m_kept;
};

} // namespace

EngineConnector::EngineConnector(QObject *parent)
    : QObject(parent), m_http(new HttpControl(this)), m_start(new QTimer(this))
{
    m_start->setSingleShot(true);
    m_start->setInterval(m_startIntervalMs);
    connect(m_start, &QTimer::timeout, this, &EngineConnector::onStartTimer);
    connect(m_http, &HttpControl::stateChanged, this, [this](int state) {
        if (state != HttpControl::HeadersReceived && state != HttpControl::Complete)
            return;
        // Raised from inside the blocking call's event loop: a failure of a receiver must not
        // unwind through it.
        try {
            emit Progress();
        } catch (const std::exception &e) {
            WriteLog(formName() + QStringLiteral("_Progress error: ") + errorDescription(e));
        }
    });
}

EngineConnector::~EngineConnector() = default;

void EngineConnector::setAccount(const QSharedPointer<clsAccount> &account)
{
    m_account = account;
    m_engineName = account ? account->Engine() : QString();
}

void EngineConnector::setStartInterval(int ms)
{
    m_startIntervalMs = ms;
    m_start->setInterval(ms);
}

bool EngineConnector::isArmed() const
{
    return m_start->isActive();
}

const Clock &EngineConnector::clock() const
{
    return m_clock ? *m_clock : Clock::current();
}

QString EngineConnector::prepareLogText() const
{
    return formName() + QStringLiteral("_Prepare Error:  ");
}
QString EngineConnector::connectLogText() const
{
    return formName() + QStringLiteral("_Connect error: ");
}
QString EngineConnector::cancelConnectLogText() const
{
    return formName() + QStringLiteral("_CancelConnect error: ");
}
QString EngineConnector::getPageLogText() const
{
    return formName() + QStringLiteral("_GetPage error:  ");
}
QString EngineConnector::postToServerLogText() const
{
    return formName() + QStringLiteral("_PostToServer error:  ");
}

void EngineConnector::Prepare()
{
    if (m_running && m_completedId != m_runningId) {
        // The bid window never does this; a second action inside a running one would share its
        // transfer and lists.
        WriteLog(prepareLogText() + QStringLiteral("an action is still running"));
        return;
    }
    // A running action that has raised its completion is only unwinding: its owner may arm the
    // next one from the completion handler.
    ++m_actionId;
    // Every action reports its own failure, never one kept from an earlier action.
    m_failureCode = 0;
    m_failureText.clear();

    bool ready = false;
    try {
        auto toolkit = std::make_unique<clsConnect>();
        toolkit->setCache(false);
        toolkit->setSecurity(0);
        toolkit->setTimeOut(m_requestTimeOutMs);
        m_engineDataFile = clsEngine::engineDataFilePath();
        ready = readEngineKeys(*toolkit, m_engineDataFile);
        if (ready)
            m_toolkit = std::move(toolkit);
    } catch (const std::exception &e) {
        WriteLog(prepareLogText() + errorDescription(e));
        ready = false;
    }
    m_previousCancel = m_cancelled;
    m_cancelled = false;

    if (ready) {
        if (startsOnTimer(m_action))
            m_start->start(m_startIntervalMs);
        else
            m_start->stop();
        return;
    }
    // A bid window must never wait for ever: the action ends at once with its failure code,
    // delivered after Prepare has returned like every other completion.
    m_start->stop();
    const QString action = m_action;
    QTimer::singleShot(0, this, [this, action] {
        if (isAction(action, kGetBids))
            emit GetBidsCompleted(ConnectorErrorCode::GetBidsFailed, ConnectorErrorCode::getBidsFailedText());
        else if (isAction(action, kUpdate))
            emit UpdateBidsCompleted(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    });
}

void EngineConnector::Lookup(const QStringList &) {}

bool EngineConnector::runSynchronousAction(const std::function<void()> &work)
{
    if (m_running) {
        WriteLog(connectLogText() + QStringLiteral("an action is still running"));
        return false;
    }
    m_running = true;
    m_runningId = m_actionId;
    // The work traps its own failures; this only makes sure the connector leaves the running state.
    struct Leave
    {
        EngineConnector &c;
        ~Leave()
        {
            c.m_running = false;
            if (c.m_releaseAfterAction)
                c.deleteLater();
        }
    } leave{*this};
    work();
    return true;
}

void EngineConnector::Disconnect()
{
    m_cancelled = true;
    CancelConnect();
}

void EngineConnector::CancelConnect()
{
    try {
        if (m_http->busy())
            m_http->abort();
    } catch (const std::exception &e) {
        WriteLog(cancelConnectLogText() + errorDescription(e));
    }
}

bool EngineConnector::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_running) {
        // Released from a handler inside one of the action's blocking calls: Qt would delete the
        // connector within that call's event loop, under the frames of the action. Stop the
        // action instead and go once it has unwound.
        m_releaseAfterAction = true;
        Disconnect();
        return true;
    }
    return QObject::event(event);
}

void EngineConnector::onStartTimer()
{
    // No action starts inside another one's blocking call, nor while this connector's previous
    // action is still unwinding from its completion handler; try again a moment later.
    if (blockingdepth::active() || m_running) {
        m_start->start(m_startIntervalMs);
        return;
    }
    Connect();
}

bool EngineConnector::isAction(const QString &action, const QString &name) const
{
    return action.compare(name, actionCaseSensitivity()) == 0;
}

void EngineConnector::Connect()
{
    const bool read = isAction(m_action, kGetBids);
    if (!read && !isAction(m_action, kUpdate))
        return;
    m_running = true;
    m_runningId = m_actionId;
    // The reads fill collections of their own; the keys of repeated spellings are decided against
    // the account's records.
    m_accountKeywords = m_keywords;
    try {
        if (read)
            connectGetBids();
        else
            connectUpdate();
    } catch (const std::exception &e) {
        if (read)
            completeGetBids(ConnectorErrorCode::GetBidsFailed, ConnectorErrorCode::getBidsFailedText());
        else
            completeUpdate(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
        WriteLog(connectLogText() + errorDescription(e));
    }
    m_running = false;
    if (m_releaseAfterAction)
        deleteLater();
}

void EngineConnector::connectGetBids()
{
    emit State(getBidsStartText(), QStringLiteral("0"), progressMaximum());
    // The read fills a collection of its own, merged into the caller's records only when it
    // succeeds: a failed or cancelled read leaves the account's keywords as they were.
    const KeywordCollectionPtr target = m_keywords;
    bool ok = false;
    {
        CollectionSwap swap(m_keywords, KeywordCollectionPtr::create());
        ok = readLists();
        if (ok && target) {
            // A row that takes over a record of its spelling kept aside, or of a spelling no longer
            // listed, files it under its own key first: the record, with every setting, is the row's.
            for (const auto &[from, to] : std::as_const(m_takenOver)) {
                if (!target->takeOver(from, to))
                    WriteLog(formName() + QStringLiteral("_GetBids: the settings of \"") + from +
                             QStringLiteral("\" could not be given to \"") + to + QStringLiteral("\""));
            }
            for (const auto &entry : *m_keywords)
                clsConnect::AddKeywordValues(entry.record, *target, m_engineName);
        }
    }
    if (ok) {
        emit State(getBidsSuccessText(), QStringLiteral("0"), QStringLiteral("NotChange"));
        completeGetBids(ConnectorErrorCode::Success, QString());
    } else if (!m_cancelled) {
        CancelConnect();
        if (m_failureCode == 0)
            setFailure(ConnectorErrorCode::GetBidsFailed, ConnectorErrorCode::getBidsFailedText());
        completeGetBids(m_failureCode, m_failureText);
    } else {
        completeGetBids(ConnectorErrorCode::GetBidsCancelled, ConnectorErrorCode::cancelledText());
    }
}

void EngineConnector::connectUpdate()
{
    m_carried.clear();
    m_approved.clear();
    m_notLanded.clear();
    m_unshown.clear();
    m_shown.clear();
    if (!readsBeforeUpdate()) {
        UpdateBids();
        return;
    }
    // Posting against the lists of a failed or partial read would leave the bids of its unread
    // pages unposted and still report success; such an update signs in and reads again first.
    if (loginIsRecent() && !m_previousCancel && m_readOutcome == ReadOutcome::Whole) {
        // The update posts against the pages and inputs of the last read.
        UpdateBids();
        return;
    }
    emit State(reReadStartText(), QStringLiteral("0"), progressMaximum());
    bool ok = false;
    {
        // The read must not overwrite the new bids that the caller's records carry.
        CollectionSwap swap(m_keywords, KeywordCollectionPtr::create());
        ok = readLists();
    }
    if (ok && m_readOutcome != ReadOutcome::Whole) {
        // Lists read only in part would post some bids and report them all: nothing is posted.
        m_previousCancel = false;
        WriteLog(formName() + QStringLiteral("_UpdateBids error:  the keyword listing could not be read whole; no "
                                             "bid is posted"));
        completeUpdate(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText());
    } else if (ok) {
        m_previousCancel = false;
        UpdateBids();
    } else if (!m_cancelled) {
        CancelConnect();
        if (m_failureCode == 0)
            setFailure(ConnectorErrorCode::GetBidsFailed, ConnectorErrorCode::getBidsFailedText());
        completeUpdate(m_failureCode, m_failureText);
    } else {
        completeUpdate(ConnectorErrorCode::GetBidsCancelled, ConnectorErrorCode::cancelledText());
    }
}

bool EngineConnector::readLists()
{
    // Each listing page read compares its bid boxes with the rows it read (closeListing) and each
    // walk its pages with those the pages name; either marks the read partial.
    m_readOutcome = ReadOutcome::Whole;
    // Each row takes the records given to its own spelling: the keys of every record of the account,
    // held or kept aside, say which those are, and no new row takes any of them.
    // A keyword the user added and the engine does not list yet is only the row's that lists it.
    QStringList stored;
    QStringList addedHere;
    if (m_accountKeywords) {
        stored.reserve(m_accountKeywords->count() + m_accountKeywords->asideRecords().size());
        for (const auto &entry : *m_accountKeywords)
            (entry.record->source() == KeywordSource::AddedLocally ? addedHere : stored).append(entry.key);
        for (const KeywordPtr &kept : m_accountKeywords->asideRecords())
            stored.append(kept->Keyword());
    }
    m_listingRows = ListingRows(std::move(stored), std::move(addedHere));
    if (!GetBids()) {
        m_listingRows = ListingRows();
        m_readOutcome = ReadOutcome::Failed;
        return false;
    }
    // Only now is the listing known whole, and with it every row's key.
    fileListedRows();
    return true;
}

void EngineConnector::markReadPartly()
{
    if (m_readOutcome == ReadOutcome::Whole)
        m_readOutcome = ReadOutcome::Partial;
}

void EngineConnector::finishUpdate(bool ok, qint32 defaultCode, const QString &defaultText)
{
    if (ok) {
        completeUpdate(ConnectorErrorCode::Success, QString());
    } else if (m_cancelled) {
        completeUpdate(ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText());
    } else {
        CancelConnect();
        if (m_failureCode == 0)
            setFailure(defaultCode, defaultText);
        completeUpdate(m_failureCode, m_failureText);
    }
}

bool EngineConnector::loginIsRecent() const
{
    if (!m_lastLogin.isValid())
        return false;
    // Whole minutes of elapsed time, so a clock change or a day boundary cannot make an old
    // login look recent; a login in the future is not trusted either.
    const qint64 now = clock().now().toSecsSinceEpoch() / 60;
    const qint64 last = m_lastLogin.toSecsSinceEpoch() / 60;
    const qint64 minutes = now - last;
    return minutes >= 0 && minutes < loginReuseMinutes();
}

void EngineConnector::recordLogin()
{
    m_lastLogin = clock().now();
}

void EngineConnector::setFailure(qint32 code, const QString &text)
{
    m_failureCode = code;
    m_failureText = text;
}

void EngineConnector::completeGetBids(qint32 code, const QString &text)
{
    if (m_completedId == m_runningId)
        return;
    m_completedId = m_runningId;
    emit GetBidsCompleted(code, text);
}

void EngineConnector::completeUpdate(qint32 code, const QString &text)
{
    if (m_completedId == m_runningId)
        return;
    m_completedId = m_runningId;
    // A failed update may have replaced the lists in part (a read-back cut short); a reply or
    // read-back that could not be read whole has marked them partial already.
    if (code != ConnectorErrorCode::Success) {
        m_readOutcome = ReadOutcome::Failed;
        nameBidsNotShown();
    }
    emit UpdateBidsCompleted(code, text);
}

QString EngineConnector::hostAndPath(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("(no address)");
    QString out = parsed.host();
    if (parsed.port() > 0)
        out += QLatin1Char(':') + QString::number(parsed.port());
    return out + parsed.path();
}

bool EngineConnector::transferFailed() const
{
    return !m_http->succeeded();
}

QString EngineConnector::transferError() const
{
    if (m_http->error() == QNetworkReply::NoError && m_http->httpStatus() >= 400)
        return QStringLiteral("HTTP status ") + QString::number(m_http->httpStatus()) + QStringLiteral(" from ") +
               hostAndPath(m_http->url());
    if (!m_http->errorText().isEmpty())
        return m_http->errorText();
    return QStringLiteral("the request failed");
}

void EngineConnector::readable(const QString &page, const QString &logText, const QString &address)
{
    if (!readsWebPages() || page.isEmpty())
        return;
    // The reading is kept where the page's text is, and found again by every read of the page.
    const std::shared_ptr<const htmlscan::PageReading> reading = htmlscan::PageReading::of(page);
    if (!reading->whole()) {
        WriteLog(formName() + logText + hostAndPath(address) + QLatin1Char(' ') + reading->notWholeBecause());
        markReadPartly();
    }
}

bool EngineConnector::GetPage(QString &page, const QString &url)
{
    page.clear();
    if (m_cancelled)
        return false;
    try {
        const QString address = m_toolkit->FormatURL(url, m_http->url());
        m_toolkit->SetHttpProperties(*m_http, address);
        bool ok = m_http->get() && !transferFailed();
        page = ok ? m_http->body() : QString();
        if ((!ok || page.isEmpty()) && !m_cancelled && !m_http->tooLarge()) {
            if (m_http->state() != HttpControl::Idle)
                m_http->abort();
            m_toolkit->SetHttpProperties(*m_http, address);
            ok = m_http->get() && !transferFailed();
            page = ok ? m_http->body() : QString();
        }
        if (!ok) {
            page.clear();
            WriteLog(getPageLogText() + transferError());
            return false;
        }
        readable(page, QStringLiteral("_GetPage: the page of "), address);
        return true;
    } catch (const std::exception &e) {
        page.clear();
        WriteLog(getPageLogText() + errorDescription(e));
        return false;
    }
}

QString EngineConnector::PostToServer(const QString &url, const QString &body)
{
    if (m_cancelled)
        return {};
    try {
        const QString address = m_toolkit->FormatURL(url, m_http->url());
        m_http->setUrl(address);
        if (m_http->state() != HttpControl::Idle)
            m_http->abort();
        bool ok = m_http->post(body) && !transferFailed();
        QString reply = ok ? m_http->body() : QString();
        if ((!ok || reply.isEmpty()) && !m_cancelled && !m_http->tooLarge()) {
            if (m_http->state() != HttpControl::Idle)
                m_http->abort();
            m_http->setUrl(address);
            ok = m_http->post(body) && !transferFailed();
            reply = ok ? m_http->body() : QString();
        }
        if (!ok) {
            WriteLog(postToServerLogText() + transferError());
            return {};
        }
        readable(reply, QStringLiteral("_PostToServer: the reply of "), address);
        return reply;
    } catch (const std::exception &e) {
        WriteLog(postToServerLogText() + errorDescription(e));
        return {};
    }
}
