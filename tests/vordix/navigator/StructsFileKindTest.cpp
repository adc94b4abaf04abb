// Whatever lies at the name of a release's structure file, the navigator starts and a release
// switch goes through: a structure file that is not a regular file it can read (a directory, a
// FIFO, a file without read permission) is named in the error dialog, and the other tabs load.
// The files are read as the user nobody, whom a file's permissions bind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "DialogLog.h"
#include "NavigatorFixture.h"
#include "NavigatorTestSupport.h"
#include "RunningNavigator.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/Unprivileged.h"
#include "vordix/controller/Vord.h"

namespace {

enum class Kind { Directory, Fifo, Unreadable };

struct StructsKindCase {
    const char* name;
    const char* file;
    Kind kind;
};

class StructsFileKind : public NavigatorFixture,
                        public ::testing::WithParamInterface<StructsKindCase> {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        makeLibrary(lib(), {"9.4", "9.5"});
        for (const char* release : {"9.4", "9.5"})
            spoil(lib() + "/" + release + "/" + GetParam().file);
    }
    void TearDown() override
    {
        getTheErrorDialog()->unpost();
        NavigatorFixture::TearDown();
    }
    static void spoil(const std::string& path)
    {
        ASSERT_EQ(remove(path.c_str()), 0);
        switch (GetParam().kind) {
        case Kind::Directory:
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::Unreadable:
            FILE* f = fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs("0|top| |Topics|\n", f);
            fclose(f);
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
            break;
        }
    }
    // The postings that named the structure file of that release.
    int namings(const PostingLog& log, const char* release) const
    {
        std::string path = lib() + "/" + release + "/" + GetParam().file;
        int n = 0;
        for (const std::string& m : log.messages)
            n += m.find("Can't open") != std::string::npos && m.find(path) != std::string::npos;
        return n;
    }
};

TEST_P(StructsFileKind, TheFileIsNamedAndTheNavigatorGoesOn)
{
    UnprivilegedFiles asNobody(home.path());
    ASSERT_TRUE(asNobody.ok());
    {
        PostingLog errors(getTheErrorDialog());
        vord->applySettings(true, libraryRecord(lib(), "9.4"));
        EXPECT_EQ(namings(errors, "9.4"), 1);
        // The release switched while running reads its files through the same path.
        vord->applySettings(false, libraryRecord(lib(), "9.5"));
        EXPECT_EQ(namings(errors, "9.5"), 1);
        EXPECT_STREQ(vord->prefs().os, "9.5");
        getTheErrorDialog()->unpost();
    }
    RunningNavigator nav(
        home.path(),
        {navigatorProgram, "-lib", lib(), "-os", "9.4", "-xrm", "*watchLibrary: False"}, {}, true);
    ASSERT_TRUE(nav.waitWindow("Vordixon -- Ostrel 9.4")) << "the navigator did not start";
    EXPECT_EQ(nav.close(), 0) << "the navigator did not live on to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StructsFileKind,
    ::testing::Values(StructsKindCase {"treeDirectory", "structs.tree", Kind::Directory},
                      StructsKindCase {"treeFifo", "structs.tree", Kind::Fifo},
                      StructsKindCase {"treeUnreadable", "structs.tree", Kind::Unreadable},
                      StructsKindCase {"indexDirectory", "structs.index", Kind::Directory},
                      StructsKindCase {"indexFifo", "structs.index", Kind::Fifo},
                      StructsKindCase {"indexUnreadable", "structs.index", Kind::Unreadable},
                      StructsKindCase {"howtoDirectory", "structs.howto", Kind::Directory},
                      StructsKindCase {"howtoFifo", "structs.howto", Kind::Fifo},
                      StructsKindCase {"howtoUnreadable", "structs.howto", Kind::Unreadable}),
    [](const ::testing::TestParamInfo<StructsKindCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
