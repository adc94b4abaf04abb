#ifndef JMULONGARRAY_H
#define JMULONGARRAY_H

#include "JmTypedArray.h"

JM_PLAIN_ARRAY(JmUlongArray, unsigned long, "JmUlongArray")

#endif
