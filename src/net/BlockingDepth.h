#pragma once

// How many blocking network calls (a nested event loop waiting for a reply) are on the stack
// right now. Timers that would start a run ask it and re-arm themselves while it is above 0,
// so no run starts inside another run's blocking call.
namespace blockingdepth {
int current();
inline bool active()
{
    return current() > 0;
}

// Counts one blocking call for its lifetime.
class Scope final
{
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
} // namespace blockingdepth
