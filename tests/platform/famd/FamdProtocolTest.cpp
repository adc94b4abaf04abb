// The daemon as its clients see it: framed requests in, framed events out.
#include "support/FamdHarness.h"

#include <fstream>
#include <functional>
#include "support/WireText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using famdtest::Daemon;
using famdtest::FramedSocket;
using famdtest::TempDir;

namespace {

// The result has a space at both ends, such as " 0 0 " for root, so a path can follow directly.
// Requests that end with the ids cut the last space off.
std::string ids()
{
    return " " + std::to_string(getuid()) + " " + std::to_string(getgid()) + " ";
}

std::string watchRequest(char letter, int reqnum, const std::string& path)
{
    // For request 1 on /tmp/d as root, the text handed to z is "M1 0 0 /tmp/d\n".
    return z(letter + std::to_string(reqnum) + ids() + path + "\n");
}

std::string event(const std::string& text)
{
    return z(text + "\n");
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, so the text is written and
    // the file closed before the caller goes on.
    std::ofstream(path) << text;
}

// Creation and one change, each a single filesystem event.
void touch(const std::string& path)
{
    close(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
}

void append(const std::string& path)
{
    // Without O_CREAT a missing file is not created: the open fails, and so does the check on the
    // write.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    EXPECT_EQ(1, write(fd, "+", 1));
    close(fd);
}

class FamdProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(daemon.start(false));
        ASSERT_TRUE(sock.connectTo(daemon.port()));
    }

    // The daemon ends cleanly (a sanitizer build reports its faults in the status).
    void TearDown() override { EXPECT_EQ(0, daemon.stop()); }

    // Sends a watch and checks its listing: the exists reports given, then the end.
    void watch(char letter, int reqnum, const std::string& path,
               const std::vector<std::string>& listing)
    {
        ASSERT_TRUE(sock.sendFramed(watchRequest(letter, reqnum, path)));
        for (const std::string& text : listing)
            expect(text);
        // Reading the end of the listing here means that the next expect() in a test sees a
        // change, not a leftover of the listing.
        expect("P" + std::to_string(reqnum) + " " + path);
    }

    // Takes exactly one event off the socket, so the order of calls is part of the check. An
    // unwanted event shows up as a mismatch in the following call; one after a test's last call
    // goes unnoticed. The assertion leaves only this helper, not the test.
    void expect(const std::string& text)
    {
        std::string got;
        ASSERT_TRUE(sock.receive(&got)) << "waiting for " << text;
        EXPECT_EQ(event(text), got);
    }

    // Members are destroyed in reverse order, so the directory outlives both the socket and the
    // daemon.
    TempDir dir;
    Daemon daemon;
    FramedSocket sock;
};

TEST_F(FamdProtocolTest, DirectoryWatchListsItselfAndItsEntriesThenEnds)
{
    writeFile(dir / "b", "x");
    writeFile(dir / "a", "x");
    // The listing is expected by name, a before b, though b was created first.
    watch('M', 1, dir.path(), {"e1 " + dir.path(), "e1 a", "e1 b"});
}

struct Change {
    const char* what;
    std::function<void(const TempDir&)> act;
    std::string expected; // after the request number
};

TEST_F(FamdProtocolTest, ChangesInAWatchedDirectoryArriveAsEvents)
{
    writeFile(dir / "old", "x");
    watch('M', 4, dir.path(), {"e4 " + dir.path(), "e4 old"});
    // The order matters: "rename out" needs the file made by "create", and "delete" comes last
    // because "write" and "chmod" need old.
    const std::vector<Change> changes = {
        {"create", [](const TempDir& d) { touch(d / "new"); }, " new"},
        {"write", [](const TempDir& d) { append(d / "old"); }, " content old"},
        {"chmod", [](const TempDir& d) { chmod((d / "old").c_str(), 0600); }, " attributes old"},
        {"rename out", [](const TempDir& d) { rename((d / "new").c_str(), (d / "new2").c_str()); },
         " new"},
        {"delete", [](const TempDir& d) { unlink((d / "old").c_str()); }, " old"},
    };
    // Runs parallel to changes by index. The second pair gives "c" + "4" + " content old", that is
    // "c4 content old".
    const char* letters[] = {"F", "c", "c", "A", "A"};
    for (size_t i = 0; i < changes.size(); i++) {
        SCOPED_TRACE(changes[i].what);
        changes[i].act(dir);
        expect(std::string(letters[i]) + "4" + changes[i].expected);
        // A rename inside the watched directory sends two events, A4 new and then F4 new2. The
        // second must be read here, or the delete case would receive it.
        if (std::string(changes[i].what) == "rename out")
            expect("F4 new2");
    }
}

TEST_F(FamdProtocolTest, FileWatchReportsOnlyItsFileByItsPath)
{
    std::string file = dir / "watched";
    // The file does not exist yet, so its listing reports it gone, and the watch still stays in
    // force for the creation below.
    watch('W', 2, file, {"A2 " + file});
    // No event may come of this: the next one read must be the watched file's.
    touch(dir / "other");
    touch(file);
    expect("F2 " + file);
    append(file);
    expect("c2 content " + file);
    // A file replaced by another under its name is new.
    std::string tmp = dir / "replacement";
    writeFile(tmp, "y");
    ASSERT_EQ(0, rename(tmp.c_str(), file.c_str()));
    expect("F2 " + file);
    ASSERT_EQ(0, unlink(file.c_str()));
    expect("A2 " + file);
}

