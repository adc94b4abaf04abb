// The release chooser: the library's releases in a list, the current one selected; it
// reports the position picked and changes nothing itself.
#ifndef VORDIX_SET_OS_DIALOG_H
#define VORDIX_SET_OS_DIALOG_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "platform/wf/WfGenericDialog.h"

class OsFrame;

class SetOSDialog : public WfGenericDialog {
public:
    explicit SetOSDialog(const char* name);
    ~SetOSDialog() override;

    const char* className() override;
    Widget createDialog(Widget parent) override;

    // Lists the releases with current selected; nothing before the dialog's widgets exist.
    void setupList(JmStrArray& releases, JmStr current);
    // The index of the picked release, -1 when none is picked or there is no list.
    int selectedOS();

protected:
    void ok(Widget w, XtPointer callData) override;
    void cancel(Widget w, XtPointer callData) override;
    void apply(Widget w, XtPointer callData) override;

private:
    OsFrame* _frame;
};

#endif
