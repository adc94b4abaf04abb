#include "platform/famd/FamdPrivileges.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/capability.h>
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

} // namespace

bool famdKeepOnlyReading(std::string* error)
{
    if (geteuid() != 0)
        return true;
    // Out of the bounding set first, while the right to change it is still held; a daemon
    // already without that right (in some containers) lowers only what it holds.
    for (int cap = 0; cap <= lastCapability(); cap++) {
        if (cap != CAP_DAC_READ_SEARCH && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) < 0 &&
            errno != EINVAL && errno != EPERM) {
            *error = std::string("cannot give up capabilities: ") + strerror(errno);
            return false;
        }
    }
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[0].permitted = data[0].effective = 1u << CAP_DAC_READ_SEARCH;
    if (syscall(SYS_capset, &header, data) < 0) {
        *error = std::string("cannot give up capabilities: ") + strerror(errno);
        return false;
    }
    return true;
}
