// Rows of the index tab by pointer; the array owns none of them.
#ifndef VORDIX_INDEX_ROW_ARRAY_H
#define VORDIX_INDEX_ROW_ARRAY_H

#include "jmds/JmTypedArray.h"

class IndexRow;

JM_POINTER_ARRAY(IndexRowArray, IndexRow*, "IndexRowArray")

#endif
