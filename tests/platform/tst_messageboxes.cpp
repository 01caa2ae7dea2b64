// The program's message box when the program ends while it waits for an answer: the box closes
// with the answer its Escape key gives, and a box asked for afterwards gives that answer at once,
// unseen.
#include "platform/ui/QtUiServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on each message box that comes up while this lives, and counts them.
class BoxWatch final
{
public:
    explicit BoxWatch(std::function<void(QMessageBox &)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            ++seen;
            m_act(*box);
        });
        m_timer.start(10);
    }
    int seen = 0;

private:
    std::function<void(QMessageBox &)> m_act;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};

} // namespace

class tst_messageboxes : public QObject
{
    Q_OBJECT

private slots:
    void theEndAnswersAsEscape_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addRow("Ok") << MsgButtons::Ok;
        QTest::addRow("Ok, Cancel") << MsgButtons::OkCancel;
        QTest::addRow("Yes, No") << MsgButtons::YesNo;
        QTest::addRow("Yes, No, Cancel") << MsgButtons::YesNoCancel;
        QTest::addRow("Retry, Cancel") << MsgButtons::RetryCancel;
        QTest::addRow("Abort, Retry, Ignore") << MsgButtons::AbortRetryIgnore;
    }
    void theEndAnswersAsEscape()
    {
        QFETCH(MsgButtons, buttons);
        QWidget window;
        window.show();
        const auto ask = [&](QtMessageBox &boxes) {
            // The first button is the default, which Escape must not be taken for.
            return boxes.show(QStringLiteral("Corvane"), QStringLiteral("Go on?"), MsgIcon::Question, buttons,
                              buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                              : buttons == MsgButtons::RetryCancel                               ? MsgAnswer::Retry
                              : buttons == MsgButtons::AbortRetryIgnore                          ? MsgAnswer::Retry
                                                                                                 : MsgAnswer::Ok);
        };

        QtMessageBox user(&window);
        MsgAnswer escaped = MsgAnswer::Ok;
        {
            BoxWatch watch([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
            escaped = ask(user);
            QCOMPARE(watch.seen, 1);
        }

        QtMessageBox ending(&window);
        {
            BoxWatch watch([&](QMessageBox &) { ending.endAsking(); });
            QCOMPARE(ask(ending), escaped);
            QCOMPARE(watch.seen, 1);
            QVERIFY(!QApplication::activeModalWidget());
        }
        {
            BoxWatch watch([](QMessageBox &box) { box.reject(); });
            QCOMPARE(ask(ending), escaped);
            QCOMPARE(watch.seen, 0);
        }
        QCOMPARE(escapeAnswer(buttons), escaped);
    }
};

QTEST_MAIN(tst_messageboxes)
#include "tst_messageboxes.moc"
