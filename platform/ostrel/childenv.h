#ifndef PLATFORM_OSTREL_CHILDENV_H
#define PLATFORM_OSTREL_CHILDENV_H

#include <string>
#include <vector>

#pragma GCC visibility push(default)

// The environment of a program about to be started: this process's, with "NAME=value" settings
// in place of or beside its variables (a setting without "=" takes NAME away), ready for
// execve. Made before the fork: a child of a process with threads may take no lock until its
// program runs, since another thread may have held it (the allocator's, the environment's) at
// the fork, and the child would wait for it forever.
class ChildEnvironment {
public:
    explicit ChildEnvironment(std::vector<std::string> settings);
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

    // Null-terminated; valid while this object lives.
    char* const* envp() const { return _envp.data(); }

private:
    std::vector<std::string> _settings;
    std::vector<char*> _envp;
};

#pragma GCC visibility pop
#endif
