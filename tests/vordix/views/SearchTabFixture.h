// A search tab in a shell of its own, with what it announced: results (descriptions and hit
// counts; the listener deletes the locations as their new owner would, unless told not to)
// and messages.
#ifndef SEARCH_TAB_FIXTURE_H
#define SEARCH_TAB_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vordix/views/MsgInfo.h"
#include "vordix/views/SearchView.h"
#include "TabTestSupport.h"
#include "ViewsTestSupport.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfOptionMenu.h"
#include "vordix/widgets/xList.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

// Makes inherited widgets of the view reachable, so that tests can set and read them directly. It
// adds no state and changes no behaviour.
class TestSearchView : public SearchView {
public:
    using SearchView::SearchView;
    Widget keywordBox() const { return _svKeywordBox; }
    Widget searchButton() const { return _svSearchButton; }
    Widget titlesOnlyToggle() const { return _svTitlesOnlyToggle; }
    Widget maxDocsToggle() const { return _svMaxDocsToggle; }
    WfOptionMenu* optionMenu() const { return _optionMenu; }
    xList* typeList() const { return _svTypeList; }
};

class SearchListener : public WfCallbackObject {
public:
    struct Msg {
        int clear;
        std::string text;
        int transient;
    };
    void results(WfCallbackObject*, void*, void* callData)
    {
        // Each location becomes one string, as "printer x1 3" for the description "printer x1"
        // with 3 hits. An empty array still adds an empty list, so tests can tell an empty result
        // from no announcement.
        InfoLocArray* locs = static_cast<InfoLocArray*>(callData);
        std::vector<std::string> found;
        for (unsigned int i = 0; i < locs->length(); i++) {
            InfoLoc* loc = (*locs)[i];
            found.push_back(std::string(loc->longDescription()) + " " +
                            std::to_string(loc->numHits()));
            // The text has been copied by now, so the location can go. Only the locations are
            // deleted here, not the array.
            if (owns)
                delete loc;
        }
        announced.push_back(found);
    }
    void message(WfCallbackObject*, void*, void* callData)
    {
        MsgInfo* m = static_cast<MsgInfo*>(callData);
        messages.push_back({m->clear, std::string(m->text), m->transient});
    }
    std::vector<std::vector<std::string>> announced;
    std::vector<Msg> messages;
    // Off when another listener takes the locations over.
    bool owns = true;
};

class SearchTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The lines have to be in the display's database before a view looks them up. They fix the
        // wording the tests compare with, such as "Searching Xs" and "Type some words."
        XrmDatabase db = XtDatabase(theApplication->display());
        for (const char* line : {"*startSearchMsg: Searching", "*enterWordsErr: Type some words."})
            XrmPutLineResource(&db, line);
    }
    void SetUp() override
    {
        shell = makeShell("searchShell", 560, 480);
        view = new TestSearchView("searchView", shell);
        view->show();
        XtRealizeWidget(shell);
        view->addCallback(SubVord::resultsCallback, &listener, &SearchListener::results);
        view->addCallback(SubVord::messageCallback, &listener, &SearchListener::message);
        // Tests send button and crossing events to these widgets, so the window has to be on the
        // screen before a test starts.
        ASSERT_TRUE(waitViewable(view->baseWidget()));
    }
    void TearDown() override
    {
        // The dialogs are shared by all tests of the program, so one left posted would be seen by
        // the next test. The view is deleted before the shell that holds its widgets.
        getTheErrorDialog()->unpost();
        getTheInterruptDialog()->unpost();
        delete view;
        XtDestroyWidget(shell);
        pumpPending();
    }

    // Hands the tab a registry and builds its rows, as the controller does.
    void open(InfoTypeMgr& registry)
    {
        // Setting the registry does not build rows; that takes the second call. The view goes on
        // using the registry, so it must outlive the view, as members of a derived fixture do
        // because TearDown() deletes the view first.
        view->setInfoMgr(&registry);
        view->setupContentTypes();
        pumpPending();
    }
    Widget row(const char* name) { return rowButton(view->typeList(), name); }
    // Shows the sub-type rows of the row with that handle.
    void openRow(int handle)
    {
        view->typeList()->openRow(handle);
        view->typeList()->expose();
        pumpPending();
    }
    // A click as the user makes it, so that widgets it replaces go after its callbacks.
    void click(Widget w)
    {
        ASSERT_NE(w, nullptr);
        sendButton(w, ButtonPress, 1, 3, 3);
        sendButton(w, ButtonRelease, 1, 3, 3);
        pumpPending();
    }
    void clickRow(const char* name)
    {
        // The row is looked up by name again after the click, since its widget may have been
        // replaced. A failed ASSERT leaves only this helper, and the calling test goes on.
        Widget w = row(name);
        ASSERT_NE(w, nullptr) << name;
        bool before = XmToggleButtonGetState(w);
        click(w);
        ASSERT_TRUE(pumpUntil([&] {
            Widget now = row(name);
            return now && XmToggleButtonGetState(now) != before;
        })) << name;
    }
    void search(const char* text)
    {
        // Calling the callback directly runs the whole search before this returns, so tests can
        // look at the announced results straight away.
        XmTextFieldSetString(view->keywordBox(), const_cast<char*>(text));
        XtCallCallbacks(view->keywordBox(), XmNactivateCallback, nullptr);
    }
    void chooseMenu(const char* item)
    {
        // The "*" lets the item be found at any depth below the view.
        Widget w = XtNameToWidget(view->baseWidget(), (std::string("*") + item).c_str());
        ASSERT_NE(w, nullptr) << item;
        XtCallCallbacks(w, XmNactivateCallback, nullptr);
    }

    Widget shell = nullptr;
    TestSearchView* view = nullptr;
    SearchListener listener;
};

#endif
