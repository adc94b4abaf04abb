// The help hook: a help request on a registered control names the control by the path of
// widget names from the shell down, and goes to the client's hook or, without one, to the
// root-window property that a help viewer watches.
#include "jqr/pg/Pg.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <stdio.h>
#include <string.h>

namespace {

const int HELP_PATH_MAX = 1023;
const char* const HELP_REQUEST_FORMAT =
    "command='view' client='%s' book='%s' keyname='%s' keyvalue='%s'";

// The widget names from the top-most ancestor down to w, joined with ','. When the whole
// path would not fit, the path starts at the highest ancestor that still fits, so the
// control itself is always named.
void widgetPath(Widget w, char* path, int size)
{
    const char* names[256];
    int count = 0, length = 0;
    for (Widget at = w; at && count < 256; at = XtParent(at)) {
        const char* name = XtName(at);
        int more = (int)strlen(name) + (count ? 1 : 0);
        if (length + more > size - 1)
            break;
        names[count++] = name;
        length += more;
    }
    path[0] = 0;
    for (int i = count - 1; i >= 0; i--) {
        strcat(path, names[i]);
        if (i)
            strcat(path, ",");
    }
}

void _PGhelp(Widget w, XtPointer client, XtPointer)
{
    ((Pg*)client)->_help(w);
}

} // namespace

void Pg::registerForHelp(Widget w)
{
    if (w && (XmIsGadget(w) || XmIsPrimitive(w)))
        XtAddCallback(w, XmNhelpCallback, _PGhelp, this);
}

void Pg::setHelpCallback(PgHelpProc fn, void* data)
{
    helpCallback = fn;
    helpData = fn ? data : nullptr;
}

void Pg::_help(Widget w)
{
    char path[HELP_PATH_MAX + 1];
    widgetPath(w, path, sizeof path);
    if (helpCallback) {
        helpCallback(helpData, instanceName, path);
        return;
    }
    int size = snprintf(nullptr, 0, HELP_REQUEST_FORMAT, instanceName, instanceName, "ID", path);
    char* request = new char[size + 1];
    snprintf(request, size + 1, HELP_REQUEST_FORMAT, instanceName, instanceName, "ID", path);
    Atom atom = XInternAtom(display, "HELP_REQUEST", False);
    XChangeProperty(display, rootWindow, atom, XA_STRING, 8, PropModeReplace,
                    (unsigned char*)request, size + 1);
    XFlush(display);
    delete[] request;
}
