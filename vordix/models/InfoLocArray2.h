// Location arrays by source, while a narrowing runs.
#ifndef VORDIX_INFO_LOC_ARRAY2_H
#define VORDIX_INFO_LOC_ARRAY2_H

#include "locations/framework/InfoLoc.h"
#include "jmds/JmTypedArray.h"

JM_POINTER_ARRAY(InfoLocArray2, InfoLocArray*, "InfoListView")

#endif
