// The location text form ("cookie|Kind|Name=value|..."): read by the registry into a location
// of any kind of this build; what a location writes must read back as the same location.
#include "fuzz_support.h"
#include "registry.h"

#include "locations/framework/InfoLoc.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 8192)
        return 0;
    InfoTypeMgr& registry = fuzz::registry();
    std::unique_ptr<InfoLoc> loc(registry.makeInfoLoc(JmStr(fuzz::text(data, size).c_str())));
    if (!loc)
        return 0;
    JmStr written = loc->printRep();
    std::unique_ptr<InfoLoc> again(registry.makeInfoLoc(written));
    if (!again || again->printRep() != written)
        fuzz::fail("location text does not read back", static_cast<char*>(written));
    return 0;
}
