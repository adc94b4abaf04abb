// A deck of views with a row of tabs along its bottom edge: selecting a tab brings its view
// on top.
#ifndef VORDIX_WF_TABBED_DECK_H
#define VORDIX_WF_TABBED_DECK_H

#include "platform/wf/WfComponent.h"

class MyWfDeck;
class WfTabPanel;

class WfTabbedDeck : public WfComponent {
public:
    WfTabbedDeck(const char* name, Widget parent);
    ~WfTabbedDeck() override;

    const char* className() override;

    // Adds a view with a tab labelled by the view widget's "tabLabel" resource, name when
    // that is unset. The tab's client data is the view's widget.
    void registerChild(WfComponent* view, const char* name);
    void registerChild(Widget view, const char* name);

    // The tab label of a view widget, defaultLabel when it has no "tabLabel" resource.
    static const char* tabLabel(Widget view, const char* defaultLabel);

    MyWfDeck* deck() const { return _deck; }
    WfTabPanel* tabs() const { return _tabs; }

protected:
    void pop(WfCallbackObject* caller, void* clientData, void* callData);

    MyWfDeck* _deck;
    WfTabPanel* _tabs;
};

#endif
