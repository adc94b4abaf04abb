// The segments of a hypertext label in text order; the label deletes them.
#ifndef VORDIX_TS_PTR_ARRAY_H
#define VORDIX_TS_PTR_ARRAY_H

#include "jmds/JmTypedArray.h"

struct _textSeg;
JM_POINTER_ARRAY(tsPtrArray, _textSeg*, "tsPtrArray")

#endif
