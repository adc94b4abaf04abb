#ifndef TESTS_SUPPORT_SOXSTAT_H
#define TESTS_SUPPORT_SOXSTAT_H

// What sox measures of a sound file ("sox FILE -n [remix 1] stat"), field by field.

#include "support/ReadFile.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>

class SoxStat {
public:
    // firstChannelOnly: the statistics of channel 1 alone.
    SoxStat(const std::string& sound, bool firstChannelOnly = false)
    {
        TempDir dir;
        SpawnStreams streams;
        streams.errorFile = dir.file("stat.txt");
        std::vector<std::string> args = {"sox", sound, "-n"};
        if (firstChannelOnly)
            args.insert(args.end(), {"remix", "1"});
        args.push_back("stat");
        ok_ = runProgramStatus(args, streams) == 0;
        text_ = readFile(streams.errorFile);
    }
    bool ok() const { return ok_; }
    const std::string& text() const { return text_; }
    // The number after "<name>:", or -1 when there is none.
    double field(const std::string& name) const
    {
        size_t at = text_.find(name + ":");
        return at == std::string::npos ? -1.0 : atof(text_.c_str() + at + name.size() + 1);
    }

private:
    bool ok_ = false;
    std::string text_;
};

#endif
