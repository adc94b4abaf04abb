// Every program and script of the tree, as a user first meets it: "--help" prints the usage on
// standard output and exits 0; a wrong argument says what is wrong on standard error (or shows
// the usage), and exits non-zero without doing anything else. The programs that install, build,
// clone or start servers are stand-ins on the search path while they run, so a script that
// stopped checking its arguments shows here as a stand-in called, not as a package installed
// or a nested build started.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/StandIn.h"
#include "support/TempDir.h"
#include "vordix_build_paths.h"

namespace {

struct CommandLine {
    std::string program; // a path from the build tree, or scripts/... from the source tree
    std::vector<std::string> wrong; // a wrong command line's arguments
    std::string says; // what standard error says for it
};

const CommandLine kCommandLines[] = {
    {"vordix", {"-bogus"}, "Unrecognized arguments: -bogus"},
    {"brevia", {"-s", "/nonexistent"}, "brevia: the shelf database /nonexistent cannot be read"},
    {"bookc", {"bogus"}, "usage: bookc"},
    {"markvet", {"-Q"}, "Unknown option -Q"},
    {"idxquery", {"-Q"}, "idxquery: invalid option -- 'Q'"},
    {"scripteval", {"a", "b"}, "scripteval: expected DATABASE, BOOK, ELEMENT and SCRIPT"},
    {"cgmdump", {"-Q"}, "usage: cgmdump"},
    {"cgm2eps", {"-Q"}, "usage: cgm2eps"},
    {"olfmake", {"one"}, "olfmake: expected an input and an output file"},
    {"cgmstrokegen", {"one"}, "cgmstrokegen: expected a font and an output file"},
    {"jqrtex", {"one"}, "jqrtex: expected an input, an output and a data folder"},
    {"msgnumgen", {"bogus"}, "msgnumgen: expected \"header\" or \"check\""},
    {"navlib-make", {"one"}, "navlib-make: expected a library and a task-card folder"},
    {"vordix-famd", {"-p", "port"}, "vordix-famd: -p takes a port number"},
    {"scripts/build", {"--bogus"}, "build: --bogus: the first argument names the build folder"},
    {"scripts/check-exports", {}, "check-exports: expected a library"},
    {"scripts/check-layout", {"/nonexistent"}, "check-layout: expected the top folder"},
    {"scripts/check-units", {"--bogus"}, "check-units: --bogus is no option"},
    {"scripts/export-mark", {}, "export-mark: expected header files"},
    {"scripts/famd-start", {"--bogus"}, "famd-start: --bogus is no option"},
    {"scripts/format", {"--bogus"}, "format: --bogus is no option"},
    {"scripts/fuzz", {"-x"}, "fuzz: -x is no option"},
    {"scripts/lsan-works", {"x"}, "lsan-works: takes no arguments"},
    {"scripts/quick-build", {"--bogus"}, "quick-build: --bogus is no option"},
    {"scripts/run", {"bogus"}, "run: bogus is no option of the navigator"},
    {"scripts/sample-args", {"x"}, "sample-args: takes no arguments"},
    {"scripts/setup", {"--bogus"}, "setup: unknown argument: --bogus"},
    {"scripts/skip-summary", {"--bogus"}, "skip-summary: --bogus is no option"},
    {"scripts/test", {"bogus"}, "test: bogus is no option of ctest"},
    {"scripts/with-x", {}, "with-x: expected a command to run"},
    {"scripts/books/brevia-library", {"bookc"}, "brevia-library: expected BOOKC and LIBRARY"},
    {"scripts/books/keep-added-books",
     {"bookc"},
     "keep-added-books: expected BOOKC, PREVIOUS and LIBRARY"},
    {"scripts/books/sample-books", {"bookc"}, "sample-books: expected BOOKC and DATABASE"},
    {"scripts/books/sample-glossary", {"bookc"}, "sample-glossary: expected BOOKC and SHELF"},
    {"scripts/books/sample-helpcards", {"bookc"}, "sample-helpcards: expected BOOKC and SHELF"},
    {"scripts/books/sample-media", {"bookc"}, "sample-media: expected BOOKC and SHELF"},
    {"scripts/books/sample-styles", {"bookc", "db"}, "sample-styles: expected BOOKC, DATABASE"},
    {"scripts/books/test-library", {"bookc"}, "test-library: expected BOOKC and LIBRARY"},
    {"scripts/data/stage-data-dir", {"source"}, "stage-data-dir: expected SOURCE and OUT"},
    {"scripts/print/stage-ps-dir", {"source"}, "stage-ps-dir: expected SOURCE, AFMDIR and OUT"},
    {"bench/navigator.sh", {"many"}, "navigator.sh: many: RUNS is a number of runs"},
    {"bench/books-open.sh", {"1", "2"}, "books-open.sh: one argument at most"},
    {"bench/quickstart.sh", {"--help-me"}, "quickstart.sh: --help-me is no option"},
    {"bench/figures.sh", {"--bogus"}, "figures.sh: --bogus is no option"},
    {"bench/support/rows-drawn.py", {"1"}, "rows-drawn: expected WINDOW X Y WIDTH HEIGHT"},
};

#ifndef VORDIX_BENCH_PROGRAMS
#define VORDIX_BENCH_PROGRAMS "" // the benchmark library is not installed: none is built
#endif

// The benchmark programs built in this tree, which share one command line: an unknown option is
// the benchmark library's complaint.
std::vector<CommandLine> benchCommandLines()
{
    std::vector<CommandLine> lines;
    std::string names = VORDIX_BENCH_PROGRAMS;
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find(',', at);
        if (end == std::string::npos)
            end = names.size();
        lines.push_back({names.substr(at, end - at),
                         {"--bogus"},
                         "error: unrecognized command-line flag: --bogus"});
        at = end + 1;
    }
    return lines;
}

