// The cross-reference dialog: the frame of cross-references with a Close (OK) button alone.
// The frame, and with it the model, exist from the first posting on: the pre-post callback
// is the place to fill the model.
#ifndef VORDIX_XREF_DIALOG_H
#define VORDIX_XREF_DIALOG_H

#include "platform/wf/WfGenericDialog.h"

class XrefFrame;
class XrefModel;

class XrefDialog : public WfGenericDialog {
public:
    explicit XrefDialog(const char* name);
    ~XrefDialog() override;

    const char* className() override;
    Widget createDialog(Widget parent) override;

    // Null before the first posting.
    XrefFrame* frame() const { return _frame; }
    XrefModel* model() const;
    void refresh();

protected:
    void ok(Widget w, XtPointer callData) override;
    void cancel(Widget w, XtPointer callData) override;
    void apply(Widget w, XtPointer callData) override;

private:
    static void windowCloseCB(Widget w, XtPointer clientData, XtPointer callData);

    XrefFrame* _frame;
};

#endif
