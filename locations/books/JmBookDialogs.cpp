/*
 * Turns a dialog kind and a posting style into one call on a shared message dialog, and passes the
 * busy state on to theApplication.
 */
#include "locations/books/JmBookDialogs.h"

#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

void jmPostMessage(JmDialogKind kind, JmPostStyle style, const char* text)
{
    // Kinds other than JM_ERROR_DIALOG go to the warning dialog, and a style not named below, such
    // as JM_POST_PLAIN, ends in the plain post.
    WfMessageDialog* dialog = kind == JM_ERROR_DIALOG ? getTheErrorDialog() : getTheWarningDialog();
    if (!dialog)
        return;
    if (style == JM_POST_BLOCKED)
        dialog->postBlocked(text);
    else if (style == JM_POST_WAIT)
        dialog->postAndWait(text, 1, 0, 0);
    else if (style == JM_POST_MODAL)
        dialog->postModal(text);
    else
        dialog->post(text);
}

void jmPostResource(JmDialogKind kind, JmPostStyle style, const char* resource,
                    const char* className)
{
    const char* text = WfGetResource(resource, className);
    jmPostMessage(kind, style, text ? text : resource);
}

void jmBusy()
{
    if (theApplication)
        theApplication->busy();
}

void jmNotBusy()
{
    if (theApplication)
        theApplication->notBusy();
}
