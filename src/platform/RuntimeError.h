#pragma once

#include <QString>
#include <cstring>
#include <exception>

// The one exception type of the program: raised only by operations described as passing
// their failure to the caller, caught at every slot, timer and network handler.
class RuntimeError final : public std::exception
{
public:
    RuntimeError(int number, QString source, QString description)
        : number(number), source(std::move(source)), description(std::move(description)),
          m_what(this->description.toUtf8())
    {}
    const char *what() const noexcept override { return m_what.constData(); }

    int number = 0;
    QString source;
    QString description;

private:
    QByteArray m_what;
};

// The description of a failure caught at a handler's boundary, whatever its type.
inline QString errorDescription(const std::exception &e)
{
    if (const auto *runtime = dynamic_cast<const RuntimeError *>(&e))
        return runtime->description;
    return QString::fromUtf8(e.what());
}

// The system's words for an errno value, for a failure's description.
inline QString systemErrorText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}