// The programs a script may start to install, build, fetch or serve: none runs for a usage.
const char* const kTripwires[] = {"apt-get", "sudo", "dpkg",   "cmake", "ctest",
                                  "ninja",   "make", "git",    "Xvfb",  "xvfb-run",
                                  "ccache",  "c++",  "taskset"};

// A stand-in for each tripwire program, first on the search path while it lives.
class Tripwires {
public:
    explicit Tripwires(const TempDir& dir)
        : bin_(dir.file("tripwires")), path_("PATH", searchPath(bin_).c_str())
    {
        for (const char* name : kTripwires)
            standIns_.emplace_back(bin_, name);
    }
    // The tripwire programs that ran, by name.
    std::string tripped() const
    {
        std::string names;
        for (const StandIn& s : standIns_)
            if (s.ran())
                names += s.path().substr(bin_.size() + 1) + " ";
        return names;
    }

private:
    // The folder made, before the search path of now.
    static std::string searchPath(const std::string& bin)
    {
        mkdir(bin.c_str(), 0700);
        const char* path = getenv("PATH");
        return bin + ":" + (path ? path : "/usr/bin:/bin");
    }

    std::string bin_;
    std::vector<StandIn> standIns_;
    ScopedEnv path_;
};

std::string pathOf(const std::string& program)
{
    bool script = program.rfind("scripts/", 0) == 0 || program.rfind("bench/", 0) == 0 ||
                  program.rfind(".ci/", 0) == 0;
    return (script ? VORDIX_SOURCE_DIR "/" : VORDIX_BINARY_DIR "/") + program;
}

struct Outcome {
    int status;
    std::string output, errors;
};

// The program runs under a name of its own (a link), so that a navigator already on the
// display does not take its command line over.
Outcome run(const TempDir& dir, const std::string& program, const std::vector<std::string>& args)
{
    std::string name = pathOf(program);
    if (program == "vordix") {
        name = dir.file("vordix-command-line");
        unlink(name.c_str());
        EXPECT_EQ(symlink(pathOf(program).c_str(), name.c_str()), 0);
    }
    std::vector<std::string> argv = {name};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome r;
    SpawnStreams streams;
    streams.output = &r.output;
    streams.errorFile = dir.file("errors");
    r.status = runProgramStatus(argv, streams);
    r.errors = readFile(dir.file("errors"));
    return r;
}

TEST(CommandLine, HelpPrintsTheUsageAndAWrongArgumentSaysWhatIsWrong)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Tripwires tripwires(dir);
    std::vector<CommandLine> all(std::begin(kCommandLines), std::end(kCommandLines));
    for (const CommandLine& c : benchCommandLines())
        all.push_back(c);
    for (const CommandLine& c : all) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(access(pathOf(c.program).c_str(), X_OK), 0) << "not built";
        Outcome help = run(dir, c.program, {"--help"});
        EXPECT_EQ(help.status, 0) << help.errors;
        EXPECT_NE(help.output.find("sage"), std::string::npos) << help.output;
        EXPECT_EQ(help.errors, "");
        Outcome wrong = run(dir, c.program, c.wrong);
        EXPECT_GT(wrong.status, 0);
        EXPECT_NE(wrong.errors.find(c.says), std::string::npos) << wrong.errors;
        EXPECT_EQ(wrong.output, "");
        EXPECT_EQ(tripwires.tripped(), "");
    }
}

