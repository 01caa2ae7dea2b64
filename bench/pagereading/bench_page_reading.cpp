// Reads listing pages of 10,000 and of 100,000 keyword rows as a connector reads them (the page read
// once, its bid form, then every row and every cell of each row cut out of that one reading), pages
// nested 1,000 and 10,000 elements deep, some left open, some misnested, pages of 1,000 and 10,000
// formatting elements never closed, each with attributes of its own (an old page's "<font color=...>"
// habit), and pages of 1,000 and 10,000 <svg> elements each holding a <title> whose end comes after a
// paragraph's (read as raw text up to it: no tree of foreign content is built, and the page is not
// whole). Each read is linear in the page: ten times the rows, the depth or the elements take about
// ten times as long. The deep page is read without the call stack growing with its depth: it would
// end the program long before 10,000.
// The allocator keeps the memory it was given between rounds: a page ten times larger needs blocks
// the allocator would otherwise map anew each round, and on a virtual machine the first touch of each
// new page of memory costs far more than the reading, which is what is measured here.
#include "data/clsPreference.h"
#include "net/clsConnect.h"
#include "net/pagereading/PageReading.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include <malloc.h>

namespace {

QString listingWith(int rows)
{
    QString page = QStringLiteral("<html><head><title>Bids</title></head><body>\r\n<form name=\"mb\" action=\"/b\">"
                                  "<table class=\"bids\">\r\n<tr><th>Keyword</th><th>Bid</th><th>#1</th></tr>\r\n");
    page.reserve(page.size() + qsizetype(rows) * 160);
    for (int i = 0; i < rows; ++i)
        page += QStringLiteral("<tr class=\"kw\"><td class=\"kwtext\"><b>keyword %1</b></td><td>"
                               "<input type=\"text\" name=\"bid_%1\" value=\"0.%2\"></td><td class=\"top\">1.%2"
                               "</td></tr>\r\n")
                    .arg(i)
                    .arg(10 + i % 80);
    return page + QStringLiteral("</table></form></body></html>\r\n");
}

QString nestedBy(int depth)
{
    QString page;
    page.reserve(qsizetype(depth) * 12);
    for (int i = 0; i < depth; ++i)
        page += i % 3 == 0   ? QStringLiteral("<div>")
                : i % 3 == 1 ? QStringLiteral("<span><b>")
                             : QStringLiteral("<td>");
    page += QStringLiteral("x");
    for (int i = 0; i < depth / 2; ++i)
        page += i % 2 == 0 ? QStringLiteral("</b></div>") : QStringLiteral("</span>");
    return page;
}

// The piece written `count` times, each with its number for "%1".
QString repeated(const QString &piece, int count)
{
    QString page;
    page.reserve(qsizetype(count) * (piece.size() + 4));
    for (int i = 0; i < count; ++i)
        page += piece.arg(i);
    return page;
}

// Formatting elements left open, each with a colour of its own: none is alike, so the list of active
// formatting elements keeps every one.
QString unclosedFontsBy(int count)
{
    return repeated(QStringLiteral("<font color=c%1>x"), count);
}

// Foreign content the reading does not model, each <title> read as raw text up to its end tag.
QString svgTitlesBy(int count)
{
    return repeated(QStringLiteral("<p><svg><title>t%1</p><p>x</title>"), count);
}

// The rows a connector cuts from the listing, each with its cells; -1 when the read went wrong.
qsizetype readListing(const clsConnect &toolkit, const QString &page)
{
    // Each round reads the page anew, as a page just received is read.
    htmlscan::PageCut whole(std::make_shared<const htmlscan::PageReading>(page));
    htmlscan::PageCut form = toolkit.FindSection(whole, QStringLiteral("<form name=\"mb\""), QStringLiteral("</form>"));
    qsizetype rows = 0;
    qsizetype at = form.begin();
    for (htmlscan::PageCut row;
         !(row = toolkit.FindSection(form, at, QStringLiteral("<tr class=\"kw\""), QStringLiteral("</tr>")))
              .isEmpty();) {
        int cells = 0;
        while (!toolkit.FindSection(row, QStringLiteral("<td"), QStringLiteral("</td>")).isEmpty())
            ++cells;
        if (cells != 3)
            return -1;
        ++rows;
    }
    return rows;
}

qsizetype readNesting(const QString &page)
{
    const htmlscan::PageReading reading(page);
    return reading.elementCount();
}

// The fastest of several runs, in microseconds; -1 when a run failed.
qint64 fastest(const std::function<bool()> &run, int runs)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        const qint64 micros = timer.nsecsElapsed() / 1000;
        best = best < 0 ? micros : qMin(best, micros);
    }
    return best;
}

bool report(const char *what, qint64 small, qint64 large)
{
    if (small < 0 || large < 0) {
        std::fprintf(stderr, "%s: a read went wrong\n", what);
        return false;
    }
    std::printf("%s: %lld us and %lld us, ratio %.3f (at most about 10)\n", what, static_cast<long long>(small),
                static_cast<long long>(large), double(large) / double(qMax<qint64>(1, small)));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    clsConnect toolkit{clsPreference()};

    const QString rows10k = listingWith(10000);
    const QString rows100k = listingWith(100000);
    const auto listing = [&](const QString &page, qsizetype expected) {
        return [&toolkit, &page, expected] { return readListing(toolkit, page) == expected; };
    };
    fastest(listing(rows10k, 10000), 1); // warm-up
    const bool listingsOk = report("listing of 10,000 and of 100,000 rows", fastest(listing(rows10k, 10000), 5),
                                   fastest(listing(rows100k, 100000), 3));

    const QString deep1k = nestedBy(1000);
    const QString deep10k = nestedBy(10000);
    const auto nesting = [](const QString &page) { return [&page] { return readNesting(page) > 0; }; };
    fastest(nesting(deep1k), 3); // warm-up
    const bool nestingOk =
        report("nesting 1,000 and 10,000 deep", fastest(nesting(deep1k), 21), fastest(nesting(deep10k), 11));

    const QString fonts1k = unclosedFontsBy(1000);
    const QString fonts10k = unclosedFontsBy(10000);
    fastest(nesting(fonts1k), 3); // warm-up
    const bool fontsOk = report("1,000 and 10,000 unclosed <font color=cN>", fastest(nesting(fonts1k), 21),
                                fastest(nesting(fonts10k), 5));

    const QString svg1k = svgTitlesBy(1000);
    const QString svg10k = svgTitlesBy(10000);
    const auto notWhole = [](const QString &page) { return [&page] { return !htmlscan::PageReading(page).whole(); }; };
    fastest(notWhole(svg1k), 3); // warm-up
    const bool svgOk =
        report("1,000 and 10,000 <svg> holding a <title>", fastest(notWhole(svg1k), 21), fastest(notWhole(svg10k), 11));
    return listingsOk && nestingOk && fontsOk && svgOk ? 0 : 1;
}
