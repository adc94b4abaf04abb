/*
 * Keeps a deck and a tab panel over the same views. registerChild gives a view to both; when a tab
 * is selected, the panel calls pop, which takes the view's widget from the tab and hands it to the
 * deck.
 */
#include "vordix/views/WfTabbedDeck.h"

#include <X11/StringDefs.h>
#include <Xm/Form.h>

#include "vordix/views/MyWfDeck.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfTabPanel.h"

WfTabbedDeck::WfTabbedDeck(const char* name, Widget parent) : WfComponent(name)
{
    _w = XmCreateForm(parent, const_cast<char*>(name), nullptr, 0);
    installDestroyHandler();
    _deck = new MyWfDeck("deck", _w);
    _deck->show();
    _tabs = new WfTabPanel("tabs", _w, 1, 0);
    _tabs->show();
    _tabs->addCallback(WfTabPanel::tabSelectCallback, this, &WfTabbedDeck::pop);
    // The deck's bottom edge hangs on the tab panel, so both must exist before this call. The
    // panel's own top is left unattached below: it keeps its height and the deck takes up the rest
    // when the form is resized.
    XtVaSetValues(_deck->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_WIDGET, XmNbottomWidget, _tabs->baseWidget(), nullptr);
    XtVaSetValues(_tabs->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNtopAttachment,
                  XmATTACH_NONE, nullptr);
}

WfTabbedDeck::~WfTabbedDeck()
{
    delete _deck;
    delete _tabs;
}

const char* WfTabbedDeck::className()
{
    return "WfTabbedDeck";
}

const char* WfTabbedDeck::tabLabel(Widget view, const char* defaultLabel)
{
    return reinterpret_cast<const char*>(
        WfGetResource(view, "tabLabel", "TabLabel", XtRString, defaultLabel));
}

void WfTabbedDeck::registerChild(WfComponent* view, const char* name)
{
    const char* label = tabLabel(view->baseWidget(), name);
    _deck->addView(view);
    _tabs->addTab(label, view->baseWidget());
}

void WfTabbedDeck::registerChild(Widget view, const char* name)
{
    const char* label = tabLabel(view, name);
    _deck->addView(view);
    _tabs->addTab(label, view);
}

void WfTabbedDeck::pop(WfCallbackObject*, void*, void* callData)
{
    const WfTabInfo* tab = static_cast<const WfTabInfo*>(callData);
    // A tab that carries no widget leaves the deck as it is.
    if (tab && tab->clientData)
        _deck->pop(static_cast<Widget>(tab->clientData), 0);
}
