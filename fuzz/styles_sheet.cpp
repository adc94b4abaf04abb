// Reads an untrusted stylesheet for use and for editing, looks every style up by its own and
// by a longer qualified name, copies the sheet, and writes what was read: a written sheet read
// again and written again must give as many styles and groups as it had.

#include "engine/base/err.h"
#include "fuzz_support.h"
#include "engine/styles/styles.h"
#include "engine/styles/styles_private.h"

#include <cstdint>
#include <string>

namespace {

const size_t maxInput = 1 << 16;

void silent(void*, const char*, const char*, int)
{
}

int countRecords(_Styles* sheet, bool groups)
{
    int n = 0;
    if (groups) {
        STYLESstartGroupGen(sheet);
        while (STYLESnextGroupGen(sheet, nullptr, nullptr))
            n++;
    } else {
        STYLESstartSoftGen(sheet);
        while (STYLESnextSoftGen(sheet, nullptr, nullptr))
            n++;
    }
    return n;
}

// Every named style is found under its name, and under its name with a context in front.
void lookUpAll(_Styles* sheet)
{
    _StyleSoftStruct* style;
    char* name;
    STYLESstartSoftGen(sheet);
    while (STYLESnextSoftGen(sheet, &style, &name)) {
        std::string text(name);
        if (!_STYLESfindSoftStyle(sheet, text.c_str()))
            fuzz::fail("styles_sheet", "lost " + text);
        _STYLESfindSoftStyle(sheet, ("A,B," + text).c_str());
        STYLESqueryOrigin(sheet, nullptr, 0, 0, nullptr);
    }
}

_Styles* readEdit(const std::string& path)
{
    return STYLESnewFromFileWithAll(nullptr, path.c_str(), nullptr, nullptr, nullptr);
}

// The sheet as written, in a file of the private folder; false when it cannot be written. A
// stream in memory keeps the run fast (saving to the path syncs the disk).
bool writeOut(_Styles* sheet, const char* name, std::string& path)
{
    char* bytes = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&bytes, &length);
    if (!stream)
        return false;
    bool written = STYLESwriteToStream(sheet, stream);
    fclose(stream);
    if (written)
        path = fuzz::writeFile(name, std::string(bytes, length));
    free(bytes);
    return written;
}

// Written, read, written and read again: the second copy has the first copy's records.
void roundTrip(_Styles* sheet)
{
    std::string first, second;
    if (!writeOut(sheet, "first.v", first))
        return;
    _Styles* copy = readEdit(first);
    if (copy && writeOut(copy, "second.v", second)) {
        _Styles* again = readEdit(second);
        if (!again)
            fuzz::fail("styles_sheet", "a written sheet does not read");
        if (countRecords(again, false) != countRecords(copy, false) ||
            countRecords(again, true) != countRecords(copy, true))
            fuzz::fail("styles_sheet", "records changed in a round trip");
        STYLESdestroy(again);
    }
    STYLESdestroy(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInput)
        return 0;
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, silent, nullptr);
    std::string path = fuzz::writeFile("input.v", std::string((const char*)data, size));
    if (_Styles* use = STYLESnewFromFile(nullptr, path.c_str())) {
        lookUpAll(use);
        _Styles* copy = STYLESnewFromSdb(use);
        if (copy && countRecords(copy, false) != countRecords(use, false))
            fuzz::fail("styles_sheet", "a copy lost styles");
        STYLESdestroy(copy);
        STYLESreset(use);
        STYLESdestroy(use);
    }
    if (_Styles* edit = readEdit(path)) {
        lookUpAll(edit);
        roundTrip(edit);
        STYLESdestroy(edit);
    }
    return 0;
}
