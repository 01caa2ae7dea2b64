/*
 * Serves the engine data file over a local HTTP server in one of several scripted modes, answering
 * from the server's own thread. All changeable values sit in a FakeEngineDataState shared by the
 * owning object and the request handler, guarded by one mutex. Tests can therefore switch mode,
 * file, delay or gate while requests are running. hold() closes a gate that every request waits
 * at, and release() opens it again.
 */
#include "FakeEngineDataServer.h"

#include "data/EngineNames.h"
#include "data/RegistryAPI.h"

#include <QMutex>
#include <QWaitCondition>

struct FakeEngineDataState
{
    mutable QMutex mutex;
    QWaitCondition opened;
    FakeEngineDataServer::Mode mode = FakeEngineDataServer::Mode::Good;
    QByteArray bytes;
    // Milliseconds that the Slow mode delays its reply.
    int slowDelayMs = 300;
    bool held = false;
    int requests = 0;
};

namespace {
const QByteArray kPath = "/enginedata/qrveng.dat";
const QByteArray kMarker = "[Engines]";

FakeHttpResponse answer(FakeEngineDataState &state)
{
    QMutexLocker lock(&state.mutex);
    // Counted before the gate, so a request held by hold() already shows in requestCount().
    ++state.requests;
    // wait() gives up the mutex while blocked, which lets release() take it and wake every waiter.
    while (state.held)
        state.opened.wait(&state.mutex);
    // Copied under the lock, so a later setFile cannot change a reply that is being built.
    const QByteArray bytes = state.bytes;
    switch (state.mode) {
    case FakeEngineDataServer::Mode::Good:
        return FakeHttpResponse::text(200, bytes);
    case FakeEngineDataServer::Mode::Good404:
        return FakeHttpResponse::text(404, bytes);
    case FakeEngineDataServer::Mode::Good500:
        return FakeHttpResponse::text(500, bytes);
    case FakeEngineDataServer::Mode::LowerCaseMarker:
        return FakeHttpResponse::text(200, QByteArray(bytes).replace(kMarker, "[engines]"));
    case FakeEngineDataServer::Mode::Empty:
        return FakeHttpResponse::empty(200);
    case FakeEngineDataServer::Mode::CaptivePortal:
        return FakeHttpResponse::ok(FakeEngineDataServer::captivePage());
    case FakeEngineDataServer::Mode::Slow:
        return FakeHttpResponse::text(200, bytes).withDelay(state.slowDelayMs);
    case FakeEngineDataServer::Mode::DropAfterMarker: {
        FakeHttpResponse r = FakeHttpResponse::text(200, bytes);
        // The connection closes right after the last byte of the marker, while the announced
        // length still covers the whole file.
        r.closeAfterBytes = bytes.indexOf(kMarker) + kMarker.size();
        return r;
    }
    case FakeEngineDataServer::Mode::Hang:
        return FakeHttpResponse::hanging();
    case FakeEngineDataServer::Mode::CutMidFile: {
        // [Engines] and the first four sections after it arrive, and the reply looks whole.
        qsizetype cut = bytes.indexOf(kMarker);
        // Each pass moves cut to the next line break that starts a section header. After five
        // passes cut sits before the fifth section past the marker, and left(cut + 2) keeps that
        // line break but not its "[". With fewer later sections, cut becomes -1 and the whole file
        // is sent.
        for (int section = 0; section < 5 && cut >= 0; ++section)
            cut = bytes.indexOf("\r\n[", cut + 1);
        FakeHttpResponse r = FakeHttpResponse::text(200, cut < 0 ? bytes : bytes.left(cut + 2));
        // Without a length the client cannot tell the cut reply from a complete one.
        r.withoutLength = true;
        return r;
    }
    }
    // Reached only for a mode value outside the enum.
    return FakeHttpResponse::empty(500);
}
} // namespace

FakeEngineDataServer::FakeEngineDataServer(Mode mode) : m_state(std::make_shared<FakeEngineDataState>())
{
    m_state->mode = mode;
    // The default file; setFile replaces only the bytes served, not the route.
    setFile(EngineDataFile().set(engines::Kanoodle, QStringLiteral("Note"), QStringLiteral("Bids in £ or €")));
    m_server.route("GET", kPath, handler());
}

FakeEngineDataServer::~FakeEngineDataServer()
{
    // A held answer would keep the server's thread from ending.
    release();
    m_server.stop();
}

bool FakeEngineDataServer::start()
{
    if (!m_server.start(true))
        return false;
    // The setting is written only after the server has started, so a failed start leaves it
    // untouched.
    CreateRegistryKey(HKEY_CURRENT_USER, regkeys::Setting);
    SetRegistryValue(HKEY_CURRENT_USER, regkeys::Setting, QStringLiteral("EngineDataServer"), REG_SZ, baseUrl());
    return true;
}

void FakeEngineDataServer::setMode(Mode mode)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->mode = mode;
}

void FakeEngineDataServer::setSlowDelayMs(int ms)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->slowDelayMs = ms;
}

void FakeEngineDataServer::setFile(const EngineDataFile &file)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->bytes = file.bytes();
}

QByteArray FakeEngineDataServer::goodBytes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->bytes;
}

QByteArray FakeEngineDataServer::captivePage()
{
    return "<html><head><title>Sign in</title></head><body><h1>Welcome to the hotel network</h1>"
           "<p>Please sign in to use the Internet.</p></body></html>";
}

void FakeEngineDataServer::hold()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->held = true;
}

void FakeEngineDataServer::release()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->held = false;
    m_state->opened.wakeAll();
}

int FakeEngineDataServer::requestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

FakeHttpHandler FakeEngineDataServer::handler() const
{
    auto state = m_state;
    // The lambda holds its own shared pointer, so the state lives as long as any server that
    // routes to it.
    return [state](const FakeHttpRequest &) { return answer(*state); };
}
