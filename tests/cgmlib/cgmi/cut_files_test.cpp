// The metafile tools on files cut short: each says so and exits 1, and cgm2eps still writes a
// picture that was read to its end; and both tools' --help.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cgm_fixture.h"
#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "vordix_build_paths.h"

using namespace cgmtest;

namespace {

std::string tool(const char* name)
{
    return std::string(VORDIX_BINARY_DIR) + "/" + name;
}

// Two pictures of a few polylines each.
std::string two_pictures()
{
    std::string line = be16(0) + be16(0) + be16(100) + be16(100);
    Metafile m;
    m.begin("cut").el(1, 1, be16(1));
    for (const char* id : {"first", "second"})
        m.picture(id).body().el(4, 1, line).el(4, 1, line).end_picture();
    return m.end().bytes;
}

// The offset just past the n-th END PICTURE of the bytes.
size_t after_end_picture(const std::string& bytes, int n)
{
    const std::string end = be16(0x00a0);
    size_t at = 0;
    for (int i = 0; i < n; i++)
        at = bytes.find(end, at) + end.size();
    return at;
}

struct ToolRun {
    int status;
    std::string merged; // standard output and standard error as one stream
};

ToolRun runTool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    ToolRun r;
    SpawnStreams streams;
    streams.output = &r.merged;
    r.status = runProgramStatus(argv, streams);
    return r;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class CutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"cgmdump", "cgm2eps"})
            if (access(tool(t).c_str(), X_OK) != 0)
                GTEST_SKIP() << t << " is not built";
    }
    TempDir dir;
};

