// The keyword dialog of a narrowing: a label and one text field, OK and Cancel.
#ifndef VORDIX_NARROW_DIALOG_H
#define VORDIX_NARROW_DIALOG_H

#include "jmds/JmStr.h"
#include "platform/wf/WfGenericDialog.h"

class NarrowDialog : public WfGenericDialog {
public:
    explicit NarrowDialog(const char* name);
    ~NarrowDialog() override;

    Widget createDialog(Widget parent) override;
    // Posts modally and returns the answer (WF_DIALOG_OK only for the OK button).
    int myPost(const char* message);
    void copyEntry();
    const JmStr& lastKeywords() const { return _lastKeywords; }
    Widget keywordEntry() const { return _keywordEntry; }

protected:
    void ok(Widget w, XtPointer callData) override;

private:
    static void checkEntryCB(Widget w, XtPointer clientData, XtPointer callData);
    static void entryGone(Widget w, XtPointer clientData, XtPointer callData);

    Widget _label = nullptr;
    Widget _keywordEntry = nullptr;
    JmStr _lastKeywords;
};

#endif
