#include "clsKeywordBuilder.h"

#include "FormKeywordBuilder.h"
#include "KeywordSuggestions.h"
#include "data/modCommon.h"
#include "platform/AppPaths.h"
#include "platform/RuntimeError.h"
#include "platform/UiSeams.h"

#include <exception>
#include <stdexcept>

const QString clsKeywordBuilder::kTitle = QStringLiteral("Keyword Builder");
const QString clsKeywordBuilder::kRetrieving = QStringLiteral("Retrieving data from the search engine ...");
const QString clsKeywordBuilder::kCompleted = QStringLiteral("Retrieving data completed.");
const QString clsKeywordBuilder::kConnectionError = QStringLiteral("Connection error. Please try again");

clsKeywordBuilder::clsKeywordBuilder(QObject *parent) : QObject(parent), m_worker(new frmHTTP(this)) {}

clsKeywordBuilder::~clsKeywordBuilder()
{
    m_form = nullptr;
    CloseHTTPForm();
}

void clsKeywordBuilder::setWorkerIntervals(const frmHTTP::Intervals &intervals)
{
    if (m_worker)
        m_worker->setIntervals(intervals);
}

void clsKeywordBuilder::Connect()
{
    try {
        if (!m_worker)
            throw std::runtime_error("the request worker has been unloaded");
        m_worker->setObject(this);
        const QString url = suggestions::queryAddress(
            suggestions::readServiceKeys(AppPaths::current().engineDataPath(), m_EngineName), m_Keyword);
        if (m_form) {
            m_form->setProgress(1);
            m_form->setStatusText(kRetrieving);
        }
        m_worker->Connect1(url);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsKeywordBuilder_Connect Error:  ") + errorDescription(e));
        // No reply will come: the request ends as failed, as a reply would end it, from the event loop.
        QMetaObject::invokeMethod(this, &clsKeywordBuilder::fail, Qt::QueuedConnection);
    }
}

void clsKeywordBuilder::Disconnect()
{
    if (m_worker)
        m_worker->Disconnect();
    else
        m_Disconnected = true; // nothing runs that could still end
}

void clsKeywordBuilder::ProcessData(int status, const QString &body)
{
    // An error page is no suggestion page: it fails like an empty reply.
    if (body.isEmpty() || status >= 400) {
        fail();
        return;
    }
    bool completed = false;
    try {
        GetResult(body);
        showMessage(kTitle, kCompleted, MsgIcon::Information);
        if (m_form) {
            m_form->setProgress(3);
            completed = true;
            m_form->DownLoadCompleted(true);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsKeywordBuilder_ProcessData error:  ") + errorDescription(e));
    }
    // The window must not stay busy for a reply that went wrong on the way.
    if (!completed && m_form)
        m_form->DownLoadCompleted(false);
}

void clsKeywordBuilder::fail()
{
    try {
        showMessage(kTitle, kConnectionError, MsgIcon::Critical);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsKeywordBuilder_ProcessData error:  ") + errorDescription(e));
    }
    if (m_form)
        m_form->DownLoadCompleted(false);
}

void clsKeywordBuilder::GetResult(const QString &page)
{
    try {
        if (!m_form)
            return;
        m_form->setProgress(2);
        const suggestions::ServiceKeys keys =
            suggestions::readServiceKeys(AppPaths::current().engineDataPath(), m_EngineName);
        for (const suggestions::Suggestion &row : suggestions::cutSuggestions(page, keys)) {
            // A repeat is skipped alone; the suggestions after it still count.
            if (!m_form->addListItem(row.keyword, row.count))
                WriteLog(QStringLiteral("clsKeywordBuilder_GetResult: Key is not unique in collection: ") +
                         row.keyword);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsKeywordBuilder_GetResult: ") + errorDescription(e));
    }
}

void clsKeywordBuilder::CloseHTTPForm()
{
    if (m_worker) {
        m_worker->Unload();
        m_worker = nullptr;
    }
}
