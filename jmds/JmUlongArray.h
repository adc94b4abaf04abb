#ifndef JMULONGARRAY_H
#define JMULONGARRAY_H

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmUlongArray, unsigned long, "JmUlongArray")

#endif
