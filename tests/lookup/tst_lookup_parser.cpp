/*
 * Tests how clsSearchKeyword reads paid-listing result pages. Each test builds a page, usually
 * with page(), and gets a parser from parser() set up with markers for the region, each listing,
 * and its title, address and price. It then calls GetResult and checks two things: the position
 * and bid fields of the keyword record, and the .dat file written under Results/<engine>/. init
 * gives every test a fresh TestEnvironment and a clsKeywords for engine FindWhat, so a test must
 * add its keyword with addKeyword before parsing. File lines are expected as
 * address;#title;#price, each ending in CRLF.
 */
#include "net/clsSearchKeyword.h"

#include "BrowserReading.h"
#include "TestEnvironment.h"
#include "data/clsKeywords.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

namespace {

// Currency signs built from code points, used for the expected prices of the UK and DE engines.
const QString kParserPound(QChar(0x00A3));
const QString kParserEuro(QChar(0x20AC));

// One listing of a generated page; the tests expect a listing without a price to be recorded as
// $0.00.
struct Row
{
    QString title;
    QString address;
    QString price; // "" shows no price
};

// A result page in the form the simulated engines use.
QString page(const QList<Row> &rows, const QString &filler = QString())
{
    // The lowercase start marker comes after the optional filler, so filler pushes every listing
    // further into the text; largePage uses this to move its offsets past 32767.
    QString html =
        QStringLiteral("<html><body><p>Sponsored</p>") + filler + QStringLiteral("<!-- paid listings -->\r\n");
    for (const Row &r : rows) {
        // Each listing holds its title in <b> and its address in <cite>, followed by the bid text
        // in parentheses, which parser() matches with its price markers.
        html += QStringLiteral("<div class=\"listing\"><b>") + r.title + QStringLiteral("</b><cite>") + r.address +
                QStringLiteral("</cite>");
        // An empty price leaves out the whole bid text, not just the amount.
        if (!r.price.isEmpty())
            html += QStringLiteral(" (Advertiser's Max Bid: ") + r.price + QStringLiteral(")");
        html += QStringLiteral("</div>\r\n");
    }
    // The end marker closes the region before the trailing web results, so text after it is never
    // read as a listing.
    return html + QStringLiteral("<!-- end paid listings --><p>Web results</p></body></html>");
}

QList<Row> seven()
{
    QList<Row> rows;
    for (int i = 1; i <= 7; ++i) {
        const QString site = i == 3 ? QStringLiteral("www.own.example") : QStringLiteral("www.site%1.example").arg(i);
        rows.append(
            {QStringLiteral("Site %1").arg(i), site, QStringLiteral("$0.%1").arg(10 - i, 2, 10, QLatin1Char('0'))});
    }
    return rows;
}

} // namespace

// Qt Test runs init before and cleanup after each private slot, so no test sees another's keywords
// or files.
class tst_lookup_parser final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ownListing_data();
    void ownListing();
    void listingsAsABrowserHoldsThem_data();
    void listingsAsABrowserHoldsThem();
    void noListingInRegion();
    void noRegion();
    void untitledListingTakesNoPosition();
    void secondAddressMarkers();
    void addressStartingInsideTag();
    void espottingTitle();
    void sevenSearchAddress();
    void sprinksEndMarkerKept();
    void sprinksEndBeforeStartEnds();
    void fileBytes();
    void separatorInsideAFieldKeepsPositions();
    void largePage();
    void secondLookupReplaces();
    void keywordFileNames_data();
    void keywordFileNames();
    void tooLongKeywordStillGetsFields();
    void unwritableFileKeepsFields();
    void keywordNotInAccount();
    void wholePageWhenRegionMarkerMissing();

