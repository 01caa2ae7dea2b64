/*
 * Checks the about dialog and the reseller text it shows. The data-driven test calls
 * aboutbox::resellerBlock directly with name, email and web values. The other test writes a
 * reseller file, loads the global dealer settings, then builds the real dialog. It reads each
 * label by object name, then clicks OK. The settings must be loaded before the dialog is built,
 * because the labels are read without showing the dialog first.
 */
#include "FakeUi.h"
#include "TestEnvironment.h"
#include "data/DealerSettings.h"
#include "platform/ErrorLog.h"
#include "shell/DialogTexts.h"
#include "shell/ui/frmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Reads a label by its object name. A label that is absent gives "<missing>", so the comparison
// fails on the text instead of dereferencing null.
QString labelText(QWidget &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}
} // namespace

// The about box: the program's name and version and the reseller's block.
class tst_about_box : public QObject
{
    Q_OBJECT

private slots:
    void resellerBlock_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("block");
        // The maker's own name, spelled exactly, is the only row whose block has no "Authorized
        // Distributor:" line. The block's lines are joined with CRLF.
        QTest::addRow("the maker") << "Quennet Software"
                                   << "sales@q.example"
                                   << "www.q.example"
                                   << "Quennet Software\r\nEmail: sales@q.example\r\nWeb: www.q.example";
        QTest::addRow("a reseller") << "Acme Resellers"
                                    << "a@acme.example"
                                    << "www.acme.example"
                                    << "Authorized Distributor:\r\nAcme Resellers\r\nEmail: a@acme.example\r\nWeb: "
                                       "www.acme.example";
        // A different name in capitals still gets the distributor header. Empty email and web
        // leave their labels with nothing after the colon.
        QTest::addRow("other capitals") << "QUENNET"
                                        << ""
                                        << ""
                                        << "Authorized Distributor:\r\nQUENNET\r\nEmail: \r\nWeb: ";
        // With every entry empty, the header, a blank name line and both labels are still
        // produced.
        QTest::addRow("empty") << ""
                               << ""
                               << ""
                               << "Authorized Distributor:\r\n\r\nEmail: \r\nWeb: ";
    }
    void resellerBlock()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, web);
        QFETCH(QString, block);
        QCOMPARE(aboutbox::resellerBlock(name, email, web), block);
    }

    void showsTheProgramAndTheReseller()
    {
        TestEnvironment env;
        FakeUi ui;
        // The name carries HTML markup and the email is empty. Both a WebSite and a Home entry are
        // given, so the test can see which one the dialog shows.
        QVERIFY(writeFileBytes(DealerSettings::resellerFilePath(),
                               "[Dealer]\r\nName=<b>Acme</b> Resellers\r\nEmail=\r\nWebSite=www.acme.example\r\n"
                               "Home=www.acme.example/home\r\n"));
        DealerSettings::global().GetSettings();
        frmAbout about;
        QCOMPARE(about.windowTitle(), "About Vantor Corvane");
        QCOMPARE(labelText(about, "lblTitle"), "Vantor Corvane");
        QCOMPARE(labelText(about, "lblVersion"), "Version: " + errorlog::versionText());
        // The last version component needs at least two digits, so a single-digit last part would
        // fail this check.
        QVERIFY(
            QRegularExpression("^Version: \\d+\\.\\d+\\.\\d\\d+$").match(labelText(about, "lblVersion")).hasMatch());
        QCOMPARE(labelText(about, "Label2"), "For Linux");
        // The label joins its lines with a bare LF, not the CRLF that resellerBlock returns. The
        // web line shows the Home entry, not WebSite.
        QCOMPARE(labelText(about, "lblDealer"),
                 "Authorized Distributor:\n<b>Acme</b> Resellers\nEmail: \nWeb: www.acme.example/home");
        // Plain-text format is why the markup in the name appears literally instead of being
        // rendered as bold.
        QCOMPARE(about.findChild<QLabel *>("lblDealer")->textFormat(), Qt::PlainText);
        QCOMPARE(labelText(about, "lblWarning"), "");
        about.show();
        // OK must both hide the dialog and leave it Accepted, so a button that only closed the
        // dialog would fail the second check.
        about.findChild<QPushButton *>("cmdOK")->click();
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(tst_about_box)
#include "tst_about_box.moc"
