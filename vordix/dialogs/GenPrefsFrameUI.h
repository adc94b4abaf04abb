// Generated widget tree of the general preferences: the web toggle above a grid of the
// browser and web-search host labels and fields, in a titled frame.
#ifndef VORDIX_GEN_PREFS_FRAME_UI_H
#define VORDIX_GEN_PREFS_FRAME_UI_H

#include "platform/wf/WfComponent.h"

// Holds the widget handles of the frame for derived classes, and splits each user event between
// two functions: a private static one with the signature Xt requires, and a public virtual one of
// the same name less "Callback", which a subclass overrides to give the event its meaning.
class GenPrefsFrameUI : public WfComponent {
public:
    GenPrefsFrameUI(const char* name, Widget parent);
    explicit GenPrefsFrameUI(const char* name);
    ~GenPrefsFrameUI() override;

    const char* className() override;

    virtual void browserActivate(Widget w, XtPointer callData);
    virtual void browserChanged(Widget w, XtPointer callData);
    virtual void enableWebChanged(Widget w, XtPointer callData);
    virtual void glimHostActivate(Widget w, XtPointer callData);
    virtual void glimHostChanged(Widget w, XtPointer callData);

protected:
    void create(Widget parent);

    Widget _browserField;
    Widget _browserLabel;
    Widget _enableWebToggle;
    Widget _genPrefsForm;
    Widget _genPrefsFrame;
    Widget _genPrefsFrameLabel;
    Widget _rowcolumn;
    Widget _rowcolumn1;
    Widget _glimHostField;
    Widget _glimHostLabel;

private:
    // Xt calls plain functions, so a member function with its hidden this cannot be registered;
    // clientData is the one argument the registering code chooses, and so the place for the
    // object.
    static void browserActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void browserChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void enableWebChangedCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void glimHostActivateCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void glimHostChangedCallback(Widget w, XtPointer clientData, XtPointer callData);

    static const String _defaultGenPrefsFrameUIResources[];
};

#endif