private:
    // Registers a keyword record in the account and returns it, so the test can read the fields
    // GetResult fills in.
    KeywordPtr addKeyword(const QString &keyword, const QString &url);
    // Returns a parser whose markers fit the pages page() builds; tests may replace single markers
    // before calling GetResult.
    std::unique_ptr<clsSearchKeyword> parser(const QString &keyword);
    // Path of the result file for an already escaped keyword name under the current engine.
    QString resultFile(const QString &name) const;

    // Owns the temporary program folder and error log that result files and log checks are read
    // from.
    std::unique_ptr<TestEnvironment> m_env;
    // Shared with every parser through setKeywordsObject, so the parser updates the same records
    // the tests hold.
    QSharedPointer<clsKeywords> m_keywords;
};

void tst_lookup_parser::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_keywords = QSharedPointer<clsKeywords>::create();
    // Default engine; tests that need another engine set it before adding keywords or parsing,
    // since resultFile and the price currency both depend on it.
    m_keywords->setEngine(QStringLiteral("FindWhat"));
    m_keywords->setAccountName(QStringLiteral("acct"));
}

void tst_lookup_parser::cleanup()
{
    // Drops the account before the environment it was built in.
    m_keywords.reset();
    m_env.reset();
}

KeywordPtr tst_lookup_parser::addKeyword(const QString &keyword, const QString &url)
{
    // A new record with only keyword and address set; every other field keeps its default until a
    // test sets it.
    auto record = KeywordPtr::create();
    record->setKeyword(keyword);
    record->setURL(url);
    m_keywords->AddKeyword(record);
    return record;
}

std::unique_ptr<clsSearchKeyword> tst_lookup_parser::parser(const QString &keyword)
{
    auto p = std::make_unique<clsSearchKeyword>();
    p->setKeywordsObject(m_keywords);
    p->setKeyword(keyword);
    // The page writes this marker in lowercase, so every test that reaches the listings also
    // checks that case is ignored.
    p->setResultStartString(QStringLiteral("<!-- PAID LISTINGS -->")); // markers ignore case
    p->setResultEndString(QStringLiteral("<!-- end paid listings -->"));
    p->setSectionStart(QStringLiteral("<div class=\"listing\">"));
    p->setSectionEnd(QStringLiteral("</div>"));
    p->setbeginTitle(QStringLiteral("<b>"));
    p->setendTitle(QStringLiteral("</b>"));
    p->setbeginURL(QStringLiteral("<cite>"));
    p->setendURL(QStringLiteral("</cite>"));
    // Second address markers, read by secondAddressMarkers when the first address is blank.
    p->setbeginURL2(QStringLiteral("<span class=\"url\">"));
    p->setendURL2(QStringLiteral("</span>"));
    // Matches the bid text page() writes; the closing parenthesis ends the price.
    p->setbeginPrice(QStringLiteral("(Advertiser's Max Bid: "));
    p->setendPrice(QStringLiteral(")"));
    return p;
}

QString tst_lookup_parser::resultFile(const QString &name) const
{
    // Reads Engine() at call time, so a test must call it after any setEngine for the path to
    // match.
    return m_env->paths().programFolder() + QStringLiteral("Results/") + m_keywords->Engine() + QLatin1Char('/') +
           name + QStringLiteral(".dat");
}

