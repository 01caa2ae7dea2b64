// The reply reader over any bytes: its answer does not depend on how the bytes were split into
// reads, no body passes the limit, decoded or not, and a close always ends the reply. The first
// bytes of the input choose whether the connection closes and where the reads split.
#include "FuzzSupport.h"
#include "net/HttpWire.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>

namespace {

using httpwire::ResponseReader;

constexpr qint64 kMaxBody = 64 * 1024;

struct Outcome
{
    ResponseReader::Result result = ResponseReader::Result::More;
    bool headersRead = false;
    int status = 0;
    QByteArray body;
    QByteArray coding;
    QString fault;
    bool reusable = false;

    bool operator==(const Outcome &) const = default;
};

Outcome read(const QByteArray &bytes, const QList<qsizetype> &cuts, bool close)
{
    ResponseReader reader(kMaxBody);
    qsizetype at = 0;
    for (qsizetype cut : cuts) {
        const qsizetype end = qMin(bytes.size(), at + cut);
        reader.take(QByteArrayView(bytes).sliced(at, end - at));
        at = end;
    }
    reader.take(QByteArrayView(bytes).sliced(at));
    if (close)
        reader.closed();
    return {
        reader.result(), reader.headersRead(),       reader.status(), reader.body(), reader.header("Content-Encoding"),
        reader.fault(),  reader.connectionReusable()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const bool close = provider.ConsumeBool();
    QList<qsizetype> cuts;
    for (int n = provider.ConsumeIntegralInRange(0, 8); n > 0; --n)
        cuts.append(provider.ConsumeIntegralInRange<qsizetype>(0, 4096));
    const std::string rest = provider.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const Outcome once = read(bytes, {}, close);
    const Outcome split = read(bytes, cuts, close);
    FUZZ_CHECK_ON(once == split, fuzz::text(bytes));
    FUZZ_CHECK(once.body.size() <= kMaxBody);
    if (close)
        FUZZ_CHECK(once.result != ResponseReader::Result::More);
    if (once.result == ResponseReader::Result::Whole) {
        QByteArray body = once.body;
        const httpwire::Decoding decoding = httpwire::decodeContent(once.coding, kMaxBody, &body);
        if (decoding == httpwire::Decoding::Done)
            FUZZ_CHECK(body.size() <= kMaxBody);
    }
    return 0;
}
