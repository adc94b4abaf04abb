#include "VordDeckTabbedDeck.h"

#include "MyWfDeck.h"
#include "SubVord.h"
#include "WfTabPanel.h"

VordDeckTabbedDeck::VordDeckTabbedDeck(const char* name, Widget parent)
    : WfTabbedDeck(name, parent), _vords()
{
}

VordDeckTabbedDeck::~VordDeckTabbedDeck() = default;

const char* VordDeckTabbedDeck::className() { return "VordDeckTabbedDeck"; }

void VordDeckTabbedDeck::addVord(Tab tab, SubVord* view)
{
    _vords[tab] = view;
    registerChild(view, view->name());
}

SubVord* VordDeckTabbedDeck::vord(int tab) const
{
    return tab >= 0 && tab < numTabs ? _vords[tab] : nullptr;
}

int VordDeckTabbedDeck::tabOf(const WfComponent* view) const
{
    for (int i = 0; view && i < numTabs; i++)
        if (static_cast<const WfComponent*>(_vords[i]) == view)
            return i;
    return -1;
}

void VordDeckTabbedDeck::switchTo(WfComponent* view)
{
    _tabs->selectTab(tabLabel(view->baseWidget(), view->name()), nullptr);
}

WfComponent* VordDeckTabbedDeck::activeVord() const { return _deck->topComponent(); }
