#pragma once

#include "EngineDataFile.h"
#include "FakeHttpServer.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct FakeEngineDataState;

// The engine data server for tests: answers GET "/enginedata/qrveng.dat" on 127.0.0.1 by its
// mode, from a thread of its own. start() writes its base address into the registry value
// Setting\EngineDataServer, so the update and the wizard download from it.
class FakeEngineDataServer final
{
public:
    enum class Mode
    {
        Good,            // the engine data file, 200
        Good404,         // the same file with status 404
        Good500,         // the same file with status 500
        LowerCaseMarker, // the file with "[engines]" in place of "[Engines]"
        Empty,           // 200 with no body
        CaptivePortal,   // a sign-in page with 200 and no "[Engines]"
        Slow,            // the file, after slowDelayMs
        DropAfterMarker, // the whole file announced, the connection closed right after "[Engines]"
        Hang,            // never answers
        CutMidFile,      // no Content-Length, the connection closed after the fourth section past [Engines]
    };

    explicit FakeEngineDataServer(Mode mode = Mode::Good);
    ~FakeEngineDataServer();
    Q_DISABLE_COPY_MOVE(FakeEngineDataServer)

    bool start();
    QString baseUrl() const { return m_server.baseUrl(); }
    FakeHttpServer &server() { return m_server; }

    void setMode(Mode mode);
    void setSlowDelayMs(int ms);
    // The file served; by default the seven simulated engines and a value holding "£" and "€".
    void setFile(const EngineDataFile &file);
    QByteArray goodBytes() const;
    static QByteArray captivePage();

    // Every answer waits until release(): a gate the test opens.
    void hold();
    void release();

    int requestCount() const;
    // Answers as this server does, for routing on another server (a proxy's served host).
    FakeHttpHandler handler() const;

private:
    FakeHttpServer m_server;
    std::shared_ptr<FakeEngineDataState> m_state; // shared with the handler, which runs in the server's thread
};
