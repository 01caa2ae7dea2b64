// Reads one tag holding 20,000 and one holding 200,000 quoted ">" values as the connectors read a
// page: the page read once as a browser reads it, the input cut out by its markers (the end
// marker ">" met inside every value), and the input's name and value. A marker search stays linear
// in the page: ten times the values take about ten times as long.
#include "data/clsPreference.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QString pageWith(int values)
{
    QString page = QStringLiteral("<html><body><form name=\"bids\" action=\"/bids\">\r\n<input type=\"text\"");
    page.reserve(page.size() + values * 12 + 200);
    for (int i = 0; i < values; ++i)
        page += QStringLiteral(" t=\">\"");
    page += QStringLiteral(" name=\"bid_7000\" value=\"0.11\">\r\n</form></body></html>\r\n");
    return page;
}

// Microseconds of one read; false when the read did not find the input.
bool readOnce(const clsConnect &toolkit, const QString &page, qint64 &micros)
{
    QElapsedTimer timer;
    timer.start();
    // Each round reads the page anew, as a page just received is read.
    const auto reading = std::make_shared<const htmlscan::PageReading>(page);
    const bool whole = reading->whole();
    qsizetype inputAt = 0;
    const htmlscan::PageCut input =
        toolkit.FindSection(htmlscan::PageCut(reading), inputAt, toolkit.FieldStart(), toolkit.FieldEnd());
    const QString name = toolkit.FindName(input.view());
    const QString value = toolkit.FindValue(input.view());
    micros = timer.nsecsElapsed() / 1000;
    return whole && name == QLatin1String("bid_7000") && value == QLatin1String("0.11");
}

// The fastest of several reads, in microseconds (what the reading itself costs, without the
// machine's other work); -1 when a read failed.
qint64 fastestRead(const clsConnect &toolkit, const QString &page, int runs)
{
    qint64 fastest = -1;
    for (int i = 0; i < runs; ++i) {
        qint64 micros = 0;
        if (!readOnce(toolkit, page, micros))
            return -1;
        fastest = fastest < 0 ? micros : qMin(fastest, micros);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    clsConnect toolkit{clsPreference()};
    toolkit.setFieldStart(QStringLiteral("<input"));
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(QStringLiteral("name="));
    toolkit.setValueStart(QStringLiteral("value="));

    const QString small = pageWith(20000);
    const QString large = pageWith(200000);
    fastestRead(toolkit, small, 3); // warm-up
    const qint64 smallMicros = fastestRead(toolkit, small, 21);
    const qint64 largeMicros = fastestRead(toolkit, large, 11);
    if (smallMicros < 0 || largeMicros < 0) {
        std::fprintf(stderr, "the input was not read\n");
        return 1;
    }
    std::printf("20,000 quoted \">\": %8lld us  (%lld characters)\n", static_cast<long long>(smallMicros),
                static_cast<long long>(small.size()));
    std::printf("200,000 quoted \">\": %7lld us  (%lld characters)\n", static_cast<long long>(largeMicros),
                static_cast<long long>(large.size()));
    const double ratio = double(largeMicros) / double(qMax<qint64>(1, smallMicros));
    std::printf("ratio: %.3f (at most about 10)\n", ratio);
    return 0;
}