void tst_lookup_parser::ownListing_data()
{
    // clang-format off
    QTest::addColumn<QString>("engine");
    // The own address stored on the record, which the parser looks for among the listings.
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("curPos");
    QTest::addColumn<QString>("curBid");
    QTest::addColumn<QString>("nextBid");
    // The expected first to fifth bids, which are filled whether or not the own listing is found.
    QTest::addColumn<QStringList>("positions");

    // The first five prices of seven(), from $0.09 at the top down to $0.05.
    const QStringList dollars = {"$0.09", "$0.08", "$0.07", "$0.06", "$0.05"};
    const QStringList pounds = {kParserPound + "0.09", kParserPound + "0.08", kParserPound + "0.07", kParserPound + "0.06", kParserPound + "0.05"};
    const QStringList euros = {kParserEuro + "0.09", kParserEuro + "0.08", kParserEuro + "0.07", kParserEuro + "0.06", kParserEuro + "0.05"};
    // The own listing is third, so its bid is the third price, $0.07, and the next bid is the
    // fourth, $0.06.
    QTest::addRow("third of seven") << "FindWhat"
                                    << "www.own.example"
                                    << "3"
                                    << "$0.07"
                                    << "$0.06" << dollars;
    // A scheme, a path, a query and uppercase letters in the stored address still match the
    // listing's address.
    QTest::addRow("own with path added") << "FindWhat"
                                         << "http://WWW.OWN.example/landing?id=4"
                                         << "3"
                                         << "$0.07"
                                         << "$0.06" << dollars;
    // A stored address that is only part of the listing's address still matches.
    QTest::addRow("own part of listing") << "FindWhat"
                                         << "OWN.EXAMPLE"
                                         << "3"
                                         << "$0.07"
                                         << "$0.06" << dollars;
    // With no listing below the last one, the next bid becomes $0.00.
    QTest::addRow("last of seven") << "FindWhat"
                                   << "www.site7.example"
                                   << "7"
                                   << "$0.03"
                                   << "$0.00" << dollars;
    // The page shows dollars, but the UK engine records every price, the empty next bid included,
    // with a pound sign.
    QTest::addRow("last pound") << "Overture(UK)"
                                << "www.site7.example"
                                << "7" << kParserPound + "0.03" << kParserPound + "0.00" << pounds;
    // Likewise, the DE engine records euro signs.
    QTest::addRow("last euro") << "Overture(DE)"
                               << "www.site7.example"
                               << "7" << kParserEuro + "0.03" << kParserEuro + "0.00" << euros;
    // Without a match, position and current bid keep their old values and the next bid is emptied,
    // while the five bids are still filled.
    QTest::addRow("not on page") << "FindWhat"
                                 << "www.other.example"
                                 << "old pos"
                                 << "old bid"
                                 << "" << dollars;
    // clang-format on
}

void tst_lookup_parser::ownListing()
{
    QFETCH(QString, engine);
    QFETCH(QString, own);
    QFETCH(QStringList, positions);
    m_keywords->setEngine(engine);
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), own);
    // Old values are set first so the test can tell which fields GetResult overwrites and which it
    // keeps.
    record->setCurPos(QStringLiteral("old pos"));
    record->setCurBid(QStringLiteral("old bid"));
    record->setNextBid(QStringLiteral("old next"));
    // The parser lives only for this call; its results stay in the record and the file.
    parser(QStringLiteral("shoes"))->GetResult(page(seven()));

    // QTEST compares against the data column of the same name.
    QTEST(record->CurPos(), "curPos");
    QTEST(record->CurBid(), "curBid");
    QTEST(record->NextBid(), "nextBid");
    QCOMPARE(QStringList({record->FirstBid(), record->SecondBid(), record->ThirdBid(), record->FourthBid(),
                          record->FifthBid()}),
             positions);
    // Seven listings give seven CRLF-ended lines in the file.
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))).count("\r\n"), 7);
}

