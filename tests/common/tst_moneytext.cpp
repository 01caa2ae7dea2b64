#include "data/modCommon.h"
#include "platform/RuntimeError.h"

#include <QtTest>

// Money text as the records, the optimiser and the grid read it, under the two locales users have.
class tst_moneytext : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void csngx_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        for (const char *locale : {"en_US", "de_DE"}) {
            const QString l = QLatin1String(locale);
            QTest::addRow("%s dollar", locale) << l << "$1.25" << 1.25f;
            QTest::addRow("%s comma EUR", locale) << l << "1,25 EUR" << 1.25f;
            QTest::addRow("%s eur lower case", locale) << l << "eur2,50" << 2.5f;
            QTest::addRow("%s pound", locale) << l << QStringLiteral("\u00a30.05") << 0.05f;
            QTest::addRow("%s euro sign", locale) << l << QStringLiteral("\u20ac3") << 3.0f;
            QTest::addRow("%s negative", locale) << l << "-0.5" << -0.5f;
            QTest::addRow("%s empty", locale) << l << "" << 0.0f;
            QTest::addRow("%s letters", locale) << l << "abc" << 0.0f;
            QTest::addRow("%s thousands become second point", locale) << l << "$1,234.56" << 1.234f;
            QTest::addRow("%s minus before sign", locale) << l << "-$0.50" << 0.0f;
            QTest::addRow("%s leading point", locale) << l << ".5" << 0.5f;
            QTest::addRow("%s leading comma EUR", locale) << l << ",5 EUR" << 0.5f;
            QTest::addRow("%s blanks inside", locale) << l << "$1 2.5" << 12.5f;
            QTest::addRow("%s trailing text", locale) << l << "0.10 per click" << 0.1f;
            QTest::addRow("%s exponent", locale) << l << "1e2" << 100.0f;
            QTest::addRow("%s plain number", locale) << l << "7" << 7.0f;
            QTest::addRow("%s lone point", locale) << l << "." << 0.0f;
        }
    }
    void csngx()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(float, value);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(CsngX(text), value);
    }

    void csngxOverflowRaises_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("beyond single precision") << "1e60";
        QTest::addRow("beyond double precision") << "1e400";
        QTest::addRow("negative beyond double precision") << "-1e400";
    }
    void csngxOverflowRaises()
    {
        QFETCH(QString, text);
        try {
            CsngX(text);
            QFAIL("no error raised");
        } catch (const RuntimeError &e) {
            QCOMPARE(e.number, 6);
            QCOMPARE(e.source, QStringLiteral("modCommon.CsngX"));
            QVERIFY(e.description.contains(QStringLiteral(" Convert: ") + text));
        }
    }

    void csngxUnderflowReadsZero() { QCOMPARE(CsngX(QStringLiteral("1e-400")), 0.0f); }

    void isCurrency_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("money");
        QTest::addRow("dollar") << "en_US"
                                << "$1.25" << true;
        QTest::addRow("plain") << "en_US"
                               << "0.5" << true;
        QTest::addRow("negative passes, minus dropped") << "en_US"
                                                        << "-0.5" << true;
        QTest::addRow("empty") << "en_US"
                               << "" << false;
        QTest::addRow("lone dollar") << "en_US"
                                     << "$" << false;
        QTest::addRow("two points") << "en_US"
                                    << "$1,234.56" << false;
        QTest::addRow("comma EUR") << "en_US"
                                   << "1,25 EUR" << true;
        QTest::addRow("letters") << "en_US"
                                 << "$abc" << false;
        QTest::addRow("comma read as point") << "en_US"
                                             << "1,234" << true;
        QTest::addRow("en group separator after cleaning") << "en_US"
                                                           << "$1 234" << false;
        QTest::addRow("exponent") << "en_US"
                                  << "1e3" << true;
        QTest::addRow("blanks around") << "en_US"
                                       << "$ 2.5 " << true;
        QTest::addRow("de comma") << "de_DE"
                                  << "1,25" << true;
        QTest::addRow("de plain") << "de_DE"
                                  << "3" << true;
        QTest::addRow("de point read as group") << "de_DE"
                                                << "1.250" << true;
        QTest::addRow("de empty") << "de_DE"
                                  << "" << false;
        QTest::addRow("de leading letter dropped") << "de_DE"
                                                   << "x1" << true;
        QTest::addRow("de trailing letters") << "de_DE"
                                             << "1x" << false;
    }
    void isCurrency()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, money);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(IsCurrency(text), money);
    }
};

QTEST_GUILESS_MAIN(tst_moneytext)
#include "tst_moneytext.moc"
