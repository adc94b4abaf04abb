// The sample library's stand-in viewers (data/viewers): the task-card viewer shows the card
// file, the release-notes viewer pages the package's notes in a terminal, and neither
// opens a name that leads out of its directory. The programs they start are stand-ins
// here that record their arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "locations/sources/ProcessRunner.h"
#include "../../support/StandIn.h"
#include "../../support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

const std::string viewers = VORDIX_SOURCE_DIR "/data/viewers/usr/sbin";

class StandInViewer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bin.ok()); }

    // Runs a viewer with the stand-ins first on PATH; its exit status.
    int run(const std::string& viewer, std::vector<std::string> args)
    {
        args.insert(args.begin(), viewers + "/" + viewer);
        std::string out;
        const char* path = getenv("PATH");
        return ProcessRunner::run(args, out, 10000,
                                  {"PATH=" + bin.path() + ":" + (path ? path : "/usr/bin:/bin")});
    }

    TempDir bin;
    StandIn xmessage {bin.path(), "xmessage"};
    StandIn xterm {bin.path(), "xterm"};
};

TEST_F(StandInViewer, TaskCardViewerShowsTheCardOfTheLibraryAndRelease)
{
    TempDir lib;
    mkdir(lib.file("r1").c_str(), 0755);
    mkdir(lib.file("r1/tcml").c_str(), 0755);
    std::string card = lib.write("r1/tcml/copy-files", "Copying\n");
    EXPECT_EQ(
        run("plv", {"-r", lib.path(), "-o", "r1", "-l", "/books", "-p", "/procs", "copy-files"}),
        0);
    EXPECT_EQ(xmessage.args(),
              (std::vector<std::string> {"-title", "Task card: copy-files", "-file", card}));
}

TEST_F(StandInViewer, TaskCardViewerRefusesMissingCardsAndNamesWithASlash)
{
    TempDir lib;
    for (const char* name : {"no-such-card", "../r1", "..", ""})
        EXPECT_EQ(run("plv", {"-r", lib.path(), "-o", "r1", "-l", "/b", "-p", "/p", name}), 1)
            << name;
    EXPECT_FALSE(xmessage.ran());
}

TEST_F(StandInViewer, ReleaseNotesViewerPagesTheFirstNotesFileOfThePackage)
{
    TempDir docs;
    mkdir(docs.file("tool").c_str(), 0755);
    docs.write("tool/changelog.gz", "");
    std::string debian = docs.write("tool/changelog.Debian.gz", "");
    EXPECT_EQ(run("vrelnotes", {"-rpath", docs.path(), "tool"}), 0);
    EXPECT_EQ(xterm.args(),
              (std::vector<std::string> {"-T", "Release notes for tool", "-e", "sh", "-c",
                                         "zcat -f -- \"$1\" | less", "sh", debian}));
}

TEST_F(StandInViewer, ReleaseNotesViewerRefusesUnknownPackagesAndPaths)
{
    TempDir docs;
    for (const char* app : {"no-such-package", "../etc", "..", ""})
        EXPECT_EQ(run("vrelnotes", {"-rpath", docs.path(), app}), 1) << app;
    EXPECT_FALSE(xterm.ran());
}

} // namespace