// Listings that hold elements of their own: each listing the page shows reads as the listing
// element gumbo's tree holds, with its own title, address and price (those of the listings nested
// in it, where an element is left open, aside).
void tst_lookup_parser::listingsAsABrowserHoldsThem_data()
{
    // Each row holds the three listings of a region, whose markup is malformed in a different way.
    QTest::addColumn<QString>("listings");
    // Fills a template three times, replacing the capitals T, A and P in that order; titles and
    // addresses must therefore contain no capital A or P. Prices are 61-9*i: $0.61, $0.52, $0.43.
    const auto each = [](const QString &markup) {
        QString out;
        const QStringList titles = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            out += QString(markup)
                       .replace(QStringLiteral("T"), titles.at(i))
                       .replace(QStringLiteral("A"), QStringLiteral("www.%1.example").arg(titles.at(i).toLower()))
                       .replace(QStringLiteral("P"), QStringLiteral("$0.%1").arg(61 - 9 * i)) +
                   QStringLiteral("\r\n");
        }
        return out;
    };
    // A well-formed listing, used as the base for rows that change only one listing or wrap each
    // one.
    const QString plain = QStringLiteral("<div class=\"listing\"><b>T</b><cite>A</cite><em class=\"bid\">P</em></div>");
    QTest::addRow("a division after the address")
        << each("<div class=\"listing\"><b>T</b><cite>A</cite><div class=\"ext\">Free shipping</div>"
                "<em class=\"bid\">P</em></div>");
    QTest::addRow("a division left open before the title")
        << each("<div class=\"listing\"><div class=\"head\"><b>T</b><cite>A</cite><em class=\"bid\">P</em></div>");
    QTest::addRow("a division left open after the title")
        << each("<div class=\"listing\"><b>T</b><div class=\"url\"><cite>A</cite><em class=\"bid\">P</em></div>");
    QTest::addRow("the listings' end tags left out")
        << each("<div class=\"listing\"><b>T</b><cite>A</cite><em class=\"bid\">P</em>");
    // Only the second listing gets an unclosed division before its title.
    QTest::addRow("one listing with a division left open")
        << each(plain).replace(QStringLiteral("<b>Two</b>"), QStringLiteral("<div><b>Two</b>"));
    QTest::addRow("listings in table cells")
        << QStringLiteral("<table>") + each(QStringLiteral("<tr><td>") + plain + QStringLiteral("</td></tr>")) +
               QStringLiteral("</table>");
    QTest::addRow("a paragraph and a list left open")
        << each("<div class=\"listing\"><p><b>T</b><ul><li><cite>A</cite><li><em class=\"bid\">P</em></div>");
    QTest::addRow("a division with a table after the address")
        << each("<div class=\"listing\"><b>T</b><cite>A</cite><div><table><tr><td>Free shipping</div></td></tr>"
                "</table></div><em class=\"bid\">P</em></div>");
}

void tst_lookup_parser::listingsAsABrowserHoldsThem()
{
    QFETCH(QString, listings);
    const QString markup = QStringLiteral("<html><body><p>Sponsored</p><!-- paid listings -->\r\n") + listings +
                           QStringLiteral("<!-- end paid listings --><p>Web results</p></body></html>");
    // What gumbo's tree holds: each listing element with the first title, address and price that
    // stand in it and in no listing nested in it.
    const QList<browserreading::Element> tree = browserreading::elements(markup);
    // A listing is a div whose class is exactly "listing".
    const auto isListing = [&](qsizetype i) {
        return tree.at(i).name == QLatin1String("div") && tree.at(i).className == QLatin1String("listing");
    };
    // Walks up the parent indexes to the nearest enclosing listing and returns its index, or -1
    // when no listing encloses the element.
    const auto listingOf = [&](qsizetype i) {
        for (qsizetype up = tree.at(i).parent; up >= 0; up = tree.at(up).parent) {
            if (isListing(up))
                return up;
        }
        return qsizetype(-1);
    };
    QStringList expected;
    // Builds one expected line for each listing element, in document order.
    for (qsizetype listing = 0; listing < tree.size(); ++listing) {
        if (!isListing(listing))
            continue;
        // Finds the first element after the listing, in tree order, that has the given name (and
        // class, when one is given) and whose nearest listing is this one; it returns an empty
        // string when there is none.
        const auto own = [&](const char *name, const char *className) {
            for (qsizetype i = listing + 1; i < tree.size(); ++i) {
                if (tree.at(i).name == QLatin1String(name) && listingOf(i) == listing &&
                    (!className || tree.at(i).className == QLatin1String(className)))
                    return tree.at(i).text;
            }
            return QString();
        };
        // Formats the expected line the same way the parser does, with the price formatted for
        // FindWhat.
        expected << own("cite", nullptr) + QStringLiteral(";#") + own("b", nullptr) + QStringLiteral(";#") +
                        lookup::formatPrice(own("em", "bid"), QStringLiteral("FindWhat"));
    }
    // Makes sure the tree holds three listings, so a tree that loses listings cannot pass by
    // matching an equally short read.
    QCOMPARE(expected.size(), 3);

    auto p = parser(QStringLiteral("shoes"));
    // The price in these rows sits in an em element, not in the bid text the default markers
    // expect.
    p->setbeginPrice(QStringLiteral("<em class=\"bid\">"));
    p->setendPrice(QStringLiteral("</em>"));
    bool regionFound = false;
    QStringList read;
    // cutListings returns the listings of the region and reports through the flag whether the
    // region was found.
    for (const lookup::Listing &l : p->cutListings(markup, &regionFound))
        read << l.address + QStringLiteral(";#") + l.title + QStringLiteral(";#") + l.price;
    QVERIFY(regionFound);
    QCOMPARE(read, expected);
}

