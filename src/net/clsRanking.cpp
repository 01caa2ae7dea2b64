#include "clsRanking.h"

#include "FormEncoding.h"
#include "clsSearchKeyword.h"
#include "data/EngineNames.h"
#include "data/clsEngine.h"
#include "data/clsKeywords.h"
#include "data/modCommon.h"
#include "frmRanking.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"

#include <exception>

namespace {} // namespace

clsRanking::clsRanking(QObject *parent) : QObject(parent), m_worker(new frmRanking(this))
{
    connect(m_worker, &frmRanking::Completed, this, &clsRanking::onWorkerCompleted);
    connect(m_worker, &frmRanking::Cancelled, this, &clsRanking::onWorkerCancelled);
}

clsRanking::~clsRanking()
{
    CloseHTTPForm();
}

void clsRanking::setKeywordsObject(const QSharedPointer<clsKeywords> &keywords)
{
    m_keywords = keywords;
    m_engineName = keywords ? keywords->Engine() : QString();
}

QString clsRanking::queryText(const QString &keyword) const
{
    QString query = keyword;
    // Sprinks keywords are stored with "_" for a blank.
    if (m_engineName == engines::Sprinks)
        query.replace(QLatin1Char('_'), QLatin1Char(' '));

    // "shoes (shoes)" repeats itself in the parenthesis: the engine is asked for "shoes " only.
    const qsizetype open = query.indexOf(QLatin1Char('('));
    const qsizetype close = query.indexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        const QString inner = query.mid(open + 1, close - open - 1).trimmed();
        const QString outer = query.left(open).trimmed();
        if (outer.contains(inner, Qt::CaseInsensitive) || inner.contains(outer, Qt::CaseInsensitive))
            query.remove(QLatin1Char('(') + inner + QLatin1Char(')'));
    }
    return query;
}

