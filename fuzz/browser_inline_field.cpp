// The inline field of a book's stylesheet: split into the object's name and its parameters, and
// the file that the parameters name resolved. The name must fit its buffer, the rest must
// lie inside the field, and a name without a book is never resolved unless it is absolute.
#include "fuzz_support.h"

#include <string.h>

#include <string>

#include "jqr/browser/Browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 4096)
        return 0;
    std::string field((const char*)data, size);
    char name[16];
    const char* rest = _BROWSERparseInlineScript(field.c_str(), name, sizeof name);
    if (strlen(name) >= sizeof name)
        fuzz::fail("inline name out of bounds", name);
    if (rest && (rest < field.c_str() || rest > field.c_str() + field.size()))
        fuzz::fail("inline rest outside the field", field);
    InlineFiles files;
    std::string path;
    if (_BROWSERderiveRasterFilename(files, nullptr, 1, rest, &path) > 0 && path[0] != '/')
        fuzz::fail("relative inline file resolved without a book", path);
    return 0;
}
