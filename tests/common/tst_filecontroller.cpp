/*
 * Checks how clsFileController reads and writes text files and asks for file names. Each test
 * builds its own TestEnvironment, which gives a root folder, and its own FakeUi. The FakeUi
 * records message boxes, the busy state and file dialog calls, and it answers from a script.
 * Reading turns Windows-1252 bytes into text. Writing encodes text back to Windows-1252 and adds a
 * CRLF. A failed open or save shows exactly one message box and leaves any existing file as it
 * was. The busy state is released after a read and after failed saves.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "data/clsFileController.h"

#include <QTest>

class tst_filecontroller : public QObject
{
    Q_OBJECT

private slots:
    void openMissingAndEmpty()
    {
        TestEnvironment env;
        FakeUi ui;
        clsFileController files;
        // Starts as true so the test proves that openTextFile clears the flag for a missing file,
        // rather than leaving it untouched.
        bool failed = true;
        // A missing file is not an error: it reads as empty text.
        QCOMPARE(files.openTextFile(env.root() + QStringLiteral("/none.txt"), &failed), QString());
        QVERIFY(!failed);
        QVERIFY(writeFileBytes(env.root() + QStringLiteral("/empty.txt"), QByteArray()));
        QCOMPARE(files.openTextFile(env.root() + QStringLiteral("/empty.txt"), &failed), QString());
        QVERIFY(!failed);
        // Neither the missing file nor the empty file produces a message box.
        QVERIFY(ui.messageBox.shown.isEmpty());
    }

    void openReadsWholeFileInWindows1252()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = env.root() + QStringLiteral("/k.dat");
        // Bytes 0xA3 and 0x80 are the Windows-1252 pound and euro signs. The CRLF line ends must
        // come back unchanged, not turned into LF.
        QVERIFY(writeFileBytes(path, "a;\xa3\x80\r\nb\r\n"));
        QCOMPARE(clsFileController().openTextFile(path), QStringLiteral("a;\u00a3\u20ac\r\nb\r\n"));
        // The busy indicator is set only while the file is read and must be off afterwards.
        QVERIFY(!ui.busy.busy);
    }

    void openUnreadableTellsCaller()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = env.root() + QStringLiteral("/dir.dat");
        // A directory at the path cannot be read as a file, which forces the failure branch.
        QVERIFY(QDir().mkpath(path));
        // Starts as false so the test can see the call set it.
        bool failed = false;
        QCOMPARE(clsFileController().openTextFile(path, &failed), QString());
        QVERIFY(failed);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Open File"));
        QCOMPARE(ui.messageBox.shown[0].icon, MsgIcon::Exclamation);
    }

    void saveAddsLineEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Saving always appends one CRLF, so "a\r\nb" gains a final line end.
        QTest::addRow("two lines") << "a\r\nb" << QByteArray("a\r\nb\r\n");
        // Text that already ends in CRLF still gets a second one. The save does not check what the
        // text ends with.
        QTest::addRow("text ending in crlf") << "a\r\n" << QByteArray("a\r\n\r\n");
        // Empty text is written as a lone CRLF, not as an empty file.
        QTest::addRow("empty") << "" << QByteArray("\r\n");
        // Each of the three characters becomes a single Windows-1252 byte, not UTF-8.
        QTest::addRow("windows-1252") << QStringLiteral("\u00e9\u00a3\u20ac") << QByteArray("\xe9\xa3\x80\r\n");
    }
    void saveAddsLineEnd()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        TestEnvironment env;
        FakeUi ui;
        const QString path = env.root() + QStringLiteral("/out.dat");
        QVERIFY(clsFileController().saveTextFile(path, text));
        QCOMPARE(readFileBytes(path), bytes);
    }

    void saveConfirm_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("answer"); // MsgAnswer, -1 for no question expected
        QTest::addColumn<QByteArray>("after");
        QTest::addRow("no flag replaces without asking") << false << -1 << QByteArray("new\r\n");
        // The file keeps "old" without a CRLF, which proves that answering No leaves it unwritten.
        QTest::addRow("flag and No keeps") << true << int(MsgAnswer::No) << QByteArray("old");
        QTest::addRow("flag and Yes replaces") << true << int(MsgAnswer::Yes) << QByteArray("new\r\n");
    }
    void saveConfirm()
    {
        QFETCH(bool, confirm);
        QFETCH(int, answer);
        QFETCH(QByteArray, after);
        TestEnvironment env;
        FakeUi ui;
        const QString path = env.root() + QStringLiteral("/out.dat");
        QVERIFY(writeFileBytes(path, "old"));
        // Only rows that expect a question queue an answer for the fake message box to give.
        if (answer >= 0)
            ui.messageBox.script.append(MsgAnswer(answer));
        // The return value is ignored here. The outcome is judged by the file's bytes and by the
        // message shown.
        clsFileController().saveTextFile(path, QStringLiteral("new"), confirm);
        QCOMPARE(readFileBytes(path), after);
        if (answer < 0) {
            QVERIFY(ui.messageBox.shown.isEmpty());
        } else {
            QCOMPARE(ui.messageBox.shown.size(), 1);
            const auto &shown = ui.messageBox.shown[0];
            QCOMPARE(shown.title, QStringLiteral("Save File"));
            // The wording is compared character for character, including the path the caller
            // passed.
            QCOMPARE(shown.text, QStringLiteral("The file ") + path +
                                     QStringLiteral(" already existing, do you want to replace it?"));
            QCOMPARE(shown.buttons, MsgButtons::YesNo);
            QCOMPARE(shown.defaultButton, MsgAnswer::No);
            QCOMPARE(shown.icon, MsgIcon::Information);
        }
    }

    void failedSaveLeavesOldFile()
    {
        TestEnvironment env;
        FakeUi ui;
        // A folder holding the file cannot take the temporary file when it is itself a file's name.
        const QString path = env.root() + QStringLiteral("/blocked/out.dat");
        // A plain file named "blocked" stands where the parent folder would have to be.
        QVERIFY(writeFileBytes(env.root() + QStringLiteral("/blocked"), "i am a file"));
        QVERIFY(!clsFileController().saveTextFile(path, QStringLiteral("x")));
        // The file that was in the way must be unchanged after the failed save.
        QCOMPARE(readFileBytes(env.root() + QStringLiteral("/blocked")), QByteArray("i am a file"));
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Save File"));

        // A folder where the file should be.
        const QString taken = env.root() + QStringLiteral("/taken.dat");
        // A non-empty directory sits where the file should go, so the save cannot replace it.
        QVERIFY(QDir().mkpath(taken + QStringLiteral("/keep")));
        QVERIFY(!clsFileController().saveTextFile(taken, QStringLiteral("x")));
        // The directory and its child must survive the failed save.
        QVERIFY(QFileInfo(taken + QStringLiteral("/keep")).isDir());
        // The busy indicator is released on the failure paths too.
        QVERIFY(!ui.busy.busy);
    }

    void failedWriteKeepsOldFileByteIdentical()
    {
        TestEnvironment env;
        FakeUi ui;
        const QString path = env.root() + QStringLiteral("/KeywordsSetting.dat");
        const QByteArray old("cheap flights;0.5;0.1;True\r\n");
        QVERIFY(writeFileBytes(path, old));
        {
            // The limit lives in its own block, so it applies only to the save and not to the
            // read-back below.
            FileSizeLimit limit(8);
            // The 4096-character text is far larger than the limit set above, so the save reports
            // failure.
            QVERIFY(!clsFileController().saveTextFile(path, QString(4096, QLatin1Char('k'))));
        }
        // After the failed write the old line must come back byte for byte, not truncated or
        // partly overwritten.
        QCOMPARE(readFileBytes(path), old);
        QCOMPARE(ui.messageBox.shown.size(), 1);
        QCOMPARE(ui.messageBox.shown[0].title, QStringLiteral("Save File"));
    }

    void emptyPathDoesNothing()
    {
        TestEnvironment env;
        FakeUi ui;
        // An empty path returns false without showing any message.
        QVERIFY(!clsFileController().saveTextFile(QString(), QStringLiteral("x")));
        QVERIFY(ui.messageBox.shown.isEmpty());
    }

    void getFileName()
    {
        TestEnvironment env;
        FakeUi ui;
        clsFileController files;
        // The filter is written as pipe-separated pairs of description and pattern.
        const QString filter = QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*");
        // Mode 0 opens an "open" dialog, and the given name is not passed to it. The fake dialog
        // answers empty by default, which counts as cancelled, so the result is empty.
        QCOMPARE(files.GetFileName(0, filter, QStringLiteral("ignored")), QString()); // cancelled
        QCOMPARE(ui.fileDialog.calls.last(), QStringLiteral("open"));
        // The first dialog starts in the program folder.
        QCOMPARE(ui.fileDialog.lastFolder, env.paths().programFolder());

        ui.fileDialog.answer = QStringLiteral("/tmp/keywords.txt");
        ui.fileDialog.answerFilterIndex = 2;
        int index = 1;
        // Mode 1 opens a save dialog with the given default name. The index is passed in as 1 and
        // must come back as the filter the dialog reports, here 2.
        QCOMPARE(files.GetFileName(1, filter, QStringLiteral("export.txt"), &index),
                 QStringLiteral("/tmp/keywords.txt"));
        QCOMPARE(ui.fileDialog.calls.last(), QStringLiteral("save:export.txt"));
        QCOMPARE(index, 2);

        // Mode 7 is neither open nor save: it returns empty and shows no dialog, so the call count
        // stays at 2.
        QCOMPARE(files.GetFileName(7, filter, QString()), QString());
        QCOMPARE(ui.fileDialog.calls.size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_filecontroller)
#include "tst_filecontroller.moc"
