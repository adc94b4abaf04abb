// The general preferences dialog: OK and Cancel around the frame that edits the web
// settings of a private copy of the preference record.
#ifndef VORDIX_GEN_PREF_DIALOG_H
#define VORDIX_GEN_PREF_DIALOG_H

#include "vordix/controller/VordPrefs.h"
#include "platform/wf/WfGenericDialog.h"

class GenPrefsFrame;

class GenPrefDialog : public WfGenericDialog {
public:
    explicit GenPrefDialog(const char* name);
    ~GenPrefDialog() override;

    const char* className() override;
    Widget createDialog(Widget parent) override;

    // Fills the frame from the record; nothing before the dialog's widgets exist.
    void setupPrefs(VordPrefs prefs);
    // The edited record; a record not marked initialized before the widgets exist.
    VordPrefs prefs();

protected:
    void ok(Widget w, XtPointer callData) override;
    void cancel(Widget w, XtPointer callData) override;
    void apply(Widget w, XtPointer callData) override;

private:
    GenPrefsFrame* _frame;
};

#endif
