// The Espotting XML replies: whatever the peer sends, every text read is one trimmed line, a
// document that is not well-formed (a DTD anywhere among them) yields nothing, and the bid text form
// is stable once applied.
#include "FuzzSupport.h"
#include "connectors/EspottingXml.h"

namespace {

bool oneTrimmedLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && text == text.trimmed();
}

// "<!DOCTYPE" (in any letter case) as markup: not inside a comment, a CDATA section or a
// processing instruction, where it is only text.
bool hasDtd(const QString &reply)
{
    const auto past = [&](qsizetype from, QLatin1StringView end) {
        const qsizetype at = reply.indexOf(end, from);
        return at < 0 ? reply.size() : at + end.size();
    };
    for (qsizetype i = reply.indexOf(QLatin1Char('<')); i >= 0; i = reply.indexOf(QLatin1Char('<'), i)) {
        const QStringView rest = QStringView(reply).sliced(i);
        if (rest.startsWith(QLatin1StringView("<!--")))
            i = past(i + 4, QLatin1StringView("-->"));
        else if (rest.startsWith(QLatin1StringView("<![CDATA[")))
            i = past(i + 9, QLatin1StringView("]]>"));
        else if (rest.startsWith(QLatin1StringView("<?")))
            i = past(i + 2, QLatin1StringView("?>"));
        else if (rest.startsWith(QLatin1StringView("<!DOCTYPE"), Qt::CaseInsensitive))
            return true;
        else
            ++i;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpEnvironment();
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool withDtd = hasDtd(reply);

    const espottingxml::Terms terms = espottingxml::readTerms(reply);
    FUZZ_CHECK_ON(terms.parse == espottingxml::Parse::Read || terms.terms.isEmpty(), reply);
    FUZZ_CHECK_ON(!withDtd || terms.parse == espottingxml::Parse::NotWellFormed, reply);
    for (const espottingxml::Term &term : terms.terms) {
        FUZZ_CHECK_ON(oneTrimmedLine(term.value) && oneTrimmedLine(term.bid) && oneTrimmedLine(term.url), reply);
        const QString form = espottingxml::bidTextForm(term.bid);
        FUZZ_CHECK_ON(espottingxml::bidTextForm(form) == form, term.bid);
    }

    const espottingxml::Results results = espottingxml::readResults(reply);
    FUZZ_CHECK_ON(results.parse == espottingxml::Parse::Read || results.results.isEmpty(), reply);
    FUZZ_CHECK_ON(!withDtd || results.parse == espottingxml::Parse::NotWellFormed, reply);
    for (const espottingxml::Result &result : results.results)
        FUZZ_CHECK_ON(oneTrimmedLine(result.title) && oneTrimmedLine(result.url) && oneTrimmedLine(result.cost), reply);

    const espottingxml::Balance balance = espottingxml::readBalance(reply);
    FUZZ_CHECK_ON(balance.parse == espottingxml::Parse::Read || !balance.found, reply);
    FUZZ_CHECK_ON(!withDtd || balance.parse == espottingxml::Parse::NotWellFormed, reply);
    return 0;
}