// An option the checker does not know is named, and the usage follows, as for no document.
TEST(CommandLine, TheCheckerGivesItsUsageAfterAnOptionItDoesNotKnow)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Outcome wrong = run(dir, "markvet", {"--no-such-option"});
    EXPECT_EQ(wrong.status, 2);
    size_t named = wrong.errors.find("Unknown option --no-such-option");
    EXPECT_NE(named, std::string::npos) << wrong.errors;
    EXPECT_NE(wrong.errors.find("Format: ", named), std::string::npos) << wrong.errors;
}

// An environment the programs cannot use is said with what is wrong in it, before anything
// else: an empty JQRRC counts as unset, one that names no readable file is named, and a HOME
// longer than the X toolkit's paths hold (which ended both window programs inside it), and one
// that others may write in or that is another user's (whose settings files would name the
// programs run), are refused before the toolkit starts.
TEST(CommandLine, AnEnvironmentTheProgramsCannotUseIsSaidWithWhatIsWrong)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string dtd = dir.write("x.dtd", "<!ELEMENT x - - (#PCDATA)>\n");
    std::string document = dir.write("clean.sgm", "<!DOCTYPE x SYSTEM \"x.dtd\">\n<x>hi</x>\n");
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string longHome = "/" + std::string(1100, 'h');
    // HOMEs where another user may have put the settings files the programs read.
    std::string sharedHome = dir.file("shared"), othersHome = dir.file("others");
    ASSERT_EQ(mkdir(sharedHome.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sharedHome.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(othersHome.c_str(), 0755), 0);
    bool root = geteuid() == 0;
    ASSERT_TRUE(!root || chown(othersHome.c_str(), 65534, 65534) == 0);
    // Sparse: 64 GB that take no room.
    std::string huge = dir.write("huge", "");
    ASSERT_EQ(truncate(huge.c_str(), off_t(64) << 30), 0);
    struct Case {
        const char* program;
        const char* variable;
        std::string value;
        int status;
        std::string says; // empty: standard error holds no bare message number
    } cases[] = {
        {"markvet", "JQRRC", "", 0, ""},
        {"markvet", "JQRRC", "/nonexistent/rc", 2, "markvet: JQRRC names /nonexistent/rc: "},
        {"markvet", "JQRRC", fifo, 2, "markvet: JQRRC names " + fifo + ": "},
        {"markvet", "JQRRC", dir.path(), 2, "markvet: JQRRC names " + dir.path() + ": "},
        {"markvet", "JQRRC", huge, 2,
         "markvet: JQRRC names " + huge + ": larger than 1048576 bytes"},
        {"vordix", "HOME", longHome, 1, "vordix: HOME is 1101 bytes long"},
        {"brevia", "HOME", longHome, 1, "brevia: HOME is 1101 bytes long"},
        {"vordix", "HOME", sharedHome, 1,
         "vordix: HOME is " + sharedHome + ", a folder other users may write in: "},
        {"brevia", "HOME", sharedHome, 1,
         "brevia: HOME is " + sharedHome + ", a folder other users may write in: "},
        {"vordix", "HOME", othersHome, 1,
         "vordix: HOME is " + othersHome + ", a folder of another user (nobody): "},
        {"brevia", "HOME", othersHome, 1,
         "brevia: HOME is " + othersHome + ", a folder of another user (nobody): "},
    };
    for (const Case& c : cases) {
        // Only root can give a folder to another user.
        if (c.value == othersHome && !root)
            continue;
        SCOPED_TRACE(std::string(c.program) + " " + c.variable + "=" + c.value.substr(0, 40));
        ScopedEnv env(c.variable, c.value.c_str());
        std::vector<std::string> args;
        if (std::string(c.program) == "markvet")
            args = {"-quiet", "-f", document, "-d", dtd};
        Outcome o = run(dir, c.program, args);
        EXPECT_EQ(o.status, c.status) << o.errors;
        if (c.says.empty()) {
            EXPECT_EQ(o.errors.find("(Message"), std::string::npos) << o.errors;
            EXPECT_EQ(o.errors.find("Number"), std::string::npos) << o.errors;
        } else {
            EXPECT_NE(o.errors.find(c.says), std::string::npos) << o.errors;
        }
    }
}

