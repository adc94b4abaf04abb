// The location preferences dialog: OK closes it only once the frame's directories check out.
#ifndef VORDIX_PATH_PREF_DIALOG_H
#define VORDIX_PATH_PREF_DIALOG_H

#include "vordix/controller/VordPrefs.h"
#include "platform/wf/WfGenericDialog.h"

class PathPrefsFrame;

class PathPrefDialog : public WfGenericDialog {
public:
    explicit PathPrefDialog(const char* name);
    ~PathPrefDialog() override;

    const char* className() override;
    Widget createDialog(Widget parent) override;

    // Sets the buttons of the next posting and fills the frame from the record.
    void setupPrefs(VordPrefs prefs);
    // The edited record; a record not marked initialized before the widgets exist.
    VordPrefs prefs();

protected:
    void ok(Widget w, XtPointer callData) override;
    void cancel(Widget w, XtPointer callData) override;
    void apply(Widget w, XtPointer callData) override;

private:
    PathPrefsFrame* _frame;
};

#endif