// A region with no listings still writes a result file, but an empty one. The five bids and the
// next bid are cleared, while position and current bid are kept.
void tst_lookup_parser::noListingInRegion()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    record->setFirstBid(QStringLiteral("$1.00"));
    record->setFifthBid(QStringLiteral("$0.10"));
    record->setNextBid(QStringLiteral("$0.50"));
    record->setCurBid(QStringLiteral("$0.60"));
    record->setCurPos(QStringLiteral("2"));
    parser(QStringLiteral("shoes"))->GetResult(page({}));

    QVERIFY(QFileInfo::exists(resultFile(QStringLiteral("shoes"))));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray());
    QCOMPARE(record->FirstBid(), QString());
    QCOMPARE(record->FifthBid(), QString());
    QCOMPARE(record->NextBid(), QString());
    QCOMPARE(record->CurBid(), QStringLiteral("$0.60"));
    QCOMPARE(record->CurPos(), QStringLiteral("2"));
}

// Removing the start marker leaves no region: the old file content is replaced by an empty file
// and the stored bids are kept. In noListingInRegion, by contrast, the bids are cleared.
void tst_lookup_parser::noRegion()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    record->setFirstBid(QStringLiteral("$1.00"));
    record->setNextBid(QStringLiteral("$0.50"));
    // The old content lets the test check that the file is replaced, not left as it was.
    writeFileBytes(resultFile(QStringLiteral("shoes")), "old;#line;#$1.00\r\n");
    QString text = page(seven());
    text.remove(QStringLiteral("<!-- paid listings -->"));
    parser(QStringLiteral("shoes"))->GetResult(text);

    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray());
    QCOMPARE(record->FirstBid(), QStringLiteral("$1.00"));
    QCOMPARE(record->NextBid(), QStringLiteral("$0.50"));
}

// A listing with an empty title is left out of both the file and the numbering, so the own listing
// counts as second. The priceless listing after it gives a next bid of $0.00.
void tst_lookup_parser::untitledListingTakesNoPosition()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    parser(QStringLiteral("shoes"))
        ->GetResult(page({{"First", "www.a.example", "$0.30"},
                          {"", "www.untitled.example", "$0.29"},
                          {"Own", "www.own.example", "$0.20"},
                          {"Next", "www.c.example", ""}}));
    QCOMPARE(
        readFileBytes(resultFile(QStringLiteral("shoes"))),
        QByteArray("www.a.example;#First;#$0.30\r\nwww.own.example;#Own;#$0.20\r\nwww.c.example;#Next;#$0.00\r\n"));
    QCOMPARE(record->CurPos(), QStringLiteral("2"));
    QCOMPARE(record->SecondBid(), QStringLiteral("$0.20"));
    QCOMPARE(record->NextBid(), QStringLiteral("$0.00"));
}

// The first address holds only a space, so the address comes from the second markers. The bare
// amount 0.4 becomes $0.40, and the stored partial address matches, giving position 1.
void tst_lookup_parser::secondAddressMarkers()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("own.example"));
    const QString text = QStringLiteral("<!-- paid listings --><div class=\"listing\"><b>Own</b><cite> </cite>"
                                        "<span class=\"url\">www.own.example</span> (Advertiser's Max Bid: 0.4)</div>"
                                        "<!-- end paid listings -->");
    parser(QStringLiteral("shoes"))->GetResult(text);
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray("www.own.example;#Own;#$0.40\r\n"));
    QCOMPARE(record->CurPos(), QStringLiteral("1"));
}

