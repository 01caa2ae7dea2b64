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
class TerminationSignal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignal)

public:
    explicit TerminationSignal(std::initializer_list<int> numbers, QObject *parent = nullptr);
    // Gives the signals back the handling they had before.
    ~TerminationSignal() override;

    bool isValid() const { return m_notifier != nullptr; }

    // "SIGTERM", "SIGINT", "SIGHUP", ...
    static QString name(int number);
    // Ends the process as the signal's default action does, for a signal that came before there
    // was anything to save.
    [[noreturn]] static void endByDefault(int number);

signals:
    void received(int number);

private:
    QList<int> m_numbers;
    QList<struct sigaction> m_before;
    QSocketNotifier *m_notifier = nullptr;
};
