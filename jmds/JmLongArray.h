#ifndef JMLONGARRAY_H
#define JMLONGARRAY_H
#pragma GCC visibility push(default)

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmLongArray, long, "JmLongArray")

#pragma GCC visibility pop
#endif
