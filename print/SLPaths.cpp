/*
 * Keeps the paths of the programs and files the spoolers use, as settings laid over a table of
 * defaults indexed by SLPathKey, along with the choice of remote shell.
 */
#include "print/spoolI.h"

namespace {

// Debian's places for what the spoolers of other systems kept elsewhere.
const char* const defaults[SL_PATH_COUNT] = {
    "/usr/bin/lpr",
    "/usr/bin/lprm",
    "/usr/bin/lpq",
    "/usr/sbin/lpc",
    "/etc/printcap",
    "/var/spool/lpd/lpd.lock",
    "/usr/bin/lp",
    "/usr/bin/cancel",
    "/usr/bin/lpstat",
    "/usr/sbin/cupsenable",
    "/usr/sbin/cupsdisable",
    "/usr/sbin/cupsaccept",
    "/usr/sbin/cupsreject",
    "/var/spool/lp",
    "/usr/lib/liblp.so",
    "/usr/bin/lpstat",
    "/usr/bin/rsh",
    "/usr/bin/ssh",
    "",
};

std::string pathValues[SL_PATH_COUNT];
bool isSet[SL_PATH_COUNT];
int remoteShell = SL_REMOTE_RSH;

} // namespace

void SLSetPath(SLPathKey key, const char* value)
{
    if (key < 0 || key >= SL_PATH_COUNT)
        return;
    // The flag tells an empty path set on purpose from no setting at all; null brings the default
    // back. Setting a key can invalidate the pointer SLGetPath returned for it.
    isSet[key] = value != nullptr;
    pathValues[key] = value ? value : "";
}

const char* SLGetPath(SLPathKey key)
{
    if (key < 0 || key >= SL_PATH_COUNT)
        return nullptr;
    return isSet[key] ? pathValues[key].c_str() : defaults[key];
}

const char* _SLPath(SLPathKey key)
{
    return SLGetPath(key);
}

void SLSetRemoteShell(int shell)
{
    remoteShell = shell == SL_REMOTE_SSH ? SL_REMOTE_SSH : SL_REMOTE_RSH;
}

int _SLRemoteShell()
{
    return remoteShell;
}