// The begin marker ends inside the anchor tag, yet the expected address is the anchor's visible
// text, not its href. The inline tags in the title are reduced to their text.
void tst_lookup_parser::addressStartingInsideTag()
{
    addKeyword(QStringLiteral("shoes"), QString());
    auto p = parser(QStringLiteral("shoes"));
    p->setbeginURL(QStringLiteral("<a href="));
    p->setendURL(QStringLiteral("</a>"));
    const QString text = QStringLiteral("<!-- paid listings --><div class=\"listing\"><b>Title <i>one</i></b>"
                                        "<a href=\"http://x.example/c\"><span>www.x.example</span></a></div>"
                                        "<!-- end paid listings -->");
    p->GetResult(text);
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray("www.x.example;#Title one;#$0.00\r\n"));
}

// For espotting, the "1. " rank prefix is removed from the title, and &pound; is written as the
// single byte 0xA3.
void tst_lookup_parser::espottingTitle()
{
    m_keywords->setEngine(QStringLiteral("espotting"));
    addKeyword(QStringLiteral("flights"), QString());
    parser(QStringLiteral("flights"))->GetResult(page({{"1. Cheap flights", "www.a.example", "&pound;0.25"}}));
    // The literal is split so that the hex escape does not take in the digits that follow it.
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("flights"))), QByteArray("www.a.example;#Cheap flights;#\xa3"
                                                                              "0.25\r\n"));
}

// For My7Search, the percent-encoded address is decoded; the decoded space is dropped, so "buy
// now" becomes "buynow".
void tst_lookup_parser::sevenSearchAddress()
{
    m_keywords->setEngine(QStringLiteral("My7Search"));
    addKeyword(QStringLiteral("shoes"), QString());
    parser(QStringLiteral("shoes"))->GetResult(page({{"Shoes", "http%3A%2F%2Fwww.a.example%2Fbuy%20now", "$0.05"}}));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))),
             QByteArray("http://www.a.example/buynow;#Shoes;#$0.05\r\n"));
}

// The section end and the price end are the same "</td>". Both prices must still be read, so the
// listing may end on the price's own end marker.
void tst_lookup_parser::sprinksEndMarkerKept()
{
    m_keywords->setEngine(QStringLiteral("Sprinks"));
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QString());
    auto p = parser(QStringLiteral("shoes"));
    // Sprinks pages end a listing with the end of its price.
    p->setSectionEnd(QStringLiteral("</td>"));
    p->setbeginPrice(QStringLiteral("Bid: "));
    p->setendPrice(QStringLiteral("</td>"));
    p->GetResult(
        QStringLiteral("<!-- paid listings --><div class=\"listing\"><b>A</b><cite>a.example</cite>Bid: $0.11</td>"
                       "<div class=\"listing\"><b>B</b><cite>b.example</cite>Bid: $0.10</td>"
                       "<!-- end paid listings -->"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))),
             QByteArray("a.example;#A;#$0.11\r\nb.example;#B;#$0.10\r\n"));
    QCOMPARE(record->SecondBid(), QStringLiteral("$0.10"));
}

void tst_lookup_parser::sprinksEndBeforeStartEnds()
{
    m_keywords->setEngine(QStringLiteral("Sprinks"));
    addKeyword(QStringLiteral("shoes"), QString());
    // The end marker occurs only before the start marker: the listing walk must still end. The
    // listing a browser shows there ends with the listings.
    parser(QStringLiteral("shoes"))
        ->GetResult(QStringLiteral("<!-- paid listings --> </div> <div class=\"listing\"><b>A</b>"
                                   "<!-- end paid listings -->"));
    // The only listing has no address and no price, so its line holds an empty address and $0.00.
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray(";#A;#$0.00\r\n"));
}

