#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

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
    // Gives the signals their default action back.
    ~TerminationSignal() override;

    bool isValid() const { return m_notifier != nullptr; }

signals:
    void received(int number);

private:
    QList<int> m_numbers;
    QSocketNotifier *m_notifier = nullptr;
};
