/*
 * Checks httpwire::ResponseReader's verdict on raw reply bytes, and httpwire::decodeContent's
 * handling of Content-Encoding labels. Every row is fed twice, all at once and then one byte per
 * take call, and must reach the same result both times, so no verdict may depend on where the
 * bytes are split. readAll reports the end of the connection through closed() only while the
 * reader still expects more, which separates a reply that ends at the close from one that is cut
 * short. A 1,000-byte body limit keeps the oversized cases small.
 */
#include "WireReplies.h"
#include "net/HttpWire.h"

#include <QTest>

using Result = httpwire::ResponseReader::Result;
Q_DECLARE_METATYPE(Result)
Q_DECLARE_METATYPE(httpwire::Decoding)

namespace {
// The body limit for every reader and for decodeContent; the 1001 in the rows is one byte over it.
constexpr qint64 kMaxBody = 1000;

// The reader's outcome once the bytes are in: fed at once or a byte at a time, then the close.
Result readAll(httpwire::ResponseReader &reader, const QByteArray &wire, bool byteByByte)
{
    if (byteByByte) {
        for (const char byte : wire)
            reader.take(QByteArrayView(&byte, 1));
    } else {
        reader.take(wire);
    }
    // More means the reader still expects bytes. closed() then gives the verdict the close
    // implies, for example CutShort for a Content-Length of 10 with only 5 bytes sent.
    return reader.result() == Result::More ? reader.closed() : reader.result();
}

// The fields must end in CRLF themselves; this adds the status line and the blank line that ends
// the header.
QByteArray ok(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\n" + fields + "\r\n";
}
} // namespace

// What the reply reader refuses and what it takes whole, whatever pieces the bytes come in.
class tst_http_wire : public QObject
{
    Q_OBJECT
private slots:
    void readerOutcomes_data();
    void readerOutcomes();
    void contentCodings_data();
    void contentCodings();
};

