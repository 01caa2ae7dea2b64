/*
 * Table-driven checks of the pure text rules behind keyword lookups: strict amount parsing,
 * price-cell cleaning per engine, percent-escape decoding, finding the user's own listing among
 * parsed results, and the layout and path of the per-keyword result file. Each test slot has a
 * matching _data slot whose rows QtTest runs one at a time, fetching columns by name, so the names
 * and types given to addColumn must match the QFETCH and QTEST calls. No case touches the network,
 * and resultFilePath is given a fixed base folder, so every expected path is a literal string.
 */
#include "net/clsSearchKeywordRules.h"

#include <QTest>

using namespace lookup;

namespace {
// Pound and euro signs built from their Unicode code points; expected outputs join them to digits,
// as in kPound + "0.25".
const QString kPound(QChar(0x00A3));
const QString kEuro(QChar(0x20AC));
} // namespace

// QtTest runs the private slots as test functions, and each x_data slot supplies the rows for the
// slot named x.
class tst_lookup_rules final : public QObject
{
    Q_OBJECT

private slots:
    void strictAmount_data();
    void strictAmount();
    void price_data();
    void price();
    void decode_data();
    void decode();
    void ownListing_data();
    void ownListing();
    void fileBytes();
    void filePath_data();
    void filePath();
};

// Rows give the text, whether readStrictAmount accepts it, and the normalised amount expected on
// success. The accepted rows show the form: an optional leading $, pound or euro sign with blanks,
// digits with comma groups of exactly three, and at most one point. The result has two decimals
// and is rounded half up on the third decimal alone, so 0.145 gives 0.15 while 0.1449 gives 0.14,
// because the fourth decimal is ignored.
void tst_lookup_rules::strictAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("amount");

    QTest::addRow("plain") << "0.25" << true << "0.25";
    QTest::addRow("dollar") << "$1.5" << true << "1.50";
    QTest::addRow("pound sign") << kPound + "0.05" << true << "0.05";
    QTest::addRow("euro sign and blank") << kEuro + " 3" << true << "3.00";
    QTest::addRow("no whole part") << ".5" << true << "0.50";
    QTest::addRow("leading zeros") << "007.1" << true << "7.10";
    QTest::addRow("thousands") << "$1,234.56" << true << "1234.56";
    QTest::addRow("millions") << "1,234,567" << true << "1234567.00";
    QTest::addRow("third decimal down") << "0.144" << true << "0.14";
    QTest::addRow("third decimal half up") << "0.145" << true << "0.15";
    // 9.995 rounds 99 hundredths up to 100, so the carry moves into the whole part and gives
    // 10.00; 0.995 shows the same carry from a zero whole part.
    QTest::addRow("carry into whole") << "9.995" << true << "10.00";
    QTest::addRow("carry from zero") << "0.995" << true << "1.00";
    QTest::addRow("only fourth decimal") << "0.1449" << true << "0.14";
    // A comma is only ever a thousands separator here. So 0,25 fails, as does any later group that
    // is not three digits (1,23 or 1,2345) and a first group of more than three digits. Text after
    // the number, a lone sign or point, a minus and empty input also fail.
    QTest::addRow("comma decimal") << "0,25" << false << "";
    QTest::addRow("short group") << "1,23" << false << "";
    QTest::addRow("long first group") << "1234,567" << false << "";
    QTest::addRow("long later group") << "1,2345" << false << "";
    QTest::addRow("leading comma") << ",123" << false << "";
    QTest::addRow("trailing text") << "0.25 EUR" << false << "";
    QTest::addRow("sign only") << "$" << false << "";
    QTest::addRow("point only") << "." << false << "";
    QTest::addRow("two points") << "1.2.3" << false << "";
    QTest::addRow("minus") << "-0.5" << false << "";
    QTest::addRow("word") << "n/a" << false << "";
    QTest::addRow("empty") << "" << false << "";
}

// got is compared only for accepted rows; for rejected rows the test asserts nothing about it.
void tst_lookup_rules::strictAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, amount);
    QString got;
    QCOMPARE(readStrictAmount(text, &got), ok);
    if (ok)
        QCOMPARE(got, amount);
}

