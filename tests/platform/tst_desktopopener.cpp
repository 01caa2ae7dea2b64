// The desktop's opener program judged by how it ends: a stand-in opener script ends with the
// status the desktop's "xdg-open" gives (0 opened, non-zero no program handles the target), only
// once the test lets it, so the open is seen not to wait for it.
#include "platform/ui/QtUiServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// An opener that writes its argument to "argument", waits for a line on the "gate" pipe, then
// ends with `status`.
QString writeOpener(const QTemporaryDir &dir, int status)
{
    const QString script = dir.filePath("opener");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nread line < '%2'\nexit %3\n")
                   .arg(dir.filePath("argument"), dir.filePath("gate"))
                   .arg(status)
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::mkfifo(QFile::encodeName(dir.filePath("gate")).constData(), 0600) != 0)
        return {};
    return script;
}

} // namespace

class tst_desktopopener : public QObject
{
    Q_OBJECT

private slots:
    void judgedByTheOpenersEnd_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        QTest::addRow("opened") << 0 << false;
        QTest::addRow("no program for the file") << 3 << true;
        QTest::addRow("the program failed") << 4 << true;
    }
    void judgedByTheOpenersEnd()
    {
        QFETCH(int, status);
        QFETCH(bool, failed);
        QTemporaryDir dir;
        const QString opener = writeOpener(dir, status);
        QVERIFY(!opener.isEmpty());
        const QString report = dir.filePath("reports/Shop & Co.html");
        QtDesktop desktop(opener);
        int failures = 0;

        desktop.open(QUrl::fromLocalFile(report), [&failures] { ++failures; });

        // The open returned while the opener still runs; it was given the file's full path.
        QTRY_COMPARE(QFile(dir.filePath("argument")).exists(), true);
        QCOMPARE(failures, 0);
        QFile gate(dir.filePath("gate"));
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.write("\n");
        gate.close();
        // The opener's process goes once it has ended.
        QTRY_VERIFY(qApp->findChildren<QProcess *>().isEmpty());
        QCOMPARE(failures, failed ? 1 : 0);
        QFile argument(dir.filePath("argument"));
        QVERIFY(argument.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(argument.readAll()), report);
    }

    void noOpenerProgram()
    {
        QtDesktop desktop(QStringLiteral("no-such-opener-program"));
        int failures = 0;
        desktop.open(QUrl::fromLocalFile(QDir::tempPath() + "/a.html"), [&failures] { ++failures; });
        QCOMPARE(failures, 1);
    }
};

QTEST_MAIN(tst_desktopopener)
#include "tst_desktopopener.moc"
