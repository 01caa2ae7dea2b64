#include "FakeAdvertiserSite.h"

#include "EngineDataFile.h"

#include <QMutexLocker>

namespace fakesite {

QList<QPair<QString, QString>> loginFormKeys(const QString &loginUrl, const QString &formStart,
                                             const QString &userField, const QString &passwordField)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    return {
        {s("LoginURL"), loginUrl},
        {s("LoginFormStart"), formStart},
        {s("LoginFormEnd"), s("</form>")},
        {s("ActionStart"), s("action=")},
        {s("ActionEnd"), s(">")},
        {s("FieldStart"), s("<input")},
        {s("FieldEnd"), s(">")},
        {s("NameStart"), s("name=")},
        {s("ValueStart"), s("value=")},
        {s("LoginUserNameField"), userField},
        {s("LoginPasswordField"), passwordField},
    };
}

QList<QPair<QString, QString>> listingKeys(const QString &formStart, const QString &rowStart, const QString &pageField)
{
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    return {
        {s("MbFormStart"), formStart},   {s("MbFormEnd"), s("</form>")}, {s("RowStart"), rowStart},
        {s("RowEnd"), s("</tr>")},       {s("ColumStart"), s("<td")},    {s("ColumEnd"), s("</td>")},
        {s("PageFieldName"), pageField},
    };
}

void writeKeys(EngineDataFile &file, const QString &engine, const QList<QPair<QString, QString>> &keys)
{
    for (const auto &key : keys)
        file.set(engine, key.first, key.second);
}

AdvertiserSite::AdvertiserSite(QByteArray sessionCookie) : m_sessionCookie(std::move(sessionCookie)) {}

AdvertiserSite::~AdvertiserSite() = default;

bool AdvertiserSite::start()
{
    return m_http.start(true);
}

void AdvertiserSite::setCredentials(const QString &userName, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_userName = userName;
    m_password = password;
}

void AdvertiserSite::setKeywords(const QList<Keyword> &keywords)
{
    QMutexLocker lock(&m_mutex);
    m_keywords = keywords;
    m_rowOfId.clear();
    for (int i = 0; i < int(m_keywords.size()); ++i) {
        Keyword &k = m_keywords[i];
        if (k.id.isEmpty())
            k.id = QString::number(m_nextId++);
        m_rowOfId.insert(k.id, i);
    }
}

void AdvertiserSite::setResponseDelay(int ms)
{
    m_faults.setResponseDelay(ms);
}

void AdvertiserSite::clearFaults()
{
    m_faults.clear();
}

void AdvertiserSite::setMultilineCells(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_multiline = on;
}

QList<Keyword> AdvertiserSite::keywords() const
{
    QMutexLocker lock(&m_mutex);
    return m_keywords;
}

QString AdvertiserSite::bidOf(const QString &keyword) const
{
    QMutexLocker lock(&m_mutex);
    for (const Keyword &k : m_keywords) {
        if (k.keyword == keyword)
            return k.bid;
    }
    return {};
}

int AdvertiserSite::loginCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

QList<Update> AdvertiserSite::updates() const
{
    QMutexLocker lock(&m_mutex);
    return m_updates;
}

void AdvertiserSite::addRoute(const QByteArray &method, const QByteArray &path, int route)
{
    m_http.route(method, path, [this, route](const FakeHttpRequest &request) { return answer(route, request); });
}

FakeHttpResponse AdvertiserSite::answer(int route, const FakeHttpRequest &request)
{
    return m_faults.apply(route, request, serve(route, request));
}

void AdvertiserSite::setRouteFault(int route, const Fault &fault)
{
    m_faults.set(route, fault);
}

QString AdvertiserSite::signInLocked(const FakeHttpRequest &request, const QString &userField,
                                     const QString &passwordField)
{
    if (request.formValue(userField) != m_userName || request.formValue(passwordField) != m_password)
        return {};
    ++m_logins;
    const QString session = QStringLiteral("s%1").arg(m_logins);
    m_sessions.append(session);
    return session;
}

QString AdvertiserSite::sessionLocked(const FakeHttpRequest &request) const
{
    const QString session = QString::fromLatin1(request.cookie(m_sessionCookie));
    return !session.isEmpty() && m_sessions.contains(session) ? session : QString();
}

QByteArray AdvertiserSite::sessionCookieHeader(const QString &session) const
{
    return m_sessionCookie + '=' + session.toLatin1() + "; Path=/";
}

void AdvertiserSite::applyBidsLocked(const FakeHttpRequest &request, int page, int from, int to)
{
    Update update;
    update.page = page;
    update.form = request.form;
    for (const auto &pair : request.form) {
        if (!pair.first.startsWith(QStringLiteral("bid_")))
            continue;
        bool amount = false;
        pair.second.toDouble(&amount);
        const int row = m_rowOfId.value(pair.first.mid(4), -1);
        if (row < from || row >= to || !amount)
            continue;
        Keyword &k = m_keywords[row];
        k.bid = pair.second;
        update.bids.append({k.keyword, pair.second});
    }
    m_updates.append(update);
}

QByteArray AdvertiserSite::cellText(const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    return m_multiline ? "\r\n" + bytes + "\r\n" : bytes;
}

int AdvertiserSite::pageCountLocked(int pageSize) const
{
    return qMax(1, int((m_keywords.size() + pageSize - 1) / pageSize));
}

} // namespace fakesite
