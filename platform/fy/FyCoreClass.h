/* The core part of the class records of this library's widgets: what a class gives itself,
 * everything else inherited from its superclass or left empty. */
#ifndef FY_CORE_CLASS_H
#define FY_CORE_CLASS_H

#include <X11/IntrinsicP.h>

/* Procedures passed as null are not the class's own. */
CoreClassPart FyCoreClassPart(WidgetClass superclass, const char* className, Cardinal widgetSize,
                              XtInitProc initialize, XtResourceList resources,
                              Cardinal numResources, XtWidgetProc destroy, XtExposeProc expose,
                              XtSetValuesFunc setValues);

#endif
