#ifndef JMULONGARRAY_H
#define JMULONGARRAY_H
#pragma GCC visibility push(default)

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmUlongArray, unsigned long, "JmUlongArray")

#pragma GCC visibility pop
#endif
