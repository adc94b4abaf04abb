/*
 * Lets a waiting search poll for a reason to stop while the application's events keep being
 * handled.
 */
#include "locations/sources/SearchStop.h"

#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"

bool SearchStop::interruptWatched()
{
    WfInterruptDialog* interrupt = theApplication ? getTheInterruptDialog() : nullptr;
    return interrupt && (interrupt->isPosted() || interrupt->isPending());
}

bool SearchStop::wanted(const bool& cancelled, bool watchInterrupt)
{
    // Events come first: handling them may set cancelled, which is a reference so that the change
    // is seen below.
    if (theApplication)
        theApplication->handlePendingEvents();
    if (cancelled || (theApplication && theApplication->isQuitting()))
        return true;
    // The dialog is used without a null test, so watchInterrupt should come from interruptWatched.
    return watchInterrupt && getTheInterruptDialog()->wasInterrupted();
}
