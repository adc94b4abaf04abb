// A figure's hotspot file: every line parsed into a hotspot, then each hit-tested at its own
// corners and sized.
#include "fuzz_support.h"

#include "locations/media/JmHotspot.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    JmHotspotArray list;
    JmHotspot::appendLines(JmStr(text.c_str()), list);
    for (unsigned int i = 0; i < list.length(); i++) {
        JmHotspot* hot = list[i];
        (void)hot->isHotSpot(hot->x1(), hot->y1());
        (void)hot->isHotSpot(hot->x2(), hot->y2());
        (void)(static_cast<long>(hot->width()) + hot->height());
        JmHotspot::destroy(hot);
    }
    return 0;
}
