#pragma once
// The id of a process that has ended and been waited for, so that no process runs under it: what a test
// hands to code that must tell a live writer from one that is gone.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrine::testsupport {

inline pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace tavrine::testsupport
