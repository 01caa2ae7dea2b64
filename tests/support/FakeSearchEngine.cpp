#include "FakeSearchEngine.h"

#include "platform/Cp1252.h"

#include <QMutexLocker>
#include <QUrl>

namespace {

// "q" from "/search?x=1&q=" or from "q=[KEYWORD]&lang=en".
QString parameterBefore(const QString &text, qsizetype end)
{
    const QString head = text.left(end);
    qsizetype start = qMax(head.lastIndexOf(QLatin1Char('?')), head.lastIndexOf(QLatin1Char('&'))) + 1;
    QString name = head.mid(start);
    if (name.endsWith(QLatin1Char('=')))
        name.chop(1);
    return name;
}

} // namespace

FakeSearchEngine::FakeSearchEngine(FakeHttpServer &server, const EngineRecord &engine) : m_engine(engine)
{
    if (m_engine.SubmitMethod.compare(QStringLiteral("POST"), Qt::CaseInsensitive) == 0) {
        const qsizetype at = m_engine.PostString.indexOf(QStringLiteral("[KEYWORD]"));
        m_parameter = parameterBefore(m_engine.PostString, at < 0 ? 0 : at);
    } else {
        m_parameter = parameterBefore(m_engine.QueryKeyword1, m_engine.QueryKeyword1.size());
    }
    const QUrl url(m_engine.EngineURL + m_engine.QueryKeyword1);
    m_path = url.path(QUrl::FullyEncoded).toLatin1();
    server.route(QByteArray(), m_path, [this](const FakeHttpRequest &request) { return answer(request); });
}

void FakeSearchEngine::setListings(const QString &keyword, const QList<FakeListing> &listings)
{
    QMutexLocker lock(&m_mutex);
    m_listings.insert(keyword, listings);
}

void FakeSearchEngine::setDefaultListings(const QList<FakeListing> &listings)
{
    QMutexLocker lock(&m_mutex);
    m_default = listings;
}

void FakeSearchEngine::setResponse(const QString &keyword, const FakeHttpResponse &response)
{
    QMutexLocker lock(&m_mutex);
    m_responses.insert(keyword, response);
}

void FakeSearchEngine::setDelayMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_delayMs = ms;
}

void FakeSearchEngine::setSpelling(const Spelling &spelling)
{
    QMutexLocker lock(&m_mutex);
    m_spelling = spelling;
}

QStringList FakeSearchEngine::keywords() const
{
    QMutexLocker lock(&m_mutex);
    return m_keywords;
}

QByteArray FakeSearchEngine::page(const QList<FakeListing> &listings) const
{
    const EngineRecord &e = m_engine;
    Spelling spelling;
    {
        QMutexLocker lock(&m_mutex);
        spelling = m_spelling;
    }
    // A text with a comment holding markup in its middle, which a browser does not show.
    const auto split = [&spelling](const QString &text) -> QString {
        if (!spelling.comments || text.size() < 2)
            return text;
        qsizetype half = text.size() / 2;
        // Never inside a character reference: a browser reads no reference across a comment.
        const qsizetype amp = text.lastIndexOf(QLatin1Char('&'), half - 1);
        if (amp >= 0 && text.indexOf(QLatin1Char(';'), amp) >= half)
            half = amp;
        return text.left(half) + QStringLiteral("<!-- <b>old</b> -->") + text.mid(half);
    };
    QString html = QStringLiteral("<html><head><title>Results</title></head><body>\r\n<p>Sponsored</p>\r\n");
    html += e.ResultStartString + QStringLiteral("\r\n");
    // A NUL in the middle of a text: a browser drops it from the text it shows.
    const auto withNul = [](QString text) { return text.insert(text.size() / 2, QChar(0)); };
    bool first = true;
    for (const FakeListing &l : listings) {
        QString title = split(l.title);
        if (spelling.scriptsInTitles)
            title.insert(title.indexOf(QLatin1Char(' ')) < 0 ? 1 : title.indexOf(QLatin1Char(' ')) + 1,
                         QStringLiteral("<script>document.write(\"www.own.example \")</script>"));
        QString address = l.address;
        if (spelling.referenceAddresses)
            address.replace(QLatin1Char('.'), QStringLiteral("&#46;"));
        if (spelling.nulInAddresses)
            address = withNul(address);
        address = split(address);
        QString price = l.price;
        if (spelling.nulInPrices && !price.isEmpty())
            price = withNul(price);
        if (spelling.referencePrices)
            price.replace(QLatin1Char('$'), QStringLiteral("&#36;"));
        if (spelling.styledPrices && !price.isEmpty())
            price.prepend(QStringLiteral("<style>.p{}</style>"));
        if (spelling.quotedGt) {
            title = QStringLiteral("<a href=\"http://") + l.address + QStringLiteral("/\" title=\"a>b\">") + title +
                    QStringLiteral("</a>");
            address = QStringLiteral("<span title=\"go >\">") + address + QStringLiteral("</span>");
        }
        if (first && spelling.hiddenCopy == Spelling::HiddenCopy::Script)
            address += QStringLiteral("<script>document.write(\"www.own.example\")</script>");
        else if (first && spelling.hiddenCopy == Spelling::HiddenCopy::Template)
            address += QStringLiteral("<template>www.own.example</template>");
        else if (first && spelling.hiddenCopy == Spelling::HiddenCopy::Noscript)
            address += QStringLiteral("<noscript>www.own.example</noscript>");
        first = false;
        // An end tag a browser reads alike with a blank before its ">".
        const auto end = [&spelling](const QString &marker) {
            if (!spelling.blankEndTags || !marker.startsWith(QLatin1String("</")) || !marker.endsWith(QLatin1Char('>')))
                return marker;
            return QString(marker).insert(marker.size() - 1, QLatin1Char(' '));
        };
        html += e.SectionStart;
        if (spelling.divisionLeftOpen)
            html += QStringLiteral("<div class=\"head\">");
        html += e.BeginTitle + title + end(e.EndTitle);
        html += e.BeginURL + address + end(e.EndURL);
        if (spelling.extraDivision)
            html += QStringLiteral("<div class=\"ext\">Free shipping</div>");
        if (!price.isEmpty())
            html += e.BeginPrice + price + end(e.EndPrice);
        // Sprinks-style markers close a listing with the end of its price: keep one end marker.
        if (!e.SectionEnd.isEmpty() && !html.endsWith(end(e.SectionEnd)) && !spelling.listingEndsLeftOut)
            html += end(e.SectionEnd);
        html += QStringLiteral("\r\n");
    }
    html += e.ResultEndString + QStringLiteral("\r\n<p>Web results</p></body></html>\r\n");
    return spelling.byteOrderMark ? "\xEF\xBB\xBF" + html.toUtf8() : cp1252::encode(html);
}

FakeHttpResponse FakeSearchEngine::answer(const FakeHttpRequest &request)
{
    const bool post = request.method == "POST";
    const QString keyword = post ? request.formValue(m_parameter) : request.queryValue(m_parameter);
    QMutexLocker lock(&m_mutex);
    m_keywords.append(keyword);
    FakeHttpResponse response;
    if (m_responses.contains(keyword)) {
        response = m_responses.value(keyword);
    } else {
        const QList<FakeListing> listings = m_listings.value(keyword, m_default);
        lock.unlock();
        response = FakeHttpResponse::ok(page(listings), "text/html; charset=windows-1252");
        lock.relock();
    }
    if (m_delayMs > 0 && response.delayMs == 0)
        response.delayMs = m_delayMs;
    return response;
}
