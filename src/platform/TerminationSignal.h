#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <initializer_list>

#include <signal.h>

class QSocketNotifier;

// Brings process signals such as SIGTERM to the event loop: the handler only writes the signal's
// number into a pipe, and a notifier on the pipe's other end emits received() on the thread that
// made this object, where any code may run. One instance per process.
//
// A signal the starter set to be ignored stays ignored: `nohup` and a shell's background job ask for
// their program to outlive the terminal, or its Ctrl-C.
class TerminationSignal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignal)

public:
    explicit TerminationSignal(std::initializer_list<int> numbers, QObject *parent = nullptr);
    // Gives the signals back the handling they had before.
    ~TerminationSignal() override;

    bool isValid() const { return m_notifier != nullptr; }
    // Which handlers could not be set up and why, in one line; "" when every one was (or was left
    // ignored as the starter set it).
    QString failure() const { return m_failure; }

    // "SIGTERM", "SIGINT", "SIGHUP", ...
    static QString name(int number);
    // Ends the process as the signal's default action does, for a signal that came before there
    // was anything to save.
    [[noreturn]] static void endByDefault(int number);

signals:
    void received(int number);

private:
    // The signals given a handler, and their handling before.
    QList<int> m_numbers;
    QList<struct sigaction> m_before;
    QString m_failure;
    QSocketNotifier *m_notifier = nullptr;
};