TEST_F(FamdProtocolTest, CollectionListsMatchingNamesDownToItsDepth)
{
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/deeper").c_str(), 0755));
    writeFile(dir / "a.txt", "x");
    writeFile(dir / "c.dat", "x");
    writeFile(dir / "sub/b.txt", "x");
    writeFile(dir / "sub/deeper/d.txt", "x");
    // c.dat does not match the pattern, and sub/deeper/d.txt matches but lies one folder too deep,
    // so P3 must follow sub/b.txt directly.
    ASSERT_TRUE(sock.sendFramed(watchRequest('F', 3, dir.path()) + z("0 1 *.txt\n")));
    expect("e3 " + dir.path());
    expect("e3 a.txt");
    expect("e3 sub/b.txt");
    expect("P3 " + dir.path());
    touch(dir / "sub/e.txt");
    expect("F3 sub/e.txt");
}

TEST_F(FamdProtocolTest, CancelIsAcknowledgedAndEndsTheEvents)
{
    TempDir other;
    watch('M', 5, dir.path(), {"e5 " + dir.path()});
    watch('M', 6, other.path(), {"e6 " + other.path()});
    ASSERT_TRUE(sock.sendFramed(z("C5" + ids().substr(0, ids().size() - 1) + "\n")));
    // Waiting for the acknowledgement ensures that the cancel has taken effect before the files
    // are touched.
    expect("G5 " + dir.path());
    touch(dir / "ignored");
    touch(other / "seen");
    // The first event after the cancel is the other watch's.
    expect("F6 seen");
}

TEST_F(FamdProtocolTest, SuspendedWatchHoldsItsEventsUntilResumed)
{
    TempDir other;
    std::string tail = ids().substr(0, ids().size() - 1) + "\n";
    watch('M', 7, dir.path(), {"e7 " + dir.path()});
    watch('M', 8, other.path(), {"e8 " + other.path()});
    ASSERT_TRUE(sock.sendFramed(z("S7" + tail)));
    // Requests are taken in order: once a later watch is listed, the suspension holds.
    TempDir barrier;
    watch('M', 9, barrier.path(), {"e9 " + barrier.path()});
    touch(dir / "held");
    touch(other / "marker");
    // held was touched first, yet marker must arrive first, which shows that watch 7 is holding
    // its event back.
    expect("F8 marker");
    ASSERT_TRUE(sock.sendFramed(z("U7" + tail)));
    expect("F7 held");
}

TEST_F(FamdProtocolTest, MissingOrRelativePathIsReportedGone)
{
    std::string missing = dir / "missing";
    watch('M', 9, missing, {"A9 " + missing});
    watch('M', 10, "relative/dir", {"A10 relative/dir"});
}

TEST_F(FamdProtocolTest, WatchClaimingAnotherUserIsRefused)
{
    std::string claimed = std::to_string(getuid() + 4242);
    // The directory exists, so only the claimed user id can cause the refusal, which reads just
    // like a missing path: A, then P.
    ASSERT_TRUE(sock.sendFramed(z("M11 " + claimed + " 0 " + dir.path() + "\n")));
    expect("A11 " + dir.path());
    expect("P11 " + dir.path());
}

TEST_F(FamdProtocolTest, RequestsThatAreNoneOfTheProtocolAreIgnored)
{
    for (const char* bad : {"Z1 0 0\n", "M1\n", "Mx 0 0 /tmp\n", "S1 0\n", ""})
        ASSERT_TRUE(sock.sendFramed(z(bad)));
    ASSERT_TRUE(sock.sendFramed(z("N0" + ids() + "tester\n")));
    ASSERT_TRUE(sock.sendFramed(z("V\n")));
    // None of the requests above may be answered: a reply to one would be read here in place of
    // e12. The listing also shows that the connection survived them.
    watch('M', 12, dir.path(), {"e12 " + dir.path()});
}

TEST_F(FamdProtocolTest, OverlongRequestEndsTheConnection)
{
    // The explicit length 4 is needed because the literal starts with a NUL and would otherwise
    // give an empty string. Nothing follows these bytes, so they alone must make the daemon close.
    ASSERT_TRUE(sock.sendRaw(std::string("\x00\x10\x00\x00", 4)));
    EXPECT_TRUE(sock.closedByPeer());
}

TEST_F(FamdProtocolTest, ClientThatLeavesLeavesOthersServed)
{
    {
        // The inner scope ends this client before the next watch, with its listing never read, on
        // the same directory that the remaining client then watches.
        FramedSocket gone;
        ASSERT_TRUE(gone.connectTo(daemon.port()));
        ASSERT_TRUE(gone.sendFramed(watchRequest('M', 1, dir.path())));
    }
    watch('M', 13, dir.path(), {"e13 " + dir.path()});
    touch(dir / "after");
    expect("F13 after");
}

} // namespace
