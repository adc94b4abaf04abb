/*
 * Passes argv and env to ProcessRunner, takes a negative result as a failed start, and posts a
 * message with argv[0] and the text for errno.
 */
#include "locations/sources/ViewerStart.h"

#include "locations/sources/SourceError.h"

#include <cerrno>
#include <cstring>
#include <string>

bool ViewerStart::start(const ProcessRunner::Args& argv, const ProcessRunner::Args& env)
{
    if (ProcessRunner::startBackground(argv, env) >= 0)
        return true;
    std::string program = argv.empty() || argv[0].empty() ? "(no program named)" : argv[0];
    std::string text = "Cannot start " + program + ": " + strerror(errno) + ".";
    SourceError::post(text.c_str());
    return false;
}
