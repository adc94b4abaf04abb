/*
 * Declares an array of unsigned long whose new elements start uninitialised.
 */
#ifndef JMULONGARRAY_H
#define JMULONGARRAY_H

#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

JM_PLAIN_ARRAY(JmUlongArray, unsigned long, "JmUlongArray")

#pragma GCC visibility pop
#endif
