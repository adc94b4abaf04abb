// Resource lookups in the application's resource database.
#ifndef WF_GET_RESOURCE_H
#define WF_GET_RESOURCE_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

// The text of the application resource name (looked up under the application's name and the
// given class); null when it is not set.
const char* WfGetResource(const char* name, const char* className);

// The resource name of widget w (class className), converted to type (a resource type name
// such as "String", "Pixel", "Int", "Boolean", "FontList"); default is the text converted when
// the resource is unset. For "String" the result is the text itself; 0 when nothing converts.
XtArgVal WfGetResource(Widget w, const char* name, const char* className, const char* type,
                       const char* defaultValue);

// A message for a dialog or status line: when text is a resource name that is set, its value;
// otherwise text unchanged.
const char* WfResolveMessage(const char* text);

#pragma GCC visibility pop
#endif
