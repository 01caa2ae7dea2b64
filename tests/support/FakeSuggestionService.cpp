/*
 * Serves keyword suggestion pages cut by the markers that a service's section of the engine data
 * file names. The constructor reads those markers and the query address from the file, derives the
 * path and the query parameter, and routes GET requests on that path to a handler that holds its
 * own share of the state. Each request records its term, then answers with the reply set for that
 * term or the default reply. The setters and `terms()` lock the same mutex the handler locks,
 * because the handler runs in the server's thread.
 */
#include "FakeSuggestionService.h"

#include "platform/Cp1252.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

// The marker strings and `parameter` are written only in the constructor, before the route exists,
// and are read without the lock afterwards; the mutex guards the rows, the replies, `defaultReply`
// and the recorded terms.
struct FakeSuggestionState
{
    QString StartString;
    QString EndString;
    QString SectionStart;
    QString SectionEnd;
    QString beginCount;
    QString endCount;
    QString beginKeyword;
    QString endKeyword;
    QString parameter;

    mutable QMutex mutex;
    QHash<QString, QList<FakeSuggestion>> rows;
    QList<FakeSuggestion> defaultRows;
    QHash<QString, FakeSuggestionService::Reply> replies;
    FakeSuggestionService::Reply defaultReply = FakeSuggestionService::Reply::Page;
    QStringList terms;

    // A sponsored row with count 1 is built from the same section, count and keyword markers but
    // placed before `StartString`, so only a reader that narrows to the text between `StartString`
    // and `EndString` leaves it out.
    QByteArray page(const QList<FakeSuggestion> &list) const
    {
        QString html = QStringLiteral("<html><head><title>Keyword suggestions</title></head><body>\r\n"
                                      "<table class=\"ads\">") +
                       SectionStart + beginCount + QStringLiteral("1") + endCount + beginKeyword +
                       QStringLiteral("sponsored above the list") + endKeyword + SectionEnd +
                       QStringLiteral("</table>\r\n") + StartString + QStringLiteral("\r\n<table>\r\n");
        for (const FakeSuggestion &row : list) {
            QString line = SectionStart;
            // With `countMarkers` false and count "1200", the cell is "<td>1200</td>" rather than
            // beginCount + "1200" + endCount.
            line += row.countMarkers ? beginCount + row.count + endCount
                                     : QStringLiteral("<td>") + row.count + QStringLiteral("</td>");
            line += beginKeyword + row.keyword + endKeyword;
            line += SectionEnd;
            if (row.hidden == FakeSuggestion::Hidden::InComment)
                line = QStringLiteral("<!-- ") + line + QStringLiteral(" -->");
            else if (row.hidden == FakeSuggestion::Hidden::InScript)
                line = QStringLiteral("<script>document.write('") + line + QStringLiteral("');</script>");
            html += line + QStringLiteral("\r\n");
        }
        html += QStringLiteral("</table>\r\n") + EndString +
                QStringLiteral("\r\n<p>Counts of last month.</p></body></html>\r\n");
        return cp1252::encode(html);
    }

    FakeHttpResponse answer(const FakeHttpRequest &request)
    {
        // The term is read before the lock is taken, and it is recorded for every kind of reply,
        // including Hang and ServerError.
        const QString term = request.queryValue(parameter);
        QMutexLocker lock(&mutex);
        terms.append(term);
        // A reply set for this exact term wins over `defaultReply`; a Page reply likewise uses the
        // term's rows, or `defaultRows` when none were set.
        switch (replies.value(term, defaultReply)) {
        case FakeSuggestionService::Reply::Page:
            return FakeHttpResponse::ok(page(rows.value(term, defaultRows)), "text/html; charset=windows-1252");
        case FakeSuggestionService::Reply::NoMarkers:
            return FakeHttpResponse::ok("<html><body><p>No suggestions for this term.</p></body></html>");
        case FakeSuggestionService::Reply::EmptyBody:
            return FakeHttpResponse::empty(200);
        case FakeSuggestionService::Reply::ServerError:
            return FakeHttpResponse::text(500, "<html><body><h1>Internal Server Error</h1></body></html>");
        case FakeSuggestionService::Reply::Hang:
            return FakeHttpResponse::hanging();
        }
        // Reached only when the reply holds a value outside the enumeration.
        return FakeHttpResponse::empty(500);
    }
};

FakeSuggestionService::FakeSuggestionService(const EngineDataFile &file, const QString &service)
    : m_state(std::make_shared<FakeSuggestionState>())
{
    FakeSuggestionState &s = *m_state;
    auto key = [&](const char *name) { return file.value(service, QString::fromLatin1(name)); };
    s.StartString = key("SuggestStartString");
    s.EndString = key("SuggestEndString");
    s.SectionStart = key("SuggestSectionStart");
    s.SectionEnd = key("SuggestSectionEnd");
    s.beginCount = key("beginCountSection");
    s.endCount = key("endCountSection");
    s.beginKeyword = key("begineKeywordSection");
    s.endKeyword = key("endKeywordSection");

    // "http://host/path?x=1&term=": the path, and the parameter that ends the address.
    const QString query1 = key("QuerySuggest1");
    const qsizetype mark = query1.indexOf(QLatin1Char('?'));
    const QString head = mark < 0 ? query1 : query1.left(mark);
    const QString tail = mark < 0 ? QString() : query1.mid(mark + 1);
    s.parameter = tail.section(QLatin1Char('&'), -1).section(QLatin1Char('='), 0, 0);
    const QByteArray path = QUrl(head).path(QUrl::FullyEncoded).toLatin1();

    // The lambda keeps its own shared pointer, so the state lives as long as the server keeps the
    // handler.
    std::shared_ptr<FakeSuggestionState> state = m_state;
    m_server.route("GET", path, [state](const FakeHttpRequest &request) { return state->answer(request); });
}

FakeSuggestionService::~FakeSuggestionService()
{
    // The server is stopped before any member is destroyed, so no handler runs during destruction.
    m_server.stop();
}

bool FakeSuggestionService::start()
{
    return m_server.start(true);
}

void FakeSuggestionService::setSuggestions(const QString &term, const QList<FakeSuggestion> &rows)
{
    QMutexLocker lock(&m_state->mutex);
    // Setting rows again for the same term replaces the earlier rows.
    m_state->rows.insert(term, rows);
}

void FakeSuggestionService::setDefaultSuggestions(const QList<FakeSuggestion> &rows)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->defaultRows = rows;
}

void FakeSuggestionService::setReply(const QString &term, Reply reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replies.insert(term, reply);
}

void FakeSuggestionService::setDefaultReply(Reply reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->defaultReply = reply;
}

QByteArray FakeSuggestionService::page(const QList<FakeSuggestion> &rows) const
{
    // No lock is taken: the page uses only the marker strings, which do not change after
    // construction.
    return m_state->page(rows);
}

QStringList FakeSuggestionService::terms() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->terms;
}
