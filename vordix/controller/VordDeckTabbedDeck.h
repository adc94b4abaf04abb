// The navigator's tabbed deck: the tab views in tab order How-Do-I, index, topic tree,
// search. The deck makes the views and deletes them with itself.
#ifndef VORDIX_VORD_DECK_TABBED_DECK_H
#define VORDIX_VORD_DECK_TABBED_DECK_H

#include "vordix/views/WfTabbedDeck.h"

class HowToView;
class IndexView;
class SearchView;
class SubVord;
class TreeView;

class VordDeckTabbedDeck : public WfTabbedDeck {
public:
    // Tab numbers, also the controller's view numbers.
    enum Tab { HowToTab = 0, IndexTab = 1, TreeTab = 2, SearchTab = 3, numTabs = 4 };

    VordDeckTabbedDeck(const char* name, Widget parent);
    ~VordDeckTabbedDeck() override;

    const char* className() override;

    HowToView* howToView() const { return _howToView; }
    IndexView* indexView() const { return _indexView; }
    TreeView* treeView() const { return _treeView; }
    SearchView* searchView() const { return _searchView; }

    // The view of a tab, null for a number outside the four.
    SubVord* vord(int tab) const;
    // The tab number of view, -1 when it is none of the deck's views.
    int tabOf(const WfComponent* view) const;

    // Selects the view's tab as a click would; its default label is the view's name, as when
    // it was registered.
    void switchTo(WfComponent* view);
    // The view of the selected tab, or null.
    WfComponent* activeVord() const;

private:
    void addVord(SubVord* view);
    // Selecting the search tab rebuilds its source list when the registry changed.
    void checkSearchPop(WfCallbackObject* caller, void* clientData, void* callData);

    HowToView* _howToView;
    IndexView* _indexView;
    TreeView* _treeView;
    SearchView* _searchView;
};

#endif