TEST_F(CutFiles, EachToolSaysAFileIsCutShortAndExitsOne)
{
    const std::string whole = two_pictures();
    const size_t one = after_end_picture(whole, 1), two = after_end_picture(whole, 2);
    struct Case {
        const char* what;
        size_t length;
        bool cut;
        int eps_status; // of picture 1
    };
    const Case cases[] = {
        {"the whole file", whole.size(), false, 0},
        {"all pictures, no END METAFILE", two, true, 1},
        {"inside the second picture", one + 5, true, 1},
        {"inside an element of the first picture", one - 9, true, 1},
        {"just after BEGIN METAFILE", 6, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string cgm = dir.write("cut.cgm", whole.substr(0, c.length));
        std::string eps = dir.file("out.eps");
        unlink(eps.c_str());

        ToolRun dump = runTool({tool("cgmdump"), cgm});
        EXPECT_EQ(dump.status, c.cut ? 1 : 0) << dump.merged;
        EXPECT_EQ(contains(dump.merged, "is cut short"), c.cut) << dump.merged;

        ToolRun convert = runTool({tool("cgm2eps"), cgm, eps});
        EXPECT_EQ(convert.status, c.eps_status) << convert.merged;
        EXPECT_EQ(contains(convert.merged, "is cut short"), c.cut) << convert.merged;
        // Picture 1 is written when it was read to its END PICTURE.
        bool first_whole = c.length >= one;
        EXPECT_EQ(access(eps.c_str(), F_OK) == 0, first_whole);
        if (first_whole) {
            EXPECT_TRUE(contains(readFile(eps), "showpage")) << readFile(eps);
        }
    }
}

TEST_F(CutFiles, APictureCutInTheMiddleIsNotWritten)
{
    const std::string whole = two_pictures();
    std::string cgm = dir.write("cut.cgm", whole.substr(0, after_end_picture(whole, 1) + 12));
    std::string eps = dir.file("second.eps");
    ToolRun convert = runTool({tool("cgm2eps"), "-n", "2", cgm, eps});
    EXPECT_EQ(convert.status, 1);
    EXPECT_TRUE(contains(convert.merged, "picture 2 of " + cgm + " is incomplete"))
        << convert.merged;
    EXPECT_NE(access(eps.c_str(), F_OK), 0);
}

// The document is saved as every user file is; a device takes it as it is.
TEST_F(CutFiles, TheDocumentIsSavedThroughTheSaveDoor)
{
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string cgm = dir.write("whole.cgm", two_pictures());
    expectSaveCases([&](const std::string& name) {
        ToolRun convert = runTool({tool("cgm2eps"), cgm, name});
        if (convert.status != 0) {
            EXPECT_TRUE(contains(convert.merged, "cgm2eps: " + name + ": ")) << convert.merged;
        }
        return convert.status == 0;
    });
    ToolRun device = runTool({tool("cgm2eps"), cgm, "/dev/null"});
    EXPECT_EQ(device.status, 0) << device.merged;
    // Standard output, here a pipe, by the name the kernel gives it.
    ToolRun standard = runTool({tool("cgm2eps"), cgm, "/dev/stdout"});
    EXPECT_EQ(standard.status, 0) << standard.merged;
    EXPECT_TRUE(contains(standard.merged, "showpage")) << standard.merged;
}

// A pipe takes the document as it is, named or through the user's own link; a link that
// another user planted in a shared folder is not followed to it.
TEST_F(CutFiles, APipeIsWrittenUnlessAPlantedLinkLeadsThere)
{
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string cgm = dir.write("whole.cgm", two_pictures());
    std::string pipe = dir.file("pipe"), shared = dir.file("shared");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(symlink(pipe.c_str(), dir.file("own").c_str()), 0);
    std::string planted = shared + "/out.eps";
    ASSERT_EQ(runUnprivileged([&] { return symlink(pipe.c_str(), planted.c_str()); }), 0);
    struct Case {
        std::string name;
        bool written;
    } cases[] = {{pipe, true}, {dir.file("own"), true}, {planted, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reader holds the pipe open, so that the tool's open does not wait for one.
        int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ToolRun convert = runTool({tool("cgm2eps"), cgm, c.name});
        std::string got(65536, '\0');
        ssize_t n = read(reader, &got[0], got.size());
        got.resize(n > 0 ? size_t(n) : 0);
        close(reader);
        EXPECT_EQ(convert.status, c.written ? 0 : 1) << convert.merged;
        EXPECT_EQ(contains(got, "showpage"), c.written) << got.size() << " bytes";
        if (!c.written) {
            EXPECT_TRUE(contains(convert.merged, "cgm2eps: " + c.name + ": the link out.eps is"))
                << convert.merged;
        }
    }
}

TEST_F(CutFiles, TheElementCountIsALineOfItsOwnAfterTheListing)
{
    std::string cgm = dir.write("whole.cgm", two_pictures());
    ToolRun dump = runTool({tool("cgmdump"), cgm});
    EXPECT_EQ(dump.status, 0);
    const std::string tail = "0/2 END_META\n13 elements\n";
    ASSERT_GE(dump.merged.size(), tail.size());
    EXPECT_EQ(dump.merged.substr(dump.merged.size() - tail.size()), tail) << dump.merged;
}

TEST_F(CutFiles, HelpGoesToStandardOutputAndExitsZero)
{
    struct Case {
        const char* tool;
        std::vector<const char*> options; // each explained in the usage
    };
    const Case cases[] = {{"cgmdump", {"-v", "--help"}}, {"cgm2eps", {"-p", "-c", "-n", "--help"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        std::string out;
        SpawnStreams quiet;
        quiet.output = &out;
        quiet.errorFile = dir.file("help.err");
        EXPECT_EQ(runProgramStatus({tool(c.tool), "--help"}, quiet), 0);
        EXPECT_EQ(out.rfind(std::string("usage: ") + c.tool, 0), 0u) << out;
        EXPECT_EQ(readFile(dir.file("help.err")), "");
        for (const char* option : c.options)
            EXPECT_TRUE(contains(out, std::string("\n  ") + option + " ")) << option << "\n" << out;
        // A wrong option is named, then the usage follows, on standard error, with status 2.
        std::string none;
        SpawnStreams wrong;
        wrong.output = &none;
        wrong.errorFile = dir.file("wrong.err");
        EXPECT_EQ(runProgramStatus({tool(c.tool), "--nonsense", "x"}, wrong), 2);
        EXPECT_EQ(none, "");
        EXPECT_EQ(readFile(dir.file("wrong.err"))
                      .rfind(std::string(c.tool) + ": unknown option --nonsense\nusage: ", 0),
                  0u);
    }
}

} // namespace
