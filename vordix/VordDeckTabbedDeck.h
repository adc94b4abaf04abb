// The navigator's tabbed deck: the tab views in tab order How-Do-I, index, topic tree,
// search. The views are not owned by the deck.
#ifndef VORDIX_VORD_DECK_TABBED_DECK_H
#define VORDIX_VORD_DECK_TABBED_DECK_H

#include "WfTabbedDeck.h"

class SubVord;

class VordDeckTabbedDeck : public WfTabbedDeck {
public:
    // Tab numbers, also the controller's view numbers.
    enum Tab { HowToTab = 0, IndexTab = 1, TreeTab = 2, SearchTab = 3, numTabs = 4 };

    VordDeckTabbedDeck(const char* name, Widget parent);
    ~VordDeckTabbedDeck() override;

    const char* className() override;

    // Hosts view (made under this deck's base widget) as the given tab; its tab label
    // defaults to the view's name.
    void addVord(Tab tab, SubVord* view);
    // The view of a tab, null while the tab has none.
    SubVord* vord(int tab) const;
    // The tab number of view, -1 when it is none of the deck's views.
    int tabOf(const WfComponent* view) const;

    // Selects the view's tab as a click would; its default label is the view's name, as when
    // it was registered.
    void switchTo(WfComponent* view);
    // The view of the selected tab, or null.
    WfComponent* activeVord() const;

private:
    SubVord* _vords[numTabs];
};

#endif
