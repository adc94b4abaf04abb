#ifndef TESTS_SUPPORT_UNPRIVILEGED_H
#define TESTS_SUPPORT_UNPRIVILEGED_H

// Tests of refused access run where access can be refused: CI runs the tests as root, whom
// file modes do not stop, so such a test does its work in a child that gives up root first.

#include <functional>

// Runs fn in a forked child; when the test runs as root the child first drops to the
// user nobody (setgroups/setresgid/setresuid to 65534). Returns fn's return value as the
// child's exit status, or -1 when the child died by a signal.
int runUnprivileged(const std::function<int()>& fn);

#endif
