#pragma once

#include "FakeHttpServer.h"
#include "SiteFaults.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

class EngineDataFile;

// What the simulated advertiser sites of the scraping engines share: an account's keywords with
// their bids, the sign-in with a session cookie, the bid posts they apply and record, the fault
// switches of their routes and a delay for every answer. Each engine's site adds its routes and
// pages. The site serves from a thread of its own, so every member is guarded.
namespace fakesite {

struct Keyword
{
    QString keyword;
    QString bid;
    QString position;
    QStringList topBids; // the bids of positions 1 to 5; a missing one shows a blank cell
    QString id;          // given by the site when empty
};

// Where a page names the charset of its text when the reply names none.
enum class MetaCharset
{
    None,         // nowhere: the text past ASCII as numeric references
    Charset,      // UTF-8 text, named by <meta charset="utf-8"> only
    HttpEquiv,    // UTF-8 text, named by <meta http-equiv="Content-Type" content="...; charset=utf-8"> only
    Late,         // UTF-8 text, named by <meta charset="utf-8"> only, in the head after a script that writes a
                  // comment's start and a comment that takes it past the first 1,024 bytes
    AfterComment, // the same, in the head after a comment that takes it past the first 1,024 bytes
    AfterScript,  // the same, in the head after a script that writes a comment's start, within 1,024 bytes
};

// How a page writes the links to the site's own pages.
enum class RelativeLinks
{
    None,           // absolute paths ("/bids?page=2")
    QueryOnly,      // a link to the page's own path as its query alone ("?page=2"), others as SegmentOnly
    SegmentOnly,    // a link into the page's folder as its last segment ("bids?page=2")
    DotDot,         // up from the page's folder and down again ("../bids?page=2")
    SchemeRelative, // "//host:port/bids?page=2"
};

// How a site writes the class of its keyword rows' start tags. A browser reads every form as a row;
// a row marker that compares the class value whole ("<tr class=\"kw\"") finds only the first.
enum class RowClass
{
    AsWritten,     // the site's own class ("kw")
    ExtraToken,    // one more class token on every row ("kw odd")
    TrailingBlank, // a blank after the class ("kw ")
    Striped,       // one more class token on every second row of a page
};

// How a generated listing wraps the contents of a cell or of a pager's label: what a browser shows
// alike, with an element of its own that ends before the cell or the pager does.
enum class Nesting
{
    None,
    Div,        // in a division of their own
    Table,      // in a table of one cell
    DivInTable, // in a division inside a table of one cell
};

// One keyword row's own spelling (Spelling::rows), as a generator combines them.
struct RowSpelling
{
    QByteArray classBefore;           // before the site's class value: a token, blanks ("odd ", " ")
    QByteArray classAfter;            // after it (" odd", " ", "\t")
    bool keywordTh = false;           // the keyword cell a <th scope="row">
    Nesting keyword = Nesting::None;  // the keyword's text in its cell
    Nesting bid = Nesting::None;      // the bid cell's inputs
    Nesting position = Nesting::None; // the position's text (or list) in its cell
    Nesting status = Nesting::None;   // the text of a cell the connectors do not read (a status, a top bid)
    int selectedBefore = 0;           // this many position options before the chosen one marked selected too
    bool endMarkMissing = false;      // no end mark comment after the row (FindWhat)
};

// How a site spells its pages. Every spelling shows the same page in a browser; a test picks one
// per case, so a connector is tried against the page and not against its own expectations.
struct Spelling
{
    bool lineBreaks = false;       // line breaks and blanks between tags, around cell texts, in pager lines
    bool nbsp = false;             // "&nbsp;" for the blanks of pager and count lines
    bool inlineTags = false;       // inline tags around cell texts, page numbers and pager words
    bool upperCase = false;        // tag and attribute names in upper case, input attributes in reverse order
    bool attributeQuotes = false;  // input attributes with blanks around "=", single, double and no quotes
    bool addressWithQuery = false; // the listing's address carries a query of its own
    bool disabledNext = false;     // the last page shows "Next" without a link of its own
    bool summaryRow = false;       // a totals row under the keyword rows, without a bid input
    bool hiddenInputFirst = false; // a hidden input before the bid's text input in its cell
    bool quotedGtInInputs = false; // bid and hidden inputs with a handler holding ">" before the name, a title after
    bool quotedGtInLinks = false;  // links with a title holding ">" before the address, a handler after it
    // Markup that a browser reads alike, where a marker compared as text would miss it:
    enum class TagAttributes
    {
        AsWritten,
        AfterLineBreak, // each attribute of a tag after a line break
        Unquoted,       // values without quotes where HTML allows it
        SingleQuoted,   // values in single quotes
    };
    TagAttributes tagAttributes = TagAttributes::AsWritten; // of every tag but inputs (those follow attributeQuotes)
    bool omittedEnds = false;             // no "</td>", "</tr>" or "</option>": a browser ends them at the next one
    bool blanksInEndTags = false;         // "</td >", "</tr >", "</option >"
    bool upperCaseEveryTag = false;       // every tag and attribute name in upper case, on every site
    bool numberBidInputs = false;         // bid inputs of the type "number", which a browser shows as an edit box
    bool noscriptCopies = false;          // a <noscript> copy of a keyword row, which a browser with scripts on hides
    bool referencedPagerClass = false;    // the pager's class with a reference in it: "p&#97;ger"
    bool signInTextsInAttributes = false; // the sites' sign-in and error texts in attribute values, never shown
    bool hiddenCellText = false;          // cell texts after a comment holding markup, in a span whose title holds ">"
    bool commentedOut = false;            // a commented-out keyword row, and a commented-out pager link or count line
    bool scripts = false;       // a script holding a pager, an input, a row and a count line; a style holding markup
    bool nulInCells = false;    // a NUL character at the end of every cell text, which a browser drops
    bool templates = false;     // a <template> holding a keyword row, which a browser neither shows nor submits, and
                                // whose markup the program's reading does not model
    bool byteOrderMark = false; // UTF-8 text behind a byte-order mark, the reply naming no charset
    bool scriptedAddresses = false;       // handlers and data attributes naming other addresses before a link's
                                          // href and a form's action
    bool otherSelectedAttributes = false; // position options with a class "unselected" and a title "not selected"
    // Texts written in character references of the page's own choosing (text -> its markup), each
    // of which a browser shows as the text: "caf&#233 cr&#232me" for "café crème".
    QHash<QString, QByteArray> browserReferences;
    MetaCharset metaCharset = MetaCharset::None; // with a UTF-8 page, a hidden "note" of "caf\u00e9" in every form
    RelativeLinks relativeLinks = RelativeLinks::None;
    // The keyword listings' rows and cells (tests/support/ListingSpelling.h writes them):
    RowClass rowClass = RowClass::AsWritten;
    bool keywordCellAsTh = false;          // the keyword cell of each page's first row a <th scope="row">
    bool nestedTableInKeywordCell = false; // the keyword of each page's second row in a table inside its cell
    bool repeatedSelected = false;         // an earlier position option marked selected too: a browser shows
                                           // the last option so marked (FindWhat)
    bool rowEndMarkMissing = false;        // no end mark comment after each page's first keyword row (FindWhat)
    bool nestedPagerDiv = false;           // the pager's label in a division of its own inside the pager (Sprinks)
    // Each keyword row of a page, counted from 0, spelled as rows[index % rows.size()]; none: as written.
    QList<RowSpelling> rows;
    // The words that begin a pager ("Pages:", "Keywords per page:"), or a label put before a pager's count
    // line, in an element of their own inside the pager (FindWhat, Kanoodle, Sprinks).
    Nesting pagerLabel = Nesting::None;
    // A "</form>" the page writes inside the bid form's table, where a browser only drops the form
    // element pointer (the form stays open with its rows, and owns their inputs): after the heading
    // row, in a row's cell of its own, or in a table nested in that cell.
    enum class StrayFormEnd
    {
        None,
        AfterHeadingRow,
        InRowCell,
        InNestedTable,
    };
    StrayFormEnd strayFormEnd = StrayFormEnd::None;
    Nesting firstTopBid = Nesting::None; // the first top bid's text in its cell, on every row
    // Markup of the bid listing page that a browser reads by rules the program's reading does not
    // model: an <svg> holding a <title> in the first row's first top bid cell, whose "</title>" stands
    // in the next row's (a browser reads the title as markup, the rows as rows); a <math> that shows
    // nothing in that cell; or frames before the body, which a browser shows in the body's place.
    enum class Unmodelled
    {
        None,
        SvgTitle,
        Math,
        Frameset,
    };
    Unmodelled unmodelled = Unmodelled::None;
    // A form the page leaves open before the bid form: a browser ignores the bid form's start tag, and
    // the earlier form owns every bid box.
    bool formOpenBeforeBidForm = false;
};

// Text as a page shows it: HTML-escaped, and in the spelling's inline tags and line breaks.
QByteArray shownText(const QString &text, const Spelling &spelling);
// A pager or count line ("Page 1 of 3") in the spelling: its blanks as "&nbsp;" or line breaks, its
// numbers and first word in inline tags.
QByteArray pagerWords(const QByteArray &line, const Spelling &spelling);
// An input tag with its attributes (name, value) in the spelling's order, case and quotes.
QByteArray inputTag(const QList<QPair<QByteArray, QString>> &attributes, const Spelling &spelling);
// A link's start tag to the (HTML-escaped) address, in the spelling.
QByteArray linkTag(const QByteArray &address, const Spelling &spelling);
// A script holding the markup as text a browser never shows, and a style holding markup-like text,
// when the spelling has them; "" otherwise. The script's and style's tags in the spelling's case.
QByteArray scriptsHolding(const QByteArray &markup, const Spelling &spelling);
// The markup commented out when the spelling has such comments; "" otherwise.
QByteArray commentedOut(const QByteArray &markup, const Spelling &spelling);
// The markup inside a <template> when the spelling has templates; "" otherwise.
QByteArray templateHolding(const QByteArray &markup, const Spelling &spelling);
// The markup inside a <noscript> when the spelling has such copies; "" otherwise.
QByteArray noscriptHolding(const QByteArray &markup, const Spelling &spelling);
// A class value with its first "a" written as a reference when the spelling says so.
QByteArray classValue(const QByteArray &value, const Spelling &spelling);
// A start tag's attribute holding the text where a browser never shows it, when the spelling has
// sign-in texts in attributes; "" otherwise.
QByteArray textInAttribute(const QByteArray &text, const Spelling &spelling);
// The whole page in the spelling's tag case and line breaks, its forms' handlers and its byte-order
// mark. With `tagCase` false only inputs are upper-cased: for a site whose markers the engine data
// file gives in their case.
QByteArray respell(const QByteArray &html, const Spelling &spelling, bool tagCase = true);
// The page's text named UTF-8 by a <meta> in its head, and a hidden "note" of "caf\u00e9" in UTF-8
// put first into every form.
QByteArray withMetaCharset(QByteArray html, MetaCharset meta);
// Every link of the page to an absolute path ("/...") written in the relative form, as seen from
// the page at `pagePath` on `host`.
QByteArray withRelativeLinks(const QByteArray &html, RelativeLinks form, const QByteArray &pagePath,
                             const QByteArray &host);

// One accepted post of bids: the page or batch it named, the form as posted, and the bids of the
// rows it applied (keyword, bid).
struct Update
{
    int page = 0;
    QList<QPair<QString, QString>> form;
    QList<QPair<QString, QString>> bids;
    QStringList ids; // the id of the row of each bid applied
};

// A reply as the site sent it, with the request of its route, for the tests that read the pages a
// connector was given as a browser reads them.
struct Served
{
    int route = 0;
    FakeHttpRequest request;
    QByteArray body;
};

// The keys of the engine data file for a site's sign-in page: its address, the eight markers of
// its login form (the form starts with formStart) and the names of the two login inputs.
QList<QPair<QString, QString>> loginFormKeys(const QString &loginUrl, const QString &formStart,
                                             const QString &userField, const QString &passwordField);
// The keys of the engine data file for a site's bid listing: the markers of its bid form (which
// starts with formStart), of its keyword rows (each starts with rowStart) and their cells, and the
// name of its page input.
QList<QPair<QString, QString>> listingKeys(const QString &formStart, const QString &rowStart, const QString &pageField);
// Puts the keys into the engine's section of the data file.
void writeKeys(EngineDataFile &file, const QString &engine, const QList<QPair<QString, QString>> &keys);

class AdvertiserSite
{
public:
    explicit AdvertiserSite(QByteArray sessionCookie);
    virtual ~AdvertiserSite();
    Q_DISABLE_COPY_MOVE(AdvertiserSite)

