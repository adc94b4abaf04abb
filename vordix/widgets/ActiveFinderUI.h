// Widget tree of the type-ahead finder: a label and a one-line text field in a form.
#ifndef VORDIX_ACTIVE_FINDER_UI_H
#define VORDIX_ACTIVE_FINDER_UI_H

#include <X11/Intrinsic.h>

#include "platform/wf/WfComponent.h"

class ActiveFinderUI : public WfComponent {
public:
    ActiveFinderUI(const char* name, Widget parent);
    // Two-phase form: no widgets until create.
    explicit ActiveFinderUI(const char* name);
    ~ActiveFinderUI() override;

    const char* className() override;

    // Run by the text field before each change of its text is applied.
    virtual void modifyCB(Widget w, XtPointer callData);

protected:
    void create(Widget parent);

    Widget _entry;
    Widget _finderLabel;

private:
    static void modifyCBCallback(Widget w, XtPointer clientData, XtPointer callData);
};

#endif
