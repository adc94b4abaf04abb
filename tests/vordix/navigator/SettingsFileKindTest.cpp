// Whatever lies at the settings file's name, the navigator starts: a missing file is no error, a
// regular one is read, and anything that cannot be read as a file (a directory, a FIFO, a file
// without read permission) brings the error dialog and leaves the settings at their defaults.
// The file is read as the user nobody, whom a file's permissions bind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <string>

#include "DialogLog.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Unprivileged.h"
#include "vordix/controller/Vord.h"

namespace {

enum class RcKind { Missing, Regular, Directory, Fifo, Unreadable };

struct RcKindCase {
    const char* name;
    RcKind kind;
    bool readError;
};

class SettingsFileKind : public NavigatorFixture, public ::testing::WithParamInterface<RcKindCase> {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        switch (GetParam().kind) {
        case RcKind::Missing:
            break;
        case RcKind::Regular:
            home.write(".vordixrc", "saveOnExit=0\ncheckAvail=0\n");
            break;
        case RcKind::Directory:
            ASSERT_EQ(mkdir(rcPath().c_str(), 0755), 0);
            break;
        case RcKind::Fifo:
            ASSERT_EQ(mkfifo(rcPath().c_str(), 0644), 0);
            break;
        case RcKind::Unreadable:
            home.write(".vordixrc", "saveOnExit=0\ncheckAvail=0\n");
            ASSERT_EQ(chmod(rcPath().c_str(), 0), 0);
            break;
        }
    }
    void TearDown() override
    {
        getTheErrorDialog()->unpost();
        NavigatorFixture::TearDown();
    }
};

TEST_P(SettingsFileKind, TheNavigatorStartsWithTheErrorOnlyForWhatCannotBeRead)
{
    UnprivilegedFiles asNobody(home.path());
    ASSERT_TRUE(asNobody.ok());
    {
        PostingLog errors(getTheErrorDialog());
        vord->loadSettings();
        // The box names the file and the reason after its text.
        int said = 0;
        for (const std::string& m : errors.messages) {
            if (m.rfind(WfResolveMessage("readRcErr"), 0) != 0)
                continue;
            said++;
            EXPECT_NE(m.find(rcPath() + ": "), std::string::npos) << m;
        }
        EXPECT_EQ(said, GetParam().readError ? 1 : 0);
        // Only the regular file's settings are taken.
        EXPECT_EQ(vord->prefs().checkAvail, GetParam().kind == RcKind::Regular ? 0 : 1);
        getTheErrorDialog()->unpost();
    }

    // The program: its window comes up with the library's title, which the settings are
    // applied for after the file was read, so an error dialog would be up by then.
    makeLibrary(lib(), {"9.4"});
    RunningNavigator nav(
        home.path(),
        {navigatorProgram, "-lib", lib(), "-os", "9.4", "-xrm", "*watchLibrary: False"}, {}, true);
    ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 9.4")) << "the navigator did not start";
    Display* dpy = theApplication->display();
    auto errorShown = [dpy] { return shownTitled(dpy, "Error"); };
    if (GetParam().readError)
        EXPECT_TRUE(pumpUntil(errorShown));
    else
        EXPECT_FALSE(errorShown());
    EXPECT_EQ(nav.close(), 0) << "the navigator did not live on to its end";
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileKind,
                         ::testing::Values(RcKindCase {"missing", RcKind::Missing, false},
                                           RcKindCase {"regular", RcKind::Regular, false},
                                           RcKindCase {"directory", RcKind::Directory, true},
                                           RcKindCase {"fifo", RcKind::Fifo, true},
                                           RcKindCase {"unreadable", RcKind::Unreadable, true}),
                         [](const ::testing::TestParamInfo<RcKindCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
