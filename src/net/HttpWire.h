#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

class QUrl;

// HTTP/1.1 as it travels: the request the control writes, and a reader that tells from the bytes
// of a reply whether it came whole. A reply is whole when its length was reached, when its last
// chunk came, when it needs no body, or, having neither length nor chunks, when the server closed
// the connection (HTTP cannot tell that one from a cut one). Anything else the connection ends
// is cut short.
namespace httpwire {

using Fields = QList<QPair<QByteArray, QByteArray>>;

// The request head: request line, Host and the fields given, and the blank line. Through an
// HTTP proxy the target is the whole address, else its path and query.
QByteArray requestHead(const QByteArray &method, const QUrl &url, bool absoluteTarget, const Fields &fields);

class ResponseReader final
{
public:
    enum class Result
    {
        More,     // the reply goes on
        Whole,    // the reply is complete
        CutShort, // the connection ended before the reply was complete
        Garbled,  // the bytes are no HTTP reply this reader can follow
        TooLarge, // the body passes the limit
    };

    explicit ResponseReader(qint64 maxBody);

    // Takes the next bytes of the connection. Once the result is no longer More, further bytes
    // only mark the connection as unfit to carry another request.
    Result take(QByteArrayView bytes);
    // The server closed the connection.
    Result closed();
    Result result() const { return m_result; }

    // Some byte of a reply came.
    bool anyByte() const { return m_anyByte; }
    // The header section of the final reply (not a 1xx) has been read.
    bool headersRead() const { return m_phase > Phase::Headers; }
    int status() const { return m_status; }
    // The value of a header field (several joined by ", "); "" when absent.
    QByteArray header(const QByteArray &name) const;
    // Every value of a field that may come several times (Set-Cookie).
    QList<QByteArray> headers(const QByteArray &name) const;
    // The body as it came, still in its content coding.
    const QByteArray &body() const { return m_body; }
    // What made the reply garbled.
    QString fault() const { return m_fault; }
    // Whole, and the connection may carry the next request.
    bool connectionReusable() const;

private:
    enum class Phase
    {
        StatusLine,
        Headers,
        Body, // by length, or until the close
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done,
    };
    enum class Framing
    {
        None,
        Length,
        Chunked,
        UntilClose,
    };

    void parse();
    bool readLine(QByteArray *line);
    bool statusLine(const QByteArray &line);
    void headerLine(const QByteArray &line);
    void headersEnded();
    void chunkSize(const QByteArray &line);
    void bodyBytes();
    void end(Result result, const QString &fault = QString());

    qint64 m_maxBody;
    Result m_result = Result::More;
    Phase m_phase = Phase::StatusLine;
    Framing m_framing = Framing::None;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_headBytes = 0;
    bool m_anyByte = false;
    bool m_extra = false; // bytes after the end of the reply
    int m_major = 1;
    int m_minor = 1;
    int m_status = 0;
    Fields m_fields;
    qint64 m_remaining = 0; // of the body by length, or of the current chunk
    QByteArray m_body;
    QString m_fault;
};

// How a body in a content coding was read back.
enum class Decoding
{
    Done,
    CutShort,    // the compressed stream stops before its end
    Damaged,     // the compressed stream does not decode
    TooLarge,    // it decodes past the limit
    NotAskedFor, // a compression this reader cannot undo: br, zstd, compress
};

// Decodes `body` in place by the Content-Encoding value (gzip or x-gzip, deflate in either form,
// identity; several in the order applied). Each compressed stream must reach its own end. A label
// browsers do not know ("none", "UTF-8") counts as no coding, as they read it. An empty body stays
// empty.
Decoding decodeContent(const QByteArray &contentEncoding, qint64 maxBody, QByteArray *body);

} // namespace httpwire
