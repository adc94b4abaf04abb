// The base of every tab and pane of the navigator's main window: the operations the
// controller calls on each tab alike, the two callbacks through which a tab reports, and
// instant help on pointer entry.
#ifndef VORDIX_SUB_VORD_H
#define VORDIX_SUB_VORD_H

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/views/MsgInfo.h"
#include "platform/wf/WfComponent.h"

class HistoryEvent;
class VordState;

class SubVord : public WfComponent {
public:
    // Named callbacks: call data MsgInfo* for messages; for results an InfoLocArray* (search),
    // a JmStrArray* of location cookies (structure tabs), or null when nothing is selected.
    static const char* const messageCallback;
    static const char* const resultsCallback;

    explicit SubVord(const char* name);
    ~SubVord() override;

    virtual int hasSelection() = 0;
    virtual void selExpandAll() = 0;
    virtual void selExpand() = 0;
    virtual void selCollapse() = 0;
    virtual void selRetrieveDocs() = 0;
    virtual void selRetrieveAllSubdocs() = 0;
    virtual void selSearchUnder() = 0;
    // The words of the tab's last query, for a history entry.
    virtual JmStrArray lastEvent() = 0;
    virtual void redoEvent(HistoryEvent* event) = 0;
    // A new snapshot of the tab's settings (the history entry owns it), or null.
    virtual VordState* curState() = 0;

    void showMsg(JmStr text, unsigned char transient, MessageType type);
    void clearMsg(unsigned char transient);
    // While the pointer is over w, the resource named after w with "Msg" appended is shown.
    void setupInstantHelp(Widget w);

private:
    static void enterMsgCB(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void leaveMsgCB(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
};

#endif
