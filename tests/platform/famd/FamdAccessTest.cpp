// What another user may watch: the daemon judges by the user at the other end of the
// connection, not by the uid a request claims.
#include "support/FamdHarness.h"
#include "support/WireText.h"

#include <grp.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using famdtest::Daemon;
using famdtest::FramedSocket;
using famdtest::TempDir;

const uid_t NOBODY = 65534;

// Runs as NOBODY in a child: watches path claiming uid and tells whether the listing began as
// expected ('e' or 'A').
bool childSees(unsigned short port, const std::string& path, uid_t claimed, char expected)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) < 0 || setgid(NOBODY) < 0 || setuid(NOBODY) < 0)
            _exit(3);
        FramedSocket sock;
        std::string got;
        if (!sock.connectTo(port) ||
            !sock.sendFramed(z("M1 " + std::to_string(claimed) + " " + std::to_string(NOBODY) +
                               " " + path + "\n")) ||
            !sock.receive(&got))
            _exit(2);
        _exit(got == z(std::string(1, expected) + "1 " + path + "\n") ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FamdAccess, OtherUserMayWatchOnlyWhatItMayRead)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempDir top;
    ASSERT_EQ(0, chmod(top.path().c_str(), 0755));
    std::string open = top / "open", closed = top / "closed", inside = top / "closed/inner";
    ASSERT_EQ(0, mkdir(open.c_str(), 0755));
    ASSERT_EQ(0, mkdir(closed.c_str(), 0700));
    ASSERT_EQ(0, mkdir(inside.c_str(), 0755));
    std::string searchOnly = top / "searchonly";
    ASSERT_EQ(0, mkdir(searchOnly.c_str(), 0711));
    Daemon daemon;
    ASSERT_TRUE(daemon.start(false));

    struct Case {
        std::string path;
        uid_t claimed;
        char first;
    };
    for (const Case& c : std::vector<Case> {
             {open, NOBODY, 'e'},
             {closed, NOBODY, 'A'}, // not readable
             {inside, NOBODY, 'A'}, // not reachable
             {searchOnly, NOBODY, 'A'}, // names not readable
             {closed, 0, 'A'}, // claiming root changes nothing
         }) {
        EXPECT_TRUE(childSees(daemon.port(), c.path, c.claimed, c.first))
            << c.path << " claimed uid " << c.claimed;
    }
    EXPECT_EQ(0, daemon.stop());
}

} // namespace