    bool start();
    QString baseUrl() const { return m_http.baseUrl(); }
    FakeHttpServer &http() { return m_http; }

    void setCredentials(const QString &userName, const QString &password);
    // The account's keywords from now on, in listing order: a keyword with the id of one listed
    // before is that row (its bid and history), kept where the list puts it; one without an id is
    // new. So a test adds, removes and moves keywords between reads as an advertiser does.
    void setKeywords(const QList<Keyword> &keywords);
    void setResponseDelay(int ms);
    void clearFaults();
    // Cells with line breaks around their texts, as some pages are written.
    void setMultilineCells(bool on);
    // How the pages are spelled from now on.
    void setSpelling(const Spelling &spelling);
    // An update post's bids go to the rows of the posted page by their place in the post, not by
    // the ids their inputs name: as an engine that numbers its bid boxes by place.
    void setAppliesByPlace(bool on);
    Spelling spelling() const;

    QList<Keyword> keywords() const;
    // The bid of the keyword's first row; "" when the site has no such keyword.
    QString bidOf(const QString &keyword) const;
    int loginCount() const;
    QList<Update> updates() const;
    // Every reply sent since recordServed was last called, in order; none before it is first called.
    QList<Served> served() const;
    // Starts the record of replies anew (a site that keeps every reply it sends costs what a run of
    // thousands of pages should not).
    void recordServed();

protected:
    // The page of a route, before faults and delays.
    virtual FakeHttpResponse serve(int route, const FakeHttpRequest &request) = 0;
    // Requests of the method and path go to the route.
    void addRoute(const QByteArray &method, const QByteArray &path, int route);
    // The route's page with the route's fault and the site's delay applied.
    FakeHttpResponse answer(int route, const FakeHttpRequest &request);
    void setRouteFault(int route, const Fault &fault);

