// The location preferences' behaviour: a working copy of the whole preference record, the
// release whose book and manual-page paths are shown, and the checks of the directories.
#ifndef VORDIX_PATH_PREFS_FRAME_H
#define VORDIX_PATH_PREFS_FRAME_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/dialogs/PathPrefsFrameUI.h"
#include "vordix/controller/VordPrefs.h"

class WfDialogManager;

class PathPrefsFrame : public PathPrefsFrameUI {
public:
    PathPrefsFrame(const char* name, Widget parent);
    explicit PathPrefsFrame(const char* name);
    ~PathPrefsFrame() override;

    const char* className() override;

    void bookOSListClick(Widget w, XtPointer callData) override;
    void bookPathActivate(Widget w, XtPointer callData) override;
    void bookPathChanged(Widget w, XtPointer callData) override;
    void manPathActivate(Widget w, XtPointer callData) override;
    void manPathChanged(Widget w, XtPointer callData) override;
    void vordPathActivate(Widget w, XtPointer callData) override;
    void vordPathChanged(Widget w, XtPointer callData) override;
    void quorVelPathActivate(Widget w, XtPointer callData) override;
    void quorVelPathChanged(Widget w, XtPointer callData) override;
    void tcPathActivate(Widget w, XtPointer callData) override;
    void tcPathChanged(Widget w, XtPointer callData) override;

    virtual void setParent(WfDialogManager* dialog);
    virtual void apply(Widget w, XtPointer callData);
    virtual void cancel(Widget w, XtPointer callData);
    virtual void ok(Widget w, XtPointer callData);

    // Takes a copy of the record, lists "Default" and the releases of its book map, and
    // shows the default paths.
    void setupPrefs(VordPrefs prefs);
    VordPrefs prefs() const { return _prefs; }
    const JmStr& currentOS() const { return _curOS; }

    // The navigation library and the book paths must be readable, searchable directories;
    // the first that is not is reported in the error dialog and the answer is false.
    bool verify();
    bool verifyWidget(Widget w, const char* name);
    bool verifyPath(const char* path, const char* name);

private:
    bool verifyBookPaths();
    bool verifyManPaths();
    void showReleasePaths();
    // The field's text becomes the current release's entry of map, or defaultPath for
    // "Default".
    void storeReleasePath(Widget field, JmStr& defaultPath, AttrValArray& map);

    WfDialogManager* _parentDialog;
    VordPrefs _prefs;
    JmStrArray _osNames;
    JmStr _curOS;
};

#endif