// Checks the bytes written for the DE engine. The keyword and title é becomes 0xE9 and € becomes
// 0x80 (Windows-1252), &amp; is decoded, <br> becomes a space, "0,25 EUR" keeps its comma,
// "&euro;1.5" is padded to 1.50, and "$0.25;" loses the semicolon and takes the euro sign.
void tst_lookup_parser::fileBytes()
{
    m_keywords->setEngine(QStringLiteral("Overture(DE)"));
    addKeyword(QStringLiteral("caf\u00e9"), QString());
    parser(QStringLiteral("caf\u00e9"))
        ->GetResult(page({{"Caf\u00e9 &amp; more", "www.a.example", "0,25 EUR"},
                          {"Zweite<br>Zeile", "www.b.example", "&euro;1.5"},
                          {"Dritte", "www.c.example", "$0.25;"}}));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("caf\u00e9"))), QByteArray("www.a.example;#Caf\xe9 & more;#\x80"
                                                                                "0,25\r\n"
                                                                                "www.b.example;#Zweite Zeile;#\x80"
                                                                                "1.50\r\n"
                                                                                "www.c.example;#Dritte;#\x80"
                                                                                "0.25\r\n"));
}

// A ";#" inside a title or address is written as "; #", so splitting a line on ";#" still gives
// three fields; the own listing stays second.
void tst_lookup_parser::separatorInsideAFieldKeepsPositions()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    parser(QStringLiteral("shoes"))
        ->GetResult(page({{"Sale;#Now", "www.a.example/x;#y", "$0.50"},
                          {"Own", "www.own.example", "$0.40"},
                          {"Next", "www.c.example", "$0.30"}}));
    QCOMPARE(record->CurPos(), QStringLiteral("2"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray("www.a.example/x; #y;#Sale; #Now;#$0.50\r\n"
                                                                            "www.own.example;#Own;#$0.40\r\n"
                                                                            "www.c.example;#Next;#$0.30\r\n"));
    // A change of the own address reads the same positions from the file.
    clsKeyword changed;
    changed.setKeyword(QStringLiteral("shoes"));
    changed.ChangeURL(QStringLiteral("www.own.example"), QStringLiteral("FindWhat"));
    QCOMPARE(changed.CurPos(), QStringLiteral("2"));
    QCOMPARE(changed.CurBid(), QStringLiteral("$0.40"));
    QCOMPARE(changed.NextBid(), QStringLiteral("$0.30"));
}

// 300 listings and 40000 spaces of filler put the own listing beyond offset 32767. It must still
// be found at position 301, with the following listing supplying the next bid, and all 302 lines
// must be written.
void tst_lookup_parser::largePage()
{
    QList<Row> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(
            {QStringLiteral("Title %1").arg(i), QStringLiteral("www.s%1.example").arg(i), QStringLiteral("$0.50")});
    rows.append({QStringLiteral("Own"), QStringLiteral("www.own.example"), QStringLiteral("$0.42")});
    rows.append({QStringLiteral("After"), QStringLiteral("www.after.example"), QStringLiteral("$0.41")});
    const QString text = page(rows, QString(40000, QLatin1Char(' ')));
    // Makes sure the page really puts the own address past that offset, so the test cannot pass
    // trivially.
    QVERIFY(text.indexOf(QStringLiteral("www.own.example")) > 32767);
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    parser(QStringLiteral("shoes"))->GetResult(text);
    QCOMPARE(record->CurPos(), QStringLiteral("301"));
    QCOMPARE(record->CurBid(), QStringLiteral("$0.42"));
    QCOMPARE(record->NextBid(), QStringLiteral("$0.41"));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))).count("\r\n"), 302);
}

void tst_lookup_parser::secondLookupReplaces()
{
    addKeyword(QStringLiteral("shoes"), QString());
    parser(QStringLiteral("shoes"))->GetResult(page(seven()));
    // A second lookup for the same keyword replaces the file rather than appending to it; "$1" is
    // padded to $1.00.
    parser(QStringLiteral("shoes"))->GetResult(page({{"Only", "www.only.example", "$1"}}));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray("www.only.example;#Only;#$1.00\r\n"));
}

