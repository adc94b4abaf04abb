// Widget tree of the index tab: the type-ahead finder and the Expand All and Collapse All
// buttons at the top, the outline list of terms, an explanation at the bottom.
#ifndef VORDIX_INDEX_VIEW_UI_H
#define VORDIX_INDEX_VIEW_UI_H

#include <X11/Intrinsic.h>

#include "vordix/widgets/ActiveFinder.h"
#include "vordix/controller/SubVord.h"
#include "vordix/widgets/xList.h"

class IndexViewUI : public SubVord {
public:
    IndexViewUI(const char* name, Widget parent);
    // Two-phase form: no widgets until create.
    explicit IndexViewUI(const char* name);
    ~IndexViewUI() override;

    const char* className() override;

    virtual void collapseAllCB(Widget w, XtPointer callData);
    virtual void expandAllCB(Widget w, XtPointer callData);

protected:
    void create(Widget parent);

    ActiveFinder* _ivFind;
    xList* _ivList;
    Widget _ivButtonRC;
    Widget _ivExpandAll;
    Widget _ivCollapseAll;
    Widget _ivExpSep;
    Widget _ivExpLabel;

private:
    static void collapseAllCBCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void expandAllCBCallback(Widget w, XtPointer clientData, XtPointer callData);
};

#endif
