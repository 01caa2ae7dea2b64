// Growth of three operations that once took quadratic time: loading the settings store, keying the
// rows of one keyword repeated on a bid listing, and decoding the escapes of a long address. Each is
// timed at n and 4n; a linear operation takes four times as long at 4n.
// Target: every "ratio:" line at most 2 (Release build).
#include "TestEnvironment.h"
#include "connectors/ListingRows.h"
#include "net/clsSearchKeywordRules.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRounds = 7;

// The fastest of a few rounds, in milliseconds.
double best(const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// A store of `keys` keys of two values each, as the store writes its file.
QString storeFile(const QString &folder, int keys)
{
    QByteArray bytes;
    for (int i = 0; i < keys; ++i) {
        bytes += "[Software\\Quennet\\Vantor Corvane\\Accounts\\Key " + QByteArray::number(i) + "]\n";
        bytes += "Name=value " + QByteArray::number(i) + "\nSecond=0.25\n";
    }
    const QString path = folder + QStringLiteral("/store-%1.ini").arg(keys);
    if (!writeFileBytes(path, bytes))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

double storeLoad(const QString &folder, int keys)
{
    const QString path = storeFile(folder, keys);
    return best([&] {
        RegistryStore store(path);
        if (!store.keyExists(QStringLiteral("Software\\Quennet\\Vantor Corvane\\Accounts\\Key 0")))
            std::fprintf(stderr, "store not loaded\n");
    });
}

double repeatedRows(int repeats)
{
    ListingRows listing;
    for (int i = 0; i < repeats; ++i)
        listing.add({QStringLiteral("cheap flights"), FieldPtr::create(), KeywordPtr::create()});
    return best([&] {
        if (listing.keys().size() != repeats)
            std::fprintf(stderr, "rows lost\n");
    });
}

double decode(int escapes)
{
    // Mostly escapes that differ from each other (a rewrite per distinct escape was the cost),
    // between known ones and an escaped escape.
    QString address;
    address.reserve(escapes * 3);
    for (int i = 0; i < escapes; ++i) {
        if (i % 8 == 0)
            address += QStringLiteral("%2F");
        else if (i % 8 == 4)
            address += QStringLiteral("%25");
        else
            address += QLatin1Char('%') + QChar(0x4E00 + i / 256) + QChar(0x4E00 + i % 256);
    }
    return best([&] {
        if (lookup::DecodeHTMLString(address).isEmpty())
            std::fprintf(stderr, "nothing decoded\n");
    });
}

void report(const char *what, int n, double small, double large)
{
    std::printf("%-36s n=%-6d %9.2f ms   4n %9.2f ms\n", what, n, small, large);
    std::printf("ratio: %s t(%d) / (4 x t(%d)) = %.2f\n", what, 4 * n, n, large / (4 * small));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    std::printf("best of %d rounds; a ratio of 1 is linear growth, 4 quadratic (target: at most 2)\n", kRounds);
    report("settings-store load (keys)", 4000, storeLoad(env.root(), 4000), storeLoad(env.root(), 16000));
    report("listing keys (repeats)", 1000, repeatedRows(1000), repeatedRows(4000));
    report("DecodeHTMLString (escapes)", 10000, decode(10000), decode(40000));
    return 0;
}
