/*
 * Declares the routines that Xt calls over the box's life, from class set-up and creation to
 * destruction, and those through which it negotiates sizes and follows its children.
 */
#ifndef PRINT_UI_PUIPRINTBOXMETHODS_H
#define PRINT_UI_PUIPRINTBOXMETHODS_H

// The print box's class methods, for its class record.

#include <Xm/XmP.h>

void _PuiBoxClassInitialize();
void _PuiBoxInitialize(Widget request, Widget w, ArgList args, Cardinal* numArgs);
void _PuiBoxDestroy(Widget w);
void _PuiBoxResize(Widget w);
Boolean _PuiBoxSetValues(Widget current, Widget request, Widget w, ArgList args, Cardinal* n);
XtGeometryResult _PuiBoxQueryGeometry(Widget w, XtWidgetGeometry* proposed,
                                      XtWidgetGeometry* preferred);
// Xt passes the asking child here, so the box is its parent.
XtGeometryResult _PuiBoxGeometryManager(Widget child, XtWidgetGeometry* request,
                                        XtWidgetGeometry* reply);
void _PuiBoxChangeManaged(Widget w);
void _PuiBoxInsertChild(Widget child);
void _PuiBoxDeleteChild(Widget child);

#endif
