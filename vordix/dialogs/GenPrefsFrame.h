// The general preferences' behaviour: a working copy of the whole preference record, of
// which the widgets edit the web settings.
#ifndef VORDIX_GEN_PREFS_FRAME_H
#define VORDIX_GEN_PREFS_FRAME_H

#include "vordix/dialogs/GenPrefsFrameUI.h"
#include "vordix/controller/VordPrefs.h"

class WfDialogManager;

class GenPrefsFrame : public GenPrefsFrameUI {
public:
    GenPrefsFrame(const char* name, Widget parent);
    explicit GenPrefsFrame(const char* name);
    ~GenPrefsFrame() override;

    const char* className() override;

    void browserActivate(Widget w, XtPointer callData) override;
    void browserChanged(Widget w, XtPointer callData) override;
    void enableWebChanged(Widget w, XtPointer callData) override;
    void glimHostActivate(Widget w, XtPointer callData) override;
    void glimHostChanged(Widget w, XtPointer callData) override;

    virtual void setParent(WfDialogManager* dialog);
    virtual void apply(Widget w, XtPointer callData);
    virtual void cancel(Widget w, XtPointer callData);
    virtual void ok(Widget w, XtPointer callData);

    // Takes a copy of the record and shows its web settings.
    void setupPrefs(VordPrefs prefs);
    // Records the web toggle and greys the browser and host when it is off.
    void setWebValue(unsigned char on);
    VordPrefs prefs() const { return _prefs; }

private:
    WfDialogManager* _parentDialog;
    VordPrefs _prefs;
};

#endif
