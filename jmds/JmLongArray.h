#ifndef JMLONGARRAY_H
#define JMLONGARRAY_H

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmLongArray, long, "JmLongArray")

#endif
