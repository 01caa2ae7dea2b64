/*
 * Tests the connector status protocol through table-driven rows. apply takes a current progress
 * range and the message, progress and maximum command texts, and returns the new range together
 * with whether to show the message. step advances the value by one but never past the maximum.
 * Each command text either keeps a part ("NotChange", compared regardless of case), sets it, adds
 * to it, or for the maximum multiplies it, and any text that would break the range is ignored.
 */
#include "connectors/ConnectorStateProtocol.h"

#include <QTest>

using connectorstate::ProgressRange;

class tst_connector_state : public QObject
{
    Q_OBJECT

private slots:
    void apply_data();
    void apply();
    void text_data();
    void text();
    void step_data();
    void step();
};

void tst_connector_state::apply_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("sProgress");
    QTest::addColumn<QString>("sMax");
    QTest::addColumn<int>("newValue");
    QTest::addColumn<int>("newMaximum");

    // A plain number sets the value or maximum, "+n" adds to either one, and "*n" multiplies only
    // the maximum. Texts that fit none of these keep the old numbers.
    QTest::addRow("set both") << 5 << 10 << "0"
                              << "20" << 0 << 20;
    QTest::addRow("add to value") << 3 << 10 << "+1"
                                  << "NotChange" << 4 << 10;
    QTest::addRow("add to maximum") << 3 << 20 << "NotChange"
                                    << "+9" << 3 << 29;
    QTest::addRow("multiply maximum") << 2 << 34 << "NotChange"
                                      << "*12" << 2 << 408;
    QTest::addRow("NotChange keeps both") << 7 << 20 << "NotChange"
                                          << "NotChange" << 7 << 20;
    QTest::addRow("other text keeps both") << 7 << 20 << "abc"
                                           << "x5" << 7 << 20;
    QTest::addRow("multiply is no progress command") << 7 << 20 << "*2"
                                                     << "NotChange" << 7 << 20;
    // The maximum is applied before the value. A value of 15 fits only once the maximum has become
    // 20.
    QTest::addRow("maximum applied before progress") << 0 << 10 << "15"
                                                     << "20" << 15 << 20;
    QTest::addRow("set above maximum is not applied") << 4 << 10 << "11"
                                                      << "NotChange" << 4 << 10;
    QTest::addRow("add past maximum is not applied") << 9 << 10 << "+2"
                                                     << "NotChange" << 9 << 10;
    // 8 + 2 reaches the maximum of 10 exactly and is applied, whereas 9 + 2 = 11 in the row above
    // is not.
    QTest::addRow("add up to maximum applied") << 8 << 10 << "+2"
                                               << "NotChange" << 10 << 10;
    // 40000, and 20000 * 2 in the next row, exceed 32767, the largest signed 16-bit value, so the
    // old maximum stays.
    QTest::addRow("number beyond 16 bits ignored") << 1 << 10 << "NotChange"
                                                   << "40000" << 1 << 10;
    QTest::addRow("product beyond 16 bits ignored") << 1 << 20000 << "NotChange"
                                                    << "*2" << 1 << 20000;
    QTest::addRow("fraction ignored") << 1 << 10 << "2.5"
                                      << "12.5" << 1 << 10;
    QTest::addRow("empty texts ignored") << 1 << 10 << ""
                                         << "" << 1 << 10;
    QTest::addRow("maximum of zero refused") << 1 << 10 << "NotChange"
                                             << "0" << 1 << 10;
    QTest::addRow("negative value refused") << 1 << 10 << "-1"
                                            << "NotChange" << 1 << 10;
    // Lowering the maximum to 5 below a value of 8 pulls the value down to 5, so it stays inside
    // the range.
    QTest::addRow("maximum below value keeps value inside") << 8 << 10 << "NotChange"
                                                            << "5" << 5 << 5;
    // Blanks around a command are trimmed: the value becomes 3 and the maximum 10 + 2 = 12.
    QTest::addRow("blanks around a number") << 0 << 10 << " 3 "
                                            << " +2 " << 3 << 12;
}

void tst_connector_state::apply()
{
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(QString, sProgress);
    QFETCH(QString, sMax);
    QFETCH(int, newValue);
    QFETCH(int, newMaximum);

    // The message text is "NotChange", so only the progress range is exercised here.
    const auto out = connectorstate::apply(ProgressRange{value, maximum}, QStringLiteral("NotChange"), sProgress, sMax);
    QCOMPARE(out.progress.maximum, newMaximum);
    QCOMPARE(out.progress.value, newValue);
}

void tst_connector_state::text_data()
{
    QTest::addColumn<QString>("sMsg");
    QTest::addColumn<bool>("shown");

    QTest::addRow("a status text") << "Connecting to FindWhat successfully ..." << true;
    QTest::addRow("NotChange") << "NotChange" << false;
    QTest::addRow("NotChange in other case") << "notchange" << false;
    // Only "NotChange" hides the message. An empty message is still shown, and it replaces the old
    // text.
    QTest::addRow("empty text is shown") << "" << true;
}

void tst_connector_state::text()
{
    QFETCH(QString, sMsg);
    QFETCH(bool, shown);
    const auto out =
        connectorstate::apply(ProgressRange{}, sMsg, QStringLiteral("NotChange"), QStringLiteral("NotChange"));
    QCOMPARE(out.showText, shown);
    if (shown)
        QCOMPARE(out.text, sMsg);
}

void tst_connector_state::step_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("after");

    QTest::addRow("below maximum") << 3 << 10 << 4;
    // At the maximum a step leaves the value unchanged.
    QTest::addRow("at maximum") << 10 << 10 << 10;
}

void tst_connector_state::step()
{
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(int, after);
    QCOMPARE(connectorstate::step(ProgressRange{value, maximum}).value, after);
}

QTEST_GUILESS_MAIN(tst_connector_state)
#include "tst_connector_state.moc"
