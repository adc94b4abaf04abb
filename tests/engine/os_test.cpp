// The OS layer: memory, files, lines, paths and link files, directories and trees, processes,
// clean-up at exit, locale and time.
#include "engine/base/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine_support.h"
#include "support/Eventually.h"
#include "support/ReadFile.h"
#include "support/ScopedEnv.h"
#include "support/Unprivileged.h"

namespace {

// Checks the engine's operating-system layer against the running kernel: lines, files, locks, path
// expansion, checked names, directories, child processes, exit clean-ups, locale and time. File
// tests build what they need in a temporary folder, and tests that depend on environment variables
// set them for a scope. Cases that end the process, filter its system calls or fill its clean-up
// table run in a death-test child that answers by its exit code. The tests of checked names share
// one order: OSopenedName gives the resolved name, the file or folder behind it may be swapped,
// and later opens by that name must then be refused.
FILE* streamOf(const std::string& bytes)
{
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

// One OSreadLine call: the length it returned, or -1 for no line, and the text it left in the
// buffer.
struct Line {
    int result;
    std::string text;
};

// Calls the reader until it answers below zero and keeps that last answer too, which is why the
// expected lists end with {-1, ""}.
std::vector<Line> readAllLines(const std::string& bytes, int count)
{
    FILE* f = streamOf(bytes);
    std::vector<Line> lines;
    std::vector<char> buffer((size_t)count + 1);
    // Bounds the loop, so a reader that never reported the end would fail the size check instead
    // of hanging the test.
    for (int guard = 0; guard < 20; ++guard) {
        int n = OSreadLine(f, buffer.data(), count);
        lines.push_back({n, buffer.data()});
        if (n < 0)
            break;
    }
    fclose(f);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    int count;
    std::vector<Line> expected;
};

TEST(OsLines, EndingsAndEndOfFileMarks)
{
    const std::string longLine(300, 'x');
    // CR, LF and CR LF each end one line. A ^Z (0x1a) at the end of a line or file is dropped, but
    // one between other characters is kept. A count of 256 leaves room for 255 characters and the
    // null, so 300 come back as 255 and then 45. The literal around \x1a is split because a
    // following "b" would be read as another hex digit.
    const std::vector<LineCase> cases = {
        {"CR LF", "abc\r\ndef", 256, {{3, "abc"}, {3, "def"}, {-1, ""}}},
        {"lone CR", "abc\rdef", 256, {{3, "abc"}, {3, "def"}, {-1, ""}}},
        {"CR at end", "abc\r", 256, {{3, "abc"}, {-1, ""}}},
        {"LF", "abc\n\ndef\n", 256, {{3, "abc"}, {0, ""}, {3, "def"}, {-1, ""}}},
        {"final ^Z after CR LF", "abc\r\n\x1a", 256, {{3, "abc"}, {-1, ""}}},
        {"^Z before CR LF", "abc\x1a\r\n", 256, {{3, "abc"}, {0, ""}, {-1, ""}}},
        {"^Z inside text",
         "a\x1a"
         "b",
         256,
         {{3, "a\x1a"
              "b"},
          {-1, ""}}},
        {"empty file", "", 256, {{-1, ""}}},
        {"only LF", "\n", 256, {{0, ""}, {-1, ""}}},
        {"long line in pieces",
         longLine + "\n",
         256,
         {{255, longLine.substr(0, 255)}, {45, longLine.substr(0, 45)}, {-1, ""}}},
    };
    for (const LineCase& c : cases) {
        std::vector<Line> got = readAllLines(c.bytes, c.count);
        // Must stop the test when the sizes differ, since the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].result, c.expected[i].result) << c.name << " line " << i;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name << " line " << i;
        }
    }
}

TEST(OsLines, RefusesMissingStreamOrBufferAndTinyCounts)
{
    FILE* f = streamOf("abc\n");
    char buffer[8] = "zz";
    EXPECT_EQ(OSreadLine(nullptr, buffer, 8), -1);
    EXPECT_EQ(OSreadLine(f, nullptr, 8), -1);
    EXPECT_EQ(OSreadLine(f, buffer, -1), -1);
    EXPECT_EQ(OSreadLine(f, buffer, 0), -1);
    EXPECT_STREQ(buffer, "zz"); // a zero-size buffer is not written
    // One byte has room for the terminator alone: the buffer is emptied and the call fails, but
    // the stream does not move, so the full line can still be read next.
    EXPECT_EQ(OSreadLine(f, buffer, 1), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(OSreadLine(f, buffer, 8), 3); // nothing was consumed before
    fclose(f);
}

// A negative limit writes the whole text. The newline is written in addition and is not counted:
// "abcdef" with limit 3 returns 3 but puts out 4 bytes.
TEST(OsLines, WriteLineLimits)
{
    struct Case {
        const char* text;
        int limit;
        int result;
        const char* output;
    } cases[] = {
        {"abcdef", 3, 3, "abc\n"},
        {"abcdef", -1, 6, "abcdef\n"},
        {"abcdef", 10, 6, "abcdef\n"},
        {"", 0, 0, "\n"},
    };
    for (const Case& c : cases) {
        char* data = nullptr;
        size_t size = 0;
        // The memory stream sets data and size reliably only once flushed or closed, so they are
        // read after fclose; the buffer then belongs to the caller and is freed here.
        FILE* f = open_memstream(&data, &size);
        EXPECT_EQ(OSwriteLine(f, c.text, c.limit), c.result) << c.text << " " << c.limit;
        fclose(f);
        EXPECT_EQ(std::string(data, size), c.output) << c.text << " " << c.limit;
        free(data);
    }
    EXPECT_EQ(OSwriteLine(nullptr, "x", -1), -1);
    EXPECT_EQ(OSwriteLine(stdout, nullptr, -1), -1);
}

TEST(OsMemory, OverlapAndNullRealloc)
{
    char text[] = "abcdefgh";
    // Source and target overlap, here with the target above. Bytes 0 to 4, "abcde", land at 2 to
    // 6, giving "ab" + "abcde" + "h"; a plain forward copy would repeat "ab" instead. The second
    // move overlaps the other way.
    EXPECT_EQ(OSmemmove(text + 2, text, 5), text + 2);
    EXPECT_STREQ(text, "ababcdeh");
    OSmemmove(text, text + 2, 5);
    EXPECT_STREQ(text, "abcdedeh");
    // Unlike the C library's realloc, a null block is not a request for a new one; callers must
    // allocate first.
    EXPECT_EQ(OSrealloc(nullptr, 10), nullptr);
    char* block = (char*)OScalloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(OSmemcmp(block, "\0\0\0\0", 4), 0);
    OSfree(block);
    OSfree(nullptr);
}

TEST(OsFiles, KindsAndSizes)
{
    EngineTmpDir tmp;
    EXPECT_EQ(OSfile((tmp / "missing").c_str()), 0);
    // A folder gives 2, another existing name 1, and a missing or null name 0, so a plain truth
    // test cannot tell files from folders.
    EXPECT_EQ(OSfile("/"), 2);
    EXPECT_EQ(OSfile("/dev/null"), 1);
    EXPECT_EQ(OSfile(nullptr), 0);

    std::string dir = tmp / "d";
    tmp.write("d/f", std::string(100, 'x'));
    ASSERT_EQ(symlink("/nonexistent/target", (dir + "/broken").c_str()), 0);
    // A link back up the tree would recurse forever if it were followed.
    ASSERT_EQ(symlink("..", (dir + "/up").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // The sum is the folder's own size plus the 100 bytes of "f". Neither the broken link nor the
    // one leading up adds anything or makes the call fail.
    EXPECT_EQ(OSfileSize(dir.c_str()), (long)st.st_size + 100);
    EXPECT_EQ(OSfileSize((dir + "/f").c_str()), 100);
    EXPECT_EQ(OSfileSize((tmp / "missing").c_str()), -1);
    EXPECT_EQ(OSfileTime((tmp / "missing").c_str()), -1);
    // The second path goes through "up" to the parent and down again, so both spellings name one
    // inode.
    EXPECT_EQ(OSinodeNum((dir + "/f").c_str()), (long)OSinodeNum((dir + "/up/d/f").c_str()));
    EXPECT_EQ(OSsameFile((dir + "/f").c_str(), (dir + "/up/d/f").c_str()), 1);
    EXPECT_EQ(OSsameFile((dir + "/f").c_str(), dir.c_str()), 0);
}

TEST(OsFiles, LegalNames)
{
    // Path separators, blanks and shell characters make a name illegal, as do an empty and a null
    // name; dots, dashes and underscores are allowed.
    struct Case {
        const char* name;
        int legal;
    } cases[] = {{"a.b", 1},   {"a-b_c", 1}, {"a b", 0}, {"a/b", 0},   {"a\\b", 0}, {"", 0},
                 {nullptr, 0}, {"x~", 0},    {"q?", 0},  {"semi;", 0}, {"tick`", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OSlegalFilename(c.name), c.legal) << (c.name ? c.name : "(null)");
    EXPECT_EQ(OSisAbsPath("/x"), 1);
    EXPECT_EQ(OSisAbsPath("x"), 0);
    EXPECT_EQ(OSisAbsPath(nullptr), 0);
}

TEST(OsFiles, RecordLocksAcrossProcesses)
{
    EngineTmpDir tmp;
    std::string file = tmp.write("lock", "0123456789");
    int fd = OSopen(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(OSlockFile(fd, 3, 0), -1);
    EXPECT_EQ(OSlockFile(fd, 1, 0), 0);
    // Record locks belong to a process, and one process never conflicts with itself, so the
    // refusal can be seen only from a child that opens the file anew.
    pid_t pid = fork();
    if (pid == 0) {
        int other = open(file.c_str(), O_RDWR);
        // Both attempts must fail for exit code 0. The child leaves by _exit so that it runs
        // neither the rest of the tests nor the parent's exit handlers.
        _exit(OSlockFile(other, 0, 0) == -1 && OSlockFile(other, 1, 0) == -1 ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(OSlockFile(fd, 2, 0), 0);
    OSclose(fd);
}

TEST(OsFiles, StreamsAndDescriptors)
{
    EngineTmpDir tmp;
    std::string file = tmp / "s";
    FILE* f = OSfopen(file.c_str(), "w+");
    ASSERT_NE(f, nullptr);
    // Reads and writes answer 1 for a whole block and not a byte count, while OSfseek gives the
    // new position, unlike fseek.
    EXPECT_EQ(OSfwrite(f, "hello", 5), 1);
    EXPECT_EQ(OSfseek(f, 0, SEEK_END), 5);
    EXPECT_EQ(OSfseek(f, 1, SEEK_SET), 1);
    char buffer[8] = {};
    EXPECT_EQ(OSfread(f, buffer, 4), 1);
    EXPECT_STREQ(buffer, "ello");
    EXPECT_EQ(OSfread(f, buffer, 1), 0);
    EXPECT_EQ(OSfseek(f, -100, SEEK_SET), -1);
    // The refused seek left the position at the end, so the number follows "hello"; the newline in
    // the file comes from the call itself.
    EXPECT_EQ(OSfprintfnl(f, "%d", 42), 0);
    OSfclose(f);
    EXPECT_EQ(readFile(file), "hello42\n");
    EXPECT_EQ(OSfopen(nullptr, "r"), nullptr);
    EXPECT_EQ(OSopen((tmp / "none").c_str(), O_RDONLY), -1);
}

TEST(OsPaths, Expansion)
{
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv books("BOOKS", nullptr);
    ScopedEnv lang("LANG", nullptr);
    ScopedEnv lng("LONGVAR", "0123456789");
    // The limit includes the terminator: 6 gives "01234" and 4 gives "abc". An unset variable
    // expands to nothing, so both slashes around $BOOKS stay, and a "$" with no name after it
    // vanishes. $LOCALE gives "C" while LANG is unset, and backslashes become slashes.
    struct Case {
        const char* source;
        int limit;
        const char* expected;
    } cases[] = {
        {"~/x/$BOOKS/y", 128, "/home/u/x//y"},
        {"$LOCALE/a\\b", 128, "C/a/b"},
        {"a$", 128, "a"},
        {"$HOME.x", 128, "/home/u.x"},
        {"a~b", 128, "a~b"}, // only a leading '~' names the home directory
        {"$LONGVAR/z", 6, "01234"},
        {"abcdef", 4, "abc"},
        {"", 128, ""},
        {"$/x", 128, "/x"},
    };
    for (const Case& c : cases) {
        char out[128] = "junk";
        EXPECT_STREQ(OSresolvePath(c.source, out, c.limit), c.expected) << c.source;
    }
    // With no home folder to put in, the "~" stays as written. The scopes end in reverse order, so
    // this one is undone before the outer HOME is.
    ScopedEnv noHome("HOME", nullptr);
    char out[32];
    EXPECT_STREQ(OSresolvePath("~/x", out, sizeof out), "~/x");
}

TEST(OsPaths, LinkFiles)
{
    EngineTmpDir tmp;
    ScopedEnv home("HOME", "/home/u");
    const std::string base = tmp.path();
    // A file whose text starts with "#" stands for the path after it, and one starting with "@"
    // for a path relative to the file's own folder. So "@../z" in x/y/up gives x/z. Line endings
    // are cut off, and a "#" on a later line does not count.
    struct Case {
        const char* file;
        const char* content;
        std::string expected;
    } cases[] = {
        {"x/y/abs", "#/data/real\n", "/data/real"},
        {"x/y/up", "@../z\r\n", base + "/x/z"},
        {"x/y/here", "@z", base + "/x/y/z"},
        {"x/y/home", "#~/books", "/home/u/books"},
        {"x/y/back", "@..\\w", base + "/x/w"},
        {"x/y/plain", "just text\n#not a link", base + "/x/y/plain"},
        {"x/y/empty", "", base + "/x/y/empty"},
    };
    for (const Case& c : cases) {
        std::string path = tmp.write(c.file, c.content);
        char buffer[1024];
        // The path is mapped in place, so it is copied into an array with room for a target longer
        // than the name itself.
        snprintf(buffer, sizeof buffer, "%s", path.c_str());
        EXPECT_EQ(std::string(OSmapPath(buffer, sizeof buffer)), c.expected) << c.file;
    }
    char dir[1024];
    // A folder has no text to follow and maps to itself.
    snprintf(dir, sizeof dir, "%s/x", base.c_str());
    EXPECT_EQ(std::string(OSmapPath(dir, sizeof dir)), base + "/x");
    // A target that would not fit leaves the path as it was.
    std::string path = tmp.file("small");
    tmp.write("small", "#" + path + "/and/a/longer/target");
    char small[256];
    snprintf(small, sizeof small, "%s", path.c_str());
    // The size passed holds just the path and its terminator, so the longer target cannot fit
    // although the array itself is bigger.
    EXPECT_EQ(std::string(OSmapPath(small, (int)path.size() + 1)), path);
}

// The name given back is that of the file as opened, taken from its descriptor: links are
// resolved, a FIFO does not hold the caller and is no file to hand on, and what cannot be opened
// has no name.
TEST(OsPaths, OpenedNames)
{
    EngineTmpDir tmp;
    const std::string base = tmp.path();
    char real[4096];
    // The temporary folder may itself lie behind a link, and OSopenedName gives resolved names, so
    // the expected ones must start from the resolved root.
    ASSERT_NE(realpath(base.c_str(), real), nullptr);
    const std::string root = real;
    tmp.write("dir/file", "text");
    ASSERT_EQ(symlink((base + "/dir/file").c_str(), (base + "/link").c_str()), 0);
    ASSERT_EQ(symlink((base + "/dir").c_str(), (base + "/folder").c_str()), 0);
    ASSERT_EQ(mkfifo((base + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string expected; // empty: no name
    } cases[] = {
        {base + "/dir/file", root + "/dir/file"},
        {base + "/link", root + "/dir/file"},
        {base + "/folder/file", root + "/dir/file"},
        {base + "/folder", root + "/dir"},
        // Only a file or a folder is handed on for a reader to take.
        {base + "/fifo", ""},
        {"/dev/zero", ""},
        {base + "/missing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[4096] = "unchanged";
        EXPECT_EQ(OSopenedName(c.name.c_str(), out, sizeof out), c.expected.empty() ? 0 : 1)
            << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(std::string(out), c.expected) << c.name;
        }
    }
    // A name that would not fit is none.
    char small[8];
    // Eight bytes cannot hold the name; the call must answer 0 rather than hand on a shortened
    // path that could name another file.
    EXPECT_EQ(OSopenedName((base + "/dir/file").c_str(), small, sizeof small), 0);
}

// What a descriptor reads, the descriptor closed; "refused" for none.
std::string readAndClose(int fd)
{
    // Relies on errno still being that of the open whose result was passed in. EACCES counts as a
    // refusal and anything else, such as no such file, as "none", so the tests can tell the two
    // apart.
    if (fd < 0)
        return errno == EACCES ? "refused" : "none";
    char buffer[64];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return std::string(buffer, n > 0 ? size_t(n) : 0);
}

// A figure's companion file beside a checked name: only a file of the folder that still holds
// the file checked, whose link, if any, stays in that folder; a name never checked opens as
// open(2) opens it.
TEST(OsPaths, CompanionFilesBesideACheckedName)
{
    EngineTmpDir tmp;
    const std::string base = tmp.path();
    for (const char* figure : {"figs/pic", "figs/near", "figs/far", "figs/bare", "secret/pic"})
        tmp.write(figure, "picture");
    tmp.write("figs/pic.hot", "hot");
    tmp.write("figs/other", "other");
    tmp.write("secret/pic.hot", "secret");
    ASSERT_EQ(symlink((base + "/figs/other").c_str(), (base + "/figs/near.hot").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret/pic.hot").c_str(), (base + "/figs/far.hot").c_str()), 0);
    // Gives the resolved name that OSopenedName handed on, or an empty string if it gave none;
    // having been through that call is what makes a name "checked" in the cases below.
    auto checked = [&](const std::string& name) {
        char out[4096];
        return OSopenedName((base + "/" + name).c_str(), out, sizeof out) ? std::string(out) : "";
    };
    const struct {
        const char* figure;
        const char* read;
    } cases[] = {
        {"figs/pic", "hot"},
        {"figs/near", "other"},
        {"figs/far", "refused"},
        {"figs/bare", "none"},
    };
    // The link near.hot stays inside figs and is read; far.hot leads to another folder and is
    // refused. A figure without a companion must look merely absent, not refused.
    for (const auto& c : cases) {
        std::string name = checked(c.figure);
        ASSERT_FALSE(name.empty()) << c.figure;
        EXPECT_EQ(readAndClose(OSopenBeside(name.c_str(), ".hot")), c.read) << c.figure;
    }
    // The same figure spelled with "./" is not the name OSopenedName gave out, so no check applies
    // and the link to the other folder is followed.
    EXPECT_EQ(readAndClose(OSopenBeside((base + "/figs/./far").c_str(), ".hot")), "secret")
        << "never checked";
    // Beside a name never checked too, the companion is a file from outside: a named pipe in its
    // place is refused (a writer holds it open, so a reading open would not wait on it).
    std::string pipe = base + "/figs/pipe.hot";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Linux opens a pipe for reading and writing at once, without waiting for a second process to
    // take the other end.
    int writer = open(pipe.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    int companion = OSopenBeside((base + "/figs/pipe").c_str(), ".hot");
    EXPECT_LT(companion, 0) << "named pipe";
    if (companion >= 0)
        close(companion);
    close(writer);
    // The folder swapped for a link after the check: nothing beside the name is opened.
    std::string pic = checked("figs/pic");
    // The checked name now leads into the secret folder, which has its own pic and pic.hot.
    // Without a comparison with the folder seen at the check, the read would give "secret".
    ASSERT_EQ(rename((base + "/figs").c_str(), (base + "/old").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret").c_str(), (base + "/figs").c_str()), 0);
    EXPECT_EQ(readAndClose(OSopenBeside(pic.c_str(), ".hot")), "refused");
    // The same, the folder now in its place holding the very file checked under another name.
    ASSERT_EQ(unlink((base + "/secret/pic").c_str()), 0);
    // A hard link has the same device and inode as the checked file, so comparing the file alone
    // would let this pass; the folder must be compared as well.
    ASSERT_EQ(link((base + "/old/pic").c_str(), (base + "/secret/pic").c_str()), 0);
    EXPECT_EQ(readAndClose(OSopenBeside(pic.c_str(), ".hot")), "refused") << "hard link";
}

// A name from a book or a request opens nothing it is refused for: an absolute name or a ".."
// step under a folder, a named pipe or a link to one, a checked name that now leads to a pipe.
// A device is never opened either, since an open alone can act on one; a named pipe stands for
// it here, its opens seen by inotify.
TEST(OsPaths, RefusedNamesOpenNothing)
{
    EngineTmpDir tmp;
    const std::string base = tmp.path();
    tmp.write("book/figure", "figure");
    tmp.write("outside/file", "secret");
    tmp.write("book/checked", "checked");
    const std::string pipe = base + "/outside/pipe", inner = base + "/book/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(inner.c_str(), 0600), 0);
    ASSERT_EQ(symlink(pipe.c_str(), (base + "/book/link").c_str()), 0);
    // The watches are set before the first attempt and record opens of the pipes and the outside
    // file. Nonblocking mode lets the last read come back with -1 when no event is waiting.
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const std::string& watched : {pipe, inner, base + "/outside/file"})
        ASSERT_GE(inotify_add_watch(watch, watched.c_str(), IN_OPEN), 0) << watched;
    int book = open((base + "/book").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(book, 0);
    for (const std::string& entry : {pipe, base + "/outside/file", std::string("../outside/pipe"),
                                     std::string("../outside/file"), std::string("pipe"),
                                     std::string("link")}) {
        // Cleared first, so that an EACCES left by an earlier entry cannot pass for this one's
        // refusal.
        errno = 0;
        EXPECT_EQ(OSopenUnder(book, entry.c_str()), -1) << entry;
        EXPECT_EQ(errno, EACCES) << entry;
    }
    // A plain name inside the folder still opens, which shows that the refusals above are not a
    // blanket failure.
    EXPECT_EQ(readAndClose(OSopenUnder(book, "figure")), "figure");
    char out[4096];
    for (const std::string& name : {pipe, base + "/book/link", base + "/book/../outside/file"})
        EXPECT_EQ(OSopenedName(name.c_str(), out, sizeof out), 0) << name;
    ASSERT_EQ(OSopenedName((base + "/book/checked").c_str(), out, sizeof out), 1);
    const std::string checked = out;
    ASSERT_EQ(unlink(checked.c_str()), 0);
    // The checked file is replaced by a link to the pipe, so the same name now leads to something
    // that must not be opened.
    ASSERT_EQ(symlink(pipe.c_str(), checked.c_str()), 0);
    // O_NONBLOCK keeps a wrong open from waiting for a writer: the test would fail instead of
    // hanging.
    EXPECT_EQ(readAndClose(OSopenChecked(checked.c_str(), O_RDONLY | O_NONBLOCK)), "refused");
    close(book);
    char events[4096];
    // No waiting event means that no watched name was opened, not even briefly before being
    // refused.
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "a refused name was opened";
    close(watch);
}

// What a stream reads, the stream closed; "refused" for none.
std::string readStream(FILE* file)
{
    // As with descriptors, errno must still be that of the failed open when this is called.
    if (!file)
        return errno == EACCES ? "refused" : "none";
    char buffer[64];
    size_t n = fread(buffer, 1, sizeof buffer, file);
    fclose(file);
    return std::string(buffer, n);
}

// The names a listing holds, sorted, or "refused"/"none".
std::string listing(DIR* dir)
{
    if (!dir)
        return errno == EACCES ? "refused" : "none";
    std::vector<std::string> names;
    while (const char* name = OSnextFile(dir, 0))
        names.push_back(name);
    OScloseDirectory(dir);
    // A directory gives its names in no fixed order, so they are sorted before being joined for
    // comparison.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// Files below a folder that OSopenedName handed on for a request are read from that folder
// only while the request's checks are in use: a link inside that leads out, a name climbing
// out with "..", and, once the folder was swapped for a link, every name below it are refused
// by OSopen, OSfopen and OSopenDirectory alike; a write there makes or cuts nothing outside.
// Names below no checked folder open as ever, and so do all names once the request is over.
void checkNamesBelowTheRequestsFolder()
{
    EngineTmpDir tmp;
    const std::string base = tmp.path();
    tmp.write("allowed/sub/book", "inside");
    tmp.write("allowed/sub/inner/file", "inner");
    tmp.write("secret/book", "secret");
    tmp.write("secret/file", "secret");
    ASSERT_EQ(symlink("book", (base + "/allowed/sub/near").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret/file").c_str(), (base + "/allowed/sub/far").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret").c_str(), (base + "/allowed/sub/out").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret").c_str(), (base + "/free").c_str()), 0);
    char checked[4096];
    ASSERT_EQ(OSopenedName((base + "/allowed/sub").c_str(), checked, sizeof checked), 1);
    // The name handed back, not the one asked for, is what later opens are checked by, so the
    // paths below are built from it.
    const std::string shelf = checked;
    // An absolute link that comes back into the folder; it is allowed because of where it ends,
    // not how it is written. It needs the resolved name, hence its place after the check.
    ASSERT_EQ(symlink((shelf + "/book").c_str(), (base + "/allowed/sub/back").c_str()), 0);
    const struct {
        std::string name;
        const char* read;
    } cases[] = {
        {shelf + "/book", "inside"},
        {shelf + "//inner/file", "inner"},
        {shelf + "/inner/../book", "inside"},
        {shelf + "/near", "inside"},
        {shelf + "/back", "inside"},
        {shelf + "/far", "refused"},
        {shelf + "/out/file", "refused"},
        {shelf + "/../../secret/book", "refused"},
        {shelf + "/inner/../../sub/../../secret/file", "refused"},
        {shelf + "/missing", "none"},
        {base + "/free/book", "secret"},
    };
    // Both kinds of open must agree. "/inner/../book" climbs but stays inside and is read, while
    // "/../../secret/book" leaves allowed/sub and is refused. An absent name inside is "none", and
    // "free" lies below no checked folder, so its link is followed.
    for (const auto& c : cases) {
        EXPECT_EQ(readAndClose(OSopen(c.name.c_str(), O_RDONLY)), c.read) << c.name;
        EXPECT_EQ(readStream(OSfopen(c.name.c_str(), "r")), c.read) << c.name;
    }
    // The links are listed as names of the folder even where following them is refused.
    EXPECT_EQ(listing(OSopenDirectory(shelf.c_str())), "back book far inner near out");
    EXPECT_EQ(listing(OSopenDirectory((shelf + "/inner").c_str())), "file");
    EXPECT_EQ(listing(OSopenDirectory((shelf + "/out").c_str())), "refused");
    // Writes through a link at the end or a linked folder make or cut nothing outside.
    EXPECT_EQ(readStream(OSfopen((shelf + "/far").c_str(), "w")), "refused");
    // A refusal that came after O_TRUNC had taken effect would be too late, so the secret file's
    // text is read back below.
    EXPECT_EQ(readAndClose(OSopen((shelf + "/far").c_str(), O_WRONLY | O_TRUNC)), "refused");
    EXPECT_EQ(readStream(OSfopen((shelf + "/out/made").c_str(), "w")), "refused");
    // The direct path lies below no checked folder, so it opens and shows that neither attempt cut
    // the file.
    EXPECT_EQ(readStream(OSfopen((base + "/secret/file").c_str(), "r")), "secret");
    EXPECT_EQ(OSfile((base + "/secret/made").c_str()), 0);
    // Creating a file in a real subfolder still works, so writes are not refused wholesale.
    FILE* made = OSfopen((shelf + "/inner/made").c_str(), "w+");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fputs("made", made), 1);
    fclose(made);
    EXPECT_EQ(readStream(OSfopen((shelf + "/inner/made").c_str(), "r")), "made");

    // The folder swapped for a link to the secret one after the check.
    ASSERT_EQ(rename((base + "/allowed/sub").c_str(), (base + "/allowed/old").c_str()), 0);
    ASSERT_EQ(symlink((base + "/secret").c_str(), (base + "/allowed/sub").c_str()), 0);
    // The secret folder has no inner/file, yet the answer is "refused" and not "none": the swapped
    // folder is noticed before the name below it is looked up.
    for (const char* name : {"/book", "/file", "/inner/file"}) {
        EXPECT_EQ(readAndClose(OSopen((shelf + name).c_str(), O_RDONLY)), "refused") << name;
        EXPECT_EQ(readStream(OSfopen((shelf + name).c_str(), "rb")), "refused") << name;
    }
    EXPECT_EQ(listing(OSopenDirectory(shelf.c_str())), "refused");
    EXPECT_EQ(readStream(OSfopen((shelf + "/new").c_str(), "a")), "refused");
    EXPECT_EQ(OSfile((base + "/secret/new").c_str()), 0);

    // Another request's opens, or those of no request, go by none of these checks.
    _OSchecks* request = OSchecksUse(nullptr);
    // With no checks in use, the same names simply follow the swapped link into the secret folder.
    EXPECT_EQ(readStream(OSfopen((shelf + "/book").c_str(), "r")), "secret");
    EXPECT_EQ(readAndClose(OSopen((shelf + "/file").c_str(), O_RDONLY)), "secret");
    EXPECT_EQ(listing(OSopenDirectory(shelf.c_str())), "book file");
    // Puts the request's checks back, since the caller expects to find them in use when it takes
    // them off and frees them.
    OSchecksUse(request);
}

// Holds the set-up and release around the checks. A failed ASSERT leaves only the function it
// stands in, so the checks are still taken out of use and freed when the inner function stops
// early.
void checkNamesBelowACheckedFolder()
{
    _OSchecks* request = OSchecksNew();
    ASSERT_EQ(OSchecksUse(request), nullptr);
    checkNamesBelowTheRequestsFolder();
    // OSchecksUse returns what was in use before, and the checks must be out of use before they
    // are freed.
    EXPECT_EQ(OSchecksUse(nullptr), request);
    OSchecksFree(request);
}

TEST(OsPaths, NamesBelowACheckedFolder)
{
    checkNamesBelowACheckedFolder();
}

// A write to a checked name that leads to another file since is refused before anything is
// cut: the other file keeps its text, whichever open asks.
TEST(OsPaths, ACheckedNameSwappedSinceIsNotCut)
{
    EngineTmpDir tmp;
    std::string file = tmp.write("file", "checked"), other = tmp.write("other", "other");
    _OSchecks* request = OSchecksNew();
    OSchecksUse(request);
    char checked[4096];
    ASSERT_EQ(OSopenedName(file.c_str(), checked, sizeof checked), 1);
    // The rename puts another file under the checked name, so the path is unchanged and only the
    // file's identity gives the swap away.
    ASSERT_EQ(rename(other.c_str(), file.c_str()), 0);
    EXPECT_EQ(readStream(OSfopen(checked, "w")), "refused");
    EXPECT_EQ(readAndClose(OSopen(checked, O_WRONLY | O_TRUNC)), "refused");
    EXPECT_EQ(readAndClose(OSopenChecked(checked, O_WRONLY | O_TRUNC)), "refused");
    OSchecksUse(nullptr);
    OSchecksFree(request);
    // Read once the checks are gone, when the name opens as it stands; any truncation by the three
    // writes would show here as empty text.
    EXPECT_EQ(readStream(OSfopen(file.c_str(), "r")), "other");
}

// Makes every later openat2 in this process fail with the error: ENOSYS as on a kernel without
// it, EPERM as in a sandbox that filters system calls it does not know.
void withoutOpenat2(int error)
{
    // Loads the system call number and compares it with openat2: a match goes on to the return
    // that fails with the error, and any other number skips one instruction to the return that
    // allows it.
    struct sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned)error),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {sizeof code / sizeof code[0], code};
    // An unprivileged process may install a filter only after giving up new privileges. The filter
    // cannot be taken off again, so this is called only in a death-test child; exit code 2 tells a
    // failed set-up from failed checks.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(2);
}

// The same where the kernel cannot keep a walk inside a folder: what was opened is checked by
// its name, and a write's folder before anything is made there.
TEST(OsPaths, NamesBelowACheckedFolderOnAKernelWithoutBeneathOpens)
{
    // Each error gets its own child, since filters add up in a process and stay until it ends.
    // Failed expectations in a child do not reach the parent, so HasFailure is turned into the
    // exit code.
    for (int error : {ENOSYS, EPERM}) {
        SCOPED_TRACE(strerror(error));
        EXPECT_EXIT(
            {
                withoutOpenat2(error);
                checkNamesBelowACheckedFolder();
                _exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(OsPaths, RelativeLinkFiles)
{
    EngineTmpDir tmp;
    tmp.write("r/link", "@../t");
    tmp.write("top", "@t");
    char cwd[1024];
    ASSERT_NE(OSgetCwd(cwd, sizeof cwd), nullptr);
    // Relative names need a known working folder. That is shared by the whole process, so it is
    // put back before the expectations run, and the results are copied into strings first.
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    char a[64] = "r/link", b[64] = "top";
    std::string mappedA = OSmapPath(a, sizeof a), mappedB = OSmapPath(b, sizeof b);
    ASSERT_EQ(chdir(cwd), 0);
    // "@../t" in r/link becomes plain "t": the step up cancels the folder's name instead of
    // leaving "r/../t".
    EXPECT_EQ(mappedA, "t");
    EXPECT_EQ(mappedB, "t");
}

// Read from /proc because umask() can tell the mask only by setting a new one. The value is octal,
// and 022 is assumed where the line is absent.
mode_t currentUmask()
{
    std::string status = readFile("/proc/self/status");
    size_t at = status.find("Umask:");
    return at == std::string::npos ? 022 : (mode_t)strtol(status.c_str() + at + 6, nullptr, 8);
}

TEST(OsDirectories, MakeWithParentsBitsAsUmaskAllows)
{
    EngineTmpDir tmp;
    std::string a = tmp / "a";
    ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask, so chmod sets the exact bits that the new folders are
    // expected to take over.
    ASSERT_EQ(chmod(a.c_str(), 0750), 0);
    EXPECT_EQ(OSmkdir((a + "/b/c").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat((a + "/b/c").c_str(), &st), 0);
    // Both levels are made, with the permission bits of the nearest existing parent less the
    // umask: with 022, 0750 stays 0750. Asking again for a folder that exists fails.
    EXPECT_EQ(st.st_mode & 0777, 0750 & ~currentUmask());
    EXPECT_EQ(OSmkdir((a + "/b/c").c_str()), -1);
    EXPECT_EQ(OSmkdir(""), -1);
    EXPECT_EQ(OSmkdir(nullptr), -1);

    // A world-writable parent does not make world-writable children.
    std::string open = tmp / "open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    EXPECT_EQ(OSmkdir((open + "/kid").c_str()), 0);
    ASSERT_EQ(stat((open + "/kid").c_str(), &st), 0);
    // With a umask of 022 the wide-open 0777 parent gives a child of 0755.
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~currentUmask());
}

TEST(OsDirectories, ListingSkipsDotsAndHiddenNames)
{
    EngineTmpDir tmp;
    tmp.write("l/.hidden", "");
    tmp.write("l/seen", "");
    std::string dir = tmp / "l";
    // "." and ".." are never counted; the flag decides only about other names with a leading dot,
    // so the folder counts 2 without it and 1 with it.
    EXPECT_EQ(OSdirectoryCount(dir.c_str(), 0), 2);
    EXPECT_EQ(OSdirectoryCount(dir.c_str(), 1), 1);
    EXPECT_EQ(OSdirectoryCount((tmp / "none").c_str(), 1), -1);
    DIR* d = OSopenDirectory(dir.c_str());
    ASSERT_NE(d, nullptr);
    const char* name;
    while ((name = OSnextFile(d, 1)) != nullptr)
        EXPECT_NE(name[0], '.');
    OScloseDirectory(d);
    OScloseDirectory(nullptr);
    EXPECT_EQ(OSnextFile(nullptr, 0), nullptr);
}

TEST(OsDirectories, TreeWalksNeverFollowLinks)
{
    EngineTmpDir tmp;
    std::string outside = tmp.write("outside/keep", "precious");
    tmp.write("tree/sub/f", "data");
    tmp.write("tree/.dot", "d");
    std::string tree = tmp / "tree";
    ASSERT_EQ(OSmakeLink((tmp / "outside").c_str(), (tree + "/sub/link").c_str()), 0);

    std::string copy = tmp / "copy";
    // The copy recreates the link with its old target instead of copying what lies behind it.
    EXPECT_EQ(OScopyDir(tree.c_str(), copy.c_str()), 0);
    EXPECT_EQ(readFile(copy + "/sub/f"), "data");
    EXPECT_EQ(readFile(copy + "/.dot"), "d");
    char target[1024];
    EXPECT_GT(OSreadLink((copy + "/sub/link").c_str(), target, sizeof target), 0);
    EXPECT_EQ(std::string(target), tmp / "outside");

    // The parent "moved" does not exist yet, so the move has to make it.
    std::string moved = tmp / "moved/deep";
    EXPECT_EQ(OSrenameDir(copy.c_str(), moved.c_str()), 0);
    EXPECT_EQ(OSfile(copy.c_str()), 0);
    EXPECT_EQ(readFile(moved + "/sub/f"), "data");

    // Both trees contain a link to the outside folder; removing them with their contents must take
    // away the link and leave the file behind it.
    EXPECT_EQ(OSrmdir(tree.c_str(), 1), 0);
    EXPECT_EQ(OSrmdir(moved.c_str(), 1), 0);
    EXPECT_EQ(OSfile(tree.c_str()), 0);
    EXPECT_EQ(readFile(outside), "precious");

    // A link to a directory given as the tree itself is not emptied.
    std::string viaLink = tmp / "via";
    ASSERT_EQ(OSmakeLink((tmp / "outside").c_str(), viaLink.c_str()), 0);
    // The rule holds for the starting name too: a link is not treated as the folder it leads to.
    EXPECT_EQ(OSrmdir(viaLink.c_str(), 1), -1);
    EXPECT_EQ(readFile(outside), "precious");
}

TEST(OsDirectories, FileCopiesAndMoves)
{
    EngineTmpDir tmp;
    std::string from = tmp.write("from", "abc");
    std::string to = tmp / "to";
    EXPECT_EQ(OScopyFile(from.c_str(), to.c_str()), 0);
    // OScopyFile wrote "abc" and OScatFile adds to the end, which gives "abcabc".
    EXPECT_EQ(OScatFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(readFile(to), "abcabc");
    EXPECT_EQ(OScopyFile(from.c_str(), tmp.path().c_str()), -1);
    EXPECT_EQ(OScopyFile(tmp.path().c_str(), to.c_str()), -1);
    EXPECT_EQ(OSrenameFile(from.c_str(), (tmp / "renamed").c_str()), 0);
    EXPECT_EQ(OSfile(from.c_str()), 0);
    // Touching an existing file keeps its text, and touching a new name makes an empty file.
    EXPECT_EQ(OStouchFile(to.c_str()), 0);
    EXPECT_EQ(readFile(to), "abcabc");
    EXPECT_EQ(OStouchFile((tmp / "new").c_str()), 0);
    EXPECT_EQ(OSfile((tmp / "new").c_str()), 1);
    EXPECT_EQ(OSfileAccess((tmp / "new").c_str(), 1 | 2), 0);
    EXPECT_EQ(OSfileAccess((tmp / "new").c_str(), 4), -1);
    EXPECT_EQ(OSrm((tmp / "new").c_str()), 0);
    EXPECT_EQ(OSrm((tmp / "new").c_str()), -1);
}

TEST(OsDirectories, TemporaryNamesArePrivateNewFiles)
{
    EngineTmpDir tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    char a[256], b[256];
    // The name comes back with the file already made, so no one else can take it between the
    // naming and the first open. The mode 0600 keeps it to its owner.
    ASSERT_EQ(OStmpname(a, sizeof a), a);
    ASSERT_EQ(OStmpname(b, sizeof b, "ignored"), b);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(std::string(a).rfind(tmp.path() + "/", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    char tiny[8];
    // A buffer too small for the path gives null and an empty string, not a shortened name.
    EXPECT_EQ(OStmpname(tiny, sizeof tiny), nullptr);
    EXPECT_STREQ(tiny, "");
}

// A stand-in program that records its arguments and process group, one per line.
std::string recorder(const EngineTmpDir& tmp)
{
    // Writes to a temporary name and renames it at the end, so a waiting test sees no half-written
    // file. The first line is the process group, field 5 of the stat file, the second the process
    // number, and the arguments follow.
    std::string script =
        tmp.write("rec", "#!/bin/sh\n"
                         "out=\"$REC_OUT\"\n"
                         "awk '{print $5}' /proc/$$/stat > \"$out.tmp\"\n"
                         "echo $$ >> \"$out.tmp\"\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                         "mv \"$out.tmp\" \"$out\"\n");
    chmod(script.c_str(), 0755);
    return script;
}

bool waitForFile(const std::string& path)
{
    return eventually([&] { return OSfile(path.c_str()) == 1; });
}

// Keeps empty lines, which would stand for empty arguments, and drops a last piece without a
// newline.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(OsProcesses, ArgumentVectorAndProcessGroup)
{
    EngineTmpDir tmp;
    std::string prog = recorder(tmp);
    std::string seventy;
    std::vector<std::string> first62;
    for (int i = 0; i < 70; ++i) {
        seventy += " a" + std::to_string(i);
        if (i < 62)
            first62.push_back("a" + std::to_string(i));
    }
    // Quotes group words and an unclosed one runs to the end, but an empty pair gives no argument
    // at all. Semicolons, dollars and backquotes arrive untouched because no shell reads them. Of
    // seventy arguments the first 62 arrive and the rest are dropped.
    struct Case {
        std::string args;
        std::vector<std::string> expected;
    } cases[] = {
        {" \"a b\" c", {"a b", "c"}}, {" \"open to the end", {"open to the end"}},
        {" \"\" x", {"x"}},           {"\t x;rm  $HOME `id` 'q'", {"x;rm", "$HOME", "`id`", "'q'"}},
        {seventy, first62},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case has its own output file; a file left by the case before would end the wait at
        // once.
        std::string out = tmp / ("out" + std::to_string(n++));
        ScopedEnv env("REC_OUT", out.c_str());
        int pid = OSlaunchProcess((prog + c.args).c_str());
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForFile(out)) << c.args;
        std::vector<std::string> lines = linesOf(readFile(out));
        // Two lines come before the arguments, and the code below reads them and skips past them,
        // so fewer must stop the test.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], lines[1]) << "the child leads its own process group";
        // The recorder's own number equals the one returned, so the program runs directly as the
        // child with no process in between.
        EXPECT_EQ(lines[1], std::to_string(pid));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.expected) << c.args;
    }
}

// Global because the clean-up is a lambda without captures, which can reach no local name.
std::string cleanupMarker;

// In a child of the test: launches programs that cannot run and checks how they end.
bool failedChildrenEndWith127()
{
    // Empties whatever the table inherited, so that the marker writer is the only clean-up
    // registered.
    OScleanup();
    OSregisterCleanupProc([] { fclose(fopen(cleanupMarker.c_str(), "w")); });
    bool ok = true;
    // Neither a program that does not exist nor a blank command fails at the launch: a process
    // number comes back, and only the exit status 127 tells.
    for (const char* command : {"/nonexistent/program x", "   "}) {
        int pid = OSlaunchProcess(command);
        int status = -1;
        ok = ok && pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 127;
    }
    // The child starts with a copy of the clean-up table, so a marker file would mean that it ran
    // its parent's clean-ups on the way out.
    return ok && OSfile(cleanupMarker.c_str()) == 0;
}

TEST(OsProcesses, FailedExecEndsWith127WithoutCleanups)
{
    EngineTmpDir tmp;
    cleanupMarker = tmp / "cleanup-ran";
    // Run in a child so that the registered clean-up does not stay in the test process; _exit
    // keeps it from running there.
    EXPECT_EXIT(_exit(failedChildrenEndWith127() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(OSfile(cleanupMarker.c_str()), 0);
}

TEST(OsProcesses, WaitAndPipesRunWithoutShell)
{
    EngineTmpDir tmp;
    EXPECT_EQ(OSlaunchProcessAndWait("sh -c \"exit 3\""), 3);
    EXPECT_EQ(OSlaunchProcessAndWait("/nonexistent/program"), 127);
    std::string victim = tmp / "victim";
    // Without a shell, ";", "touch" and the path are mere arguments of true, so the file must not
    // appear.
    EXPECT_EQ(OSlaunchProcessAndWait(("true ; touch " + victim).c_str(), 1), 0);
    EXPECT_EQ(OSfile(victim.c_str()), 0);

    FILE* in = OSpopen("echo a;b $HOME `id`", "r");
    ASSERT_NE(in, nullptr);
    char line[64];
    // The 14 characters are the command's words exactly as written: 3 for "a;b", 5 for "$HOME", 4
    // for the backquoted id and 2 blanks.
    EXPECT_EQ(OSreadLine(in, line, sizeof line), 14);
    EXPECT_STREQ(line, "a;b $HOME `id`");
    EXPECT_EQ(OSpclose(in), 0);

    std::string file = tmp / "written";
    // Redirection needs a shell, so cp reads the pipe through /dev/stdin instead.
    FILE* out = OSpopen(("cp /dev/stdin " + file).c_str(), "w");
    ASSERT_NE(out, nullptr);
    fputs("through the pipe\n", out);
    // Closing ends the command's input and waits for it to finish; only then is the file sure to
    // be complete.
    EXPECT_EQ(OSpclose(out), 0);
    EXPECT_EQ(readFile(file), "through the pipe\n");

    // What a command says on its standard error is kept for its caller: its first line.
    FILE* complaining = OSpopen("sh -c \"echo first >&2; echo second >&2; exit 2\"", "w");
    ASSERT_NE(complaining, nullptr);
    char errorLine[16];
    int status = OSpcloseErrorLine(complaining, errorLine, sizeof errorLine);
    // The result is a wait status to be taken apart with the W macros, unlike that of
    // OSlaunchProcessAndWait, which is the exit code itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_STREQ(errorLine, "first");
    FILE* silent = OSpopen("true", "r");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(OSpcloseErrorLine(silent, errorLine, sizeof errorLine), 0);
    // The buffer still held "first" from the command before, so a silent command must empty it.
    EXPECT_STREQ(errorLine, "");
    // A command fed through the pipe answers on its standard output (a spooler's request id):
    // kept for the caller as well, not written on the terminal.
    FILE* answering = OSpopen("sh -c \"cat > /dev/null; echo request-7\"", "w");
    ASSERT_NE(answering, nullptr);
    fputs("a job\n", answering);
    EXPECT_EQ(OSpcloseErrorLine(answering, errorLine, sizeof errorLine), 0);
    EXPECT_STREQ(errorLine, "request-7");

    // A stream that OSpopen did not open is refused, as is a mode other than reading or writing.
    EXPECT_EQ(OSpclose(stdin), -1);
    EXPECT_EQ(OSpopen("true", "x"), nullptr);
}

void say1()
{
    fputs("one\n", stderr);
}
void say3()
{
    fputs("three\n", stderr);
}
void say2()
{
    fputs("two\n", stderr);
    // Registers another clean-up while the clean-ups are running; the same pass must still reach
    // it, which gives "one two three".
    OSregisterCleanupProc(say3);
}

// The bytes of the memory files this process holds.
std::vector<long> memoryFileSizes()
{
    std::vector<long> sizes;
    DIR* fds = opendir("/proc/self/fd");
    // If the folder cannot be opened, the loop ends at once and the list is empty.
    while (struct dirent* entry = fds ? readdir(fds) : nullptr) {
        char target[256];
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        struct stat st;
        // readlink writes no terminator, so the target is taken by its length. Linux shows memory
        // files with a target that starts with "/memfd:".
        if (n > 0 && std::string(target, (size_t)n).rfind("/memfd:", 0) == 0 &&
            fstat(atoi(entry->d_name), &st) == 0)
            sizes.push_back((long)st.st_size);
    }
    if (fds)
        closedir(fds);
    return sizes;
}

// A command that says much on its standard error: its first line is kept, the rest is read
// and dropped as it comes, not held.
TEST(OsProcesses, ATalkativeCommandsErrorsAreNotHeld)
{
    EngineTmpDir tmp;
    std::string said = tmp.file("said");
    std::string command = "sh -c \"echo first >&2; head -c 4000000 /dev/zero >&2; : > " + said +
                          "; cat > /dev/null; exit 3\"";
    FILE* talkative = OSpopen(command.c_str(), "w");
    ASSERT_NE(talkative, nullptr);
    // The command makes this file only after writing 4,000,000 bytes of errors, far more than a
    // pipe holds by default. Its appearance before the stream is closed shows that the errors are
    // taken in while the command runs.
    ASSERT_TRUE(eventually([&] { return access(said.c_str(), F_OK) == 0; }));
    // Checked while the command still waits for the end of its input, so any store of its errors
    // would still be open and visible here.
    for (long size : memoryFileSizes())
        EXPECT_LT(size, 65536L);
    char errorLine[16];
    // Closing the stream lets the command's cat finish, and only then can it exit with 3.
    int status = OSpcloseErrorLine(talkative, errorLine, sizeof errorLine);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_STREQ(errorLine, "first");
}

TEST(OsCleanup, RunInOrderAtExit)
{
    // The first OScleanup drops entries inherited from the test process, which would otherwise add
    // to the output that is matched whole.
    EXPECT_EXIT(
        {
            OScleanup();
            OSregisterCleanupProc(say1);
            OSregisterCleanupProc(say2);
            OSexit(5);
        },
        ::testing::ExitedWithCode(5), "^one\ntwo\nthree\n$");
}

TEST(OsCleanup, TableHoldsTwentyAndEmptiesAfterRunning)
{
    // Each registration returns its slot, counting from 0, and a full table returns
    // OS_MAX_CLEANUP_PROCS and takes nothing. After a run the next registration gets slot 0 again.
    EXPECT_EXIT(
        {
            OScleanup();
            int ok = 1;
            for (int i = 0; i < OS_MAX_CLEANUP_PROCS; ++i)
                ok &= OSregisterCleanupProc(say1) == i;
            ok &= OSregisterCleanupProc(say1) == OS_MAX_CLEANUP_PROCS;
            OScleanup();
            ok &= OSregisterCleanupProc(say2) == 0;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OsCleanup, AbortSkipsCleanups)
{
    // The pattern covers the whole error output, so a "one" from the registered clean-up would
    // break the match.
    EXPECT_EXIT(
        {
            engineNoCoreDump();
            OSregisterCleanupProc(say1);
            OSabortAssert("x > 0", 12);
        },
        ::testing::KilledBySignal(SIGABRT),
        "^Assert failed: x > 0 line 12\nCORE DUMP: Intentionally dumping core...\n$");
}

struct LocaleCase {
    const char* lang;
    int valid;
    const char* locale;
    int codeset;
};

TEST(OsLocale, FoldersAndCodesets)
{
    EngineTmpDir tmp;
    tmp.write("config/C/errors.txt", "");
    tmp.write("config/en_US/errors.txt", "");
    tmp.write("config/ja_JP.SJIS/errors.txt", "");
    std::string config = tmp / "config/";
    // A name with its own folder is used whole, as ja_JP.SJIS; otherwise the part before the dot
    // is tried, so en_US.UTF-8 gives en_US, and an unknown name falls back to C. Names with a
    // slash could lead out of the config folder and are reported invalid, also giving C.
    const LocaleCase cases[] = {
        {nullptr, 1, "C", 1},     {"en_US.UTF-8", 1, "en_US", 1},
        {"C.UTF-8", 1, "C", 1},   {"ja_JP.SJIS", 1, "ja_JP.SJIS", 10},
        {"xx_YY", 1, "C", 1},     {"ja_sjis", 1, "C", 1},
        {"../../etc", 0, "C", 1}, {"a/b", 0, "C", 1},
    };
    for (const LocaleCase& c : cases) {
        // A child for each case keeps the locale settled for one from reaching the next.
        EXPECT_EXIT(
            {
                ScopedEnv lang("LANG", c.lang);
                int ok = OSvalidateLocale(config.c_str()) == c.valid;
                ok &= strcmp(OSgetlocale(), c.locale) == 0;
                ok &= OSgetLocaleCodeset() == c.codeset;
                _exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.lang ? c.lang : "(unset)");
    }
}

TEST(OsLocale, CodesetRulesBeforeAnyCheck)
{
    // Only the language and codeset columns are read here; the other two are filler. The codeset
    // comes from the text of LANG alone, before any folder is looked at, so ja_sjis gives 8 here
    // but 1 once it has been validated and replaced by C.
    const LocaleCase cases[] = {
        {"ja_JP.SJIS", 0, "", 10}, {"ja_sjis", 0, "", 8},   {"ja_euc", 0, "", 10},
        {"euc", 0, "", 10},        {"japanese", 0, "", 10}, {"unicode", 0, "", 13},
        {"C", 0, "", 1},           {"de_DE", 0, "", 1},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EXIT(
            {
                ScopedEnv lang("LANG", c.lang);
                int size = OSgetCharsize(OSgetLocaleCodeset());
                bool ok = OSgetLocaleCodeset() == c.codeset &&
                          OSgetInternalCodeset(-1) == (size == 2 ? 8 : 1);
                _exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.lang;
    // The argument is a character size, and -1 stands for that of the current locale: two-byte
    // characters give 8, single bytes 1.
    EXPECT_EQ(OSgetInternalCodeset(2), 8);
    EXPECT_EQ(OSgetInternalCodeset(1), 1);
}

TEST(OsLocale, DataDirectoryChecks)
{
    EngineTmpDir tmp;
    tmp.write("config/C/errors.txt", "");
    std::string data = tmp.path();
    // The second call changes nothing: the first folder stays, and since the output is matched
    // whole, the warning is printed once and no error follows.
    EXPECT_EXIT(
        {
            ScopedEnv lang("LANG", "a/b");
            OSinitData(data.c_str());
            OSinitData("/nonexistent");
            _exit(strcmp(OSgetDataDir(), data.c_str()) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^Warning: value of environment variable \\$LANG invalid, assuming `C'.\n$");
    // The path exists but is a file, so the program must stop with the reason and exit code 1.
    EXPECT_EXIT(OSinitData((tmp / "config/C/errors.txt").c_str()), ::testing::ExitedWithCode(1),
                "^Could not open the data folder .*/config/C/errors.txt \\(check your "
                "\\.jqrrc\\): not a folder\\.\n$");
}

TEST(OsTime, CalendarTextAndZones)
{
    ScopedEnv tz("TZ", "UTC");
    tzset();
    // Unlike the C library's ctime, the text has no newline at its end.
    EXPECT_STREQ(OSctime(0), "Thu Jan  1 00:00:00 1970");
    // One day and one hour after the start of 1970 is 2 January, 01:00 in UTC.
    struct tm* broken = OStimestruct(86400 + 3600);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->tm_mday, 2);
    EXPECT_EQ(broken->tm_hour, 1);
    {
        ScopedEnv west("TZ", "PST8");
        tzset();
        struct tm a = {}, b = {};
        // The year counts from 1900 and the month stays 0, so both are noon on 15 January 2000.
        a.tm_year = b.tm_year = 100;
        a.tm_mday = b.tm_mday = 15;
        a.tm_hour = b.tm_hour = 12;
        // PST8 lies 8 hours west of UTC, so the same clock time read both ways differs by 28800
        // seconds. Mind the sign: OSgmtime gives the later time.
        EXPECT_EQ(OSgmtime(&a) - OSlocaltime(&b), 8 * 3600L);
    }
    // The inner scope has restored TZ, but the C library keeps the old zone until it is told to
    // read it again.
    tzset();
    EXPECT_EQ(OSsleep(0, 0), 0);
    EXPECT_GT(OStime(), 0);
    char text[32];
    EXPECT_EQ(OSstrftime(text, sizeof text, "%Y", OStimestruct(0)), 4u);
    EXPECT_STREQ(text, "1970");
}

TEST(OsSystem, LoadingAndBuildFacts)
{
    void* libm = OSdlopen("libm.so.6");
    ASSERT_NE(libm, nullptr);
    EXPECT_NE(OSdlsym(libm, "cos"), nullptr);
    EXPECT_EQ(OSdlsym(libm, "no_such_symbol_here"), nullptr);
    EXPECT_EQ(OSdlclose(libm), 0);
    EXPECT_EQ(OSdlopen("/nonexistent/lib.so"), nullptr);
    // The error text is asked for right after the failed load, before another call can replace it.
    EXPECT_NE(OSdlerror(), nullptr);
    EXPECT_EQ(OSgetIssueNumber(0), 504271);
    EXPECT_STREQ(OSgetBuildPlatform(), "KWB Ostrel 5.x");
    EXPECT_STREQ(OSgetPlatform(), "unix");
    EXPECT_STREQ(OSgetBuildDate(), "Apr 27 1995");
    EXPECT_EQ(OSgetMaxVm(), 25165824);
    EXPECT_LE(strlen(OSgetLoginId()), 15u);
}

TEST(OsSystem, EnvironmentKeepsPutValues)
{
    // The value has an "=" of its own; only the first one separates name and value, so it must
    // come back whole.
    ASSERT_EQ(OSputenv("ENGINE_TEST_VALUE", "a=b"), 0);
    EXPECT_STREQ(OSgetenv("ENGINE_TEST_VALUE"), "a=b");
    EXPECT_EQ(OSgetenv("ENGINE_TEST_UNSET_VALUE"), nullptr);
}

} // namespace

// Tells whether the open worked, closing the stream if so. On failure errno is put back to what
// the open left, because the caller checks it for EACCES.
bool closed(FILE* stream)
{
    int error = errno;
    bool opened = stream && fclose(stream) == 0;
    errno = opened ? errno : error;
    return opened;
}

// The same for descriptors, where a negative number means that the open failed.
bool closed(int fd)
{
    int error = errno;
    bool opened = fd >= 0 && close(fd) == 0;
    errno = opened ? errno : error;
    return opened;
}

// Every way the engine writes a file by name (its index files, logs and tables, copies and
// touches) follows no link another user planted in a shared folder, and writes no file he
// planted there: the file the link leads to stays whole.
TEST(OsFiles, AWriteByNameFollowsNoPlantedLink)
{
    // Every writer takes a target and a source, so one loop can drive them all; those that only
    // open or touch ignore the source.
    struct Writer {
        const char* name;
        std::function<bool(const std::string& to, const std::string& from)> write;
    } writers[] = {
        {"stream w", [](const std::string& to,
                        const std::string&) { return closed(OSfopen(to.c_str(), "w")); }},
        {"stream wb", [](const std::string& to,
                         const std::string&) { return closed(OSfopen(to.c_str(), "wb")); }},
        {"stream a+", [](const std::string& to,
                         const std::string&) { return closed(OSfopen(to.c_str(), "a+")); }},
        {"descriptor",
         [](const std::string& to, const std::string&) {
             return closed(OSopen(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC));
         }},
        {"copy", [](const std::string& to,
                    const std::string& from) { return OScopyFile(from.c_str(), to.c_str()) == 0; }},
        {"append",
         [](const std::string& to, const std::string& from) {
             return OScatFile(from.c_str(), to.c_str()) == 0;
         }},
        {"touch",
         [](const std::string& to, const std::string&) { return OStouchFile(to.c_str()) == 0; }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        EngineTmpDir tmp;
        // Lets the other user pass through the temporary folder to reach the shared one inside it.
        ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
        std::string shared = tmp / "shared", victim = tmp.write("victim", "whole");
        std::string from = tmp.write("from", "the copied text");
        ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
        // mkdir's mode is cut by the umask, so chmod sets it exactly: anyone may create names, and
        // the sticky bit keeps users from removing each other's.
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        for (const char* kind : {"link", "file"}) {
            SCOPED_TRACE(kind);
            std::string name = shared + "/" + kind;
            // The link or file must belong to another user, so it is made in a run without the
            // test's privileges.
            ASSERT_EQ(runUnprivileged([&] {
                          return kind[0] == 'l'
                                     ? symlink(victim.c_str(), name.c_str())
                                     : close(open(name.c_str(), O_WRONLY | O_CREAT, 0666));
                      }),
                      0);
            // Both kinds must fail with the same error: the link although the user may write its
            // target, and the plain file because someone else made it.
            EXPECT_FALSE(w.write(name, from));
            EXPECT_EQ(errno, EACCES);
            EXPECT_EQ(readFile(victim), "whole");
        }
        // The user's own new file there is written.
        EXPECT_TRUE(w.write(shared + "/own", from));
    }
}
