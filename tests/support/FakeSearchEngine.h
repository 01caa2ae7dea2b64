#pragma once

#include "FakeHttpServer.h"
#include "data/clsEngine.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// One listing of a simulated engine's result page.
struct FakeListing
{
    QString address;
    QString title;
    QString price;
};

// The public search page of a simulated engine on a FakeHttpServer: it takes the keyword from
// the request the way the engine's data file describes it (the query parameter of
// "QueryKeyword1", or the form field of "PostString") and answers a page cut by the engine's
// markers, so the look-up parses it as it would parse the real engine's page.
class FakeSearchEngine final
{
public:
    // How the page spells its listings; every spelling shows the same listings in a browser.
    struct Spelling
    {
        // Where the first listing's address hides a copy of the own listing's address, which a
        // browser neither shows nor runs as text.
        enum class HiddenCopy
        {
            None,
            Script,   // <script>document.write("www.own.example")</script> after the address
            Template, // <template>www.own.example</template> after the address
            Noscript, // <noscript>www.own.example</noscript> after the address
        };

        bool quotedGt = false;      // titles in a link and addresses in a span whose titles hold ">"
        bool comments = false;      // a comment holding markup in the middle of every title and address
        bool byteOrderMark = false; // UTF-8 behind a byte-order mark, the reply still naming windows-1252
        HiddenCopy hiddenCopy = HiddenCopy::None;
        bool scriptsInTitles = false;    // a <script> in the middle of every title
        bool styledPrices = false;       // a <style> sheet in front of every price
        bool referencePrices = false;    // every "$" of a price written "&#36;"
        bool referenceAddresses = false; // every "." of an address written "&#46;"
        bool nulInAddresses = false;     // a NUL in the middle of every address
        bool nulInPrices = false;        // a NUL in the middle of every price
        bool blankEndTags = false;       // every end tag of a marker written with a blank before ">"
        // Divisions inside the listings, which the listing's end marker closes too:
        bool extraDivision = false;      // <div class="ext">Free shipping</div> after every address
        bool divisionLeftOpen = false;   // every title in a <div class="head"> that is never closed
        bool listingEndsLeftOut = false; // no listing's end marker: a browser ends each at the next one
    };

    // Serves GET and POST on the path of the engine's search address.
    FakeSearchEngine(FakeHttpServer &server, const EngineRecord &engine);
    Q_DISABLE_COPY_MOVE(FakeSearchEngine)

    // The listings for a keyword as the engine receives it (blanks as blanks); keywords without
    // listings of their own get the default listings.
    void setListings(const QString &keyword, const QList<FakeListing> &listings);
    void setDefaultListings(const QList<FakeListing> &listings);
    // Answers this keyword with a response of its own (an error page, a hang, a delay).
    void setResponse(const QString &keyword, const FakeHttpResponse &response);
    // Every page is answered after this many milliseconds.
    void setDelayMs(int ms);
    void setSpelling(const Spelling &spelling);

    // The page of these listings, cut by the engine's markers.
    QByteArray page(const QList<FakeListing> &listings) const;
    // The keywords received, decoded, in the order they came.
    QStringList keywords() const;

    // The name of the query parameter or form field that carries the keyword.
    QString keywordParameter() const { return m_parameter; }
    // The path the engine searches on.
    QByteArray searchPath() const { return m_path; }

private:
    FakeHttpResponse answer(const FakeHttpRequest &request);

    EngineRecord m_engine;
    QString m_parameter;
    QByteArray m_path;
    mutable QMutex m_mutex; // the server may answer from a thread of its own
    QHash<QString, QList<FakeListing>> m_listings;
    QList<FakeListing> m_default;
    QHash<QString, FakeHttpResponse> m_responses;
    int m_delayMs = 0;
    Spelling m_spelling;
    QStringList m_keywords;
};
