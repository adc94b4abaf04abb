// The link rectangles of a hypertext label's last layout; the label deletes them.
#ifndef VORDIX_HOT_PTR_ARRAY_H
#define VORDIX_HOT_PTR_ARRAY_H

#include "jmds/JmTypedArray.h"

class HotStuff;
JM_POINTER_ARRAY(HotPtrArray, HotStuff*, "HotPtrArray")

#endif