// Rows give the engine name, the raw text between a result page's price markers, and the text
// readPrice should write. A cell that passes the strict amount reading is rewritten with the
// engine's currency sign and two decimals, and an empty cell becomes a zero price. Anything else,
// such as "0,25" or "Bid: 5", is kept after cleaning: character references decoded, tags, NUL and
// semicolons removed, and a CRLF turned into one blank.
void tst_lookup_rules::price_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("cell"); // between the price markers
    QTest::addColumn<QString>("written");

    QTest::addRow("empty") << "FindWhat"
                           << ""
                           << "$0.00";
    QTest::addRow("number") << "FindWhat"
                            << "0.25"
                            << "$0.25";
    QTest::addRow("dollar number") << "Kanoodle"
                                   << "$1,234.5"
                                   << "$1234.50";
    QTest::addRow("blanks around") << "FindWhat"
                                   << "  $0.3  "
                                   << "$0.30";
    QTest::addRow("nbsp entity") << "FindWhat"
                                 << "$&nbsp;0.25"
                                 << "$0.25";
    QTest::addRow("comma decimal kept") << "FindWhat"
                                        << "0,25"
                                        << "0,25";
    QTest::addRow("text kept") << "FindWhat"
                               << "Bid: 5"
                               << "Bid: 5";
    // Semicolons go after references are decoded. So "&amp;5" becomes "&5" instead of losing the
    // reference's own semicolon first, while a literal ";" and a decoded "&#59;" both vanish.
    // "0.25&#59;" thus becomes "0.25;", then "0.25", and then passes as $0.25.
    QTest::addRow("semicolon dropped") << "FindWhat"
                                       << "0.25;#x"
                                       << "0.25#x";
    QTest::addRow("reference read before the semicolons go") << "FindWhat"
                                                             << "&amp;5"
                                                             << "&5";
    QTest::addRow("numeric reference for the sign") << "FindWhat"
                                                    << "&#36;0.52"
                                                    << "$0.52";
    QTest::addRow("hexadecimal reference for the point") << "FindWhat"
                                                         << "$0&#x2E;52"
                                                         << "$0.52";
    QTest::addRow("semicolon by reference dropped") << "FindWhat"
                                                    << "0.25&#59;"
                                                    << "$0.25";
    QTest::addRow("tags stripped") << "FindWhat"
                                   << "<b>$0.52</b>"
                                   << "$0.52";
    QTest::addRow("NUL dropped") << "FindWhat" << QStringLiteral("$0.") + QChar(0) + QStringLiteral("52") << "$0.52";
    QTest::addRow("line break flattened") << "FindWhat"
                                          << "about\r\n$1"
                                          << "about $1";
    // The engine name matches case-insensitively. Overture(UK) swaps a dollar for the pound even
    // inside kept text ("about $1" becomes "about £1"). Overture(DE) writes the euro, accepts a
    // trailing "EUR" or euro sign, and still keeps a comma decimal as text.
    QTest::addRow("uk dollar") << "Overture(UK)"
                               << "$0.25" << kPound + "0.25";
    QTest::addRow("uk pound entity") << "Overture(UK)"
                                     << "&pound;0.25" << kPound + "0.25";
    QTest::addRow("uk lower case name") << "overture(uk)"
                                        << "0.5" << kPound + "0.50";
    QTest::addRow("uk empty") << "Overture(UK)"
                              << "" << kPound + "0.00";
    QTest::addRow("uk text with dollar") << "Overture(UK)"
                                         << "about $1"
                                         << "about " + kPound + "1";
    // Espotting keeps a pound-signed amount unchanged.
    QTest::addRow("espotting") << "Espotting" << kPound + "0.10" << kPound + "0.10";
    QTest::addRow("de empty") << "Overture(DE)"
                              << "" << kEuro + "0.00";
    QTest::addRow("de zero") << "Overture(DE)"
                             << "0" << kEuro + "0.00";
    QTest::addRow("de number") << "Overture(DE)"
                               << "0.25" << kEuro + "0.25";
    QTest::addRow("de euro entity") << "Overture(DE)"
                                    << "&euro;1.2" << kEuro + "1.20";
    QTest::addRow("de eur text") << "Overture(DE)"
                                 << "0,25 EUR" << kEuro + "0,25";
    QTest::addRow("de eur text after an amount") << "Overture(DE)"
                                                 << "1.5 EUR" << kEuro + "1.50";
    QTest::addRow("de euro entity comma") << "Overture(DE)"
                                          << "&euro;0,25" << kEuro + "0,25";
    QTest::addRow("de euro sign after") << "Overture(DE)"
                                        << "0,25 " + kEuro << kEuro + "0,25";
    // Plain Overture, with no country suffix, keeps the dollar.
    QTest::addRow("overture plain") << "Overture"
                                    << "$0.25"
                                    << "$0.25";
}

