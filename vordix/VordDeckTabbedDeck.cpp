/*
 * Builds the four navigator views under the deck's base widget and keeps them in _vords, indexed
 * by Tab, besides registering them with the base class. Lookups by number or by view read that
 * array, while switching goes through the tab row. Selecting the search tab also makes the search
 * view set up its content types.
 */
#include "VordDeckTabbedDeck.h"

#include "HowToView.h"
#include "IndexView.h"
#include "MyWfDeck.h"
#include "SearchView.h"
#include "SubVord.h"
#include "TreeView.h"
#include "WfTabPanel.h"

VordDeckTabbedDeck::VordDeckTabbedDeck(const char* name, Widget parent)
    : WfTabbedDeck(name, parent), _vords()
{
    Widget under = _deck->baseWidget();
    _howToView = new HowToView("howToViewUI", under);
    _indexView = new IndexView("indexViewUI", under);
    _treeView = new TreeView("treeViewUI", under);
    _searchView = new SearchView("searchViewUI", under);
    addVord(HowToTab, _howToView);
    addVord(IndexTab, _indexView);
    addVord(TreeTab, _treeView);
    addVord(SearchTab, _searchView);
    _tabs->addCallback(WfTabPanel::tabSelectCallback, this, &VordDeckTabbedDeck::checkSearchPop);
}

// The views go before the deck and the tab row that refer to their widgets.
VordDeckTabbedDeck::~VordDeckTabbedDeck()
{
    for (SubVord*& view : _vords) {
        delete view;
        view = nullptr;
    }
}

void VordDeckTabbedDeck::checkSearchPop(WfCallbackObject*, void*, void* callData)
{
    const WfTabInfo* tab = static_cast<const WfTabInfo*>(callData);
    // Content types are set up at each selection of the search tab, not once at construction.
    if (tab && tab->clientData == _searchView->baseWidget())
        _searchView->setupContentTypes();
}

const char* VordDeckTabbedDeck::className() { return "VordDeckTabbedDeck"; }

void VordDeckTabbedDeck::addVord(Tab tab, SubVord* view)
{
    view->show();
    _vords[tab] = view;
    registerChild(view, view->name());
}

SubVord* VordDeckTabbedDeck::vord(int tab) const
{
    // The range test accepts the -1 that tabOf can return; a slot not yet filled is null because
    // the constructor zeroes _vords.
    return tab >= 0 && tab < numTabs ? _vords[tab] : nullptr;
}

int VordDeckTabbedDeck::tabOf(const WfComponent* view) const
{
    // Testing view first keeps null from matching an empty slot.
    for (int i = 0; view && i < numTabs; i++)
        if (static_cast<const WfComponent*>(_vords[i]) == view)
            return i;
    return -1;
}

void VordDeckTabbedDeck::switchTo(WfComponent* view)
{
    // The label must come out as it did in addVord, hence the same default, the view's name.
    _tabs->selectTab(tabLabel(view->baseWidget(), view->name()), nullptr);
}

WfComponent* VordDeckTabbedDeck::activeVord() const { return _deck->topComponent(); }
