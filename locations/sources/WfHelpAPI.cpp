/*
 * Shows help text from the application's resources in one Motif dialog that is kept between
 * requests. KWBHelpIndexMsg goes through KWBHelpMsg to WfHelpShowText, which builds a resource
 * name, looks it up, and replaces the dialog's message before managing it. A topic without a
 * resource gets a fixed apology instead. Nothing is shown until the application object exists.
 */
#include "locations/sources/WfHelpAPI.h"

#include "platform/wf/WfApp.h"
#include "platform/wf/WfFormat.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSimpleWindow.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <string>

namespace {

const char* const noHelpText = "Sorry, no help available on this topic";

// The one help dialog of the process, made on first use.
Widget helpDialog = nullptr;

void forgetDialog(Widget, XtPointer, XtPointer)
{
    helpDialog = nullptr;
}

Widget theHelpDialog()
{
    if (helpDialog)
        return helpDialog;
    WfSimpleWindow* main = theApplication->mainWindow();
    // The main window is preferred as parent; before it has a widget, the application's own base
    // widget serves.
    Widget parent = main && main->baseWidget() ? main->baseWidget() : theApplication->baseWidget();
    helpDialog = XmCreateInformationDialog(parent, const_cast<char*>("Help"), nullptr, 0);
    XtUnmanageChild(XmMessageBoxGetChild(helpDialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(helpDialog, XmDIALOG_HELP_BUTTON));
    // Destroying the parent takes the dialog with it, so the callback must clear the cached
    // pointer or the next request would use a dead widget.
    XtAddCallback(helpDialog, XmNdestroyCallback, forgetDialog, nullptr);
    return helpDialog;
}

} // namespace

void WfHelpShowText(const char* first, const char* second)
{
    if (!theApplication)
        return;
    std::string name, className, request;
    // Names "print" and "setup" look up "print.setup.helpText". A second name without a first is
    // ignored and falls through to the general "helpText".
    if (first && second) {
        name = className = WfFormat("%s.%s.helpText", first, second);
        request = WfFormat("Request = <application>.%s.%s\n\n", first, second);
    } else if (first) {
        name = className = WfFormat("%s.helpText", first);
        request = WfFormat("Request = <application>.%s\n\n", first);
    } else {
        name = "helpText";
        className = "HelpText";
        request = "Request = <application>.helpText\n\n";
    }
    const char* text = WfGetResource(name.c_str(), className.c_str());
    XmString message = XmStringCreateLtoR(const_cast<char*>(text ? text : noHelpText),
                                          const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    Widget dialog = theHelpDialog();
    if (WfGetResource(theApplication->baseWidget(), "helpAuthorMode", "HelpAuthorMode", XtRBoolean,
                      "false")) {
        XmString head = XmStringCreateLtoR(const_cast<char*>(request.c_str()),
                                           const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
        // The concatenation is a new string, so both parts are freed here and message takes over
        // the result for the single free below.
        XmString joined = XmStringConcat(head, message);
        XmStringFree(head);
        XmStringFree(message);
        message = joined;
    }
    XtVaSetValues(dialog, XmNmessageString, message, nullptr);
    // The dialog keeps its own copy of the compound string, so this one can go.
    XmStringFree(message);
    XtManageChild(dialog);
}

extern "C" {

int KWBHelpInit(Display*, const char*, const char*)
{
    return 1;
}

int KWBHelpMsg(const char* key, const char* book, const char*)
{
    WfHelpShowText(key, book);
    return 1;
}

// Through the exported name, so that a program's own KWBHelpMsg serves this call too.
int KWBHelpIndexMsg(const char* key, const char* book)
{
    return KWBHelpMsg(key, book, nullptr);
}
}
