// Filter-group files are handed between users through the public directory: any bytes are
// read as a group file, and every group read must write a line that reads back to itself.
#include "fuzz_support.h"

#include "engine/base/err.h"
#include "jqr/awin/AwinGroups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > 64 * 1024)
        return 0;
    std::string path = fuzz::writeFile("groups", fuzz::text(data, size));
    std::vector<AwinGroup> groups;
    AWINreadGroups(path.c_str(), &groups);
    for (const AwinGroup& group : groups) {
        std::string line = AWINgroupLine(group);
        if (line.size() > AWIN_LINE_MAX)
            fuzz::fail("group line too long", line);
        std::string again = fuzz::writeFile("again", line + "\n");
        std::vector<AwinGroup> read;
        AWINreadGroups(again.c_str(), &read);
        if (read.size() != 1 || AWINgroupLine(read[0]) != line)
            fuzz::fail("group line does not read back", line);
    }
    return 0;
}
