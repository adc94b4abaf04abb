// Report of an operation that a generated widget-tree class left empty.
#ifndef VORDIX_WF_UNIMPLEMENTED_H
#define VORDIX_WF_UNIMPLEMENTED_H

#include <X11/Intrinsic.h>

// Writes "The member function <name>()  was invoked[ by <widget>]" and a line end to the error
// stream.
void WfUnimplemented(Widget w, const char* name);

#endif
