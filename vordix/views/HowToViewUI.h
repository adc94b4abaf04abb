// Widget tree of the How-Do-I tab: explanations, the verb and noun lists side by side and
// the Clear-selection button.
#ifndef VORDIX_HOW_TO_VIEW_UI_H
#define VORDIX_HOW_TO_VIEW_UI_H

#include <X11/Intrinsic.h>

#include "vordix/controller/SubVord.h"
#include "vordix/widgets/xList.h"

class HowToViewUI : public SubVord {
public:
    HowToViewUI(const char* name, Widget parent);
    explicit HowToViewUI(const char* name);
    ~HowToViewUI() override;

    const char* className() override;

    virtual void clearSelCB(Widget w, void* callData);

protected:
    void create(Widget parent);

    Widget _howExp1;
    Widget _howExp2;
    xList* _howVerbList;
    xList* _howNounList;
    Widget _howClearSel;
    Widget _howSep;
    Widget _howExp3;
    Widget _howExp4;
    Widget _howExp5;

private:
    static void clearSelCBCallback(Widget w, XtPointer clientData, XtPointer callData);
};

#endif
