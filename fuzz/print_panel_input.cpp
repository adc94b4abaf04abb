// What option panels and other clients hand the print dialog: a panel's output as one read
// gives it (the first line is the option text), and a WM_STATE property as Xlib returns it.
// The first byte chooses the reader; for WM_STATE the second gives the format and the rest
// the items.
#include "fuzz_support.h"

#include "print/ui/PuiPanelInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size < 2 || size > 20000)
        return 0;
    if (data[0] & 1) {
        std::string line = _PuiPanelLine(reinterpret_cast<const char*>(data + 1), size - 1);
        if (line.size() > size - 1)
            __builtin_trap();
        return 0;
    }
    int format = data[1] % 3 == 0 ? 8 : data[1] % 3 == 1 ? 16 : 32;
    // Xlib hands out format-32 items as longs, in a buffer of its own.
    size_t items = (size - 2) / sizeof(long);
    std::vector<long> longs(items + 1);
    memcpy(longs.data(), data + 2, items * sizeof(long));
    _PuiWMStateValue(format, items,
                     items ? reinterpret_cast<unsigned char*>(longs.data()) : nullptr);
    return 0;
}
