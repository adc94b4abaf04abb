#include "support/Unprivileged.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <ftw.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const uid_t kNobody = 65534;

int giveToNobody(const char* path, const struct stat*, int, struct FTW*)
{
    return lchown(path, kNobody, kNobody);
}

} // namespace

namespace {

// Gives up root for good: supplementary groups first, then the group, then the user, whose
// loss ends the right to change the other two.
bool dropTo(uid_t uid, gid_t gid)
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
           setresuid(uid, uid, uid) == 0 && geteuid() == uid;
}

} // namespace

bool dropToNobody()
{
    return dropTo(kNobody, kNobody);
}

int runUnprivileged(const std::function<int()>& fn)
{
    return runAsUser(kNobody, kNobody, fn);
}

int runAsUser(uid_t uid, gid_t gid, const std::function<int()>& fn)
{
    // Output the test has buffered would otherwise be written twice, once by the child.
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // A child still root would let the refused access through and pass for the wrong
        // reason: it ends by a signal instead, which the caller sees as -1.
        if (!dropTo(uid, gid))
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

void expectUnprivileged(const std::function<void()>& checks)
{
    int status = runUnprivileged([&] {
        checks();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the checks run as an unprivileged user failed (1) or crashed (-1)";
}

// setfsuid answers with the id it replaces whether or not it succeeded: asking again tells.
UnprivilegedFiles::UnprivilegedFiles(const std::string& tree) : root_(geteuid() == 0), ok_(true)
{
    if (!root_)
        return;
    ok_ = nftw(tree.c_str(), giveToNobody, 16, FTW_PHYS) == 0;
    setfsgid(kNobody);
    setfsuid(kNobody);
    ok_ = ok_ && setfsuid(kNobody) == (int)kNobody && setfsgid(kNobody) == (int)kNobody;
}

UnprivilegedFiles::~UnprivilegedFiles()
{
    if (!root_)
        return;
    setfsuid(0);
    setfsgid(0);
}
