// "jqr-launch": an element that starts an outside command. The command line is split into
// words and the program, checked to be an executable before anything starts, runs with the
// remaining words as its arguments in a process group of its own; no shell sees the line.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/os_argv.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

enum { LAUNCH_CMD_MAX = 1024, LAUNCH_ERR_START = 2007, LAUNCH_ERR_NO_CMD = 4255 };

bool launchExecutable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0 && OSfile(path.c_str()) == 1;
}

// The program word names an executable file: a path as it stands, a bare name on PATH.
bool launchLaunchable(const char* program)
{
    if (strchr(program, '/'))
        return launchExecutable(program);
    const char* path = getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string folder = list.substr(start, end - start);
        if (launchExecutable((folder.empty() ? "." : folder) + "/" + program))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

int _QVMlaunchProcess(const char* command)
{
    OSargv args;
    bool checked =
        _OSsplitCommand(command, &args) && args.argc > 0 && launchLaunchable(args.argv[0]);
    _OSfreeArgv(&args);
    int pid = checked ? OSlaunchProcess(command, 0) : -1;
    if (pid <= 0) {
        ERRerrNum(nullptr, LAUNCH_ERR_START, command);
        return 0;
    }
    return pid;
}

void* _QVMlaunchConstruct(QvmViewId view, void*, QvmExrefId, unsigned long, const char* attributes)
{
    char cmd[LAUNCH_CMD_MAX] = "";
    if (attributes)
        UTILgetAttr(attributes, "cmd", cmd, sizeof cmd, strXtab_lower);
    if (*cmd)
        _QVMlaunchProcess(cmd);
    else
        _QVMerrorBox(view->context, LAUNCH_ERR_NO_CMD, "cmd");
    return nullptr;
}

void _QVMlaunchRefresh(QvmViewId, void*, QvmExrefId, unsigned long)
{
}

// The object value is a process group only when a caller made one; 0 and 1 would signal the
// host's own group or every process, so they are left alone.
void _QVMlaunchDestroy(QvmViewId, void* object, QvmExrefId, unsigned long)
{
    long group = (long)(intptr_t)object;
    if (group > 1)
        OSkill((int)-group, 2);
}
