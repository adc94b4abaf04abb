/*
 * Keeps one WfApp for all tests built on SourceAppTest: the first SetUp that finds a display
 * creates it, each later one puts it back into theApplication, TearDown takes it out again, and a
 * global environment deletes it after the last test.
 */
#include "SourceTestApp.h"

#include <X11/Xresource.h>

#include <cstdlib>

namespace {

WfApp* shared = nullptr;
int argc = 1;
char program[] = "vordix-test";
char* argv[] = {program, nullptr};

// Deletes the shared application once every test has run.
class SharedAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (shared) {
            // TearDown of the last test left this null; the application is put back so that it can
            // be reached while its destructor runs.
            theApplication = shared;
            delete shared;
            shared = nullptr;
        }
    }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SharedAppEnvironment);

} // namespace

void SourceAppTest::SetUp()
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    if (!shared)
        shared = new WfApp("Vordix", &argc, argv);
    theApplication = shared;
    app = shared;
}

void SourceAppTest::TearDown()
{
    theApplication = nullptr;
    app = nullptr;
}

void SourceAppTest::setResource(const std::string& name, const std::string& value)
{
    XrmDatabase db = XtDatabase(app->display());
    // The leading "*" is a loose binding, so the value applies at any depth of the widget tree.
    XrmPutStringResource(&db, ("*" + name).c_str(), value.c_str());
}
