/*
 * Builds the envp array in two passes: inherited variables that no setting names, then the
 * settings that carry a value.
 */
#include "platform/ostrel/childenv.h"

#include <string.h>
#include <unistd.h>

#include <utility>

namespace {

// Whether a setting names the variable of entry ("NAME=value").
bool names(const std::string& setting, const char* entry)
{
    // For "HOME" without "=", find gives npos and compare takes the whole setting, so it matches
    // "HOME=/root" but not "HOMEDIR=x".
    return setting.compare(0, setting.find('='), entry, strcspn(entry, "=")) == 0;
}

} // namespace

ChildEnvironment::ChildEnvironment(std::vector<std::string> settings)
    : _settings(std::move(settings))
{
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string& setting : _settings)
            replaced = replaced || names(setting, *entry);
        if (!replaced)
            _envp.push_back(*entry);
    }
    // These pointers reach into _settings, which must stay unchanged from here on.
    for (const std::string& setting : _settings)
        if (setting.find('=') != std::string::npos)
            _envp.push_back(const_cast<char*>(setting.c_str()));
    _envp.push_back(nullptr);
}