void clsRanking::SetVariable(const QStringList &keywords)
{
    try {
        if (!m_engine)
            throw RuntimeError(91, QStringLiteral("clsRanking"), QStringLiteral("no engine table"));
        if (!m_keywords)
            throw RuntimeError(91, QStringLiteral("clsRanking"), QStringLiteral("no keyword collection"));
        const int index = m_engine->GetEngineIndex(m_engineName);
        if (index <= 0)
            throw RuntimeError(9, QStringLiteral("clsEngine"),
                               QStringLiteral("Subscript out of range: engine ") + m_engineName +
                                   QStringLiteral(" is not in the engine table"));
        const clsEngine &engine = *m_engine;
        for (const QString &keyword : keywords) {
            const QString query = queryText(keyword);
            auto search = std::make_unique<clsSearchKeyword>();
            search->setKeywordsObject(m_keywords);
            search->setResultStartString(engine.GetResultStartString(index));
            search->setResultEndString(engine.GetResultEndString(index));
            search->setSectionStart(engine.GetSectionStart(index));
            search->setSectionEnd(engine.GetSectionEnd(index));
            search->setbeginTitle(engine.GetBeginTitle(index));
            search->setendTitle(engine.GetEndTitle(index));
            search->setbeginURL(engine.GetBeginURL(index));
            search->setendURL(engine.GetEndURL(index));
            search->setbeginURL2(engine.GetBeginURL2(index));
            search->setendURL2(engine.GetEndURL2(index));
            search->setbeginPrice(engine.GetBeginPrice(index));
            search->setendPrice(engine.GetEndPrice(index));
            search->setKeyword(keyword);
            // Encoded here, after the fixes above, so "AT&T", "c++" and "100%" are searched as typed.
            search->setURL(engine.GetURL(m_engineName, formencoding::queryEncode(query)));
            search->setPostData(engine.GetPostString(index, formencoding::formEncode(query)));
            search->setSubmitMethod(engine.GetSubmitMethod(index));
            m_searches.push_back(std::move(search));
            m_ended.push_back(false);
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsranking_SetVariable error:  ") + errorDescription(e));
    }
}

void clsRanking::Connect()
{
    // After a Disconnect the worker's Cancelled is on its way; loading the worker now would stop
    // its poll and start requests that nothing would ever end.
    if (m_started || m_cancelled)
        return;
    m_started = true;
    try {
        WriteLog(QStringLiteral("Lookup Connect start ..."));
        if (m_searches.empty() || !m_worker) {
            raiseCompleted();
            return;
        }
        emit Progress();
        if (m_cancelled)
            return; // stopped from the Progress handler
        const int slotCount = qMin(int(m_searches.size()), kMaxConnections);
        m_slotMap = QList<int>(slotCount + 1, -1);
        m_next = slotCount;
        m_worker->setConnections(slotCount);
        m_worker->Load();
        if (!m_worker->isLoaded())
            return; // the worker reports slot 0, which ends the look-up
        for (int slot = 1; slot <= slotCount; ++slot) {
            const clsSearchKeyword &search = *m_searches[size_t(slot - 1)];
            m_slotMap[slot] = slot - 1;
            m_worker->Connect(slot, search.URL(), search.SubmitMethod(), search.PostData());
        }
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsRanking_connect_Error: ") + errorDescription(e));
        failAllOpen();
        raiseCompleted();
    }
}

void clsRanking::setStatus(int index, const QString &status)
{
    m_keywords->UpdateObject(m_searches[size_t(index)]->Keyword().trimmed(), QStringLiteral("Status"), status);
}

void clsRanking::endKeyword(int index, int code, const QString &data)
{
    clsSearchKeyword &search = *m_searches[size_t(index)];
    if (code != frmRanking::Success) {
        WriteLog(m_engineName + QStringLiteral("Look up '") + search.Keyword() + QStringLiteral("' Fail. errorcode=") +
                 QString::number(code) + QStringLiteral("Error description=") + data);
        setStatus(index, QStringLiteral("Failed"));
    } else if (!data.isEmpty() && search.GetResult(data)) {
        setStatus(index, Clock::current().now().time().toString(QStringLiteral("HH:mm:ss")));
    } else {
        setStatus(index, QStringLiteral("Failed"));
    }
}

void clsRanking::failAllOpen()
{
    for (size_t i = 0; i < m_searches.size(); ++i) {
        if (m_ended[i])
            continue;
        m_ended[i] = true;
        ++m_done;
        try {
            setStatus(int(i), QStringLiteral("Failed"));
        } catch (const std::exception &e) {
            WriteLog(QStringLiteral("clsRanking_m_frmRanking_Completed error:  ") + errorDescription(e));
        }
    }
    m_next = int(m_searches.size());
}

void clsRanking::raiseGuarded(void (clsRanking::*event)())
{
    // A failing receiver must not unwind into the worker's event handling: the look-up would stop
    // without its next keyword or its end.
    try {
        (this->*event)();
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsRanking_m_frmRanking_Completed error:  ") + errorDescription(e));
    }
}

void clsRanking::raiseCompleted()
{
    if (m_completedRaised || m_cancelled)
        return;
    m_completedRaised = true;
    raiseGuarded(&clsRanking::Completed);
}

void clsRanking::onWorkerCompleted(int slot, int code, const QString &data)
{
    if (m_completedRaised)
        return;
    if (slot == 0) {
        // The worker could not start at all: nothing more will come for any keyword.
        WriteLog(m_engineName + QStringLiteral("Look up Fail. errorcode=") + QString::number(code) +
                 QStringLiteral("Error description=") + data);
        failAllOpen();
        if (!m_cancelled)
            raiseCompleted();
        return;
    }
    const int index = slot > 0 && slot < m_slotMap.size() ? m_slotMap[slot] : -1;
    if (index < 0 || index >= int(m_searches.size()) || m_ended[size_t(index)]) {
        WriteLog(QStringLiteral("clsRanking_m_frmRanking_Completed error:  no keyword runs on slot ") +
                 QString::number(slot));
        return;
    }
    try {
        endKeyword(index, code, data);
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsRanking_m_frmRanking_Completed error:  ") + errorDescription(e));
    }
    // Counted whatever happened above, so the look-up always reaches its end.
    m_ended[size_t(index)] = true;
    m_slotMap[slot] = -1;
    ++m_done;
    raiseGuarded(&clsRanking::Progress);

    if (m_cancelled)
        return;
    if (m_next >= int(m_searches.size())) {
        if (m_done == int(m_searches.size()))
            raiseCompleted();
        return;
    }
    try {
        const int next = m_next++;
        m_slotMap[slot] = next;
        const clsSearchKeyword &search = *m_searches[size_t(next)];
        if (m_worker)
            m_worker->Connect(slot, search.URL(), search.SubmitMethod(), search.PostData());
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("clsRanking_m_frmRanking_Completed error:  ") + errorDescription(e));
    }
}

void clsRanking::Disconnect()
{
    if (m_cancelled || m_completedRaised)
        return;
    m_cancelled = true;
    if (m_worker)
        m_worker->Disconnect();
    else
        onWorkerCancelled();
}

void clsRanking::onWorkerCancelled()
{
    if (m_cancelledRaised)
        return;
    m_cancelledRaised = true;
    raiseGuarded(&clsRanking::Cancelled);
}

void clsRanking::CloseHTTPForm()
{
    if (!m_worker)
        return;
    frmRanking *worker = m_worker;
    m_worker = nullptr;
    worker->disconnect(this);
    worker->Unload();
    worker->deleteLater();
}
