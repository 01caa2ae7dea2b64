// The keyword grid's rules as values: which typed texts a column takes, the fallback range a new
// target leaves, the stored column order, the column widths, and typed or imported keyword lists.
#include "LocaleRuns.h"
#include "bidmanager/KeywordGridRules.h"
#include "bidmanager/KeywordImport.h"

#include <QLocale>
#include <QTest>

// Data-driven tests that check the keyword grid's pure rules by their return values: cell
// validation messages, fallback range adjustment, the stored column order, column widths, header
// tips, and keyword lists that are typed or imported.
class tst_keywordgridrules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a column, the typed text and the message expected back; an empty message
    // means the text is accepted.
    void validateCellEdit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        // Each column has its own fixed message, and the test compares these strings exactly, so a
        // change to the wording breaks these rows.
        const QString target = "Please enter a valid target position range.";
        const QString upper = "Please enter a valid Upper Limit bid value.";
        const QString lower = "Please enter a valid Lower Limit bid value.";
        const QString newBid = "Please enter a valid new bid value.";
        const QString url = "Please enter a valid URL value.";
        // For the Target column, a plain position or a low-high range is accepted, and every
        // position must lie between 1 and the last position passed in.
        const int t = int(BidGridColumn::Target);
        QTest::addRow("target 3") << t << "3"
                                  << "";
        QTest::addRow("target range") << t << "2-5"
                                      << "";
        QTest::addRow("target 10") << t << "10"
                                   << "";
        // A target must be made of whole numbers, so a decimal is refused whether it is the whole
        // text or one bound of a range.
        QTest::addRow("target decimal") << t << "2.5" << target;
        QTest::addRow("target empty") << t << "" << target;
        QTest::addRow("target lone dash") << t << "-" << target;
        QTest::addRow("target letter") << t << "a" << target;
        QTest::addRow("target words") << t << "2 to 5" << target;
        // A dash is accepted only between two numbers; a dash with nothing on one side, or a
        // second dash, is refused.
        QTest::addRow("target dash first") << t << "-5" << target;
        QTest::addRow("target dash last") << t << "5-" << target;
        QTest::addRow("target two dashes") << t << "1-2-3" << target;
        QTest::addRow("target decimal bound") << t << "2.5-4" << target;
        // 99999 does not fit in the 16-bit type that carries the last position, so this bound is
        // refused.
        QTest::addRow("target bound past 16 bits") << t << "1-99999" << target;
        // The last position is 10.
        QTest::addRow("target the first") << t << "1"
                                          << "";
        // With 10 as the last position, 11 is refused, and 1 and 10 are the edges that are still
        // accepted.
        QTest::addRow("target past the last") << t << "11" << target;
        QTest::addRow("target 0") << t << "0" << target;
        QTest::addRow("target far past the last") << t << "99999" << target;
        // The low bound of a range must not be above the high bound, but equal bounds, as in 3-3,
        // are accepted.
        QTest::addRow("target range the wrong way round") << t << "5-2" << target;
        QTest::addRow("target range of 0") << t << "0-0" << target;
        QTest::addRow("target range past the last") << t << "2-15" << target;
        QTest::addRow("target range of the whole list") << t << "1-10"
                                                        << "";
        QTest::addRow("target range of one") << t << "3-3"
                                             << "";
        // Blanks around the numbers and around the dash are ignored.
        QTest::addRow("target range with blanks") << t << " 2 - 5 "
                                                  << "";
        // Only the ASCII hyphen separates the bounds; the Unicode minus sign makes the text
        // invalid.
        QTest::addRow("target minus sign") << t << QStringLiteral("2\u22125") << target;

        // Bid columns accept a currency prefix ($, EUR, €) and a comma as the decimal mark, and
        // they refuse any negative value, including -0.
        const int u = int(BidGridColumn::UpperLimit);
        QTest::addRow("upper 0.25") << u << "0.25"
                                    << "";
        QTest::addRow("upper with sign") << u << "$1.10"
                                         << "";
        QTest::addRow("upper comma") << u << "1,10"
                                     << "";
        QTest::addRow("upper EUR") << u << "EUR 2"
                                   << "";
        QTest::addRow("upper letters") << u << "abc" << upper;
        QTest::addRow("upper empty") << u << "" << upper;
        QTest::addRow("upper negative") << u << "-0.50" << upper;
        QTest::addRow("upper negative after sign") << u << "$-1" << upper;
        QTest::addRow("upper negative zero") << u << "-0" << upper;
        // 1e40 is beyond the range of a float, so it is refused.
        QTest::addRow("upper past a float") << u << "1e40" << upper;
        // A comma is read as the decimal mark, so $1,000.00 holds two separators and is refused;
        // ",5" has only one and is accepted.
        QTest::addRow("upper with a group separator") << u << "$1,000.00" << upper;
        QTest::addRow("upper three parts") << u << "1.2.3" << upper;
        QTest::addRow("upper leading comma") << u << ",5"
                                             << "";
        QTest::addRow("upper euro") << u << QStringLiteral("\u20ac1,5") << "";
        QTest::addRow("lower letters") << int(BidGridColumn::LowerLimit) << "x" << lower;
        QTest::addRow("lower negative") << int(BidGridColumn::LowerLimit) << "-0.05" << lower;
        // The lower limit may be 0, but it may not be below 0.
        QTest::addRow("lower 0") << int(BidGridColumn::LowerLimit) << "0"
                                 << "";
        QTest::addRow("new bid 0.41") << int(BidGridColumn::NewBid) << "0.41"
                                      << "";
        QTest::addRow("new bid negative") << int(BidGridColumn::NewBid) << "-0.50" << newBid;
        QTest::addRow("new bid empty") << int(BidGridColumn::NewBid) << "" << newBid;
        // The Unicode minus sign and the en dash are refused for the new bid, just as the ASCII
        // minus is.
        QTest::addRow("new bid minus sign") << int(BidGridColumn::NewBid) << QStringLiteral("\u22125") << newBid;
        QTest::addRow("new bid en dash") << int(BidGridColumn::NewBid) << QStringLiteral("\u20135") << newBid;
        // The new bid column refuses exponent notation even when the value, as with 1e30, would
        // fit in a float.
        QTest::addRow("new bid exponent") << int(BidGridColumn::NewBid) << "1e30" << newBid;
        QTest::addRow("new bid 0,50") << int(BidGridColumn::NewBid) << "0,50"
                                      << "";

        // A URL needs text that is not empty, no empty label between dots, and a final label
        // longer than one letter.
        const int w = int(BidGridColumn::URL);
        QTest::addRow("url") << w << "www.shop.example"
                             << "";
        QTest::addRow("url empty") << w << "" << url;
        QTest::addRow("url two dots") << w << "www..example" << url;
        QTest::addRow("url short ending") << w << "www.shop.e" << url;
        // The keyword settings file is Windows-1252: what it cannot hold would come back as "?".
        QTest::addRow("url outside Windows-1252")
            << w << QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.\u0440\u0444/") << url;
        // The emoji, like the Cyrillic host name above, lies outside Windows-1252, so it is
        // refused.
        QTest::addRow("url with an emoji") << w << QStringLiteral("www.shop.example/\U0001F600") << url;
        // A line break inside the URL is refused.
        QTest::addRow("url with a line break") << w << "www.shop.example/a\nb" << url;
        // é and € both exist in Windows-1252, so this URL is accepted even though it is not ASCII.
        QTest::addRow("url in Windows-1252") << w << QStringLiteral("http://caf\u00e9.example/\u20ac") << "";
        // Quotes and semicolons are allowed in a URL.
        QTest::addRow("url with ; and quotes") << w << "'http://shop.example/a;b'"
                                               << "";

        // The Keyword column is not checked, so even empty text is accepted.
        QTest::addRow("keyword unchecked") << int(BidGridColumn::Keyword) << ""
                                           << "";
    }
    void validateCellEdit()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Every row uses 10 as the last position, and the target rows depend on that value.
        QCOMPARE(::validateCellEdit(BidGridColumn(column), text, 10), message);
    }

    // The same position texts are tried against different last positions to show that the upper
    // bound comes from the argument and not from a fixed value.
    void targetWithinTheEnginesLastPosition_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("last of five") << 5 << "5" << true;
        QTest::addRow("past the last of five") << 5 << "6" << false;
        QTest::addRow("range to the last of five") << 5 << "2-5" << true;
        QTest::addRow("range past the last of five") << 5 << "2-6" << false;
        QTest::addRow("only position") << 1 << "1" << true;
        QTest::addRow("past the only position") << 1 << "2" << false;
        QTest::addRow("twenty") << 20 << "15" << true;
    }
    void targetWithinTheEnginesLastPosition()
    {
        QFETCH(int, last);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The last position is passed as a 16-bit integer; an empty message counts as accepted.
        QCOMPARE(::validateCellEdit(BidGridColumn::Target, text, qint16(last)).isEmpty(), accepted);
    }

    // When the target lies in or above the fallback range, the low end is moved to target + 1;
    // when the old high end is at or below the target, the high end becomes the last position.
    void adjustFallbackRange_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("adjusted");

        // The last position is 10.
        QTest::addRow("past the range") << "5"
                                        << "3-4"
                                        << "6-10";
        // 3 lies inside 2-6, so the low end becomes 4 and the high end stays at 6.
        QTest::addRow("within the range") << "3"
                                          << "2-6"
                                          << "4-6";
        // The range is already above the target, so it is left as it is.
        QTest::addRow("before the range") << "1"
                                          << "3-6"
                                          << "3-6";
        // When the target is at or past the last position, nothing above it remains, so the range
        // is cleared.
        QTest::addRow("the last position") << "10"
                                           << "3-4"
                                           << "";
        // A target that is itself a range leaves the fallback range unchanged.
        QTest::addRow("a target range") << "2-5"
                                        << "3-4"
                                        << "3-4";
        QTest::addRow("beyond the last position") << "12"
                                                  << "3-4"
                                                  << "";
        // Ranges that lack a bound, or that have decimal bounds, are returned as given.
        QTest::addRow("open range") << "5"
                                    << "3-"
                                    << "3-";
        QTest::addRow("range without a low end") << "5"
                                                 << "-4"
                                                 << "-4";
        QTest::addRow("decimal bounds") << "5"
                                        << "2.5-4"
                                        << "2.5-4";
        QTest::addRow("no range") << "5"
                                  << ""
                                  << "";
        // A decimal target still moves the low end to target + 1: 2.5 + 1 gives 3.5, and 6 stays
        // the high end.
        QTest::addRow("decimal target") << "2.5"
                                        << "2-6"
                                        << "3.5-6";
        // A high end equal to the target counts as being at or below it: 6 in 2-6 gives 7 up to
        // the last position, 10.
        QTest::addRow("target at the high end") << "6"
                                                << "2-6"
                                                << "7-10";
    }
    // Every row uses 10 as the last position.
    void adjustFallbackRange()
    {
        QFETCH(QString, target);
        QFETCH(QString, range);
        QFETCH(QString, adjusted);
        QCOMPARE(::adjustFallbackRange(target, range, 10), adjusted);
    }

    // A stored order must hold each column index from 0 to 13 exactly once; any other text reads
    // back as the standard order.
    void columnOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");

        const QString standard = "0,1,2,3,4,5,6,7,8,9,10,11,12,13";
        QTest::addRow("default") << standard << standard;
        // A valid order that is not the standard one survives the round trip unchanged.
        QTest::addRow("url in front") << "1,2,3,4,5,6,7,8,9,10,11,12,0,13"
                                      << "1,2,3,4,5,6,7,8,9,10,11,12,0,13";
        // An empty string, a wrong count, a repeated index, a non-number, or an index outside 0 to
        // 13 each fall back to the standard order.
        QTest::addRow("none") << "" << standard;
        QTest::addRow("two items") << "1,2" << standard;
        QTest::addRow("a repeat") << "0,0,2,3,4,5,6,7,8,9,10,11,12,13" << standard;
        QTest::addRow("letters") << "a,1,2,3,4,5,6,7,8,9,10,11,12,13" << standard;
        QTest::addRow("fifteen items") << "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14" << standard;
        QTest::addRow("out of range") << "14,1,2,3,4,5,6,7,8,9,10,11,12,13" << standard;
        QTest::addRow("negative") << "-1,1,2,3,4,5,6,7,8,9,10,11,12,13" << standard;
    }
    void columnOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        // The stored text is parsed and then formatted again, so a valid order must come back byte
        // for byte.
        QCOMPARE(formatColumnOrder(parseColumnOrder(stored)), read);
    }

    // The expected widths fit shares of 4, 2 and 1 out of 17 parts (578 / 34 = 17).
    void columnWidths()
    {
        // 578 px share out as 136 (Keyword), 68 (URL) and 34 each; Status none.
        const auto widths = ::columnWidths(578);
        // The result is optional and is empty when the width is not positive.
        QVERIFY(widths);
        QCOMPARE((*widths)[size_t(BidGridColumn::Keyword)], 136);
        QCOMPARE((*widths)[size_t(BidGridColumn::URL)], 68);
        QCOMPARE((*widths)[size_t(BidGridColumn::Status)], 0);
        QCOMPARE((*widths)[size_t(BidGridColumn::Target)], 34);
        // Each rounded on its own: 9,650 gives 2,271, 1,135 and 568.
        const auto large = ::columnWidths(9650);
        QCOMPARE((*large)[size_t(BidGridColumn::Keyword)], 2271);
        QCOMPARE((*large)[size_t(BidGridColumn::URL)], 1135);
        QCOMPARE((*large)[size_t(BidGridColumn::NewBid)], 568);
        // A width of zero or below gives no widths at all, rather than zero widths.
        QVERIFY(!::columnWidths(0));
        QVERIFY(!::columnWidths(-5));
    }

    // The tips are compared as exact strings, including their wording and spelling.
    void headerTips()
    {
        QCOMPARE(headerToolTip(BidGridColumn::Target), QStringLiteral("Your desired target position"));
        QCOMPARE(headerToolTip(BidGridColumn::UpperLimit),
                 QStringLiteral("Upper Limit bid amount you want to spent for this keyword"));
        QCOMPARE(headerToolTip(BidGridColumn::Keyword), QStringLiteral("Search term."));
        QVERIFY(headerToolTip(BidGridColumn::Status).isEmpty());
        // The loop skips only the last index, so Status's empty tip passes only while Status is
        // the last column.
        for (int c = 0; c < kBidGridColumnCount - 1; ++c)
            QVERIFY(!headerToolTip(BidGridColumn(c)).isEmpty());
    }

    // Typed text is split into lines, each line is trimmed, blank lines are dropped, and repeats
    // are dropped without regard to case, keeping the first.
    void typedKeywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        // "SHOES" repeats "shoes" in another case, so only the first spelling is kept.
        QTest::addRow("line feeds") << "shoes\n\nboots\nSHOES" << QStringList{"shoes", "boots"};
        QTest::addRow("cr lf") << "shoes\r\nboots\r\n" << QStringList{"shoes", "boots"};
        // CR alone, LF alone and CR LF all end a line.
        QTest::addRow("cr alone") << "shoes\rboots" << QStringList{"shoes", "boots"};
        QTest::addRow("blanks around") << "  red shoes \n \n" << QStringList{"red shoes"};
        // Text made only of line breaks gives an empty list.
        QTest::addRow("nothing") << "\n\n" << QStringList{};
    }
    void typedKeywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QCOMPARE(keywordimport::typedKeywords(text), keywords);
    }

    // The bytes are first decoded by decodeImport and then split by the separator that is named.
    void importedKeywords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("keywords");

        // The "One keyword per line" choice is matched without regard to case and splits on CR, LF
        // or CR LF.
        const QString perLine = "One keyword per line";
        QTest::addRow("cr lf") << QByteArray("shoes\r\nboots\r\n") << perLine << QStringList{"shoes", "boots"};
        QTest::addRow("lf") << QByteArray("shoes\nboots") << perLine << QStringList{"shoes", "boots"};
        QTest::addRow("cr") << QByteArray("shoes\rboots\r") << perLine << QStringList{"shoes", "boots"};
        QTest::addRow("any case") << QByteArray("shoes\nboots") << "ONE KEYWORD PER LINE"
                                  << QStringList{"shoes", "boots"};
        // Valid UTF-8 is read as UTF-8, with or without its byte order mark; the mark is removed
        // from the first keyword.
        QTest::addRow("utf-8") << QByteArray("caf\xc3\xa9\n\xc2\xa3 off") << perLine
                               << QStringList{QString::fromUtf8("café"), QString::fromUtf8("£ off")};
        QTest::addRow("utf-8 with a mark")
            << QByteArray("\xef\xbb\xbfshoes\nboots") << perLine << QStringList{"shoes", "boots"};
        // Bytes that are not valid UTF-8 are read as Windows-1252, including a lone byte at the
        // very end of the file.
        QTest::addRow("windows-1252") << QByteArray("caf\xe9\n\xa3 off\n\x80 deal") << perLine
                                      << QStringList{QString::fromUtf8("café"), QString::fromUtf8("£ off"),
                                                     QString::fromUtf8("€ deal")};
        QTest::addRow("windows-1252 at the end")
            << QByteArray("caf\xe9") << perLine << QStringList{QString::fromUtf8("café")};
        // With another separator, each line break becomes a blank first, so "red" at the end of
        // one line and "boots" at the start of the next join into "red boots".
        QTest::addRow("comma across two lines")
            << QByteArray("shoes,red\r\nboots,hats") << "," << QStringList{"shoes", "red boots", "hats"};
        // Tabs become blanks, and empty pieces between two separators are dropped.
        QTest::addRow("tabs become blanks") << QByteArray("a\tb;c") << ";" << QStringList{"a b", "c"};
        QTest::addRow("typed separator") << QByteArray("shoes/boots//hats") << "/"
                                         << QStringList{"shoes", "boots", "hats"};
        // Saved as "Unicode": UTF-16 with its byte order mark, little or big endian.
        const auto utf16 = [](const QString &text, bool bigEndian) {
            // The mark comes first and sets the byte order; each character is then written as two
            // bytes in that order.
            QByteArray out = bigEndian ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2);
            // Each QChar is one UTF-16 code unit, which is enough for the texts used here.
            for (const QChar c : text) {
                const char high = char(c.unicode() >> 8);
                const char low = char(c.unicode() & 0xff);
                out += bigEndian ? high : low;
                out += bigEndian ? low : high;
            }
            return out;
        };
        // Both byte orders are decoded through their marks and give the same keywords as the 8-bit
        // forms.
        QTest::addRow("utf-16 le") << utf16(QString::fromUtf8("shoes\r\ncafé\r\n"), false) << perLine
                                   << QStringList{"shoes", QString::fromUtf8("café")};
        QTest::addRow("utf-16 be") << utf16(QString::fromUtf8("boots\n€ deal"), true) << perLine
                                   << QStringList{"boots", QString::fromUtf8("€ deal")};
    }
    void importedKeywords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QStringList, keywords);
        QCOMPARE(keywordimport::importedKeywords(keywordimport::decodeImport(bytes), separator), keywords);
    }
};

CORVANE_LOCALES_GUILESS_MAIN(tst_keywordgridrules)
#include "tst_keywordgridrules.moc"