void tst_lookup_rules::price()
{
    QFETCH(QString, engine);
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QCOMPARE(readPrice(cell, engine), written);
}

// Rows give the input text and what DecodeHTMLString should return. Percent escapes from a fixed
// set of punctuation are decoded in either hex case; any other escape, such as %20 or %41, is
// dropped whole. Decoding is a single pass, so "%252F" yields "%2F" and not "/", and a decoded
// percent is never read again as the start of an escape.
void tst_lookup_rules::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::addRow("slash and colon") << "http%3A%2F%2Fa.com%2Fx"
                                     << "http://a.com/x";
    QTest::addRow("lower case escapes") << "a%2fb%3ac"
                                        << "a/b:c";
    QTest::addRow("blank escape dropped") << "a%20b"
                                          << "ab";
    QTest::addRow("unknown escape dropped") << "a%41b"
                                            << "ab";
    QTest::addRow("escaped escape decoded once") << "a%252Fb"
                                                 << "a%2Fb";
    QTest::addRow("decoded percent before a known escape") << "%2541"
                                                           << "%41";
    // An escape consumes the percent and the next two characters whatever they are. "%%2" is not
    // in the set, so it is dropped and "Fb" remains.
    QTest::addRow("percent inside an escape") << "a%%2Fb"
                                              << "aFb";
    QTest::addRow("same escape twice") << "%3A%3a"
                                       << "::";
    // If fewer than two characters follow a percent, the percent and that tail are dropped, so
    // "100%" gives "100" and "a%2" gives "a".
    QTest::addRow("lone percent at end") << "100%"
                                         << "100";
    QTest::addRow("short tail") << "a%2"
                                << "a";
    QTest::addRow("all listed")
        << "%7E%2E%2D%21%23%24%5E%26%28%29%2B%60%3D%7B%7D%7C%5B%5D%5C%5F%3A%27%3B%3C%3E%3F%2C%2F"
        << "~.-!#$^&()+`={}|[]\\_:';<>?,/";
    QTest::addRow("no escapes") << "plain"
                                << "plain";
}

void tst_lookup_rules::decode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeHTMLString(text), decoded);
}

void tst_lookup_rules::ownListing_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("curBid");
    QTest::addColumn<QString>("nextBid");

    // Each listing's price is "$0.0<position>".
    const QStringList seven = {"a.com", "b.com", "own.com", "d.com", "e.com", "f.com", "g.com"};
    // With seven listings priced $0.01 to $0.07, own.com in third place gives curBid $0.03 and
    // nextBid $0.04, the price at position 4.
    QTest::addRow("third of seven") << seven << "own.com"
                                    << "FindWhat" << true << 3 << "$0.03"
                                    << "$0.04";
    QTest::addRow("own with path") << seven << "OWN.com/landing"
                                   << "FindWhat" << true << 3 << "$0.03"
                                   << "$0.04";
    // No listing follows the own one, so nextBid is the engine's zero price: $0.00 here, and pound
    // or euro zero in the UK and DE rows. curBid stays the listing's own text, $0.02, and is not
    // re-signed.
    QTest::addRow("listing longer") << QStringList{"x.com", "http://www.own.com/page"} << "OWN.COM"
                                    << "FindWhat" << true << 2 << "$0.02"
                                    << "$0.00";
    QTest::addRow("own holds listing") << QStringList{"x.com", "own.com"} << "http://own.com/a"
                                       << "FindWhat" << true << 2 << "$0.02"
                                       << "$0.00";
    QTest::addRow("last uk") << QStringList{"x.com", "own.com"} << "own.com"
                             << "Overture(UK)" << true << 2 << "$0.02" << kPound + "0.00";
    QTest::addRow("last de") << QStringList{"own.com"} << "own.com"
                             << "Overture(DE)" << true << 1 << "$0.01" << kEuro + "0.00";
    // The first match wins. own.com is at 1 and own.com/b at 2, so the position is 1 and nextBid
    // is the second listing's $0.02, even though that listing is also own.
    QTest::addRow("twice in a row") << QStringList{"own.com", "own.com/b", "c.com"} << "own.com"
                                    << "FindWhat" << true << 1 << "$0.01"
                                    << "$0.02";
    // Listings with an empty address are skipped when finding the next bid, so $0.03 comes from
    // the third listing. When only an empty address follows, the zero price is used.
    QTest::addRow("empty address skipped for next") << QStringList{"own.com", "", "c.com"} << "own.com"
                                                    << "FindWhat" << true << 1 << "$0.01"
                                                    << "$0.03";
    QTest::addRow("only empty after") << QStringList{"own.com", ""} << "own.com"
                                      << "FindWhat" << true << 1 << "$0.01"
                                      << "$0.00";
    // An own address that is absent, or empty, gives not found, position 0 and empty bid strings.
    // The empty case shows that an empty own address does not match an empty listing address.
    QTest::addRow("not on page") << QStringList{"a.com", "b.com"} << "own.com"
                                 << "FindWhat" << false << 0 << ""
                                 << "";
    QTest::addRow("no own address") << QStringList{"a.com", ""} << ""
                                    << "FindWhat" << false << 0 << ""
                                    << "";
}