void tst_lookup_parser::keywordFileNames_data()
{
    // clang-format off
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("fileName");
    // Characters that cannot stand in a file name, or that would leave the folder, are written as
    // %XX escapes.
    QTest::addRow("question mark") << "what is ppc?"
                                   << "what is ppc%3F";
    QTest::addRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::addRow("climbing") << "../../x"
                              << "..%2F..%2Fx";
    // A keyword made only of dots has its dots escaped, while the dots in "../../x" stay because
    // its slashes are escaped.
    QTest::addRow("dots") << ".."
                          << "%2E%2E";
    // The escapes bring the name close to the longest a file name can be.
    QTest::addRow("long once escaped") << QString(48, QLatin1Char('?')) + QString(104, QLatin1Char('k'))
                                       << QStringLiteral("%3F").repeated(48) + QString(104, QLatin1Char('k'));
    // clang-format on
}

void tst_lookup_parser::keywordFileNames()
{
    QFETCH(QString, keyword);
    QFETCH(QString, fileName);
    const KeywordPtr record = addKeyword(keyword, QStringLiteral("www.own.example"));
    parser(keyword)->GetResult(page(seven()));
    // The escaped name has no effect on finding the own listing.
    QCOMPARE(record->CurPos(), QStringLiteral("3"));

    // The one file written is the escaped name inside Results/<engine>/.
    QStringList files;
    // Searches the whole environment, hidden files and subfolders included, so a file written
    // anywhere else would be counted.
    QDirIterator it(m_env->root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".dat")))
            files.append(path);
    }
    QCOMPARE(files, QStringList{resultFile(fileName)});
}

// A 201-character keyword still has its record fields filled, but no file is written in the
// engine's folder.
void tst_lookup_parser::tooLongKeywordStillGetsFields()
{
    const QString keyword(201, QLatin1Char('k'));
    const KeywordPtr record = addKeyword(keyword, QStringLiteral("www.own.example"));
    parser(keyword)->GetResult(page(seven()));
    QCOMPARE(record->CurPos(), QStringLiteral("3"));
    QCOMPARE(record->NextBid(), QStringLiteral("$0.06"));
    QCOMPARE(QDir(m_env->paths().programFolder() + QStringLiteral("Results/FindWhat")).entryList(QDir::Files),
             QStringList());
}

// A folder at the file's path makes writing the file fail. The record then keeps all its old
// fields, none of them partly updated, and an error naming the engine is logged.
void tst_lookup_parser::unwritableFileKeepsFields()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    record->setCurPos(QStringLiteral("9"));
    record->setFirstBid(QStringLiteral("$2.00"));
    QVERIFY(QDir().mkpath(resultFile(QStringLiteral("shoes")))); // a folder where the file should be
    parser(QStringLiteral("shoes"))->GetResult(page(seven()));
    QCOMPARE(record->CurPos(), QStringLiteral("9"));
    QCOMPARE(record->FirstBid(), QStringLiteral("$2.00"));
    QVERIFY(m_env->errorLog().contains(QStringLiteral("clsSearchKeyword_GetResult: Engine Name = FindWhatError= ")));
}

// A keyword that is not in the account logs the same error, and nothing is read back from its
// file.
void tst_lookup_parser::keywordNotInAccount()
{
    addKeyword(QStringLiteral("other"), QString());
    parser(QStringLiteral("shoes"))->GetResult(page(seven()));
    QVERIFY(m_env->errorLog().contains(QStringLiteral("clsSearchKeyword_GetResult: Engine Name = FindWhatError= ")));
    QCOMPARE(readFileBytes(resultFile(QStringLiteral("shoes"))), QByteArray());
}

// With no start marker and an empty end marker, the whole page is read. The text before the
// listings holds none, so the own listing is still third.
void tst_lookup_parser::wholePageWhenRegionMarkerMissing()
{
    const KeywordPtr record = addKeyword(QStringLiteral("shoes"), QStringLiteral("www.own.example"));
    auto p = parser(QStringLiteral("shoes"));
    p->setResultEndString(QString());
    QString text = page(seven());
    text.remove(QStringLiteral("<!-- paid listings -->"));
    p->GetResult(text);
    QCOMPARE(record->CurPos(), QStringLiteral("3"));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_lookup_parser)
#include "tst_lookup_parser.moc"
