/*
 * Carries the messages of a tab or pane to whoever registered for messageCallback. showMsg and
 * clearMsg each announce a MsgInfo that lives only for the call, and instant help drives both from
 * pointer enter and leave events.
 */
#include "vordix/controller/SubVord.h"

const char* const SubVord::messageCallback = "sdMessageCallback";
const char* const SubVord::resultsCallback = "sdResultsCallback";

SubVord::SubVord(const char* name) : WfComponent(name)
{
}

SubVord::~SubVord() = default;

void SubVord::showMsg(JmStr text, unsigned char transient, MessageType type)
{
    MsgInfo info(0, text, transient, type);
    callCallbacks(messageCallback, &info);
}

void SubVord::clearMsg(unsigned char transient)
{
    MsgInfo info(1, JmStr(), transient, MsgNoIcon);
    callCallbacks(messageCallback, &info);
}

void SubVord::setupInstantHelp(Widget w)
{
    // The handlers are static, so the object reaches them as client data.
    XtAddEventHandler(w, EnterWindowMask, False, enterMsgCB, this);
    XtAddEventHandler(w, LeaveWindowMask, False, leaveMsgCB, this);
}

void SubVord::enterMsgCB(Widget w, XtPointer clientData, XEvent*, Boolean*)
{
    JmStr name(XtName(w));
    // A widget named "tree" asks for "treeMsg"; it is shown as transient, the kind leaveMsgCB
    // clears.
    static_cast<SubVord*>(clientData)->showMsg(name | "Msg", 1, MsgNote);
}

void SubVord::leaveMsgCB(Widget, XtPointer clientData, XEvent*, Boolean*)
{
    static_cast<SubVord*>(clientData)->clearMsg(1);
}
