// The deck of a tabbed deck: each view's base widget carries its component in XmNuserData,
// so the widget on top leads back to the view.
#ifndef VORDIX_MY_WF_DECK_H
#define VORDIX_MY_WF_DECK_H

#include "platform/wf/WfDeck.h"

class MyWfDeck : public WfDeck {
public:
    MyWfDeck(const char* name, Widget parent);
    ~MyWfDeck() override;

    void addView(WfComponent* view);
    void addView(Widget w);
    // The user data of the widget on top (the component of a view added as one), or null.
    WfComponent* topComponent() const;
};

#endif
