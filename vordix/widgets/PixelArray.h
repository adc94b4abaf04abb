// Colours by index, such as the outline list's mark colours.
#ifndef VORDIX_PIXEL_ARRAY_H
#define VORDIX_PIXEL_ARRAY_H

#include <X11/Intrinsic.h>

#include "jmds/JmTypedArray.h"

JM_POINTER_ARRAY(PixelArray, Pixel, "PixelArray")

#endif
