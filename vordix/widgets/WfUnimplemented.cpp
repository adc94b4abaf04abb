/*
 * Prints one line to stderr and flushes it; a null name prints as nothing.
 */
#include "vordix/widgets/WfUnimplemented.h"

#include <cstdio>

void WfUnimplemented(Widget w, const char* name)
{
    fprintf(stderr, "The member function %s()  was invoked", name ? name : "");
    if (w)
        fprintf(stderr, " by %s", XtName(w));
    fputc('\n', stderr);
    fflush(stderr);
}
