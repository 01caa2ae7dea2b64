// The marker toolkit over any page and any markers: FindSection in its forms either moves past
// what it found or finds nothing and stays, so a walk over a page always ends; the plain text of
// StripHTML holds no tag and only CR LF line breaks; ParseString's fields put together give the
// text back; the login form's fields come from the page (as it reads with its character references
// decoded), its action and the href address are addresses as a browser takes them, and the
// next-page address comes from the page.
#include "FuzzSupport.h"
#include "data/clsPreference.h"
#include "net/HtmlReferences.h"
#include "net/clsConnect.h"
#include "net/modDeclaration.h"
#include "net/pagereading/PageReading.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString take(FuzzedDataProvider &in, size_t maxBytes)
{
    return fuzz::text(QByteArray::fromStdString(in.ConsumeRandomLengthString(maxBytes)));
}

void checkFindSection(const clsConnect &toolkit, const QString &page, qsizetype from, const QString &start,
                      const QString &end)
{
    const htmlscan::PageCut whole = htmlscan::PageCut::of(page);
    qsizetype offset = from;
    const htmlscan::PageCut found = toolkit.FindSection(whole, offset, start, end);
    FUZZ_CHECK(offset > from || (found.isEmpty() && offset == from));
    FUZZ_CHECK(offset == from || offset <= page.size());
    FUZZ_CHECK(found.isEmpty() || (found.begin() >= from && found.end() <= page.size()));

    // A walk from the start, as the connectors cut a table into rows, ends.
    offset = 0;
    qsizetype steps = 0;
    while (true) {
        const qsizetype before = offset;
        toolkit.FindSection(whole, offset, start, end);
        if (offset == before)
            break;
        FUZZ_CHECK(offset > before);
        FUZZ_CHECK(++steps <= page.size());
    }

    QString rest = page;
    const QString cut = toolkit.FindSection(rest, start, end);
    FUZZ_CHECK(rest == page || (rest.size() < page.size() && page.endsWith(rest)));
    FUZZ_CHECK(cut.isEmpty() || rest.size() < page.size());
}

void checkStripHTML(const QString &page)
{
    const QString plain = StripHTML(page);
    const qsizetype lt = plain.indexOf(QLatin1Char('<'));
    FUZZ_CHECK(lt < 0 || plain.indexOf(QLatin1Char('>'), lt) < 0);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == QLatin1Char('\r'))
            FUZZ_CHECK(i + 1 < plain.size() && plain.at(i + 1) == QLatin1Char('\n'));
        if (plain.at(i) == QLatin1Char('\n'))
            FUZZ_CHECK(i > 0 && plain.at(i - 1) == QLatin1Char('\r'));
    }
    if (!page.contains(QLatin1Char('<')) && !page.contains(QLatin1Char('\r')) && !page.contains(QLatin1Char('\n')))
        FUZZ_CHECK(plain == page);
}

void checkParseString(const QString &page, const QString &delimiter)
{
    if (delimiter.isEmpty()) {
        FUZZ_CHECK(ParseString(page, delimiter, 1) == page);
        return;
    }
    const QChar d = delimiter.at(0);
    int count = 1;
    for (qsizetype at = page.indexOf(d, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(d, at + 1, Qt::CaseInsensitive))
        ++count;
    // Every field of a short list, and the first and last few of a long one.
    const int all = count <= 64 ? count : 0;
    qsizetype length = count - 1;
    for (int n = 1; n <= count; ++n) {
        if (!all && n > 8 && n < count - 8)
            continue;
        const QString field = ParseString(page, delimiter, n);
        FUZZ_CHECK(field.indexOf(d, 0, Qt::CaseInsensitive) < 0);
        FUZZ_CHECK(page.contains(field));
        length += field.size();
    }
    if (all)
        FUZZ_CHECK(length == page.size());
    FUZZ_CHECK(ParseString(page, delimiter, count + 1).isEmpty());
    FUZZ_CHECK(ParseString(page, delimiter, 0) == ParseString(page, delimiter, 1));
}

// An address as a browser takes it: no tab or line break inside, no blank or control character at
// either end.
void checkAddress(const QString &address)
{
    FUZZ_CHECK_ON(!address.contains(QLatin1Char('\t')) && !address.contains(QLatin1Char('\n')) &&
                      !address.contains(QLatin1Char('\r')),
                  address);
    FUZZ_CHECK_ON(address.isEmpty() || (address.front().unicode() > 0x20 && address.back().unicode() > 0x20), address);
}

void checkLoginForm(clsConnect &toolkit, const QString &page)
{
    QString action;
    const FieldCollectionPtr fields = toolkit.GetLoginFormFields(page, action);
    if (!fields)
        return;
    checkAddress(action);
    // Names and values are read with their character references decoded as in attribute values, a
    // NUL as U+FFFD, as a browser posts them.
    QString decoded = htmlreferences::decode(page, htmlreferences::Context::AttributeValue);
    decoded.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    for (const auto &entry : *fields) {
        FUZZ_CHECK(!entry.record->sFieldName.isEmpty());
        FUZZ_CHECK_ON(decoded.contains(entry.record->sFieldName), entry.record->sFieldName);
        FUZZ_CHECK_ON(decoded.contains(entry.record->sFieldValue), entry.record->sFieldValue);
    }
}

void checkAddresses(const clsConnect &toolkit, const QString &page, const QString &nextMarker)
{
    const QString href = toolkit.FindhrefURL(page);
    FUZZ_CHECK(href.isEmpty() || page.contains(QStringLiteral("href"), Qt::CaseInsensitive));
    checkAddress(href);

    const QString next = toolkit.getNextURL(page, nextMarker);
    for (const QChar c : next)
        FUZZ_CHECK(c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(8) && c != QChar(9) &&
                   c != QLatin1Char(' ') && c != QLatin1Char('>'));
    // The default port goes wherever it is the whole port.
    for (qsizetype at = next.indexOf(QStringLiteral(":80")); at >= 0;
         at = next.indexOf(QStringLiteral(":80"), at + 1)) {
        const qsizetype after = at + 3;
        FUZZ_CHECK_ON(after < next.size() && next.at(after) != QLatin1Char('/') && next.at(after) != QLatin1Char('?') &&
                          next.at(after) != QLatin1Char('#'),
                      next);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpEnvironment();
    FuzzedDataProvider in(data, size);
    const QString start = take(in, 12);
    const QString end = take(in, 12);
    const QString other = take(in, 12);
    const int from = in.ConsumeIntegral<uint16_t>();
    const QString page = fuzz::text(QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));

    clsConnect toolkit{clsPreference()};
    toolkit.setLoginFormStart(start);
    toolkit.setLoginFormEnd(end);
    toolkit.setFieldStart(other.isEmpty() ? QStringLiteral("<input") : other);
    toolkit.setFieldEnd(QStringLiteral(">"));
    toolkit.setNameStart(QStringLiteral("name="));
    toolkit.setValueStart(QStringLiteral("value="));
    toolkit.setActionStart(QStringLiteral("action="));
    toolkit.setActionEnd(QStringLiteral(">"));

    checkFindSection(toolkit, page, qMin<qsizetype>(from, page.size() + 1), start, end);
    checkStripHTML(page);
    checkParseString(page, other);
    checkLoginForm(toolkit, page);
    checkAddresses(toolkit, page, other.isEmpty() ? QStringLiteral("Next") : other);
    return 0;
}
