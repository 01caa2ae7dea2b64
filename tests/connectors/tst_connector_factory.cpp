// Which connector an account's engine gets.
#include "connectors/ConnectorFactory.h"
#include "connectors/EngineConnector.h"

#include <QTest>

// Each row pairs an engine name with the class name of the connector the factory should make, and
// an empty connector column means no connector at all. The rows show that matching ignores letter
// case but otherwise needs the whole name.
class tst_connector_factory : public QObject
{
    Q_OBJECT

private slots:
    void connectorOfEngine_data();
    void connectorOfEngine();
};

void tst_connector_factory::connectorOfEngine_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("connector"); // "" : none

    QTest::addRow("FindWhat") << "FindWhat"
                              << "frmConnectFindWhat";
    QTest::addRow("Kanoodle") << "Kanoodle"
                              << "frmConnectKanoodle";
    QTest::addRow("Espotting") << "Espotting"
                               << "frmConnectEspotting";
    QTest::addRow("Espotting in small letters") << "espotting"
                                                << "frmConnectEspotting";
    QTest::addRow("FindWhat in small letters") << "findwhat"
                                               << "frmConnectFindWhat";
    QTest::addRow("Sprinks in another letter case") << "sPRINKS"
                                                    << "frmConnectSprinks";
    QTest::addRow("Sprinks") << "Sprinks"
                             << "frmConnectSprinks";
    QTest::addRow("Xuppa(Bay9)") << "Xuppa(Bay9)"
                                 << "frmConnectXuppa";
    QTest::addRow("another letter case") << "xUPPA(bay9)"
                                         << "frmConnectXuppa";
    QTest::addRow("Kanoodle in capitals") << "KANOODLE"
                                          << "frmConnectKanoodle";
    // A name that is only the start of a known engine name, here without its parenthesized suffix,
    // gets no connector, so the factory does not match by prefix.
    QTest::addRow("part of a name") << "Xuppa"
                                    << "";
    QTest::addRow("name with more") << "FindWhat2"
                                    << "";
    QTest::addRow("name with a letter more") << "FindWhatX"
                                             << "";
    // Blanks around a name are not trimmed before matching, so this padded name makes nothing.
    QTest::addRow("blanks around the name") << " Sprinks "
                                            << "";
    QTest::addRow("Overture") << "Overture"
                              << "";
    QTest::addRow("Overture(UK)") << "Overture(UK)"
                                  << "";
    QTest::addRow("empty") << ""
                           << "";
}

// When a class is expected, the test checks the made object's meta-object class name and that the
// factory parented it to the object passed in. Otherwise it only checks that nothing was made.
void tst_connector_factory::connectorOfEngine()
{
    QFETCH(QString, engine);
    QFETCH(QString, connector);

    // A parent on the stack deletes any connector made by the factory when the test function
    // returns.
    QObject parent;
    EngineConnector *made = createEngineConnector(engine, &parent);
    if (connector.isEmpty()) {
        QVERIFY(!made);
        return;
    }
    QVERIFY(made);
    QCOMPARE(QString::fromLatin1(made->metaObject()->className()), connector);
    QCOMPARE(made->parent(), &parent);
}

QTEST_GUILESS_MAIN(tst_connector_factory)
#include "tst_connector_factory.moc"
