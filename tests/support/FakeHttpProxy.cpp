#include "FakeHttpProxy.h"

#include <QAtomicInt>
#include <memory>

struct FakeHttpProxyCounters
{
    QAtomicInt denied;
    QAtomicInt passed;
};

FakeHttpProxy::FakeHttpProxy(const QByteArray &user, const QByteArray &password, const QByteArray &servedHost,
                             QObject *parent)
    : QObject(parent), m_servedHost(servedHost), m_counters(std::make_shared<FakeHttpProxyCounters>())
{
    auto counters = m_counters;
    // Built once from the arguments: "Basic " and the base64 of "user:password". The header must
    // match it byte for byte, so any other spelling or scheme counts as denied.
    const QByteArray expected = "Basic " + QByteArray(user + ':' + password).toBase64();
    m_server.setGate(
        [expected, servedHost, counters](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
            if (request.method == "CONNECT")
                return FakeHttpResponse::text(501, "tunnels are not served");
            if (!request.target.startsWith("http://"))
                return FakeHttpResponse::text(400, "not a proxy request");
            if (request.header("Proxy-Authorization") != expected) {
                counters->denied.fetchAndAddRelaxed(1);
                return FakeHttpResponse::text(407, "proxy authentication required")
                    .withHeader("Proxy-Authenticate", "Basic realm=\"fake proxy\"");
            }
            // Counted before the host check, so a request answered 502 still counts as passed.
            counters->passed.fetchAndAddRelaxed(1);
            QByteArray authority = request.target.mid(7);
            authority = authority.left(authority.indexOf('/') < 0 ? authority.size() : authority.indexOf('/'));
            if (authority.compare(servedHost, Qt::CaseInsensitive) != 0)
                return FakeHttpResponse::text(502, "host not served");
            return std::nullopt;
        });
}

bool FakeHttpProxy::start(bool ownThread)
{
    return m_server.start(ownThread);
}

QString FakeHttpProxy::servedUrl(const QString &pathAndQuery) const
{
    return QStringLiteral("http://") + QString::fromLatin1(m_servedHost) + pathAndQuery;
}

FakeHttpProxy::~FakeHttpProxy() = default;

int FakeHttpProxy::deniedCount() const
{
    return m_counters->denied.loadRelaxed();
}

int FakeHttpProxy::passedCount() const
{
    return m_counters->passed.loadRelaxed();
}
