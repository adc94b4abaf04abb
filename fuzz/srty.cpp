// The engine's configuration reader: a file (first part) read into a table of every key type;
// its SYSCONFIG lines may name "$HOME/inc.cfg", the second part.
#include "fuzz_support.h"

#include "engine/base/os.h"
#include "engine/base/srty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 16384)
        return 0;
    static const char* const variable = "VORDIX_FUZZ_CONFIG";
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    std::string path = fuzz::writeFile("main.cfg", parts[0]);
    fuzz::writeFile("inc.cfg", parts[1]);
    setenv("HOME", fuzz::dir().c_str(), 1);
    setenv(variable, path.c_str(), 1);

    static const char none[] = "none";
    long size_ = 0, letter = 0;
    char *dataDir = nullptr, *font = nullptr, *books = nullptr;
    SrtyConfigEntry table[] = {
        {"SIZE", SRTY_NUMBER, &size_, 12},
        {"LETTER", SRTY_CHAR, &letter, 'q'},
        {"DATA_DIR", SRTY_TEXT, &dataDir, reinterpret_cast<intptr_t>(none)},
        {"FONT", SRTY_TEXT, &font, 0},
        {"BOOK_DBASE", SRTY_LIST, &books, 0},
        {nullptr, 0, nullptr, 0},
    };
    SRTYloadConfigs(table, "vordix-fuzz.cfg", variable, "QVM");
    for (char* text : {dataDir, font, books})
        if (text && text != none)
            OSfree(text);
    return 0;
}
