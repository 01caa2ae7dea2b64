#include "WireReplies.h"

#include "EngineDataFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <zlib.h>

namespace wirereplies {

namespace {

// Compresses in one stream; `windowBits` picks the wrapper (31 gzip, 15 zlib). The input comes
// as `repeat` copies of `tail` after `head`, so that a large body need not be held whole.
QByteArray compress(const QByteArray &head, const QByteArray &tail, qint64 repeat, int windowBits)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    QByteArray out;
    char buffer[64 * 1024];
    const auto feed = [&](const QByteArray &in, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = uInt(in.size());
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (qint64 i = 0; i < repeat; ++i)
        feed(tail, Z_NO_FLUSH);
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    return out;
}

QByteArray head(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + fields + "\r\n";
}

QByteArray withLength(const QByteArray &fields, const QByteArray &body)
{
    return head(fields + "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
}

QByteArray chunks(const QByteArray &bytes)
{
    QByteArray out;
    constexpr qsizetype size = 4000;
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        const QByteArray part = bytes.mid(at, size);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out;
}

const QByteArray lastChunk = "0\r\n\r\n";
const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
const QByteArray gzipped = "Content-Encoding: gzip\r\n";

QByteArray twoThirds(const QByteArray &bytes)
{
    return bytes.left(bytes.size() * 2 / 3);
}

} // namespace

QByteArray gzip(const QByteArray &bytes)
{
    return compress(bytes, {}, 0, 31);
}

QByteArray deflate(const QByteArray &bytes)
{
    return compress(bytes, {}, 0, 15);
}

QList<Case> cases(const QByteArray &body)
{
    const QByteArray gz = gzip(body);
    const QByteArray zl = deflate(body);
    // 64 MiB of comment lines after the body, compressed to a few hundred KiB; kept for the next
    // table of the same body.
    static QByteArray bombBody;
    static QByteArray bomb;
    if (bomb.isEmpty() || bombBody != body) {
        bombBody = body;
        bomb = compress(body, ";" + QByteArray(1023, 'x'), 64 * 1024, 31);
    }
    const QByteArray deflated = "Content-Encoding: deflate\r\n";
    return {
        {QStringLiteral("plain with a length"), withLength({}, body) + body, Expect::Whole},
        {QStringLiteral("plain ended by the close"), head({}) + body, Expect::Whole},
        {QStringLiteral("gzip with a length"), withLength(gzipped, gz) + gz, Expect::Whole},
        {QStringLiteral("deflate with a length"), withLength(deflated, zl) + zl, Expect::Whole},
        {QStringLiteral("gzip ended by the close"), head(gzipped) + gz, Expect::Whole},
        {QStringLiteral("chunked"), head(chunked) + chunks(body) + lastChunk, Expect::Whole},
        {QStringLiteral("gzip in chunks"), head(chunked + gzipped) + chunks(gz) + lastChunk, Expect::Whole},
        {QStringLiteral("plain with a length, cut"), withLength({}, body) + twoThirds(body), Expect::CutShort},
        {QStringLiteral("gzip with a length, cut"), withLength(gzipped, gz) + twoThirds(gz), Expect::CutShort},
        {QStringLiteral("deflate with a length, cut"), withLength(deflated, zl) + twoThirds(zl), Expect::CutShort},
        {QStringLiteral("gzip without a length, cut"), head(gzipped) + twoThirds(gz), Expect::CutShort},
        {QStringLiteral("chunked without the last chunk"), head(chunked) + chunks(body), Expect::CutShort},
        {QStringLiteral("a chunk header without its data"), head(chunked) + chunks(twoThirds(body)) + "fa0\r\n",
         Expect::CutShort},
        {QStringLiteral("gzip in chunks, cut"), head(chunked + gzipped) + chunks(twoThirds(gz)), Expect::CutShort},
        {QStringLiteral("gzip cut inside whole chunks"), head(chunked + gzipped) + chunks(twoThirds(gz)) + lastChunk,
         Expect::CutShort},
        {QStringLiteral("gzip decoding to 64 MiB"), withLength(gzipped, bomb) + bomb, Expect::TooLarge},
    };
}

QByteArray wire(const QString &name, const QByteArray &body)
{
    for (const Case &c : cases(body)) {
        if (c.name == name)
            return c.wire;
    }
    qFatal("no reply case named %s", qPrintable(name));
}

QByteArray longEngineFile()
{
    // Lines of pseudo-random digits, which compression shortens about as much as the sections
    // before them, so that two thirds of the compressed file end inside this section too.
    QString notes = QStringLiteral("[Notes]\r\n");
    quint32 seed = 46;
    for (int line = 1; line <= 600; ++line) {
        notes += QStringLiteral("Note%1=").arg(line);
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            notes += QChar(u'0' + int((seed >> 16) % 10));
        }
        notes += QStringLiteral("\r\n");
    }
    return EngineDataFile().appendRaw(notes).bytes();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick; // wakes the wait now and then, so that the deadline is seen
    tick.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void addRows(const QList<Case> &cases)
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<Expect>("expect");
    for (const Case &c : cases)
        QTest::addRow("%s", qPrintable(c.name)) << c.wire << c.expect;
}

} // namespace wirereplies
