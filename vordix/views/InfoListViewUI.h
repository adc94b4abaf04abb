// The widget tree of the results pane: a label, the outline list of results and a row of
// buttons with the sort-order menu. Reactions are virtual slots, empty here.
#ifndef VORDIX_INFO_LIST_VIEW_UI_H
#define VORDIX_INFO_LIST_VIEW_UI_H

#include "vordix/controller/SubVord.h"

class WfOptionMenu;
class xList;

// The widget constructor builds the tree. The destructor deletes the xList and the WfOptionMenu,
// so a subclass may use both but must not delete them.
class InfoListViewUI : public SubVord {
public:
    InfoListViewUI(const char* name, Widget parent);
    // Builds no widgets, and the pointers below stay null.
    explicit InfoListViewUI(const char* name);
    ~InfoListViewUI() override;
    const char* className() override;

    // The second argument of these slots receives the toolkit's call data, despite its name, as
    // the static callbacks pass their callData on.
    virtual void hintsCB(Widget w, void* clientData);
    virtual void historyCB(Widget w, void* clientData);
    virtual void narrowCB(Widget w, void* clientData);
    virtual void resultEchoCB(Widget w, void* clientData);
    virtual void sortByHitsCB(Widget w, void* clientData);
    virtual void sortByTypeCB(Widget w, void* clientData);

protected:
    Widget _ilvLabel = nullptr;
    xList* _ilvResultList = nullptr;
    Widget _ilvButtons = nullptr;
    Widget _ilvHints = nullptr;
    Widget _ilvNarrow = nullptr;
    Widget _ilvResultEchoButton = nullptr;
    Widget _ilvHistory = nullptr;
    WfOptionMenu* _sortByOptMenu = nullptr;
    Widget _ilvMiscRC1 = nullptr;

private:
    static void hintsCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    // An Xt event handler that works from the row widget alone and needs no object.
    static void fitButtonRowCB(Widget row, XtPointer, XEvent* event, Boolean*);
    static void historyCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void narrowCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void resultEchoCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void sortByHitsCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void sortByTypeCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    // Parents the button to _ilvButtons, so the row has to exist before the call.
    Widget makeButton(const char* name, int width, XtCallbackProc proc);
};

#endif
