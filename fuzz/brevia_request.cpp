// A request to the online-book viewer as the viewer reads it from its request property, which
// any client of the display may write.
#include "fuzz_support.h"

#include "locations/brevia/BreviaRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    BreviaRequest request;
    if (request.parse(reinterpret_cast<const char*>(data), size))
        request.idmatch();
    return 0;
}
