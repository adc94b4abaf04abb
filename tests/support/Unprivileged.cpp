#include "support/Unprivileged.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t kNobody = 65534;

// Gives up root for good: supplementary groups first, then the group, then the user, whose
// loss ends the right to change the other two.
bool dropToNobody()
{
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0
        && setresuid(kNobody, kNobody, kNobody) == 0 && geteuid() == kNobody;
}

} // namespace

int runUnprivileged(const std::function<int()>& fn)
{
    // Output the test has buffered would otherwise be written twice, once by the child.
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // A child still root would let the refused access through and pass for the wrong
        // reason: it ends by a signal instead, which the caller sees as -1.
        if (geteuid() == 0 && !dropToNobody())
            abort();
        // _exit: the test runner's exit handlers and the leak checker belong to the parent.
        _exit(fn());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