void tst_http_wire::readerOutcomes_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("body");
    QByteArray manyFields;
    // Each padding line is 73 bytes (11 + 60 + 2). The loop stops once the total passes 256 KiB,
    // just over the header cap the row names.
    while (manyFields.size() <= 256 * 1024)
        manyFields += "X-Padding: " + QByteArray(60, 'p') + "\r\n";

    const QList<std::pair<const char *, QByteArray>> garbled = {
        {"lengths that disagree", ok("Content-Length: 5\r\nContent-Length: 6\r\n") + "hello!"},
        {"a length list that disagrees", ok("Content-Length: 5, 6\r\n") + "hello!"},
        {"a length that is no number", ok("Content-Length: 5x\r\n") + "hello"},
        {"a transfer coding other than chunked", ok("Transfer-Encoding: gzip\r\n") + "hello"},
        {"chunked not last", ok("Transfer-Encoding: chunked, gzip\r\n") + "5\r\nhello\r\n0\r\n\r\n"},
        {"chunked twice", ok("Transfer-Encoding: chunked, chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n"},
        {"101 switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n"},
        {"a header section past 256 KiB", ok(manyFields) + "hello"},
        {"a chunk line past its cap",
         ok("Transfer-Encoding: chunked\r\n") + "5;" + QByteArray(5000, 'x') + "\r\nhello\r\n0\r\n\r\n"},
        {"a chunk longer than its size", ok("Transfer-Encoding: chunked\r\n") + "5\r\nhello, world\r\n0\r\n\r\n"},
        {"a chunk without a size", ok("Transfer-Encoding: chunked\r\n") + "zz\r\nhello\r\n0\r\n\r\n"},
        {"no status line", "<html>hello</html>\r\n\r\n"},
    };
    for (const auto &[name, wire] : garbled)
        QTest::addRow("%s", name) << wire << Result::Garbled << QByteArray();

    // Repeated lengths are accepted when every value agrees, including those inside a list.
    QTest::addRow("lengths that agree") << ok("Content-Length: 5\r\nContent-Length: 5, 5\r\n") + "hello"
                                        << Result::Whole << QByteArray("hello");
    QTest::addRow("identity before chunked")
        << ok("Transfer-Encoding: identity, chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n"
        << Result::Whole << QByteArray("hello");
    // 204 and 304 replies end at the blank line whatever their framing fields announce.
    QTest::addRow("204 needs no body, whatever its length says")
        << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << Result::Whole << QByteArray();
    QTest::addRow("304 needs no body") << QByteArray("HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n")
                                       << Result::Whole << QByteArray();
    // The interim 100 reply is skipped, and the body comes from the reply that follows it.
    QTest::addRow("100 before the reply")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + ok("Content-Length: 5\r\n") + "hello" << Result::Whole
        << QByteArray("hello");
    QTest::addRow("a length not reached") << ok("Content-Length: 10\r\n") + "hello" << Result::CutShort << QByteArray();
    QTest::addRow("no last chunk") << ok("Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n"
                                   << Result::CutShort << QByteArray();
    QTest::addRow("a length past the limit")
        << ok("Content-Length: 1001\r\n") + "hello" << Result::TooLarge << QByteArray();
    QTest::addRow("chunks past the limit")
        << ok("Transfer-Encoding: chunked\r\n") + "3e9\r\n" + QByteArray(1001, 'a') << Result::TooLarge << QByteArray();
}

void tst_http_wire::readerOutcomes()
{
    QFETCH(QByteArray, wire);
    QFETCH(Result, result);
    QFETCH(QByteArray, body);
    for (const bool byteByByte : {false, true}) {
        httpwire::ResponseReader reader(kMaxBody);
        QCOMPARE(readAll(reader, wire, byteByByte), result);
        if (result == Result::Whole)
            QCOMPARE(reader.body(), body);
    }
}

void tst_http_wire::contentCodings_data()
{
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<httpwire::Decoding>("decoding");
    const QByteArray page = "<html>caf\xC3\xA9</html>";
    const auto done = httpwire::Decoding::Done;
    // A label browsers do not know names no coding to them: the body is the page.
    QTest::addRow("none") << QByteArray("none") << page << done;
    QTest::addRow("UTF-8") << QByteArray("UTF-8") << page << done;
    QTest::addRow("identity") << QByteArray("identity") << page << done;
    QTest::addRow("unknown beside gzip") << QByteArray("gzip, none") << wirereplies::gzip(page) << done;
    QTest::addRow("gzip") << QByteArray("gzip") << wirereplies::gzip(page) << done;
    // The label is matched without regard to case, and x-gzip is taken as gzip.
    QTest::addRow("x-gzip") << QByteArray("X-GZIP") << wirereplies::gzip(page) << done;
    QTest::addRow("deflate") << QByteArray("deflate") << wirereplies::deflate(page) << done;
    // What a browser knows and this reader cannot undo stays refused.
    for (const char *coding : {"br", "zstd", "compress", "gzip, br"})
        QTest::addRow("%s", coding) << QByteArray(coding) << page << httpwire::Decoding::NotAskedFor;
}

void tst_http_wire::contentCodings()
{
    QFETCH(QByteArray, coding);
    QFETCH(QByteArray, body);
    QFETCH(httpwire::Decoding, decoding);
    const QByteArray wire =
        ok("Content-Encoding: " + coding + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
    for (const bool byteByByte : {false, true}) {
        httpwire::ResponseReader reader(kMaxBody);
        QCOMPARE(readAll(reader, wire, byteByByte), Result::Whole);
        QByteArray decoded = reader.body();
        // decodeContent rewrites decoded in place and returns its verdict; the text is compared
        // only when it reports Done.
        QCOMPARE(httpwire::decodeContent(reader.header("Content-Encoding"), kMaxBody, &decoded), decoding);
        if (decoding == httpwire::Decoding::Done)
            QCOMPARE(decoded, QByteArray("<html>caf\xC3\xA9</html>"));
    }
}

QTEST_GUILESS_MAIN(tst_http_wire)
#include "tst_http_wire.moc"
