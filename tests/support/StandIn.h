#ifndef TESTS_SUPPORT_STANDIN_H
#define TESTS_SUPPORT_STANDIN_H

// A stand-in for an outside program: a shell script that records the arguments it was
// started with, one per line, the value of chosen environment variables and, when asked,
// its standard input, then exits. The record appears complete or not at all (written
// aside, then renamed).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/Eventually.h"

class StandIn {
public:
    // Writes the script as dir/name (name may hold sub-directories, made here).
    StandIn(const std::string& dir, const std::string& name,
            const std::vector<std::string>& envNames = {}, bool keepsInput = false)
        : path_(dir + "/" + name), record_(path_ + ".record")
    {
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            mkdir((dir + "/" + name.substr(0, slash)).c_str(), 0755);
        std::ofstream script(path_);
        script << "#!/bin/sh\n{\n  for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done\n";
        for (const std::string& env : envNames)
            script << "  printf 'ENV " << env << "=%s\\n' \"${" << env << "-(unset)}\"\n";
        if (keepsInput)
            script << "  cat > \"$0.input\"\n";
        script << "} > \"$0.record.part\" && mv \"$0.record.part\" \"$0.record\"\n";
        script.close();
        chmod(path_.c_str(), 0755);
    }

    const std::string& path() const { return path_; }

    // The recorded arguments (after the program name), waiting a bounded time for them.
    std::vector<std::string> args() { return lines("ARG "); }
    // The recorded "NAME=value" settings.
    std::vector<std::string> env() { return lines("ENV "); }
    bool ran() const { return std::ifstream(record_).good(); }
    // The standard input it read (with keepsInput), once it has run.
    std::string input()
    {
        lines("ARG ");
        std::ifstream in(path_ + ".input", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::vector<std::string> lines(const std::string& prefix)
    {
        eventually([this] { return ran(); });
        std::ifstream in(record_);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line.substr(prefix.size()));
        }
        return out;
    }

    std::string path_;
    std::string record_;
};

#endif
