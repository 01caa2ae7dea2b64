/*
 * Checks the money helpers that bid arithmetic relies on: rounding a float to cents, writing a
 * float as plain or two-decimal text, and reading increments, whole positions and position ranges
 * from user text. addLocales builds every data table once per locale. init reads the locale back
 * from the start of each row's tag and makes it the default, so a helper that read numbers through
 * the default locale would fail the de_DE copy of a row. cleanupTestCase puts the C locale back
 * once all tests have run.
 */
#include "bidmanager/BidMoney.h"
#include "bidmanager/BidOptimiser.h"

#include <QTest>

#include <optional>

// The money rules of bid arithmetic. Texts are written with "." whatever the user's locale, so
// every table runs under en_US and de_DE.
class tst_bidmoney : public QObject
{
    Q_OBJECT

    static void addLocales(const std::function<void(const char *locale)> &rows)
    {
        // Runs the row body once per locale and passes it the locale's name, which each body puts
        // first in every row name; init depends on that prefix, so a locale name must not contain
        // a blank.
        for (const char *locale : {"en_US", "de_DE"})
            rows(locale);
    }

private slots:
    void init()
    {
        // The row names start with the locale.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // section takes the text before the first blank, e.g. "de_DE" from "de_DE zero"; init runs
        // before every row, so each row sees its own locale.
        QLocale::setDefault(QLocale(tag.section(' ', 0, 0)));
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void roundToCents_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("rounded");
        addLocales([](const char *l) {
            // Half-cent values that a float holds exactly, such as 0.125f and 0.375f, go to the
            // even cent, so 0.125 gives 0.12 and 0.375 gives 0.38 rather than both going upward.
            QTest::addRow("%s half goes to the even cent below", l) << 0.125f << 0.12f;
            QTest::addRow("%s half goes to the even cent above", l) << 0.375f << 0.38f;
            // 0.285f and 0.245f are not exact halves as floats, so they round by the side of the
            // half their float lies on; 0.245f goes to 0.25 even though the even cent is 0.24.
            QTest::addRow("%s a float just below the half rounds down", l) << 0.285f << 0.28f;
            QTest::addRow("%s a float just above the half rounds up", l) << 0.245f << 0.25f;
            // 0.41f - 0.40f is not exactly 0.01f, yet after rounding it must equal the float of
            // 0.01 bit for bit.
            QTest::addRow("%s difference of a cent", l) << 0.41f - 0.40f << 0.01f;
            QTest::addRow("%s difference slightly over a fifth", l) << 0.6f - 0.4f << 0.2f;
            QTest::addRow("%s negative half", l) << -0.125f << -0.12f;
            QTest::addRow("%s zero", l) << 0.0f << 0.0f;
            QTest::addRow("%s whole", l) << 3.0f << 3.0f;
        });
    }
    void roundToCents()
    {
        QFETCH(float, value);
        QFETCH(float, rounded);
        // Exactly: a cent-rounded gap is compared with the increment's float.
        const float actual = money::roundToCents(value);
        // Nine significant digits are enough to tell two different floats apart in the failure
        // message.
        QVERIFY2(actual == rounded, qPrintable(QString::number(double(actual), 'g', 9)));
    }

