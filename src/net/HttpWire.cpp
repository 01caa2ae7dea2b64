#include "HttpWire.h"

#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include <zlib.h>

namespace httpwire {

namespace {

// A header section longer than this is no reply worth reading; nor is a chunk-size line longer
// than a few extensions.
constexpr qsizetype kMaxHeadBytes = 256 * 1024;
constexpr qsizetype kMaxChunkLine = 4096;

QList<QByteArray> tokens(const QByteArray &list)
{
    QList<QByteArray> out;
    for (const QByteArray &part : list.split(',')) {
        const QByteArray token = part.trimmed().toLower();
        if (!token.isEmpty())
            out.append(token);
    }
    return out;
}

bool allDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// RFC 1950's header: deflate with a window of at most 32 KiB and a check that divides by 31.
// Some servers send HTTP's "deflate" as the bare stream instead.
bool zlibWrapped(const QByteArray &body)
{
    if (body.size() < 2)
        return false;
    const auto first = uchar(body.at(0));
    const auto second = uchar(body.at(1));
    return (first & 0x0f) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

Decoding inflateAll(const QByteArray &in, int windowBits, qint64 maxBody, QByteArray *out)
{
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return Decoding::Damaged;
    const auto release = qScopeGuard([&zs] { inflateEnd(&zs); });
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    // Decoded straight into the result, which grows by doubling up to one byte past the limit.
    out->clear();
    qsizetype used = 0;
    for (;;) {
        if (used == out->size()) {
            if (used > maxBody)
                return Decoding::TooLarge;
            out->resize(qsizetype(qMin<qint64>(qMax<qint64>(2 * used, 64 * 1024), maxBody + 1)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(out->data() + used);
        zs.avail_out = uInt(out->size() - used);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return Decoding::Damaged;
        used = out->size() - qsizetype(zs.avail_out);
        if (used > maxBody)
            return Decoding::TooLarge;
        if (rc == Z_STREAM_END) {
            // gzip may hold several members one after another; other bytes after the end of
            // the stream are ignored, as browsers do.
            const bool nextMember =
                windowBits > 15 && zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b;
            if (!nextMember) {
                out->truncate(used);
                return Decoding::Done;
            }
            if (inflateReset(&zs) != Z_OK)
                return Decoding::Damaged;
            continue;
        }
        // Every byte was taken and room for output is left: the stream stops before its end.
        if (zs.avail_in == 0 && zs.avail_out != 0)
            return Decoding::CutShort;
    }
}

} // namespace

QByteArray requestHead(const QByteArray &method, const QUrl &url, bool absoluteTarget, const Fields &fields)
{
    QUrl target = url;
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded);
    if (!absoluteTarget)
        format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;

    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (url.port() != -1 && url.port() != (secure ? 443 : 80))
        host += ':' + QByteArray::number(url.port());

    QByteArray head = method + ' ' + target.toEncoded(format) + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &field : fields)
        head += field.first + ": " + field.second + "\r\n";
    return head + "\r\n";
}

ResponseReader::ResponseReader(qint64 maxBody) : m_maxBody(maxBody) {}

ResponseReader::Result ResponseReader::take(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return m_result;
    m_anyByte = true;
    if (m_result != Result::More) {
        m_extra = true;
        return m_result;
    }
    m_buffer.append(bytes.data(), bytes.size());
    parse();
    if (m_pos < m_buffer.size() && m_result == Result::Whole)
        m_extra = true;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    return m_result;
}

ResponseReader::Result ResponseReader::closed()
{
    if (m_result != Result::More)
        return m_result;
    // A body without length or chunks ends where the connection does; after the last chunk only
    // trailer fields can be missing, and the body is whole.
    if ((m_phase == Phase::Body && m_framing == Framing::UntilClose) || m_phase == Phase::Trailers)
        end(Result::Whole);
    else
        end(Result::CutShort);
    return m_result;
}

QByteArray ResponseReader::header(const QByteArray &name) const
{
    return headers(name).join(", ");
}

QList<QByteArray> ResponseReader::headers(const QByteArray &name) const
{
    QList<QByteArray> out;
    for (const auto &field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            out.append(field.second);
    }
    return out;
}

bool ResponseReader::connectionReusable() const
{
    if (m_result != Result::Whole || m_extra || m_framing == Framing::UntilClose)
        return false;
    const QList<QByteArray> connection = tokens(header("Connection"));
    if (connection.contains("close"))
        return false;
    return m_major > 1 || (m_major == 1 && m_minor >= 1) || connection.contains("keep-alive");
}

void ResponseReader::end(Result result, const QString &fault)
{
    m_result = result;
    m_fault = fault;
    if (result == Result::Whole)
        m_phase = Phase::Done;
}

bool ResponseReader::readLine(QByteArray *line)
{
    const bool head = m_phase == Phase::StatusLine || m_phase == Phase::Headers || m_phase == Phase::Trailers;
    const qsizetype newline = m_buffer.indexOf('\n', m_pos);
    const qsizetype length = (newline < 0 ? m_buffer.size() : newline + 1) - m_pos;
    if ((head && m_headBytes + length > kMaxHeadBytes) || (!head && length > kMaxChunkLine)) {
        end(Result::Garbled,
            head ? QStringLiteral("its header is too long") : QStringLiteral("a chunk line is too long"));
        return false;
    }
    if (newline < 0)
        return false;
    *line = m_buffer.mid(m_pos, newline - m_pos);
    if (line->endsWith('\r'))
        line->chop(1);
    m_pos = newline + 1;
    if (head)
        m_headBytes += length;
    return true;
}

bool ResponseReader::statusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK"; the reason may be missing.
    const bool shaped = line.size() >= 12 && line.startsWith("HTTP/") && std::isdigit(uchar(line.at(5))) &&
                        line.at(6) == '.' && std::isdigit(uchar(line.at(7))) && line.at(8) == ' ' &&
                        allDigits(line.mid(9, 3)) && (line.size() == 12 || line.at(12) == ' ');
    if (!shaped) {
        end(Result::Garbled, QStringLiteral("it has no HTTP status line"));
        return false;
    }
    m_major = line.at(5) - '0';
    m_minor = line.at(7) - '0';
    m_status = line.mid(9, 3).toInt();
    return true;
}

void ResponseReader::headerLine(const QByteArray &line)
{
    // A line that starts with a blank continues the field before it (obsolete folding).
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_fields.isEmpty()) {
        m_fields.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return; // not a field: skipped, as browsers do
    m_fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void ResponseReader::headersEnded()
{
    if (m_status >= 100 && m_status < 200) {
        if (m_status == 101) {
            end(Result::Garbled, QStringLiteral("it switches protocols"));
            return;
        }
        // An interim reply (100 Continue): the real one follows.
        m_fields.clear();
        m_phase = Phase::StatusLine;
        return;
    }

    const QList<QByteArray> codings = tokens(header("Transfer-Encoding"));
    qint64 length = -1;
    if (!codings.isEmpty()) {
        const bool onlyChunked =
            codings.last() == "chunked" && codings.count("chunked") == 1 &&
            std::all_of(codings.begin(), codings.end() - 1, [](const QByteArray &c) { return c == "identity"; });
        if (!onlyChunked) {
            end(Result::Garbled, QStringLiteral("its transfer coding is not chunked"));
            return;
        }
        m_framing = Framing::Chunked;
    } else if (const QList<QByteArray> lengths = headers("Content-Length"); !lengths.isEmpty()) {
        // Repeated fields must agree, and so must the items of a list.
        QByteArray first;
        for (const QByteArray &value : lengths) {
            for (const QByteArray &part : value.split(',')) {
                const QByteArray item = part.trimmed();
                if (!allDigits(item) || item.size() > 18 || (!first.isEmpty() && item != first)) {
                    end(Result::Garbled, QStringLiteral("its length is not one number"));
                    return;
                }
                first = item;
            }
        }
        length = first.toLongLong();
        m_framing = Framing::Length;
    } else {
        m_framing = Framing::UntilClose;
    }
    if (m_status == 204 || m_status == 304)
        m_framing = Framing::None;

    switch (m_framing) {
    case Framing::None:
        end(Result::Whole);
        break;
    case Framing::Length:
        if (length > m_maxBody) {
            m_phase = Phase::Body;
            end(Result::TooLarge);
        } else if (length == 0) {
            end(Result::Whole);
        } else {
            m_phase = Phase::Body;
            m_remaining = length;
            m_body.reserve(length);
        }
        break;
    case Framing::Chunked:
        m_phase = Phase::ChunkSize;
        break;
    case Framing::UntilClose:
        m_phase = Phase::Body;
        break;
    }
}

void ResponseReader::chunkSize(const QByteArray &line)
{
    QByteArray size = line;
    if (const qsizetype semicolon = size.indexOf(';'); semicolon >= 0)
        size.truncate(semicolon);
    size = size.trimmed();
    bool ok = !size.isEmpty() && size.size() <= 15 &&
              std::all_of(size.begin(), size.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
    const qint64 bytes = ok ? size.toLongLong(&ok, 16) : 0;
    if (!ok) {
        end(Result::Garbled, QStringLiteral("a chunk has no size"));
        return;
    }
    if (m_body.size() + bytes > m_maxBody) {
        end(Result::TooLarge);
        return;
    }
    if (bytes == 0) {
        m_phase = Phase::Trailers;
        return;
    }
    m_remaining = bytes;
    m_phase = Phase::ChunkData;
}

void ResponseReader::bodyBytes()
{
    const qsizetype available = m_buffer.size() - m_pos;
    const qsizetype n = m_framing == Framing::UntilClose ? available : qsizetype(qMin<qint64>(available, m_remaining));
    if (m_body.size() + n > m_maxBody) {
        end(Result::TooLarge);
        return;
    }
    m_body.append(m_buffer.constData() + m_pos, n);
    m_pos += n;
    if (m_framing == Framing::UntilClose)
        return;
    m_remaining -= n;
    if (m_remaining > 0)
        return;
    if (m_phase == Phase::ChunkData)
        m_phase = Phase::ChunkEnd;
    else
        end(Result::Whole);
}

void ResponseReader::parse()
{
    QByteArray line;
    while (m_result == Result::More) {
        switch (m_phase) {
        case Phase::StatusLine:
            if (!readLine(&line))
                return;
            // Blank lines before the status line are tolerated.
            if (!line.isEmpty() && statusLine(line))
                m_phase = Phase::Headers;
            break;
        case Phase::Headers:
            if (!readLine(&line))
                return;
            if (line.isEmpty())
                headersEnded();
            else
                headerLine(line);
            break;
        case Phase::Body:
        case Phase::ChunkData:
            if (m_pos == m_buffer.size())
                return;
            bodyBytes();
            break;
        case Phase::ChunkSize:
            if (!readLine(&line))
                return;
            chunkSize(line);
            break;
        case Phase::ChunkEnd:
            if (!readLine(&line))
                return;
            if (!line.isEmpty())
                end(Result::Garbled, QStringLiteral("a chunk is longer than its size"));
            else
                m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailers:
            if (!readLine(&line))
                return;
            if (line.isEmpty())
                end(Result::Whole);
            break;
        case Phase::Done:
            return;
        }
    }
}

Decoding decodeContent(const QByteArray &contentEncoding, qint64 maxBody, QByteArray *body)
{
    QList<QByteArray> codings = tokens(contentEncoding);
    codings.removeAll("identity");
    if (codings.isEmpty() || body->isEmpty())
        return Decoding::Done;
    // Undone in the reverse of the order they were applied.
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        int windowBits = 0;
        if (*it == "gzip" || *it == "x-gzip")
            windowBits = 15 + 16;
        else if (*it == "deflate")
            windowBits = zlibWrapped(*body) ? 15 : -15;
        else if (*it == "br" || *it == "zstd" || *it == "compress" || *it == "x-compress")
            return Decoding::NotAskedFor;
        else
            continue; // a label browsers do not know ("none", "UTF-8") names no coding to them
        QByteArray decoded;
        const Decoding outcome = inflateAll(*body, windowBits, maxBody, &decoded);
        if (outcome != Decoding::Done)
            return outcome;
        *body = std::move(decoded);
    }
    return Decoding::Done;
}

} // namespace httpwire