    // With the mutex held:
    // A new session when the form's user name and password match, "" otherwise.
    QString signInLocked(const FakeHttpRequest &request, const QString &userField, const QString &passwordField);
    // The session the request carries, "" when it carries none the site knows.
    QString sessionLocked(const FakeHttpRequest &request) const;
    // The Set-Cookie header that hands a new session to the client.
    QByteArray sessionCookieHeader(const QString &session) const;
    // Applies the posted "bid_<id>" inputs of the keywords from..to-1 (the rows on the posted page)
    // that carry an amount, and records the post.
    void applyBidsLocked(const FakeHttpRequest &request, int page, int from, int to);
    // A cell's text as the site writes it.
    QByteArray cellText(const QString &text) const;
    // A text input of a bid cell, as the spelling writes it.
    QByteArray bidInputLocked(const QString &id, const QString &bid, const QByteArray &size = {}) const;
    QByteArray hiddenInputLocked(const QString &name, const QString &value) const;
    // The totals row of the spelling, with `cells` cells and the total bid in the one after the
    // keyword's; "" when the spelling has none.
    QByteArray summaryRowLocked(const QByteArray &rowTag, int cells, int keywordCell) const;
    int pageCountLocked(int pageSize) const;

    FakeHttpServer m_http;
    mutable QMutex m_mutex;
    Faults m_faults;
    QByteArray m_sessionCookie;
    QString m_userName = QStringLiteral("advertiser");
    QString m_password = QStringLiteral("secret");
    QList<Keyword> m_keywords;
    QHash<QString, int> m_rowOfId;
    QStringList m_sessions;
    int m_logins = 0;
    QList<Update> m_updates;
    QList<Served> m_served;
    bool m_recording = false;
    bool m_multiline = false;
    bool m_appliesByPlace = false;
    Spelling m_spelling;
    int m_nextId = 5001;
};

} // namespace fakesite

Q_DECLARE_METATYPE(fakesite::Spelling)
Q_DECLARE_METATYPE(QList<fakesite::Keyword>)
