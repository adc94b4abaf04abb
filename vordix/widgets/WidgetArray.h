// Rows of widgets kept by the views; the array owns none of them.
#ifndef VORDIX_WIDGET_ARRAY_H
#define VORDIX_WIDGET_ARRAY_H

#include <X11/Intrinsic.h>

#include "jmds/JmTypedArray.h"

JM_POINTER_ARRAY(WidgetArray, Widget, "WidgetArray")

#endif
