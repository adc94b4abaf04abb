// Finding outside programs: executable regular files, by path or on PATH.

#include "locations/sources/ProgramPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

TEST(ProgramPath, FindsExecutableFilesByPathOrOnPath)
{
    TempDir dir;
    chmod(dir.write("tool", "#!/bin/sh\n").c_str(), 0755);
    dir.write("data", "x");
    // A directory with mode 0755 has its execute bits set, so it is refused for not being a
    // regular file.
    mkdir(dir.file("sub").c_str(), 0755);
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    // The path holds a missing directory, an empty entry and the temporary directory. The search
    // has to get past the first two to find "tool", and "sh" is not found until the saved path is
    // restored.
    setenv("PATH", ("/nonexistent::" + dir.path()).c_str(), 1);
    struct Case {
        std::string program;
        bool found;
    } cases[] = {
        {dir.file("tool"), true},
        {dir.file("data"), false},
        {dir.file("sub"), false},
        {dir.file("none"), false},
        {"tool", true},
        {"data", false},
        {"sub", false},
        {"sh", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, ProgramPath::found(c.program)) << c.program;
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(ProgramPath::found("sh"));
    EXPECT_TRUE(ProgramPath::isExecutable(dir.file("tool")));
    EXPECT_FALSE(ProgramPath::isExecutable("tool"));
}

} // namespace
