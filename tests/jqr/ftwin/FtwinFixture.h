// A book frame on the menu tests' screen under twm, with the test as its owner.
#ifndef VORDIX_TESTS_JQR_FTWIN_FTWIN_FIXTURE_H
#define VORDIX_TESTS_JQR_FTWIN_FTWIN_FIXTURE_H

#include "FtwinTestSupport.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/lwin/Lwin.h"
#include "jqr/lwin/LwinEntry.h"
#include "jqr/lwin/LwinFcts.h"
#include "jqr/menu/Menu.h"
#include "jqr/mgr/MgrButtonbar.h"

class FtwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = menuPg();
        if (!pg || !windowManager())
            GTEST_SKIP() << "no X server or window manager";
        setenv("HOME", home.path().c_str(), 1);
        pg->setResource("hideSearchPanel", "FALSE");
        pg->setResource("opt_orientation", "0");
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        if (pg)
            pumpPg(
                pg, [] { return false; }, 5);
    }
    // A frame made with the constructor's flags and completed with init's.
    Ftwin* make(long flags, long initFlags, const std::string& functions = sampleFunctionFile())
    {
        frame = new Ftwin(pg, nullptr, "ftwin", "Book", FtwinOwner::callback, flags);
        frame->_clientData = &owner;
        std::string priv = home.path() + "/private", pub = home.path() + "/public";
        EXPECT_EQ(frame->init(initFlags, functions.empty() ? nullptr : functions.c_str(),
                              priv.c_str(), pub.c_str()),
                  1);
        return frame;
    }
    // Shows the frame and waits for it on the screen.
    bool show(int width = 600, int height = 440)
    {
        frame->setHints(width, height, 300, 200, 0, 0);
        frame->map();
        return pumpPg(pg, [&] { return viewable(frame->shell); });
    }
    // Waits until the owner heard n messages (mapping aside).
    bool heard(size_t n)
    {
        return pumpPg(
            pg, [&] { return owner.said().size() >= n; }, 1500);
    }
    Widget item(int code) const { return frame->widgetsByCode[code]; }
    bool managed(int code) const { return item(code) && XtIsManaged(item(code)); }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        CtlList* list = frame->_lookup->_list;
        for (int i = 1; i <= list->getNumItems(); i++)
            out.push_back(list->getItem(i));
        return out;
    }

    Pg* pg = nullptr;
    TempDir home;
    FtwinOwner owner;
    Ftwin* frame = nullptr;
    ToolkitReports reports;
};

#endif
