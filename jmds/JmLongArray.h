/*
 * Generates a long array class from the plain-element array macro.
 */
#ifndef JMLONGARRAY_H
#define JMLONGARRAY_H

#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

JM_PLAIN_ARRAY(JmLongArray, long, "JmLongArray")

#pragma GCC visibility pop
#endif
