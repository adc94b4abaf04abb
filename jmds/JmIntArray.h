#ifndef JMINTARRAY_H
#define JMINTARRAY_H

#include "jmds/JmTypedArray.h"

JM_PLAIN_ARRAY(JmIntArray, int, "JmIntArray")

#endif
