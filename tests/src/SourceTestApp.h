#ifndef TESTS_SRC_SOURCETESTAPP_H
#define TESTS_SRC_SOURCETESTAPP_H

// Tests of the sources that need the application: its settings (resources), its shared error
// dialog and widgets to show pages in. Each test gets an application of its own.

// GoogleTest comes before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include "WfApp.h"

#include <X11/Xresource.h>

#include <cstdlib>
#include <string>

class SourceAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        app = new WfApp("Vordix", &argc, argv);
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    // Sets an application resource, as a line of the resource file would.
    void setResource(const std::string& name, const std::string& value)
    {
        XrmDatabase db = XtDatabase(app->display());
        XrmPutStringResource(&db, ("*" + name).c_str(), value.c_str());
    }

    WfApp* app = nullptr;

private:
    int argc = 1;
    char program[16] = "vordix-test";
    char* argv[2] = {program, nullptr};
};

#endif
