/*
 * Turns signals into a Qt signal through a pipe. The handler writes the signal number as one byte,
 * and a socket notifier on the read end emits received() in the event loop for each byte. The pipe
 * is process-wide, so only the first object set up while it is open installs handlers. That object
 * saves each earlier action and puts it back when destroyed.
 */
#include "TerminationSignal.h"

#include "RuntimeError.h"

#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    const int saved = errno;
    // Signal numbers fit in one byte, and the notifier reads each back as int(byte).
    const char byte = char(number);
    // Nothing else is safe in a handler; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TerminationSignal::TerminationSignal(std::initializer_list<int> numbers, QObject *parent) : QObject(parent)
{
    // A later object made while the pipe is open does nothing and gets no notifier, so its
    // destructor leaves the handlers and the pipe alone.
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const QString reason = systemErrorText(errno);
        QStringList names;
        for (int number : numbers)
            names.append(name(number));
        m_failure = QStringLiteral("the handlers of ") + names.join(QStringLiteral(", ")) +
                    QStringLiteral(" cannot be set up: ") + reason;
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The read end is non-blocking, so the loop drains every queued byte and stops once the
        // pipe is empty.
        while (::read(g_pipe[0], &byte, 1) == 1)
            emit received(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    QStringList failures;
    for (int number : numbers) {
        struct sigaction before = {};
        // A signal already ignored, such as SIGHUP under nohup, stays ignored and is neither
        // handled nor restored.
        if (::sigaction(number, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) &&
            before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(number, &action, &before) != 0) {
            failures.append(QStringLiteral("the handler of ") + name(number) + QStringLiteral(" cannot be set up: ") +
                            systemErrorText(errno));
            continue;
        }
        m_numbers.append(number);
        m_before.append(before);
    }
    m_failure = failures.join(QStringLiteral("; "));
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    for (qsizetype i = 0; i < m_numbers.size(); ++i)
        ::sigaction(m_numbers.at(i), &m_before.at(i), nullptr);
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

QString TerminationSignal::name(int number)
{
    // 15 gives "SIGTERM", while a number with no abbreviation gives text of the form "signal 99".
    if (const char *abbreviation = ::sigabbrev_np(number))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(number);
}

// Puts back the default action and raises the signal again, so the process ends as that signal
// would end it. If it is still running, _exit follows with 128 plus the number, so 15 gives status
// 143.
void TerminationSignal::endByDefault(int number)
{
    ::signal(number, SIG_DFL);
    ::raise(number);
    // A signal whose default action does not end the process.
    ::_exit(128 + number);
}