// Each Listing is brace-built from address, title and price. The price text encodes the 1-based
// position, so the third listing costs $0.03, which lets the expected bids be written without a
// lookup.
void tst_lookup_rules::ownListing()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, own);
    QFETCH(QString, engine);
    QList<Listing> listings;
    for (int i = 0; i < addresses.size(); ++i)
        listings.append({addresses[i], QStringLiteral("t"), QStringLiteral("$0.0%1").arg(i + 1)});
    const ListingFindings f = findOwnListing(listings, own, engine);
    QTEST(f.ownFound, "found");
    QTEST(f.ownPosition, "position");
    QTEST(f.curBid, "curBid");
    QTEST(f.nextBid, "nextBid");
    // positionBids holds the prices of the first five listings in page order, or of all listings
    // when there are fewer, whether or not the own address was found.
    QCOMPARE(f.positionBids.size(), qMin(5, int(addresses.size())));
    for (int i = 0; i < f.positionBids.size(); ++i)
        QCOMPARE(f.positionBids[i], QStringLiteral("$0.0%1").arg(i + 1));
}

// resultFileBytes writes one line per listing: address, title and price joined by ";#" and ended
// by CRLF. It uses a single-byte encoding in which é, the pound and the euro each take one byte.
// An empty address leaves the line starting with ";#", and an empty list gives an empty array.
void tst_lookup_rules::fileBytes()
{
    const QList<Listing> listings = {{"a.com", "Caf\u00e9", kPound + "0.25"}, {"", "No address", kEuro + "1.00"}};
    QCOMPARE(resultFileBytes(listings), QByteArray("a.com;#Caf\xe9;#\xa3"
                                                   "0.25\r\n;#No address;#\x80"
                                                   "1.00\r\n"));
    QCOMPARE(resultFileBytes({}), QByteArray());
}

// resultFilePath joins the base folder, "Results", the engine and the keyword plus ".dat". Keyword
// characters that could act as path syntax are percent-escaped: "?" becomes %3F, "/" becomes %2F,
// and the dots of a dots-only name become %2E. So "../../x" stays one file name inside the engine
// folder, and blanks are kept. An empty result means refusal: a 201-character keyword, an engine
// holding path syntax, or an empty engine.
void tst_lookup_rules::filePath_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("path");

    QTest::addRow("plain") << "FindWhat"
                           << "shoes"
                           << "/p/Results/FindWhat/shoes.dat";
    QTest::addRow("question mark") << "FindWhat"
                                   << "what is ppc?"
                                   << "/p/Results/FindWhat/what is ppc%3F.dat";
    QTest::addRow("slash") << "FindWhat"
                           << "a/b"
                           << "/p/Results/FindWhat/a%2Fb.dat";
    QTest::addRow("climbing") << "FindWhat"
                              << "../../x"
                              << "/p/Results/FindWhat/..%2F..%2Fx.dat";
    QTest::addRow("dots only") << "FindWhat"
                               << ".."
                               << "/p/Results/FindWhat/%2E%2E.dat";
    QTest::addRow("too long") << "FindWhat" << QString(201, QLatin1Char('k')) << "";
    QTest::addRow("engine refused") << "../x"
                                    << "shoes"
                                    << "";
    QTest::addRow("engine empty") << ""
                                  << "shoes"
                                  << "";
}

void tst_lookup_rules::filePath()
{
    QFETCH(QString, engine);
    QFETCH(QString, keyword);
    QTEST(resultFilePath(QStringLiteral("/p/"), engine, keyword), "path");
}

// Main creates only a QCoreApplication; the moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_lookup_rules)
#include "tst_lookup_rules.moc"
