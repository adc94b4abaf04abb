/*
 * Reports an error in a dialog, or resolves the text itself and prints it when there is none.
 */
#include "locations/sources/SourceError.h"

#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

#include <cstdio>

void SourceError::post(const char* text)
{
    WfMessageDialog* dialog = getTheErrorDialog();
    if (dialog)
        dialog->postBlocked(text);
    else
        fprintf(stderr, "%s\n", WfResolveMessage(text));
}
