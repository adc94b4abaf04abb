#ifndef TESTS_SUPPORT_UNPRIVILEGED_H
#define TESTS_SUPPORT_UNPRIVILEGED_H

// Tests of refused access run where access can be refused: CI runs the tests as root, whom
// file modes do not stop, so such a test does its work as the user nobody.

#include <sys/types.h>

#include <functional>
#include <string>

// Runs fn in a forked child; when the test runs as root the child first drops to the
// user nobody (setgroups/setresgid/setresuid to 65534). Returns fn's return value as the
// child's exit status, or -1 when the child died by a signal.
int runUnprivileged(const std::function<int()>& fn);

// The same in a child that becomes the user uid (group gid) first when the test runs as root.
int runAsUser(uid_t uid, gid_t gid, const std::function<int()>& fn);

// Runs GoogleTest checks in such a child: their failures are reported by the child, and fail
// the test.
void expectUnprivileged(const std::function<void()>& checks);

// What runUnprivileged's child does first, for a child of the test's own that goes on to run a
// program: when running as root, becomes the user nobody for good. False when that failed.
bool dropToNobody();

// For a step that must stay in the test's process (a child cannot share the process's
// connection to the X server): while this lives, the thread that made it reaches files as the
// user nobody when the test runs as root (setfsgid/setfsuid), and the files below `tree`
// (given to nobody first) are the ones it may use.
class UnprivilegedFiles {
public:
    explicit UnprivilegedFiles(const std::string& tree);
    ~UnprivilegedFiles();
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

    // Whether the files are reached as nobody (or the test runs unprivileged anyway).
    bool ok() const { return ok_; }

private:
    bool root_;
    bool ok_;
};

#endif
