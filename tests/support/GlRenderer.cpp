#include "GlRenderer.h"

#include <stdlib.h>
#include <string.h>

void chooseGlRenderer()
{
#if defined(__SANITIZE_ADDRESS__)
    // llvmpipe compiles shaders with LLVM, which registers their unwinding tables under the
    // unwinder's lock, where the sanitizer's full unwinder would wait for that lock itself.
    const char* options = getenv("ASAN_OPTIONS");
    const char* full = options ? strstr(options, "fast_unwind_on_malloc=0") : nullptr;
    if (full && !strstr(full + 1, "fast_unwind_on_malloc=1"))
        setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
}
