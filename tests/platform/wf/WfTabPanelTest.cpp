/*
 * Drives a tab panel and a deck together in a real window. Selecting a tab by index, label or
 * click fires the panel's callback, and the listener registered for it pops the deck to the widget
 * kept as that tab's client data; the checks on the deck therefore also show that the callback
 * ran. A second test covers order, lookup and removal in the widget and component lists.
 */
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfComponentList.h"
#include "platform/wf/WfDeck.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSimpleWindow.h"
#include "platform/wf/WfTabPanel.h"
#include "WfTestSupport.h"
#include "platform/wf/WfWidgetList.h"

namespace {

// The deck follows the tabs, as a tabbed deck of views does.
class TabbedDeck : public WfCallbackObject {
public:
    WfDeck* deck = nullptr;
    std::vector<std::string> labels;
    void pop(WfCallbackObject*, void*, void* callData)
    {
        WfTabInfo* tab = static_cast<WfTabInfo*>(callData);
        // The record begins with the label.
        labels.push_back(*reinterpret_cast<const char* const*>(tab));
        // A tab without client data has no view, so the deck stays as it is.
        if (tab->clientData)
            deck->pop(static_cast<Widget>(tab->clientData), 0);
    }
};

class DeckWindow : public WfSimpleWindow {
public:
    DeckWindow() : WfSimpleWindow("deckWindow") { }
    Widget setUpInterface(Widget parent) override
    {
        form = XtVaCreateWidget("deckForm", xmFormWidgetClass, parent, XmNwidth, 300, XmNheight,
                                200, nullptr);
        tabs = new WfTabPanel("tabs", form, 1, 0);
        XtVaSetValues(tabs->baseWidget(), XmNtopAttachment, XmATTACH_FORM, nullptr);
        tabs->show();
        deck = new WfDeck("deck", form);
        // The deck hangs below the tabs and fills the rest of the form, so the tabs' widget has to
        // exist first.
        XtVaSetValues(deck->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                      tabs->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, nullptr);
        deck->show();
        return form;
    }
    // The window owns both components and deletes them before the base class destructor runs.
    ~DeckWindow() override
    {
        delete tabs;
        delete deck;
    }
    // These stay null until setUpInterface has run, so a test may read them only after build().
    Widget form = nullptr;
    WfTabPanel* tabs = nullptr;
    WfDeck* deck = nullptr;
};

} // namespace

TEST(WfTabPanel, SelectionByIndexLabelOrClickFiresTheCallbackAndMovesTheDeck)
{
    DeckWindow window;
    window.build();
    WfDeck* deck = window.deck;
    std::vector<Widget> views;
    for (const char* name : {"howToView", "indexView", "treeView"}) {
        Widget v = XtVaCreateWidget(name, xmLabelWidgetClass, deck->baseWidget(), nullptr);
        deck->addView(v);
        views.push_back(v);
        // The view goes along as client data, which is what TabbedDeck::pop hands to the deck.
        window.tabs->addTab(name, v);
    }
    EXPECT_EQ(window.tabs->size(), 3);
    EXPECT_EQ(deck->topIndex(), 0);
    EXPECT_EQ(deck->views().size(), 3);
    TabbedDeck follower;
    follower.deck = deck;
    // Added after the tabs, so the labels hold only the selections made below.
    window.tabs->addCallback(WfTabPanel::tabSelectCallback, &follower, &TabbedDeck::pop);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.isMapped() != 0; }));

    EXPECT_TRUE(window.tabs->selectTab(2, nullptr));
    EXPECT_EQ(deck->topWidget(), views[2]);
    EXPECT_TRUE(XtIsManaged(views[2]));
    EXPECT_FALSE(XtIsManaged(views[0]));
    EXPECT_TRUE(window.tabs->selectTab("indexView", nullptr));
    EXPECT_EQ(deck->topIndex(), 1);
    // A label or index that does not exist returns 0 and fires no callback: the list compared
    // below has three entries, not five.
    EXPECT_FALSE(window.tabs->selectTab("noSuchTab", nullptr));
    EXPECT_FALSE(window.tabs->selectTab(7, nullptr));

    Widget howTo = window.tabs->tab(0)->button;
    ASSERT_TRUE(waitViewable(howTo));
    clickWidget(howTo);
    ASSERT_TRUE(pumpUntil([&] { return follower.labels.size() == 3; }));
    EXPECT_EQ(follower.labels, (std::vector<std::string> {"treeView", "indexView", "howToView"}));
    EXPECT_EQ(deck->topWidget(), views[0]);
    EXPECT_TRUE(XmToggleButtonGetState(howTo));
    EXPECT_FALSE(XmToggleButtonGetState(window.tabs->tab(1)->button));

    // Removing tab 0 renumbers the others, so treeView moves from index 2 to 1. The removed tab
    // was the selected one, which leaves no selection, shown as -1.
    window.tabs->removeTab(0);
    EXPECT_EQ(window.tabs->size(), 2);
    EXPECT_STREQ(window.tabs->tab(0)->label, "indexView");
    EXPECT_EQ(window.tabs->tab(1)->index, 1);
    EXPECT_EQ(window.tabs->selectedIndex(), -1);
    // The view is removed separately from its tab. It was on top, so the next one, views[1], takes
    // its place.
    deck->removeView(views[0]);
    EXPECT_EQ(deck->views().size(), 2);
    EXPECT_EQ(deck->topWidget(), views[1]);
}

TEST(WfLists, KeepOrderAndOwnNothing)
{
    WfWidgetList widgets;
    Widget a = theApplication->baseWidget();
    Widget b = reinterpret_cast<Widget>(&widgets); // never dereferenced
    widgets.add(a);
    widgets.add(b);
    // The list is now a, b, a. Removing a takes out only the first, which leaves b, a; index 2 is
    // then past the end and reads as null.
    widgets.add(a);
    EXPECT_EQ(widgets.indexOf(b), 1);
    EXPECT_TRUE(widgets.remove(a));
    EXPECT_EQ(widgets[0], b);
    EXPECT_EQ(widgets[1], a);
    EXPECT_EQ(widgets[2], nullptr);
    EXPECT_FALSE(widgets.remove(nullptr));

    WfComponentList components;
    // Declared after the list and so destroyed before it: the list must not touch what it still
    // holds when it goes.
    WfComponent one("one"), two("two");
    components.add(&one);
    components.add(&two);
    EXPECT_EQ(components.size(), 2);
    EXPECT_EQ(components[1], &two);
    EXPECT_TRUE(components.remove(&one));
    EXPECT_EQ(components.indexOf(&two), 0);
    // A negative index gives null too, instead of reading before the first entry.
    EXPECT_EQ(components[-1], nullptr);
}
