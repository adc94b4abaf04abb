#ifndef JMLONGARRAY_H
#define JMLONGARRAY_H

#include "JmTypedArray.h"

JM_PLAIN_ARRAY(JmLongArray, long, "JmLongArray")

#endif
