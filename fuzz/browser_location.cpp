// The "SGML_LOC" root-window line that any client on the display may write: read with bounded
// fields; what is accepted must hold a name that fits and five numbers.
#include "fuzz_support.h"

#include <string.h>

#include "jqr/browser/BrowserLocation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 4096)
        return 0;
    char name[BROWSER_LOCATION_BYTES];
    long numbers[BROWSER_LOCATION_NUMBERS];
    if (_BROWSERparseLocation((const char*)data, (long)size, name, sizeof name, numbers) &&
        (strlen(name) == 0 || strlen(name) >= sizeof name))
        fuzz::fail("location name out of bounds", name);
    return 0;
}
