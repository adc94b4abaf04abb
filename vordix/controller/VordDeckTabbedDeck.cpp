/*
 * Builds the four tab views under the deck's widget and registers them in tab-number order, so
 * that numbers, tabs and views agree. The lookup from number to view is the single mapping:
 * registration and the reverse search both go through it. Selecting the search tab, by click or
 * from code, triggers a callback that refreshes its source list.
 */
#include "vordix/controller/VordDeckTabbedDeck.h"

#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/MyWfDeck.h"
#include "vordix/views/SearchView.h"
#include "vordix/controller/SubVord.h"
#include "vordix/views/TreeView.h"
#include "platform/wf/WfTabPanel.h"

VordDeckTabbedDeck::VordDeckTabbedDeck(const char* name, Widget parent) : WfTabbedDeck(name, parent)
{
    Widget under = _deck->baseWidget();
    _howToView = new HowToView("howToViewUI", under);
    _indexView = new IndexView("indexViewUI", under);
    _treeView = new TreeView("treeViewUI", under);
    _searchView = new SearchView("searchViewUI", under);
    for (int tab = 0; tab < numTabs; tab++)
        addVord(vord(tab));
    _tabs->addCallback(WfTabPanel::tabSelectCallback, this, &VordDeckTabbedDeck::checkSearchPop);
}

// The views go before the deck and the tab row that refer to their widgets.
VordDeckTabbedDeck::~VordDeckTabbedDeck()
{
    delete _howToView;
    delete _indexView;
    delete _treeView;
    delete _searchView;
}

void VordDeckTabbedDeck::checkSearchPop(WfCallbackObject*, void*, void* callData)
{
    // A tab is recognised by its client data, which is compared with the search view's base
    // widget.
    const WfTabInfo* tab = static_cast<const WfTabInfo*>(callData);
    if (tab && tab->clientData == _searchView->baseWidget())
        _searchView->setupContentTypes();
}

const char* VordDeckTabbedDeck::className()
{
    return "VordDeckTabbedDeck";
}

void VordDeckTabbedDeck::addVord(SubVord* view)
{
    view->show();
    registerChild(view, view->name());
}

SubVord* VordDeckTabbedDeck::vord(int tab) const
{
    switch (tab) {
    case HowToTab:
        return _howToView;
    case IndexTab:
        return _indexView;
    case TreeTab:
        return _treeView;
    case SearchTab:
        return _searchView;
    default:
        return nullptr;
    }
}

int VordDeckTabbedDeck::tabOf(const WfComponent* view) const
{
    // A null view skips the loop and gives -1. Both sides are compared as WfComponent pointers,
    // since the views have different types.
    for (int i = 0; view && i < numTabs; i++)
        if (static_cast<const WfComponent*>(vord(i)) == view)
            return i;
    return -1;
}

void VordDeckTabbedDeck::switchTo(WfComponent* view)
{
    // Going through the tab row instead of raising the view directly keeps tab and view in step.
    _tabs->selectTab(tabLabel(view->baseWidget(), view->name()), nullptr);
}

WfComponent* VordDeckTabbedDeck::activeVord() const
{
    return _deck->topComponent();
}
