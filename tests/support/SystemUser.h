#ifndef TESTS_SUPPORT_SYSTEMUSER_H
#define TESTS_SUPPORT_SYSTEMUSER_H

// A second ordinary user for tests of what users share: made with useradd -m (a home of its
// own) when the test runs as root, as CI does, and removed with its home when done.

#include <sys/types.h>

#include <string>

class SystemUser {
public:
    SystemUser();
    ~SystemUser();
    SystemUser(const SystemUser&) = delete;
    SystemUser& operator=(const SystemUser&) = delete;

    // Whether the user was made (false when not root, or useradd failed).
    bool ok() const { return ok_; }

    std::string name, home;
    uid_t uid = (uid_t)-1;
    gid_t gid = (gid_t)-1;

private:
    bool ok_ = false;
};

#endif
