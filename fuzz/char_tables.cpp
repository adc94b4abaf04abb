// The locale's character tables: translation files ("*.x", the case tables among them) and
// class files ("*.i") of the data directory loaded into the process tables, then used.
// Input: the parts of a named translation, the upper and lower case tables and the six class
// files, cut at separator lines. The tables are set back after each input.
#include "fuzz_support.h"

#include "engine/base/path.h"
#include "engine/base/str.h"

namespace {

const char* const kFiles[] = {"named.x", "upper.x", "lower.x", "upper.i",  "lower.i",
                              "punct.i", "space.i", "digit.i", "control.i"};
const size_t kParts = sizeof kFiles / sizeof kFiles[0];

// The locale folder of the private data directory, relative to it.
const std::string& localeFolder()
{
    static const std::string folder = [] {
        char path[PATH_BUFSIZE];
        if (!PATHsprintf(path, 59, fuzz::dir().c_str()))
            abort();
        return std::string(path).substr(fuzz::dir().size() + 1);
    }();
    return folder;
}

// The process tables as they were before the first input, put back after each one.
struct Saved {
    char* table;
    std::string bytes;
};

std::vector<Saved>& saved()
{
    static std::vector<Saved> tables = [] {
        std::vector<Saved> out;
        for (char* t : {strXtab_same, strXtab_upper, strXtab_lower, strItab_global})
            out.push_back({t, std::string(t, 256)});
        return out;
    }();
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 16384)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, kParts);
    saved();
    fuzz::clearDir();
    for (size_t i = 0; i < kParts; i++)
        if (!parts[i].empty())
            fuzz::writeFile(localeFolder() + "/" + kFiles[i], parts[i]);
    STRinitTablesFromFiles(fuzz::dir().c_str());
    std::string text = fuzz::text(data, size);
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    strxlate(strXtab_upper, copy.data());
    strxcmp(strXtab_lower, copy.data(), text.c_str());
    if (char* named = STRgetXtab("named"))
        strxlate(named, copy.data());
    char classes[256];
    for (int bit = 1; bit < 128; bit <<= 1)
        itabMakeS(classes, strItab_global, bit);
    _STRcleanup();
    for (const Saved& s : saved())
        memcpy(s.table, s.bytes.data(), 256);
    return 0;
}
