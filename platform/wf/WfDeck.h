// A stack of views in one place: only the view on top is shown.
#ifndef WF_DECK_H
#define WF_DECK_H

#include "platform/wf/WfComponent.h"
#include "platform/wf/WfWidgetList.h"
#pragma GCC visibility push(default)

class WfDeck : public WfComponent {
public:
    WfDeck(const char* name, Widget parent);
    virtual ~WfDeck();

    virtual const char* className();

    // Adds a view (its base widget is a child of this deck's base widget). The first view
    // added goes on top.
    void addView(WfComponent* view);
    void addView(Widget view);
    void removeView(Widget view);
    // Brings view to the top. Only the plain transition (style 0) exists: the view is shown
    // at once and the previous top is hidden.
    void pop(Widget view, int style = 0);

    Widget topWidget() const { return _views[_top]; }
    int topIndex() const { return _top; }
    const WfWidgetList& views() const { return _views; }

protected:
    WfWidgetList _views;
    int _top; // negative when the deck is empty
};

#pragma GCC visibility pop
#endif
