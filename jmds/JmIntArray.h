#ifndef JMINTARRAY_H
#define JMINTARRAY_H
#pragma GCC visibility push(default)

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmIntArray, int, "JmIntArray")

#pragma GCC visibility pop
#endif
