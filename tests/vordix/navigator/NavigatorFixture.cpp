#include "NavigatorFixture.h"

#include <sys/stat.h>

#include <X11/Xlib.h>

#include "vordix/controller/Vord.h"
#include "vordix/controller/VordixMainWindow.h"
#include "platform/wf/WfApp.h"

void NavigatorFixture::SetUp()
{
    ASSERT_TRUE(home.ok());
    setenv("HOME", home.path().c_str(), 1);
    setenv("NAVTEST_RELEASE", "", 1);
    std::string uname = home.write("uname", "#!/bin/sh\nprintf '%s\\n' \"$NAVTEST_RELEASE\"\n");
    chmod(uname.c_str(), 0755);
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutStringResource(&db, "*osReleaseCommand", uname.c_str());
    XrmPutStringResource(&db, "*defaultLibrary", lib().c_str());
    // Whether a monitor daemon answers depends on the other tests running: tests of the
    // library watch turn it on themselves.
    XrmPutStringResource(&db, "*watchLibrary", "False");
    window = new VordixMainWindow("vordIx");
    window->show();
    vord = window->vord();
}

void NavigatorFixture::TearDown()
{
    delete window;
    unsetenv("NAVTEST_RELEASE");
}