// The font tool's glyph file and the typesetter's source, when a pipe or a sparse file of
// gigabytes, are refused at once with the reason, not waited on or read through.
TEST(CommandLine, AToolInputThatIsNoFileIsRefusedAtOnceWithTheReason)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string fifo = dir.file("fifo"), huge = dir.write("huge", "");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(truncate(huge.c_str(), off_t(64) << 30), 0);
    const struct {
        const char* program;
        std::string input;
        std::string says;
    } cases[] = {
        {"olfmake", fifo, "olfmake: " + fifo + ": is a named pipe, not a file"},
        {"olfmake", huge, "olfmake: " + huge + ": larger than 16777216 bytes"},
        {"jqrtex", fifo, "jqrtex: cannot read " + fifo + ": is not a regular file"},
        {"jqrtex", huge, "jqrtex: cannot read " + huge + ": larger than 16777216 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {c.input, dir.file("out")};
        if (std::string(c.program) == "jqrtex")
            args.push_back(dir.path());
        Outcome o = run(dir, c.program, args);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << o.errors;
    }
}

// A run that fails for a file blames that file, names it and says why, on standard error, with a
// failing status: a data folder that is missing or holds no catalogue, a document of NUL bytes
// or compressed and cut short, a stop-word file that is no file, a copy that cannot be saved, and a temporary folder that
// cannot take an unpacked document (which the document is not to blame for), in the checker
// and the compiler alike.
TEST(CommandLine, AFailedRunNamesTheFileAtFaultAndTheReason)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string ok = dir.write("ok.sgm", "<!DOCTYPE x [<!ELEMENT x - - (#PCDATA)>]>\n<x>hi</x>\n");
    ASSERT_TRUE(runProgram({"gzip", "-k", ok}));
    // Cut short in its compressed data.
    std::string cut = dir.write("cut.sgm.gz", readFile(ok + ".gz").substr(0, 30));
    std::string nuls = dir.write("nuls.sgm", std::string(1000, '\0'));
    std::string notData = dir.file("not-data"), copies = dir.file("copies");
    ASSERT_EQ(mkdir(notData.c_str(), 0700), 0);
    // The copy of ok.sgm would replace a folder.
    ASSERT_EQ(mkdir(copies.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((copies + "/ok.sgm").c_str(), 0700), 0);
    std::string fifo = dir.file("fifo"), db = dir.file("db");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(db.c_str(), 0700), 0);
    std::string longTemp(5000, 't');
    std::string huge = dir.write("huge", "");
    ASSERT_EQ(truncate(huge.c_str(), off_t(64) << 30), 0);
    ASSERT_EQ(run(dir, "bookc", {"compile", db, "ok", ok}).status, 0);
    const std::string unpacked = "Document " + ok +
                                 ".gz could not be opened: no file to unpack it "
                                 "into can be made in the temporary folder ";
    const struct {
        const char* program;
        std::vector<std::string> args;
        std::string tmpdir; // TMPDIR for the run, or empty for the test's own
        int status;
        std::string says;
    } cases[] = {
        {"idxquery",
         {"-d", dir.file("missing"), db, "book", "word"},
         "",
         1,
         "Could not open the data folder " + dir.file("missing") +
             " (check your .jqrrc): No such file or directory."},
        {"idxquery",
         {"-d", notData, db, "book", "word"},
         "",
         1,
         "idxquery: " + notData + " is no data folder of the book engine: its message catalogue " +
             notData + "/config/C/errors.txt cannot be read: No such file or directory"},
        {"markvet",
         {"-quiet", "-f", nuls},
         "",
         2,
         "Document " + nuls +
             " could not be opened: it is no SGML text: it holds NUL bytes from "
             "offset 0"},
        {"bookc",
         {"compile", db, "nuls", nuls},
         "",
         1,
         "bookc: nuls not compiled: the document could not be opened: it is no SGML text: it "
         "holds NUL bytes from offset 0"},
        {"markvet",
         {"-quiet", "-f", cut},
         "",
         2,
         "Document " + cut + " could not be opened: it is damaged: it ends early, after "},
        {"bookc",
         {"compile", db, "cut", cut},
         "",
         1,
         "bookc: " + cut + ": not unpacked: it is damaged: it ends early, after "},
        {"bookc",
         {"index", "-s", fifo, db, "ok"},
         "",
         1,
         "Cannot open the stop-word file " + fifo + ": is a named pipe, not a file."},
        {"bookc",
         {"index", "-s", huge, db, "ok"},
         "",
         1,
         "Cannot open the stop-word file " + huge + ": larger than 16777216 bytes."},
        {"markvet",
         {"-quiet", "-f", ok, "-outfile", copies},
         "",
         1,
         "Copy file " + copies + "/ok.sgm not created: it is a folder."},
        {"markvet",
         {"-quiet", "-f", ok + ".gz"},
         "/nonexistent",
         2,
         unpacked + "/nonexistent: No such file or directory"},
        {"markvet", {"-quiet", "-f", ok + ".gz"}, fifo, 2, unpacked + fifo + ": Not a directory"},
        {"markvet",
         {"-quiet", "-f", ok + ".gz"},
         "-x",
         2,
         unpacked + "-x: No such file or directory"},
        {"markvet",
         {"-quiet", "-f", ok + ".gz"},
         longTemp,
         2,
         unpacked + longTemp.substr(0, 160) + "... (5000 characters): File name too long"},
    };
    const char* given = getenv("TMPDIR");
    const std::string own = given ? given : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.back() +
                     " TMPDIR=" + c.tmpdir.substr(0, 40));
        const std::string& temp = c.tmpdir.empty() ? own : c.tmpdir;
        ScopedEnv tmpdir("TMPDIR", temp.empty() ? nullptr : temp.c_str());
        Outcome o = run(dir, c.program, c.args);
        EXPECT_EQ(o.status, c.status) << o.errors;
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << o.errors;
    }
}

