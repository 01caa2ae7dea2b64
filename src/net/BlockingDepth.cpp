#include "BlockingDepth.h"

namespace {
// Everything runs on the GUI thread, so a plain counter suffices.
int g_depth = 0;
} // namespace

namespace blockingdepth {
int current()
{
    return g_depth;
}

Scope::Scope()
{
    ++g_depth;
}

Scope::~Scope()
{
    --g_depth;
}
} // namespace blockingdepth
