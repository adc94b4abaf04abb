#include "tools/famd/FamdPrivileges.h"

#include "platform/famd/FamdPeer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The highest capability the running kernel knows, which may be above the headers'.
int lastCapability()
{
    int last = CAP_LAST_CAP;
    if (FILE* f = fopen("/proc/sys/kernel/cap_last_cap", "re")) {
        if (fscanf(f, "%d", &last) != 1)
            last = CAP_LAST_CAP;
        fclose(f);
    }
    return last;
}

bool failed(std::string* error, const char* what)
{
    *error = std::string(what) + ": " + strerror(errno);
    return false;
}

} // namespace

bool famdKeepOnlyReading(std::string* error)
{
    if (geteuid() != 0)
        return true;
    passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwnam_r(FAMD_USER, &pw, buf, sizeof buf, &found) != 0 || !found) {
        *error = "there is no user " FAMD_USER " to serve as (scripts/famd-start makes it)";
        return false;
    }
    if (pw.pw_uid == 0) {
        *error = "the user " FAMD_USER " is root";
        return false;
    }
    // Out of the bounding set first, while the right to change it is still held; a daemon
    // already without that right (in some containers) lowers only what it holds.
    for (int cap = 0; cap <= lastCapability(); cap++)
        if (cap != CAP_DAC_READ_SEARCH && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) < 0 &&
            errno != EINVAL && errno != EPERM)
            return failed(error, "cannot give up capabilities");
    // The uid changes with the permitted capabilities kept; the effective ones are set after.
    if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) < 0 || setgroups(0, nullptr) < 0 ||
        setresgid(pw.pw_gid, pw.pw_gid, pw.pw_gid) < 0 ||
        setresuid(pw.pw_uid, pw.pw_uid, pw.pw_uid) < 0)
        return failed(error, "cannot become the user " FAMD_USER);
    prctl(PR_SET_KEEPCAPS, 0, 0, 0, 0);
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[0].permitted = data[0].effective = 1u << CAP_DAC_READ_SEARCH;
    if (syscall(SYS_capset, &header, data) < 0)
        return failed(error, "cannot give up capabilities");
    return true;
}
