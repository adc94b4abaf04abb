// Generated widget tree of the location preferences: the three library directories, then the
// release list with the book and manual-page paths of the selected release.
#ifndef VORDIX_PATH_PREFS_FRAME_UI_H
#define VORDIX_PATH_PREFS_FRAME_UI_H

#include "platform/wf/WfComponent.h"

// Holds the widgets of the location preferences and turns their Motif callbacks into virtual
// calls. A derived class overrides the handlers and reaches the fields through the protected
// pointers. The static callbacks find the object through their client data, so it has to outlive
// the events of its widgets.
class PathPrefsFrameUI : public WfComponent {
public:
    PathPrefsFrameUI(const char* name, Widget parent);
    // Creates no widgets: the pointers below are null until create has run.
    explicit PathPrefsFrameUI(const char* name);
    ~PathPrefsFrameUI() override;

    const char* className() override;

    // The handlers do nothing unless overridden. callData is the structure Motif passes for the
    // event.
    virtual void bookOSListClick(Widget w, XtPointer callData);
    virtual void bookPathActivate(Widget w, XtPointer callData);
    virtual void bookPathChanged(Widget w, XtPointer callData);
    virtual void manPathActivate(Widget w, XtPointer callData);
    virtual void manPathChanged(Widget w, XtPointer callData);
    virtual void vordPathActivate(Widget w, XtPointer callData);
    virtual void vordPathChanged(Widget w, XtPointer callData);
    virtual void quorVelPathActivate(Widget w, XtPointer callData);
    virtual void quorVelPathChanged(Widget w, XtPointer callData);
    virtual void tcPathActivate(Widget w, XtPointer callData);
    virtual void tcPathChanged(Widget w, XtPointer callData);

protected:
    // Meant to run once per object, since a second run would overwrite the pointers to the first
    // tree.
    void create(Widget parent);

    Widget _bookOSLabel;
    Widget _bookOSList;
    Widget _bookPathField;
    Widget _bookPathLabel;
    Widget _manPathField;
    Widget _manPathLabel;
    Widget _vordPathField;
    Widget _vordPathLabel;
    Widget _osDepLabel;
    Widget _pathPrefsForm;
    // The same widget as the inherited _w, the root of the tree.
    Widget _pathPrefsFrame;
    Widget _pathPrefsFrameLabel;
    Widget _pathPrefsRC;
    // Parent of _bookOSList; it stands in for the list in the form's layout.
    Widget _scrolledWindow;
    Widget _separator6;
    Widget _quorVelField;
    Widget _quorVelLabel;
    Widget _tcPathField;
    Widget _tcPathLabel;

private:
    // Runs after createReleasePaths and before attachReleasePaths, which refers to widgets of
    // both.
    void createDirectoryGrid();
    void createReleasePaths();
    void attachReleasePaths();

    static void bookOSListClickCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void bookPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void bookPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void manPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void manPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void vordPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void vordPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void quorVelPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void quorVelPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void tcPathActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void tcPathChangedCallback(Widget w, XtPointer clientData, XtPointer callData);

    // Ends with a null pointer, which marks the end of the list.
    static const String _defaultPathPrefsFrameUIResources[];
};

#endif