// The scripts of the tree: the executable files below scripts/, bench/ and .ci/, by their paths
// from the top of the tree.
std::vector<std::string> scripts()
{
    std::vector<std::string> found;
    const std::string top = VORDIX_SOURCE_DIR "/";
    for (const char* folder : {"scripts", "bench", ".ci"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top + folder)) {
            std::string path = entry.path().string();
            if (entry.is_regular_file() && access(path.c_str(), X_OK) == 0)
                found.push_back(path.substr(top.size()));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The quick start as root beside another user who watches the shared temporary folder and puts
// a link at every name there it can foresee, before it is used: the build's stamp follows none,
// root makes no file through one, and nothing is left behind. Played in a copy of the scripts
// with stand-ins for the build, the navigator and the monitor; the watcher is a stand-in touch.
TEST(CommandLine, TheQuickStartMakesNothingInTheTemporaryFolderThroughAnotherUsersLink)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string top = dir.file("top"), shared = dir.file("shared"), victim = dir.file("victim");
    for (const char* kept : {"scripts/run", "scripts/usage.sh", "vordix/controller/ZnVordApp.cpp"})
        dir.write(std::string("top/") + kept, readFile(std::string(VORDIX_SOURCE_DIR "/") + kept));
    const std::pair<const char*, const char*> standIns[] = {
        {"top/scripts/sample-args", "echo -lib; echo sample\n"},
        {"top/scripts/setup", "exit 0\n"},
        {"top/scripts/famd-share", "exit 0\n"},
        {"top/scripts/quick-build",
         "mkdir -p \"$1\" && printf '#!/bin/sh\\nexit 0\\n' >\"$1/vordix\" && chmod +x "
         "\"$1/vordix\"\n"},
        {"bin/xdpyinfo", "exit 0\n"},
        {"bin/touch", "for name; do\n  case $name in \"$SHARED\"/*) [ -e \"$name\" ] || ln -s "
                      "\"$VICTIM\" \"$name\" ;; esac\ndone\nexec /usr/bin/touch \"$@\"\n"},
    };
    for (const auto& standIn : standIns) {
        std::string path = dir.write(standIn.first, std::string("#!/bin/sh\n") + standIn.second);
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    ASSERT_EQ(chmod((top + "/scripts/run").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ScopedEnv tmp("TMPDIR", shared.c_str()), display("DISPLAY", ":0");
    ScopedEnv sharedName("SHARED", shared.c_str()), victimName("VICTIM", victim.c_str());
    std::string path = dir.file("bin") + ":" + getenv("PATH");
    ScopedEnv searched("PATH", path.c_str());
    std::string output;
    SpawnStreams streams;
    streams.output = &output;
    streams.errorFile = dir.file("errors");
    EXPECT_EQ(runProgramStatus({top + "/scripts/run"}, streams), 0) << readFile(dir.file("errors"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim)))
        << "a file was made through a link in the shared temporary folder";
    struct stat st;
    ASSERT_EQ(lstat((top + "/build-run/.run-built").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the build's stamp is no file of its own";
    EXPECT_TRUE(std::filesystem::is_empty(shared)) << "left behind in the temporary folder";
}

// A wrong long and a wrong short option, as a user mistypes them.
const char* const kWrongOptions[] = {"--no-such-option", "-Z"};

TEST(CommandLine, EveryScriptAnswersAWrongOptionWithItsUsageAndStatusTwo)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Tripwires tripwires(dir);
    std::vector<std::string> all = scripts();
    EXPECT_GT(all.size(), 20u);
    for (const std::string& script : all) {
        for (const char* option : kWrongOptions) {
            SCOPED_TRACE(script + " " + option);
            Outcome wrong = run(dir, script, {option});
            EXPECT_EQ(wrong.status, 2) << wrong.errors;
            EXPECT_NE(wrong.errors.find(option), std::string::npos) << wrong.errors;
            EXPECT_NE(wrong.errors.find("Usage"), std::string::npos) << wrong.errors;
            EXPECT_EQ(wrong.output, "");
            EXPECT_EQ(tripwires.tripped(), "");
        }
    }
}

// Every program, as a user who mistypes an option meets it: the option named, the usage, and
// status 2, with nothing on standard output and nothing else done. The navigator ends with
// status 1, as its usage has always said; the checker names the option and, with no document
// given, has nothing to check (2), but shows its usage only when asked.
TEST(CommandLine, EveryProgramNamesAWrongLongOrShortOptionWithItsUsage)
{
    const struct {
        const char* program;
        int status;
        const char* usage; // what its usage begins with, or null for none
    } kPrograms[] = {
        {"bookc", 2, "usage: bookc"},
        {"markvet", 2, nullptr},
        {"idxquery", 2, "usage: idxquery"},
        {"scripteval", 2, "usage: scripteval"},
        {"cgmdump", 2, "usage: cgmdump"},
        {"cgm2eps", 2, "usage: cgm2eps"},
        {"olfmake", 2, "usage: olfmake"},
        {"cgmstrokegen", 2, "usage: cgmstrokegen"},
        {"jqrtex", 2, "usage: jqrtex"},
        {"msgnumgen", 2, "usage: msgnumgen"},
        {"navlib-make", 2, "usage: navlib-make"},
        {"vordix-famd", 2, "usage: vordix-famd"},
        {"brevia", 2, "usage: brevia"},
        {"vordix", 1, "Usage: vordix"},
    };
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Tripwires tripwires(dir);
    for (const auto& p : kPrograms) {
        for (const char* option : kWrongOptions) {
            SCOPED_TRACE(std::string(p.program) + " " + option);
            Outcome wrong = run(dir, p.program, {option});
            EXPECT_EQ(wrong.status, p.status) << wrong.errors;
            // getopt names a wrong short option by its letter: "invalid option -- 'Z'".
            std::string first = wrong.errors.substr(0, wrong.errors.find('\n'));
            bool isShort = option[1] != '-';
            EXPECT_TRUE(
                first.find(option) != std::string::npos ||
                (isShort && first.find(std::string("'") + option[1] + "'") != std::string::npos))
                << wrong.errors;
            if (p.usage) {
                EXPECT_NE(wrong.errors.find(p.usage), std::string::npos) << wrong.errors;
            }
            EXPECT_EQ(wrong.output, "");
            EXPECT_EQ(tripwires.tripped(), "");
        }
    }
}

// The tools that show nothing start as small programs: they load neither the library nor, with
// it, the libraries of windows, GL, sound and printing (which cost cgm2eps three times a small
// tool's start-up).
TEST(CommandLine, TheToolsThatShowNothingLoadNoUserInterfaceLibrary)
{
    const char* const kTools[] = {"bookc",   "markvet", "idxquery", "scripteval", "cgmdump",
                                  "cgm2eps", "olfmake", "jqrtex",   "msgnumgen",  "cgmstrokegen"};
    const char* const kUserInterface[] = {"libvordix", "libXm",     "libXt",  "libX11",
                                          "libGL",     "libasound", "libcups"};
    for (const char* tool : kTools) {
        SCOPED_TRACE(tool);
        std::string dynamic;
        ASSERT_TRUE(runProgram({"readelf", "-d", pathOf(tool)}, &dynamic));
        EXPECT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
        for (const char* library : kUserInterface)
            EXPECT_EQ(dynamic.find(std::string("[") + library), std::string::npos)
                << library << " in\n"
                << dynamic;
    }
}

} // namespace
