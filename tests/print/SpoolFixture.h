#ifndef TESTS_PRINT_SPOOLFIXTURE_H
#define TESTS_PRINT_SPOOLFIXTURE_H

// A spooler library in a private world: every program and file the library uses points
// into a temporary directory, where stand-in programs print canned output and record the
// arguments and input they got.

#include "print/spool.h"
#include "print/spoolI.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        _SLReset();
        for (int k = 0; k < SL_PATH_COUNT; k++)
            SLSetPath(SLPathKey(k), dir.file("none").c_str());
        SLSetPath(SL_PATH_HOME, dir.path().c_str());
        SLSetRemoteShell(SL_REMOTE_RSH);
        SLnet_timeout = 20;
        unsetenv("PRINTER");
        unsetenv("LPDEST");
    }
    void TearDown() override
    {
        for (int k = 0; k < SL_PATH_COUNT; k++)
            SLSetPath(SLPathKey(k), nullptr);
        _SLReset();
    }

    // A program that records its arguments (one a line) and its input, prints output and
    // exits with status; installed as the library's program for key.
    std::string fake(SLPathKey key, const std::string& name, const std::string& output,
                     int status = 0)
    {
        std::string path = dir.file(name);
        std::ofstream script(path);
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
               << "[ -t 0 ] || cat > \"$0.input\"\n"
               << "cat <<'END_OF_OUTPUT'\n"
               << output << "END_OF_OUTPUT\n"
               << "exit " << status << "\n";
        script.close();
        chmod(path.c_str(), 0755);
        SLSetPath(key, path.c_str());
        return path;
    }
    std::vector<std::string> args(const std::string& name)
    {
        std::ifstream in(dir.file(name) + ".args");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    std::string input(const std::string& name)
    {
        std::ifstream in(dir.file(name) + ".input", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Makes both spoolers answer the probe, then chooses one.
    void choose(int spooler)
    {
        SLSetPath(SL_PATH_LPD_LOCK, dir.write("lpd.lock", std::to_string(getpid()) + "\n").c_str());
        std::string lpstat = SLGetPath(SL_PATH_LPSTAT);
        fake(SL_PATH_LPSTAT, "probe-lpstat", "scheduler is running\n");
        ASSERT_EQ(SLSetSpooler(spooler), 0) << SLErrorString(SLerrno);
        SLSetPath(SL_PATH_LPSTAT, lpstat.c_str());
    }
    std::vector<std::string> outputLines()
    {
        char** lines;
        int n;
        SLGetSpoolerError(&lines, &n);
        return std::vector<std::string>(lines, lines + n);
    }

    TempDir dir;
};

#endif