    void texts_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("twoDecimals");
        addLocales([](const char *l) {
            QTest::addRow("%s tenths", l) << 0.4f << "0.4"
                                          << "0.40";
            QTest::addRow("%s cents", l) << 0.41f << "0.41"
                                         << "0.41";
            // The plain text keeps the digits the float shows, and the two-decimal text rounds
            // those digits half up: 0.28f + 0.005f prints as 0.285 and then 0.29, while
            // roundToCents gives 0.28 for the float 0.285f.
            QTest::addRow("%s sum of a half-cent increment", l) << 0.28f + 0.005f << "0.285"
                                                                << "0.29";
            QTest::addRow("%s just below a half cent", l) << 0.284999f << "0.284999"
                                                          << "0.28";
            QTest::addRow("%s whole", l) << 3.0f << "3"
                                         << "3.00";
            QTest::addRow("%s carry into the units", l) << 0.995f << "0.995"
                                                        << "1.00";
            QTest::addRow("%s carry into a new digit", l) << 99.999f << "99.999"
                                                          << "100.00";
            QTest::addRow("%s sum with float noise", l) << 0.1f + 0.2f << "0.3"
                                                        << "0.30";
            // Plain text stops at seven significant digits, so 1/3 prints as 0.3333333 and
            // 12345678 as 12345680, and it never uses exponent form however small or large the
            // value.
            QTest::addRow("%s seven significant digits", l) << 1.0f / 3.0f << "0.3333333"
                                                            << "0.33";
            QTest::addRow("%s small without exponent", l) << 0.00001f << "0.00001"
                                                          << "0.00";
            QTest::addRow("%s large without exponent", l) << 12345678.0f << "12345680"
                                                          << "12345680.00";
            QTest::addRow("%s negative", l) << -0.285f << "-0.285"
                                            << "-0.29";
            // A negative amount that rounds to zero cents prints as 0.00, with no minus sign.
            QTest::addRow("%s negative rounding to nothing", l) << -0.001f << "-0.001"
                                                                << "0.00";
            QTest::addRow("%s zero", l) << 0.0f << "0"
                                        << "0.00";
        });
    }
    void texts()
    {
        QFETCH(float, value);
        QTEST(money::plainText(value), "plain");
        QTEST(money::twoDecimalText(value), "twoDecimals");
        // The plain text reads back as the same number of cents.
        QFETCH(QString, plain);
        // For 0.28f + 0.005f both sides give 0.29.
        QCOMPARE(money::twoDecimalText(plain), money::twoDecimalText(value));
    }

    void twoDecimalsOfMoneyText()
    {
        // twoDecimalText also takes money as users write it: a leading currency sign, a comma
        // decimal followed by a currency name, or a trailing point; 0.455 rounds half up to 0.46.
        QCOMPARE(money::twoDecimalText(QStringLiteral("$0.455")), QStringLiteral("0.46"));
        QCOMPARE(money::twoDecimalText(QStringLiteral("1,5 EUR")), QStringLiteral("1.50"));
        QCOMPARE(money::twoDecimalText(QStringLiteral("1.")), QStringLiteral("1.00"));
    }

    void increment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<float>("value");
        addLocales([](const char *l) {
            QTest::addRow("%s point", l) << "0.01" << true << 0.01f;
            // Increments accept a point or a comma as the decimal mark, blanks around and an
            // exponent, but refuse a currency sign, trailing text, a group separator beside a
            // decimal point and a value a float cannot hold; unlike twoDecimalText, "$0.01" is not
            // read.
            QTest::addRow("%s comma is a decimal point, never a thousands separator", l) << "0,01" << true << 0.01f;
            QTest::addRow("%s blanks around", l) << " 0.05 " << true << 0.05f;
            QTest::addRow("%s exponent", l) << "1e-2" << true << 0.01f;
            QTest::addRow("%s whole", l) << "1" << true << 1.0f;
            QTest::addRow("%s letters", l) << "abc" << false << 0.0f;
            QTest::addRow("%s empty", l) << "" << false << 0.0f;
            QTest::addRow("%s two separators", l) << "1,000.5" << false << 0.0f;
            QTest::addRow("%s currency sign", l) << "$0.01" << false << 0.0f;
            QTest::addRow("%s trailing text", l) << "0.01x" << false << 0.0f;
            QTest::addRow("%s beyond a float", l) << "1e39" << false << 0.0f;
        });
    }
    void increment()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(float, value);
        const std::optional<float> inc = money::increment(text);
        QCOMPARE(inc.has_value(), number);
        if (number)
            QCOMPARE(*inc, value);
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<int>("value");
        addLocales([](const char *l) {
            QTest::addRow("%s digits", l) << "3" << true << 3;
            // A fractional position rounds half to even, 2.5 to 2 and 3,5 to 4, and the result
            // must fit in 16 signed bits: 32767 is read, while 32768 and 1e5 are refused rather
            // than wrapped.
            QTest::addRow("%s half to even below", l) << "2.5" << true << 2;
            QTest::addRow("%s half to even above", l) << "3,5" << true << 4;
            QTest::addRow("%s blanks", l) << " 4 " << true << 4;
            QTest::addRow("%s negative", l) << "-3" << true << -3;
            QTest::addRow("%s largest", l) << "32767" << true << 32767;
            QTest::addRow("%s beyond 16 bits", l) << "32768" << false << 0;
            QTest::addRow("%s exponent beyond 16 bits", l) << "1e5" << false << 0;
            QTest::addRow("%s letters", l) << "x" << false << 0;
            QTest::addRow("%s empty", l) << "" << false << 0;
            QTest::addRow("%s trailing dash", l) << "3-" << false << 0;
        });
    }
    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(int, value);
        const std::optional<qint16> whole = money::wholeNumber(text);
        QCOMPARE(whole.has_value(), number);
        if (number)
            QCOMPARE(int(*whole), value);
    }

    void inPositionRange_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("inRange");
        addLocales([](const char *l) {
            // A position is in range when it is at or better than the range's worse, larger end: 1
            // and 2 pass against "2" while 3 does not, and against "2-4" 4 passes while 5 fails.
            QTest::addRow("%s below a single position", l) << "3"
                                                           << "2" << false;
            QTest::addRow("%s at a single position", l) << "2"
                                                        << "2" << true;
            QTest::addRow("%s above a single position", l) << "1"
                                                           << "2" << true;
            QTest::addRow("%s at the worse end", l) << "4"
                                                    << "2-4" << true;
            QTest::addRow("%s below the worse end", l) << "5"
                                                       << "2-4" << false;
            QTest::addRow("%s better than the range", l) << "1"
                                                         << "2-4" << true;
            // An empty position counts as in range, but a range with no number never matches;
            // blanks before the position and around the dash are ignored.
            QTest::addRow("%s empty position", l) << ""
                                                  << "2" << true;
            QTest::addRow("%s range without a number", l) << "3"
                                                          << "x" << false;
            QTest::addRow("%s blanks inside", l) << " 3"
                                                 << "2 - 3" << true;
        });
    }
    void inPositionRange()
    {
        QFETCH(QString, position);
        QFETCH(QString, range);
        QTEST(BidOptimiser::InPositionRange(position, range), "inRange");
    }
};

QTEST_GUILESS_MAIN(tst_bidmoney)
#include "tst_bidmoney.moc"
