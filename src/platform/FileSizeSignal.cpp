/*
 * Ignoring SIGXFSZ turns an oversized write into an ordinary error.
 */
#include "FileSizeSignal.h"

#include <csignal>

void failWritesOverFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
