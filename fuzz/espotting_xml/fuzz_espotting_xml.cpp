// The Espotting XML replies: whatever the peer sends, every text read is one trimmed line, a
// document that is not well-formed (a DTD among them) yields nothing, and the bid text form is
// stable once applied.
#include "FuzzSupport.h"
#include "connectors/EspottingXml.h"

namespace {

bool oneTrimmedLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpEnvironment();
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool hasDtd = reply.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive);

    const espottingxml::Terms terms = espottingxml::readTerms(reply);
    FUZZ_CHECK_ON(terms.parse == espottingxml::Parse::Read || terms.terms.isEmpty(), reply);
    FUZZ_CHECK_ON(!hasDtd || terms.parse == espottingxml::Parse::NotWellFormed, reply);
    for (const espottingxml::Term &term : terms.terms) {
        FUZZ_CHECK_ON(oneTrimmedLine(term.value) && oneTrimmedLine(term.bid) && oneTrimmedLine(term.url), reply);
        const QString form = espottingxml::bidTextForm(term.bid);
        FUZZ_CHECK_ON(espottingxml::bidTextForm(form) == form, term.bid);
    }

    const espottingxml::Results results = espottingxml::readResults(reply);
    FUZZ_CHECK_ON(results.parse == espottingxml::Parse::Read || results.results.isEmpty(), reply);
    FUZZ_CHECK_ON(!hasDtd || results.parse == espottingxml::Parse::NotWellFormed, reply);
    for (const espottingxml::Result &result : results.results)
        FUZZ_CHECK_ON(oneTrimmedLine(result.title) && oneTrimmedLine(result.url) && oneTrimmedLine(result.cost), reply);

    const espottingxml::Balance balance = espottingxml::readBalance(reply);
    FUZZ_CHECK_ON(balance.parse == espottingxml::Parse::Read || !balance.found, reply);
    FUZZ_CHECK_ON(!hasDtd || balance.parse == espottingxml::Parse::NotWellFormed, reply);
    return 0;
}
