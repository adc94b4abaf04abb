/*
 * Generates an int array class from the plain-element array macro.
 */
#ifndef JMINTARRAY_H
#define JMINTARRAY_H

#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

JM_PLAIN_ARRAY(JmIntArray, int, "JmIntArray")

#pragma GCC visibility pop
#endif
