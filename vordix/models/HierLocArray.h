/*
 * Declares an array of HierLoc pointers, needing just a forward declaration.
 */
#ifndef VORDIX_HIER_LOC_ARRAY_H
#define VORDIX_HIER_LOC_ARRAY_H

#include "jmds/JmTypedArray.h"

class HierLoc;
JM_POINTER_ARRAY(HierLocArray, HierLoc*, "InfoListView")

#endif
