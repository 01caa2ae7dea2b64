/*
 * Checks how money text is read under every locale that localeruns lists. Each data row name
 * begins with a locale, and init switches to that locale before the row runs. amounttext::read
 * gives a float or nothing, and isAmount must agree with it. amounttext::Amount keeps the decimal
 * as written, for exact ordering and for the plain text an engine is sent. CsngX, IsCurrency and
 * IsNumeric are checked on the same kinds of text. CsngX gives 0 for text that is not an amount,
 * and IsCurrency and IsNumeric give the same answer on every row.
 */
#include "LocaleRuns.h"
#include "data/AmountText.h"
#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <QTest>

#include <cmath>

// Money text as the records, the optimiser and the grid read it: one reading, the same under every
// locale users have, so each table runs under en_US, de_DE and fr_FR.
class tst_moneytext : public QObject
{
    Q_OBJECT

    static void addLocales(const std::function<void(const char *locale)> &rows)
    {
        // Calls rows once for each locale, passing the part before the first dot, so "de_DE.UTF-8"
        // becomes the row prefix "de_DE".
        for (const QString &locale : localeruns::names())
            rows(qPrintable(locale.section('.', 0, 0)));
    }

private slots:
    void init()
    {
        // The row names start with the locale.
        const QString locale = QString::fromLatin1(QTest::currentDataTag()).section(' ', 0, 0) + ".UTF-8";
        if (localeruns::names().contains(locale))
            QVERIFY(localeruns::use(locale));
    }
    // Restores the locale that was in use before the tests ran.
    void cleanupTestCase() { localeruns::reset(); }

    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<float>("value");
        addLocales([](const char *l) {
            // Point and comma are both read as the decimal mark under every locale, so the reading
            // never follows the locale's own separator.
            QTest::addRow("%s point", l) << "0.50" << true << 0.5f;
            QTest::addRow("%s comma", l) << "0,50" << true << 0.5f;
            QTest::addRow("%s dollar", l) << "$0.50" << true << 0.5f;
            // A leading mark with no whole digits still reads: ",5" gives 0.5.
            QTest::addRow("%s leading comma", l) << ",5" << true << 0.5f;
            QTest::addRow("%s leading point", l) << ".5" << true << 0.5f;
            // A trailing mark with no fraction reads as the whole number.
            QTest::addRow("%s trailing point", l) << "5." << true << 5.0f;
            QTest::addRow("%s euro in front", l) << QStringLiteral("\u20ac1,5") << true << 1.5f;
            QTest::addRow("%s euro behind", l) << QStringLiteral("1,5 \u20ac") << true << 1.5f;
            // EUR may follow the number with or without a blank, in any letter case.
            QTest::addRow("%s EUR behind", l) << "0,50 EUR" << true << 0.5f;
            QTest::addRow("%s eur behind in small letters", l) << "0,50eur" << true << 0.5f;
            QTest::addRow("%s pound", l) << QStringLiteral("\u00a30.05") << true << 0.05f;
            QTest::addRow("%s blanks around", l) << " \t0.50 " << true << 0.5f;
            // No-break spaces around the text are trimmed like ordinary blanks.
            QTest::addRow("%s no-break spaces around", l) << QStringLiteral("\u00a00.50\u00a0") << true << 0.5f;
            QTest::addRow("%s blank after the sign", l) << "$ 2.5" << true << 2.5f;
            QTest::addRow("%s minus", l) << "-0.5" << true << -0.5f;
            // The minus may come before or after the currency sign, but only once (see "two minus
            // signs").
            QTest::addRow("%s minus before the sign", l) << "-$0.50" << true << -0.5f;
            QTest::addRow("%s minus after the sign", l) << "$-0.50" << true << -0.5f;
            QTest::addRow("%s whole", l) << "7" << true << 7.0f;
            // The exact decimal of the largest float reads as that float, not as infinity.
            QTest::addRow("%s largest float", l)
                << "340282346638528859811704183484516925440" << true << std::numeric_limits<float>::max();
            // Only one decimal mark is allowed, so a group separator or a second mark makes the
            // whole text no amount.
            QTest::addRow("%s three parts", l) << "1.2.3" << false << 0.0f;
            QTest::addRow("%s group and decimal", l) << "1.000,50" << false << 0.0f;
            QTest::addRow("%s group separator", l) << "$1,000.00" << false << 0.0f;
            QTest::addRow("%s blank inside", l) << "1 000" << false << 0.0f;
            // Exponent notation is refused, whatever its size.
            QTest::addRow("%s exponent", l) << "1e30" << false << 0.0f;
            // Only the ASCII hyphen counts as minus. The Unicode minus sign, the en dash and a
            // plus sign are all refused.
            QTest::addRow("%s minus sign", l) << QStringLiteral("\u22125") << false << 0.0f;
            QTest::addRow("%s en dash", l) << QStringLiteral("\u20135") << false << 0.0f;
            QTest::addRow("%s plus", l) << "+5" << false << 0.0f;
            QTest::addRow("%s two minus signs", l) << "-$-5" << false << 0.0f;
            // At most one currency mark is allowed, and "$" only in front.
            QTest::addRow("%s two currency signs", l) << "$0.50 EUR" << false << 0.0f;
            QTest::addRow("%s dollar behind", l) << "0.50$" << false << 0.0f;
            QTest::addRow("%s a letter in front", l) << "x1" << false << 0.0f;
            QTest::addRow("%s trailing text", l) << "0.10 per click" << false << 0.0f;
            QTest::addRow("%s empty", l) << "" << false << 0.0f;
            QTest::addRow("%s blanks", l) << "  " << false << 0.0f;
            QTest::addRow("%s sign alone", l) << "$" << false << 0.0f;
            QTest::addRow("%s mark alone", l) << "." << false << 0.0f;
            QTest::addRow("%s minus alone", l) << "-" << false << 0.0f;
            // A number just above the largest float is refused rather than rounded or turned into
            // infinity.
            QTest::addRow("%s beyond a float", l) << "340282366920938463463374607431768211456" << false << 0.0f;
        });
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(bool, amount);
        QFETCH(float, value);
        // read and isAmount must give the same verdict. The value is compared only when the text
        // is an amount.
        const std::optional<float> read = amounttext::read(text);
        QCOMPARE(read.has_value(), amount);
        QCOMPARE(amounttext::isAmount(text), amount);
        if (amount)
            QCOMPARE(*read, value);
    }

    // An amount's decimal as written, with "." as the point: what an engine is sent.
    void plainDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        addLocales([](const char *l) {
            // The plain text always uses "." as the mark, whatever mark the input used.
            QTest::addRow("%s comma", l) << "1,50"
                                         << "1.50";
            QTest::addRow("%s dollar", l) << "$1.50"
                                          << "1.50";
            // The currency mark and its blank are dropped from the plain text.
            QTest::addRow("%s EUR in front", l) << "EUR 2"
                                                << "2";
            QTest::addRow("%s EUR behind", l) << "0,50 EUR"
                                              << "0.50";
            QTest::addRow("%s euro sign", l) << QStringLiteral("\u20ac1,5") << "1.5";
            // A leading mark gains a zero ("$.5" gives "0.5"), while a trailing mark is dropped
            // ("5." gives "5").
            QTest::addRow("%s leading point", l) << "$.5"
                                                 << "0.5";
            QTest::addRow("%s trailing point", l) << "5."
                                                  << "5";
            // All nine fraction digits are kept, though a float cannot hold them. Only the
            // surrounding blanks are trimmed.
            QTest::addRow("%s more digits than a float holds", l) << " 0.500000001 "
                                                                  << "0.500000001";
            QTest::addRow("%s beyond seven digits", l) << "12345.678"
                                                       << "12345.678";
            QTest::addRow("%s minus before the sign", l) << "-$0.50"
                                                         << "-0.50";
            // Leading and trailing zeros stay as written.
            QTest::addRow("%s zeros kept as written", l) << "007.50"
                                                         << "007.50";
        });
    }
    void plainDecimal()
    {
        QFETCH(QString, text);
        const std::optional<amounttext::Amount> amount = amounttext::Amount::read(text);
        QVERIFY(amount);
        QTEST(amount->plainText(), "plain");
        // The Amount's float value must equal what amounttext::read gives for the same text.
        QCOMPARE(amount->value(), *amounttext::read(text));
    }

    void noAmountIsNoDecimal()
    {
        // Text that read refuses is refused by Amount::read too. The text is used as the failure
        // message.
        for (const char *text : {"", "1.2.3", "$1,000.00", "1e30", "n/a"})
            QVERIFY2(!amounttext::Amount::read(QString::fromLatin1(text)), text);
    }

    // Two amounts are ordered by their decimals exactly, where single precision sees no difference.
    void exactOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1: a below b, 0: equal, 1: a above b
        addLocales([](const char *l) {
            // 0.500000001 and 0.50 become the same float, but the stored decimals still order
            // them.
            QTest::addRow("%s a hair above", l) << "0.500000001"
                                                << "0.50" << 1;
            // 12345.68 is above 12345.678 because the decimals are compared, not floats with their
            // seven significant digits.
            QTest::addRow("%s rounded up to cents", l) << "12345.68"
                                                       << "12345.678" << 1;
            QTest::addRow("%s below by a mil", l) << "0.55"
                                                  << "0.555" << -1;
            QTest::addRow("%s forms of one amount", l) << "$0.50"
                                                       << "0,5 EUR" << 0;
            // Trailing zeros, leading zeros and a leading mark do not change the value: each pair
            // compares equal.
            QTest::addRow("%s trailing zeros", l) << "1"
                                                  << "1.000" << 0;
            QTest::addRow("%s leading zeros", l) << "007"
                                                 << "7" << 0;
            QTest::addRow("%s leading point", l) << ".5"
                                                 << "0.5" << 0;
            QTest::addRow("%s more whole digits", l) << "10"
                                                     << "9.99" << 1;
            // "-0" compares equal to zero, so the sign of zero plays no part in ordering.
            QTest::addRow("%s negative zero", l) << "-0"
                                                 << "0.00" << 0;
            QTest::addRow("%s negative below zero", l) << "-0.5"
                                                       << "0" << -1;
            QTest::addRow("%s larger negative lower", l) << "-1"
                                                         << "-0.5" << -1;
            // Two integers that round to the same float are still ordered by their last digit.
            QTest::addRow("%s equal as floats", l) << "340282346638528859811704183484516925440"
                                                   << "340282346638528859811704183484516925439" << 1;
        });
    }
    void exactOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<amounttext::Amount> x = amounttext::Amount::read(a);
        const std::optional<amounttext::Amount> y = amounttext::Amount::read(b);
        QVERIFY(x && y);
        // Maps a std::strong_ordering to -1, 0 or 1 so it can be compared with the table's order
        // column.
        const auto sign = [](std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; };
        QCOMPARE(sign(*x <=> *y), order);
        // Swapping the operands must reverse the order.
        QCOMPARE(sign(*y <=> *x), -order);
        // Equality must agree with three-way comparison.
        QCOMPARE(*x == *y, order == 0);
    }

    void negativeZeroKeepsItsSign()
    {
        // The grid and the dialog refuse "-0" as they refuse any minus sign.
        QVERIFY(std::signbit(*amounttext::read(QStringLiteral("-0"))));
        // isBidAmount refuses any minus, even on zero and even after the currency sign, while
        // plain "0" passes.
        QVERIFY(!amounttext::isBidAmount(QStringLiteral("-0")));
        QVERIFY(!amounttext::isBidAmount(QStringLiteral("$-0.50")));
        QVERIFY(amounttext::isBidAmount(QStringLiteral("0")));
        // Unlike read, CsngX gives positive zero for "-0".
        QCOMPARE(CsngX(QStringLiteral("-0")), 0.0f);
        QVERIFY(!std::signbit(CsngX(QStringLiteral("-0"))));
    }

    void csngx_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        addLocales([](const char *l) {
            QTest::addRow("%s dollar", l) << "$1.25" << 1.25f;
            QTest::addRow("%s comma EUR", l) << "1,25 EUR" << 1.25f;
            // A lower-case "eur" in front of the number is accepted as a currency mark.
            QTest::addRow("%s eur in front in small letters", l) << "eur2,50" << 2.5f;
            QTest::addRow("%s pound", l) << QStringLiteral("\u00a30.05") << 0.05f;
            QTest::addRow("%s euro sign", l) << QStringLiteral("\u20ac3") << 3.0f;
            QTest::addRow("%s negative", l) << "-0.5" << -0.5f;
            QTest::addRow("%s empty", l) << "" << 0.0f;
            QTest::addRow("%s letters", l) << "abc" << 0.0f;
            // Text that is not an amount, such as one with a group separator, reads 0 rather than
            // failing.
            QTest::addRow("%s thousands separator is no amount", l) << "$1,234.56" << 0.0f;
            QTest::addRow("%s minus before sign", l) << "-$0.50" << -0.5f;
            QTest::addRow("%s leading point", l) << ".5" << 0.5f;
            QTest::addRow("%s leading comma EUR", l) << ",5 EUR" << 0.5f;
            QTest::addRow("%s blanks inside", l) << "$1 2.5" << 0.0f;
            QTest::addRow("%s trailing text", l) << "0.10 per click" << 0.0f;
            QTest::addRow("%s exponent", l) << "1e2" << 0.0f;
            // Exponents read 0 whether or not their value would fit a float.
            QTest::addRow("%s exponent beyond a float", l) << "1e60" << 0.0f;
            QTest::addRow("%s minus sign U+2212", l) << QStringLiteral("\u22125") << 0.0f;
            QTest::addRow("%s plain number", l) << "7" << 7.0f;
            QTest::addRow("%s lone point", l) << "." << 0.0f;
        });
    }
    void csngx()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QCOMPARE(CsngX(text), value);
    }

    // A number beyond a float is no amount: it reads 0 and raises nothing, so one such bid cannot
    // stop the work on an account's other keywords.
    void csngxBeyondAFloatReadsZero_data()
    {
        QTest::addColumn<QString>("text");
        // A 1 followed by 39 zeros is 1e39, above the largest float of about 3.4e38.
        QTest::addRow("beyond single precision") << "1" + QString(39, '0');
        QTest::addRow("exponent beyond single precision") << "1e39";
        // 400 nines exceed even double precision, so the text cannot be narrowed from a double
        // either.
        QTest::addRow("beyond double precision") << "$" + QString(400, '9');
        // The negative row uses a comma mark so that the minus and comma paths are reached as
        // well.
        QTest::addRow("negative beyond double precision") << "-" + QString(400, '9') + ",5";
    }
    void csngxBeyondAFloatReadsZero()
    {
        QFETCH(QString, text);
        // A RuntimeError is caught so that the row fails with its description instead of ending
        // the run.
        try {
            QCOMPARE(CsngX(text), 0.0f);
        } catch (const RuntimeError &e) {
            QFAIL(qPrintable("raised: " + e.description));
        }
        // IsCurrency must also refuse such text, so callers that check it first never reach CsngX
        // with it.
        QVERIFY(!IsCurrency(text));
    }

    void csngxUnderflowReadsZero()
    {
        // A tiny exponent and a fraction with 400 leading zeros both read as 0.
        QCOMPARE(CsngX(QStringLiteral("1e-400")), 0.0f);
        QCOMPARE(CsngX("0." + QString(400, '0') + "1"), 0.0f);
    }

    void isCurrency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("money");
        addLocales([](const char *l) {
            QTest::addRow("%s dollar", l) << "$1.25" << true;
            QTest::addRow("%s plain", l) << "0.5" << true;
            QTest::addRow("%s negative passes", l) << "-0.5" << true;
            QTest::addRow("%s empty", l) << "" << false;
            QTest::addRow("%s lone dollar", l) << "$" << false;
            // A group separator followed by a decimal mark is two marks, so the text is not money.
            QTest::addRow("%s two points", l) << "$1,234.56" << false;
            QTest::addRow("%s comma EUR", l) << "1,25 EUR" << true;
            QTest::addRow("%s EUR in front", l) << "EUR 2" << true;
            QTest::addRow("%s letters", l) << "$abc" << false;
            // "1,234" passes because the comma is read as the decimal mark (1.234), not as a group
            // separator.
            QTest::addRow("%s comma read as point", l) << "1,234" << true;
            QTest::addRow("%s point read as point", l) << "1.250" << true;
            QTest::addRow("%s group separator", l) << "$1 234" << false;
            QTest::addRow("%s exponent", l) << "1e3" << false;
            // A blank between the sign and the number, and blanks around the text, are accepted.
            QTest::addRow("%s blanks around", l) << "$ 2.5 " << true;
            QTest::addRow("%s leading letter", l) << "x1" << false;
            QTest::addRow("%s trailing letters", l) << "1x" << false;
            QTest::addRow("%s en dash", l) << QStringLiteral("\u20135") << false;
        });
    }
    void isCurrency()
    {
        QFETCH(QString, text);
        // IsCurrency and IsNumeric must give the same verdict on every row.
        QTEST(IsCurrency(text), "money");
        QTEST(IsNumeric(text), "money");
    }
};

QTEST_GUILESS_MAIN(tst_moneytext)
#include "tst_moneytext.moc"
