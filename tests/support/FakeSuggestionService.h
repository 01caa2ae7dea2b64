#pragma once

#include "EngineDataFile.h"
#include "FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One row of a simulated suggestion page, as it stands in the page's HTML: entities and tags in
// the keyword stay as given ("red&nbsp;shoes", "<b>red</b> shoes").
struct FakeSuggestion
{
    // Where a row stands that a browser does not show.
    enum class Hidden
    {
        No,
        InComment, // the whole row commented out
        InScript,  // the whole row in a script that writes it
    };

    QString keyword;
    QString count;
    bool countMarkers = true; // false: the count stands without its markers
    Hidden hidden = Hidden::No;
};

struct FakeSuggestionState;

// A keyword suggestion service for tests, on 127.0.0.1 in a thread of its own. It answers the
// query address of a service of the engine data file (by default "SuggestTool") with a page cut
// by that service's markers, from the rows set for the term received, and records each term
// decoded. Point the file at it with `file.pointAt(service, fake.port())`.
class FakeSuggestionService final
{
public:
    enum class Reply
    {
        Page,        // the rows of the term (or the default rows) between the markers
        NoMarkers,   // a page without any of the markers
        EmptyBody,   // 200 and nothing
        ServerError, // 500 with an error page
        Hang,        // never answers
    };

    explicit FakeSuggestionService(const EngineDataFile &file = EngineDataFile(),
                                   const QString &service = QStringLiteral("SuggestTool"));
    ~FakeSuggestionService();
    Q_DISABLE_COPY_MOVE(FakeSuggestionService)

    bool start();
    quint16 port() const { return m_server.port(); }
    FakeHttpServer &server() { return m_server; }

    void setSuggestions(const QString &term, const QList<FakeSuggestion> &rows);
    void setDefaultSuggestions(const QList<FakeSuggestion> &rows);
    void setReply(const QString &term, Reply reply);
    void setDefaultReply(Reply reply);

    // The page of these rows. A table row above the start marker shows whether the page is
    // narrowed to the part between the markers.
    QByteArray page(const QList<FakeSuggestion> &rows) const;
    // The terms received, decoded, in the order they came.
    QStringList terms() const;

private:
    FakeHttpServer m_server;
    std::shared_ptr<FakeSuggestionState> m_state; // shared with the handler, which runs in the server's thread
};
