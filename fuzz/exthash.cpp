// The hash-table files: a table file (first part) read over a data file of "key data" lines
// (second part), then a key (third part) and every key of the data file looked up.
#include "fuzz_support.h"

#include "locations/framework/ExtHash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    std::string table = fuzz::writeFile("table.hash", parts[0]);
    std::string records = fuzz::writeFile("data.txt", parts[1]);
    FILE* tableFile = fopen(table.c_str(), "rb");
    FILE* dataFile = fopen(records.c_str(), "rb");
    if (!tableFile || !dataFile)
        abort();
    ExtHash hash;
    hash.setDataFile(dataFile);
    if (hash.readTable(tableFile)) {
        JmStr key(parts[2].substr(0, parts[2].find('\0')).c_str());
        // The base class reads "key data" lines; its data is a JmStr.
        delete static_cast<JmStr*>(hash.find(key));
        rewind(dataFile);
        JmStr next;
        long offset;
        for (int i = 0; i < 256 && hash.getNextKey(next, offset); i++) {
            long resume = ftell(dataFile);
            delete static_cast<JmStr*>(hash.find(next));
            fseek(dataFile, resume, SEEK_SET);
        }
    }
    fclose(tableFile);
    fclose(dataFile);
    return 0;
}
