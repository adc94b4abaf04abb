#include "support/SystemUser.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

bool run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    // Their notes (no mail spool to remove) are no part of the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t child;
    int failed = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A name of the test's own (the process id in it), so that runs side by side do not meet.
SystemUser::SystemUser() : name("vxt" + std::to_string(getpid()))
{
    if (geteuid() != 0)
        return;
    if (!run({"/usr/sbin/useradd", "-m", "-s", "/bin/sh", name}))
        return;
    struct passwd* entry = getpwnam(name.c_str());
    if (!entry)
        return;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    home = entry->pw_dir;
    ok_ = true;
}

SystemUser::~SystemUser()
{
    if (ok_)
        run({"/usr/sbin/userdel", "-r", "-f", name});
}
