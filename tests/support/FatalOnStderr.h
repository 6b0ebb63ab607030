#pragma once

#include <cstdio>
#include <unistd.h>

// Fatal errors are reported on standard output and wait for Enter when someone is at a terminal; a death
// test reads standard error and must not wait. Call first inside the death test's statement.
inline void ReportFatalOnStderr()
{
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (freopen("/dev/null", "r", stdin) == nullptr)
        _exit(99);
}
