// Saves and loads the two keyword files of an account with 100,000 keywords and compares each
// operation with reading or writing the same number of bytes through plain file I/O.
// Target: every operation within 3x of plain file I/O; and the settings load, kept lines and all,
// no slower than splitting the same file's lines by hand ("ratio:" line, target 1).
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/clsKeywords.h"
#include "platform/Cp1252.h"
#include "platform/HeapPolicy.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {
constexpr int kKeywords = 100000;
constexpr int kRounds = 5;

std::unique_ptr<clsKeywords> makeAccount()
{
    auto k = std::make_unique<clsKeywords>();
    k->setEngine(QStringLiteral("Sprinks"));
    k->setAccountName(QStringLiteral("bench"));
    return k;
}

void fill(clsKeywords &k)
{
    for (int i = 0; i < kKeywords; ++i) {
        auto r = KeywordPtr::create();
        r->setKeyword(QStringLiteral("keyword number %1 caf\u00e9").arg(i));
        r->setMaxBid(QStringLiteral("1.25"));
        r->setMinBid(QStringLiteral("0.10"));
        r->setStartTime(QStringLiteral("08:00"));
        r->setEndTime(QStringLiteral("18:00"));
        r->setBidTo(QStringLiteral("2-4"));
        r->setURL(QStringLiteral("www.shop.example/p?id=%1").arg(i));
        r->setCurBid(QStringLiteral("\u00a30.%1").arg(i % 90 + 10));
        r->setNextBid(QStringLiteral("\u00a30.09"));
        r->setFirstBid(QStringLiteral("\u00a31.00"));
        r->setSecondBid(QStringLiteral("\u00a30.90"));
        r->setThirdBid(QStringLiteral("\u00a30.80"));
        r->setFourthBid(QStringLiteral("\u00a30.70"));
        r->setFifthBid(QStringLiteral("\u00a30.60"));
        r->setCurPos(QString::number(i % 20 + 1));
        r->setStatus(QStringLiteral("2026-12-14 09:00:00"));
        k.AddKeyword(r);
    }
}

// The fastest of a few rounds, in milliseconds.
double best(const std::function<void()> &prepare, const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

double plainWrite(const QString &path, const QByteArray &bytes)
{
    return best({}, [&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "plain write failed\n");
    });
}

// The same write followed by fsync, as every atomic save of the program syncs its file before it
// renames it (and its folder after): context for the save rows, not the target's measure.
double plainDurableWrite(const QString &path, const QByteArray &bytes)
{
    return best({}, [&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush() || ::fsync(file.handle()) != 0)
            std::fprintf(stderr, "plain durable write failed\n");
    });
}

double plainRead(const QString &path)
{
    return best({}, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
            std::fprintf(stderr, "plain read failed\n");
    });
}

// The baseline of the settings load: the same file read and decoded, its lines split at ";" into
// one QString per field and put in a hash by keyword.
double handSplit(const QString &path)
{
    return best({}, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "hand split: cannot read\n");
        const QString text = cp1252::decode(file.readAll());
        QHash<QString, QStringList> byKeyword;
        byKeyword.reserve(kKeywords);
        forEachLine(text, [&](QStringView line, qsizetype) {
            if (line.isEmpty())
                return;
            QStringList fields;
            fields.reserve(19);
            for (const QStringView field : line.split(QLatin1Char(';')))
                fields.append(field.toString());
            byKeyword.insert(fields.first(), fields);
        });
        if (byKeyword.size() != kKeywords)
            std::fprintf(stderr, "hand split: %lld keywords\n", static_cast<long long>(byKeyword.size()));
    });
}

void report(const char *operation, double ms, qint64 bytes, double plainMs)
{
    std::printf("%-34s %9.1f ms  %10lld bytes  plain %7.1f ms  ratio %5.2f\n", operation, ms,
                static_cast<long long>(bytes), plainMs, ms / plainMs);
}
} // namespace

int main(int argc, char **argv)
{
    keepFreedHeapForReuse(); // as the program does
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    FakeUi ui;

    auto source = makeAccount();
    fill(*source);
    const QString settings = source->settingsFilePath();
    const QString lookup = source->lookupFilePath();
    const QString plain = env.root() + QStringLiteral("/plain.dat");

    const double saveSettings = best({}, [&] { source->SaveKeywordsSetting(0.5f, 0.1f, QString()); });
    const double saveLookup = best({}, [&] { source->SaveKeywords(); });
    const QByteArray settingsBytes = readFileBytes(settings);
    const QByteArray lookupBytes = readFileBytes(lookup);

    std::unique_ptr<clsKeywords> loaded;
    const double loadSettings =
        best([&] { loaded = makeAccount(); }, [&] { loaded->LoadKeywordsetting(0.5f, 0.1f, QString()); });
    const double mergeLookup = best({}, [&] { loaded->FillKeywordsLookupValue(true); });
    if (loaded->Count() != kKeywords) {
        std::fprintf(stderr, "loaded %d keywords of %d\n", loaded->Count(), kKeywords);
        return 1;
    }

    const double handSplitSettings = handSplit(settings);
    const double plainWriteSettings = plainWrite(plain, settingsBytes);
    const double plainReadSettings = plainRead(plain);
    const double plainWriteLookup = plainWrite(plain, lookupBytes);
    const double plainReadLookup = plainRead(plain);

    const double durableSettings = plainDurableWrite(plain, settingsBytes);
    const double durableLookup = plainDurableWrite(plain, lookupBytes);

    std::printf("%d keywords, best of %d rounds; ratio = time / plain file I/O of the same bytes (target 3)\n",
                kKeywords, kRounds);
    report("SaveKeywordsSetting", saveSettings, settingsBytes.size(), plainWriteSettings);
    report("LoadKeywordsetting", loadSettings, settingsBytes.size(), plainReadSettings);
    report("SaveKeywords", saveLookup, lookupBytes.size(), plainWriteLookup);
    report("FillKeywordsLookupValue(true)", mergeLookup, lookupBytes.size(), plainReadLookup);
    std::printf("plain write with fsync: %.1f ms (settings bytes), %.1f ms (lookup bytes)\n", durableSettings,
                durableLookup);
    std::printf("LoadKeywordsetting %.1f ms, the same lines split by hand %.1f ms (target: ratio at most 1)\n",
                loadSettings, handSplitSettings);
    std::printf("ratio: %.2f\n", loadSettings / handSplitSettings);
    return 0;
}
