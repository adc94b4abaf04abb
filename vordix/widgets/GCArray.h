// Graphics contexts by index; new elements are null and the array frees none.
#ifndef VORDIX_GC_ARRAY_H
#define VORDIX_GC_ARRAY_H

#include <X11/Xlib.h>

#include "jmds/JmTypedArray.h"

JM_POINTER_ARRAY(GCArray, GC, "GCArray")

#endif
