// The release chooser's behaviour: fills the list with the library's releases, the current
// one selected, and reports the position picked.
#ifndef VORDIX_OS_FRAME_H
#define VORDIX_OS_FRAME_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/dialogs/OsFrameUI.h"

class WfDialogManager;

class OsFrame : public OsFrameUI {
public:
    OsFrame(const char* name, Widget parent);
    explicit OsFrame(const char* name);
    ~OsFrame() override;

    const char* className() override;
    void osListClick(Widget w, XtPointer callData) override;

    virtual void setParent(WfDialogManager* dialog);
    virtual void apply(Widget w, XtPointer callData);
    virtual void cancel(Widget w, XtPointer callData);
    virtual void ok(Widget w, XtPointer callData);

    void setupList(JmStrArray& releases, JmStr current);
    // The index in the releases given to setupList of the selected entry; -1 when none.
    int selectedOS();

private:
    WfDialogManager* _parentDialog;
};

#endif
