// Widget tree of the search tab: the keyword box and Search button at the top, the
// titles-only and document-limit options, the list of sources to search and an explanation
// at the foot. Reactions are virtual, empty here.
#ifndef VORDIX_SEARCH_VIEW_UI_H
#define VORDIX_SEARCH_VIEW_UI_H

#include <X11/Intrinsic.h>

#include "vordix/controller/SubVord.h"

// Only pointers to these two classes appear here, so the full headers are needed just in the
// source file.
class WfOptionMenu;
class xList;

// Abstracts nothing: it can be created as it stands, but a subclass supplies the behaviour by
// overriding the reactions it needs.
class SearchViewUI : public SubVord {
public:
    SearchViewUI(const char* name, Widget parent);
    ~SearchViewUI() override;

    const char* className() override;

    // The reactions receive the widget and Xt's call data; the client data has already been used
    // to find the object. A new menu entry needs a virtual method here, a static function below
    // and an addAction call in create.
    virtual void maxDocs10(Widget w, XtPointer callData);
    virtual void maxDocs100(Widget w, XtPointer callData);
    virtual void maxDocs25(Widget w, XtPointer callData);
    virtual void maxDocs250(Widget w, XtPointer callData);
    virtual void maxDocs50(Widget w, XtPointer callData);
    virtual void maxDocs500(Widget w, XtPointer callData);
    virtual void maxDocsToggleCB(Widget w, XtPointer callData);
    virtual void searchButtonCB(Widget w, XtPointer callData);
    virtual void searchCB(Widget w, XtPointer callData);
    virtual void titlesOnlyToggleCB(Widget w, XtPointer callData);

protected:
    // Run once, by the constructor; a second call would overwrite the pointers held below.
    void create(Widget parent);

    // The widgets are protected so that a subclass can read and set them directly.
    Widget _svSearchLabel;
    Widget _svKeywordBox;
    Widget _svSearchButton;
    Widget _svSearchSep;
    Widget _svInPlacesLabel;
    Widget _svTitlesOnlyToggle;
    Widget _svMaxDocsToggle;
    // Owned, like _svTypeList, and deleted in the destructor.
    WfOptionMenu* _optionMenu;
    Widget _svSourcesLabel;
    xList* _svTypeList;
    Widget _svExpSep;
    Widget _svExpLabel;

private:
    // One static function for each reaction, with the signature XtAddCallback expects.
    static void maxDocs10Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocs100Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocs25Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocs250Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocs50Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocs500Callback(Widget w, XtPointer clientData, XtPointer callData);
    static void maxDocsToggleCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void searchButtonCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void searchCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void titlesOnlyToggleCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    // Returns the new toggle, so the caller can store it and hang the next row below it.
    Widget makeToggle(const char* name, Widget above, XtCallbackProc proc);
};

#endif
