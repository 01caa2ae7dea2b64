/*
 * Judges whether an address can be fetched over HTTP, and turns a link found in a page into an
 * absolute, fully encoded address. resolved cleans the link, builds a base from the page address
 * and turns backslashes into slashes for web addresses. It then lets QUrl resolve the link against
 * that base.
 */
#include "WebAddress.h"

namespace webaddress {

Check check(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return Check::NotWeb;
    // The scheme is compared in lower case; a web address with an empty host is NoHost rather than
    // NotWeb.
    return url.host().isEmpty() ? Check::NoHost : Check::Fetchable;
}

namespace {

// The URL standard's clean-up of an address as written in a page.
QString cleanedLink(const QString &link)
{
    qsizetype b = 0;
    qsizetype e = link.size();
    // Strips code points up to 0x20 at both ends, then removes tab, CR and LF anywhere: " a\tb\n "
    // becomes "ab".
    while (b < e && link.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && link.at(e - 1).unicode() <= 0x20)
        --e;
    QString out = link.mid(b, e - b);
    out.remove(QLatin1Char('\t'));
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out;
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString resolved(const QString &link, const QString &pageAddress)
{
    QString text = cleanedLink(link);
    if (text.isEmpty())
        return {};
    const QString pageText = pageAddress.trimmed();
    const QUrl base(pageText.contains(QStringLiteral("://")) || pageText.isEmpty()
                        ? pageText
                        : QStringLiteral("https://") + pageText,
                    QUrl::TolerantMode);
    // In an http or https address a "\" before the query is a "/", as browsers read it.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The link names its own scheme only when a colon comes before any "/", "?" or "#": "HTTP:x"
    // does, "/a:b" does not.
    const bool ownScheme = colon > 0 && !text.first(colon).contains(QLatin1Char('/')) &&
                           !text.first(colon).contains(QLatin1Char('?')) &&
                           !text.first(colon).contains(QLatin1Char('#'));
    if (ownScheme ? isWebScheme(text.first(colon)) : isWebScheme(base.scheme())) {
        qsizetype end = text.size();
        for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = text.indexOf(stop);
            if (at >= 0)
                end = qMin(end, at);
        }
        // Only the part before the first "?" or "#" is rewritten: "..\img\a.png?q=\x" becomes
        // "../img/a.png?q=\x".
        for (qsizetype i = 0; i < end; ++i) {
            if (text.at(i) == QLatin1Char('\\'))
                text[i] = QLatin1Char('/');
        }
    }
    const QUrl relative(text, QUrl::TolerantMode);
    // With no base, the link is returned as parsed.
    const QUrl target = base.isEmpty() ? relative : base.resolved(relative);
    return target.toString(QUrl::FullyEncoded);
}

} // namespace webaddress
