/*
 * Shows an error text in the shared dialog, or on stderr without one.
 */
#include "SourceError.h"

#include "WfGetResource.h"
#include "WfSharedDialogs.h"

#include <cstdio>

void SourceError::post(const char* text)
{
    WfMessageDialog* dialog = getTheErrorDialog();
    if (dialog)
        dialog->postBlocked(text);
    else
        fprintf(stderr, "%s\n", WfResolveMessage(text));
}
