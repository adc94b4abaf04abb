// Whatever lies at the name of a release's structure file or of a table of locations beside its
// database, the navigator starts and a release switch goes through: a file that is not a
// regular file it can read (a directory, a FIFO, a device, a file without read permission or
// past its bound) is named with the reason in the error dialog, and the other tabs load.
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
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSharedDialogs.h"
#include "support/FileKind.h"
#include "support/Unprivileged.h"
#include "vordix_build_paths.h"
#include "vordix/controller/Vord.h"

namespace {

struct StructsKindCase {
    const char* name;
    const char* file;
    FileKind kind;
    size_t bound = 0; // for a file past it
};

class StructsFileKind : public NavigatorFixture,
                        public ::testing::WithParamInterface<StructsKindCase> {
protected:
    void SetUp() override
    {
        NavigatorFixture::SetUp();
        // The online books' source reads its index of the library only with the engine's data.
        XrmDatabase db = XtDatabase(theApplication->display());
        XrmPutLineResource(&db, "*breviaDataDir: " VORDIX_BINARY_DIR "/data/jqr");
        makeLibrary(lib(), {"9.4", "9.5"});
        for (const char* release : {"9.4", "9.5"})
            makeFileKind(lib() + "/" + release + "/" + GetParam().file, GetParam().kind,
                         "0|top| |Topics|\n", GetParam().bound);
    }
    void TearDown() override
    {
        getTheErrorDialog()->unpost();
        XrmDatabase db = XtDatabase(theApplication->display());
        XrmPutLineResource(&db, "*breviaDataDir:");
        NavigatorFixture::TearDown();
    }
    // The postings that named the file of that release with the reason.
    int namings(const PostingLog& log, const char* release) const
    {
        std::string said = lib() + "/" + release + "/" + GetParam().file;
        if (const char* reason = fileKindRefusal(GetParam().kind))
            said += std::string(": ") + reason;
        int n = 0;
        for (const std::string& m : log.messages)
            n += m.find(said) != std::string::npos;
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
        EXPECT_EQ(namings(errors, "9.4"), 1) << ::testing::PrintToString(errors.messages);
        // The release switched while running reads its files through the same path.
        vord->applySettings(false, libraryRecord(lib(), "9.5"));
        EXPECT_EQ(namings(errors, "9.5"), 1) << ::testing::PrintToString(errors.messages);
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
    ::testing::Values(
        StructsKindCase {"treeDirectory", "structs.tree", FileKind::Folder},
        StructsKindCase {"treeFifo", "structs.tree", FileKind::Fifo},
        StructsKindCase {"treeUnreadable", "structs.tree", FileKind::Unreadable},
        StructsKindCase {"indexDirectory", "structs.index", FileKind::Folder},
        StructsKindCase {"indexFifo", "structs.index", FileKind::Fifo},
        StructsKindCase {"indexUnreadable", "structs.index", FileKind::Unreadable},
        StructsKindCase {"howtoDirectory", "structs.howto", FileKind::Folder},
        StructsKindCase {"howtoFifo", "structs.howto", FileKind::Fifo},
        StructsKindCase {"howtoUnreadable", "structs.howto", FileKind::Unreadable},
        // The tables of locations beside the database: its sources go on without
        // them.
        StructsKindCase {"bookIndexFifo", "structs.refs.ildb", FileKind::Fifo},
        StructsKindCase {"bookIndexFolder", "structs.refs.ildb", FileKind::Folder},
        StructsKindCase {"bookIndexUnreadable", "structs.refs.ildb", FileKind::Unreadable},
        StructsKindCase {"bookIndexDevice", "structs.refs.ildb", FileKind::Device},
        StructsKindCase {"bookIndexPastBound", "structs.refs.ildb", FileKind::PastBound,
                         256u << 20},
        StructsKindCase {"manpagesFifo", "structs.refs.manpage.hash", FileKind::Fifo},
        StructsKindCase {"manpagesFolder", "structs.refs.manpage.hash", FileKind::Folder},
        StructsKindCase {"manpagesUnreadable", "structs.refs.manpage.hash", FileKind::Unreadable},
        StructsKindCase {"manpagesDevice", "structs.refs.manpage.hash", FileKind::Device},
        StructsKindCase {"taskCardsFifo", "structs.refs.taskcard.hash", FileKind::Fifo},
        StructsKindCase {"taskCardsFolder", "structs.refs.taskcard.hash", FileKind::Folder},
        StructsKindCase {"taskCardsUnreadable", "structs.refs.taskcard.hash", FileKind::Unreadable},
        StructsKindCase {"taskCardsNuls", "structs.refs.taskcard.hash", FileKind::Nuls, 4096}),
    [](const ::testing::TestParamInfo<StructsKindCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
